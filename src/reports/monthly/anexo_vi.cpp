/*
 * Builds Anexo VI by reusing anexo_v's grouped layout, running totals and handlers over CADCONV
 * rows of type 'AL' with their receipts between dtIni and DtFim. Only the statement, the columns
 * and headings and the title differ from Anexo V. build and statements both use this analiticoSql
 * under anexo_v::kPipeline.
 */
#include "anexo_vi.h"
#include "anexo_v.h"
#include "firebird.h"

namespace anexo_vi {

// filterTail supplies its own leading AND and the date condition brings another, so the clause
// stays valid whether or not selections are set. The final order by name is what runningTotals
// needs.
QString analiticoSql(const ReportContext &ctx)
{
    // The date condition follows the selections here.
    return QStringLiteral("select cadconv.nome, cadconv.valor, recdis.ficha, receit.dtlan, receit.varec, Cast(0 as Float) "
                          "as Acumulado from cadconv left join recdis on cadconv.vingrupo=recdis.vingrupo and "
                          "cadconv.vincodigo=recdis.vincodigo left join receit on recdis.ficha=receit.ficha where "
                          "cadconv.tipo='AL' and receit.dtlan is not null ") +
           anexo_v::filterTail(ctx) + QStringLiteral(" and dtlan between '") + sql::dateMDY(ctx.dtIni) +
           QStringLiteral("' and '") + sql::dateMDY(ctx.DtFim) + QStringLiteral("' order by cadconv.nome, receit.dtlan ");
}

rpt::Report Module::builtInLayout(int) const
{
    using rpt::Align;
    const QString amount = QStringLiteral("#,0.00;-#,0.00");
    reports::AnnexTable t;
    // The second column has no field, so "Lei Autorizativa" stays blank in the detail; 58.2 + 25
    // equals the 83.2 that NOME has in Anexo V.
    t.columns = {
        {58.2, QStringLiteral("NOME"), {}, Align::Left, true},
        {25, QString()},
        {30, QStringLiteral("VALOR"), amount, Align::Right, false, true},
        {30, QStringLiteral("DTLAN"), QStringLiteral("dd/mm/yyyy"), Align::Center},
        {30, QStringLiteral("VAREC"), amount, Align::Right, false, true},
        {30, QStringLiteral("ACUMULADO"), amount, Align::Right, false, true},
    };
    t.heads = {
        {0, 0, {QStringLiteral("Especificação")}, 1, 2},
        {0, 1, {QStringLiteral("Lei Autorizativa"), QStringLiteral("Nr./Data")}, 1, 2},
        {0, 2, {QStringLiteral("Valor da Alienação")}, 1, 2},
        {0, 3, {QStringLiteral("Data do"), QStringLiteral("Recebimento")}, 1, 2},
        {0, 4, {QStringLiteral("Recebimentos")}, 2},
        {1, 4, {QStringLiteral("Na Data")}},
        {1, 5, {QStringLiteral("Até a Data")}},
    };
    // hideRepeated is on: NOME and VALOR print only on each agreement's first row.
    return anexo_v::agreementsLayout(QStringLiteral("ANEXO VI"), t, true);
}

void Module::build(ReportContext &ctx, reports::ReportJob &job)
{
    // Same path as Anexo V: query, running totals, report, handlers, then the client and title
    // texts.
    anexo_v::buildAgreements(ctx, job, analiticoSql(ctx), QStringLiteral("QUADRO DE DETALHAMENTO DE ALIENAÇÕES E BENS - "));
}

QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    return {{anexo_v::kPipeline, analiticoSql(ctx)}};
}

}
