/*
 * Builds Anexo IX from a single statement over the SUMARIO_INVESTIMENTOS procedure. The procedure
 * is called with DtFim and the rows are narrowed by the window's selections and, for the "Mes"
 * option, by the month of DATAE. periodo checks the option first, so build and statements both
 * fail on an unknown value before any query runs. build opens `cdsAnalitico` and hands it to
 * prepare, which binds it and registers the handlers whose names builtInLayout put on the bands;
 * build then sets the annex header, whose title depends on the option. Layout and handlers are
 * tied only by names such as ppDetailBand1BeforePrint and ppVariable1Calc, so a rename must be
 * made on both sides.
 */
#include "anexo_ix.h"
#include "errors.h"
#include "firebird.h"
#include "framework/columntable.h"
#include "framework/headers.h"

namespace anexo_ix {

namespace {
const QString kAmountMask = QStringLiteral("#,0.00;-#,0.00");
const QString kSemMovimento = QStringLiteral("Sem Movimento no Período");
// The four amount fields in column order: they fill columns 3 to 6 of the layout and are the
// fields tested when deciding whether a detail row prints.
const char *const kAmounts[] = {"INCORPORAVEL", "USOCOMUM", "APAGAR", "VADEM"};

// DtFim as day.month.year.
QString dateD(const ReportContext &ctx) { return ctx.DtFim.toString(QStringLiteral("dd/MM/yyyy")).replace(u'/', u'.'); }
}

QString whereTail(const ReportContext &ctx) { return ctx.filterConditions(QStringLiteral("SUMARIO_INVESTIMENTOS"), false); }

QString analiticoSql(const ReportContext &ctx, const QString &msg)
{
    const QString d = dateD(ctx);
    QString w = whereTail(ctx);
    if (msg == kMes) {
        // d is dd.MM.yyyy, so mid(3, 2) is the two-digit month: for a DtFim in March, m is "03".
        const QString m = d.mid(3, 2);
        // The month condition opens the WHERE itself when no selection is set, and is appended
        // with AND otherwise; the month is compared as a quoted string.
        w = w.isEmpty() ? QStringLiteral(" WHERE EXTRACT(MONTH FROM DATAE) = '") + m + u'\''
                        : w + QStringLiteral(" AND EXTRACT(MONTH FROM DATAE) = ") + u'\'' + m + u'\'';
    }
    // The procedure gets DtFim in the same dotted form whatever the option; the option only adds
    // the month filter.
    return QStringLiteral("Select CATEC, CFPRO, CODLO, NEMPG, DATAE,\r\nINCORPORAVEL, USOCOMUM, VADEM, APAGAR, PRODU\r\n"
                          "from SUMARIO_INVESTIMENTOS('") +
           d + QStringLiteral("') ") + w;
}

rpt::Report Module::builtInLayout(int) const
{
    using rpt::Align;
    reports::AnnexLayout l{QStringLiteral("ANEXO IX"), QStringLiteral("cdsAnalitico")};
    reports::AnnexTable &t = l.table;
    t.columns = {
        {36, {}},
        {16, QStringLiteral("DATAE"), {}, Align::Center},
        {63.2, {}},
    };
    // Each amount column is 22 wide, masked and right-aligned; the totals loop below addresses
    // them by index 3 to 6.
    for (const char *f : kAmounts)
        t.columns.push_back({22, QString::fromLatin1(f), kAmountMask, Align::Right, false, true});
    t.heads = {
        {0, 0, {QStringLiteral("Funcional Progrática"), QStringLiteral("Categoria Econômica"), QString()}, 1, 3},
        {0, 1, {QStringLiteral("Data")}, 1, 3},
        {0, 2, {QStringLiteral("Referência")}, 1, 3},
        {0, 3, {QStringLiteral("Valores Pagos")}, 2},
        {1, 3, {QStringLiteral("Incorporáveis")}, 1, 2},
        {1, 4, {QStringLiteral("De Uso Comun")}, 1, 2},
        {0, 5, {QStringLiteral("Empenhos")}},
        {1, 5, {QStringLiteral("A Pagar")}, 1, 2},
        {0, 6, {QStringLiteral("Empenhado")}},
        {1, 6, {QStringLiteral("Até o Mês")}, 1, 2},
    };
    t.headLine = 3.8;
    t.detailHeight = 11;
    for (int i = 3; i <= 6; ++i)
        t.totals.push_back({i, QStringLiteral("Total") + t.columns[size_t(i)].field, true});
    rpt::Report r = reports::annexReport(l);
    const reports::Columns c = t.geometry();

    // "Local" and "Empenho" share the first column's third heading line.
    const double headBottom = r.pageHeader.height;
    // The heading's top is headBottom - headHeight; the three lines are centred in the heading and
    // the third starts two lines further down. With a heading 15 high and headLine 3.8: (15 -
    // 11.4) / 2 = 1.8, plus 7.6, gives 9.4 below the top.
    const double third = headBottom - t.headHeight() + (t.headHeight() - 3 * t.headLine) / 2 + 2 * t.headLine;
    const double half = c.w(0) / 2;
    for (auto [name, text, x] : {std::tuple{"lblCabLocal", "Local", c.x(0)}, std::tuple{"lblCabEmpenho", "Empenho", c.x(0) + half}})
        r.pageHeader.label(QString::fromLatin1(name), {x, third, half, t.headLine}, QString::fromUtf8(text))
            .setFont(reports::kBodyFont, t.headFontSize, true)
            .center();

    // First column: functional code, category, then spending unit and commitment.
    rpt::Band &d = r.detail;
    // The three detail lines sit 3.5 apart (0.3, 3.8, 7.3) inside the 11-high band, matching the
    // three heading lines of column 0.
    d.dbText(QStringLiteral("CFPRO"), c.cell(0, 0.3, 3.4), QStringLiteral("CFPRO"));
    d.dbText(QStringLiteral("CATEC"), c.cell(0, 3.8, 3.4), QStringLiteral("CATEC"));
    d.dbText(QStringLiteral("CODLO"), {c.x(0) + 0.8, 7.3, half - 0.8, 3.4}, QStringLiteral("CODLO"));
    d.dbText(QStringLiteral("NEMPG"), {c.x(0) + half, 7.3, half - 0.8, 3.4}, QStringLiteral("NEMPG")).right();
    d.dbMemo(QStringLiteral("PRODU"), c.cell(2, 0.3, 3.4), QStringLiteral("PRODU"));
    d.beforePrint = QStringLiteral("ppDetailBand1BeforePrint");

    r.summary.height = 13;
    r.summary.variable(QStringLiteral("ppVariable1"), {0, 7.5, reports::bodyWidth(r), 4.5}, QStringLiteral("ppVariable1Calc"))
        .setFont(reports::kBodyFont, 10, true)
        .center();
    return r;
}

void prepare(rpt::Report &r, std::shared_ptr<const Dataset> data)
{
    r.bind(QStringLiteral("cdsAnalitico"), data);
    // A commitment with nothing committed, paid or to pay is not printed.
    r.on(QStringLiteral("ppDetailBand1BeforePrint"), [](rpt::PrintEvent &ev) {
        bool any = false;
        // Testing stops at the first non-zero amount; if all four are zero the row is hidden.
        for (const char *f : kAmounts)
            any = any || !values::toDecimal(ev.field(QString::fromLatin1(f))).isZero();
        ev.visible = any;
    });
    // Emptiness is read once, when the report is prepared; the summary shows kSemMovimento only
    // for an empty result and blank text otherwise.
    const bool empty = data->isEmpty();
    r.on(QStringLiteral("ppVariable1Calc"), [empty](rpt::PrintEvent &ev) { ev.text = empty ? kSemMovimento : QString(); });
}

namespace {
QString periodo(const ReportContext &ctx)
{
    // An absent option falls back to kAcumulado and an empty one is forced to it; any value other
    // than kAcumulado or kMes throws AppError naming the two accepted values.
    QString msg = ctx.option(kOption, kAcumulado);
    if (msg.isEmpty())
        msg = kAcumulado;
    if (msg != kAcumulado && msg != kMes)
        throw AppError(QStringLiteral("Opção inválida: ") + msg + QStringLiteral(" (Acumulado, Mes)"));
    return msg;
}
}

void Module::build(ReportContext &ctx, reports::ReportJob &job)
{
    // The option is checked before the query, so an invalid value never reaches the database.
    const QString msg = periodo(ctx);
    auto data = std::make_shared<Dataset>(ctx.db->query(analiticoSql(ctx, msg), {}, QStringLiteral("cdsAnalitico")));
    rpt::Report &r = job.add();
    prepare(r, data);
    reports::setAnnexHeader(r, ctx,
                            msg == kMes ? QStringLiteral("SUMÁRIO DE INVESTIMENTOS - MÊS DE ")
                                        : QStringLiteral("SUMÁRIO DE INVESTIMENTOS - ACUMULADO ATÉ "));
}

QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    // This goes through periodo as well, so it throws on the same invalid option that build
    // rejects.
    return {{QStringLiteral("cdsAnalitico"), analiticoSql(ctx, periodo(ctx))}};
}

}
