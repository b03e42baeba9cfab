// Layout templates: round trip, damaged files, and the template rule of the
// report jobs (a file in the template folder replaces the built-in layout).
#include "framework/headers.h"
#include "framework/reportmodule.h"
#include "layout.h"
#include "template.h"
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace rpt;

namespace {

// Checks layout templates by writing a report to text and reading it back. fullLayout builds a
// report with many kinds of element, band and option, and bindAll gives it data and handlers. The
// round trip is checked in two ways: writing the loaded report must give the same text, and laying
// out both reports must give the same page items, as dump lists them. Damaged or foreign texts,
// and deeply nested sub-reports, must throw TemplateError. Through a ReportModule, a report job
// uses a readable file in its template folder in place of the built-in layout. With a damaged file
// it prints the built-in layout and leaves a notice.
QByteArray smallPng()
{
    // An 8 x 4 blue image is saved as PNG into a byte array through a QBuffer, so the image
    // element carries real picture bytes through the round trip.
    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// Every kind of element, band and option, so that a property the writer or
// reader forgets shows up as a difference.
Report fullLayout()
{
    Report r("relatorio");
    r.paper = Paper::a4();
    r.paper.landscape = true;
    r.paper.marginLeft = 10;
    r.font = {"Roman 20cpi", 8};
    r.pipeline = "d";
    r.pageHeaderOnFirstPage = false;
    r.title.height = 7.7;
    // The label holds a double quote, a line break and a backslash, so the writer's escaping of
    // each one must read back unchanged.
    r.title.label("t", {0, 0, 50, 5}, "Título \"com aspas\"\nduas linhas\\fim").bold().italic().underline().center();
    // The printable width comes after landscape and the 10 mm left margin are set, so the annex
    // titles and the full-width line use the landscape size.
    const double w = r.paper.printableWidth();
    reports::addAnnexTitles(r.pageHeader, w, "ANEXO VIII", 0, true);
    Group &g = r.addGroup("org", "ORG");
    g.reprintHeader = false;
    g.newPage = true;
    g.keepTogether = true;
    g.header.height = 5;
    g.header.beforePrint = "orgBeforePrint";
    g.header.dbText("k", {0, 0, 20, 5}, "ORG").fmt("#,0.00;(#,0.00)").blankZero().right();
    g.footer.visible = false;
    g.footer.sum("s", {100, 0, 30, 5}, "VAL").reset("org").fmt(",0.00");
    g.footer.count("c", {140, 0, 20, 5});
    r.detail.height = 4;
    r.detail.afterPrint = "detailAfterPrint";
    r.detail.dbText("n", {0, 0, 40, 4}, "NAME").handler("nGetText");
    r.detail.dbMemo("m", {40, 0, 40, 4}, "NAME", "d");
    r.detail.vline("v", 39, 0, 4, 0.5).growWithBand();
    r.detail.hline("h", 0, 3.9, w, 1.5).doubled();
    r.detail.box("b", {150, 0, 10, 4}).filled(QColor(200, 200, 200)).growWithBand();
    r.detail.variable("var", {160, 0, 20, 4}, "varCalc").shiftBelow("m");
    r.detail.image("img", {180, 0, 8, 4}, smallPng());
    r.detail.dbImage("blob", {190, 0, 8, 4}, "LOGO", "qrLogo").hidden();
    r.summary.height = 30;
    // The HTML holds escaped angle brackets inside bold, so both the entities and the markup must
    // survive writing and reading.
    r.summary.richText("rt", {0, 0, 100, 10}, "<p>Cidade de <b>&lt;CIDADE&gt;</b></p>").fontSize(12).justify();
    auto child = std::make_shared<Report>("sub");
    child->pipeline = "d";
    child->detail.height = 4;
    child->detail.dbText("cn", {0, 0, 40, 4}, "NAME");
    // A child report and a section report put whole Report objects inside the summary, so the
    // template must nest one report inside another.
    r.summary.child("child", {0, 12, 100, 8}, child);
    auto sect = std::make_shared<Report>("secao");
    sect->pageHeader.height = 5;
    sect->pageHeader.label("sh", {0, 0, 40, 5}, "SEÇÃO");
    r.summary.sectionReport("sec", sect);
    reports::addQuendaroFooter(r);
    r.pageFooter.system("d", {100, 1, 40, 4}, SystemVarType::PrintDate).fmt("dd/mm/yyyy");
    return r;
}

std::shared_ptr<Dataset> data()
{
    // Two ORG values make two groups, and the group has newPage set, so the layout runs to more
    // than one page. The long first NAME gives the memo text that wraps.
    auto ds = std::make_shared<Dataset>("d");
    ds->addField("ORG", FieldType::String);
    ds->addField("NAME", FieldType::String);
    ds->addField("VAL", FieldType::Double);
    ds->addField("CIDADE", FieldType::String);
    ds->appendRow({"01", "primeiro nome com texto longo que quebra", 1.5, "Pedra Azul"});
    ds->appendRow({"01", "segundo", 2.0, "Pedra Azul"});
    ds->appendRow({"02", "terceiro", 0.0, "Pedra Azul"});
    return ds;
}

void bindAll(Report &r)
{
    // Handlers and data are set up apart from the layout, so this runs on the built report and on
    // the loaded one. The three named handlers do nothing, and varCalc prints the first three
    // characters of NAME.
    r.bind("d", data());
    for (const char *h : {"orgBeforePrint", "detailAfterPrint", "nGetText"})
        r.on(h, [](PrintEvent &) {});
    r.on("varCalc", [](PrintEvent &ev) { ev.text = ev.fieldText("NAME").left(3); });
    r.setText("cli", "PREFEITURA");
}

// Every item of every page, as text, for comparing page models.
QStringList dump(const Document &d)
{
    // Each item becomes one line with its page, kind, geometry to three decimals, flags, font
    // family and size, text, pen and fill in hex, so a change in any of them shows up as a
    // difference.
    QStringList out;
    for (int p = 0; p < d.pageCount(); ++p)
        for (const Item &it : d.pages[p].items)
            out << QStringLiteral("%1 %2 %3,%4 %5x%6 f%7 %8 %9 %10 %11")
                       .arg(p)
                       .arg(int(it.kind))
                       .arg(it.x, 0, 'f', 3)
                       .arg(it.y, 0, 'f', 3)
                       .arg(it.w, 0, 'f', 3)
                       .arg(it.h, 0, 'f', 3)
                       .arg(it.flags)
                       .arg(d.fonts.value(it.font).family + QString::number(d.fonts.value(it.font).size))
                       .arg(d.text(it, p))
                       .arg(it.pen)
                       .arg(it.fill, 0, 16);
    return out;
}

}

TEST(EngineTemplate, RoundTripGivesTheSameLayoutAndPageModel)
{
    const Report built = fullLayout();
    const QString text = templates::write(built);
    // The written text opens with the header line that the reader needs. The refusal cases change
    // its number and expect an error.
    EXPECT_TRUE(text.startsWith("TCECV-LAYOUT 1\n"));
    Report loaded = templates::read(text);
    EXPECT_EQ(templates::write(loaded), text);

    Report a = built;
    bindAll(a);
    bindAll(loaded);
    LayoutOptions opt;
    // A fixed print time gives both layouts the same PrintDate text in the page footer.
    opt.printedAt = QDateTime(QDate(2017, 3, 31), QTime(10, 0));
    const Document da = layout(a, opt);
    const Document db = layout(loaded, opt);
    // More than one page means the group page breaks are compared too, not only the first page.
    EXPECT_GT(da.pageCount(), 1);
    EXPECT_EQ(dump(da), dump(db));
    EXPECT_EQ(da.images.size(), db.images.size());
    ASSERT_EQ(da.richTexts.size(), 1u);
    // Rich text is not among the page items, so it is compared through its HTML.
    EXPECT_EQ(da.richTexts[0]->toHtml(), db.richTexts[0]->toHtml());
}

TEST(EngineTemplate, TextsThatAreNotOursOrDamagedAreRefused)
{
    const QString good = templates::write(fullLayout());
    // The cases are an empty text, a foreign format, an unknown version, a truncated file, a word
    // where a number goes, a bad boolean, an unknown keyword, an unclosed string, a second report
    // after the end, and heights that are NaN, negative infinity or 1e308.
    const QString cases[] = {
        QString(),
        "object ppReport1: TppReport\n  end\n",
        "TCECV-LAYOUT 99\nreport \"r\"\nend\n",
        good.left(good.size() / 2),                            // truncated
        QString(good).replace("height 7.7", "height sete"),    // not a number
        QString(good).replace("blankWhenZero true", "blankWhenZero talvez"),
        QString(good).replace("  band detail", "  bandx detail"),
        QString(good).replace("text \"ANEXO VIII\"", "text \"ANEXO VIII"),
        good + "report \"outro\"\nend\n",
        QString(good).replace("height 7.7", "height nan"),     // not finite, or beyond any page
        QString(good).replace("height 7.7", "height -inf"),
        QString(good).replace("height 7.7", "height 1e308"),
    };
    for (const QString &c : cases)
        EXPECT_THROW(templates::read(c), templates::TemplateError) << c.left(80).toStdString();
    try {
        // The error message must contain "linha", the word for a line, so the reader points at the
        // line that failed.
        templates::read(QString(good).replace("height 7.7", "height sete"));
    } catch (const templates::TemplateError &e) {
        EXPECT_TRUE(e.message().contains("linha")) << e.message().toStdString();
    }
}

// Sub-reports nest by recursion: a deep file is refused, a real one reads.
TEST(EngineTemplate, NestingIsLimited)
{
    const QString good = templates::write(fullLayout());
    // The magic is the whole first line of a good file, newline included.
    const QString magic = good.left(good.indexOf('\n') + 1);
    // Each level opens a report, its detail band and a SubReport element, and the innermost report
    // is empty. Each level then closes with three ends, for the element, the band and the report.
    // For example, nested(1) is the magic, then report, band detail, element SubReport, report,
    // and four ends.
    const auto nested = [&](int levels) {
        QString t = magic;
        for (int i = 0; i < levels; ++i)
            t += "report \"r\"\nband detail\nelement SubReport \"s\"\n";
        t += "report \"r\"\nend\n";
        for (int i = 0; i < levels; ++i)
            t += "end\nend\nend\n";
        return t;
    };
    const Report three = templates::read(nested(3));
    ASSERT_EQ(three.detail.elements.size(), 1u);
    ASSERT_TRUE(three.detail.elements[0].subreport);
    try {
        // At 20,000 levels the text must be refused with a TemplateError, and the message must
        // name a line.
        templates::read(nested(20000));
        FAIL() << "20,000 nested sub-reports read";
    } catch (const templates::TemplateError &e) {
        EXPECT_TRUE(e.message().contains("linha")) << e.message().toStdString();
    }
}

namespace {
// The test module has a single template file, MTESTE.RTM. Its built-in layout is the label PADRÃO
// and a field NOME_PREFEITO from Inf_Cargos, and its build adds one document to the job.
class Module : public reports::ReportModule {
public:
    QString id() const override { return "TFrmTeste"; }
    QString caption() const override { return "TESTE"; }
    QString description() const override { return "Relatório de teste"; }
    QString windowTitle() const override { return "   Teste"; }
    reports::ReportKind kind() const override { return reports::ReportKind::MonthlyAnnex; }
    QStringList templateFiles() const override { return {"MTESTE.RTM"}; }
    Report builtInLayout(int) const override
    {
        Report r;
        r.detail.height = 5;
        r.detail.label("x", {0, 0, 50, 5}, QString::fromUtf8("PADRÃO"));
        r.detail.dbText("sig", {50, 0, 80, 5}, "NOME_PREFEITO", "Inf_Cargos");
        return r;
    }
    void build(ReportContext &, reports::ReportJob &job) override { job.add(); }
};
}

TEST(EngineTemplate, TemplateFileReplacesTheBuiltInLayout)
{
    QTemporaryDir dir;
    ReportContext ctx;
    // The expected texts show the Inf_Cargos field reading this single row of CdsCargos.
    ctx.CdsCargos.addField("NOME_PREFEITO", FieldType::String);
    ctx.CdsCargos.appendRow({"Fulano de Tal"});
    Module m;
    {
        // The folder is still empty, so this job prints the built-in layout.
        reports::ReportJob job(m, ctx, dir.path());
        const auto docs = reports::buildDocuments(m, ctx, job);
        ASSERT_EQ(docs.size(), 1u);
        EXPECT_EQ(docs[0].texts(0), QStringList({QString::fromUtf8("PADRÃO"), "Fulano de Tal"}));
    }
    // The saved template differs from the built-in layout only in the label text, so PERSONALIZADO
    // shows that the file was used.
    Report custom = m.builtInLayout(0);
    custom.setText("x", "PERSONALIZADO");
    const QString path = dir.filePath("MTESTE.RTM");
    templates::save(custom, path);
    {
        reports::ReportJob job(m, ctx, dir.path());
        const auto docs = reports::buildDocuments(m, ctx, job);
        EXPECT_EQ(docs[0].texts(0), QStringList({"PERSONALIZADO", "Fulano de Tal"}));
    }
    // A damaged file: the built-in layout prints, a notice names the file,
    // and the file is left as it was.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // This text has the header and a report, but its band is never closed, so reading it fails.
    f.write("TCECV-LAYOUT 1\nreport \"r\"\n  band detail\n");
    f.close();
    {
        reports::ReportJob job(m, ctx, dir.path());
        const auto docs = reports::buildDocuments(m, ctx, job);
        ASSERT_EQ(docs.size(), 1u);
        EXPECT_EQ(docs[0].texts(0), QStringList({QString::fromUtf8("PADRÃO"), "Fulano de Tal"}));
        ASSERT_EQ(job.notices().size(), 1);
        EXPECT_TRUE(job.notices()[0].contains("MTESTE.RTM")) << job.notices()[0].toStdString();
    }
    // The job must not rewrite or remove the damaged file, so its bytes must be exactly what was
    // written before.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("TCECV-LAYOUT 1\nreport \"r\"\n  band detail\n"));
}
