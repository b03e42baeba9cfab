/*
 * Builds Anexo V and supplies the pieces that anexo_vi and anexo_vii reuse: the CADCONV filter
 * tail, the running-total pass, the grouped layout and the handler binding. buildAgreements drives
 * the path: it opens the statement under kPipeline and fills ACUMULADO with runningTotals while
 * the progress bar advances. It then adds a report, binds the rows and sets the client line and
 * the monthly title. runningTotals depends on the statement ordering rows by cadconv.nome, since
 * it restarts its sum whenever NOME differs from the previous row.
 */
#include "anexo_v.h"
#include "firebird.h"
#include "framework/headers.h"

namespace anexo_v {

namespace {
const QString kAmountMask = QStringLiteral("#,0.00;-#,0.00");

// Puts the progress bar back to 0 however the build ends.
struct ProgressReset {
    // Held by reference, so the callback must outlive the guard; buildAgreements confines the
    // guard to the block around runningTotals.
    const std::function<void(int, int)> &progress;
    int maximum = 0;
    ~ProgressReset()
    {
        // An empty std::function is skipped; otherwise the bar is set to 0 of maximum, both on
        // normal exit and while an exception unwinds.
        if (progress)
            progress(0, maximum);
    }
};
}

QString filterTail(const ReportContext &ctx) { return ctx.filterConditions(QStringLiteral("CADCONV"), true); }

QString analiticoSql(const ReportContext &ctx)
{
    // receit.dtlan must fall between dtIni and DtFim in month-day-year form. The selections
    // follow, then the order by name that runningTotals and the NOME group both rely on.
    return QStringLiteral("select cadconv.nome, cadconv.valor, recdis.ficha, receit.dtlan, receit.varec, cast(0 as Float) "
                          "ACUMULADO from cadconv left join recdis on cadconv.vingrupo=recdis.vingrupo and "
                          "cadconv.vincodigo=recdis.vincodigo left join receit on recdis.ficha=receit.ficha where "
                          "cadconv.tipo='CO' and receit.dtlan is not null and receit.dtlan between '") +
           sql::dateMDY(ctx.dtIni) + QStringLiteral("' and '") + sql::dateMDY(ctx.DtFim) + QStringLiteral("' ") +
           filterTail(ctx) + QStringLiteral(" order by cadconv.nome, receit.dtlan ");
}

void runningTotals(Dataset &ds, const std::function<void(int, int)> &progress)
{
    // Kept exact, and restarted with each agreement: the column sits in its group.
    const int nome = ds.fieldIndex(QStringLiteral("NOME"));
    const int varec = ds.fieldIndex(QStringLiteral("VAREC"));
    const int acumulado = ds.fieldIndex(QStringLiteral("ACUMULADO"));
    const int rows = ds.rowCount();
    // The sum keeps 2 decimals. Rows A 10.00, A 5.00, B 7.00 give ACUMULADO 10.00, 15.00, 7.00,
    // because the sum resets when NOME changes.
    Decimal total(0, 2);
    for (int row = 0; row < rows; ++row) {
        if (row == 0 || values::compare(ds.value(row, nome), ds.value(row - 1, nome)) != 0)
            total = Decimal(0, 2);
        total = total + values::toDecimal(ds.value(row, varec));
        ds.setValue(row, acumulado, QVariant::fromValue(total));
        // Progress counts rows done out of rows, from 1 up to rows.
        if (progress)
            progress(row + 1, rows);
    }
}

rpt::Report agreementsLayout(const QString &tit, const reports::AnnexTable &t, bool hideRepeated)
{
    reports::AnnexLayout l{tit, kPipeline};
    l.table = t;
    rpt::Report r = reports::annexReport(l);
    const reports::Columns c = t.geometry();

    // The group is named "nome" and breaks on NOME; anexo_vii finds it by that name to rebuild its
    // header.
    rpt::Group &g = r.addGroup(QStringLiteral("nome"), QStringLiteral("NOME"));
    g.reprintHeader = false;
    // The header keeps its own height if that is larger, but is at least 0.8 so the column rules
    // have room.
    g.header.height = std::max(g.header.height, 0.8);
    reports::columnRules(g.header, c, QStringLiteral("lnGrupoCab"));
    g.footer.height = 0.8;
    reports::columnRules(g.footer, c, QStringLiteral("lnGrupoRod"));
    // A horizontal rule at the footer's bottom closes each agreement's box.
    g.footer.hline(QStringLiteral("lnGrupoFim"), c.left(), 0.8, c.width(), 0.5);
    // Without hideRepeated the bands get no after-print handler names, so NOME and VALOR print
    // wherever the layout puts them.
    if (hideRepeated) {
        r.detail.afterPrint = QStringLiteral("ppDetailBand1AfterPrint");
        g.header.afterPrint = QStringLiteral("ppGroupHeaderBand1AfterPrint");
    }

    r.summary.height = std::max(r.summary.height, 12.0);
    r.summary.variable(QStringLiteral("ppVariable1"), {0, 7, reports::bodyWidth(r), 4.5}, QStringLiteral("ppVariable1Calc"))
        .setFont(reports::kBodyFont, 10)
        .center();
    return r;
}

void bindAgreements(rpt::Report &r, std::shared_ptr<const Dataset> analitico)
{
    // Read before the move below, which leaves analitico empty.
    const bool empty = analitico->isEmpty();
    r.bind(kPipeline, std::move(analitico));
    r.on(QStringLiteral("ppVariable1Calc"), [empty](rpt::PrintEvent &ev) { ev.text = empty ? kSemMovimento : QString(); });
    // The agreement's name and value only on its first row.
    auto show = [](rpt::PrintEvent &ev, bool visible) {
        for (const char *f : {"NOME", "VALOR"})
            if (rpt::Element *e = ev.report->detail.find(QString::fromLatin1(f)))
                e->visible = visible;
    };
    // After each detail row the two fields are hidden, and after each group header they are shown
    // again, so only an agreement's first row carries them.
    r.on(QStringLiteral("ppDetailBand1AfterPrint"), [show](rpt::PrintEvent &ev) { show(ev, false); });
    r.on(QStringLiteral("ppGroupHeaderBand1AfterPrint"), [show](rpt::PrintEvent &ev) { show(ev, true); });
}

rpt::Report &buildAgreements(ReportContext &ctx, reports::ReportJob &job, const QString &sql, const QString &titlePrefix)
{
    auto analitico = std::make_shared<Dataset>(ctx.db->query(sql, {}, kPipeline));
    {
        // The guard's block ends right after runningTotals, so the bar returns to 0 before the
        // report is added, or as soon as runningTotals throws.
        ProgressReset reset{ctx.progress, analitico->rowCount()};
        runningTotals(*analitico, ctx.progress);
    }

    rpt::Report &r = job.add();
    bindAgreements(r, analitico);
    r.setText(reports::names::cli, ctx.CLNT1());
    r.setText(reports::names::Tit2, reports::monthlyTitle(ctx, titlePrefix));
    // Returned so that a caller can register more handlers on the report, as anexo_vii does.
    return r;
}

rpt::Report Module::builtInLayout(int) const
{
    using rpt::Align;
    reports::AnnexTable t;
    t.columns = {
        {83.2, QStringLiteral("NOME"), {}, Align::Left, true},
        {30, QStringLiteral("VALOR"), kAmountMask, Align::Right, false, true},
        {30, QStringLiteral("DTLAN"), QStringLiteral("dd/mm/yyyy"), Align::Center},
        {30, QStringLiteral("VAREC"), kAmountMask, Align::Right, false, true},
        {30, QStringLiteral("ACUMULADO"), kAmountMask, Align::Right, false, true},
    };
    // "Recebimentos" spans VAREC and ACUMULADO, with "Na Data" and "Até a Data" under it.
    t.heads = {
        {0, 0, {QStringLiteral("Especificação")}, 1, 2},
        {0, 1, {QStringLiteral("Valor do Convenio"), QStringLiteral("/ Contrato e Ajuste")}, 1, 2},
        {0, 2, {QStringLiteral("Data do"), QStringLiteral("Recebimento")}, 1, 2},
        {0, 3, {QStringLiteral("Recebimentos")}, 2},
        {1, 3, {QStringLiteral("Na Data")}},
        {1, 4, {QStringLiteral("Até a Data")}},
    };
    return agreementsLayout(QStringLiteral("ANEXO V"), t, true);
}

void Module::build(ReportContext &ctx, reports::ReportJob &job)
{
    buildAgreements(ctx, job, analiticoSql(ctx), QStringLiteral("QUADRO DE DETALHAMENTO DE CONVÊNIOS/CONTRATOS E AJUSTES - "));
}

// The same statement that build opens, under the same pipeline name.
QList<reports::Statement> Module::statements(const ReportContext &ctx) const { return {{kPipeline, analiticoSql(ctx)}}; }

}
