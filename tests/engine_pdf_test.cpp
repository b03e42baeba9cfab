// PDF files written by the engine, read back with poppler's tools: the
// outline of a combined file, pictures on the direct path, and the files
// that have to go through Qt's writer.
#include "fontmap.h"
#include "layout.h"
#include "render.h"
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "tools.h"
#include <gtest/gtest.h>

using namespace rpt;

namespace {

bool haveTools() { return tools::have("pdfinfo") && tools::have("pdftohtml") && tools::have("pdftotext"); }


// "<item page="N">title</item>" of pdftohtml's outline, in order.
QList<QPair<int, QString>> outline(const QString &pdf)
{
    const QString xml = tools::output("pdftohtml", {"-xml", "-i", "-stdout", "-q", pdf});
    QList<QPair<int, QString>> out;
    static const QRegularExpression item(QStringLiteral("<item page=\"(\\d+)\">([^<]*)</item>"));
    for (auto m = item.globalMatch(xml); m.hasNext();) {
        const auto i = m.next();
        out.append({i.captured(1).toInt(), i.captured(2)});
    }
    return out;
}

}

TEST(EnginePdf, CombinedFileOpensOnItsOutline)
{
    if (!haveTools())
        GTEST_SKIP() << "poppler-utils missing";
    const Document a = tools::textDocument("Alfa", 2, {210, 297});
    const Document empty = tools::textDocument("Vazio", 0, {210, 297});
    const Document c = tools::textDocument("Gama", 3, {297, 210}); // landscape
    const std::vector<const Document *> docs{&a, &empty, &c};
    const QList<Bookmark> marks{
        {"ANEXO III", 0, 0},
        {QString::fromUtf8("Anexo XII – Saldo à vista"), 2, 0},
        {"Gama, última", 2, 2},
        {"fora do documento", 2, 3}, // left out
        {"documento vazio", 1, 0},   // left out
        {"página negativa", 0, -1},  // left out
        {"documento inexistente", 3, 0},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("all.pdf");
    bool outlined = false;
    writePdf(docs, path, PdfOptions(), marks, &outlined);
    EXPECT_TRUE(outlined);

    const QList<QPair<int, QString>> expected{{1, "ANEXO III"}, {3, QString::fromUtf8("Anexo XII – Saldo à vista")}, {5, "Gama, última"}};
    EXPECT_EQ(outline(path), expected);

    // The pages the bookmarks open are the ones of their documents, with
    // their own paper: A4 is 595.28 x 841.89 points.
    const QString info = tools::output("pdfinfo", {"-f", "1", "-l", "5", path});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+5\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page\\s+1 size:\\s+595\\.2\\d x 841\\.8\\d pts"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page\\s+3 size:\\s+841\\.8\\d x 595\\.2\\d pts"))) << info.toStdString();
    EXPECT_TRUE(tools::output("pdftotext", {"-f", "3", "-l", "3", path, "-"}).contains("Gama 1"));
    EXPECT_TRUE(tools::output("pdftotext", {"-f", "5", "-l", "5", path, "-"}).contains("Gama 3"));

    // Without bookmarks there is no outline at all.
    writePdf(docs, path, PdfOptions(), {}, &outlined);
    EXPECT_TRUE(outline(path).isEmpty());
    EXPECT_FALSE(pdfBytes(docs).contains("/Outlines"));
}

TEST(EnginePdf, CharactersTheLayoutFaceLacksComeFromAnotherFaceKeepingTheOutline)
{
    if (!haveTools() || !tools::have("pdffonts"))
        GTEST_SKIP() << "poppler-utils missing";
    // Liberation Sans has no check mark (U+2713); DejaVu Sans has.
    Document d = tools::textDocument("Conferido", 1, {210, 297});
    d.pages[0].items[0].value = QString::fromUtf8("Conferido ✓ saldo");
    QTemporaryDir dir;
    const QString path = dir.filePath("check.pdf");
    bool outlined = false;
    writePdf({&d}, path, PdfOptions(), {{"Conferido", 0, 0}}, &outlined);
    EXPECT_TRUE(outlined);
    EXPECT_EQ(outline(path).size(), 1);
    EXPECT_TRUE(tools::output("pdftotext", {path, "-"}).contains(QString::fromUtf8("Conferido ✓ saldo")));
    const QString fonts = tools::output("pdffonts", {path});
    EXPECT_TRUE(fonts.contains("LiberationSans")) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains("DejaVuSans")) << fonts.toStdString();
}

