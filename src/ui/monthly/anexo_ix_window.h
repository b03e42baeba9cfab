#pragma once
// TFrmAnexo_IX: asks for the cumulative or the month's summary before every print.
#include "framework/reportwindow.h"
#include "monthly/anexo_ix.h"
#include <functional>

class TFrmAnexo_IX : public ReportWindow {
    Q_OBJECT
public:
    TFrmAnexo_IX(ReportContext &ctx, QWidget *parent = nullptr);

    // "Acumulado", "Mes", or empty when the user cancels.
    QString msg;
    // The question "Escolha uma das opções para o Relatório..."; replaceable
    // so that tests answer it.
    std::function<QString(QWidget *parent)> perguntaOpcao;
    static QString perguntar(QWidget *parent);

protected:
    bool confirmPrint() override;
    void collectOptions(ReportContext &ctx) override;
};
