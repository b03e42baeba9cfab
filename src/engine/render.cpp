/*
 * Draws the page model with a QPainter and turns it into PDF files, images or printed pages.
 * drawPage is the one painting routine, and every output path goes through it. Each text is drawn
 * from glyphs looked up directly when the font has them, and with ordinary Qt text otherwise.
 * pdfBytes prefers the direct writer in fastpdf; otherwise it paints with QPdfWriter, makes the
 * bytes repeatable, and adds an outline and an author as incremental updates. layoutToPdf streams
 * laid-out pages straight to the file when it can, and starts over with Qt's writer when a page is
 * refused.
 */
#include "render.h"
#include "rtf/rtf.h"
#include "errors.h"
#include "fastpdf.h"
#include "fontmap.h"
#include "layout.h"
#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include "atomicfile.h"
#include <QTextDocument>
#include <cmath>

namespace rpt {

namespace {

// Texts of a report are short runs of Latin text: glyphs come straight from
// the font's character map (no shaping), which keeps long reports fast. The
// PDF still maps the glyphs back to characters, so the text stays searchable.
struct FontSet {
    std::vector<QFont> fonts;
    std::vector<QRawFont> raw;
    std::vector<QFontMetricsF> metrics;
    // Built once per drawn page; the three vectors run parallel to doc.fonts, so an item's font
    // index selects from each.
    FontSet(const Document &doc, QPaintDevice *dev)
    {
        fonts.reserve(size_t(doc.fonts.size()));
        const double dpi = dev->logicalDpiY();
        for (const FontSpec &f : doc.fonts) {
            fonts.emplace_back(fonts::qfont(f), dev);
            metrics.emplace_back(fonts.back(), dev);
            QRawFont r = QRawFont::fromFont(fonts.back());
            if (r.isValid())
                r.setPixelSize((f.size > 0 ? f.size : 8) * dpi / 72.0);
            // An invalid raw font is still stored so the indices stay aligned; shape() then fails
            // for it and Qt draws the text.
            raw.push_back(r);
        }
    }
};

struct Run {
    QList<quint32> glyphs;
    QList<QPointF> pos;
    double width = 0;
};

// False when the face lacks a character (Qt then finds a fallback face).
bool shape(const QRawFont &rf, const QString &s, Run &run)
{
    if (!rf.isValid())
        return false;
    run.glyphs = rf.glyphIndexesForString(s);
    // Glyph index 0 is the font's missing glyph, so a single unmapped character rejects the whole
    // run.
    for (quint32 g : run.glyphs)
        if (g == 0)
            return false;
    const QList<QPointF> adv = rf.advancesForGlyphIndexes(run.glyphs);
    run.pos.resize(run.glyphs.size());
    // Positions are the running sum of the advances along the baseline, with no kerning, and the
    // final sum is the run's width.
    double cx = 0;
    for (qsizetype i = 0; i < adv.size(); ++i) {
        run.pos[i] = QPointF(cx, 0);
        cx += adv[i].x();
    }
    run.width = cx;
    return true;
}

void drawRun(QPainter &p, const QRawFont &rf, const Run &r, double x, double y, bool underline)
{
    QGlyphRun run;
    run.setRawFont(rf);
    run.setGlyphIndexes(r.glyphs);
    run.setPositions(r.pos);
    run.setUnderline(underline);
    p.drawGlyphRun(QPointF(x, y), run);
}

void drawLine(QPainter &p, const Item &it, double k)
{
    // The pen width goes from points to millimetres (25.4/72) and then to device pixels, with a
    // floor of half a pixel: 1 point at 720 dpi is about 10 pixels.
    const double penPx = std::max(0.5, it.pen * k * 25.4 / 72.0);
    QPen pen(QColor::fromRgba(it.color));
    pen.setWidthF(penPx);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    const double x = it.x * k, y = it.y * k;
    const bool vertical = it.flags & Item::Vertical;
    if (it.flags & Item::DoubleLine) {
        // The second stroke sits 2.5 pen widths to the right of a vertical line or below a
        // horizontal one.
        const double gap = penPx * 2.5;
        if (vertical) {
            p.drawLine(QPointF(x, y), QPointF(x, y + it.h * k));
            p.drawLine(QPointF(x + gap, y), QPointF(x + gap, y + it.h * k));
        } else {
            p.drawLine(QPointF(x, y), QPointF(x + it.w * k, y));
            p.drawLine(QPointF(x, y + gap), QPointF(x + it.w * k, y + gap));
        }
        return;
    }
    if (vertical)
        p.drawLine(QPointF(x, y), QPointF(x, y + it.h * k));
    else
        p.drawLine(QPointF(x, y), QPointF(x + it.w * k, y));
}

}

// A justified line: its words spread so the last ends at the right edge.
// False when there is nothing to spread (one word, or no room).
static bool drawJustified(QPainter &p, const QRawFont &rf, const QFontMetricsF &fm, const QString &s, double x,
                   double baseline, double width, bool underline)
{
    // Runs of spaces collapse, since empty parts are skipped.
    const QStringList words = s.split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2)
        return false;
    std::vector<Run> runs(size_t(words.size()));
    std::vector<bool> raw(size_t(words.size()));
    std::vector<double> widths(size_t(words.size()));
    double total = 0;
    for (qsizetype i = 0; i < words.size(); ++i) {
        raw[size_t(i)] = shape(rf, words[i], runs[size_t(i)]);
        // A word the raw font cannot map is measured by Qt, the same way it will be drawn, so
        // every width matches its drawing.
        widths[size_t(i)] = raw[size_t(i)] ? runs[size_t(i)].width : fm.horizontalAdvance(words[i]);
        total += widths[size_t(i)];
    }
    // The spare width is shared among the gaps: a 100-pixel box holding words of 20, 30 and 20
    // pixels leaves 30, so each of the two gaps is 15.
    const double gap = (width - total) / double(words.size() - 1);
    if (gap <= 0)
        return false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (raw[size_t(i)])
            drawRun(p, rf, runs[size_t(i)], x, baseline, underline);
        else
            p.drawText(QPointF(x, baseline), words[i]);
        x += widths[size_t(i)] + gap;
    }
    return true;
}

