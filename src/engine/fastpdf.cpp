// A direct PDF writer for pages made of text, rules and boxes: the long
// listings. It writes the page model straight into PDF operators with
// embedded TrueType faces (Identity-H, ToUnicode for searchable text), several
// times faster than going through QPainter. Pages with rich text go through
// QPdfWriter instead (see render.cpp). Since it numbers every object itself,
// the outline of a combined file is written here too.
#include "fastpdf.h"
#include "fontmap.h"
#include <QCryptographicHash>
#include <QHash>
#include <QIODevice>
#include <QRawFont>
#include <QtEndian>
#include <zlib.h>
#include <map>
#include <string>
#include <charconv>
#include <cmath>
#include <algorithm>

namespace rpt::fastpdf {

namespace {

constexpr double kPt = 72.0 / 25.4;

struct Face {
    QRawFont raw; // at 1000 units per em
    QByteArray name;
    bool bold = false, italic = false, serif = false;
    double ascent = 0, descent = 0;
    // Latin-1 lookups without going through the font each time.
    quint32 glyph[256] = {};
    double adv[256] = {};
    bool cached[256] = {};
    // glyph -> character, for ToUnicode and widths: a slot per glyph of the
    // face, as the lookup runs for every character written (0 = unused).
    std::vector<char16_t> used;
    void markUsed(quint32 g, QChar c)
    {
        if (g >= used.size())
            used.resize(std::max<size_t>(g + 1, 1024), 0);
        if (!used[g])
            used[g] = c.unicode() ? c.unicode() : u' ';
    }
    int index = 0;                 // its resource name is /F<index>
    Face *fallback = nullptr;      // for characters this face lacks

