#pragma once
// Annual Anexo IV - payables carried forward: every commitment with an amount
// left to pay at year end (committed less annulled less paid).
#include "anexo_anual.h"

namespace anexo_anual_iv {

class Module : public anexo_anual::Module {
public:
    QString roman() const override { return QStringLiteral("IV"); }
    QString titleText() const override { return QStringLiteral("RELAÇÃO DE RESTOS À PAGAR - Exercício "); }
    QString analiticoSql() const override;
    rpt::Report builtInLayout(int templateIndex = 0) const override;
};

}