void drawPage(const Document &doc, int pageIndex, QPainter &p)
{
    if (pageIndex < 0 || pageIndex >= doc.pageCount())
        return;
    QPaintDevice *dev = p.device();
    // k converts the model's millimetres to device pixels; 720 dpi gives about 28.35 per mm.
    const double k = dev->logicalDpiX() / 25.4; // device pixels per mm
    FontSet fs(doc, dev);
    // Font and pen are set only when they change; -1 and 0 mean not yet known, which forces the
    // next text to set them.
    int currentFont = -1;
    QRgb currentColor = 0;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const Item &it : doc.pages[pageIndex].items) {
        switch (it.kind) {
        case Item::Text: {
            const QString s = doc.text(it, pageIndex);
            if (s.isEmpty())
                break;
            if (it.font != currentFont) {
                currentFont = it.font;
                p.setFont(fs.fonts[it.font]);
                // The remembered colour is cleared along with a font change, so the pen is set
                // again for this item.
                currentColor = 0;
            }
            if (it.color != currentColor) {
                currentColor = it.color;
                p.setPen(QColor::fromRgba(it.color));
            }
            const QFontMetricsF &fm = fs.metrics[it.font];
            const QRawFont &rf = fs.raw[it.font];
            double x = it.x * k;
            // Items are placed by their top edge; the baseline lies one ascent below it.
            const double baseline = it.y * k + fm.ascent();
            // Justified text that cannot be spread falls through and is drawn left-aligned.
            if (it.align == Align::Justify && drawJustified(p, rf, fm, s, x, baseline, it.w * k,
                                                            fs.fonts[it.font].underline()))
                break;
            Run run;
            const bool raw = shape(rf, s, run);
            if (it.align == Align::Right || it.align == Align::Center) {
                const double tw = raw ? run.width : fm.horizontalAdvance(s);
                const double bw = it.w * k;
                // A negative difference moves the text left of the box, so right-aligned text
                // wider than its box starts before the box.
                x += it.align == Align::Right ? bw - tw : (bw - tw) / 2;
            }
            if (raw)
                drawRun(p, rf, run, x, baseline, fs.fonts[it.font].underline());
            else
                p.drawText(QPointF(x, baseline), s);
            break;
        }
        case Item::Line:
            drawLine(p, it, k);
            // Lines and rectangles replace the pen, so the next text must set its colour again.
            currentColor = 0;
            break;
        case Item::Rect: {
            QPen pen(QColor::fromRgba(it.color));
            pen.setWidthF(std::max(0.5, it.pen * k * 25.4 / 72.0));
            // A rectangle with no pen width is drawn as fill only, and the fill is used only when
            // its alpha is non-zero.
            p.setPen(it.pen > 0 ? pen : QPen(Qt::NoPen));
            p.setBrush(qAlpha(it.fill) ? QBrush(QColor::fromRgba(it.fill)) : QBrush(Qt::NoBrush));
            p.drawRect(QRectF(it.x * k, it.y * k, it.w * k, it.h * k));
            // The brush is cleared again so that later shapes are left unfilled.
            p.setBrush(Qt::NoBrush);
            currentColor = 0;
            break;
        }
        case Item::Image: {
            const int idx = it.value.toInt();
            if (idx < 0 || idx >= doc.images.size())
                break;
            const QImage &img = doc.images[idx];
            QRectF target(it.x * k, it.y * k, it.w * k, it.h * k);
            // With the lowest flag bit set and a loaded image, the target shrinks to the image's
            // aspect ratio and keeps its top-left corner.
            if ((it.flags & 1) && !img.isNull()) {
                QSizeF s = img.size().toSizeF().scaled(target.size(), Qt::KeepAspectRatio);
                target = QRectF(target.topLeft(), s);
            }
            p.drawImage(target, img);
            break;
        }
        case Item::Rich: {
            const int idx = it.value.toInt();
            if (idx < 0 || idx >= int(doc.richTexts.size()))
                break;
            QTextDocument *td = doc.richTexts[size_t(idx)].get();
            const double upm = Document::richUnitsPerMm();
            p.save();
            // The transform maps rich-text units to device pixels and shifts the document up by
            // srcY, so the slice starting at srcY lands on the item's top. The clip, in document
            // units, keeps only that slice's height and is two units wider than the box.
            p.translate(it.x * k, it.y * k);
            p.scale(k / upm, k / upm);
            p.translate(0, -it.srcY * upm);
            const QRectF clip(0, it.srcY * upm, it.w * upm + 2, it.h * upm);
            p.setClipRect(clip);
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.clip = clip;
            ctx.palette.setColor(QPalette::Text, Qt::black);
            td->documentLayout()->draw(&p, ctx);
            rtf::drawParagraphBorders(&p, td, clip);
            p.restore();
            // Drawing the layout sets its own fonts and pens, so both are marked unknown.
            currentFont = -1;
            currentColor = 0;
            break;
        }
        }
    }
    p.restore();
}