    bool lookup(QChar c, quint32 &g, double &a)
    {
        const ushort u = c.unicode();
        if (u < 256 && cached[u]) {
            g = glyph[u];
            a = adv[u];
            return g != 0;
        }
        const QList<quint32> gl = raw.glyphIndexesForString(QString(c));
        g = gl.isEmpty() ? 0 : gl.first();
        a = g ? raw.advancesForGlyphIndexes(QList<quint32>{g}).value(0).x() : 0;
        if (u < 256) {
            glyph[u] = g;
            adv[u] = a;
            cached[u] = true;
        }
        return g != 0;
    }
};

// A coordinate with at most two decimals, trailing zeros dropped ("12.5",
// "3"). Written for every item of every page: integer arithmetic only.
void num(QByteArray &out, double v)
{
    const double scaled = v * 100.0;
    if (!(std::abs(scaled) < 9e15)) { // not a page coordinate: the library's way
        char buf[400];
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
        out.append(buf, r.ptr - buf);
        return;
    }
    long long c = std::llround(scaled);
    char buf[32];
    char *end = buf + sizeof buf, *p = end;
    const bool neg = c < 0;
    if (neg)
        c = -c;
    const int frac = int(c % 100);
    c /= 100;
    if (frac) {
        if (frac % 10)
            *--p = char('0' + frac % 10);
        *--p = char('0' + frac / 10);
        *--p = '.';
    }
    do {
        *--p = char('0' + c % 10);
        c /= 10;
    } while (c);
    if (neg)
        *--p = '-';
    out.append(p, end - p);
}

void hex4(QByteArray &out, quint32 v)
{
    static const char d[] = "0123456789ABCDEF";
    char b[4] = {d[(v >> 12) & 15], d[(v >> 8) & 15], d[(v >> 4) & 15], d[v & 15]};
    out.append(b, 4);
}

// Page contents are compressed at zlib's fastest level: short repetitive
// operator text, where the stronger levels gain a few per cent of size for
// twice the time. Fonts, maps and pictures, written once a file, at level 3.
constexpr int kPageLevel = 1;
constexpr int kLevel = 3;

// One zlib stream reused for every object of a file.
class Deflater {
public:
    explicit Deflater(int level) : m_level(level)
    {
        m_ok = deflateInit(&m_z, level) == Z_OK;
    }
    ~Deflater()
    {
        if (m_ok)
            deflateEnd(&m_z);
    }
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    // The zlib stream of data; valid until the next call.
    const QByteArray &operator()(const QByteArray &data)
    {
        if (!m_ok) {
            m_out = qCompress(data, m_level).mid(4); // qCompress prefixes the length
            return m_out;
        }
        deflateReset(&m_z);
        m_out.resize(qsizetype(deflateBound(&m_z, uLong(data.size()))));
        m_z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
        m_z.avail_in = uInt(data.size());
        m_z.next_out = reinterpret_cast<Bytef *>(m_out.data());
        m_z.avail_out = uInt(m_out.size());
        deflate(&m_z, Z_FINISH);
        m_out.resize(qsizetype(m_z.total_out));
        return m_out;
    }

private:
    int m_level;
    z_stream m_z{};
    bool m_ok = false;
    QByteArray m_out;
};

// Glyph numbers as a literal string of big-endian pairs: half the bytes of
// hex to write and to compress. Backslash, parentheses and line ends are
// escaped (a reader would turn a bare carriage return into a line feed).
inline void glyphPair(std::string &out, quint32 g)
{
    for (const char c : {char((g >> 8) & 0xff), char(g & 0xff)}) {
        switch (c) {
        case '(': case ')': case '\\':
            out.push_back('\\');
            out.push_back(c);
            break;
        case '\r':
            out.append("\\r", 2);
            break;
        case '\n':
            out.append("\\n", 2);
            break;
        default:
            out.push_back(c);
        }
    }
}

quint16 be16(const QByteArray &d, qsizetype at) { return at + 2 <= d.size() ? qFromBigEndian<quint16>(d.constData() + at) : 0; }
quint32 be32(const QByteArray &d, qsizetype at) { return at + 4 <= d.size() ? qFromBigEndian<quint32>(d.constData() + at) : 0; }

// The face put back together as a TrueType file for FontFile2, keeping only
// the outlines of the glyphs used (and the parts of composite ones). Glyph
// numbers stay as they are, so the CIDs need no remapping.
QByteArray subsetSfnt(const QRawFont &rf, const std::vector<char16_t> &used)
{
    QByteArray head = rf.fontTable("head");
    const QByteArray maxp = rf.fontTable("maxp");
    const QByteArray loca = rf.fontTable("loca");
    const QByteArray glyf = rf.fontTable("glyf");
    const int numGlyphs = be16(maxp, 4);
    const bool longLoca = be16(head, 50) == 1;
    auto offset = [&](int g) -> quint32 { return longLoca ? be32(loca, 4 * g) : 2u * be16(loca, 2 * g); };
    std::vector<char> keep(size_t(std::max(numGlyphs, 1)), 0);
    std::vector<int> todo{0};
    for (size_t g = 0; g < used.size(); ++g)
        if (used[g] && int(g) < numGlyphs)
            todo.push_back(int(g));
    while (!todo.empty()) {
        const int g = todo.back();
        todo.pop_back();
        if (g < 0 || g >= numGlyphs || keep[size_t(g)])
            continue;
        keep[size_t(g)] = 1;
        const quint32 start = offset(g), end = offset(g + 1);
        if (end <= start + 10 || end > quint32(glyf.size()))
            continue;
        if (qint16(be16(glyf, start)) >= 0)
            continue;
        // Composite: follow its components.
        qsizetype pos = start + 10;
        for (;;) {
            const quint16 flags = be16(glyf, pos);
            todo.push_back(be16(glyf, pos + 2));
            pos += 4 + ((flags & 0x1) ? 4 : 2);
            if (flags & 0x8) pos += 2;
            else if (flags & 0x40) pos += 4;
            else if (flags & 0x80) pos += 8;
            if (!(flags & 0x20) || pos >= qsizetype(end))
                break;
        }
    }
    QByteArray newGlyf, newLoca;
    auto put32 = [](QByteArray &b, quint32 v) { char c[4]; qToBigEndian(v, c); b.append(c, 4); };
    for (int g = 0; g < numGlyphs; ++g) {
        put32(newLoca, quint32(newGlyf.size()));
        if (!keep[size_t(g)])
            continue;
        const quint32 start = offset(g), end = offset(g + 1);
        if (end > start && end <= quint32(glyf.size()))
            newGlyf.append(glyf.constData() + start, end - start);
        while (newGlyf.size() % 4)
            newGlyf.append('\0');
    }
    put32(newLoca, quint32(newGlyf.size()));
    if (head.size() >= 54) {
        char one[2];
        qToBigEndian<quint16>(1, one); // long offsets
        head[50] = one[0];
        head[51] = one[1];
        head[8] = head[9] = head[10] = head[11] = 0; // checksum adjustment: not needed here
    }
    QList<QPair<QByteArray, QByteArray>> tables;
    auto add = [&](const char *tag, const QByteArray &data) {
        if (!data.isEmpty())
            tables.append({QByteArray(tag), data});
    };
    // Sorted by tag, as the format wants.
    add("cvt ", rf.fontTable("cvt "));
    add("fpgm", rf.fontTable("fpgm"));
    add("glyf", newGlyf);
    add("head", head);
    add("hhea", rf.fontTable("hhea"));
    add("hmtx", rf.fontTable("hmtx"));
    add("loca", newLoca);
    add("maxp", maxp);
    add("prep", rf.fontTable("prep"));
    const quint16 n = quint16(tables.size());
    quint16 pow2 = 1, log2 = 0;
    while (pow2 * 2 <= n) {
        pow2 *= 2;
        ++log2;
    }
    QByteArray out;
    auto u16 = [&](quint16 v) { char b2[2]; qToBigEndian(v, b2); out.append(b2, 2); };
    auto u32 = [&](quint32 v) { char b4[4]; qToBigEndian(v, b4); out.append(b4, 4); };
    u32(0x00010000);
    u16(n);
    u16(quint16(pow2 * 16));
    u16(log2);
    u16(quint16(n * 16 - pow2 * 16));
    quint32 off = 12 + 16 * n;
    for (const auto &[tag, data] : tables) {
        QByteArray padded = data;
        while (padded.size() % 4)
            padded.append('\0');
        quint32 sum = 0;
        for (qsizetype i = 0; i < padded.size(); i += 4)
            sum += qFromBigEndian<quint32>(padded.constData() + i);
        out.append(tag);
        u32(sum);
        u32(off);
        u32(quint32(data.size()));
        off += quint32(padded.size());
    }
    for (const auto &[tag, data] : tables) {
        out.append(data);
        while (out.size() % 4)
            out.append('\0');
    }
    return out;
}

class Writer {
public:
    QByteArray out;
    std::vector<qsizetype> offsets{0};
    // Streamed: out goes to the device in pieces, base counts what went.
    QIODevice *device = nullptr;
    qsizetype base = 0;
    bool ioFailed = false;
    bool hold = false; // keep the bytes, so they can still be taken back

