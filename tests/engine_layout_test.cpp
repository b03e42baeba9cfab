// Layout pass on small synthetic reports, asserted on the page model.
#include "errors.h"
#include "fontmap.h"
#include "layout.h"
#include "render.h"
#include <QBuffer>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <optional>

using namespace rpt;

namespace {

// Builds a dataset named d, the pipeline name the tests bind; a field is Double when its name
// starts with VAL and String otherwise, each added with 60 as the third argument, and rows are
// appended in the given order.
std::shared_ptr<Dataset> table(const QStringList &fields, const QList<QVariantList> &rows)
{
    auto ds = std::make_shared<Dataset>(QStringLiteral("d"));
    for (const QString &f : fields) {
        const bool num = f.startsWith(QLatin1String("VAL"));
        ds->addField(f, num ? FieldType::Double : FieldType::String, 60);
    }
    for (const QVariantList &r : rows)
        ds->appendRow(r);
    return ds;
}

// Rows ORG/NAME/VAL: n rows per organ, values 1..n.
std::shared_ptr<Dataset> organs(const QList<QPair<QString, int>> &groups)
{
    // e.g. {{"A", 2}} yields rows (A, A-1, 1.0) and (A, A-2, 2.0), so each organ's sum is
    // n(n+1)/2.
    QList<QVariantList> rows;
    for (const auto &[org, n] : groups)
        for (int i = 1; i <= n; ++i)
            rows.append({org, QStringLiteral("%1-%2").arg(org).arg(i), double(i)});
    return table({"ORG", "NAME", "VAL"}, rows);
}

Report grouped(std::shared_ptr<Dataset> data)
{
    // A 10 mm page header, a group breaking on ORG with a 5 mm header and a 5 mm footer summing
    // VAL, 5 mm detail rows, a 5 mm summary with the grand total and a 5 mm page footer printing
    // page N of M; callers adjust the returned report before laying it out.
    Report r;
    r.pipeline = "d";
    r.bind("d", std::move(data));
    r.pageHeader.height = 10;
    r.pageHeader.label("ph", {0, 0, 100, 5}, "CABEÇALHO");
    Group &g = r.addGroup("org", "ORG");
    g.header.height = 5;
    g.header.label("gl", {0, 0, 20, 5}, "Órgão:");
    g.header.dbText("gorg", {20, 0, 20, 5}, "ORG");
    g.footer.height = 5;
    g.footer.sum("gsum", {100, 0, 30, 5}, "VAL").fmt("#,0.00;-#,0.00").right();
    r.detail.height = 5;
    r.detail.dbText("name", {0, 0, 40, 5}, "NAME");
    // blankZero prints nothing for a zero value, so a row like b1 with 0.0 shows only its name.
    r.detail.dbText("val", {100, 0, 30, 5}, "VAL").fmt("#,0.00;-#,0.00").right().blankZero();
    r.summary.height = 5;
    r.summary.label("tot", {0, 0, 40, 5}, "TOTAL");
    r.summary.sum("ssum", {100, 0, 30, 5}, "VAL").fmt("#,0.00;-#,0.00").right();
    r.pageFooter.height = 5;
    r.pageFooter.system("pg", {150, 0, 50, 5}, SystemVarType::PageNofM).right();
    return r;
}

int pageOf(const Document &d, const QString &text)
{
    // Returns the index of the first page holding the text, or -1 when no page does.
    for (int p = 0; p < d.pageCount(); ++p)
        if (d.findText(p, text))
            return p;
    return -1;
}

}

