// What courts' portals ask of our PDF files, read back with poppler's tools:
// the document information of every file.
#include "annexctx.h"
#include "fontmap.h"
#include "monthly/anexo_xv.h"
#include "render.h"
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rpt;

namespace {

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool havePoppler()
{
    QProcess p;
    p.start("pdfinfo", {"-v"});
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit;
}

// A field of pdfinfo's listing ("Title", "Author", "Pages").
QString info(const QString &pdf, const QString &field)
{
    const QString out = run("pdfinfo", {"-enc", "UTF-8", pdf});
    const QRegularExpression rx("(?:^|\\n)" + field + ":\\s*([^\\n]*)");
    return rx.match(out).captured(1).trimmed();
}

// Pages of one text each ("<name> <n>"), Letter paper.
Document textDocument(const QString &name, int pages)
{
    Document d;
    d.title = name;
    FontSpec f;
    f.family = fonts::resolveFamily("Arial");
    f.size = 10;
    d.fontIndex(f);
    for (int i = 0; i < pages; ++i) {
        Page p;
        Item it;
        it.x = 20;
        it.y = 20;
        it.w = 100;
        it.h = 5;
        it.value = QStringLiteral("%1 %2").arg(name).arg(i + 1);
        p.items.push_back(it);
        d.pages.push_back(std::move(p));
    }
    return d;
}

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
    Document d = textDocument("relatorio", 2);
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
        {"the caller's title and author", false, {false, "TCE-CV", "Anexos mensais", "Outra entidade"}, {}, "Anexos mensais",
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
        EXPECT_EQ(info(path, "Title"), c.title);
        EXPECT_EQ(info(path, "Author"), c.author);
        EXPECT_EQ(info(path, "Pages"), "2"); // the file still reads whole
        EXPECT_TRUE(run("pdftotext", {path, "-"}).contains("relatorio 2"));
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
    EXPECT_TRUE(info(path, "Title").startsWith("ANEXO XV - ")) << info(path, "Title").toStdString();
    EXPECT_EQ(info(path, "Author"), entity);
    // The name chosen in the main window replaces the entity's own.
    ctx.NomeEmpresaSel = QString::fromUtf8("CÂMARA MUNICIPAL");
    const std::vector<Document> again = annexctx::build(module, ctx);
    writePdf(again.front(), path);
    EXPECT_EQ(info(path, "Author"), QString::fromUtf8("CÂMARA MUNICIPAL"));
}

