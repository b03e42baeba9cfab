/*
 * Annex V: commitments whose economic category has element 92, each with its creditor's name,
 * ordered by commitment number and printed as a numbered four-column table with a grand total of
 * VADEM.
 */
#include "anexo_anual_v.h"

namespace anexo_anual_v {

QString Module::analiticoSql() const
{
    // The inner join drops any commitment whose CODIF has no row in DESFOR.
    return QStringLiteral("SELECT DP.NEMPG, DF.NOME, DP.VADEM FROM DESPES DP INNER JOIN DESFOR DF ON DF.CODIF = DP.CODIF WHERE "
                          "DP.CATEC LIKE '_._.__.92.__' ORDER BY DP.NEMPG");
}

rpt::Report Module::builtInLayout(int) const
{
    using rpt::Align;
    reports::AnnexTable t;
    t.columns = {
        {16, {}},
        {20, QStringLiteral("NEMPG"), {}, Align::Center},
        {135.2, QStringLiteral("NOME"), {}, Align::Left},
        {32, QStringLiteral("VADEM"), anexo_anual::kAmountMask, Align::Right},
    };
    t.heads = {
        {0, 0, {QStringLiteral("Ordem")}},
        {0, 1, {QStringLiteral("Empenho")}},
        {0, 2, {QStringLiteral("Credor")}},
        {0, 3, {QStringLiteral("Total")}},
    };
    t.totalsCaption = QStringLiteral("TOTAL GERAL");
    // Sums column 3, the VADEM amounts, into the TOTAL GERAL line.
    t.totals = {{3, QStringLiteral("ppDBCalc1"), true}};
    rpt::Report r = anexo_anual::annualReport(roman(), t);
    // The order column holds no field; its text comes from the ppVariable1Calc handler that
    // prepare installs.
    r.detail.variable(QStringLiteral("ppVariable1"), t.geometry().cell(0, 0.3, t.detailHeight - 0.4), QStringLiteral("ppVariable1Calc"))
        .center();
    return r;
}

void Module::prepare(rpt::Report &r, std::shared_ptr<Dataset> data) const
{
    r.bind(anexo_anual::kAnalitico, std::move(data));
    // The current record number, counting from 1.
    r.on(QStringLiteral("ppVariable1Calc"), [](rpt::PrintEvent &ev) { ev.text = QString::number(ev.row + 1); });
}

}
