// What courts' portals ask of our PDF files, read back with poppler's tools:
// the document information of every file.
#include "annexctx.h"
#include "fixturedb.h"
#include "installation.h"
#include "fontmap.h"
#include "monthly/anexo_xv.h"
#include "monthly/package.h"
#include "pdfsplit.h"
#include <QFile>
#include <QFileInfo>
#include "render.h"
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "tools.h"
#include <gtest/gtest.h>

using namespace rpt;

namespace {

bool havePoppler() { return tools::have("pdfinfo"); }



// Runs fn with Qt's PDF writer instead of the direct one (the path of
// rich text and of PDF/A), restoring the setting after.
template <class F>
void throughQt(F fn)
{
    qputenv("TCECV_QT_PDF", "1");
    fn();
    qunsetenv("TCECV_QT_PDF");
}

}

TEST(PdfExport, DocumentInformationOnEveryWriter)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils missing";
    Document d = tools::textDocument("relatorio", 2);
    d.infoTitle = QString::fromUtf8("ANEXO XV - Relação de Empenhos à Pagar");
    d.infoAuthor = QString::fromUtf8("PREFEITURA MUNICIPAL DE SÃO JOÃO");
    QTemporaryDir dir;
    struct Case {
        const char *name;
        bool qt;
        PdfOptions options;
        QList<Bookmark> marks;
        QString title, author;
    } cases[] = {
        {"direct", false, {}, {}, d.infoTitle, d.infoAuthor},
        {"direct, outlined", false, {}, {{"ANEXO XV", 0, 0}}, d.infoTitle, d.infoAuthor},
        {"Qt's writer", true, {}, {}, d.infoTitle, d.infoAuthor},
        {"Qt's writer, outlined", true, {}, {{"ANEXO XV", 0, 0}}, d.infoTitle, d.infoAuthor},
        {"the caller's title and author", false, {false, "TCE-CV", "Anexos mensais", "Outra entidade", {}}, {}, "Anexos mensais",
         "Outra entidade"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name) + ".pdf");
        auto write = [&] { writePdf({&d}, path, c.options, c.marks); };
        if (c.qt)
            throughQt(write);
        else
            write();
        EXPECT_EQ(tools::pdfInfo(path, "Title"), c.title);
        EXPECT_EQ(tools::pdfInfo(path, "Author"), c.author);
        EXPECT_EQ(tools::pdfInfo(path, "Pages"), "2"); // the file still reads whole
        EXPECT_TRUE(tools::output("pdftotext", {path, "-"}).contains("relatorio 2"));
    }
}

// A report built as the command line builds it says which report and whose.
TEST(PdfExport, ReportsCarryTitleAndEntity)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils missing";
    ReportContext ctx = annexctx::onFixture(4);
    const QString entity = ctx.headerEntityName().trimmed();
    ASSERT_FALSE(entity.isEmpty());
    anexo_xv::Module module;
    const std::vector<Document> docs = annexctx::build(module, ctx);
    QTemporaryDir dir;
    const QString path = dir.filePath("xv.pdf");
    writePdf(docs.front(), path);
    EXPECT_TRUE(tools::pdfInfo(path, "Title").startsWith("ANEXO XV - ")) << tools::pdfInfo(path, "Title").toStdString();
    EXPECT_EQ(tools::pdfInfo(path, "Author"), entity);
    // The name chosen in the main window replaces the entity's own.
    ctx.NomeEmpresaSel = QString::fromUtf8("CÂMARA MUNICIPAL");
    const std::vector<Document> again = annexctx::build(module, ctx);
    writePdf(again.front(), path);
    EXPECT_EQ(tools::pdfInfo(path, "Author"), QString::fromUtf8("CÂMARA MUNICIPAL"));
}

// ---- Cut by size ------------------------------------------------------------

namespace {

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

// A report of `pages` pages whose footers number them "Página n de m".
Document numbered(const QString &name, int pages)
{
    Document d = tools::textDocument(name, pages);
    for (Page &p : d.pages) {
        Item it;
        it.x = 20;
        it.y = 260;
        it.w = 60;
        it.h = 5;
        it.flags = Item::PageNofM;
        p.items.push_back(it);
    }
    return d;
}

}