    qsizetype pos() const { return base + out.size(); }
    void flush(bool all = false)
    {
        if (!device || hold || out.isEmpty() || (!all && out.size() < (1 << 20)))
            return;
        // A short write is tried again for the rest, so a full disk ends
        // as an error on the device, which the caller reports.
        for (qsizetype done = 0; done < out.size() && !ioFailed;) {
            const qint64 n = device->write(out.constData() + done, out.size() - done);
            if (n <= 0)
                ioFailed = true;
            else
                done += qsizetype(n);
        }
        base += out.size();
        out.resize(0); // keeps its room
    }
    int reserve()
    {
        offsets.push_back(-1);
        return int(offsets.size() - 1);
    }
    void begin(int obj)
    {
        offsets[size_t(obj)] = pos();
        out += QByteArray::number(obj) + " 0 obj\n";
    }
    void end() { out += "endobj\n"; }
    void stream(int obj, const QByteArray &dict, const QByteArray &data)
    {
        begin(obj);
        out += "<< ";
        out += dict;
        out += " /Length ";
        out += QByteArray::number(data.size());
        out += " >>\nstream\n";
        out += data;
        out += "\nendstream\n";
        end();
    }
    // Data already compressed: /Filter /FlateDecode added to dict.
    void flated(int obj, const QByteArray &dict, const QByteArray &zipped)
    {
        stream(obj, dict.isEmpty() ? QByteArray("/Filter /FlateDecode") : dict + " /Filter /FlateDecode", zipped);
    }
};

QByteArray pdfString(const QString &s)
{
    // UTF-16BE with BOM, as hex: safe for any title.
    QByteArray out = "<FEFF";
    for (QChar c : s)
        hex4(out, c.unicode());
    out += ">";
    return out;
}

}

bool supports(const Document &doc)
{
    for (const Page &p : doc.pages)
        for (const Item &it : p.items)
            if (it.kind == Item::Rich)
                return false;
    return true;
}

// One file the pages go to: its objects' numbers, pages and bookmarks.
struct Sink {
    Writer w;
    int catalog = 0, pagesObj = 0, info = 0;
    std::vector<int> kids;
    std::vector<int> firstPage;   // per document, index into kids
    std::vector<double> heights;  // per document, page height in points
    QString firstTitle;
    // Faces and pictures get an object of this file when a page first uses them.
    std::vector<int> faceObj, pictureObj;

    Sink(QIODevice *out)
    {
        w.device = out;
        w.out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
        catalog = w.reserve();
        pagesObj = w.reserve();
        info = w.reserve();
    }
    int objectOf(std::vector<int> &objs, size_t i)
    {
        if (objs.size() <= i)
            objs.resize(i + 1, 0);
        if (!objs[i])
            objs[i] = w.reserve();
        return objs[i];
    }

    // Where the file stood, so what came after can be taken back.
    struct Point {
        qsizetype bytes = 0;
        size_t objects = 0, kids = 0, docs = 0;
    };
    Point point() const { return {w.out.size(), w.offsets.size(), kids.size(), firstPage.size()}; }
    void rollBack(const Point &p)
    {
        w.out.resize(p.bytes);
        w.offsets.resize(p.objects);
        kids.resize(p.kids);
        firstPage.resize(p.docs);
        heights.resize(p.docs);
        if (p.docs == 0)
            firstTitle.clear();
        for (std::vector<int> *objs : {&faceObj, &pictureObj})
            for (int &o : *objs)
                if (o >= int(p.objects))
                    o = 0;
    }
};

struct Stream::Impl {
    Sink main;
    // A report's own file, fed the same pages as the main one.
    std::unique_ptr<Sink> copy;
    Sink::Point copiedFrom;
    QString creator;
    bool failed = false;

    size_t sinkCount() const { return copy ? 2 : 1; }
    Sink &sink(size_t k) { return k == 0 ? main : *copy; }

    // Each page is compressed once, whatever the number of files it goes to.
    Deflater pageDeflater{kPageLevel}, deflater{kLevel};

    // Faces by family and style; fonts of every document map to them.
    std::vector<std::unique_ptr<Face>> faces;
    QHash<QString, Face *> byKey;
    std::vector<std::vector<Face *>> fontFace; // per document, per font

    struct Picture {
        QImage image;
    };
    std::vector<Picture> pictures;
    QHash<QByteArray, int> pictureByContent;
    std::map<std::pair<size_t, int>, int> pictureOf; // (document, image) -> picture + 1

    std::vector<char> held;       // per document: its page count was final from the start