TEST(EngineLayout, GroupBreaksSumsBlankWhenZeroAndFormats)
{
    auto data = table({"ORG", "NAME", "VAL"}, {{"A", "a1", 10.0}, {"A", "a2", 20.5}, {"B", "b1", 0.0}, {"B", "b2", -1234.5}});
    Report r = grouped(data);
    const Document d = layout(r);
    ASSERT_EQ(d.pageCount(), 1);
    // Traced: group A sums 10 + 20.5 = 30,50; group B sums 0 - 1234.5 = -1.234,50, with b1's zero
    // left blank; the summary is 30.5 - 1234.5 = -1.204,00. The format gives dot thousands and
    // comma decimals.
    const QStringList expected = {"CABEÇALHO", "Órgão:", "A", "a1", "10,00", "a2", "20,50", "30,50", "Órgão:", "B", "b1",
                                  "b2", "-1.234,50", "-1.234,50", "TOTAL", "-1.204,00", "Página 1 de 1"};
    EXPECT_EQ(d.texts(0), expected);
    // Bands stack: page header 10 mm, group header 5 mm, then the rows.
    const double top = r.paper.marginTop;
    // a1 sits 15 mm below the top margin, 10 for the page header plus 5 for the group header; a2
    // follows one 5 mm detail row later.
    EXPECT_NEAR(d.findText(0, "a1")->y, top + 15, 1e-3);
    EXPECT_NEAR(d.findText(0, "a2")->y, top + 20, 1e-3);
    EXPECT_NEAR(d.findText(0, "a1")->x, r.paper.marginLeft, 1e-3);
    // Right-aligned items keep that alignment in the page model; the footer check below uses
    // constants for page height and bottom margin rather than r.paper, so it assumes the default
    // paper.
    EXPECT_EQ(d.findText(0, "10,00")->align, Align::Right);
    // The page footer sits at the bottom margin.
    EXPECT_NEAR(d.findText(0, "Página 1 de 1")->y, 279.4 - 6.35 - 5, 1e-3);
}

TEST(EngineLayout, GroupHeaderReprintedOnlyWhenAsked)
{
    for (bool reprint : {true, false}) {
        // 80 rows of 5 mm do not fit below the headers on one page, so both settings give two
        // pages.
        Report r = grouped(organs({{"A", 80}}));
        r.groups[0].reprintHeader = reprint;
        const Document d = layout(r);
        ASSERT_EQ(d.pageCount(), 2) << reprint;
        const QStringList p2 = d.texts(1);
        EXPECT_EQ(p2.value(0), "CABEÇALHO");
        // Page 2 opens with the page header either way; its second text is the group label only
        // when reprinting.
        EXPECT_EQ(p2.value(1) == "Órgão:", reprint);
        if (reprint) {
            // When reprinted, the group header sits under the 10 mm page header, and items[3] on
            // page 2, after the page header label, the group label and the group value, is the
            // first row, 5 mm lower.
            EXPECT_NEAR(d.findText(1, "Órgão:")->y, r.paper.marginTop + 10, 1e-3);
            // The first row of page 2 follows the reprinted header.
            EXPECT_NEAR(d.pages[1].items[3].y, r.paper.marginTop + 15, 1e-3);
        }
        // No row is lost or doubled across the break.
        int rows = 0;
        // Counting A- texts over all pages shows the break neither drops nor repeats a row.
        for (const QString &t : d.allTexts())
            rows += t.startsWith("A-");
        EXPECT_EQ(rows, 80);
    }
}

TEST(EngineLayout, NewPagePerGroupAndKeepTogether)
{
    {
        Report r = grouped(organs({{"A", 2}, {"B", 2}, {"C", 2}}));
        // newPage starts each group on its own page, so three groups give three pages and the last
        // footer reads page 3 of 3.
        r.groups[0].newPage = true;
        const Document d = layout(r);
        ASSERT_EQ(d.pageCount(), 3);
        EXPECT_EQ(pageOf(d, "A-1"), 0);
        EXPECT_EQ(pageOf(d, "B-1"), 1);
        EXPECT_EQ(pageOf(d, "C-2"), 2);
        EXPECT_EQ(d.texts(2).last(), "Página 3 de 3");
    }
    for (bool keep : {false, true}) {
        // A fills most of page 1; B (20 rows) would break over the page.
        Report r = grouped(organs({{"A", 35}, {"B", 20}}));
        // Without keepTogether B starts on page 1 and runs over; with it B moves whole to page 2.
        r.groups[0].keepTogether = keep;
        const Document d = layout(r);
        EXPECT_EQ(pageOf(d, "B-1"), keep ? 1 : 0);
        EXPECT_EQ(pageOf(d, "B-20"), 1);
        if (keep) {
            // B starts at the top of page 2, after the page header.
            EXPECT_NEAR(d.findText(1, "B")->y, r.paper.marginTop + 10, 1e-3);
            // The sums are not counted twice by the retry.
            EXPECT_TRUE(d.findText(1, "210,00"));
            // B's footer sum is 1 + ... + 20 = 210,00, and the grand total 630 + 210 = 840,00 is
            // the text just before the page footer; a retry that counted B's rows twice would give
            // larger figures.
            EXPECT_EQ(d.texts(1).value(d.texts(1).size() - 2), "840,00") << d.texts(1).join('|').toStdString();
        }
    }
}

