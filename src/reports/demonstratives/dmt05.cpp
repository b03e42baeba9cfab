/*
 * Lists the assets incorporated (movements of kind 'A') up to 31 December of the year before the
 * configured one, with law number, description, sector and value, and a value total at the end.
 * build runs the single statement from sqlText, binds its rows as cdsDados to a new report in the
 * job and adds the demonstrative header. statements hands out that same text, so the listed SQL
 * and the printed data cannot differ.
 */
#include "dmt05.h"
#include "firebird.h"
#include "framework/headers.h"
#include "listing.h"

namespace dmt05 {
using namespace reports;

QString Module::sqlText(const ReportContext &ctx)
{
    // The cut-off is written as a day.month.year literal: configured year 2024 gives DATA_MOV <=
    // '31.12.2023', so movements dated on that day are still included.
    return QStringLiteral("SELECT  P.LEI_PAT, P.DISCR_PAT, S.NOSET_SET, M.VALOR_MOV FROM PT_MOVBEM M INNER JOIN PT_CADPAT P ON "
                          "M.CODIGO_PAT_MOV = P.CODIGO_PAT INNER JOIN PT_CADPATS S ON S.CODIGO_SET = P.CODIGO_SET_ATU_PAT "
                          "WHERE M.TIPO_MOV = 'A' AND M.DATA_MOV <= '") +
           QStringLiteral("31.12.") + QString::number(listing::anoNumber(ctx) - 1) + QStringLiteral("'");
}

rpt::Report Module::builtInLayout(int) const
{
    AnnexTable t;
    // The second column has a width but no field, so the "Nº da Licit." head stands over empty
    // cells.
    t.columns = {
        {22, "LEI_PAT", {}, rpt::Align::Center},
        {22},
        {85.3, "DISCR_PAT", {}, rpt::Align::Left, true},
        {40, "NOSET_SET", {}, rpt::Align::Left, true},
        {28, "VALOR_MOV", listing::kMoney, rpt::Align::Right},
    };
    t.heads = {{0, 0, {"Nº Lei"}}, {0, 1, {"Nº da Licit."}}, {0, 2, {"Descrição do Objeto"}}, {0, 3, {"Uso do Bem"}}, {0, 4, {"Valor"}}};
    t.headLine = 5;
    t.detailHeight = 4.2;
    t.totalsCaption = QStringLiteral("Total dos Béns Patrimonias");
    t.totals = {{4, "ppDBCalc1", true}};
    return listing::tableReport(rpt::Paper::a4(), QStringLiteral("cdsDados"), t);
}

void Module::build(ReportContext &ctx, ReportJob &job)
{
    auto data = std::make_shared<Dataset>(ctx.db->query(sqlText(ctx), {}, QStringLiteral("cdsDados")));
    rpt::Report &r = job.add();
    r.bind(QStringLiteral("cdsDados"), data);
    setDemonstrativeHeader(r, ctx, QStringLiteral("Bens Móveis e Imóveis Incorporados até o Final do Exercício Anterior"),
                           QStringLiteral("Demonstrativo Nº 05"));
}

QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    return {{QStringLiteral("cdsDados"), sqlText(ctx)}};
}

}
