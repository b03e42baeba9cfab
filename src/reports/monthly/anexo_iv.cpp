/*
 * Produces Anexo IV, the local revenues. It uses the same seven-level RECEITA_NIVEL union as Anexo
 * III, but only with the month and to-date amounts and only for records whose N2 starts with 11 to
 * 16. The totals statement is built line by line with line breaks, while the rows statement is one
 * line. build binds the rows, fills the two summary labels and installs a print handler that shows
 * a notice in the summary only when no rows came back.
 */
#include "anexo_iv.h"
#include "framework/columntable.h"
#include "displayformat.h"
#include "firebird.h"
#include "framework/headers.h"

namespace anexo_iv {

namespace {
const QString kAmountMask = QStringLiteral("#,0.00;-#,0.00");
const QString kTotalMask = QStringLiteral(",0.00");

QString dates(const ReportContext &ctx) { return sql::dateMDY(ctx.dtIni) + QStringLiteral("','") + sql::dateMDY(ctx.DtFim); }
}

// Only the AND form is needed here, because both statements already have their own WHERE clause on
// the N2 prefixes.
QString andTail(const ReportContext &ctx) { return ctx.filterConditions(QStringLiteral("RECDIS"), true); }

QString totalsSql(const ReportContext &ctx)
{
    // The filter tail is the last line. When it is empty, the statement still ends with an empty
    // line and a line break.
    const QStringList lines = {
        QStringLiteral("Select SUM(MES), SUM(ATUAL) From RECEITA_NIVEL('") + dates(ctx) + QStringLiteral("')"),
        QStringLiteral("LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA"),
        QStringLiteral("where (n2 like '11%'"),
        QStringLiteral("   or n2 like '12%'"),
        QStringLiteral("   or n2 like '13%'"),
        QStringLiteral("   or n2 like '14%'"),
        QStringLiteral("   or n2 like '15%'"),
        QStringLiteral("   or n2 like '16%')"),
        andTail(ctx),
    };
    // A statement of lines, each ended by a line break.
    QString s;
    // For example, this gives "Select ... From RECEITA_NIVEL(...)\nLEFT JOIN RECDIS ...\nwhere (n2
    // like '11%'\n", and so on, each line ending with '\n'.
    for (const QString &l : lines)
        s += l + u'\n';
    return s;
}

QString contasSql(const ReportContext &ctx)
{
    const QString a = andTail(ctx);
    QString s;
    for (int k = 1; k <= 7; ++k) {
        const QString n = QString::number(k);
        if (k == 1)
            s += QStringLiteral("SELECT N1 NIVEL, NOME1 NOME, SUM(MES) MES, SUM(ATUAL) ATUAL FROM RECEITA_NIVEL('");
        else
            s += QStringLiteral("UNION SELECT N") + n + QStringLiteral(",NOME") + n + QStringLiteral(", SUM(MES), SUM(ATUAL) FROM RECEITA_NIVEL('");
        s += dates(ctx) + QStringLiteral("') ");
        s += QStringLiteral("LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA ");
        // The six prefix tests are enclosed in parentheses so that the AND tail applies to all of
        // them, not just to the last OR.
        s += QStringLiteral("where (n2 like '11%' ");
        s += QStringLiteral("   or n2 like '12%' ");
        s += QStringLiteral("   or n2 like '13%' ");
        s += QStringLiteral("   or n2 like '14%' ");
        s += QStringLiteral("   or n2 like '15%' ");
        s += QStringLiteral("   or n2 like '16%') ");
        s += a;
        s += QStringLiteral("GROUP BY N") + n + QStringLiteral(",NOME") + n;
        if (k < 7)
            s += u' ';
    }
    return s;
}

rpt::Report Module::builtInLayout(int) const
{
    using rpt::Align;
    reports::AnnexLayout l{QStringLiteral("ANEXO IV"), QStringLiteral("cdsContas")};
    reports::AnnexTable &t = l.table;
    // The column widths add up to 203.2, the same total as Anexo III's table.
    t.columns = {
        {25, QStringLiteral("NIVEL")},
        {118.2, QStringLiteral("NOME"), {}, Align::Left, true},
        {30, QStringLiteral("MES"), kAmountMask, Align::Right},
        {30, QStringLiteral("ATUAL"), kAmountMask, Align::Right},
    };
    t.heads = {
        {0, 0, {QStringLiteral("Classificação Orçamentária")}, 2},
        {0, 2, {QStringLiteral("Arrecadação")}, 2},
        {1, 0, {QStringLiteral("Código")}},
        {1, 1, {QStringLiteral("Título")}},
        {1, 2, {QStringLiteral("No Mês")}},
        {1, 3, {QStringLiteral("Até o Mês")}},
    };
    t.totals = {{2, QStringLiteral("lblSNoMes")}, {3, QStringLiteral("lblSAtual")}};
    l.footerRule = false;
    rpt::Report r = reports::annexReport(l);
    // The 12 mm summary holds the variable at 7 mm, 4.5 mm tall, so it ends at 11.5.
    r.summary.height = 12;
    // The variable's text comes only from the "ppVariable1Calc" handler that build registers. The
    // layout by itself has no text for it.
    r.summary.variable(QStringLiteral("ppVariable1"), {0, 7, reports::bodyWidth(r), 4.5}, QStringLiteral("ppVariable1Calc"))
        .setFont(reports::kBodyFont, 10, true)
        .center();
    return r;
}

void Module::build(ReportContext &ctx, reports::ReportJob &job)
{
    const Dataset tot = ctx.db->query(totalsSql(ctx));
    // An empty totals result counts as 0.00 for both sums.
    auto column = [&](int col) { return tot.isEmpty() ? Decimal(0, 2) : values::toDecimal(tot.value(0, col)); };
    const Decimal noMes = column(0), atual = column(1);

    auto contas = std::make_shared<Dataset>(ctx.db->query(contasSql(ctx), {}, QStringLiteral("cdsContas")));

    rpt::Report &r = job.add();
    r.bind(QStringLiteral("cdsContas"), contas);
    r.setText(QStringLiteral("lblSNoMes"), DisplayFormat::formatDecimal(noMes, kTotalMask));
    r.setText(QStringLiteral("lblSAtual"), DisplayFormat::formatDecimal(atual, kTotalMask));
    // Emptiness is checked once here and captured by value, so the handler does not query the
    // dataset while printing.
    const bool empty = contas->isEmpty();
    // kSemMovimento prints only when there are no rows. Otherwise the variable prints empty.
    r.on(QStringLiteral("ppVariable1Calc"), [empty](rpt::PrintEvent &ev) { ev.text = empty ? kSemMovimento : QString(); });
    reports::setAnnexHeader(r, ctx, QStringLiteral("QUADRO DAS RENDAS LOCAIS - "));
}

QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    return {{QStringLiteral("totais"), totalsSql(ctx)}, {QStringLiteral("cdsContas"), contasSql(ctx)}};
}

}
