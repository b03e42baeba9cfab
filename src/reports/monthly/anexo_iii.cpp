/*
 * Produces Anexo III, the revenue classification tree with forecast, month and to-date amounts.
 * The SQL builders form a totals query and a seven-level union, both over RECEITA_NIVEL for the
 * context's date range and left-joined to RECDIS so that the entity and fund filters apply. build
 * runs the totals query first, then the rows query, adds the calculated ARRECADAR column and fills
 * the four summary labels. statements exposes the same two statements under the names used by
 * build.
 */
#include "anexo_iii.h"
#include "framework/columntable.h"
#include "displayformat.h"
#include "firebird.h"
#include "framework/headers.h"

namespace anexo_iii {

namespace {
const QString kRecdis = QStringLiteral("RECDIS");
const QString kJoin = QStringLiteral("LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA ");
const QString kTotalMask = QStringLiteral(",0.00");

QString dates(const ReportContext &ctx)
{
    // Only the inner part is returned. Callers wrap it as RECEITA_NIVEL(' + dates + '), which puts
    // both dates into one quoted pair separated by "', '".
    return sql::dateMDY(ctx.dtIni) + QStringLiteral("', '") + sql::dateMDY(ctx.DtFim);
}
}

QString whereTail(const ReportContext &ctx) { return ctx.filterConditions(kRecdis, false); }
QString andTail(const ReportContext &ctx) { return ctx.filterConditions(kRecdis, true); }

QString totalsSql(const ReportContext &ctx)
{
    // No blank between the procedure's parenthesis and LEFT: the statement as the suite sends it.
    return QStringLiteral("Select SUM(ORCADA_ATUAL),SUM(MES), SUM(ATUAL) From RECEITA_NIVEL('") + dates(ctx) +
           QStringLiteral("')") + kJoin + whereTail(ctx);
}

QString contasSql(const ReportContext &ctx)
{
    const QString w = whereTail(ctx);
    const QString a = andTail(ctx);
    QString s;
    // Each level k selects Nk and NOMEk grouped together, so each row is one node of that level.
    // UNION, rather than UNION ALL, also removes rows that are fully identical across levels.
    for (int k = 1; k <= 7; ++k) {
        const QString n = QString::number(k);
        // Only the first select carries aliases (NIVEL, NOME, PREVISTO and so on), and the union's
        // columns take their names from it. The later selects must keep the same column order.
        if (k == 1)
            s += QStringLiteral("SELECT N1 NIVEL, NOME1 NOME, SUM(ORCADA_ATUAL) PREVISTO, SUM(MES) MES, SUM(ATUAL) ATUAL, "
                                "SUM(DIF_MAIS) DIFMAIS, SUM(DIF_MENOS) DIFMENOS FROM RECEITA_NIVEL('");
        else
            s += QStringLiteral("UNION SELECT N") + n + QStringLiteral(",NOME") + n +
                 QStringLiteral(", SUM(ORCADA_ATUAL), SUM(MES), SUM(ATUAL), SUM(DIF_MAIS), SUM(DIF_MENOS) FROM RECEITA_NIVEL('");
        s += dates(ctx) + QStringLiteral("') ") + kJoin;
        // Levels 3 to 5 leave out records without a code at that level.
        if (k >= 3 && k <= 5)
            s += QStringLiteral("WHERE NOT N") + n + QStringLiteral(" IS NULL ") + a;
        else
            s += w;
        s += QStringLiteral("GROUP BY N") + n + QStringLiteral(",NOME") + n;
        // A blank separates the parts, and none follows the last, so the statement ends with
        // "GROUP BY N7,NOME7".
        if (k < 7)
            s += u' ';
    }
    return s;
}

rpt::Report Module::builtInLayout(int) const
{
    using rpt::Align;
    reports::AnnexLayout l{QStringLiteral("ANEXO III"), QStringLiteral("cdsContas")};
    reports::AnnexTable &t = l.table;
    t.columns = {
        {22, QStringLiteral("NIVEL")},
        {81.2, QStringLiteral("NOME"), {}, Align::Left, true},
        {25, QStringLiteral("PREVISTO"), kTotalMask, Align::Right},
        {25, QStringLiteral("MES"), kTotalMask, Align::Right},
        {25, QStringLiteral("ATUAL"), kTotalMask, Align::Right},
        {25, QStringLiteral("ARRECADAR"), kTotalMask, Align::Right},
    };
    t.heads = {
        {0, 0, {QStringLiteral("Classificação Orçamentária")}, 2},
        {0, 2, {QStringLiteral("Receita"), QStringLiteral("Prevista")}, 1, 2},
        {0, 3, {QStringLiteral("Arrecadação")}, 2},
        {0, 5, {QStringLiteral("Por"), QStringLiteral("Arrecadar")}, 1, 2},
        {1, 0, {QStringLiteral("Código")}},
        {1, 1, {QStringLiteral("Título")}},
        {1, 3, {QStringLiteral("No Mês")}},
        {1, 4, {QStringLiteral("Até o Mês")}},
    };
    // The column indices match PREVISTO, MES, ATUAL and ARRECADAR, and build fills these labels by
    // name.
    t.totals = {{2, QStringLiteral("lblSPrevisto")}, {3, QStringLiteral("lblSNoMes")},
                {4, QStringLiteral("lblSAteMes")}, {5, QStringLiteral("lblSArrecadar")}};
    l.titleBand = 7.7;
    return reports::annexReport(l);
}

void Module::build(ReportContext &ctx, reports::ReportJob &job)
{
    // Summary totals come from the records, not from the printed rows (which
    // repeat each amount once per level).
    const Dataset tot = ctx.db->query(totalsSql(ctx));
    // An empty totals result counts as 0 with two decimals.
    auto column = [&](int col) { return tot.isEmpty() ? Decimal(0, 2) : values::toDecimal(tot.value(0, col)); };
    const Decimal previsto = column(0), noMes = column(1), ateMes = column(2);

    auto contas = std::make_shared<Dataset>(ctx.db->query(contasSql(ctx), {}, QStringLiteral("cdsContas")));
    // For each row, ARRECADAR is PREVISTO minus ATUAL. For example, 1000.00 forecast and 750.00
    // collected give 250.00.
    contas->addCalculatedField(QStringLiteral("ARRECADAR"), FieldType::Decimal, [](const Dataset &ds, int row) {
        return QVariant::fromValue(ds.decimal(row, QStringLiteral("PREVISTO")) - ds.decimal(row, QStringLiteral("ATUAL")));
    });

    rpt::Report &r = job.add();
    r.bind(QStringLiteral("cdsContas"), contas);
    r.setText(QStringLiteral("lblSPrevisto"), DisplayFormat::formatDecimal(previsto, kTotalMask));
    r.setText(QStringLiteral("lblSNoMes"), DisplayFormat::formatDecimal(noMes, kTotalMask));
    r.setText(QStringLiteral("lblSAteMes"), DisplayFormat::formatDecimal(ateMes, kTotalMask));
    // The summary's amount still to collect uses the same formula on the totals query, not on the
    // printed rows.
    r.setText(QStringLiteral("lblSArrecadar"), DisplayFormat::formatDecimal(previsto - ateMes, kTotalMask));
    reports::setAnnexHeader(r, ctx, QStringLiteral("BALANCETE ORÇAMENTÁRIO DAS RECEITAS - "));
}

QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    // These are the same builders that build calls, so the tests run exactly the statements that
    // are printed.
    return {{QStringLiteral("totais"), totalsSql(ctx)}, {QStringLiteral("cdsContas"), contasSql(ctx)}};
}

}
