#pragma once
// TFrmAnexo_XIX: asks which accounts to reconcile before every print.
#include "framework/reportwindow.h"
#include "monthly/anexo_xix.h"
#include <functional>

class TFrmAnexo_XIX : public ReportWindow {
    Q_OBJECT
public:
    TFrmAnexo_XIX(ReportContext &ctx, QWidget *parent = nullptr);

    enum Resposta { Todas = 1, Abertura = 2, Cancelar = 0 };
    // The question "Imprimir?" with "&1-Todas", "&2-Abertura", "&Cancelar";
    // replaceable so that tests answer it.
    std::function<Resposta(QWidget *parent)> perguntaTipo;
    static Resposta perguntar(QWidget *parent);

protected:
    // The question comes before the build.
    bool confirmPrint() override;
    void collectOptions(ReportContext &ctx) override;

private:
    Resposta m_resposta = Todas;
};
