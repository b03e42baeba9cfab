/*
 * Annual Anexo IV lists each commitment with an amount still to pay, one line per row. The rows go
 * through the base prepare(), and the annex shows a six-column table with a TOTAL GERAL over
 * VALOR.
 */
#include "anexo_anual_iv.h"

namespace anexo_anual_iv {

QString Module::analiticoSql() const
{
    // The inner joins drop any commitment that has no matching DESDIS or DESFOR row. The WHERE
    // clause repeats the VALOR expression because the alias cannot be used there.
    return QStringLiteral("SELECT DP.FICHA, DD.CODLO, DD.CFPRO, DD.CATEC, DP.NEMPG, DF.NOME, (DP.VADEM-DP.ANULA-DP.VAPAG) VALOR FROM "
                          "DESPES DP INNER JOIN DESDIS DD ON DD.FICHA = DP.FICHA INNER JOIN DESFOR DF ON DF.CODIF = DP.CODIF WHERE "
                          "(DP.VADEM-DP.ANULA-DP.VAPAG)>0 ORDER BY DP.FICHA");
}

rpt::Report Module::builtInLayout(int) const
{
    using rpt::Align;
    reports::AnnexTable t;
    // The widths add up to 203.2: 14 + 40 + 24 + 17 + 78.2 + 30.
    t.columns = {
        {14, QStringLiteral("FICHA"), {}, Align::Center},
        {40, QStringLiteral("CFPRO"), {}, Align::Left},
        {24, QStringLiteral("CATEC"), {}, Align::Left},
        {17, QStringLiteral("NEMPG"), {}, Align::Center},
        {78.2, QStringLiteral("NOME"), {}, Align::Left},
        {30, QStringLiteral("VALOR"), anexo_anual::kAmountMask, Align::Right},
    };
    t.heads = {
        {0, 0, {QStringLiteral("Ficha")}},
        {0, 1, {QStringLiteral("Func.Progr.")}},
        {0, 2, {QStringLiteral("Cat. Econ.")}},
        {0, 3, {QStringLiteral("Empenho")}},
        {0, 4, {QStringLiteral("Credor")}},
        {0, 5, {QStringLiteral("Total")}},
    };
    t.totalsCaption = QStringLiteral("TOTAL GERAL");
    t.totals = {{5, QStringLiteral("ppDBCalc1"), true}};
    return anexo_anual::annualReport(roman(), t);
}

}