TEST(EngineLayout, HiddenBandsAndHandlers)
{
    auto data = table({"ORG", "NAME", "VAL"}, {{"A", "a1", 1.0}, {"A", "skip", 2.0}, {"A", "a3", 3.0}});
    Report r = grouped(data);
    // The group footer is hidden, so its sum is not printed.
    r.groups[0].footer.visible = false;
    r.detail.beforePrint = "detailBeforePrint";
    r.detail.find("name")->onGetText = "nameGetText";
    r.summary.variable("var", {40, 0, 40, 5}, "varCalc");
    int afterPrints = 0;
    r.detail.afterPrint = "detailAfterPrint";
    // beforePrint hides the row whose NAME is skip, the getText handler upper-cases each name,
    // afterPrint counts rows, and the variable reads the summary sum's current value.
    r.on("detailBeforePrint", [](PrintEvent &ev) { ev.visible = ev.fieldText("NAME") != "skip"; });
    r.on("nameGetText", [](PrintEvent &ev) { ev.text = ev.text.toUpper(); });
    r.on("detailAfterPrint", [&](PrintEvent &) { ++afterPrints; });
    r.on("varCalc", [](PrintEvent &ev) { ev.text = QStringLiteral("soma=%1").arg(ev.calcValue("ssum").toDouble()); });
    const Document d = layout(r);
    const QStringList t = d.texts(0);
    EXPECT_TRUE(t.contains("A1"));
    EXPECT_FALSE(t.contains("SKIP"));
    EXPECT_TRUE(t.contains("A3"));
    // afterPrint fires only for the two visible rows.
    EXPECT_EQ(afterPrints, 2);
    // Hidden rows still count in sums; the hidden footer prints nothing.
    EXPECT_TRUE(t.contains("soma=6"));
    // ssum still counts the hidden row, 1 + 2 + 3 = 6, and 6,00 is seen once, as the summary
    // total, because the footer is hidden.
    EXPECT_EQ(t.count("6,00"), 1);
    // A3 follows A1 directly: the hidden row takes no space.
    EXPECT_NEAR(d.findText(0, "A3")->y - d.findText(0, "A1")->y, 5, 1e-3);
}