    // A page count text of a streamed page: a form placed on the page and
    // written when the document ends and the count is known.
    struct Deferred {
        Item item;
        int page = 0;
        int form = 0;   // its resource name is /Fm<form>
        int obj[2] = {}; // per file
    };
    std::vector<Deferred> deferred; // of the current document
    int formCount = 0;

    QByteArray content;
    std::string glyphBytes;
    // A run of glyphs of one face: bytes [from, to) of glyphBytes.
    struct Seg {
        Face *face;
        qsizetype from, to;
        bool gapBefore; // a justified line widens the space before it
    };
    std::vector<Seg> segs;

    // What the content has set so far, so it is set only when it changes.
    struct State {
        QRgb fillColor = 0xff000000, strokeColor = 0xff000000;
        const Face *textFace = nullptr;
        double textSize = -1;
        double lineWidth = -1;
    };

    Impl(QIODevice *out) : main(out) {}

    Face *faceFor(const FontSpec &f)
    {
        const QString key = f.family + (f.bold ? "|b" : "|") + (f.italic ? "i" : "");
        if (Face *face = byKey.value(key))
            return face;
        auto nf = std::make_unique<Face>();
        FontSpec s = f;
        s.size = 10;
        s.underline = false;
        nf->raw = QRawFont::fromFont(fonts::qfont(s));
        nf->raw.setPixelSize(1000);
        QString base = f.family;
        base.remove(u' ');
        if (f.bold || f.italic)
            base += u'-' + QString(f.bold ? "Bold" : "") + QString(f.italic ? "Italic" : "");
        nf->name = base.toLatin1();
        nf->bold = f.bold;
        nf->italic = f.italic;
        nf->serif = f.family.contains("Serif") && !f.family.contains("Sans");
        nf->ascent = nf->raw.ascent();
        nf->descent = nf->raw.descent();
        nf->index = int(faces.size());
        Face *face = nf.get();
        byKey.insert(key, face);
        faces.push_back(std::move(nf));
        return face;
    }

    // The layout adds fonts as it meets them: map the new ones.
    void mapFonts(size_t d, const Document &doc)
    {
        auto &map = fontFace[d];
        while (map.size() < size_t(doc.fonts.size()))
            map.push_back(faceFor(doc.fonts[qsizetype(map.size())]));
    }

    // A character the layout's face lacks (a dash, an arrow) is taken from
    // the widest-covering installed face of the same weight and slant.
    Face *glyphOf(Face *face, QChar c, quint32 &g, double &a)
    {
        if (face->lookup(c, g, a))
            return face;
        if (!face->fallback) {
            FontSpec f;
            f.family = QStringLiteral("DejaVu Sans");
            f.bold = face->bold;
            f.italic = face->italic;
            face->fallback = faceFor(f);
        }
        if (face->fallback != face && face->fallback->lookup(c, g, a))
            return face->fallback;
        return nullptr;
    }

    // Pictures are written once each: a header logo repeats on every page
    // as a fresh copy of the same pixels.
    int pictureFor(const QImage &img)
    {
        QCryptographicHash h(QCryptographicHash::Sha1);
        h.addData(QByteArrayView(reinterpret_cast<const char *>(img.constBits()), img.sizeInBytes()));
        const QByteArray key = h.result() + QByteArray::number(img.width()) + 'x' + QByteArray::number(img.height()) + '/' +
                               QByteArray::number(int(img.format()));
        auto found = pictureByContent.constFind(key);
        if (found != pictureByContent.constEnd())
            return *found;
        const int index = int(pictures.size());
        pictures.push_back({img});
        pictureByContent.insert(key, index);
        return index;
    }

