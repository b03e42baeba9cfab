#pragma once
// TFrmAnexo_XV: the kinds of commitment, which commitments to list and a
// progress bar; after a print the cancel button reads "&Fechar".
#include "framework/reportwindow.h"

class QCheckBox;
class QGroupBox;
class QProgressBar;
class QRadioButton;

class TFrmAnexo_XV : public ReportWindow {
    Q_OBJECT
public:
    TFrmAnexo_XV(ReportContext &ctx, QWidget *parent = nullptr);
    QCheckBox *CHECKORC = nullptr;
    QCheckBox *CHECKEXTRA = nullptr;
    QCheckBox *CHECKRESTOS = nullptr;
    QGroupBox *ListBox1 = nullptr;
    QRadioButton *rbSomenteComSaldo = nullptr;
    QRadioButton *rbTodos = nullptr;
    QProgressBar *pgbr = nullptr;
    void BtnImprimirClick() override;
    void btnImprimirClick() { BtnImprimirClick(); } // the name these windows give it

protected:
    void collectOptions(ReportContext &ctx) override;
};