// Glyph numbers are written as bytes of literal strings: those that are a
// parenthesis, a backslash or a line end must read back unchanged, in every
// face (each numbers its glyphs its own way) and in justified lines.
TEST(EnginePdf, EveryLatinCharacterReadsBackInEveryFace)
{
    if (!haveTools())
        GTEST_SKIP() << "poppler-utils missing";
    QString all;
    for (char16_t c = 0x21; c < 0x7f; ++c)
        all += QChar(c);
    for (char16_t c = 0xc0; c <= 0xff; ++c)
        all += QChar(c);
    Document d;
    d.pages.emplace_back();
    QStringList lines;
    float y = 10;
    for (const char *family : {"Arial", "Times New Roman", "Courier New"}) {
        for (bool bold : {false, true}) {
            FontSpec f;
            f.family = fonts::resolveFamily(family);
            f.size = 9;
            f.bold = bold;
            const quint16 font = d.fontIndex(f);
            for (qsizetype at = 0; at < all.size(); at += 24) {
                Item it;
                it.font = font;
                it.x = 10;
                it.y = y;
                it.w = 190;
                it.h = 4;
                it.value = all.mid(at, 24);
                lines << it.value.toString();
                d.pages[0].items.push_back(it);
                y += 4.5f;
            }
        }
    }
    Item justified;
    justified.align = Align::Justify;
    justified.x = 10;
    justified.y = y;
    justified.w = 190;
    justified.h = 4;
    justified.value = QStringLiteral("(a) \\b\\ [c] {d} 'e' \"f\"");
    d.pages[0].items.push_back(justified);
    QTemporaryDir dir;
    const QString path = dir.filePath("latin.pdf");
    writePdf(d, path);
    QStringList read;
    for (const QString &r : tools::output("pdftotext", {"-layout", path, "-"}).split(u'\n'))
        read << r.simplified();
    for (const QString &line : lines)
        EXPECT_TRUE(read.contains(line)) << line.toStdString();
    EXPECT_TRUE(read.contains(QStringLiteral("(a) \\b\\ [c] {d} 'e' \"f\""))) << read.join(u'\n').toStdString();
}

