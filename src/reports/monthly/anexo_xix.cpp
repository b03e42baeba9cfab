/*
 * Prints the Anexo XIX bank reconciliation. One statement reads the CONCILIA procedure for the
 * month's last day, joined to each account's DESCON record, bank name and plan title, and the
 * layout prints the result account by account. The print type comes from the TipoImpressao option
 * through parseTipo, and tipoOf turns an unknown value into an AppError for both build and
 * statements. build sorts the rows by account and line group and binds them to the layout's
 * cdsAnalitico pipeline. It also registers a summary-band handler that fills the signature labels
 * from the settings record when that band prints.
 */
#include "anexo_xix.h"
#include "demonstratives/bankcommon.h"
#include "errors.h"
#include "firebird.h"
#include "framework/headers.h"
#include "session.h"

namespace anexo_xix {
using namespace reports;

namespace {
// Two-decimal mask with thousands separators and an explicit section for negatives.
const QString kMoney = QStringLiteral("#,0.00;-#,0.00");
const QString kBody = QStringLiteral("Roman 20cpi");
}

// Carriage returns separate the lines of the question, and the numbers shown are values that
// parseTipo accepts.
QString Module::questionText()
{
    return QStringLiteral("Escolha abaixo o tipo de impressão de concilicação \r1-Todas as contas\r2-Só contas com data de abertura dentro do periodo");
}

// The conditions are written against the alias DC, which is the DESCON join in sqlText.
QString Module::filterText(const ReportContext &ctx) { return bank::filterText(ctx, QStringLiteral("DC")); }

QString Module::sqlText(const ReportContext &ctx, Tipo tipo)
{
    const QString e = sql::dateMDY(ctx.DtFim);
    // Todas keeps every procedure row that found a DESCON account, because the left join leaves
    // DC.CONTA null otherwise; Abertura keeps accounts whose DTLAN is on or before the month's
    // end. In both modes the closing condition drops an account closed before the month's end and
    // keeps one with no closing date.
    const QString first = tipo == Tipo::Todas ? QStringLiteral("DC.CONTA IS NOT NULL ") : QStringLiteral("DC.DTLAN<='") + e + QStringLiteral("' ");
    return QStringLiteral("SELECT OC.*,BC.NOME NOMEBANCO,CP.TITCO FROM  CONCILIA('") + e + QStringLiteral("') OC ") +
           QStringLiteral("LEFT JOIN DESCON DC ON DC.CONTA=OC.CONTA ") + QStringLiteral("LEFT JOIN BANCOS BC ON BC.BANCO=DC.BANCO ") +
           QStringLiteral("LEFT JOIN CONPLA_VAXO CP ON CP.BALCO=DC.BALCO AND CP.EMPRESA = DC.EMPRESA ") + QStringLiteral("WHERE ") + first +
           filterText(ctx) + QStringLiteral(" ") + QStringLiteral("AND (DC.DATA_ENCERRA >= '") + e +
           QStringLiteral("' OR DC.DATA_ENCERRA IS NULL) ");
}

// Matching ignores surrounding blanks and case, and an empty value means Todas; for example, '
// Abertura ' becomes 'abertura' and gives Abertura. On an unknown value *tipo is left unchanged.
bool Module::parseTipo(const QString &value, Tipo *tipo)
{
    const QString v = value.trimmed().toLower();
    if (v.isEmpty() || v == QLatin1String("1") || v == QLatin1String("todas"))
        *tipo = Tipo::Todas;
    else if (v == QLatin1String("2") || v == QLatin1String("abertura"))
        *tipo = Tipo::Abertura;
    else
        return false;
    return true;
}

rpt::Report Module::builtInLayout(int) const
{
    rpt::Report r(QStringLiteral("relatorio"));
    r.pipeline = QStringLiteral("cdsAnalitico");
    r.font = {kBody, 8};
    const double w = bodyWidth(r);
    // The Especificação column is 120 wide and the rest is split evenly between Acertos and Saldo;
    // for example, with w = 190, cVal = 35, so Acertos starts at 120 and Saldo at 155.
    const double cEsp = 120, cVal = (w - cEsp) / 2;
    const double xAcertos = cEsp, xSaldo = cEsp + cVal;
    double y = addAnnexTitles(r.pageHeader, w, QStringLiteral("ANEXO XIX"));
    r.pageHeader.height = y + 1;

    // Draws four vertical rules at the column edges, stretched with the band; the prefix keeps
    // object names distinct between the bands that call this lambda.
    auto columns = [&](rpt::Band &b, const QString &prefix) {
        b.vline(prefix + QStringLiteral("V0"), 0, 0, b.height).growWithBand();
        b.vline(prefix + QStringLiteral("V1"), xAcertos, 0, b.height).growWithBand();
        b.vline(prefix + QStringLiteral("V2"), xSaldo, 0, b.height).growWithBand();
        b.vline(prefix + QStringLiteral("V3"), w, 0, b.height).growWithBand();
    };

    // Each account starts a new page with a boxed header holding the bank, account and title, then
    // two-level column headings placed at the same x positions as the rules below.
    rpt::Group &gc = r.addGroup(QStringLiteral("grpConta"), QStringLiteral("CONTA"));
    gc.newPage = true;
    {
        rpt::Band &b = gc.header;
        b.hline(QStringLiteral("ppLine1"), 0, 0.5, w);
        b.label(QStringLiteral("ppLabel1"), {1, 1.5, 12, 4}, QStringLiteral("Banco:")).bold();
        b.dbText(QStringLiteral("ppDBText1"), {14, 1.5, 100, 4}, QStringLiteral("NOMEBANCO"));
        b.label(QStringLiteral("ppLabel2"), {1, 6, 12, 4}, QStringLiteral("Conta:")).bold();
        b.dbText(QStringLiteral("ppDBText2"), {14, 6, 30, 4}, QStringLiteral("CONTA"));
        b.dbText(QStringLiteral("ppDBText3"), {46, 6, 120, 4}, QStringLiteral("TITCO"));
        b.hline(QStringLiteral("ppLine2"), 0, 11, w);
        // Runs from 11 down to 21, the band's bottom rule, and separates Especificação from
        // Valores.
        b.vline(QStringLiteral("ppLine3"), xAcertos, 11, 10);
        b.label(QStringLiteral("ppLabel3"), {1, 13.5, cEsp - 2, 4}, QStringLiteral("Especificação")).bold().center();
        b.label(QStringLiteral("ppLabel4"), {xAcertos, 11.5, 2 * cVal, 4}, QStringLiteral("Valores")).bold().center();
        b.hline(QStringLiteral("ppLine4"), xAcertos, 16, 2 * cVal);
        b.vline(QStringLiteral("ppLine5"), xSaldo, 16, 5);
        b.label(QStringLiteral("ppLabel5"), {xAcertos, 16.5, cVal, 4}, QStringLiteral("Acertos")).bold().center();
        b.label(QStringLiteral("ppLabel6"), {xSaldo, 16.5, cVal, 4}, QStringLiteral("Saldo")).bold().center();
        b.hline(QStringLiteral("ppLine6"), 0, 21, w);
        b.vline(QStringLiteral("ppLine7"), 0, 0.5, 20.5);
        b.vline(QStringLiteral("ppLine8"), w, 0.5, 20.5);
        b.height = 21.2;
    }
    // Closes the account's box below its last line.
    gc.footer.height = 1;
    gc.footer.hline(QStringLiteral("ppLine9"), 0, 0, w);

    rpt::Group &gg = r.addGroup(QStringLiteral("grpGrupo"), QStringLiteral("GRUPO"));
    // keepTogether stops a line group from splitting across pages; its header prints the group
    // name in the Especificação column.
    gg.keepTogether = true;
    gg.header.height = 5;
    gg.header.dbText(QStringLiteral("ppDBText4"), {2, 0.7, cEsp - 4, 4}, QStringLiteral("NOMEGRUPO")).bold();
    columns(gg.header, QStringLiteral("gh"));
    gg.footer.height = 0;

    rpt::Band &d = r.detail;
    d.height = 4;
    d.dbText(QStringLiteral("ppDBText5"), {6, 0.2, cEsp - 8, 3.6}, QStringLiteral("NOME"));
    // DEBIT and CREDI share the Acertos box, and blankZero leaves a zero amount unprinted; SALDO
    // prints even when it is zero.
    d.dbText(QStringLiteral("ppDBText6"), {xAcertos + 1, 0.2, cVal - 2, 3.6}, QStringLiteral("DEBIT")).fmt(kMoney).right().blankZero();
    d.dbText(QStringLiteral("ppDBText7"), {xAcertos + 1, 0.2, cVal - 2, 3.6}, QStringLiteral("CREDI")).fmt(kMoney).right().blankZero();
    d.dbText(QStringLiteral("ppDBText8"), {xSaldo + 1, 0.2, cVal - 2, 3.6}, QStringLiteral("SALDO")).fmt(kMoney).right();
    columns(d, QStringLiteral("dt"));

    rpt::Band &s = r.summary;
    s.height = 40;
    s.beforePrint = QStringLiteral("ppSummaryBand1BeforePrint");
    // Two signature blocks, each 80 wide and centered in half the page; for example, with w = 190,
    // lx = (95 - 80) / 2 = 7.5 and rx = 95 + 7.5 = 102.5.
    const double bw = 80, lx = (w / 2 - bw) / 2, rx = w / 2 + (w / 2 - bw) / 2;
    const QString arial = QStringLiteral("Arial");
    s.hline(QStringLiteral("ppLine10"), lx, 24, bw);
    // Left empty here; the ppSummaryBand1BeforePrint handler set in build writes the names and
    // titles.
    s.label(QStringLiteral("npref"), {lx, 25, bw, 4.5}, QString()).setFont(arial, 10).center();
    s.label(QStringLiteral("cpref"), {lx, 29.5, bw, 4.5}, QString()).setFont(arial, 10).center();
    s.hline(QStringLiteral("ppLine11"), rx, 24, bw);
    s.label(QStringLiteral("ntes"), {rx, 25, bw, 4.5}, QString()).setFont(arial, 10).center();
    s.label(QStringLiteral("ctes"), {rx, 29.5, bw, 4.5}, QString()).setFont(arial, 10).center();
    addQuendaroFooter(r);
    return r;
}

namespace {
// Shared by build and statements, so an invalid option stops both, with the offending value in the
// message.
Module::Tipo tipoOf(const ReportContext &ctx)
{
    Module::Tipo tipo = Module::Tipo::Todas;
    if (!Module::parseTipo(ctx.option(Module::kOption), &tipo))
        throw AppError(QStringLiteral("Tipo de impressão inválido: ") + ctx.option(Module::kOption) + QStringLiteral(" (1-Todas, 2-Abertura)"));
    return tipo;
}
}

void Module::build(ReportContext &ctx, ReportJob &job)
{
    const Tipo tipo = tipoOf(ctx);
    auto cdsAnalitico = std::make_shared<Dataset>(ctx.db->query(sqlText(ctx, tipo), {}, QStringLiteral("cdsAnalitico")));
    // No ORDER BY is sent: keep each account's lines together, in the
    // procedure's own order within each line group.
    cdsAnalitico->sortBy(QStringLiteral("CONTA;GRUPO"));
    // Settings are loaded only when none are loaded yet and a database is open.
    if (ctx.qrCli.isEmpty() && ctx.db)
        Session::openSettings(ctx); // the signatures read the settings record

    rpt::Report &r = job.add();
    r.bind(QStringLiteral("cdsAnalitico"), cdsAnalitico);
    setAnnexHeader(r, ctx, QStringLiteral("RECONCILIAÇÃO BANCÁRIA - "));
    // The handler keeps a pointer rather than a copy, so ctx must still be alive when the report
    // prints.
    const ReportContext *c = &ctx;
    r.on(QStringLiteral("ppSummaryBand1BeforePrint"), [c](rpt::PrintEvent &ev) {
        // Reads row 0 of the settings record and gives an empty text when there are no rows or the
        // field is absent, so a missing signature leaves its label blank.
        auto cli = [&](const char *f) {
            return c->qrCli.isEmpty() || !c->qrCli.hasField(QLatin1String(f)) ? QString() : c->qrCli.text(0, QLatin1String(f));
        };
        ev.report->setText(QStringLiteral("npref"), cli("pren"));
        ev.report->setText(QStringLiteral("cpref"), cli("pre"));
        ev.report->setText(QStringLiteral("ntes"), cli("tesn"));
        ev.report->setText(QStringLiteral("ctes"), cli("tes"));
    });
}

QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    // Built with the same print type as build, so an invalid option throws here too.
    return {{QStringLiteral("cdsAnalitico"), sqlText(ctx, tipoOf(ctx))}};
}

}
