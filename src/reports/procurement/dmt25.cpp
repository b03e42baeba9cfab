/*
 * Builds Demonstrativo 25. One query sums the payment apportionments per liquidation date,
 * commitment, liquidation, modality, creditor, note and payment order, and binds the result as
 * cdsDados. filtro adds the context's selection conditions and the date range. dadosSql puts them
 * after a year condition and F.EXTRA = 'N'. builtInLayout draws a nine-column table under the
 * shared header with the annex line, and build opens the data and sets the titles on every print.
 */
#include "dmt25.h"
#include "common.h"
#include "firebird.h"
#include "framework/columntable.h"
#include "framework/headers.h"

namespace dmt25 {
using namespace reports;

namespace {
// Gives the dotted day-first form that filtro writes into its literals; 1 March 2017 becomes
// '01.03.2017'.
QString dateDMY(const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }
// When no NOTA row joins, E.NOTA is NULL, the comparison is not true and the type is empty, the
// same as for a blank note.
const QString kTipoDoc = QStringLiteral("CASE WHEN E.NOTA <> '' THEN 'NF' ELSE '' END");

AnnexTable table()
{
    AnnexTable t;
    // The widths add up to 266.7, which is letter landscape less 6.35 on each side, so the table
    // fills the body.
    t.columns = {
        {22, "MODLICIT", {}, rpt::Align::Center},
        {26, "PROC", {}, rpt::Align::Center},
        {68, "NOMECREDOR", {}, rpt::Align::Left, true},
        {34, "INSMF", {}, rpt::Align::Center},
        {18, "NEMPG", {}, rpt::Align::Center},
        {28, "TIPODOC", {}, rpt::Align::Center},
        {28, "NOTA", {}, rpt::Align::Center},
        {18, "ORDPG", {}, rpt::Align::Center},
        {24.7, "VALOR", procurement::kMoney, rpt::Align::Right},
    };
    // Three heading rows: the longest head takes three lines.
    t.heads = {
        {0, 0, {"Modalidade", "de", "Licitação"}, 1, 3},
        {0, 1, {"Nª do", "Processo"}, 1, 3},
        {0, 2, {"Credor"}, 1, 3},
        {0, 3, {"Credor", "(CPF/CNPJ)"}, 1, 3},
        {0, 4, {"NE"}, 1, 3},
        {0, 5, {"Tipo do", "Documento", "Comprobatório"}, 1, 3},
        {0, 6, {"Identificador"}, 1, 3},
        {0, 7, {"OB"}, 1, 3},
        {0, 8, {"Valor", "R$"}, 1, 3},
    };
    t.headLine = 4.2;
    t.headFontSize = 10;
    t.fontSize = 7;
    t.detailHeight = 3.6;
    return t;
}
}

QString filtro(const ReportContext &ctx)
{
    // The range is appended with a leading AND, so filtro is only usable after an existing WHERE
    // condition, as dadosSql places it.
    QString f = ctx.filterConditions(QStringLiteral("F"), true, QStringLiteral("B"));
    return f + QStringLiteral(" AND (A.datae >= '") + dateDMY(ctx.dtIni) + QStringLiteral("' AND A.datae <= '") + dateDMY(ctx.DtFim) +
           QStringLiteral("')");
}

QString dadosSql(const ReportContext &ctx)
{
    // The configured year goes in as a number whatever the file holds.
    bool ok = false;
    // An ANO of " 2017 " gives 2017; an empty or non-numeric ANO falls back to DtFim's year.
    const int ano = ctx.ANO.trimmed().toInt(&ok);
    const QString year = QString::number(ok ? ano : ctx.DtFim.year());
    // The same CASE text goes into both the select list and the GROUP BY, because the grouping
    // must repeat the non-aggregated expression.
    const QString modlicit = procurement::modalidadeCase(QStringLiteral("B.licit"));
    return QStringLiteral("SELECT A.datae, B.nempg, A.numsub, ") + modlicit +
           QStringLiteral(" AS \"MODLICIT\", B.licit, B.proc, G.insmf, G.Nome as \"NomeCredor\", ") + kTipoDoc +
           QStringLiteral(" AS \"TIPODOC\", E.nota, Z.ordpg, SUM(COALESCE(Z.valor,0)) AS \"VALOR\", b.numlic "
                          "FROM rateio_pagamento Z INNER JOIN DESPES B ON B.pkemp = Z.pkemp INNER JOIN desdis F ON F.ficha = B.ficha "
                          "INNER JOIN DESFOR G ON G.codif = B.codif INNER JOIN DESSUB C ON C.pkemp = Z.pkemp AND C.numsub = Z.numsub "
                          "INNER JOIN viewliq A ON A.pkemp = C.pkemp AND A.numsub = C.numliq LEFT JOIN NOTA E ON E.pkemp = A.pkemp "
                          "AND E.numsub = A.numsub WHERE EXTRACT(YEAR FROM A.datae) = ") +
           year + QStringLiteral(" AND F.EXTRA = 'N' ") + filtro(ctx) + QStringLiteral(" GROUP BY A.datae, B.nempg, A.numsub, ") + modlicit +
           QStringLiteral(", B.licit, B.proc, G.insmf, G.Nome, 'NF', E.nota, Z.ordpg, b.numlic ORDER BY B.NEMPG");
}

rpt::Report Module::builtInLayout(int) const
{
    rpt::Report r = procurement::landscapeReport();
    const double w = bodyWidth(r);
    const AnnexTable t = table();
    // With the annex line the header ends at 31.8, so the table head starts at 32.8.
    const double y = procurement::addHeader(r.pageHeader, w, QStringLiteral("Instrução Normativa Nº 25 de 30 de Novembro de 2011"), true);
    addTableHead(r.pageHeader, t, y + 1);
    addTableDetail(r.detail, t);
    r.summary.height = 1;
    // The one-unit summary carries a rule as wide as the table, which closes it after the last
    // row.
    r.summary.hline(QStringLiteral("lnFim"), 0, 0, t.geometry().right(), 0.75);
    return r;
}

void Module::build(ReportContext &ctx, ReportJob &job)
{
    // The name matches the pipeline that landscapeReport sets and the bind below. The query runs
    // on each build with the context's current filters.
    auto data = std::make_shared<Dataset>(ctx.db->query(dadosSql(ctx), {}, QStringLiteral("cdsDados")));
    rpt::Report &r = job.add();
    r.bind(QStringLiteral("cdsDados"), data);
    procurement::setHeader(r, ctx, QStringLiteral("Quadro Sintético da Despesa Pública"), QStringLiteral("Demonstrativo Nº 25"));
}

}
