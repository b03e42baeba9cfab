/*
 * Builds the monthly annex of advances. analiticoSql assembles one Firebird statement from the
 * context's month and optional selections, and build runs it into the dataset named
 * "cdsAnalitico". build then binds that dataset to the layout from builtInLayout and attaches two
 * print-time calculations. The name "cdsAnalitico" ties the query, the layout's pipeline and
 * statements() together, so all three must use the same name. filtro's clauses are appended to
 * both statement variants, so the variants select under the same conditions.
 */
#include "anexo_xvi.h"
#include "firebird.h"
#include "framework/columntable.h"
#include "framework/headers.h"

namespace anexo_xvi {

namespace {
// Two sections, positive then negative, each with thousands grouping and two decimals.
const QString kAmountMask = QStringLiteral("#,0.00;-#,0.00");
const QString kDateMask = QStringLiteral("dd/mm/yyyy");
}

// Each selection that is set adds one " AND ..." clause, so the result is empty when nothing is
// selected and can follow a WHERE that already has a condition. Values pass through sql::quote
// before going between single quotes. EmpresaSel is tested untrimmed while the other two are
// trimmed first, so a company of only spaces still adds a clause. Example: EmpresaSel "1" and
// VinGrupoSel "  " yield only the DESDIS.EMPRESA clause.
QString filtro(const ReportContext &ctx)
{
    QString f;
    if (!ctx.EmpresaSel.isEmpty())
        f += QStringLiteral(" AND DESDIS.EMPRESA ='") + sql::quote(ctx.EmpresaSel) + QStringLiteral("' ");
    if (!ctx.VinGrupoSel.trimmed().isEmpty())
        f += QStringLiteral(" AND DP.VINGRUPO = '") + sql::quote(ctx.VinGrupoSel) + QStringLiteral("' ");
    if (!ctx.VinCodigoSel.trimmed().isEmpty())
        f += QStringLiteral(" AND DP.VINCODIGO = '") + sql::quote(ctx.VinCodigoSel) + QStringLiteral("' ");
    return f;
}

// The derived table VW sums RATEIO_PAGAMENTO per commitment, sub-commitment, order and launch
// date, for AD commitments only. The outer joins then add the supplier name, the DA commitment
// sharing NEMPG, the accountability date and the order numbers. COALESCE prefers SUBORD's order
// over empord's. Rows come out by payment date, then commitment number.
QString analiticoSql(const ReportContext &ctx)
{
    // The month appears twice: inside VW, so only that month's payments are summed, and again on
    // VW.DTPAG in the outer WHERE.
    const QString mes = sql::quote(ctx.monthNumber());
    // The payments of the month's advances grouped as VIEWVAPAG groups them,
    // without grouping every payment of the year first. The advance's value
    // is what was committed less what was annulled (ANULA is kept positive).
    return QStringLiteral("SELECT DP.NEMPG, DF.NOME, VW.DTPAG CONCESSAO, DA2.DTPRESTACAO COMPROVACAO, COALESCE(SUB.ORDPG,EMP.ORDPG) "
                          "ORDEM_AD, DA.ORDCRE ORDEM_DA, (DP.VADEM-DP.ANULA) VALOR, DP.TPEM TPEM_AD, DA.TPEM TPEM_DA FROM "
                          "(SELECT R.PKEMP, R.NUMSUB, R.ORDPG, R.DTLAN DTPAG, SUM(R.VALOR) VAPAG FROM RATEIO_PAGAMENTO R "
                          "INNER JOIN DESPES X ON X.PKEMP = R.PKEMP WHERE X.TPEM='AD' AND EXTRACT(MONTH FROM R.DTLAN)='") +
           mes +
           QStringLiteral("' GROUP BY R.PKEMP, R.NUMSUB, R.ORDPG, R.DTLAN) VW INNER JOIN DESPES DP ON DP.PKEMP = VW.PKEMP INNER "
                          "JOIN DESDIS ON DESDIS.FICHA = DP.FICHA INNER JOIN DESFOR DF ON DF.CODIF = DP.CODIF LEFT JOIN DESPES DA "
                          "ON DA .NEMPG = DP.NEMPG AND DA.TPEM='DA' LEFT JOIN DESPESAD DA2 ON DA2.PKEMP = VW.PKEMP LEFT JOIN "
                          "SUBORD SUB ON SUB.PKEMP = VW.PKEMP LEFT JOIN empord EMP ON EMP.PKEMP = VW.PKEMP WHERE DP.TPEM='AD' "
                          "AND EXTRACT(MONTH FROM VW.DTPAG)='") +
           mes + QStringLiteral("' ") + filtro(ctx) + QStringLiteral(" ORDER BY VW.DTPAG, DP.NEMPG ");
}

// Only the FROM source differs from analiticoSql; the columns, joins, filter and order are the
// same, so the two can be run side by side on the same context.
QString analiticoViewSql(const ReportContext &ctx)
{
    return QStringLiteral("SELECT DP.NEMPG, DF.NOME, VW.DTPAG CONCESSAO, DA2.DTPRESTACAO COMPROVACAO, COALESCE(SUB.ORDPG,EMP.ORDPG) "
                          "ORDEM_AD, DA.ORDCRE ORDEM_DA, (DP.VADEM-DP.ANULA) VALOR, DP.TPEM TPEM_AD, DA.TPEM TPEM_DA FROM VIEWVAPAG "
                          "VW INNER JOIN DESPES DP ON DP.PKEMP = VW.PKEMP INNER JOIN DESDIS ON DESDIS.FICHA = DP.FICHA INNER JOIN "
                          "DESFOR DF ON DF.CODIF = DP.CODIF LEFT JOIN DESPES DA ON DA .NEMPG = DP.NEMPG AND DA.TPEM='DA' LEFT JOIN "
                          "DESPESAD DA2 ON DA2.PKEMP = VW.PKEMP LEFT JOIN SUBORD SUB ON SUB.PKEMP = VW.PKEMP LEFT JOIN empord EMP "
                          "ON EMP.PKEMP = VW.PKEMP WHERE DP.TPEM='AD' AND EXTRACT(MONTH FROM VW.DTPAG)='") +
           sql::quote(ctx.monthNumber()) + QStringLiteral("' ") + filtro(ctx) + QStringLiteral(" ORDER BY VW.DTPAG, DP.NEMPG ");
}

// templateIndex is not read, since this module has a single layout. Column entries given only a
// width and an empty second member are bound to no field by this code.
rpt::Report Module::builtInLayout(int) const
{
    using rpt::Align;
    reports::AnnexLayout l{QStringLiteral("ANEXO XVI"), QStringLiteral("cdsAnalitico")};
    reports::AnnexTable &t = l.table;
    t.headFontSize = 7.5;
    t.columns = {
        {10, {}},
        {51, QStringLiteral("NOME"), {}, Align::Left, true},
        {16, {}},
        {18, QStringLiteral("CONCESSAO"), kDateMask, Align::Center},
        {20, QStringLiteral("COMPROVACAO"), kDateMask, Align::Center},
        {16, {}},
        {12, {}},
        {13, QStringLiteral("NEMPG"), {}, Align::Right, false, true},
        {13, QStringLiteral("ORDEM_AD"), {}, Align::Right, false, true},
        {12, {}},
        {22.2, QStringLiteral("VALOR"), kAmountMask, Align::Right},
    };
    // Each head gives a row, a first column and its text lines, and some add a span of columns and
    // of rows. For example, "Datas" at row 0, column 3 spans three columns above Concessão,
    // Comprovação and Entrega in row 1, while "Nro. Ordem" covers two rows in column 0.
    t.heads = {
        {0, 0, {QStringLiteral("Nro."), QStringLiteral("Ordem")}, 1, 2},
        {0, 1, {QStringLiteral("Nome do Responsável")}, 1, 2},
        {0, 2, {QStringLiteral("Prazo de"), QStringLiteral("Aplicação")}, 1, 2},
        {0, 3, {QStringLiteral("Datas")}, 3},
        {1, 3, {QStringLiteral("Concessão")}},
        {1, 4, {QStringLiteral("Comprovação")}},
        {1, 5, {QStringLiteral("Entrega")}},
        {0, 6, {QStringLiteral("Numeros")}, 4},
        {1, 6, {QStringLiteral("R.A.")}},
        {1, 7, {QStringLiteral("N.E.")}},
        {1, 8, {QStringLiteral("O.P.")}},
        {1, 9, {QStringLiteral("C.A.")}},
        {0, 10, {QStringLiteral("Valores")}, 1, 2},
    };
    // A single total, placed under column 10, the VALOR column.
    t.totals = {{10, QStringLiteral("sumVALOR"), true}};
    rpt::Report r = reports::annexReport(l);
    const reports::Columns c = t.geometry();
    // The order number sits in column 0 of each detail line; its text comes from the
    // ppVariable1Calc handler set in build.
    r.detail.variable(QStringLiteral("ppVariable1"), c.cell(0, 0.3, t.detailHeight - 0.4), QStringLiteral("ppVariable1Calc")).center();
    r.summary.height = 13;
    // The summary line spans the whole body width; ppVariable2Calc in build fills it.
    r.summary.variable(QStringLiteral("ppVariable2"), {0, 7.5, reports::bodyWidth(r), 4.5}, QStringLiteral("ppVariable2Calc"))
        .setFont(reports::kBodyFont, 10)
        .center();
    return r;
}

void Module::build(ReportContext &ctx, reports::ReportJob &job)
{
    // The result is held by shared pointer, so the bound report keeps it alive after build
    // returns.
    auto analitico = std::make_shared<Dataset>(ctx.db->query(analiticoSql(ctx), {}, QStringLiteral("cdsAnalitico")));
    rpt::Report &r = job.add();
    r.bind(QStringLiteral("cdsAnalitico"), analitico);
    // ev.row counts from zero, so the first printed line shows 1, the second 2, and so on.
    r.on(QStringLiteral("ppVariable1Calc"), [](rpt::PrintEvent &ev) { ev.text = QString::number(ev.row + 1); });
    // Emptiness is read once and captured by value. The summary therefore shows kSemMovimento only
    // when the month returned no rows, and is blank otherwise.
    const bool empty = analitico->isEmpty();
    r.on(QStringLiteral("ppVariable2Calc"), [empty](rpt::PrintEvent &ev) { ev.text = empty ? kSemMovimento : QString(); });
    reports::setAnnexHeader(r, ctx, QStringLiteral("QUADRO DE ADIANTAMENTOS - "));
}

QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    // Lists the same statement build runs, under the same dataset name.
    return {{QStringLiteral("cdsAnalitico"), analiticoSql(ctx)}};
}

}