QImage pageImage(const Document &doc, int pageIndex, double dpi)
{
    const double k = dpi / 25.4;
    // The pixel size is the page size in mm times dpi/25.4: a page 215.9 mm wide at 96 dpi is 816
    // pixels.
    QImage img(QSize(int(std::lround(doc.pageSize.width() * k)), int(std::lround(doc.pageSize.height() * k))),
               QImage::Format_ARGB32_Premultiplied);
    // Dots per metre carry the resolution, so the image's logical dpi, which drawPage reads,
    // matches the dpi asked for.
    img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    img.fill(Qt::white);
    QPainter p(&img);
    drawPage(doc, pageIndex, p);
    p.end();
    return img;
}

static QPageLayout pageLayout(const Document &doc)
{
    // pageSize is stored already swapped for landscape, but QPageSize takes the portrait size, so
    // the size is swapped back and the orientation is given separately.
    const QSizeF portrait = doc.landscape ? doc.pageSize.transposed() : doc.pageSize;
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// Qt stamps a random document id into the file; derive it from the content
// instead so that the same report gives the same bytes.
static void stabilise(QByteArray &pdf)
{
    static const QRegularExpression uuid(
        QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}"));
    static const QRegularExpression dates(QStringLiteral("\\(D:[0-9+\\-Z']+\\)|<xmp:\\w+Date>[^<]*</xmp:\\w+Date>"));
    // The hash is taken over a copy in which every date and id is replaced by zeros, so it depends
    // only on the rest of the file.
    QByteArray masked = pdf;
    // Latin-1 maps each byte to one character, so match positions in the text are byte offsets in
    // pdf.
    const QString text = QString::fromLatin1(pdf);
    for (auto m = dates.globalMatch(text); m.hasNext();) {
        const auto d = m.next();
        for (qsizetype i = d.capturedStart(); i < d.capturedEnd(); ++i)
            masked[i] = '0';
    }
    QList<QPair<qsizetype, qsizetype>> ids;
    for (auto m = uuid.globalMatch(text); m.hasNext();) {
        const auto d = m.next();
        ids.append({d.capturedStart(), d.capturedLength()});
        for (qsizetype i = d.capturedStart(); i < d.capturedEnd(); ++i)
            masked[i] = '0';
    }
    // Hex ids in the trailer (/ID [<...> <...>]).
    static const QRegularExpression trailerId(QStringLiteral("/ID\\s*\\[\\s*<([0-9a-fA-F]+)>\\s*<([0-9a-fA-F]+)>"));
    QList<QPair<qsizetype, qsizetype>> hexIds;
    for (auto m = trailerId.globalMatch(text); m.hasNext();) {
        const auto d = m.next();
        for (int g = 1; g <= 2; ++g) {
            hexIds.append({d.capturedStart(g), d.capturedLength(g)});
            for (qsizetype i = d.capturedStart(g); i < d.capturedEnd(g); ++i)
                masked[i] = '0';
        }
    }
    // Each id is overwritten with hash characters of its own length, so the file keeps its size
    // and the offsets in its xref table stay right.
    const QByteArray hash = QCryptographicHash::hash(masked, QCryptographicHash::Sha256).toHex();
    for (const auto &[pos, len] : ids) {
        // The first 32 hex digits take a UUID's dashes, giving 36 characters.
        QByteArray u = hash.left(32);
        u.insert(8, '-').insert(13, '-').insert(18, '-').insert(23, '-');
        pdf.replace(pos, len, u.left(len));
    }
    for (const auto &[pos, len] : hexIds) {
        QByteArray h = hash;
        // A hex id longer than the 64 hash digits repeats the hash.
        while (h.size() < len)
            h += hash;
        pdf.replace(pos, len, h.left(len));
    }
}

QByteArray pdfBytes(const Document &doc, const PdfOptions &opt) { return pdfBytes(std::vector<const Document *>{&doc}, opt); }

QByteArray pdfBytes(const std::vector<const Document *> &docs, const PdfOptions &opt) { return pdfBytes(docs, opt, {}); }

// Qt's writer has no outline: it is added to the file Qt wrote as an
// incremental update (the outline's objects, the catalogue again with
// /Outlines, an xref section for them). pages: the 0-based page of each mark.
// False, and the file untouched, when its structure is not the flat one Qt writes.
static bool appendOutline(QByteArray &pdf, const QList<QPair<QString, int>> &marks)
{
    if (marks.isEmpty())
        return false;
    static const QRegularExpression startxref(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    const QString text = QString::fromLatin1(pdf);
    const auto sx = startxref.match(text);
    // Searching from the end means the newest trailer is the one read.
    const qsizetype trailerAt = text.lastIndexOf(QStringLiteral("trailer"));
    if (!sx.hasMatch() || trailerAt < 0)
        return false;
    // That trailer, up to the final startxref, gives /Size and /Root, and /Info and /ID when
    // present.
    const QString trailer = text.mid(trailerAt, sx.capturedStart() - trailerAt);
    static const QRegularExpression sizeRx(QStringLiteral("/Size\\s+(\\d+)")), rootRx(QStringLiteral("/Root\\s+(\\d+)\\s+0\\s+R")),
        infoRx(QStringLiteral("/Info\\s+(\\d+)\\s+0\\s+R")), idRx(QStringLiteral("/ID\\s*\\[[^\\]]*\\]"));
    const auto size = sizeRx.match(trailer), root = rootRx.match(trailer);
    if (!size.hasMatch() || !root.hasMatch())
        return false;
    // The first definition of the object in the file is the one read.
    auto object = [&](const QString &num) -> QString {
        const QRegularExpression at(QStringLiteral("(?:^|\\n)") + num + QStringLiteral(" 0 obj\\s*"));
        const auto m = at.match(text);
        if (!m.hasMatch())
            return QString();
        const qsizetype end = text.indexOf(QStringLiteral("endobj"), m.capturedEnd());
        return end < 0 ? QString() : text.mid(m.capturedEnd(), end - m.capturedEnd()).trimmed();
    };
    const QString catalog = object(root.captured(1));
    static const QRegularExpression pagesRx(QStringLiteral("/Pages\\s+(\\d+)\\s+0\\s+R"));
    const auto pagesRef = pagesRx.match(catalog);
    // Only a plain dictionary catalogue that has a /Pages reference and no outline yet is
    // extended.
    if (!catalog.startsWith(QStringLiteral("<<")) || !catalog.endsWith(QStringLiteral(">>")) || !pagesRef.hasMatch() ||
        catalog.contains(QStringLiteral("/Outlines")))
        return false;
    const QString pagesObj = object(pagesRef.captured(1));
    const qsizetype kidsAt = pagesObj.indexOf(QStringLiteral("/Kids")), kidsEnd = pagesObj.indexOf(u']', kidsAt);
    if (kidsAt < 0 || kidsEnd < 0)
        return false;
    QStringList pages;
    static const QRegularExpression refRx(QStringLiteral("(\\d+)\\s+0\\s+R"));
    for (auto m = refRx.globalMatch(pagesObj.mid(kidsAt, kidsEnd - kidsAt)); m.hasNext();) {
        const QString kid = m.next().captured(1);
        // Every kid must itself be a page; a kid that is a page tree makes the function give up.
        if (!object(kid).contains(QStringLiteral("/Type /Page\n")) && !object(kid).contains(QStringLiteral("/Type /Page ")))
            return false; // a nested page tree
        pages << kid;
    }
    QList<QPair<QString, int>> kept;
    for (const auto &mk : marks)
        if (mk.second >= 0 && mk.second < pages.size())
            kept << mk;
    if (kept.isEmpty())
        return false;

    // Titles are written as UTF-16 big-endian hex behind a byte-order mark, four digits per QChar:
    // A becomes 0041.
    auto title = [](const QString &t) {
        QByteArray out = "<FEFF";
        for (QChar c : t)
            out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
        return out + ">";
    };
    // New objects are numbered from the old /Size: with /Size 12 and three marks, the outline root
    // is 12, its items are 13 to 15, and the new /Size is 16.
    const int first = size.captured(1).toInt();
    const int outlines = first, n = int(kept.size());
    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out += '\n';
    QList<QPair<int, qsizetype>> offsets;
    auto ref = [](int o) { return QByteArray::number(o) + " 0 R"; };
    offsets << qMakePair(outlines, out.size());
    out += QByteArray::number(outlines) + " 0 obj\n<< /Type /Outlines /First " + ref(first + 1) + " /Last " + ref(first + n) +
           " /Count " + QByteArray::number(n) + " >>\nendobj\n";
    for (int i = 0; i < n; ++i) {
        const int o = first + 1 + i;
        // Each object's byte offset is recorded as it is appended, for its xref entry.
        offsets << qMakePair(o, out.size());
        out += QByteArray::number(o) + " 0 obj\n<< /Title " + title(kept[i].first) + " /Parent " + ref(outlines);
        if (i > 0)
            out += " /Prev " + ref(o - 1);
        if (i + 1 < n)
            out += " /Next " + ref(o + 1);
        // The destination is the page object itself; the null values leave the view's position and
        // zoom unchanged.
        out += " /Dest [" + pages[kept[i].second].toLatin1() + " 0 R /XYZ null null null] >>\nendobj\n";
    }
    const int rootNum = root.captured(1).toInt();
    offsets << qMakePair(rootNum, out.size());
    // The catalogue is written again under its own number, with its closing >> replaced by the new
    // keys, so the update supersedes the old catalogue.
    out += QByteArray::number(rootNum) + " 0 obj\n" + catalog.chopped(2).toLatin1() + " /Outlines " + ref(outlines) +
           " /PageMode /UseOutlines >>\nendobj\n";
    std::sort(offsets.begin(), offsets.end());
    const qsizetype xref = out.size();
    out += "xref\n";
    // Sorted entries are grouped into runs of consecutive numbers, one xref subsection each:
    // objects 1, 12, 13, 14 and 15 give the sections 1 1 and 12 4.
    for (qsizetype i = 0; i < offsets.size();) {
        qsizetype j = i;
        while (j + 1 < offsets.size() && offsets[j + 1].first == offsets[j].first + 1)
            ++j;
        out += QByteArray::number(offsets[i].first) + " " + QByteArray::number(j - i + 1) + "\n";
        for (qsizetype k = i; k <= j; ++k)
            out += QByteArray::number(offsets[k].second).rightJustified(10, '0') + " 00000 n \n";
        i = j + 1;
    }
    out += "trailer\n<< /Size " + QByteArray::number(first + 1 + n) + " /Root " + ref(rootNum);
    if (const auto info = infoRx.match(trailer); info.hasMatch())
        out += " /Info " + ref(info.captured(1).toInt());
    if (const auto id = idRx.match(trailer); id.hasMatch())
        out += " " + id.captured(0).toLatin1();
    // /Prev points at the previous xref, so readers chain the old table behind the new one.
    out += " /Prev " + sx.captured(1).toLatin1() + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    pdf = out;
    return true;
}

// The author added to the information dictionary of the file Qt wrote, as
// an incremental update (the dictionary again, an xref section for it).
// False, and the file untouched, when the dictionary is not found.
static bool appendAuthor(QByteArray &pdf, const QString &author)
{
    static const QRegularExpression startxref(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    const QString text = QString::fromLatin1(pdf);
    const auto sx = startxref.match(text);
    const qsizetype trailerAt = text.lastIndexOf(QStringLiteral("trailer"));
    if (!sx.hasMatch() || trailerAt < 0)
        return false;
    const QString trailer = text.mid(trailerAt, sx.capturedStart() - trailerAt);
    static const QRegularExpression sizeRx(QStringLiteral("/Size\\s+(\\d+)")), rootRx(QStringLiteral("/Root\\s+(\\d+)\\s+0\\s+R")),
        infoRx(QStringLiteral("/Info\\s+(\\d+)\\s+0\\s+R")), idRx(QStringLiteral("/ID\\s*\\[[^\\]]*\\]"));
    const auto size = sizeRx.match(trailer), root = rootRx.match(trailer), info = infoRx.match(trailer);
    if (!size.hasMatch() || !root.hasMatch() || !info.hasMatch())
        return false;
    // The newest copy of the dictionary: the last one in the file.
    const QRegularExpression at(QStringLiteral("(?:^|\\n)") + info.captured(1) + QStringLiteral(" 0 obj\\s*"));
    qsizetype from = -1;
    for (auto it = at.globalMatch(text); it.hasNext();)
        from = it.next().capturedEnd();
    const qsizetype end = from < 0 ? -1 : text.indexOf(QStringLiteral("endobj"), from);
    if (end < 0)
        return false;
    const QString dict = text.mid(from, end - from).trimmed();
    // A dictionary that already names an author, or is not a plain dictionary, leaves the file as
    // it was.
    if (!dict.startsWith(QStringLiteral("<<")) || !dict.endsWith(QStringLiteral(">>")) || dict.contains(QStringLiteral("/Author")))
        return false;
    QByteArray hex = "<FEFF";
    for (QChar c : author)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    hex += ">";
    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out += '\n';
    const qsizetype objAt = out.size();
    // The dictionary is appended again under the same object number with /Author added, in a
    // one-entry xref subsection; no object is new, so /Size stays as it was.
    out += info.captured(1).toLatin1() + " 0 obj\n" + dict.chopped(2).toLatin1() + " /Author " + hex + " >>\nendobj\n";
    const qsizetype xref = out.size();
    out += "xref\n" + info.captured(1).toLatin1() + " 1\n" + QByteArray::number(objAt).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + size.captured(1).toLatin1() + " /Root " + root.captured(1).toLatin1() + " 0 R /Info " +
           info.captured(1).toLatin1() + " 0 R";
    if (const auto id = idRx.match(trailer); id.hasMatch())
        out += " " + id.captured(0).toLatin1();
    out += " /Prev " + sx.captured(1).toLatin1() + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    pdf = out;
    return true;
}

// Placeholder of the dates in the metadata until the file has its own.
static const QByteArray kXmpDate = "0000-00-00T00:00:00Z";

// PDF/A's metadata repeats the document information: title, author,
// creator tool, producer, creation date. Qt's own has no author.
static QByteArray pdfaMetadata(const QString &title, const QString &author, const QString &creator)
{
    // Values are XML-escaped and written as UTF-8.
    auto esc = [](const QString &s) { return s.toHtmlEscaped().toUtf8(); };
    QByteArray x = "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                   "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                   "  <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                   "    <rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" rdf:about=\"\">\n";
    if (!title.isEmpty())
        x += "      <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + esc(title) + "</rdf:li></rdf:Alt></dc:title>\n";
    if (!author.isEmpty())
        x += "      <dc:creator><rdf:Seq><rdf:li>" + esc(author) + "</rdf:li></rdf:Seq></dc:creator>\n";
    // Both dates start as the placeholder that setXmpDates later replaces in place.
    x += "    </rdf:Description>\n"
         "    <rdf:Description xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" rdf:about=\"\" xmp:CreatorTool=\"" + esc(creator) +
         "\" xmp:CreateDate=\"" + kXmpDate + "\" xmp:ModifyDate=\"" + kXmpDate + "\"/>\n"
         "    <rdf:Description xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" rdf:about=\"\" pdf:Producer=\"Qt " +
         esc(QString::fromLatin1(qVersion())) + "\"/>\n"
         "    <rdf:Description xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" rdf:about=\"\" pdfaid:part=\"1\" pdfaid:conformance=\"B\"/>\n"
         "  </rdf:RDF>\n"
         "</x:xmpmeta>\n";
    // Room for a date with an offset instead of "Z".
    x += QByteArray(64, ' ') + "\n<?xpacket end='w'?>";
    return x;
}

// The metadata's dates set to the information's /CreationDate, in place:
// the stream keeps its length (the padding gives or takes).
static void setXmpDates(QByteArray &pdf)
{
    static const QRegularExpression created(QStringLiteral("/CreationDate \\(D:(\\d{4})(\\d\\d)(\\d\\d)(\\d\\d)(\\d\\d)(\\d\\d)(Z|[+-]\\d\\d'\\d\\d'?)?"));
    const auto m = created.match(QString::fromLatin1(pdf));
    const qsizetype begin = pdf.indexOf("<?xpacket begin="), end = pdf.indexOf("<?xpacket end='w'?>", begin);
    if (!m.hasMatch() || begin < 0 || end < 0)
        return;
    // A PDF zone such as +05'30' becomes the XMP form +05:30; no zone, or Z, gives Z.
    QString zone = m.captured(7);
    if (zone.isEmpty() || zone == u'Z')
        zone = QStringLiteral("Z");
    else
        zone = zone.left(3) + u':' + zone.mid(4, 2);
    const QByteArray date = QStringLiteral("%1-%2-%3T%4:%5:%6%7")
                                .arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4), m.captured(5), m.captured(6), zone)
                                .toLatin1();
    QByteArray xmp = pdf.mid(begin, end - begin);
    const qsizetype before = xmp.size();
    // Both placeholders are replaced; a date with an offset is 5 characters longer than the
    // placeholder, and a date in Z has the same length.
    xmp.replace(kXmpDate, date);
    const qsizetype pad = xmp.lastIndexOf(QByteArray(8, ' '));
    // Growth is taken out of the padding found near its end, and if the spaces there are too few
    // the dates stay as placeholders; shrinking adds spaces. Either way the stream's length, and
    // with it the file's offsets, do not change.
    if (xmp.size() > before) {
        const qsizetype over = xmp.size() - before;
        if (pad < 0 || xmp.mid(pad).left(over) != QByteArray(over, ' '))
            return;
        xmp.remove(pad, over);
    } else if (xmp.size() < before) {
        xmp.insert(std::max<qsizetype>(pad, 0), QByteArray(before - xmp.size(), ' '));
    }
    pdf.replace(begin, before, xmp);
}

// Title and author of the document information: the options', else the
// first document's that has them, else the first document's title.
void documentInfo(const std::vector<const Document *> &docs, const PdfOptions &opt, QString &title, QString &author)
{
    title = opt.title;
    author = opt.author;
    // Each field takes the first non-empty value in document order.
    for (const Document *d : docs) {
        if (title.isEmpty())
            title = d->infoTitle;
        if (author.isEmpty())
            author = d->infoAuthor;
    }
    if (title.isEmpty() && !docs.empty())
        title = docs.front()->title;
}

QByteArray pdfBytes(const std::vector<const Document *> &docs, const PdfOptions &opt, const QList<Bookmark> &bookmarks, bool *outlined)
{
    if (outlined)
        *outlined = false;
    QString title, author;
    documentInfo(docs, opt, title, author);
    // The direct writer is used only without PDF/A, with TCECV_QT_PDF unset, and when fastpdf
    // accepts every document; an empty result from it falls back to Qt's writer.
    bool direct = !opt.pdfA && !qEnvironmentVariableIsSet("TCECV_QT_PDF");
    for (const Document *d : docs)
        direct = direct && fastpdf::supports(*d);
    if (direct) {
        QList<fastpdf::Mark> marks;
        for (const Bookmark &b : bookmarks)
            marks.append({b.title, b.document, b.page});
        QByteArray bytes = fastpdf::write(docs, opt.creator, title, marks, author);
        if (!bytes.isEmpty()) {
            if (outlined)
                *outlined = true;
            return bytes;
        }
    }
    QByteArray out;
    {
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        QPdfWriter w(&buf);
        // At 720 dpi, one device unit is a tenth of a point.
        w.setResolution(720);
        w.setCreator(opt.creator);
        if (!title.isEmpty())
            w.setTitle(title);
        if (opt.pdfA) {
            w.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
            w.setDocumentXmpMetadata(pdfaMetadata(title, author, opt.creator));
        }
        // The first page's layout is set before painting begins; each later page sets its own
        // before newPage.
        if (!docs.empty())
            w.setPageLayout(pageLayout(*docs.front()));
        QPainter p;
        if (!p.begin(&w))
            throw AppError(QStringLiteral("Não foi possível gerar o PDF."));
        bool first = true;
        for (const Document *doc : docs) {
            for (int i = 0; i < doc->pageCount(); ++i) {
                // stop is asked before every page but the first, and a stop returns an empty
                // array.
                if (!first && opt.stop && opt.stop()) {
                    p.end();
                    return {};
                }
                if (!first) {
                    w.setPageLayout(pageLayout(*doc));
                    w.newPage();
                }
                first = false;
                drawPage(*doc, i, p);
            }
        }
        p.end();
    }
    // The ids are stabilised before the updates are appended, so the updates, which copy the
    // trailer's /ID, carry the stabilised values.
    stabilise(out);
    if (opt.pdfA)
        setXmpDates(out);
    // PDF/A-1 takes an outline and an author added by an update like any file.
    if (!bookmarks.isEmpty()) {
        // The marks as pages of the whole file.
        QList<QPair<QString, int>> marks;
        for (const Bookmark &b : bookmarks) {
            // Marks naming a document or page that does not exist are dropped. The page counts of
            // the earlier documents are added: with documents of 3 and 5 pages, page 2 of document
            // 1 is page 5 of the file.
            if (b.document < 0 || b.document >= int(docs.size()) || b.page < 0 || b.page >= docs[size_t(b.document)]->pageCount())
                continue;
            int page = b.page;
            for (int d = 0; d < b.document; ++d)
                page += docs[size_t(d)]->pageCount();
            marks << qMakePair(b.title, page);
        }
        if (appendOutline(out, marks) && outlined)
            *outlined = true;
    }
    // Qt's writer has no author; PDF/A's metadata above already names it.
    if (!author.isEmpty())
        appendAuthor(out, author);
    return out;
}

static void saveBytes(const QByteArray &bytes, const QString &path)
{
    refuseIrregularTarget(path);
    writeFileAtomically(path, bytes);
}

void writePdf(const Document &doc, const QString &path, const PdfOptions &opt) { saveBytes(pdfBytes(doc, opt), path); }

void writePdf(const std::vector<const Document *> &docs, const QString &path, const PdfOptions &opt)
{
    saveBytes(pdfBytes(docs, opt), path);
}

void writePdf(const std::vector<const Document *> &docs, const QString &path, const PdfOptions &opt, const QList<Bookmark> &bookmarks,
              bool *outlined)
{
    saveBytes(pdfBytes(docs, opt, bookmarks, outlined), path);
}

bool hasRichText(Report &r)
{
    // Sub-reports of elements are searched recursively.
    for (Band *b : r.bands())
        for (const Element &e : b->elements)
            if (e.type == ElementType::RichText || (e.subreport && hasRichText(*e.subreport)))
                return true;
    return false;
}

std::vector<int> layoutToPdf(const std::vector<Report *> &reports, const QString &path, const PdfOptions &opt)
{
    // The streaming path needs the direct writer, so PDF/A, TCECV_QT_PDF, or rich text in any
    // report or its sub-reports sends everything through Qt.
    bool direct = !opt.pdfA && !qEnvironmentVariableIsSet("TCECV_QT_PDF");
    for (Report *r : reports)
        direct = direct && !hasRichText(*r);
    std::vector<int> counts;
    if (direct) {
        refuseIrregularTarget(path);
        StagedFiles files;
        fastpdf::Stream stream(files.open(path), opt.creator);
        std::vector<Document> docs; // their pages' items already dropped
        bool ok = true;
        for (Report *r : reports) {
            stream.beginDocument();
            LayoutOptions lo;
            // Each page is handed to the stream once it can no longer change; after the first
            // refusal ok stays false, and later pages are not written.
            lo.pageDone = [&](const Document &doc, int p) { ok = ok && stream.page(doc, p); };
            docs.push_back(layout(*r, lo));
            ok = ok && stream.endDocument(docs.back());
            if (!ok)
                break;
        }
        if (ok) {
            std::vector<const Document *> held;
            for (const Document &d : docs)
                held.push_back(&d);
            QString title, author;
            documentInfo(held, opt, title, author);
            // Title and author come from the finished documents, which keep their info fields
            // though their items are gone.
            const bool written = stream.finish(title, {}, author);
            files.close(); // a refused write (a full disk) is reported here
            if (!written)
                throw AppError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(QFileInfo(path).absoluteFilePath()));
            // The commit runs only after both the write and the close have succeeded.
            files.commit();
            for (const Document &d : docs)
                counts.push_back(d.pageCount());
            return counts;
        }
        // A character no face has: Qt's writer, from the start.
        files.discard();
    }
    // This path lays every report out in full and keeps all pages in memory while the PDF is
    // written.
    std::vector<Document> docs;
    std::vector<const Document *> ptrs;
    for (Report *r : reports)
        docs.push_back(layout(*r));
    for (const Document &d : docs) {
        ptrs.push_back(&d);
        // The counts are the page counts of each report, in report order.
        counts.push_back(d.pageCount());
    }
    writePdf(ptrs, path, opt);
    return counts;
}

void print(const Document &doc, QPrinter &printer, int fromPage, int toPage)
{
    // Pages are 1-based and inclusive. A toPage of 0 or less, or past the end, means the last
    // page, and fromPage is raised to 1: 2 to 3 prints indices 1 and 2, and a fromPage past toPage
    // prints nothing.
    if (toPage <= 0 || toPage > doc.pageCount())
        toPage = doc.pageCount();
    fromPage = std::max(1, fromPage);
    // Full-page mode puts the painter's origin at the paper's corner, matching the zero margins of
    // pageLayout.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(doc));
    printer.setDocName(doc.title);
    QPainter p;
    if (!p.begin(&printer))
        throw AppError(QStringLiteral("Impressora não disponível."));
    for (int i = fromPage - 1; i < toPage; ++i) {
        if (i > fromPage - 1)
            printer.newPage();
        drawPage(doc, i, p);
    }
    p.end();
}

}
