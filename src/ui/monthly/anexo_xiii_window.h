#pragma once
// TFrmAnexo_XIII and TFrmAnexo_XIV: the radio group " Processar: " above the
// print button; after a print the cancel button reads "&Fechar".
#include "framework/reportwindow.h"

class QRadioButton;
class QGroupBox;

class ExtraOrcamentariaWindow : public ReportWindow {
    Q_OBJECT
public:
    // fecharAposErro: Anexo XIII renames the button after an error too.
    ExtraOrcamentariaWindow(const QString &id, bool fecharAposErro, ReportContext &ctx, QWidget *parent);
    QGroupBox *rgProcessar = nullptr;
    QRadioButton *rbSoInscricao = nullptr;
    QRadioButton *rbInscricaoEBaixa = nullptr;
    int itemIndex() const;
    void setItemIndex(int i);
    void BtnImprimirClick() override;
    void btnImprimirClick() { BtnImprimirClick(); } // the name these windows give it

protected:
    void collectOptions(ReportContext &ctx) override;

private:
    bool m_fecharAposErro;
};

class TFrmAnexo_XIII : public ExtraOrcamentariaWindow {
    Q_OBJECT
public:
    TFrmAnexo_XIII(ReportContext &ctx, QWidget *parent = nullptr);
};

class TFrmAnexo_XIV : public ExtraOrcamentariaWindow {
    Q_OBJECT
public:
    TFrmAnexo_XIV(ReportContext &ctx, QWidget *parent = nullptr);
};
