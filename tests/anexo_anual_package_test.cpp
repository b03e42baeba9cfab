// The year's annual set: tcecv package --annual and the package it builds,
// and tcecv render of an annual annex, which needs no month.
#include "annexctx.h"
#include "catalogue.h"
#include "fixturedb.h"
#include "installation.h"
#include "monthly/package.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "tools.h"
#include <gtest/gtest.h>

namespace {
using tools::Outcome;
using tools::tcecv;

// Demonstrativo IV fills the bank-balance model of the table-definitions folder.
void addBankModel(const TestInstallation &inst)
{
    // The folder is made first; QFile::copy fails when the target already exists.
    ASSERT_TRUE(QDir().mkpath(inst.root() + "GULMIR"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TCECV_SOURCE_DIR) + "/db/Quadro4TCECVanual.rtf", inst.root() + "GULMIR/Quadro4TCECVanual.RTF"));
}
}

TEST(AnnualPackage, PartsAreTheAnnualAndDemonstrativeEntriesWithAModuleInCatalogueOrder)
{
    QList<reports::package::Part> want;
    // Annual entries come before demonstratives, in catalogue order. An entry counts only if it
    // names a window class that the report registry can build.
    for (Catalogue::List l : {Catalogue::List::Anuais, Catalogue::List::Demonstrativos})
        for (const CatalogueEntry &e : Catalogue::entries(l))
            if (!e.windowClass.isEmpty() && reports::Registry::has(e.windowClass)) {
                reports::package::Part p;
                p.id = e.windowClass;
                p.tag = e.tag;
                want << p;
            }
    // Only id and tag are compared with the catalogue here; file names and captions are checked
    // below.
    const QList<reports::package::Part> parts = reports::package::annualParts();
    ASSERT_EQ(parts.size(), want.size());
    for (qsizetype i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i].id, want[i].id);
        EXPECT_EQ(parts[i].tag, want[i].tag);
    }
    // The eleven annexes open the set, named apart from the monthly files.
    ASSERT_GE(parts.size(), 11);
    EXPECT_EQ(parts[0].id, "TFrmAnexo_Anual_I");
    EXPECT_EQ(parts[0].fileName, "ANEXO_ANUAL_I.pdf");
    EXPECT_EQ(parts[10].fileName, "ANEXO_ANUAL_XI.pdf");
    EXPECT_EQ(parts[10].caption, "ANEXO XI");
    QStringList files;
    for (const reports::package::Part &p : parts)
        files << p.fileName;
    // removeDuplicates returns the number it dropped, so 0 means each part writes its own file.
    EXPECT_EQ(files.removeDuplicates(), 0);
}

TEST(AnnualPackage, OnePdfEachAndACombinedOneWithABookmarkPerReportAndNoCheckPage)
{
    TestInstallation inst(QString::number(fixturedb::kYear));
    addBankModel(inst);
    inst.activate();
    QTemporaryDir out;
    // The context starts at month 3, and the date checks below show the annual build widening it
    // to the whole year.
    ReportContext ctx = annexctx::onFixture(3);
    const reports::package::Result res = reports::package::buildAnnual(ctx, out.path(), QString());
    // The whole year, as the annual list sets it.
    EXPECT_EQ(ctx.dtIni, QDate(fixturedb::kYear, 1, 1));
    EXPECT_EQ(ctx.DtFim, QDate(fixturedb::kYear, 12, 31));
    int pages = 0;
    for (const reports::package::Part &p : res.parts) {
        EXPECT_TRUE(p.error.isEmpty()) << p.caption.toStdString() << ": " << p.error.toStdString();
        EXPECT_TRUE(QFile::exists(QDir(out.path()).filePath(p.fileName))) << p.fileName.toStdString();
        pages += p.pages;
    }
    ASSERT_TRUE(res.ok());
    EXPECT_FALSE(res.checked);
    EXPECT_EQ(QFileInfo(res.combinedPath).fileName(), "ANEXOS_ANUAIS_2017.pdf");
    // The combined page count equals the sum of the parts, so nothing is added between them.
    EXPECT_EQ(res.combinedPages, pages);
    ASSERT_TRUE(res.outline);

    QProcess xml;
    // The outline items are searched for as text in the XML output, and no page may carry the
    // CONFERÊNCIA heading.
    xml.start("pdftohtml", {"-xml", "-i", "-stdout", "-q", res.combinedPath});
    ASSERT_TRUE(xml.waitForFinished(60000));
    const QString x = QString::fromUtf8(xml.readAllStandardOutput());
    EXPECT_FALSE(x.contains(QString::fromUtf8("CONFERÊNCIA")));
    // Each bookmark points at its part's first page: with parts of 2 and 3 pages, the first item
    // is on page 1 and the second on page 3.
    int first = 1;
    for (const reports::package::Part &p : res.parts) {
        EXPECT_TRUE(x.contains(QString("<item page=\"%1\">%2</item>").arg(first).arg(p.caption))) << p.caption.toStdString();
        first += p.pages;
    }
}