TEST(EngineLayout, MemoStretchesAcrossPageBreak)
{
    Report r;
    r.pageHeader.height = 10;
    r.pageHeader.label("ph", {0, 0, 100, 5}, "CABEÇALHO");
    r.pageFooter.height = 5;
    r.pageFooter.label("pf", {0, 0, 100, 5}, "RODAPÉ");
    // 120 lines cannot fit in one page's body, which forces the memo across a break.
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QStringLiteral("linha %1 do texto").arg(i);
    r.detail.height = 10;
    r.detail.label("before", {0, 0, 50, 4}, "ANTES");
    r.detail.memo("memo", {0, 5, 120, 4}, lines.join('\n'));
    // The rule grows with the band, and both labels sit 0.5 mm below the memo's bottom (5 + 4 = 9)
    // and shift with it.
    r.detail.vline("rule", 125, 0, 10).growWithBand();
    r.detail.label("after", {0, 9.5, 50, 4}, "DEPOIS").shiftBelow("memo");
    r.detail.label("after2", {60, 9.5, 50, 4}, "AO LADO").shiftBelow("memo");
    r.summary.height = 5;
    r.summary.label("sum", {0, 0, 50, 5}, "FIM");
    const Document d = layout(r);
    ASSERT_EQ(d.pageCount(), 2);
    const double bodyBottom = 279.4 - 6.35 - 5;
    QStringList memo;
    for (int p = 0; p < 2; ++p) {
        for (const Item &it : d.pages[p].items)
            if (it.kind == Item::Text && d.text(it, p).startsWith("linha")) {
                memo << d.text(it, p);
                // No memo line may run past the body bottom: page height less bottom margin less
                // the 5 mm footer.
                EXPECT_LE(it.y + it.h, bodyBottom + 1e-3);
            }
        EXPECT_TRUE(d.findText(p, "RODAPÉ"));
        EXPECT_EQ(d.texts(p).first(), "CABEÇALHO");
    }
    EXPECT_EQ(memo, lines); // every line once, in order
    // The continuation starts right under the page header.
    const Item *firstOn2 = nullptr;
    for (const Item &it : d.pages[1].items)
        if (it.kind == Item::Text && d.text(it, 1).startsWith("linha")) {
            firstOn2 = &it;
            break;
        }
    ASSERT_TRUE(firstOn2);
    // The continuation starts right under the page header; the memo's 5 mm offset inside the
    // detail is not repeated there.
    EXPECT_NEAR(firstOn2->y, r.paper.marginTop + 10, 1e-3);
    // The shifted label follows the last memo line; the rule runs on both pages.
    const Item *last = d.findText(1, "linha 120 do texto");
    // DEPOIS keeps its 0.5 mm gap below the last memo line, and AO LADO moves to the same y while
    // keeping its 60 mm x.
    EXPECT_NEAR(d.findText(1, "DEPOIS")->y, last->y + last->h + 0.5, 1e-3);
    EXPECT_NEAR(d.findText(1, "AO LADO")->y, d.findText(1, "DEPOIS")->y, 1e-3); // shifted together
    EXPECT_NEAR(d.findText(1, "AO LADO")->x, r.paper.marginLeft + 60, 1e-3);
    for (int p = 0; p < 2; ++p) {
        // Each page must hold exactly one vertical line taller than 5 mm, the grown rule drawn
        // again after the break.
        int rules = 0;
        for (const Item &it : d.pages[p].items)
            rules += it.kind == Item::Line && (it.flags & Item::Vertical) && it.h > 5;
        EXPECT_EQ(rules, 1) << p;
    }
    EXPECT_EQ(pageOf(d, "FIM"), 1);
}

TEST(EngineLayout, RichTextMailMergeAcrossPages)
{
    auto data = table({"CIDADE", "VAL"}, {{"Pedra Azul", 1.0}});
    Report r;
    r.pipeline = "d";
    r.bind("d", data);
    // 80 paragraphs, each naming the CIDADE field in HTML-escaped angle brackets, which layout
    // replaces with the row's value Pedra Azul.
    QString html;
    for (int i = 1; i <= 80; ++i)
        html += QStringLiteral("<p>Parágrafo %1 da cidade de &lt;CIDADE&gt; com texto.</p>").arg(i);
    r.detail.height = 20;
    r.detail.richText("rich", {10, 0, 150, 20}, html).fontSize(12);
    r.pageFooter.height = 5;
    const Document d = layout(r);
    ASSERT_GE(d.pageCount(), 2);
    // The rich text is laid out once as a single document, and each page shows a clip of it.
    ASSERT_EQ(d.richTexts.size(), 1u);
    const QString plain = d.richTexts[0]->toPlainText();
    EXPECT_TRUE(plain.contains("Parágrafo 80 da cidade de Pedra Azul"));
    EXPECT_FALSE(plain.contains("<CIDADE>"));
    // One clip per page, contiguous in the document, inside the body.
    double next = 0;
    for (int p = 0; p < d.pageCount(); ++p) {
        std::vector<const Item *> rich;
        for (const Item &it : d.pages[p].items)
            if (it.kind == Item::Rich)
                rich.push_back(&it);
        ASSERT_EQ(rich.size(), 1u) << p;
        // Each page's clip starts in the source document where the previous one ended (srcY + h),
        // so no text is skipped or repeated, and it is placed at the left margin plus the item's
        // 10 mm.
        EXPECT_NEAR(rich[0]->srcY, next, 1e-3);
        EXPECT_NEAR(rich[0]->x, 6.35 + 10, 1e-3);
        EXPECT_LE(rich[0]->y + rich[0]->h, 279.4 - 6.35 - 5 + 1e-3);
        next = rich[0]->srcY + rich[0]->h;
    }
}

