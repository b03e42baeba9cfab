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

#include <QFile>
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

} // namespace
