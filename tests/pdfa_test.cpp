// The package as PDF/A-1b, checked the way a validator starts: reading the
// file's own structure, fonts, output intent and metadata.
#include "annexctx.h"
#include "fixturedb.h"
#include "installation.h"
#include <QDir>
#include "fontmap.h"
#include "monthly/package.h"
#include "render.h"
#include <QFile>
#include <QFileInfo>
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
    // Each entry of the document information is repeated in the metadata,
    // with the same value (ISO 19005-1, 6.7.3); Title and Author must be there.
    const QString xmp = QString::fromUtf8(metadata);
    const struct {
        const char *info, *property;
        bool required;
    } mirrored[] = {{"Title", "dc:title", true}, {"Author", "dc:creator", true}, {"Creator", "xmp:CreatorTool", false},
                    {"Producer", "pdf:Producer", false}};
    for (const auto &m : mirrored) {
        const QString info = tools::pdfInfo(path, m.info);
        // An attribute, or an element holding an rdf:Alt/rdf:Seq item.
        const QRegularExpression rx(QString::fromLatin1(m.property) + "(?:=\"([^\"]*)\"|>\\s*(?:<rdf:(?:Alt|Seq)>\\s*<rdf:li[^>]*>)?([^<]*)<)");
        const auto found = rx.match(xmp);
        const QString inXmp = found.captured(1) + found.captured(2);
        if (m.required && info.isEmpty())
            problems << QString("no %1 in the document information").arg(m.info);
        if (!info.isEmpty() && (!found.hasMatch() || inXmp != info.toHtmlEscaped()))
            problems << QString("%1 \"%2\" is \"%3\" in the metadata").arg(m.info, info, inXmp);
    }
    const QRegularExpression infoDate("/CreationDate \\(D:(\\d{4})(\\d\\d)(\\d\\d)(\\d\\d)(\\d\\d)(\\d\\d)");
    const QRegularExpression xmpDate("xmp:CreateDate(?:=\"|>)(\\d{4})-(\\d\\d)-(\\d\\d)T(\\d\\d):(\\d\\d):(\\d\\d)");
    const auto d1 = infoDate.match(QString::fromLatin1(pdf)), d2 = xmpDate.match(xmp);
    if (d1.hasMatch() && (!d2.hasMatch() || d1.capturedTexts().mid(1) != d2.capturedTexts().mid(1)))
        problems << "creation date " + d1.captured(0) + " differs in the metadata: " + d2.captured(0);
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


// "<item page="N">title</item>" of pdftohtml's outline, titles in order.
QStringList outlineTitles(const QString &pdf)
{
    const QString xml = tools::output("pdftohtml", {"-xml", "-i", "-stdout", "-q", pdf});
    QStringList out;
    static const QRegularExpression item(QStringLiteral("<item page=\"\\d+\">([^<]*)</item>"));
    for (auto m = item.globalMatch(xml); m.hasNext();)
        out << m.next().captured(1);
    return out;
}

// Every file of a package passes the checks, and the combined file, whole
// or cut, has a bookmark per report built (the continuations of a report cut
// at page boundaries aside), as the package's own list of reports gives them.
void expectPdfAWithBookmarks(const reports::package::Result &res, const QString &dir, qint64 maxBytes, const QString &first)
{
    ASSERT_TRUE(res.ok());
    QStringList files, combined;
    for (const reports::package::Part &p : res.parts)
        if (p.error.isEmpty())
            files << dir + "/" + p.fileName;
    if (res.combinedParts.isEmpty())
        combined << res.combinedPath;
    for (const auto &part : res.combinedParts)
        combined << part.first;
    QStringList marks, want;
    if (!first.isEmpty())
        want << first;
    for (const reports::package::Part &p : res.parts)
        if (p.pages > 0)
            want << p.caption;
    for (const QString &path : combined) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(pdfaProblems(path), QStringList());
        if (maxBytes > 0) {
            EXPECT_LE(QFileInfo(path).size(), maxBytes);
        }
        for (const QString &m : outlineTitles(path))
            if (!m.endsWith(QString::fromUtf8(" (continuação)")))
                marks << m;
    }
    EXPECT_EQ(marks, want);
    EXPECT_TRUE(res.outline);
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(pdfaProblems(path), QStringList());
    }
}

}

TEST(PdfExport, PackageAsPdfA)
{
    if (!havePoppler() || !tools::have("pdftohtml"))
        GTEST_SKIP() << "poppler-utils missing";
    ReportContext ctx = annexctx::onFixture(3);
    // Whole, and cut into files of at most 0,15 MB.
    for (const double maxMb : {0.0, 0.15}) {
        SCOPED_TRACE(maxMb);
        QTemporaryDir dir;
        reports::package::Options options;
        options.pdfA = true;
        options.maxMb = maxMb;
        const reports::package::Result res = reports::package::build(ctx, dir.path(), QString(), options);
        EXPECT_EQ(res.combinedParts.size() >= 2, maxMb > 0);
        expectPdfAWithBookmarks(res, dir.path(), qint64(maxMb * 1e6), QString::fromUtf8("CONFERÊNCIA"));
        EXPECT_TRUE(tools::output("pdftotext", {res.combinedPath, "-"}).contains("TOTAIS")); // still searchable
        // The entity is the author of the combined file.
        EXPECT_EQ(tools::pdfInfo(res.combinedPath, "Author"), ctx.headerEntityName().trimmed());
    }
    // The checker finds what an ordinary file lacks.
    QTemporaryDir dir;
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

// The year's annual set takes the same options: every file PDF/A-1b, the
// combined file cut at 0,1 MB with its bookmarks (no check page in front).
TEST(PdfExport, AnnualPackageAsPdfACutBySize)
{
    if (!havePoppler() || !tools::have("pdftohtml"))
        GTEST_SKIP() << "poppler-utils missing";
    // The demonstratives' installation: its bank model beside the database.
    TestInstallation inst(QString::number(fixturedb::kYear));
    ASSERT_TRUE(QDir().mkpath(inst.root() + "GULMIR"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TCECV_SOURCE_DIR) + "/db/Quadro4TCECVanual.rtf", inst.root() + "GULMIR/Quadro4TCECVanual.RTF"));
    inst.activate();
    ReportContext ctx = annexctx::onFixture(12);
    QTemporaryDir dir;
    reports::package::Options options;
    options.pdfA = true;
    options.maxMb = 0.1;
    const reports::package::Result res = reports::package::buildAnnual(ctx, dir.path(), QString(), options);
    EXPECT_GE(res.combinedParts.size(), 2);
    for (qsizetype i = 0; i < res.combinedParts.size(); ++i)
        EXPECT_EQ(QFileInfo(res.combinedParts[i].first).fileName(),
                  QStringLiteral("ANEXOS_ANUAIS_%1_%2.pdf").arg(ctx.MEXER().trimmed()).arg(i + 1, 2, 10, QChar('0')));
    EXPECT_FALSE(QFile::exists(dir.filePath(reports::package::annualCombinedFileName(ctx))));
    for (const reports::package::Part &p : res.parts)
        EXPECT_TRUE(p.error.isEmpty()) << p.caption.toStdString() << ": " << p.error.toStdString();
    expectPdfAWithBookmarks(res, dir.path(), 100000, QString());
}
