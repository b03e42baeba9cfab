#pragma once
// Annual Anexo XI - copy of the autarchies' balance: the accounting database
// holds none, so the annex normally prints its "PREJUDICADO" marker.
#include "anexo_anual.h"

namespace anexo_anual_xi {

class Module : public anexo_anual::Module {
public:
    QString roman() const override { return QStringLiteral("XI"); }
    QString titleText() const override { return QStringLiteral("CÓPIA DO BALANÇO DAS ENTIDADES AUTÁRQUICAS - Exercício "); }
    QString analiticoSql() const override { return QStringLiteral("select * from despes where nempg is null"); }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
};

}
