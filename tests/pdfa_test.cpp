// The package as PDF/A-1b, checked the way a validator starts: reading the
// file's own structure, fonts, output intent and metadata.
#include "annexctx.h"
#include "fontmap.h"
#include "monthly/package.h"
#include "render.h"
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "tools.h"
#include <gtest/gtest.h>

using namespace rpt;

namespace {

bool havePoppler() { return tools::have("pdffonts"); }
}
namespace {

// The body of object `num` (first copy in the file).
QByteArray object(const QByteArray &pdf, const QByteArray &num)
{
    const QRegularExpression at("(?:^|\\n)" + QString::fromLatin1(num) + " 0 obj\\s*");
    const auto m = at.match(QString::fromLatin1(pdf));
    if (!m.hasMatch())
        return {};
    const qsizetype end = pdf.indexOf("endobj", m.capturedEnd());
    return end < 0 ? QByteArray() : pdf.mid(m.capturedEnd(), end - m.capturedEnd());
}

QByteArray ref(const QByteArray &dict, const char *key)
{
    const QRegularExpression rx(QString::fromLatin1(key) + "\\s+(\\d+)\\s+0\\s+R");
    return rx.match(QString::fromLatin1(dict)).captured(1).toLatin1();
}

// What a PDF/A-1b validator checks first, read from the file itself: the
// header, no encryption, the catalog's metadata (XMP naming part 1, level B,
// with the title of the document information) and sRGB output intent, and
// every font embedded (pdffonts, an independent reader). Empty when it passes.
QStringList pdfaProblems(const QString &path)
{
    QStringList problems;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {"unreadable"};
    const QByteArray pdf = f.readAll();
    if (!pdf.startsWith("%PDF-1.4") && !pdf.startsWith("%PDF-1.3"))
        problems << "header " + QString::fromLatin1(pdf.left(8));
    // A binary comment line right after the header.
    const qsizetype nl = pdf.indexOf('\n');
    if (nl < 0 || pdf.size() < nl + 6 || pdf[nl + 1] != '%' || uchar(pdf[nl + 2]) < 128)
        problems << "no binary comment after the header";
    if (pdf.contains("/Encrypt"))
        problems << "encrypted";
    const QRegularExpression trailerRx("trailer\\s*<<(.*?)>>\\s*startxref", QRegularExpression::DotMatchesEverythingOption);
    QString trailer;
    for (auto it = trailerRx.globalMatch(QString::fromLatin1(pdf)); it.hasNext();)
        trailer = it.next().captured(1);
    if (!trailer.contains("/ID"))
        problems << "no file identifier";
    const QByteArray catalog = object(pdf, ref(trailer.toLatin1(), "/Root"));
    const QByteArray metadata = object(pdf, ref(catalog, "/Metadata"));
    if (metadata.isEmpty())
        problems << "no metadata";
    if (!metadata.contains("pdfaid:part") || !QRegularExpression("pdfaid:part(?:>|=\")1").match(QString::fromLatin1(metadata)).hasMatch())
        problems << "metadata does not name PDF/A part 1";
    if (!QRegularExpression("pdfaid:conformance(?:>|=\")B").match(QString::fromLatin1(metadata)).hasMatch())
        problems << "metadata does not name conformance B";
    if (metadata.contains("/Filter"))
        problems << "metadata stream compressed";
    const QString title = tools::pdfInfo(path, "Title");
    if (title.isEmpty() || !QString::fromUtf8(metadata).contains(title.toHtmlEscaped()))
        problems << "document information title \"" + title + "\" not in the metadata";
    const QRegularExpression intents("/OutputIntents\\s*\\[\\s*(\\d+)\\s+0\\s+R");
    const QByteArray intent = object(pdf, intents.match(QString::fromLatin1(catalog)).captured(1).toLatin1());
    if (!intent.contains("/GTS_PDFA1"))
        problems << "no PDF/A output intent";
    if (ref(intent, "/DestOutputProfile").isEmpty())
        problems << "output intent without an ICC profile";
    const QStringList fonts = tools::output("pdffonts", {path}).split('\n', Qt::SkipEmptyParts).mid(2);
    if (fonts.isEmpty())
        problems << "no fonts";
    for (const QString &line : fonts) {
        const QStringList cols = line.split(' ', Qt::SkipEmptyParts);
        // name type [type] encoding emb sub uni object ID: "emb" is the fifth from the end
        if (cols.size() < 7 || cols[cols.size() - 5] != "yes")
            problems << "font not embedded: " + line;
    }
    return problems;
}

}

TEST(PdfExport, PackageAsPdfA)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils missing";
    ReportContext ctx = annexctx::onFixture(3);
    QTemporaryDir dir;
    reports::package::Options options;
    options.pdfA = true;
    const reports::package::Result res = reports::package::build(ctx, dir.path(), QString(), options);
    ASSERT_TRUE(res.ok());
    QStringList files{res.combinedPath};
    for (const reports::package::Part &p : res.parts)
        files << dir.filePath(p.fileName);
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(pdfaProblems(path), QStringList());
    }
    EXPECT_TRUE(tools::output("pdftotext", {res.combinedPath, "-"}).contains("TOTAIS")); // still searchable
    // The checker finds what an ordinary file lacks.
    const QString plain = dir.filePath("plain.pdf");
    Document d;
    FontSpec f;
    f.family = fonts::resolveFamily("Arial");
    f.size = 10;
    d.fontIndex(f);
    Page page;
    Item it;
    it.w = 50;
    it.h = 5;
    it.value = QStringLiteral("Alfa");
    page.items.push_back(it);
    d.pages.push_back(std::move(page));
    writePdf(d, plain);
    EXPECT_FALSE(pdfaProblems(plain).isEmpty());
}