    // The operators of a text item; false when no face has one of its characters.
    bool textOps(QByteArray &content, const Document &doc, size_t d, const Item &it, int p, double H, State &st,
                 std::vector<char> &usedFonts)
    {
        const QString s = doc.text(it, p);
        if (s.isEmpty())
            return true;
        Face *face = fontFace[d][it.font];
        const double size = doc.fonts[it.font].size > 0 ? doc.fonts[it.font].size : 8;
        // Runs of glyphs of one face each, their bytes one after the other in glyphBytes.
        segs.clear();
        glyphBytes.clear();
        double width = 0;
        // Justified: the spaces between words take up the line's spare room.
        qsizetype firstWord = 0, lastWord = s.size() - 1;
        while (firstWord < s.size() && s.at(firstWord).isSpace())
            ++firstWord;
        while (lastWord >= 0 && s.at(lastWord).isSpace())
            --lastWord;
        int gaps = 0;
        bool pendingGap = false;
        for (qsizetype ci = 0; ci < s.size(); ++ci) {
            const QChar c = s.at(ci);
            quint32 g = 0;
            double a = 0;
            Face *from = glyphOf(face, c, g, a);
            if (!from) {
                if (!c.isSpace() && c.category() != QChar::Other_Control)
                    return false; // no face has it: Qt's writer looks further
                from = face;
            }
            if (segs.empty() || segs.back().face != from || pendingGap) {
                if (!segs.empty())
                    segs.back().to = qsizetype(glyphBytes.size());
                segs.push_back({from, qsizetype(glyphBytes.size()), 0, pendingGap});
            }
            pendingGap = false;
            glyphPair(glyphBytes, g);
            if (it.align == Align::Justify && c == u' ' && ci > firstWord && ci < lastWord && !s.at(ci + 1).isSpace()) {
                pendingGap = true;
                ++gaps;
            }
            width += a;
            if (g)
                from->markUsed(g, c);
        }
        if (!segs.empty())
            segs.back().to = qsizetype(glyphBytes.size());
        width = width * size / 1000.0;
        double x = it.x * kPt;
        const double bw = it.w * kPt;
        // Text-space shift before each widened word, in thousandths of the size.
        const double spread = gaps > 0 && bw > width ? (bw - width) / gaps * 1000.0 / size : 0;
        if (spread > 0)
            width = bw;
        if (it.align == Align::Right)
            x += bw - width;
        else if (it.align == Align::Center)
            x += (bw - width) / 2;
        const double base = H - (it.y * kPt + face->ascent * size / 1000.0);
        if (usedFonts.size() < faces.size())
            usedFonts.resize(faces.size(), 0);
        if (it.color != st.fillColor) {
            st.fillColor = it.color;
            num(content, qRed(it.color) / 255.0); content += ' ';
            num(content, qGreen(it.color) / 255.0); content += ' ';
            num(content, qBlue(it.color) / 255.0); content += " rg\n";
        }
        content += "BT ";
        num(content, x);
        content += ' ';
        num(content, base);
        content += " Td";
        for (const Seg &seg : segs) {
            usedFonts[size_t(seg.face->index)] = 1;
            // The font stays set from one text object to the next.
            if (seg.face != st.textFace || size != st.textSize) {
                st.textFace = seg.face;
                st.textSize = size;
                content += " /F";
                content += QByteArray::number(seg.face->index);
                content += ' ';
                num(content, size);
                content += " Tf";
            }
            const QByteArrayView glyphs(glyphBytes.data() + seg.from, seg.to - seg.from);
            if (seg.gapBefore && spread > 0) {
                content += " [";
                num(content, -spread);
                content += " (";
                content += glyphs;
                content += ")] TJ";
            } else {
                content += " (";
                content += glyphs;
                content += ") Tj";
            }
        }
        content += " ET\n";
        if (doc.fonts[it.font].underline) {
            num(content, x); content += ' '; num(content, base - size * 0.12); content += " m ";
            num(content, x + width); content += ' '; num(content, base - size * 0.12); content += " l S\n";
        }
        return true;
    }

    void resources(QByteArray &out, Sink &s, const std::vector<char> &usedFonts, const std::vector<int> &usedPictures,
                   const std::vector<size_t> &forms, size_t k)
    {
        out += "/Font <<";
        for (size_t f = 0; f < usedFonts.size(); ++f)
            if (usedFonts[f])
                out += " /F" + QByteArray::number(qsizetype(f)) + ' ' + QByteArray::number(s.objectOf(s.faceObj, f)) + " 0 R";
        out += " >>";
        if (!usedPictures.empty() || !forms.empty()) {
            out += " /XObject <<";
            for (int pic : usedPictures)
                out += " /Im" + QByteArray::number(pic) + ' ' + QByteArray::number(s.objectOf(s.pictureObj, size_t(pic))) + " 0 R";
            for (size_t f : forms)
                out += " /Fm" + QByteArray::number(deferred[f].form) + ' ' + QByteArray::number(deferred[f].obj[k]) + " 0 R";
            out += " >>";
        }
    }

