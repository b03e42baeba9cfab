// The windows of Anexos III, IV, VIII and XII from the catalogue's registry,
// driven as a user would, and the month's package.
#include "annexctx.h"
#include "fixturedb.h"
#include "framework/reportwindow.h"
#include "layout.h"
#include "monthly/anexo_xix.h"
#include "monthly/package.h"
#include "errors.h"
#include "tools.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

TEST(AnexoWindows, PrintFromTheWindowAndCloseAsEachAnnexDoes)
{
    // id is the registry key. title is the window's caption and tit2 is a title expected on the
    // first previewed page. closes tells whether printing closes the window as accepted.
    struct Case {
        const char *id;
        const char *title;
        const char *tit2;
        bool closes;
    } cases[] = {
        {"TFrmAnexo_III", "   Mensal - Anexo III", "BALANCETE ORÇAMENTÁRIO DAS RECEITAS - MARçO DE 2017", true},
        {"TFrmAnexo_IV", "   Mensal - Anexo IV", "QUADRO DAS RENDAS LOCAIS - MARçO DE 2017", false},
        {"TFrmAnexo_VIII", "   Mensal - Anexo VIII", "BALANCETE ORÇAMENTÁRIO DE DESPESA - MARçO DE 2017", false},
        {"TFrmAnexo_XII", "   Mensal - Anexo XII", "BALANCETE DO SISTEMA FINANCEIRO ACUMULADO - MARçO DE 2017", false},
    };
    QTemporaryDir rtm; // no template files: the built-in layouts
    // The template folder and the preview hook are process-wide statics, so both are reset at the
    // end to leave other tests with the defaults.
    ReportWindow::setTemplateFolder(rtm.path());
    QStringList previewed;
    // Printing goes through this hook instead of a visible preview. The hook lays the report out
    // and keeps only the first page's texts.
    ReportWindow::setPreviewHook([&](rpt::Report &r) {
        const rpt::Document d = rpt::layout(r);
        previewed = d.texts(0);
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        ReportContext ctx = annexctx::onFixture(3);
        std::unique_ptr<QWidget> w(WindowRegistry::create(c.id, ctx, nullptr));
        auto *win = dynamic_cast<ReportWindow *>(w.get());
        ASSERT_TRUE(win);
        EXPECT_EQ(win->PnTitulo->text(), c.title);
        win->show();
        // Cleared before each click, so a title left over from the previous annex cannot satisfy
        // the check.
        previewed.clear();
        win->BtnImprimir->click();
        EXPECT_TRUE(previewed.contains(QString::fromUtf8(c.tit2))) << previewed.join('|').toStdString();
        // Only Anexo III closes after printing, with Accepted. The others stay open with a result
        // of 0.
        EXPECT_EQ(win->isVisible(), !c.closes);
        EXPECT_EQ(win->result(), c.closes ? int(QDialog::Accepted) : 0);
    }
    ReportWindow::setPreviewHook({});
    ReportWindow::setTemplateFolder(QString());
}

TEST(AnnexPackage, OnePdfPerAnnexAndACombinedOneWithBookmarks)
{
    QTemporaryDir out;
    ReportContext ctx = annexctx::onFixture(12);
    // An empty template folder string is passed, so every annex uses its built-in layout.
    const reports::package::Result res = reports::package::build(ctx, out.path(), QString());
    QStringList captions;
    int pages = 0;
    for (const reports::package::Part &p : res.parts) {
        EXPECT_TRUE(p.error.isEmpty()) << p.caption.toStdString() << ": " << p.error.toStdString();
        EXPECT_TRUE(QFile::exists(QDir(out.path()).filePath(p.fileName))) << p.fileName.toStdString();
        captions << p.caption;
        pages += p.pages;
    }
    for (const char *c : {"ANEXO III", "ANEXO IV", "ANEXO VIII", "ANEXO XII"})
        EXPECT_TRUE(captions.contains(c)) << c;
    // The file name is the caption with spaces turned into underscores, plus ".pdf".
    EXPECT_EQ(reports::package::fileNameFor("ANEXO III"), "ANEXO_III.pdf");
    EXPECT_EQ(reports::package::fileNameFor("Demonst. XXV"), "Demonst_XXV.pdf");
    ASSERT_TRUE(res.ok());
    EXPECT_EQ(QFileInfo(res.combinedPath).fileName(), "ANEXOS_MENSAIS_12_2017.pdf");
    // The consistency check ran, agreed, and its page opens the combined file.
    EXPECT_TRUE(res.checked);
    EXPECT_TRUE(res.divergent.isEmpty()) << res.divergent.join('|').toStdString();
    // The combined file has the consistency check's page ahead of every annex page, so it is one
    // page longer than the sum of the parts.
    EXPECT_EQ(res.combinedPages, pages + 1);
    ASSERT_TRUE(res.outline);

    // The combined file reads back with its page count and one bookmark per
    // annex on the annex's first page, after the check's page.
    QProcess info;
    // pdfinfo and pdftohtml are external poppler tools, run with 30- and 60-second limits.
    info.start("pdfinfo", {res.combinedPath});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QString("Pages:\\s+%1\\b").arg(pages + 1))));
    QProcess xml;
    xml.start("pdftohtml", {"-xml", "-i", "-stdout", "-q", res.combinedPath});
    ASSERT_TRUE(xml.waitForFinished(60000));
    const QString x = QString::fromUtf8(xml.readAllStandardOutput());
    EXPECT_TRUE(x.contains(QString::fromUtf8("<item page=\"1\">CONFERÊNCIA</item>"))) << x.toStdString();
    // Page 1 holds the check, so the first annex starts on page 2. Each later annex starts after
    // the pages of the ones before it.
    int first = 2;
    for (const reports::package::Part &p : res.parts) {
        EXPECT_TRUE(x.contains(QString("<item page=\"%1\">%2</item>").arg(first).arg(p.caption))) << p.caption.toStdString();
        first += p.pages;
    }
}