TEST(EngineLayout, ChildSubreportsSideBySide)
{
    auto rec = table({"NOME", "VAL"}, {{"r1", 1.0}, {"r2", 2.0}, {"r3", 3.0}});
    auto des = table({"NOME", "VAL"}, {{"d1", 1.0}, {"d2", 2.0}, {"d3", 3.0}, {"d4", 4.0}, {"d5", 5.0}});
    // Builds a child report for a pipeline: 4 mm detail rows of NOME and a 4 mm summary summing
    // VAL.
    auto side = [](const QString &pipe) {
        auto s = std::make_shared<Report>(pipe);
        s->pipeline = pipe;
        s->detail.height = 4;
        s->detail.dbText("n", {0, 0, 40, 4}, "NOME");
        s->summary.height = 4;
        s->summary.sum("s", {40, 0, 30, 4}, "VAL").fmt(",0.00").right();
        return s;
    };
    Report r;
    r.bind("rec", rec);
    r.bind("des", des);
    r.detail.height = 10;
    // Both children start 2 mm into the detail, side by side at x 0 and 101.
    r.detail.child("left", {0, 2, 100, 8}, side("rec"));
    r.detail.child("right", {101, 2, 100, 8}, side("des"));
    r.summary.height = 5;
    r.summary.label("end", {0, 0, 30, 5}, "TOTAL");
    const Document d = layout(r);
    ASSERT_EQ(d.pageCount(), 1);
    const double top = r.paper.marginTop, left = r.paper.marginLeft;
    EXPECT_NEAR(d.findText(0, "r1")->x, left, 1e-3);
    EXPECT_NEAR(d.findText(0, "d1")->x, left + 101, 1e-3);
    EXPECT_NEAR(d.findText(0, "r1")->y, top + 2, 1e-3);
    EXPECT_NEAR(d.findText(0, "d1")->y, top + 2, 1e-3);
    EXPECT_NEAR(d.findText(0, "d5")->y, top + 2 + 16, 1e-3);
    // Left: 3 rows of 4 mm put the sum 1 + 2 + 3 = 6,00 at 2 + 12. Right: 5 rows put 1 + ... + 5 =
    // 15,00 at 2 + 20.
    EXPECT_NEAR(d.findText(0, "6,00")->y, top + 2 + 12, 1e-3);  // left summary
    EXPECT_NEAR(d.findText(0, "15,00")->y, top + 2 + 20, 1e-3); // right summary
    // The band grows to the taller side: 6 child bands of 4 mm from y = 2.
    EXPECT_NEAR(d.findText(0, "TOTAL")->y, top + 2 + 24, 1e-3);
}

