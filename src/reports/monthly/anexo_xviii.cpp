/*
 * Produces two reports in one job: a per-bank list of account balances up to the period end, and a
 * balance-conference term that states the grand total in figures and in words. build uses
 * openData, which reads the cash book grouped by account plus the bank table, then builds the
 * detail dataset and the total in memory. analiticoSql and totalSql express the selection as SQL
 * and are run by openWrittenData. Every statement shares one account filter: entries up to DtFim,
 * accounts opened by dtIni and not closed before it, plus filterText's selections. The term's
 * signatories are looked up only when its page footer prints.
 */
#include "anexo_xviii.h"
#include "demonstratives/bankcommon.h"
#include "displayformat.h"
#include "errors.h"
#include "firebird.h"
#include "framework/headers.h"
#include <cmath>

namespace anexo_xviii {
using namespace reports;

namespace {
// Money mask shared by the detail value, the bank sums and the grand total.
const QString kMoney = QStringLiteral("#,0.00;-#,0.00");
const QString kBody = QStringLiteral("Roman 20cpi");
const QString kDraft = QStringLiteral("Draft 10cpi");
}

// Passes the alias "dc", so the shared bank filter's conditions name DESCON through the same alias
// every statement here gives it.
QString Module::filterText(const ReportContext &ctx) { return bank::filterText(ctx, QStringLiteral("dc")); }

// Every account not closed before the month starts: one closed later still
// holds its money during the month.
QString Module::analiticoSql(const ReportContext &ctx)
{
    // e bounds the entries (oc.dtlan up to the period end), while s bounds the accounts (opened by
    // the start, and closed on or after it or never).
    const QString e = sql::dateMDY(ctx.DtFim), s = sql::dateMDY(ctx.dtIni);
    return QStringLiteral("select bc.banco, bc.sigla, oc.conta, dc.recur, (sum(oc.credi)-sum(oc.debit)) Total from ordcai oc "
                          "inner join descon dc on oc.conta = dc.conta inner join bancos bc on bc.banco = dc.banco "
                          "where oc.dtlan <= '") +
           e + QStringLiteral("' ") + QStringLiteral(" and dc.dtlan <= '") + s + QStringLiteral("' ") +
           QStringLiteral(" and ( dc.data_encerra >= '") + s + QStringLiteral("' or dc.data_encerra is null ) ") + filterText(ctx) +
           QStringLiteral("group by bc.banco, bc.sigla, oc.conta, dc.recur");
}

// The same conditions without the bank join or grouping, so one row comes back: the balance over
// every filtered account, including accounts whose bank has no BANCOS row.
QString Module::totalSql(const ReportContext &ctx)
{
    const QString e = sql::dateMDY(ctx.DtFim), s = sql::dateMDY(ctx.dtIni);
    return QStringLiteral("select (sum(ordcai.credi)-sum(ordcai.debit)) Total from ordcai inner join descon dc on dc.conta = "
                          "ordcai.conta where ordcai.dtlan <= '") +
           e + QStringLiteral("' ") + QStringLiteral(" and dc.dtlan <= '") + s + QStringLiteral("' ") +
           QStringLiteral(" and ( dc.data_encerra >= '") + s + QStringLiteral("' or dc.data_encerra is null ) ") + filterText(ctx);
}

// Grouped by the account alone, the engine walks DESCON's key and sums each
// account's entries as they come instead of sorting them; CONTA is DESCON's
// key, so each group has one bank and one fund.
QString Module::contasSql(const ReportContext &ctx)
{
    // As in analiticoSql, e limits entries and s limits accounts. Credits and debits come back
    // separately so openData can form both each account's balance and the overall one.
    const QString e = sql::dateMDY(ctx.DtFim), s = sql::dateMDY(ctx.dtIni);
    return QStringLiteral("select dc.conta, max(dc.banco) banco, max(dc.recur) recur, sum(oc.credi) credi, sum(oc.debit) debit "
                          "from descon dc inner join ordcai oc on oc.conta = dc.conta where oc.dtlan <= '") +
           e + QStringLiteral("'  and dc.dtlan <= '") + s + QStringLiteral("'  and ( dc.data_encerra >= '") + s +
           QStringLiteral("' or dc.data_encerra is null ) ") + filterText(ctx) + QStringLiteral("group by dc.conta");
}

// Every bank, read once so codes can be mapped to SIGLA in memory.
QString Module::bancosSql() { return QStringLiteral("select banco, sigla from bancos"); }

Module::Data Module::openData(ReportContext &ctx)
{
    const Dataset contas = ctx.db->query(contasSql(ctx), {}, QStringLiteral("cdsAnalitico"));
    const Dataset bancos = ctx.db->query(bancosSql(), {}, QStringLiteral("bancos"));
    // Maps bank code text to SIGLA. QHash::insert replaces, so a repeated code keeps the last
    // row's SIGLA.
    QHash<QString, QVariant> siglas;
    for (int r = 0; r < bancos.rowCount(); ++r)
        siglas.insert(bancos.text(r, QStringLiteral("BANCO")), bancos.value(r, QStringLiteral("SIGLA")));

    Data d;
    // The detail dataset is built by hand, with the field names the layout's dbText and sum items
    // read.
    d.analitico = std::make_shared<Dataset>(QStringLiteral("cdsAnalitico"));
    Dataset &a = *d.analitico;
    a.addField(QStringLiteral("BANCO"), FieldType::String, 3);
    a.addField(QStringLiteral("SIGLA"), FieldType::String, 14);
    a.addField(QStringLiteral("CONTA"), FieldType::String, 12);
    a.addField(QStringLiteral("RECUR"), FieldType::String, 16);
    a.addField(QStringLiteral("TOTAL"), FieldType::Decimal, 0, 2);
    // At most one detail row per account, so the query's row count bounds the appends.
    a.reserve(contas.rowCount());
    // Sums as the database makes them: null over no value.
    values::Sum cre, deb;
    // Credits and debits are summed separately across accounts and subtracted once after the loop,
    // matching totalSql's sum(credi)-sum(debit) rather than a sum of per-account differences.
    for (int r = 0; r < contas.rowCount(); ++r) {
        const QVariant c = contas.value(r, QStringLiteral("CREDI")), db = contas.value(r, QStringLiteral("DEBIT"));
        cre.add(c);
        deb.add(db);
        // The detail lists the accounts of registered banks only; the total takes every account.
        const QVariant banco = contas.value(r, QStringLiteral("BANCO"));
        if (banco.isNull() || !siglas.contains(banco.toString()))
            continue;
        // An account's TOTAL is null when either of its sums is null, as the SQL difference would
        // be. Example: CREDI 500.00 and DEBIT 120.50 give 379.50.
        const QVariant total = c.isNull() || db.isNull() ? QVariant() : QVariant::fromValue(values::toDecimal(c) - values::toDecimal(db));
        a.appendRow({banco, siglas.value(banco.toString()), contas.value(r, QStringLiteral("CONTA")), contas.value(r, QStringLiteral("RECUR")),
                     total});
    }
    // d.total stays null unless both sums took at least one value.
    if (cre.v && deb.v)
        d.total = QVariant::fromValue(*cre.v - *deb.v);
    // The bank group needs a bank's rows together.
    a.sortBy(QStringLiteral("BANCO;CONTA"));
    // Detail rows are ordered by bank and then account, and d.total is set or null as above.
    return d;
}

Module::Data Module::openWrittenData(ReportContext &ctx)
{
    Data d;
    // The query's rows are used as they come, then sorted in memory.
    d.analitico = std::make_shared<Dataset>(ctx.db->query(analiticoSql(ctx), {}, QStringLiteral("cdsAnalitico")));
    // The statement has no ORDER BY: the bank group needs a bank's rows together.
    d.analitico->sortBy(QStringLiteral("BANCO;CONTA"));
    const Dataset qrTotal = ctx.db->query(totalSql(ctx), {}, QStringLiteral("qrTotal"));
    // The total is left null when the query returns no row.
    if (!qrTotal.isEmpty())
        d.total = qrTotal.value(0, QStringLiteral("Total"));
    return d;
}

QString Module::termoText(const ReportContext &ctx, double total)
{
    // The words are built from the absolute value, so a negative total carries its sign only in
    // the figures. Any magnitude under 0.005 takes the zero wording; a total of 0.004, for
    // example, does not ask valor_Ext for words. valor_Ext is a member, which is why this method
    // is not static.
    valor_Ext.setValor(total >= 0 ? total : -total);
    // The words component has none for zero: worded as the other terms do.
    const QString extenso = std::abs(total) < 0.005 ? QStringLiteral("(zero ") + valor_Ext.moeda().realPlural + QStringLiteral(")")
                                                    : QStringLiteral("( ") + valor_Ext.texto() + QStringLiteral(" )");
    // Day, month name and year are each formatted from DtFim and joined with " de ".
    const QDate &d = ctx.DtFim;
    return QStringLiteral("         Em ") + DisplayFormat::formatDate(d, QStringLiteral("dd")) + QStringLiteral(" de ") +
           DisplayFormat::formatDate(d, QStringLiteral("mmmm")) + QStringLiteral(" de ") + DisplayFormat::formatDate(d, QStringLiteral("yyyy")) +
           QStringLiteral(", procedeu-se a apuração de saldo das operações registradas até a data, que acusa a existência de R$ ") +
           DisplayFormat::formatNumber(total, QStringLiteral(",0.00;-,0.00")) + QStringLiteral(" ") + extenso +
           QStringLiteral(", ") +
           QStringLiteral("conforme discriminamos no ANEXO XVIII - Quadro de Detalhamento por Conta Bancária que integra o PRESENTE TERMO.");
}

QString Module::dataText(const QDate &dtFim) { return QStringLiteral("CV, ") + bank::longDate(dtFim); }

// The query is passed in as a function, so the lookup can run later against a database captured in
// a handler. If the cadcli query throws, all four names come back blank.
Module::Signatories Module::signatories(const Query &query)
{
    Signatories s;
    Dataset qrCliente;
    try {
        qrCliente = query(QStringLiteral("select * from cadcli"));
    } catch (...) {
        return s;
    }
    // Gives a blank when cadcli has no row or lacks the column, so an absent field never throws.
    auto cli = [&](const char *f) {
        return qrCliente.isEmpty() || !qrCliente.hasField(QLatin1String(f)) ? QString() : qrCliente.text(0, QLatin1String(f));
    };
    s.contabn = cli("contabn");
    s.contabc = cli("contabc");
    s.autorizn = cli("autorizn");
    s.autorizc = cli("autorizc");
    // The accountant always comes from cadcli. The authoriser from cadcli is replaced only when
    // tabautorizador returns a row.
    try {
        const Dataset qrAutorizador = query(QStringLiteral("select nome,cargo from tabautorizador"));
        if (!qrAutorizador.isEmpty()) {
            s.autorizn = qrAutorizador.text(0, QStringLiteral("nome"));
            s.autorizc = qrAutorizador.text(0, QStringLiteral("cargo"));
        }
    } catch (...) {
        // No authoriser table: the settings record's authoriser signs.
    }
    return s;
}

// Index 1 builds the term; every other index builds the bank list.
rpt::Report Module::builtInLayout(int templateIndex) const
{
    if (templateIndex == 1) {
        // The term has no detail rows (height 0). Its text lives in the page header and footer,
        // and build fills it through setText.
        rpt::Report t(QStringLiteral("Termo"));
        const double w = bodyWidth(t);
        rpt::Band &h = t.pageHeader;
        h.label(QStringLiteral("Cli2"), {0, 0, w, 6.5}, QString()).setFont(QStringLiteral("Roman 6cpi"), 14, true).center();
        h.label(QStringLiteral("ppLabel1"), {0, 12, w, 6}, QStringLiteral("TERMO DE CONFERÊNCIA DE SALDO")).setFont(kDraft, 12, true).center();
        h.memo(QStringLiteral("ppMemo1"), {26, 28, 150, 56}, QString()).setFont(QStringLiteral("Arial"), 10).justify();
        h.height = 90;
        t.detail.height = 0;
        rpt::Band &f = t.pageFooter;
        f.height = 120;
        // sx centres the 100-wide signature rules; a body width of 190 gives sx 45.
        const double sx = (w - 100) / 2;
        f.label(QStringLiteral("ppData"), {0, 0, w, 6}, QString()).setFont(kDraft, 12).center();
        f.hline(QStringLiteral("ppLine1"), sx, 40, 100, 0.75);
        f.label(QStringLiteral("contabn"), {0, 41, w, 6}, QString()).setFont(kDraft, 12).center();
        f.label(QStringLiteral("contabc"), {0, 47, w, 6}, QString()).setFont(kDraft, 12).center();
        f.hline(QStringLiteral("ppLine2"), sx, 85, 100, 0.75);
        f.label(QStringLiteral("autorizn"), {0, 86, w, 6}, QString()).setFont(kDraft, 12).center();
        f.label(QStringLiteral("autorizc"), {0, 92, w, 6}, QString()).setFont(kDraft, 12).center();
        // Names the event build hooks with t.on to fill the four signatory labels.
        t.pageFooter.beforePrint = QStringLiteral("TermoBeforePrint");
        return t;
    }

    rpt::Report r(QStringLiteral("relatorio"));
    r.pipeline = QStringLiteral("cdsAnalitico");
    r.font = {kBody, 8};
    const double w = bodyWidth(r);
    // The specification column is fixed at 111 and the rest is split into two equal value columns.
    // A body of 191 gives cVal 40: Parcial starts at 111 and Total at 151.
    const double cEsp = 111, cVal = (w - cEsp) / 2;
    const double xParcial = cEsp, xTotal = cEsp + cVal;
    rpt::Band &h = r.pageHeader;
    // y continues below what addAnnexTitles drew.
    double y = addAnnexTitles(h, w, QStringLiteral("ANEXO XVIII"));
    y += 1;
    h.hline(QStringLiteral("ppLine1"), 0, y, w);
    h.vline(QStringLiteral("ppLine2"), xParcial, y, 10);
    h.label(QStringLiteral("ppLabel2"), {1, y + 2.5, cEsp - 2, 4}, QStringLiteral("Especificação")).bold().center();
    h.label(QStringLiteral("ppLabel3"), {xParcial, y + 0.5, 2 * cVal, 4}, QStringLiteral("VALORES")).bold().center();
    h.hline(QStringLiteral("ppLine3"), xParcial, y + 5, 2 * cVal);
    h.vline(QStringLiteral("ppLine4"), xTotal, y + 5, 5);
    h.label(QStringLiteral("ppLabel4"), {xParcial, y + 5.5, cVal, 4}, QStringLiteral("Parcial")).bold().center();
    h.label(QStringLiteral("ppLabel5"), {xTotal, y + 5.5, cVal, 4}, QStringLiteral("Total")).bold().center();
    y += 10;
    h.hline(QStringLiteral("ppLine5"), 0, y, w);
    h.height = y + 0.5;

    // Draws the two value rules down a band; growWithBand keeps a stretched band ruled. Each band
    // passes its own prefix so the component names stay distinct.
    auto columns = [&](rpt::Band &b, const QString &prefix) {
        b.vline(prefix + QStringLiteral("V1"), xParcial, 0, b.height).growWithBand();
        b.vline(prefix + QStringLiteral("V2"), xTotal, 0, b.height).growWithBand();
    };

    // The group breaks on each change of BANCO, which is why both data paths sort by BANCO first.
    rpt::Group &g = r.addGroup(QStringLiteral("grpBanco"), QStringLiteral("BANCO"));
    g.header.height = 5;
    g.header.label(QStringLiteral("ppLabel6"), {1, 0.5, 12, 4}, QStringLiteral("Banco:")).bold();
    g.header.dbText(QStringLiteral("ppDBText1"), {13, 0.5, 10, 4}, QStringLiteral("BANCO")).bold();
    g.header.dbText(QStringLiteral("ppDBText2"), {24, 0.5, 60, 4}, QStringLiteral("SIGLA")).bold();
    g.header.hline(QStringLiteral("ppLine6"), 0, 4.8, cEsp, 0.5);
    columns(g.header, QStringLiteral("gh"));

    r.detail.height = 4;
    r.detail.dbText(QStringLiteral("ppDBText3"), {5, 0.2, 30, 3.6}, QStringLiteral("CONTA"));
    r.detail.dbText(QStringLiteral("ppDBText4"), {36, 0.2, 70, 3.6}, QStringLiteral("RECUR"));
    // Each account's balance goes in the Parcial column; the bank's sum goes in Total.
    r.detail.dbText(QStringLiteral("ppDBText5"), {xParcial + 1, 0.2, cVal - 2, 3.6}, QStringLiteral("TOTAL")).fmt(kMoney).right();
    columns(r.detail, QStringLiteral("dt"));

    g.footer.height = 5.5;
    g.footer.hline(QStringLiteral("ppLine7"), 0, 0.2, w, 0.5);
    g.footer.label(QStringLiteral("ppLabel7"), {5, 0.8, 12, 4}, QStringLiteral("Total:")).bold();
    g.footer.dbText(QStringLiteral("ppDBText6"), {17, 0.8, 60, 4}, QStringLiteral("SIGLA")).bold();
    g.footer.sum(QStringLiteral("ppDBCalc1"), {xTotal + 1, 0.8, cVal - 2, 4}, QStringLiteral("TOTAL")).fmt(kMoney).right().bold();
    g.footer.hline(QStringLiteral("ppLine8"), 0, 5.2, w, 0.5);
    columns(g.footer, QStringLiteral("gf"));

    r.summary.height = 8;
    r.summary.box(QStringLiteral("ppShape1"), {0, 1, w, 6}, 0.75);
    r.summary.label(QStringLiteral("ppLabel8"), {2, 2, 80, 4}, QStringLiteral("TOTAL GERAL")).bold();
    // Sums TOTAL over the listed rows only, so it leaves out accounts of unregistered banks, which
    // the term's figure from d.total includes.
    r.summary.sum(QStringLiteral("ppDBCalc2"), {xTotal + 1, 2, cVal - 2, 4}, QStringLiteral("TOTAL")).fmt(kMoney).right().bold();
    addQuendaroFooter(r);
    return r;
}

// The data is opened first so the term's sentence is ready before its report is added. Template 0
// is the bank list and template 1 is the term.
void Module::build(ReportContext &ctx, ReportJob &job)
{
    const Data data = openData(ctx);
    const std::shared_ptr<Dataset> &cdsAnalitico = data.analitico;
    const double total = values::toDouble(data.total);
    const QString memo = termoText(ctx, total);

    rpt::Report &r = job.add(0);
    r.bind(QStringLiteral("cdsAnalitico"), cdsAnalitico);
    setAnnexHeader(r, ctx, QStringLiteral("QUADRO DE DETALHAMENTO POR CONTA BANCÁRIA - "));

    rpt::Report &t = job.add(1);
    t.setText(QStringLiteral("Cli2"), ctx.CLNT1());
    t.setText(QStringLiteral("ppMemo1"), memo);
    t.setText(QStringLiteral("ppData"), dataText(ctx.DtFim));
    // The handler captures the database pointer, not ctx, so that database must still be usable
    // whenever the footer prints.
    Database *db = ctx.db;
    t.on(QStringLiteral("TermoBeforePrint"), [db](rpt::PrintEvent &ev) {
        // The two signatory queries run each time the footer's event fires.
        const Signatories s = signatories([db](const QString &sql) { return db->query(sql); });
        ev.report->setText(QStringLiteral("contabn"), s.contabn);
        ev.report->setText(QStringLiteral("contabc"), s.contabc);
        ev.report->setText(QStringLiteral("autorizn"), s.autorizn);
        ev.report->setText(QStringLiteral("autorizc"), s.autorizc);
    });
}

QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    // Lists what openData actually runs: the per-account query and the bank table, not
    // analiticoSql or totalSql.
    return {{QStringLiteral("cdsAnalitico"), contasSql(ctx)}, {QStringLiteral("bancos"), bancosSql()}};
}

}