    bool page(const Document &doc, int p)
    {
        if (failed)
            return false;
        const size_t d = held.size() - 1;
        mapFonts(d, doc);
        const double H = doc.pageSize.height() * kPt;
        content.resize(0); // keeps its room for the next page
        std::vector<char> usedFonts(faces.size(), 0);
        std::vector<int> usedPictures;
        std::vector<size_t> forms;
        State st;
        for (const Item &it : doc.pages[size_t(p)].items) {
            if (it.kind == Item::Text) {
                if (!held[d] && (it.flags & (Item::PageCount | Item::PageNofM))) {
                    const int form = formCount++;
                    Deferred f{it, p, form, {}};
                    for (size_t k = 0; k < sinkCount(); ++k)
                        f.obj[k] = sink(k).w.reserve();
                    deferred.push_back(f);
                    forms.push_back(deferred.size() - 1);
                    content += "/Fm" + QByteArray::number(form) + " Do\n";
                    continue;
                }
                if (!textOps(content, doc, d, it, p, H, st, usedFonts)) {
                    failed = true;
                    return false;
                }
            } else if (it.kind == Item::Line || it.kind == Item::Rect) {
                const double pw = std::max(0.1, double(it.pen));
                if (pw != st.lineWidth) {
                    st.lineWidth = pw;
                    num(content, pw);
                    content += " w\n";
                }
                if (it.color != st.strokeColor) {
                    st.strokeColor = it.color;
                    num(content, qRed(it.color) / 255.0); content += ' ';
                    num(content, qGreen(it.color) / 255.0); content += ' ';
                    num(content, qBlue(it.color) / 255.0); content += " RG\n";
                }
                const double x = it.x * kPt, y = H - it.y * kPt;
                if (it.kind == Item::Line) {
                    const bool vertical = it.flags & Item::Vertical;
                    const int count = (it.flags & Item::DoubleLine) ? 2 : 1;
                    const double gap = pw * 2.5;
                    for (int k = 0; k < count; ++k) {
                        const double off = k * gap;
                        if (vertical) {
                            num(content, x + off); content += ' '; num(content, y); content += " m ";
                            num(content, x + off); content += ' '; num(content, y - it.h * kPt); content += " l S\n";
                        } else {
                            num(content, x); content += ' '; num(content, y - off); content += " m ";
                            num(content, x + it.w * kPt); content += ' '; num(content, y - off); content += " l S\n";
                        }
                    }
                } else {
                    const bool fill = qAlpha(it.fill) > 0;
                    if (fill) {
                        num(content, qRed(it.fill) / 255.0); content += ' ';
                        num(content, qGreen(it.fill) / 255.0); content += ' ';
                        num(content, qBlue(it.fill) / 255.0); content += " rg\n";
                        st.fillColor = it.fill;
                    }
                    num(content, x); content += ' '; num(content, y - it.h * kPt); content += ' ';
                    num(content, it.w * kPt); content += ' '; num(content, it.h * kPt);
                    content += it.pen > 0 ? (fill ? " re B\n" : " re S\n") : (fill ? " re f\n" : " re n\n");
                }
            } else if (it.kind == Item::Rich) {
                failed = true; // Qt's writer draws these
                return false;
            } else if (it.kind == Item::Image) {
                const int idx = it.value.toInt();
                if (idx < 0 || idx >= doc.images.size() || doc.images[idx].isNull())
                    continue;
                const QImage &img = doc.images[idx];
                QSizeF size(it.w, it.h);
                if (it.flags & 1) // keep the picture's proportions, from the top-left corner
                    size = img.size().toSizeF().scaled(size, Qt::KeepAspectRatio);
                // The same picture of a document is hashed once, not on every page.
                auto &known = pictureOf[std::make_pair(d, idx)];
                if (!known)
                    known = pictureFor(img) + 1;
                const int pic = known - 1;
                if (std::find(usedPictures.begin(), usedPictures.end(), pic) == usedPictures.end())
                    usedPictures.push_back(pic);
                content += "q ";
                num(content, size.width() * kPt);
                content += " 0 0 ";
                num(content, size.height() * kPt);
                content += ' ';
                num(content, it.x * kPt);
                content += ' ';
                num(content, H - (it.y + size.height()) * kPt);
                content += " cm /Im" + QByteArray::number(pic) + " Do Q\n";
            }
        }
        const QByteArray &zipped = pageDeflater(content);
        for (size_t k = 0; k < sinkCount(); ++k) {
            Sink &s = sink(k);
            s.heights.back() = H;
            const int pageObj = s.w.reserve();
            const int contentObj = s.w.reserve();
            s.kids.push_back(pageObj);
            Writer &w = s.w;
            w.begin(pageObj);
            w.out += "<< /Type /Page /Parent " + QByteArray::number(s.pagesObj) + " 0 R /MediaBox [0 0 ";
            num(w.out, doc.pageSize.width() * kPt);
            w.out += ' ';
            num(w.out, H);
            w.out += "] /Resources << ";
            resources(w.out, s, usedFonts, usedPictures, forms, k);
            w.out += " >> /Contents " + QByteArray::number(contentObj) + " 0 R >>\n";
            w.end();
            w.flated(contentObj, QByteArray(), zipped);
            w.flush();
        }
        return true;
    }

    bool endDocument(const Document &doc)
    {
        if (failed)
            return false;
        const size_t d = held.size() - 1;
        for (size_t k = 0; k < sinkCount(); ++k)
            if (sink(k).firstPage.size() == 1)
                sink(k).firstTitle = doc.title;
        mapFonts(d, doc);
        const double H = doc.pageSize.height() * kPt;
        for (const Deferred &f : deferred) {
            content.resize(0);
            std::vector<char> usedFonts(faces.size(), 0);
            State st;
            st.fillColor = 0; // set the colour whatever the page had set
            if (!textOps(content, doc, d, f.item, f.page, H, st, usedFonts)) {
                failed = true;
                return false;
            }
            const QByteArray &zipped = pageDeflater(content);
            for (size_t k = 0; k < sinkCount(); ++k) {
                Sink &s = sink(k);
                QByteArray dict = "/Type /XObject /Subtype /Form /BBox [0 0 ";
                num(dict, doc.pageSize.width() * kPt);
                dict += ' ';
                num(dict, H);
                dict += "] /Resources << ";
                resources(dict, s, usedFonts, {}, {}, k);
                dict += " >>";
                s.w.flated(f.obj[k], dict, zipped);
                s.w.flush();
            }
        }
        deferred.clear();
        return true;
    }