TEST(AnnexPackage, AForeignTemplateFileIsToldOnItsAnnexAndTheAnnexStillPrints)
{
    QTemporaryDir out, rtm;
    // The file takes Anexo IV's template name but holds a report definition of another format.
    const QString foreign = QDir(rtm.path()).filePath("MANEXO_IV.RTM");
    {
        QFile f(foreign);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("object ppReport1: TppReport\nend\n");
    }
    ReportContext ctx = annexctx::onFixture(12);
    // The unusable template does not fail the part. Anexo IV still prints at least one page from
    // its built-in layout and gets exactly one notice naming the file in native separators. No
    // other part gets a notice, so the total is 1.
    const reports::package::Result res = reports::package::build(ctx, out.path(), rtm.path());
    int told = 0;
    for (const reports::package::Part &p : res.parts) {
        EXPECT_TRUE(p.error.isEmpty()) << p.caption.toStdString() << ": " << p.error.toStdString();
        if (p.caption == "ANEXO IV") {
            ASSERT_EQ(p.notices.size(), 1);
            EXPECT_TRUE(p.notices[0].contains(QDir::toNativeSeparators(foreign))) << p.notices[0].toStdString();
            EXPECT_GE(p.pages, 1);
        }
        told += int(p.notices.size());
    }
    EXPECT_EQ(told, 1);
}

namespace {
// Anexo XIX as built, with a handler that fails once the layout reaches its
// third page: its first pages are already written when it fails.
class FailingOnPageThree : public anexo_xix::Module {
public:
    void build(ReportContext &ctx, reports::ReportJob &job) override
    {
        anexo_xix::Module::build(ctx, job);
        rpt::Report &r = *job.reports().front();
        // The detail band may have no beforePrint handler. In that case only the failure check
        // runs.
        const rpt::Handler *before = r.detail.beforePrint.isEmpty() ? nullptr : r.handler(r.detail.beforePrint);
        // The earlier handler is copied by value into the lambda, which therefore does not hold a
        // pointer into the report's handler table.
        const rpt::Handler was = before ? *before : rpt::Handler();
        r.on(QStringLiteral("falhaNaTerceira"), [was](rpt::PrintEvent &ev) {
            // Pages 1 and 2 run the original handler as usual, so those pages are laid out before
            // the throw on page 3.
            if (ev.page >= 3)
                throw AppError(QStringLiteral("falha de teste"));
            if (was)
                was(ev);
        });
        // Pointing the detail band at the new name is what puts the wrapper in place; registering
        // it alone would not run it.
        r.detail.beforePrint = QStringLiteral("falhaNaTerceira");
    }
};

QString pdfText(const QString &pdf, int first = 0, int last = 0)
{
    QStringList args{"-layout"};
    // A first page above 0 restricts the text to the range first..last; with the default 0 the
    // whole document is read.
    if (first > 0)
        args << "-f" << QString::number(first) << "-l" << QString::number(last);
    return tools::output("pdftotext", args << pdf << "-");
}
}

