/*
 * Lists movable assets (balance accounts beginning 3311) and immovable assets (3312) that moved
 * from the period's first day on. Each movement is marked 'I' for an incorporation (kind 'A') or
 * 'B' for a write-off (kind 'B'). These four cases are four branches of one UNION ALL. The layout
 * groups the rows by GRUPO, starting each group on a new page with its own table head and total.
 * build binds the rows as cdsDados and adds the header, and statements returns the same SQL.
 */
#include "dmt06.h"
#include "firebird.h"
#include "framework/headers.h"
#include "listing.h"

namespace dmt06 {
using namespace reports;

QString Module::sqlText(const ReportContext &ctx)
{
    // This one start date bounds all four branches from below; DATA_MOV has no upper bound here.
    const QString d = sql::dateMDY(ctx.dtIni);
    // The shared joins end in "WHERE " so the last three branches can append their conditions
    // directly. The first branch writes the same joins inline.
    const QString from = QStringLiteral("FROM PT_MOVBEM M ") + QStringLiteral("INNER JOIN PT_CADPAT P ON M.CODIGO_PAT_MOV = P.CODIGO_PAT ") +
                         QStringLiteral("INNER JOIN PT_CADPATS S ON S.CODIGO_SET = P.CODIGO_SET_ATU_PAT ") + QStringLiteral("WHERE ");
    // The CASTs give every branch the same column types, so the UNION ALL lines up. ORDER BY 1,3
    // sorts by GRUPO and then by DISCR_PAT, which keeps each group's rows together for the GRUPO
    // page group.
    return QStringLiteral("SELECT CAST('MÓVEIS' AS VARCHAR(15)) GRUPO, P.LEI_PAT, P.DISCR_PAT, S.NOSET_SET, M.VALOR_MOV, CAST('I' AS "
                          "VARCHAR(1)) TIPO  FROM PT_MOVBEM M INNER JOIN PT_CADPAT P ON M.CODIGO_PAT_MOV = P.CODIGO_PAT INNER JOIN "
                          "PT_CADPATS S ON S.CODIGO_SET = P.CODIGO_SET_ATU_PAT WHERE M.TIPO_MOV = 'A' AND M.DATA_MOV >= '") +
           d + QStringLiteral("' ") + QStringLiteral("AND M.BALCO_MOV LIKE '3311%' ") + QStringLiteral("UNION ALL ") +
           QStringLiteral("SELECT  CAST('MÓVEIS' AS VARCHAR(15)) GRUPO, P.LEI_PAT, P.DISCR_PAT, S.NOSET_SET, M.VALOR_MOV, CAST('B' AS VARCHAR(1)) TIPO ") +
           from + QStringLiteral("M.TIPO_MOV = 'B' ") + QStringLiteral("AND M.DATA_MOV >= '") + d + QStringLiteral("' ") +
           QStringLiteral("AND M.BALCO_MOV LIKE '3311%' ") + QStringLiteral("UNION ALL ") +
           QStringLiteral("SELECT CAST('IMÓVEIS' AS VARCHAR(15)) GRUPO, P.LEI_PAT, P.DISCR_PAT, S.NOSET_SET, M.VALOR_MOV, CAST('I' AS VARCHAR(1)) TIPO ") +
           from + QStringLiteral("M.TIPO_MOV = 'A' ") + QStringLiteral("AND M.DATA_MOV >= '") + d + QStringLiteral("' ") +
           QStringLiteral("AND M.BALCO_MOV LIKE '3312%' ") + QStringLiteral("UNION ALL ") +
           QStringLiteral("SELECT  CAST('IMÓVEIS' AS VARCHAR(15)) GRUPO, P.LEI_PAT, P.DISCR_PAT, S.NOSET_SET, M.VALOR_MOV, CAST('B' AS VARCHAR(1)) TIPO ") +
           from + QStringLiteral("M.TIPO_MOV = 'B' ") + QStringLiteral("AND M.DATA_MOV >='") + d + QStringLiteral("' ") +
           QStringLiteral("AND M.BALCO_MOV LIKE '3312%' ") + QStringLiteral("ORDER BY 1,3");
}

rpt::Report Module::builtInLayout(int) const
{
    AnnexTable t;
    t.columns = {
        {20, "LEI_PAT", {}, rpt::Align::Center},
        {20},
        {80.3, "DISCR_PAT", {}, rpt::Align::Left, true},
        {39, "NOSET_SET", {}, rpt::Align::Left, true},
        {28, "VALOR_MOV", listing::kMoney, rpt::Align::Right},
        {10, "TIPO", {}, rpt::Align::Center},
    };
    t.heads = {{0, 0, {"Nº Lei"}}, {0, 1, {"Nº da Licit."}}, {0, 2, {"Descrição do Objeto"}},
               {0, 3, {"Uso do Bem"}}, {0, 4, {"Valor"}}, {0, 5, {"I/D"}}};
    t.headLine = 5;
    t.detailHeight = 4.2;
    t.totals = {{4, "ppDBCalc1", true}};
    rpt::Report r = listing::tableReport(rpt::Paper::a4(), QStringLiteral("cdsDados"), t, true);

    // One group per kind of asset, each on its own page.
    rpt::Group &g = r.addGroup(QStringLiteral("ppGroup1"), QStringLiteral("GRUPO"));
    g.newPage = true;
    rpt::Band &h = g.header;
    h.dbText(QStringLiteral("GRUPO"), {0, 1, 120, 6.5}, QStringLiteral("GRUPO")).setFont(kBodyFont, 12, true).italic().underline();
    addTableHead(h, t, 9);
    g.footer.hline(QStringLiteral("lnGrupoFim"), 0, 0, t.geometry().width(), 0.75);
    addTableTotals(g.footer, t, QStringLiteral("Total do Grupo"), QStringLiteral("ppGrupo"));
    // The summary is replaced by an empty band, dropping whatever tableReport placed there, so
    // totals print only in the group footers.
    r.summary = rpt::Band(rpt::BandType::Summary, QStringLiteral("summary"));
    return r;
}

void Module::build(ReportContext &ctx, ReportJob &job)
{
    auto data = std::make_shared<Dataset>(ctx.db->query(sqlText(ctx), {}, QStringLiteral("cdsDados")));
    rpt::Report &r = job.add();
    r.bind(QStringLiteral("cdsDados"), data);
    setDemonstrativeHeader(r, ctx, QStringLiteral("Bens Móveis e Imóveis Incorporados e Desincorporados no Exercício"),
                           QStringLiteral("Demonstrativo Nº 06"));
}

QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    return {{QStringLiteral("cdsDados"), sqlText(ctx)}};
}

}
