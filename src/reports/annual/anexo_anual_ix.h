#pragma once
// Annual Anexo IX - assets of industrial nature: the year's journal lines on
// the ledger accounts 3313.
#include "anexo_anual.h"

namespace anexo_anual_ix {

class Module : public anexo_anual::Module {
public:
    QString roman() const override { return QStringLiteral("IX"); }
    QString titleText() const override { return QStringLiteral("RELAÇÃO ANALÍTICA DE BENS DE NATUREZA INDUSTRIAL - Exercício "); }
    QString analiticoSql() const override { return QStringLiteral("select * from condia where balco like '3313%' order by seq"); }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void prepare(rpt::Report &r, std::shared_ptr<Dataset> data) const override;
};

}
