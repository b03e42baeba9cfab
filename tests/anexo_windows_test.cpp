// The windows of Anexos III, IV, VIII and XII from the catalogue's registry,
// driven as a user would, and the month's package.
#include "annexctx.h"
#include "fixturedb.h"
#include "framework/reportwindow.h"
#include "layout.h"
#include "monthly/package.h"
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
    ReportWindow::setTemplateFolder(rtm.path());
    QStringList previewed;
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
        previewed.clear();
        win->BtnImprimir->click();
        EXPECT_TRUE(previewed.contains(QString::fromUtf8(c.tit2))) << previewed.join('|').toStdString();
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
    EXPECT_EQ(reports::package::fileNameFor("ANEXO III"), "ANEXO_III.pdf");
    EXPECT_EQ(reports::package::fileNameFor("Demonst. XXV"), "Demonst_XXV.pdf");
    ASSERT_TRUE(res.ok());
    EXPECT_EQ(QFileInfo(res.combinedPath).fileName(), "ANEXOS_MENSAIS_12_2017.pdf");
    // The consistency check ran, agreed, and its page opens the combined file.
    EXPECT_TRUE(res.checked);
    EXPECT_TRUE(res.divergent.isEmpty()) << res.divergent.join('|').toStdString();
    EXPECT_EQ(res.combinedPages, pages + 1);
    ASSERT_TRUE(res.outline);

    // The combined file reads back with its page count and one bookmark per
    // annex on the annex's first page, after the check's page.
    QProcess info;
    info.start("pdfinfo", {res.combinedPath});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QString("Pages:\\s+%1\\b").arg(pages + 1))));
    QProcess xml;
    xml.start("pdftohtml", {"-xml", "-i", "-stdout", "-q", res.combinedPath});
    ASSERT_TRUE(xml.waitForFinished(60000));
    const QString x = QString::fromUtf8(xml.readAllStandardOutput());
    EXPECT_TRUE(x.contains(QString::fromUtf8("<item page=\"1\">CONFERÊNCIA</item>"))) << x.toStdString();
    int first = 2;
    for (const reports::package::Part &p : res.parts) {
        EXPECT_TRUE(x.contains(QString("<item page=\"%1\">%2</item>").arg(first).arg(p.caption))) << p.caption.toStdString();
        first += p.pages;
    }
}

TEST(AnnexPackage, AForeignTemplateFileIsToldOnItsAnnexAndTheAnnexStillPrints)
{
    QTemporaryDir out, rtm;
    const QString foreign = QDir(rtm.path()).filePath("MANEXO_IV.RTM");
    {
        QFile f(foreign);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("object ppReport1: TppReport\nend\n");
    }
    ReportContext ctx = annexctx::onFixture(12);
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