TEST(PdfExport, CutBySizeAtReportThenPageBoundaries)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils missing";
    // Beta's page count leaves its last piece a few pages long, so that Gama
    // has room to join it (pieces of Beta hold 8 or 9 pages).
    const Document a = numbered("Alfa", 3), b = numbered("Beta", 36), c = numbered("Gama", 2);
    // A limit that the long report alone passes, but the short ones keep under.
    const qint64 bigAlone = pdfBytes(b).size();
    const qint64 max = bigAlone * 6 / 10;
    ASSERT_LT(pdfBytes(a).size(), max);
    const std::vector<SplitFile> files = splitBySize({{{&a}, "ALFA"}, {{&b}, "BETA"}, {{&c}, "GAMA"}}, max, PdfOptions());
    ASSERT_GE(files.size(), 3u);

    QTemporaryDir dir;
    QStringList texts, marks;
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(files[i].bytes.size(), max);
        const QString path = dir.filePath(QStringLiteral("parte%1.pdf").arg(i + 1));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(files[i].bytes);
        f.close();
        EXPECT_EQ(tools::pdfInfo(path, "Pages").toInt(), files[i].pages); // a whole file
        const auto o = outline(path);
        ASSERT_FALSE(o.isEmpty()); // every file opens on its bookmarks
        EXPECT_EQ(o.front().first, 1);
        for (const auto &m : o)
            marks << m.second;
        for (int p = 1; p <= files[i].pages; ++p)
            texts << tools::output("pdftotext", {"-f", QString::number(p), "-l", QString::number(p), path, "-"}).simplified();
    }
    // Every page once, in order, numbered as in its whole report.
    QStringList want;
    for (const auto &[name, n] : {std::pair<QString, int>{"Alfa", 3}, {"Beta", 36}, {"Gama", 2}})
        for (int p = 1; p <= n; ++p)
            want << QString::fromUtf8("%1 %2 Página %2 de %3").arg(name).arg(p).arg(n);
    EXPECT_EQ(texts, want);
    // The short report before the long one keeps a file of its own; the long
    // one's later pieces say they continue it; the last report joins the last piece.
    EXPECT_EQ(files.front().pages, 3);
    EXPECT_EQ(marks.front(), "ALFA");
    EXPECT_EQ(marks.count("BETA"), 1);
    EXPECT_EQ(marks.count(QString::fromUtf8("BETA (continuação)")), qsizetype(files.size()) - 2);
    EXPECT_EQ(marks.back(), "GAMA");
    EXPECT_EQ(outline(dir.filePath(QStringLiteral("parte%1.pdf").arg(files.size()))).size(), 2);

    // Everything within the limit: one file.
    EXPECT_EQ(splitBySize({{{&a}, "ALFA"}, {{&c}, "GAMA"}}, bigAlone * 10, PdfOptions()).size(), 1u);
    // A page larger than the limit still goes, in a file of its own.
    const std::vector<SplitFile> tiny = splitBySize({{{&c}, "GAMA"}}, 100, PdfOptions());
    ASSERT_EQ(tiny.size(), 2u);
    EXPECT_EQ(tiny[0].pages + tiny[1].pages, 2);
}