    // Fonts, pictures, the outline and the trailer of one file.
    bool finish(Sink &out, const QString &title, const QList<Mark> &marks, const QString &author)
    {
        Writer &w = out.w;
        for (size_t fi = 0; fi < faces.size(); ++fi) {
            if (fi >= out.faceObj.size() || !out.faceObj[fi])
                continue; // no page of this file uses it
            Face &f = *faces[fi];
            const int fontObj = out.faceObj[fi];
            const int cid = w.reserve(), desc = w.reserve(), file = w.reserve(), tounicode = w.reserve();
            w.begin(fontObj);
            w.out += "<< /Type /Font /Subtype /Type0 /BaseFont /" + f.name + " /Encoding /Identity-H /DescendantFonts [" +
                     QByteArray::number(cid) + " 0 R] /ToUnicode " + QByteArray::number(tounicode) + " 0 R >>\n";
            w.end();
            w.begin(cid);
            w.out += "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + f.name +
                     " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
                     QByteArray::number(desc) + " 0 R /CIDToGIDMap /Identity /DW 1000 /W [";
            for (quint32 g = 0; g < f.used.size(); ++g) {
                if (!f.used[g])
                    continue;
                w.out += QByteArray::number(g) + " [";
                num(w.out, f.raw.advancesForGlyphIndexes(QList<quint32>{g}).value(0).x());
                w.out += "] ";
            }
            w.out += "] >>\n";
            w.end();
            w.begin(desc);
            const int flags = 32 | (f.serif ? 2 : 0) | (f.italic ? 64 : 0);
            w.out += "<< /Type /FontDescriptor /FontName /" + f.name + " /Flags " + QByteArray::number(flags) +
                     " /FontBBox [-600 -300 2000 1100] /ItalicAngle " + QByteArray(f.italic ? "-12" : "0") + " /Ascent ";
            num(w.out, f.ascent);
            w.out += " /Descent ";
            num(w.out, -f.descent);
            w.out += " /CapHeight ";
            num(w.out, f.ascent * 0.75);
            w.out += QByteArray(" /StemV ") + (f.bold ? "120" : "80") + " /FontFile2 " + QByteArray::number(file) + " 0 R >>\n";
            w.end();
            const QByteArray font = subsetSfnt(f.raw, f.used);
            w.flated(file, "/Length1 " + QByteArray::number(font.size()), deflater(font));
            QByteArray cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                              "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                              "/CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
                              "1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
            quint32 g = 0;
            while (g < f.used.size()) {
                int n = 0;
                QByteArray block;
                for (; g < f.used.size() && n < 100; ++g) {
                    if (!f.used[g])
                        continue;
                    block += '<';
                    hex4(block, g);
                    block += "> <";
                    hex4(block, f.used[g]);
                    block += ">\n";
                    ++n;
                }
                if (n)
                    cmap += QByteArray::number(n) + " beginbfchar\n" + block + "endbfchar\n";
            }
            cmap += "endcmap CMapName currentdict /CMap defineresource pop end end";
            w.flated(tounicode, QByteArray(), deflater(cmap));
            w.flush();
        }

        for (size_t pi = 0; pi < pictures.size(); ++pi) {
            if (pi >= out.pictureObj.size() || !out.pictureObj[pi])
                continue;
            const Picture &pic = pictures[pi];
            // 8-bit RGB samples, and the alpha channel as a soft mask when there is one.
            const bool alpha = pic.image.hasAlphaChannel();
            const QImage rgb = pic.image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
            QByteArray samples, mask;
            samples.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
            for (int y = 0; y < rgb.height(); ++y) {
                const uchar *line = rgb.constScanLine(y);
                if (!alpha) {
                    samples.append(reinterpret_cast<const char *>(line), qsizetype(rgb.width()) * 3);
                    continue;
                }
                for (int x = 0; x < rgb.width(); ++x) {
                    const uchar *px = line + 4 * x;
                    samples.append(reinterpret_cast<const char *>(px), 3);
                    mask.append(char(px[3]));
                }
            }
            const QByteArray dims = "/Type /XObject /Subtype /Image /Width " + QByteArray::number(rgb.width()) + " /Height " +
                                    QByteArray::number(rgb.height()) + " /BitsPerComponent 8";
            int maskObj = 0;
            if (alpha) {
                maskObj = w.reserve();
                w.flated(maskObj, dims + " /ColorSpace /DeviceGray", deflater(mask));
            }
            w.flated(out.pictureObj[pi], dims + " /ColorSpace /DeviceRGB" + (alpha ? " /SMask " + QByteArray::number(maskObj) + " 0 R" : QByteArray()),
                     deflater(samples));
            w.flush();
        }

        // One level of bookmarks, each opening its page at the top.
        struct Entry {
            QString title;
            int page;    // index into kids
            double top; // of that page, in points from the bottom
        };
        std::vector<Entry> entries;
        const int docs = int(out.firstPage.size());
        for (const Mark &m : marks) {
            if (m.document < 0 || m.document >= docs || m.page < 0)
                continue;
            const int first = out.firstPage[size_t(m.document)];
            const int end = m.document + 1 < docs ? out.firstPage[size_t(m.document) + 1] : int(out.kids.size());
            if (m.page >= end - first)
                continue;
            entries.push_back({m.title, first + m.page, out.heights[size_t(m.document)]});
        }
        int outlines = 0;
        if (!entries.empty()) {
            outlines = w.reserve();
            std::vector<int> objs;
            for (size_t i = 0; i < entries.size(); ++i)
                objs.push_back(w.reserve());
            w.begin(outlines);
            w.out += "<< /Type /Outlines /First " + QByteArray::number(objs.front()) + " 0 R /Last " + QByteArray::number(objs.back()) +
                     " 0 R /Count " + QByteArray::number(qsizetype(objs.size())) + " >>\n";
            w.end();
            for (size_t i = 0; i < entries.size(); ++i) {
                w.begin(objs[i]);
                w.out += "<< /Title " + pdfString(entries[i].title) + " /Parent " + QByteArray::number(outlines) + " 0 R";
                if (i > 0)
                    w.out += " /Prev " + QByteArray::number(objs[i - 1]) + " 0 R";
                if (i + 1 < entries.size())
                    w.out += " /Next " + QByteArray::number(objs[i + 1]) + " 0 R";
                w.out += " /Dest [" + QByteArray::number(out.kids[size_t(entries[i].page)]) + " 0 R /XYZ 0 ";
                num(w.out, entries[i].top);
                w.out += " null] >>\n";
                w.end();
            }
        }

        w.begin(out.pagesObj);
        w.out += "<< /Type /Pages /Count " + QByteArray::number(qsizetype(out.kids.size())) + " /Kids [";
        for (int k : out.kids)
            w.out += QByteArray::number(k) + " 0 R ";
        w.out += "] >>\n";
        w.end();
        w.begin(out.catalog);
        w.out += "<< /Type /Catalog /Pages " + QByteArray::number(out.pagesObj) + " 0 R";
        if (outlines)
            w.out += " /Outlines " + QByteArray::number(outlines) + " 0 R /PageMode /UseOutlines";
        w.out += " >>\n";
        w.end();
        w.begin(out.info);
        const QDateTime now = QDateTime::currentDateTime();
        w.out += "<< /Creator " + pdfString(creator) + " /Producer " + pdfString(creator) + " /Title " +
                 pdfString(!title.isEmpty() || docs == 0 ? title : out.firstTitle) +
                 (author.isEmpty() ? QByteArray() : " /Author " + pdfString(author)) + " /CreationDate (D:" +
                 now.toString("yyyyMMddHHmmss").toLatin1() + ") >>\n";
        w.end();

        const qsizetype xref = w.pos();
        w.out += "xref\n0 " + QByteArray::number(qsizetype(w.offsets.size())) + "\n0000000000 65535 f \n";
        for (size_t i = 1; i < w.offsets.size(); ++i) {
            char buf[24];
            std::snprintf(buf, sizeof buf, "%010lld 00000 n \n", static_cast<long long>(w.offsets[i]));
            w.out += buf;
        }
        w.out += "trailer\n<< /Size " + QByteArray::number(qsizetype(w.offsets.size())) + " /Root " + QByteArray::number(out.catalog) +
                 " 0 R /Info " + QByteArray::number(out.info) + " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        w.flush(true);
        return !w.ioFailed;
    }
};

Stream::Stream(QIODevice *out, const QString &creator) : d(std::make_unique<Impl>(out))
{
    d->creator = creator;
}

Stream::~Stream() = default;

void Stream::beginDocument(bool heldDocument)
{
    for (size_t k = 0; k < d->sinkCount(); ++k) {
        Sink &s = d->sink(k);
        s.firstPage.push_back(int(s.kids.size()));
        s.heights.push_back(0);
    }
    d->held.push_back(heldDocument);
    d->fontFace.emplace_back();
    d->deferred.clear();
}

bool Stream::page(const Document &doc, int pageIndex) { return d->page(doc, pageIndex); }

bool Stream::endDocument(const Document &doc) { return d->endDocument(doc); }

bool Stream::failed() const { return d->failed || d->main.w.ioFailed; }

const QByteArray &Stream::bytes() const { return d->main.w.out; }

bool Stream::finish(const QString &title, const QList<Mark> &marks, const QString &author)
{
    if (d->failed || d->copy)
        return false;
    return d->finish(d->main, title, marks, author);
}

void Stream::openCopy()
{
    if (d->copy)
        dropCopy();
    d->copiedFrom = d->main.point();
    d->main.w.hold = true;
    d->copy = std::make_unique<Sink>(nullptr);
}

QByteArray Stream::finishCopy(const QString &title, const QString &author)
{
    if (!d->copy || d->failed || !d->finish(*d->copy, title, {}, author))
        return QByteArray();
    return d->copy->w.out;
}

void Stream::keepCopy()
{
    d->copy.reset();
    d->main.w.hold = false;
    d->main.w.flush();
}

void Stream::dropCopy()
{
    if (!d->copy)
        return;
    d->copy.reset();
    d->main.rollBack(d->copiedFrom);
    d->main.w.hold = false;
    d->deferred.clear();
}

QByteArray write(const std::vector<const Document *> &docs, const QString &creator, const QString &title, const QList<Mark> &marks,
                 const QString &author)
{
    Stream s(nullptr, creator);
    for (const Document *doc : docs) {
        s.beginDocument(true);
        for (int p = 0; p < doc->pageCount(); ++p)
            if (!s.page(*doc, p))
                return QByteArray();
        if (!s.endDocument(*doc))
            return QByteArray();
    }
    if (!s.finish(title, marks, author))
        return QByteArray();
    return s.bytes();
}

}