// Rich text goes through Qt's writer, which gets its outline added after;
// a PDF/A file goes without one and says so.
TEST(EnginePdf, RichTextAndPdfAKeepTheirOutline)
{
    if (!haveTools())
        GTEST_SKIP() << "poppler-utils missing";
    Report r;
    r.detail.height = 20;
    r.detail.richText("rich", {0, 0, 150, 20}, "<p>Termo de <b>verificação</b></p>");
    const Document rich = layout(r);
    const Document plain = tools::textDocument("Alfa", 2, {210, 297});
    QTemporaryDir dir;
    struct Case {
        const char *name;
        std::vector<const Document *> docs;
        bool pdfA;
        int pages;
        QList<QPair<int, QString>> outline;
    } cases[] = {
        {"rich text", {&plain, &rich}, false, 3, {{1, "Alfa"}, {3, "Verificação"}}},
        {"PDF/A", {&plain}, true, 2, {{1, "Alfa"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PdfOptions o;
        o.pdfA = c.pdfA;
        bool outlined = !c.outline.isEmpty();
        const QString path = dir.filePath("f.pdf");
        writePdf(c.docs, path, o, {{"Alfa", 0, 0}, {"Verificação", 1, 0}, {"Fora", 1, 5}}, &outlined);
        EXPECT_EQ(outlined, !c.outline.isEmpty());
        EXPECT_EQ(outline(path), c.outline);
        EXPECT_TRUE(tools::output("pdfinfo", {path}).contains(QRegularExpression(QString("Pages:\\s+%1\\n").arg(c.pages))));
        EXPECT_TRUE(tools::output("pdftotext", {path, "-"}).contains("Alfa"));
    }
}

// Qt's writer (PDF/A here) asks between pages whether to go on; told to
// stop, it gives nothing back.
TEST(EnginePdf, QtWriterAsksToStopBetweenPages)
{
    const Document d = tools::textDocument("Alfa", 5, {210, 297});
    PdfOptions o;
    o.pdfA = true;
    int asked = 0;
    o.stop = [&] {
        ++asked;
        return false;
    };
    EXPECT_FALSE(pdfBytes(d, o).isEmpty());
    EXPECT_EQ(asked, 4); // between the five pages
    asked = 0;
    o.stop = [&] { return ++asked == 2; };
    EXPECT_TRUE(pdfBytes(d, o).isEmpty());
    EXPECT_EQ(asked, 2);
}

TEST(EnginePdf, PicturesAreWrittenDirectlyOnceAndWhereTheyBelong)
{
    if (!haveTools() || !tools::have("pdftoppm") || !tools::have("pdfimages"))
        GTEST_SKIP() << "poppler-utils missing";
    // A 40 x 20 mm page; a half-transparent red logo of 20 x 10 mm at (10, 5) on
    // both pages, drawn from two copies of the same pixels as the layout makes them.
    QImage logo(40, 20, QImage::Format_ARGB32);
    logo.fill(QColor(255, 0, 0, 255));
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            logo.setPixelColor(x, y, QColor(255, 0, 0, 0)); // right half transparent
    Document d;
    d.pageSize = {40, 20};
    d.images << logo << logo.copy();
    for (int i = 0; i < 2; ++i) {
        Page p;
        Item it;
        it.kind = Item::Image;
        it.x = 10;
        it.y = 5;
        it.w = 20;
        it.h = 10;
        it.value = i;
        p.items.push_back(it);
        d.pages.push_back(std::move(p));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("logo.pdf");
    bool outlined = false;
    writePdf({&d}, path, PdfOptions(), {{"Logo", 0, 1}}, &outlined);
    EXPECT_TRUE(outlined); // the direct writer took it
    EXPECT_EQ(outline(path), (QList<QPair<int, QString>>{{2, "Logo"}}));

    // One image object (with its soft mask) placed on both pages.
    const QStringList rows = tools::output("pdfimages", {"-list", path}).split('\n').mid(2);
    QStringList placements, objects;
    for (const QString &row : rows) {
        const QStringList f = row.simplified().split(' ');
        if (f.size() < 12)
            continue;
        if (f[2] == "image") {
            placements << f[0];
            objects << f[10];
            EXPECT_EQ(f[3], "40");
            EXPECT_EQ(f[4], "20");
        }
    }
    EXPECT_EQ(placements, QStringList({"1", "2"}));
    ASSERT_EQ(objects.size(), 2);
    EXPECT_EQ(objects[0], objects[1]);
    EXPECT_TRUE(rows.join('\n').contains("smask"));

    // Rendered at 254 dpi (10 pixels per mm): red inside the opaque half,
    // white in the transparent half and around the picture.
    tools::output("pdftoppm", {"-r", "254", "-f", "2", "-l", "2", "-png", path, dir.filePath("p")});
    const QImage page(dir.filePath("p-2.png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width(), 400, 1);
    EXPECT_NEAR(page.height(), 200, 1);
    const struct {
        int xMm, yMm;
        QColor color;
    } probes[] = {
        {12, 7, Qt::red},   {18, 13, Qt::red},
        {22, 10, Qt::white}, // transparent half
        {8, 10, Qt::white},  {15, 3, Qt::white}, {15, 17, Qt::white}, {32, 10, Qt::white},
    };
    for (const auto &p : probes)
        EXPECT_EQ(page.pixelColor(p.xMm * 10, p.yMm * 10), p.color) << p.xMm << "," << p.yMm;
}

namespace {

// Groups of 40 mm kept together on a 100 mm page with 75 mm for the body:
// one group per page, the second one of each page moved to the next.
Report groupedReport(int groups, const QString &rowText)
{
    auto ds = std::make_shared<Dataset>(QStringLiteral("d"));
    ds->addField("G", FieldType::Integer);
    ds->addField("NOME", FieldType::String, 40);
    for (int g = 1; g <= groups; ++g)
        for (int i = 1; i <= 7; ++i)
            ds->appendRow({g, QStringLiteral("%1 %2.%3").arg(rowText).arg(g).arg(i)});
    Report r;
    r.paper.name = QStringLiteral("Custom");
    r.paper.width = 120;
    r.paper.height = 100;
    r.paper.marginLeft = r.paper.marginTop = r.paper.marginRight = r.paper.marginBottom = 5;
    r.pipeline = "d";
    r.bind("d", ds);
    r.pageHeader.height = 10;
    r.pageHeader.label("t", {0, 0, 50, 4}, "Listagem").bold();
    r.pageHeader.system("pg", {60, 0, 50, 4}, SystemVarType::PageNofM).right();
    r.pageHeader.system("n", {0, 5, 20, 4}, SystemVarType::PageNumber);
    r.pageHeader.system("m", {30, 5, 20, 4}, SystemVarType::PageCount).center();
    Group &g = r.addGroup("g", "G");
    g.keepTogether = true;
    g.reprintHeader = false;
    g.header.height = 5;
    g.header.dbText("k", {0, 0, 30, 4}, "G").bold();
    r.detail.height = 5;
    r.detail.dbText("nome", {10, 0, 80, 4}, "NOME");
    r.pageFooter.height = 5;
    r.pageFooter.label("q", {0, 0, 60, 4}, "Rodapé").italic();
    return r;
}

}

TEST(EnginePdf, StreamedPagesReadAsTheHeldDocument)
{
    if (!haveTools())
        GTEST_SKIP() << "poppler-utils missing";
    QTemporaryDir dir;
    struct Case {
        const char *what;
        std::vector<int> groups; // reports of one file, their group counts
        QString rowText;
    } cases[] = {
        {"one report", {5}, "Linha"},
        {"two reports, each numbered on its own", {5, 2}, "Linha"},
        {"a character no face has: Qt's writer", {3}, QString::fromUtf8("Linha \xEE\x80\x80")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Report> reports;
        for (int n : c.groups)
            reports.push_back(groupedReport(n, c.rowText));
        std::vector<Report *> ptrs;
        for (Report &r : reports)
            ptrs.push_back(&r);
        const QString streamed = dir.filePath("streamed.pdf"), held = dir.filePath("held.pdf");
        const std::vector<int> counts = layoutToPdf(ptrs, streamed);
        EXPECT_EQ(counts, c.groups);

        std::vector<Document> docs;
        std::vector<const Document *> dp;
        for (Report &r : reports)
            docs.push_back(layout(r));
        for (const Document &d : docs)
            dp.push_back(&d);
        writePdf(dp, held);

        int total = 0;
        for (int n : c.groups)
            total += n;
        EXPECT_TRUE(tools::output("pdfinfo", {streamed}).contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(total))));
        int page = 0;
        for (int n : c.groups) {
            for (int k = 1; k <= n; ++k) {
                ++page;
                const QStringList args{"-layout", "-f", QString::number(page), "-l", QString::number(page)};
                const QString text = tools::output("pdftotext", args + QStringList{streamed, "-"});
                EXPECT_EQ(text, tools::output("pdftotext", args + QStringList{held, "-"})) << "page " << page;
                EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de %2").arg(k).arg(n))) << text.toStdString();
                EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("^\\s*%1\\s+%2\\s*$").arg(k).arg(n),
                                                             QRegularExpression::MultilineOption)))
                    << text.toStdString();
                // The group of the page, whole: the kept group moved off the page before.
                EXPECT_TRUE(text.contains(QStringLiteral("%1.1").arg(k)) && text.contains(QStringLiteral("%1.7").arg(k)))
                    << text.toStdString();
                EXPECT_FALSE(text.contains(QStringLiteral("%1.1").arg(k + 1))) << text.toStdString();
            }
        }
    }
}
