#pragma once
// Annual Anexo III - financial assets: the balance of every account's cash
// entries of the year, by bank, in the monthly bank-account detail's shape.
#include "anexo_anual.h"

namespace anexo_anual_iii {

class Module : public anexo_anual::Module {
public:
    QString roman() const override { return QStringLiteral("III"); }
    QString titleText() const override { return QStringLiteral("RELAÇÃO ANALÍTICA DO ATIVO FINANCEIRO - Exercício "); }
    QString analiticoSql() const override;
    // The year's entries summed per account before the joins.
    QString buildSql() const override;
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void prepare(rpt::Report &r, std::shared_ptr<Dataset> data) const override;
};

}