TEST(AnnualPackage, CommandLineWritesTheSetAndRenderTakesNoMonth)
{
    TestInstallation inst(QString::number(fixturedb::kYear));
    // Only the database is copied; the bank model is not added yet, so this run has Demonst. IV
    // fail.
    ASSERT_TRUE(QFile::copy(fixturedb::path(), inst.databasePath()));
    QTemporaryDir out;
    // A report that fails is told, the exit code says so, and the others still print.
    const Outcome failed = tcecv({"package", "--ini", inst.iniPath(), "--annual", "--out", out.path()});
    // A failing part makes the exit code 1, while the other parts and the combined file are still
    // written.
    EXPECT_EQ(failed.code, 1);
    EXPECT_TRUE(failed.err.contains("Demonst. IV:")) << failed.err.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(out.path()).filePath("ANEXO_ANUAL_XI.pdf")));
    EXPECT_TRUE(QFile::exists(QDir(out.path()).filePath("ANEXOS_ANUAIS_2017.pdf")));

    addBankModel(inst);
    const Outcome r = tcecv({"package", "--ini", inst.iniPath(), "--annual", "--out", out.path()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList printed = r.out.split('\n', Qt::SkipEmptyParts);
    // One line per part plus one for the combined file; each line starts with the file path,
    // followed by a tab.
    ASSERT_EQ(printed.size(), reports::package::annualParts().size() + 1);
    EXPECT_TRUE(printed.first().startsWith(QDir::toNativeSeparators(QDir(out.path()).filePath("ANEXO_ANUAL_I.pdf")) + '\t'));
    EXPECT_TRUE(printed.last().contains("ANEXOS_ANUAIS_2017.pdf\t"));
    // An annual run writes no monthly combined file.
    EXPECT_FALSE(QFile::exists(QDir(out.path()).filePath("ANEXOS_MENSAIS_12_2017.pdf")));

    // Cut by size and PDF/A as for the month (the files themselves: pdfa_test).
    QTemporaryDir cut;
    // --max-mb takes a decimal comma, so 0,1 is a tenth of a megabyte. The combined file then
    // comes out as numbered _01 and _02 files, and the unsplit name is not written.
    const Outcome c = tcecv({"package", "--ini", inst.iniPath(), "--annual", "--out", cut.path(), "--max-mb", "0,1", "--pdfa"});
    ASSERT_EQ(c.code, 0) << c.err.toStdString();
    EXPECT_TRUE(c.out.contains("ANEXOS_ANUAIS_2017_01.pdf\t"));
    EXPECT_TRUE(c.out.contains("ANEXOS_ANUAIS_2017_02.pdf\t"));
    EXPECT_FALSE(QFile::exists(QDir(cut.path()).filePath("ANEXOS_ANUAIS_2017.pdf")));
    // A single part is still written whole, under its own name.
    EXPECT_TRUE(QFile(QDir(cut.path()).filePath("ANEXO_ANUAL_I.pdf")).open(QIODevice::ReadOnly));

    // An annual annex renders without a month, and a month given is ignored.
    for (const QStringList &month : {QStringList{}, QStringList{"--month", "03"}, QStringList{"--month", "13"}}) {
        const QString pdf = out.filePath("x.pdf");
        // Removed first, so the existence check below proves that this run wrote the file.
        QFile::remove(pdf);
        const Outcome one = tcecv(QStringList{"render", "--ini", inst.iniPath(), "--report", "TFrmAnexo_Anual_IV", "--pdf", pdf} + month);
        EXPECT_EQ(one.code, 0) << month.join(' ').toStdString() << one.err.toStdString();
        EXPECT_EQ(one.out.trimmed(), "1");
        EXPECT_TRUE(QFile::exists(pdf));
    }
}
