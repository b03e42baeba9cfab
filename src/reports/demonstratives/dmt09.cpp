/*
 * Builds Demonstrativo IX, the additional credits opened in the period, from one SQL query over
 * DESALD joined to its fiche (DESDIS), the fiche's category, organ and unit. Each row lands in one
 * of two branches of a UNION: ID 2 puts the amount in SUPLEMENTACAO, ID 3 puts it in ESPECIAL, and
 * CANCELAMENTO is zero in both. build runs that query into cdsDados, binds it to a new report and
 * sets the demonstrative header. statements hands out the same text under the same name, and
 * builtInLayout supplies a letter-size table over cdsDados for use when there is no template.
 */
#include "dmt09.h"
#include "firebird.h"
#include "framework/headers.h"
#include "listing.h"

namespace dmt09 {
using namespace reports;

// The conditions come back written against alias F, which is the alias the query gives DESDIS, so
// they can be spliced into both WHERE clauses unchanged.
QString Module::filterText(const ReportContext &ctx) { return ctx.filterConditions(QStringLiteral("F"), true); }

QString Module::sqlText(const ReportContext &ctx)
{
    // Both dates go in as quoted literals after >= and <=, so rows dated on the first or the last
    // day of the period are included.
    const QString a = sql::dateMDY(ctx.dtIni), b = sql::dateMDY(ctx.DtFim), f = filterText(ctx);
    // The branches split rows by fiche. DOTAC nonzero or credito 'OR' counts as supplementary.
    // DOTAC zero with credito other than 'OR' counts as special. The IS NULL test is needed
    // because credito <> 'OR' is unknown for a null credito, and without it those fiches would
    // drop out of both branches. Only amounts above zero are listed.
    return QStringLiteral("SELECT CAST(2 AS SMALLINT) ID,        D.DECRETO, D.FICHA, D.DTLAN, F.CODLO,        O.NOME AS NORGAO, U.NOME "
                          "AS UNIDADE,        F.CFPRO, F.CATEC, T.NOME,        D.VALOR AS SUPLEMENTACAO,        CAST(0 AS DOUBLE "
                          "PRECISION) AS ESPECIAL,        CAST(0 AS DOUBLE PRECISION) AS CANCELAMENTO,        D.IE FROM DESALD D "
                          "INNER JOIN DESDIS F ON F.FICHA=D.FICHA INNER JOIN TABCATEC T ON T.CATEC=F.CATEC INNER JOIN TABORGAO O ON "
                          "O.PODER=F.PODER AND O.ORGAO=F.ORGAO INNER JOIN TABUNIDADE U ON U.PODER=F.PODER AND U.ORGAO=F.ORGAO AND "
                          "U.UNIDADE=F.UNIDADE WHERE D.VALOR>0 ") +
           f + QStringLiteral("  AND D.DTLAN >= '") + a + QStringLiteral("' AND ") + QStringLiteral("      D.DTLAN <= '") + b +
           QStringLiteral("' AND ") + QStringLiteral("      (F.DOTAC<>0 OR  F.credito='OR') ") + QStringLiteral(" ") +
           QStringLiteral("UNION ") + QStringLiteral(" ") + QStringLiteral("SELECT CAST(3 AS SMALLINT), ") +
           QStringLiteral("       D.DECRETO, D.FICHA, D.DTLAN, F.CODLO, ") + QStringLiteral("       O.NOME AS NORGAO, U.NOME AS UNIDADE, ") +
           QStringLiteral("       F.CFPRO, F.CATEC, T.NOME, ") + QStringLiteral("       CAST(0 AS DOUBLE PRECISION) AS SUPLEMENTACAO, ") +
           QStringLiteral("       D.VALOR AS ESPECIAL, ") + QStringLiteral("       CAST(0 AS DOUBLE PRECISION) AS CANCELAMENTO, ") +
           QStringLiteral("       D.IE ") + QStringLiteral("FROM DESALD D ") + QStringLiteral("INNER JOIN DESDIS F ON F.FICHA=D.FICHA ") +
           QStringLiteral("INNER JOIN TABCATEC T ON T.CATEC=F.CATEC ") +
           QStringLiteral("INNER JOIN TABORGAO O ON O.PODER=F.PODER AND O.ORGAO=F.ORGAO ") +
           QStringLiteral("INNER JOIN TABUNIDADE U ON U.PODER=F.PODER AND U.ORGAO=F.ORGAO AND U.UNIDADE=F.UNIDADE ") +
           QStringLiteral("WHERE D.VALOR>0 ") + f + QStringLiteral("  AND D.DTLAN >= '") + a + QStringLiteral("' AND ") +
           QStringLiteral("      D.DTLAN <= '") + b + QStringLiteral("' AND ") +
           QStringLiteral("      F.DOTAC=0 AND (F.credito <>'OR' OR F.credito IS NULL) ");
}

// Six columns are laid out. "Créditos Adicionais" sits at row 0, column 2 and spans three columns,
// with the three sub-headings on row 1 under it. The other headings span both rows. The
// CANCELAMENTO format prints negatives in parentheses.
rpt::Report Module::builtInLayout(int) const
{
    AnnexTable t;
    t.columns = {
        {25, "DECRETO", {}, rpt::Align::Center},
        {25, "DTLAN", QStringLiteral("dd/mm/yyyy"), rpt::Align::Center},
        {40, "SUPLEMENTACAO", listing::kMoney, rpt::Align::Right},
        {40, "ESPECIAL", listing::kMoney, rpt::Align::Right},
        {40, "CANCELAMENTO", QStringLiteral("#,0.00;(#,0.00)"), rpt::Align::Right},
        {33.2, "IE", {}, rpt::Align::Center},
    };
    t.heads = {{0, 0, {"Nº Decreto"}, 1, 2}, {0, 1, {"Data"}, 1, 2}, {0, 2, {"Créditos Adicionais"}, 3},
               {1, 2, {"Suplementar R$"}}, {1, 3, {"Especial R$"}}, {1, 4, {"Extraordinário R$"}}, {0, 5, {"Fonte"}, 1, 2}};
    t.headLine = 5;
    t.detailHeight = 4.2;
    // The pipeline name must match the dataset name build binds, or the detail band prints
    // nothing.
    return listing::tableReport(rpt::Paper::letter(), QStringLiteral("cdsDados"), t);
}

void Module::build(ReportContext &ctx, ReportJob &job)
{
    // The query is run once with no parameters, because the dates and filters are already in its
    // text.
    auto data = std::make_shared<Dataset>(ctx.db->query(sqlText(ctx), {}, QStringLiteral("cdsDados")));
    rpt::Report &r = job.add();
    r.bind(QStringLiteral("cdsDados"), data);
    setDemonstrativeHeader(r, ctx, QStringLiteral("Créditos Adicionais Abertos no Exercício"), QStringLiteral("Demonstrativo Nº 09"));
}

// Returns the same SQL and name build uses, so anything that runs the statements gets the rows the
// report prints.
QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    return {{QStringLiteral("cdsDados"), sqlText(ctx)}};
}

}
