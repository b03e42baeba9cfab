#pragma once
// TFrmAnexo_I: the covering letter's number, date and addressee.
#include "framework/reportwindow.h"

class QLineEdit;

class TFrmAnexo_I : public ReportWindow {
    Q_OBJECT
public:
    TFrmAnexo_I(ReportContext &ctx, QWidget *parent = nullptr);

    QLineEdit *Edit2 = nullptr;     // "Nº do Ofício"
    QLineEdit *MaskEdit1 = nullptr; // "Data", "!99/99/0000;1;_"
    QLineEdit *Edit1 = nullptr;     // "Exmo. Sr. Presidente do TCE-CV"

    void FormShow();
    // Prints; afterwards the cancel button reads "&Fechar" and has the focus.
    void BtnImprimirClick() override;

protected:
    void showEvent(QShowEvent *e) override;
    void collectOptions(ReportContext &ctx) override;
};