TEST(EngineLayout, SectionSubreportStartsOnNewPageWithItsOwnHeader)
{
    auto sec = table({"NOME"}, {{"s1"}, {"s2"}});
    auto sub = std::make_shared<Report>("secao");
    sub->pipeline = "sec";
    sub->pageHeader.height = 6;
    sub->pageHeader.label("sh", {0, 0, 50, 5}, "SEÇÃO");
    sub->detail.height = 5;
    sub->detail.dbText("n", {0, 0, 50, 5}, "NOME");
    Report r;
    r.bind("sec", sec);
    r.pageHeader.height = 6;
    r.pageHeader.label("mh", {0, 0, 50, 5}, "PRINCIPAL");
    r.pageFooter.height = 5;
    r.pageFooter.system("pg", {100, 0, 50, 5}, SystemVarType::PageNofM);
    r.detail.height = 5;
    r.detail.label("body", {0, 0, 50, 5}, "CORPO");
    r.summary.height = 5;
    // The section subreport in the summary begins a new page carrying only its own page header;
    // the main header and footer do not print there, yet the main page count includes it (page 1
    // of 2).
    r.summary.sectionReport("sect", sub);
    const Document d = layout(r);
    ASSERT_EQ(d.pageCount(), 2);
    EXPECT_EQ(d.texts(0), QStringList({"PRINCIPAL", "CORPO", "Página 1 de 2"}));
    EXPECT_EQ(d.texts(1), QStringList({"SEÇÃO", "s1", "s2"}));
}

TEST(EngineLayout, NoPipelinePrintsBodyOnceAndEmptyDataStillPrints)
{
    Report r;
    r.detail.height = 5;
    r.detail.label("once", {0, 0, 50, 5}, "UMA VEZ");
    // Without a pipeline the detail prints exactly once.
    EXPECT_EQ(layout(r).texts(0), QStringList({"UMA VEZ"}));

    // With an empty dataset no group header or row prints, but the page header, the summary with a
    // 0,00 total and the page footer still do.
    Report g = grouped(table({"ORG", "NAME", "VAL"}, {}));
    const Document d = layout(g);
    ASSERT_EQ(d.pageCount(), 1);
    EXPECT_EQ(d.texts(0), QStringList({"CABEÇALHO", "TOTAL", "0,00", "Página 1 de 1"}));
}

TEST(EngineLayout, MissingPipelineOrFieldIsAnError)
{
    Report r;
    r.pipeline = "nada";
    // A pipeline name that was never bound fails at layout time with AppError, as does a dbText on
    // a field the dataset lacks.
    EXPECT_THROW(layout(r), AppError);
    Report g = grouped(table({"ORG", "NAME", "VAL"}, {{"A", "a", 1.0}}));
    g.detail.dbText("bad", {0, 0, 10, 5}, "NAO_EXISTE");
    EXPECT_THROW(layout(g), AppError);
}