// The month's package cut at a small size: the parts, named in order, hold
// every report once, each part a whole PDF within the size.
TEST(PdfExport, PackageCutBySize)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils missing";
    ReportContext ctx = annexctx::onFixture(3);
    QTemporaryDir dir;
    reports::package::Options options;
    options.maxMb = 0.15;
    const reports::package::Result res = reports::package::build(ctx, dir.path(), QString(), options);
    ASSERT_TRUE(res.ok());
    ASSERT_GE(res.combinedParts.size(), 2);
    const QString base = reports::package::combinedFileName(ctx).chopped(4);
    EXPECT_FALSE(QFile::exists(dir.filePath(reports::package::combinedFileName(ctx))));
    int pages = 0;
    QStringList marks;
    for (qsizetype i = 0; i < res.combinedParts.size(); ++i) {
        const auto &[path, n] = res.combinedParts[i];
        EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("%1_%2.pdf").arg(base).arg(i + 1, 2, 10, QChar('0')));
        EXPECT_LE(QFileInfo(path).size(), 150000) << path.toStdString();
        EXPECT_EQ(tools::pdfInfo(path, "Pages").toInt(), n);
        pages += n;
        for (const auto &m : outline(path))
            if (!m.second.endsWith(QString::fromUtf8(" (continuação)")))
                marks << m.second;
    }
    EXPECT_EQ(pages, res.combinedPages);
    QStringList want{QString::fromUtf8("CONFERÊNCIA")};
    for (const reports::package::Part &p : res.parts)
        if (p.pages > 0)
            want << p.caption;
    EXPECT_EQ(marks, want);
}

// ---- The command line ---------------------------------------------------------

namespace {
using tools::Outcome;
using tools::tcecv;
}

TEST(PdfExport, CommandLine)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils missing";
    TestInstallation inst(QString::number(fixturedb::kYear));
    ASSERT_TRUE(QFile::copy(fixturedb::path(), inst.databasePath()));
    QTemporaryDir out;

    // render: the spreadsheets beside the PDF.
    const QStringList render{"render", "--ini", inst.iniPath(), "--report", "TFrmAnexo_XV", "--month", "04"};
    const Outcome r = tcecv(render + QStringList{"--pdf", out.filePath("xv.pdf"), "--xlsx", out.filePath("xv.xlsx"), "--csv",
                                                out.filePath("xv.csv")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile xlsx(out.filePath("xv.xlsx")), csv(out.filePath("xv.csv"));
    ASSERT_TRUE(xlsx.open(QIODevice::ReadOnly) && csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(xlsx.read(4).startsWith("PK"));
    const QByteArray text = csv.readAll();
    EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(text.contains("\r\nTOTAIS;"));
    // A spreadsheet alone needs no PDF; a file of another kind is not replaced.
    EXPECT_EQ(tcecv(render + QStringList{"--csv", out.filePath("only.csv")}).code, 0);
    const Outcome refused = tcecv(render + QStringList{"--xlsx", out.filePath("xv.csv")});
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.err.contains("--force")) << refused.err.toStdString();

    // package --max-mb: the parts in order on standard output, a line per report on standard error.
    for (const char *bad : {"0", "-1", "cinco"}) {
        const Outcome b = tcecv({"package", "--ini", inst.iniPath(), "--month", "03", "--out", out.filePath("x"), "--max-mb", bad});
        EXPECT_EQ(b.code, 2) << bad;
        EXPECT_TRUE(b.err.contains(QString::fromUtf8("Tamanho inválido"))) << b.err.toStdString();
    }
    const Outcome p = tcecv({"package", "--ini", inst.iniPath(), "--month", "03", "--out", out.filePath("pkg"), "--max-mb", "0,15"});
    ASSERT_EQ(p.code, 0) << p.err.toStdString();
    QStringList parts;
    for (const QString &line : p.out.split('\n', Qt::SkipEmptyParts))
        if (line.contains("ANEXOS_MENSAIS_"))
            parts << QFileInfo(line.section('\t', 0, 0)).fileName();
    ASSERT_GE(parts.size(), 2);
    for (qsizetype i = 0; i < parts.size(); ++i)
        EXPECT_EQ(parts[i], QStringLiteral("ANEXOS_MENSAIS_03_2017_%1.pdf").arg(i + 1, 2, 10, QChar('0')));
    const qsizetype n = reports::package::monthlyParts().size();
    EXPECT_TRUE(p.err.contains(QStringLiteral("[1/%1] ANEXO I\n").arg(n))) << p.err.toStdString();
    EXPECT_TRUE(p.err.contains(QStringLiteral("] ANEXO III\n")));
}
