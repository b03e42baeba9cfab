#pragma once
// Annual Anexo V - expenditure of the previous year: commitments whose
// economic category has element 92, numbered in print order.
#include "anexo_anual.h"

namespace anexo_anual_v {

class Module : public anexo_anual::Module {
public:
    QString roman() const override { return QStringLiteral("V"); }
    QString titleText() const override
    {
        return QStringLiteral("RELAÇÃO ANALÍTICA DE DESPESAS DO EXERCÍCIO ANTERIOR - Exercício ");
    }
    QString analiticoSql() const override;
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void prepare(rpt::Report &r, std::shared_ptr<Dataset> data) const override;
};

}