// Each report goes to its own file and to the combined one together; one
// that fails half-way leaves none of its pages in the combined file and no
// file of its own, and the reports after it keep their pages and bookmarks.
TEST(AnnexPackage, AReportFailingHalfWayLeavesNothingOfItselfInTheCombinedFile)
{
    if (!tools::have("pdftotext"))
        GTEST_SKIP() << "poppler-utils missing";
    ReportContext ctx = annexctx::onFixture(12);
    QTemporaryDir whole, failed;
    // A full, successful package first gives the baseline page counts and file list to compare the
    // failing run against.
    const reports::package::Result ok = reports::package::build(ctx, whole.path(), QString());
    ASSERT_TRUE(ok.ok());
    int xixPages = 0;
    for (const reports::package::Part &p : ok.parts)
        if (p.id == "TFrmAnexo_XIX")
            xixPages = p.pages;
    // The failure comes on page 3, so at least three pages are needed for it to land half-way
    // through the report.
    ASSERT_GE(xixPages, 3) << "the fixture's Anexo XIX must reach a third page";

    reports::Registry::has("TFrmAnexo_XIX"); // the built-in modules are in before the one replaced
    reports::Registry::add("TFrmAnexo_XIX", [] { return std::unique_ptr<reports::ReportModule>(new FailingOnPageThree()); });
    const reports::package::Result res = reports::package::build(ctx, failed.path(), QString());
    // The real module is put back right after the failing build, so later tests in the same
    // process get the normal Anexo XIX.
    reports::Registry::add("TFrmAnexo_XIX", [] { return std::unique_ptr<reports::ReportModule>(new anexo_xix::Module()); });

    // Exactly the failing report's pages are missing from the combined file, and every other
    // report keeps all of its pages.
    EXPECT_EQ(res.combinedPages, ok.combinedPages - xixPages);
    // The failing run's directory must hold the baseline's files minus Anexo XIX's, so no partial
    // file of the failed report is left.
    QStringList files = QDir(whole.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    files.removeAll("ANEXO_XIX.pdf");
    EXPECT_EQ(QDir(failed.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
    EXPECT_TRUE(tools::pdfInfo(res.combinedPath, "Pages") == QString::number(res.combinedPages));
    // The combined file: the check's page, then each built report's pages
    // as its own file has them, under its bookmark.
    const QString marks = tools::output("pdftohtml", {"-xml", "-i", "-stdout", "-q", res.combinedPath});
    EXPECT_TRUE(marks.contains(QString::fromUtf8("<item page=\"1\">CONFERÊNCIA</item>")));
    int first = 2;
    for (const reports::package::Part &p : res.parts) {
        SCOPED_TRACE(p.caption.toStdString());
        if (p.id == "TFrmAnexo_XIX") {
            EXPECT_TRUE(p.error.contains("falha de teste")) << p.error.toStdString();
            EXPECT_FALSE(marks.contains(">" + p.caption + "<"));
            continue;
        }
        ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
        const QString own = QDir(failed.path()).filePath(p.fileName);
        EXPECT_EQ(pdfText(own), pdfText(QDir(whole.path()).filePath(p.fileName)));
        // The pages of the combined file from this report's first page onward must read the same
        // as its own file. This holds only if nothing of Anexo XIX sits between the reports.
        EXPECT_EQ(pdfText(res.combinedPath, first, first + p.pages - 1), pdfText(own));
        EXPECT_TRUE(marks.contains(QString("<item page=\"%1\">%2</item>").arg(first).arg(p.caption)));
        first += p.pages;
    }
}
