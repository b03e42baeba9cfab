// Rich text and memos on paper: lengths measured in the PDF, page breaks of
// the document, justified lines. Expected figures come from the fixtures
// themselves (twips and millimetres a reader can convert by hand).
#include "engine/rtf/rtf.h"
#include "layout.h"
#include "pagemodel.h"
#include "render.h"
#include "reportcontext.h"
#include "ui/editor/editorprint.h"
#include "ui/editor/ueditor.h"
#include "ui/shell/messages.h"
#include "tools.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

constexpr double kPtPerMm = 72.0 / 25.4;

struct Word {
    int page = 0;
    double xMin = 0, xMax = 0;
};

// Words of a PDF with their page and horizontal extent, in points.
QMultiMap<QString, Word> pdfWords(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QMultiMap<QString, Word> words;
    int page = 0;
    static const QRegularExpression re(
        QStringLiteral(R"re(<page |<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
    for (auto it = re.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        words.insert(m.captured(3), Word{page, m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return words;
}

bool havePdfToText()
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-v")});
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit;
}

// A term as a word processor writes it: 1134 twips = 2 cm, 567 twips = 1 cm,
// then a page break.
const QByteArray kTerm = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n"
                         "\\pard\\plain\\f0\\fs24 Margem\\par\n"
                         "\\pard\\plain\\li1134\\f0\\fs24 Recuo\\par\n"
                         "\\pard\\plain\\li567\\f0\\fs24 Metade\\par\n"
                         "\\page\n"
                         "\\pard\\plain\\f0\\fs24 Segunda\\par}";

TEST(RichTextPrint, IndentsMeasureTheSameOnScreenAndInThePdfAndPageBreaksBreak)
{
    QTemporaryDir dir;
    const QString rtfPath = dir.filePath(QStringLiteral("termo.rtf"));
    {
        QFile f(rtfPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kTerm);
    }
    // On screen: 2 cm at the editor's resolution.
    {
        Messages::setInterceptor([](const Messages::Box &) { return QMessageBox::Ok; });
        TfrmEditor ed;
        ASSERT_TRUE(ed.loadFile(rtfPath).ok());
        const QTextBlock recuo = ed.rve->document()->findBlockByNumber(1);
        ASSERT_EQ(recuo.text(), QStringLiteral("Recuo"));
        EXPECT_NEAR(recuo.blockFormat().leftMargin() * 25.4 / ed.rve->logicalDpiX(), 20.0, 0.1);
        Messages::setInterceptor(nullptr);
    }
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext missing";
    // On paper, printed as the editor prints it.
    EditorPrintModule module(rtfPath);
    ReportContext ctx;
    reports::ReportJob job(module, ctx, QString());
    module.build(ctx, job);
    ASSERT_EQ(job.reports().size(), 1u);
    const rpt::Document doc = rpt::layout(*job.reports()[0]);
    const QString pdf = dir.filePath(QStringLiteral("termo.pdf"));
    rpt::writePdf(doc, pdf);
    const auto words = pdfWords(pdf);
    ASSERT_TRUE(words.contains("Margem") && words.contains("Recuo") && words.contains("Metade") &&
                words.contains("Segunda"));
    const double base = words.value("Margem").xMin;
    EXPECT_NEAR(words.value("Recuo").xMin - base, 20.0 * kPtPerMm, 0.5);
    EXPECT_NEAR(words.value("Metade").xMin - base, 10.0 * kPtPerMm, 0.5);
    // The document's page break is a page break of the print.
    EXPECT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(words.value("Margem").page, 1);
    EXPECT_EQ(words.value("Metade").page, 1);
    EXPECT_EQ(words.value("Segunda").page, 2);
}

// A justified memo: every line but a paragraph's last ends at the right edge
// of the memo; the last starts at the left edge and ends short. Both PDF
// writers (ours for plain pages, Qt's where rich text is on the page).
TEST(RichTextPrint, JustifiedMemoPrintsJustified)
{
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext missing";
    const QString text = QStringLiteral(
        "alfa beta gama delta epsilon zeta eta teta iota capa lambda mi ni csi omicron pi ro sigma tau "
        "upsilon fi qui psi omega fim");
    for (bool withRich : {false, true}) {
        SCOPED_TRACE(withRich ? "Qt writer" : "own writer");
        rpt::Report r(QStringLiteral("memo"));
        const double left = r.paper.marginLeft + 20, width = 80; // mm from the paper's edge
        r.detail.height = 60;
        r.detail.memo(QStringLiteral("m"), {20, 0, width, 50}, text).setFont(QStringLiteral("Arial"), 12).justify();
        if (withRich)
            r.detail.richText(QStringLiteral("r"), {20, 52, 40, 6}, QStringLiteral("<b>rico</b>"));
        const rpt::Document doc = rpt::layout(r);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("memo.pdf"));
        rpt::writePdf(doc, pdf);
        const auto words = pdfWords(pdf);
        ASSERT_TRUE(words.contains("alfa") && words.contains("fim"));
        const double rightEdge = (left + width) * kPtPerMm;
        EXPECT_NEAR(words.value("alfa").xMin, left * kPtPerMm, 1.0);
        // The last word before the first wrap ends at the right edge.
        double maxRightOfFirstLine = 0;
        for (const QString &w : text.split(u' ')) {
            const double xMax = words.value(w).xMax;
            if (xMax < maxRightOfFirstLine)
                break; // wrapped to the next line
            maxRightOfFirstLine = xMax;
        }
        EXPECT_NEAR(maxRightOfFirstLine, rightEdge, 1.0);
        EXPECT_LT(words.value("fim").xMax, rightEdge - 10);
    }
}

QString fixture(const char *name) { return QStringLiteral(TCECV_SOURCE_DIR "/tests/fixtures/rtf/") + QLatin1String(name); }

struct Box {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// First occurrence of each word on the first page, with its box in points.
QMap<QString, Box> wordBoxes(const QString &pdf)
{
    const QString out = tools::output(QStringLiteral("pdftotext"), {QStringLiteral("-l"), QStringLiteral("1"),
                                                                     QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression re(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QMap<QString, Box> words;
    for (auto it = re.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        if (!words.contains(m.captured(5)))
            words.insert(m.captured(5), Box{m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                                            m.captured(4).toDouble()});
    }
    return words;
}

// The RTF file printed as the editor prints it.
QString printEditorFile(const QString &rtfPath, const QTemporaryDir &dir)
{
    EditorPrintModule module(rtfPath);
    ReportContext ctx;
    reports::ReportJob job(module, ctx, QString());
    module.build(ctx, job);
    EXPECT_EQ(job.reports().size(), 1u);
    const QString pdf = dir.filePath(QFileInfo(rtfPath).baseName() + QStringLiteral(".pdf"));
    rpt::writePdf(rpt::layout(*job.reports()[0]), pdf);
    return pdf;
}

// The first page of a PDF as pixels, at dpi.
QImage pdfPage(const QString &pdf, const QTemporaryDir &dir, int dpi)
{
    const QString base = dir.filePath(QStringLiteral("page"));
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                                   QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                                   QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, base});
    return QImage(base + QStringLiteral(".png"));
}

// tabela-figura: three columns of 4 cm, cells padded 0.1 cm, titles on
// #D9D9D9, amounts right-aligned (figures from src/tabela-figura.fodt).
TEST(RichTextPrint, TablePrintsItsCellsWhereTheFileSays)
{
    if (!havePdfToText() || !tools::have(QStringLiteral("pdftoppm")))
        GTEST_SKIP() << "poppler tools missing";
    QTemporaryDir dir;
    const QString pdf = printEditorFile(fixture("tabela-figura.rtf"), dir);
    const auto w = wordBoxes(pdf);
    for (const char *word : {"Conta", "12.345-6", "Brasil", "9.876-5", "Caixa", "1.234,56", "78,90", "Total"})
        ASSERT_TRUE(w.contains(QLatin1String(word))) << word;
    const double cm = 72.0 / 2.54;
    // Left-aligned cells start one column (4 cm) apart.
    EXPECT_NEAR(w["Caixa"].xMin - w["9.876-5"].xMin, 4 * cm, 0.5);
    // Right-aligned amounts end at the third column's edge: 12 cm less both paddings from the first text.
    EXPECT_NEAR(w["1.234,56"].xMax - w["12.345-6"].xMin, 12 * cm - 0.2 * cm, 1.0);
    EXPECT_NEAR(w["78,90"].xMax, w["1.234,56"].xMax, 0.5);
    // Three rows, one under the other, then the total.
    EXPECT_LT(w["Conta"].yMax, w["12.345-6"].yMin);
    EXPECT_LT(w["12.345-6"].yMax, w["9.876-5"].yMin);
    EXPECT_NEAR(w["Caixa"].yMin, w["9.876-5"].yMin, 0.5);
    EXPECT_LT(w["9.876-5"].yMax, w["Total"].yMin);
    // The title row's shading and the cell borders are on paper.
    const int dpi = 150;
    const QImage page = pdfPage(pdf, dir, dpi);
    ASSERT_FALSE(page.isNull());
    const double k = dpi / 72.0;
    const int yTitle = int((w["Conta"].yMin + w["Conta"].yMax) / 2 * k);
    EXPECT_EQ(page.pixelColor(int((w["Conta"].xMin - 0.3 * cm) * k), yTitle), QColor(0xD9, 0xD9, 0xD9));
    EXPECT_EQ(page.pixelColor(int((w["12.345-6"].xMax + 0.3 * cm) * k), int((w["12.345-6"].yMin + w["12.345-6"].yMax) / 2 * k)),
              QColor(Qt::white));
    // The border left of the first column: a dark pixel within a millimetre of the padding.
    int dark = 0;
    const int yRow = int((w["9.876-5"].yMin + w["9.876-5"].yMax) / 2 * k);
    for (int x = int((w["9.876-5"].xMin - 0.2 * cm) * k); x < int(w["9.876-5"].xMin * k); ++x)
        dark += qGray(page.pixel(x, yRow)) < 128;
    EXPECT_GE(dark, 1);
}

// figura: a 32×16 PNG drawn 4 cm by 2 cm.
TEST(RichTextPrint, PicturePrintsAtItsSize)
{
    if (!tools::have(QStringLiteral("pdfimages")))
        GTEST_SKIP() << "pdfimages missing";
    QTemporaryDir dir;
    const QString pdf = printEditorFile(fixture("figura.rtf"), dir);
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    const QStringList lines = tools::output(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                  .split(u'\n', Qt::SkipEmptyParts);
    QStringList pictures;
    for (const QString &l : lines.mid(2)) {
        const QStringList f = l.simplified().split(u' ');
        if (f.size() >= 14 && f[3] == QLatin1String("32") && f[4] == QLatin1String("16"))
            pictures << l;
    }
    ASSERT_EQ(pictures.size(), 1) << lines.join(u'\n').toStdString();
    const QStringList f = pictures[0].simplified().split(u' ');
    // 32 pixels over 4 cm, 16 over 2 cm: 20.32 pixels per inch both ways.
    EXPECT_NEAR(f[12].toDouble(), 32 / (4 / 2.54), 0.6);
    EXPECT_NEAR(f[13].toDouble(), 16 / (2 / 2.54), 0.6);
}

// bordas: 1.5 pt #C00000 rules 0.1 cm above and below "Saldos bancários
// conferidos."; a 2.25 pt #004080 bar at 1 cm, "Observação" 0.3 cm to its
// right (figures from src/bordas.fodt; Writer puts the text inside the
// border, the line at the indent).
TEST(RichTextPrint, ParagraphBordersPrint)
{
    if (!havePdfToText() || !tools::have(QStringLiteral("pdftoppm")))
        GTEST_SKIP() << "poppler tools missing";
    QTemporaryDir dir;
    const QString pdf = printEditorFile(fixture("bordas.rtf"), dir);
    const auto w = wordBoxes(pdf);
    // Words the demonstrative header does not have.
    for (const char *word : {"conferência.", "bancários", "conferidos.", "Observação", "Fim."})
        ASSERT_TRUE(w.contains(QString::fromUtf8(word))) << word;
    const double cm = 72.0 / 2.54;
    EXPECT_NEAR(w["Observação"].xMin - w["Fim."].xMin, 1 * cm + 2.25 + 0.3 * cm, 0.5);
    const int dpi = 150;
    const double k = dpi / 72.0;
    const QImage page = pdfPage(pdf, dir, dpi);
    ASSERT_FALSE(page.isNull());
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
    };
    // Rows crossed by a red rule in the column of "bancários".
    const Box saldos = w["bancários"];
    QList<double> red; // in points
    for (int y = 0; y < page.height(); ++y)
        if (near(page.pixelColor(int((saldos.xMin + saldos.xMax) / 2 * k), y), QColor(0xC0, 0, 0)))
            red << y / k;
    ASSERT_FALSE(red.isEmpty());
    const double above = red.first(), below = red.last();
    EXPECT_LT(above, saldos.yMin);
    EXPECT_GT(saldos.yMin - above, 0.05 * cm);
    EXPECT_LT(saldos.yMin - above, 0.6 * cm);
    EXPECT_GT(below, saldos.yMax);
    EXPECT_LT(below - saldos.yMax, 0.6 * cm);
    // The rules run along the text's line, to its right end and beyond.
    EXPECT_TRUE(near(page.pixelColor(int((w["conferidos."].xMax + 0.5 * cm) * k), int(above * k)), QColor(0xC0, 0, 0)));
    // The blue bar, left of the indented text by its distance.
    const Box obs = w["Observação"];
    QList<double> blue;
    for (int x = 0; x < int(obs.xMin * k); ++x)
        if (near(page.pixelColor(x, int((obs.yMin + obs.yMax) / 2 * k)), QColor(0, 0x40, 0x80)))
            blue << x / k;
    ASSERT_FALSE(blue.isEmpty());
    EXPECT_NEAR((blue.first() + blue.last()) / 2, w["Fim."].xMin + 1 * cm + 2.25 / 2, 0.5);
    EXPECT_NEAR(blue.last() - blue.first(), 2.25, 1.0); // pixels of 0.48 pt at 150 dpi
    // Nothing red or blue around a paragraph without borders.
    const Box termo = w["conferência."];
    for (double y = termo.yMin - 0.2 * cm; y < termo.yMax + 0.1 * cm; y += 0.5)
        EXPECT_FALSE(near(page.pixelColor(int((termo.xMin + termo.xMax) / 2 * k), int(y * k)), QColor(0xC0, 0, 0)));
}

// Two paragraphs in a row with the same box share it: a line above the
// first and below the second only. A third with another box has its own.
TEST(RichTextPrint, ParagraphsWithTheSameBorderShareOneBox)
{
    if (!havePdfToText() || !tools::have(QStringLiteral("pdftoppm")))
        GTEST_SKIP() << "poppler tools missing";
    QTemporaryDir dir;
    const QString rtfPath = dir.filePath(QStringLiteral("caixas.rtf"));
    {
        QFile f(rtfPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 "
                "\\pard\\box\\brdrs\\brdrw20\\brsp60 Primeiro\\par"
                "\\pard\\box\\brdrs\\brdrw20\\brsp60 Segundo\\par"
                "\\pard\\box\\brdrs\\brdrw40\\brsp60 Terceiro\\par}");
    }
    const QString pdf = printEditorFile(rtfPath, dir);
    const auto w = wordBoxes(pdf);
    ASSERT_TRUE(w.contains("Primeiro") && w.contains("Segundo") && w.contains("Terceiro"));
    const int dpi = 150;
    const double k = dpi / 72.0;
    const QImage page = pdfPage(pdf, dir, dpi);
    ASSERT_FALSE(page.isNull());
    // Dark runs down a column right of the words, from above the first to below the third.
    const int x = int((w["Primeiro"].xMax + 72) * k);
    int runs = 0;
    bool dark = false;
    for (int y = int((w["Primeiro"].yMin - 20) * k); y < int((w["Terceiro"].yMax + 20) * k); ++y) {
        const bool d = qGray(page.pixel(x, y)) < 128;
        runs += d && !dark;
        dark = d;
    }
    EXPECT_EQ(runs, 4);
}

// On screen the editor draws them too: the red rules just above and below
// "Saldos bancários conferidos.", nothing red around the paragraph before.
TEST(RichTextPrint, EditorShowsParagraphBorders)
{
    Messages::setInterceptor([](const Messages::Box &) { return QMessageBox::Ok; });
    TfrmEditor ed;
    ed.setWindowState(Qt::WindowNoState);
    ed.resize(900, 600);
    ASSERT_TRUE(ed.loadFile(fixture("bordas.rtf")).ok());
    ed.show();
    QApplication::processEvents();
    const QImage view = ed.rve->viewport()->grab().toImage();
    QTextDocument *doc = ed.rve->document();
    auto redRows = [&](const QString &text) {
        const QRectF br = doc->documentLayout()->blockBoundingRect(doc->find(text).block());
        QList<int> rows;
        for (int y = std::max(0, int(br.top()) - 12); y < std::min(view.height(), int(br.bottom()) + 12); ++y) {
            const QColor c = view.pixelColor(int(br.center().x()), y);
            if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
                rows << y;
        }
        return std::make_pair(rows, br);
    };
    const auto [rows, br] = redRows(QStringLiteral("Saldos bancários"));
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_LE(rows.first(), br.top() + 2);
    EXPECT_GE(rows.last(), br.bottom() - 2);
    EXPECT_TRUE(redRows(QStringLiteral("Termo de")).first.isEmpty());
    Messages::setInterceptor(nullptr);
}

} // namespace
