#include "package.h"
#include "catalogue.h"
#include "errormessages.h"
#include "errors.h"
#include "render.h"
#include "framework/reportmodule.h"
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <exception>

namespace reports::package {

namespace {

QPageLayout layoutOf(const rpt::Document &doc)
{
    const QSizeF portrait = doc.landscape ? doc.pageSize.transposed() : doc.pageSize;
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

void save(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw AppError(QStringLiteral("Não foi possível gravar o arquivo \"%1\":\r%2").arg(QFileInfo(path).absoluteFilePath(), f.errorString()));
}

// A PDF text string that holds any character: UTF-16BE in hex with its mark.
QByteArray pdfText(const QString &s)
{
    QByteArray out = "<FEFF";
    for (QChar c : s)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

struct Ref {
    int num = -1;
    int gen = 0;
};

// The body of object num (between "num gen obj" and "endobj"), last definition wins.
QByteArray objectBody(const QByteArray &pdf, int num)
{
    const QRegularExpression re(QStringLiteral("(?:^|[\\r\\n\\s])%1\\s+\\d+\\s+obj\\b").arg(num));
    const QString text = QString::fromLatin1(pdf);
    qsizetype start = -1;
    for (auto it = re.globalMatch(text); it.hasNext();)
        start = it.next().capturedEnd();
    if (start < 0)
        return {};
    const qsizetype end = pdf.indexOf("endobj", start);
    return end < 0 ? QByteArray() : pdf.mid(start, end - start);
}

// Page objects in order, walking the page tree from the Pages node.
bool collectPages(const QByteArray &pdf, int node, QList<Ref> &pages, int depth = 0)
{
    if (depth > 32)
        return false;
    const QByteArray body = objectBody(pdf, node);
    if (body.isEmpty())
        return false;
    if (!QRegularExpression(QStringLiteral("/Type\\s*/Pages\\b")).match(QString::fromLatin1(body)).hasMatch()) {
        pages.append({node, 0});
        return true;
    }
    const qsizetype kids = body.indexOf("/Kids");
    const qsizetype open = kids < 0 ? -1 : body.indexOf('[', kids);
    const qsizetype close = open < 0 ? -1 : body.indexOf(']', open);
    if (close < 0)
        return false;
    const QString arr = QString::fromLatin1(body.mid(open + 1, close - open - 1));
    static const QRegularExpression ref(QStringLiteral("(\\d+)\\s+(\\d+)\\s+R"));
    for (auto it = ref.globalMatch(arr); it.hasNext();) {
        const auto m = it.next();
        if (!collectPages(pdf, m.captured(1).toInt(), pages, depth + 1))
            return false;
    }
    return true;
}

}

bool Result::ok() const
{
    for (const Part &p : parts)
        if (!p.error.isEmpty())
            return false;
    return !combinedPath.isEmpty();
}

QList<Part> monthlyParts()
{
    QList<Part> out;
    QStringList seen;
    for (const CatalogueEntry &e : Catalogue::entries(Catalogue::List::Mensais)) {
        if (e.windowClass.isEmpty() || !Registry::has(e.windowClass))
            continue;
        const QString key = e.windowClass + u'#' + QString::number(e.tag);
        if (seen.contains(key))
            continue;
        seen << key;
        Part p;
        p.id = e.windowClass;
        p.caption = e.anexo;
        p.tag = e.tag;
        p.fileName = fileNameFor(e.anexo);
        out << p;
    }
    return out;
}

QString fileNameFor(const QString &caption)
{
    QString s;
    for (QChar c : caption.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        s += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QChar(u'_');
    }
    static const QRegularExpression runs(QStringLiteral("_+"));
    s.replace(runs, QStringLiteral("_"));
    while (s.endsWith(u'_'))
        s.chop(1);
    while (s.startsWith(u'_'))
        s.remove(0, 1);
    return (s.isEmpty() ? QStringLiteral("RELATORIO") : s) + QStringLiteral(".pdf");
}

QString combinedFileName(const ReportContext &ctx)
{
    return QStringLiteral("ANEXOS_MENSAIS_%1_%2.pdf").arg(ctx.monthNumber(), ctx.MEXER().trimmed());
}

QByteArray combinedPdf(const std::vector<const rpt::Document *> &docs)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    {
        QPdfWriter w(&buf);
        w.setResolution(720);
        w.setCreator(QStringLiteral("TCE-CV"));
        w.setTitle(QStringLiteral("Anexos mensais"));
        QPainter p;
        bool first = true;
        for (const rpt::Document *doc : docs) {
            for (int i = 0; i < doc->pageCount(); ++i) {
                // Each annex keeps its own paper and orientation.
                w.setPageLayout(layoutOf(*doc));
                if (first) {
                    if (!p.begin(&w))
                        throw AppError(QStringLiteral("Não foi possível gerar o PDF."));
                    first = false;
                } else {
                    w.newPage();
                }
                rpt::drawPage(*doc, i, p);
            }
        }
        if (!first)
            p.end();
    }
    return out;
}

QByteArray addOutline(const QByteArray &pdf, const QList<Bookmark> &marks)
{
    if (marks.isEmpty())
        return pdf;
    const qsizetype sx = pdf.lastIndexOf("startxref");
    const qsizetype tr = pdf.lastIndexOf("trailer", sx);
    if (sx < 0 || tr < 0)
        return {};
    bool ok = false;
    const qlonglong prevXref = pdf.mid(sx + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok)
        return {};
    const QString trailer = QString::fromLatin1(pdf.mid(tr, sx - tr));
    const auto root = QRegularExpression(QStringLiteral("/Root\\s+(\\d+)\\s+(\\d+)\\s+R")).match(trailer);
    const auto size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(trailer);
    if (!root.hasMatch() || !size.hasMatch())
        return {};
    const auto info = QRegularExpression(QStringLiteral("/Info\\s+(\\d+)\\s+(\\d+)\\s+R")).match(trailer);
    const auto id = QRegularExpression(QStringLiteral("/ID\\s*\\[[^\\]]*\\]")).match(trailer);

    const int rootNum = root.captured(1).toInt(), rootGen = root.captured(2).toInt();
    const QByteArray catalog = objectBody(pdf, rootNum);
    const qsizetype dOpen = catalog.indexOf("<<"), dClose = catalog.lastIndexOf(">>");
    if (dOpen < 0 || dClose <= dOpen)
        return {};
    QByteArray dict = catalog.mid(dOpen + 2, dClose - dOpen - 2);
    // An existing outline or page mode is replaced by ours.
    {
        QString d = QString::fromLatin1(dict);
        d.remove(QRegularExpression(QStringLiteral("/Outlines\\s+\\d+\\s+\\d+\\s+R")));
        d.remove(QRegularExpression(QStringLiteral("/PageMode\\s*/\\w+")));
        dict = d.toLatin1();
    }
    const auto pagesRef = QRegularExpression(QStringLiteral("/Pages\\s+(\\d+)\\s+\\d+\\s+R")).match(QString::fromLatin1(dict));
    if (!pagesRef.hasMatch())
        return {};
    QList<Ref> pages;
    if (!collectPages(pdf, pagesRef.captured(1).toInt(), pages))
        return {};

    QList<Bookmark> valid;
    for (const Bookmark &b : marks)
        if (b.page >= 0 && b.page < pages.size())
            valid << b;
    if (valid.isEmpty())
        return pdf;

    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out += '\n';
    const int first = size.captured(1).toInt();
    const int k = int(valid.size());
    QList<qlonglong> offsets;
    auto obj = [&](int num, int gen, const QByteArray &body) {
        offsets << out.size();
        out += QByteArray::number(num) + ' ' + QByteArray::number(gen) + " obj\n" + body + "\nendobj\n";
    };
    const QByteArray outlinesRef = QByteArray::number(first) + " 0 R";
    obj(first, 0, "<< /Type /Outlines /First " + QByteArray::number(first + 1) + " 0 R /Last " + QByteArray::number(first + k) +
                      " 0 R /Count " + QByteArray::number(k) + " >>");
    for (int i = 0; i < k; ++i) {
        QByteArray b = "<< /Title " + pdfText(valid[i].title) + " /Parent " + outlinesRef;
        if (i > 0)
            b += " /Prev " + QByteArray::number(first + i) + " 0 R";
        if (i + 1 < k)
            b += " /Next " + QByteArray::number(first + i + 2) + " 0 R";
        const Ref &pg = pages.at(valid[i].page);
        b += " /Dest [" + QByteArray::number(pg.num) + ' ' + QByteArray::number(pg.gen) + " R /XYZ null null null] >>";
        obj(first + 1 + i, 0, b);
    }
    const qlonglong catalogOffset = out.size();
    out += QByteArray::number(rootNum) + ' ' + QByteArray::number(rootGen) + " obj\n<<" + dict + " /Outlines " + outlinesRef +
           " /PageMode /UseOutlines >>\nendobj\n";

    const qlonglong xref = out.size();
    auto entry = [](qlonglong off, int gen) {
        return QByteArray::number(off).rightJustified(10, '0') + ' ' + QByteArray::number(gen).rightJustified(5, '0') + " n \n";
    };
    out += "xref\n";
    out += QByteArray::number(rootNum) + " 1\n" + entry(catalogOffset, rootGen);
    out += QByteArray::number(first) + ' ' + QByteArray::number(k + 1) + '\n';
    for (qlonglong off : offsets)
        out += entry(off, 0);
    out += "trailer\n<< /Size " + QByteArray::number(first + k + 1) + " /Root " + QByteArray::number(rootNum) + ' ' +
           QByteArray::number(rootGen) + " R";
    if (info.hasMatch())
        out += " /Info " + info.captured(1).toLatin1() + ' ' + info.captured(2).toLatin1() + " R";
    if (id.hasMatch())
        out += ' ' + id.captured(0).toLatin1();
    out += " /Prev " + QByteArray::number(prevXref) + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

Result build(ReportContext &ctx, const QString &outDir, const QString &rtmFolder, const std::function<void(int, int)> &progress)
{
    if (!QDir().mkpath(outDir))
        throw AppError(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(QDir(outDir).absolutePath()));
    const QDir dir(outDir);
    Result res;
    res.parts = monthlyParts();
    // Each annex's pages, kept for the combined file.
    std::vector<std::vector<rpt::Document>> built(size_t(res.parts.size()));
    const int tag = ctx.tag;
    for (int i = 0; i < res.parts.size(); ++i) {
        Part &part = res.parts[i];
        if (progress)
            progress(i, int(res.parts.size()));
        try {
            std::unique_ptr<ReportModule> module = Registry::create(part.id);
            ctx.tag = part.tag;
            ReportJob job(*module, ctx, module->templateFiles().isEmpty() ? QString() : rtmFolder);
            std::vector<rpt::Document> docs = buildDocuments(*module, ctx, job);
            std::vector<const rpt::Document *> ptrs;
            for (const rpt::Document &d : docs) {
                ptrs.push_back(&d);
                part.pages += d.pageCount();
            }
            if (docs.size() == 1)
                rpt::writePdf(docs.front(), dir.filePath(part.fileName));
            else
                save(dir.filePath(part.fileName), combinedPdf(ptrs));
            built[size_t(i)] = std::move(docs);
        } catch (const std::exception &e) {
            // Worded as the error handler's box would word it.
            part.error = QString::fromUtf8(e.what());
            if (const auto *app = dynamic_cast<const AppError *>(&e)) {
                const ErrorMessages::ErrorBox box = ErrorMessages::messageFor(*app);
                part.error = box.text.isEmpty() ? app->message() : box.text;
            }
        }
    }
    ctx.tag = tag;

    std::vector<const rpt::Document *> all;
    QList<Bookmark> marks;
    int page = 0;
    for (int i = 0; i < res.parts.size(); ++i) {
        if (built[size_t(i)].empty())
            continue;
        marks << Bookmark{res.parts[i].caption, page};
        for (const rpt::Document &d : built[size_t(i)]) {
            all.push_back(&d);
            page += d.pageCount();
        }
    }
    if (!all.empty()) {
        const QByteArray plain = combinedPdf(all);
        QByteArray withOutline = addOutline(plain, marks);
        res.outline = !withOutline.isEmpty();
        res.combinedPath = dir.filePath(combinedFileName(ctx));
        save(res.combinedPath, res.outline ? withOutline : plain);
        res.combinedPages = page;
    }
    if (progress)
        progress(int(res.parts.size()), int(res.parts.size()));
    return res;
}

}