TEST(EngineLayout, PdfTextReadsBack)
{
    if (QProcess::execute("pdftotext", {"-v"}) < 0)
        GTEST_SKIP() << "pdftotext missing";
    Report r = grouped(organs({{"A", 60}, {"B", 3}}));
    // Gives the group label a layout font name, so the PDF writer also has to handle a mapped
    // face.
    r.groups[0].header.find("gl")->fontName("Roman 20cpi");
    const Document d = layout(r);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("r.pdf");
    writePdf(d, pdf);
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished());
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // 60 rows of A sum to 60 × 61 / 2 = 1.830,00 and B adds 6, so the total is 1.836,00; A's 60
    // rows push the report to two pages.
    for (const char *t : {"CABEÇALHO", "Órgão:", "A-60", "1.830,00", "Página 2 de 2", "TOTAL", "1.836,00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(text.count(QChar(0x0c)), 2); // two pages

    // Same bytes apart from the dates on a second run.
    const auto undated = [](QByteArray b) {
        const qsizetype at = b.indexOf("/CreationDate (D:");
        if (at >= 0)
            b.replace(at, 31, QByteArray(31, '0'));
        return b;
    };
    const QByteArray again = pdfBytes(d);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray first = f.readAll();
    EXPECT_EQ(first.size(), again.size());
    // Writing the same document again must give the same size and, dates aside, the same bytes.
    EXPECT_TRUE(undated(first) == undated(again));
    QProcess fonts;
    fonts.start("pdffonts", {pdf});
    ASSERT_TRUE(fonts.waitForFinished());
    const QString list = QString::fromUtf8(fonts.readAllStandardOutput());
    EXPECT_TRUE(list.contains("Liberation") || list.contains("DejaVu")) << list.toStdString();
    // pdffonts prints two header lines; every font line after them must say yes in the embedded
    // column.
    for (const QString &line : list.split('\n').mid(2)) {
        if (!line.trimmed().isEmpty()) {
            EXPECT_TRUE(line.contains(" yes ")) << line.toStdString(); // embedded
        }
    }
}

TEST(EngineLayout, PdfPathThatCannotBeWrittenLeavesNothing)
{
    Report r;
    r.detail.height = 5;
    r.detail.label("x", {0, 0, 10, 5}, "x");
    const Document d = layout(r);
    // A path in a missing folder throws AppError and leaves no file.
    EXPECT_THROW(writePdf(d, "/nonexistent-dir/x.pdf"), AppError);
    EXPECT_FALSE(QFile::exists("/nonexistent-dir/x.pdf"));
}

TEST(EngineLayout, StretchingBandStartingBelowThePageEndsWithoutLooping)
{
    Report r;
    r.detail.height = 300;
    r.detail.memo("m", {0, 290, 50, 4}, "texto\nmais texto");
    const Document d = layout(r);
    // The memo starts at 290 mm, below any page body; layout must still finish, within two pages.
    EXPECT_LE(d.pageCount(), 2);
}

TEST(EngineLayout, CharactersTheFaceLacksStillGiveAPdf)
{
    Report r;
    r.detail.height = 5;
    r.detail.label("x", {0, 0, 80, 5}, QString::fromUtf8("Total \u6f22 fim"));
    // A label with a character outside the mapped face must still give a whole PDF, from header to
    // end marker.
    const QByteArray pdf = pdfBytes(layout(r));
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    PdfOptions a;
    a.pdfA = true;
    // With pdfA set, the output carries the PDF/A identification metadata.
    EXPECT_TRUE(pdfBytes(layout(r), a).contains("pdfaid:part")); // PDF/A-1b through Qt's writer
}

TEST(EngineLayout, RichTextAndPicturesGoThroughTheQtWriterAndStaySearchable)
{
    if (QProcess::execute("pdftotext", {"-v"}) < 0)
        GTEST_SKIP() << "pdftotext missing";
    auto data = table({"CIDADE"}, {{"Pedra Azul"}});
    Report r;
    r.pipeline = "d";
    r.bind("d", data);
    r.detail.height = 20;
    // The merged field sits inside bold markup, yet pdftotext must still read the sentence as one
    // continuous string.
    r.detail.richText("rich", {0, 0, 150, 20}, "<p>Prefeitura Municipal de <b>&lt;CIDADE&gt;</b>, em 31 de dezembro.</p>");
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    r.detail.image("logo", {160, 0, 20, 10}, png);
    const Document d = layout(r);
    // The PNG logo is recorded once in the document's image list.
    ASSERT_EQ(d.images.size(), 1);
    QTemporaryDir dir;
    writePdf(d, dir.filePath("r.pdf"));
    QProcess p;
    p.start("pdftotext", {dir.filePath("r.pdf"), "-"});
    ASSERT_TRUE(p.waitForFinished());
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains("Prefeitura Municipal de Pedra Azul, em 31 de dezembro."));
}

TEST(EngineLayout, LayoutFontsMapToInstalledFacesOfTheSameKind)
{
    const struct {
        const char *layout;
        const char *face;
    } cases[] = {
        {"Roman 20cpi", "DejaVu Serif Condensed"}, {"Roman 17cpi", "DejaVu Serif Condensed"},
        {"Roman 6cpi", "Liberation Serif"},        {"Draft 10cpi", "Liberation Mono"},
        {"Arial", "Liberation Sans"},              {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},        {"Fonte Inexistente Serif", "Liberation Serif"},
        {"Qualquer Coisa", "Liberation Sans"},     {"Alguma Mono", "Liberation Mono"},
    };
    // Known names map to fixed faces; unknown ones fall back by kind in these cases: Serif to
    // Liberation Serif, Mono to Liberation Mono, anything else to Liberation Sans.
    for (const auto &c : cases)
        EXPECT_EQ(fonts::resolveFamily(c.layout), c.face) << c.layout;
}

// Wrapping columns of two widths in one font, fed the same names row after
// row (a listing repeats its creditors): each line fits its own column and
// takes every word that fits, however often the name came before.
TEST(EngineLayout, WrappedLinesFitTheirOwnColumnOnEveryRow)
{
    const QStringList names{"DISTRIBUIDORA MÉDICA DO SUL LTDA - FILIAL 22", "CURTO",
                            "ENGENHARIA E PAVIMENTAÇÃO GAMA S/A - FILIAL 30", "FOLHA DE PAGAMENTO - SERVIDORES"};
    QList<QVariantList> rows;
    // 12 rows cycle through the 4 names, so each name comes 3 times and its later wrappings can be
    // compared with its first.
    for (int i = 0; i < 12; ++i)
        rows.append({names[i % names.size()], QString(), 0.0});
    Report r;
    r.pipeline = "d";
    r.bind("d", table({"NAME", "X", "VAL"}, rows));
    r.detail.height = 4;
    const struct Column {
        const char *name;
        double x, w;
    } columns[] = {{"narrow", 0, 28}, {"wide", 60, 58}, {"middle", 130, 40}};
    for (const Column &c : columns)
        r.detail.dbText(c.name, {c.x, 0, c.w, 4}, "NAME").wrap().stretching();
    const Document d = layout(r);
    // A 1×1 image set to 720 dots per inch gives font metrics in pixels at that resolution: 720 /
    // 25.4 ≈ 28.35 px per mm, so the 28 mm column is about 794 px wide.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(int(std::lround(720 / 0.0254)));
    device.setDotsPerMeterY(int(std::lround(720 / 0.0254)));
    const double pxPerMm = 720 / 25.4;
    for (const Column &c : columns) {
        SCOPED_TRACE(c.name);
        // The column's lines in page order, then split into the rows they spell.
        QStringList lines;
        std::optional<QFontMetricsF> fm;
        // A column's lines are found by their x, the left margin plus the column offset, and the
        // metrics come from the font of the column's items.
        for (int p = 0; p < d.pageCount(); ++p)
            for (const Item &it : d.pages[p].items)
                if (it.kind == Item::Text && std::abs(it.x - (r.paper.marginLeft + c.x)) < 1e-3) {
                    lines << d.text(it, p);
                    fm.emplace(fonts::qfont(d.fonts[it.font]), &device);
                }
        ASSERT_TRUE(fm);
        const double width = c.w * pxPerMm;
        QList<QStringList> perRow;
        // Regroups lines into rows by taking lines until their joined length reaches the expected
        // name's length, e.g. a name wrapped into two lines takes two.
        for (qsizetype k = 0; k < lines.size();) {
            const QString &expected = names[perRow.size() % names.size()];
            QStringList row{lines[k++]};
            while (row.join(' ').size() < expected.size() && k < lines.size())
                row << lines[k++];
            perRow << row;
        }
        ASSERT_EQ(perRow.size(), rows.size());
        for (int i = 0; i < perRow.size(); ++i) {
            EXPECT_EQ(perRow[i].join(' '), names[i % names.size()]) << i;
            // A row must wrap exactly like the first row with the same name.
            EXPECT_EQ(perRow[i], perRow[i % names.size()]) << "row " << i << " wrapped unlike its first time";
            for (qsizetype k = 0; k < perRow[i].size(); ++k) {
                // Each line must fit the column, with 1% allowed for rounding between layout and
                // these metrics.
                EXPECT_LE(fm->horizontalAdvance(perRow[i][k]), width * 1.01) << perRow[i][k].toStdString();
                if (k > 0) { // the line before could not take this line's first word
                    // Greedy check: the previous line plus this line's first word would be wider
                    // than the column.
                    const QString longer = perRow[i][k - 1] + ' ' + perRow[i][k].section(' ', 0, 0);
                    EXPECT_GT(fm->horizontalAdvance(longer), width) << longer.toStdString();
                }
            }
        }
    }
}
