#include "rtf.h"
#include "cp1252.h"

#include <QColor>
#include <QFile>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVector>
#include <climits>
#include <string_view>
#include <unordered_map>

namespace rtf {
namespace {

struct CharProps {
    int font = -1;
    int halfPoints = 24;
    bool bold = false, italic = false, underline = false, strike = false, hidden = false;
    int vpos = 0; // 1 superscript, 2 subscript
    int caps = 0; // 1 all capitals, 2 small capitals (shown so, stored as typed)
    int fg = 0, bg = 0; // colour table indexes, 0 = automatic / none
    bool operator==(const CharProps &) const = default;
};

struct ParaProps {
    int align = 0; // 0 left, 1 centre, 2 right, 3 justify
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0;
    int cbpat = 0;
    bool pageBreakBefore = false;
    int sl = 0;          // line spacing: > 0 at least (or lines of 240 with slmult), < 0 exactly, twips
    bool slmult = false;
    QVector<QPair<int, int>> tabs; // position in twips, kind (0 left, 1 centre, 2 right, 3 decimal)
    int nextTabKind = 0;
};

enum class Dest { Text, FontTable, ColorTable, Skip };

struct State {
    CharProps chr;
    ParaProps para;
    Dest dest = Dest::Text;
    int uc = 1;
};

struct Run {
    CharProps props;
    QString text;
};

struct Paragraph {
    ParaProps props;
    CharProps endProps; // formatting of an empty paragraph
    QVector<Run> runs;
};

enum class Kw {
    Unknown, Par, Pard, Plain, Line, Tab, Page, Sect, Cell, Row,
    B, I, Ul, UlNone, Strike, V, Caps, Scaps, Super, Sub, NoSuperSub, F, Fs, Cf, Cb, Chcbpat, Highlight,
    Ql, Qc, Qr, Qj, Li, Ri, Fi, Sb, Sa, Cbpat, Pagebb, Sl, Slmult, Tx, Tqc, Tqr, Tqdec,
    U, Uc, Bin, Deff, Fonttbl, Colortbl, Red, Green, Blue, SkipDest, Info, DocFmt,
    Emdash, Endash, Lquote, Rquote, Ldblquote, Rdblquote, Bullet, Emspace, Enspace, Qmspace,
};

const std::unordered_map<std::string_view, Kw> &keywords()
{
    static const std::unordered_map<std::string_view, Kw> map = {
        {"par", Kw::Par}, {"pard", Kw::Pard}, {"plain", Kw::Plain}, {"line", Kw::Line}, {"tab", Kw::Tab},
        {"page", Kw::Page}, {"sect", Kw::Sect}, {"cell", Kw::Cell}, {"nestcell", Kw::Cell}, {"row", Kw::Row},
        {"nestrow", Kw::Row},
        {"b", Kw::B}, {"i", Kw::I}, {"ul", Kw::Ul}, {"ulnone", Kw::UlNone}, {"uld", Kw::Ul}, {"uldb", Kw::Ul},
        {"uldash", Kw::Ul}, {"uldashd", Kw::Ul}, {"uldashdd", Kw::Ul}, {"ulth", Kw::Ul}, {"ulw", Kw::Ul},
        {"ulwave", Kw::Ul}, {"ulhwave", Kw::Ul}, {"ululdbwave", Kw::Ul}, {"ulldash", Kw::Ul}, {"ulthd", Kw::Ul},
        {"ulthdash", Kw::Ul}, {"ulthdashd", Kw::Ul}, {"ulthdashdd", Kw::Ul}, {"ulthldash", Kw::Ul},
        {"strike", Kw::Strike}, {"striked", Kw::Strike}, {"v", Kw::V}, {"caps", Kw::Caps}, {"scaps", Kw::Scaps},
        {"super", Kw::Super}, {"sub", Kw::Sub}, {"nosupersub", Kw::NoSuperSub},
        {"f", Kw::F}, {"fs", Kw::Fs}, {"cf", Kw::Cf}, {"cb", Kw::Cb}, {"chcbpat", Kw::Chcbpat},
        {"highlight", Kw::Highlight},
        {"ql", Kw::Ql}, {"qc", Kw::Qc}, {"qr", Kw::Qr}, {"qj", Kw::Qj}, {"qd", Kw::Qj},
        {"li", Kw::Li}, {"lin", Kw::Li}, {"ri", Kw::Ri}, {"rin", Kw::Ri}, {"fi", Kw::Fi},
        {"sb", Kw::Sb}, {"sa", Kw::Sa}, {"cbpat", Kw::Cbpat}, {"pagebb", Kw::Pagebb},
        {"sl", Kw::Sl}, {"slmult", Kw::Slmult}, {"tx", Kw::Tx}, {"tqc", Kw::Tqc}, {"tqr", Kw::Tqr},
        {"tqdec", Kw::Tqdec},
        {"u", Kw::U}, {"uc", Kw::Uc}, {"bin", Kw::Bin}, {"deff", Kw::Deff},
        {"fonttbl", Kw::Fonttbl}, {"colortbl", Kw::Colortbl},
        {"red", Kw::Red}, {"green", Kw::Green}, {"blue", Kw::Blue},
        {"emdash", Kw::Emdash}, {"endash", Kw::Endash}, {"lquote", Kw::Lquote}, {"rquote", Kw::Rquote},
        {"ldblquote", Kw::Ldblquote}, {"rdblquote", Kw::Rdblquote}, {"bullet", Kw::Bullet},
        {"emspace", Kw::Emspace}, {"enspace", Kw::Enspace}, {"qmspace", Kw::Qmspace},
        // Destinations whose contents are not text of the document.
        // Page setup of the document, kept for writing back.
        {"paperw", Kw::DocFmt}, {"paperh", Kw::DocFmt}, {"margl", Kw::DocFmt}, {"margr", Kw::DocFmt},
        {"margt", Kw::DocFmt}, {"margb", Kw::DocFmt}, {"gutter", Kw::DocFmt}, {"landscape", Kw::DocFmt},
        {"margmirror", Kw::DocFmt}, {"info", Kw::Info},
        {"stylesheet", Kw::SkipDest}, {"pict", Kw::SkipDest}, {"object", Kw::SkipDest},
        {"header", Kw::SkipDest}, {"headerl", Kw::SkipDest}, {"headerr", Kw::SkipDest}, {"headerf", Kw::SkipDest},
        {"footer", Kw::SkipDest}, {"footerl", Kw::SkipDest}, {"footerr", Kw::SkipDest}, {"footerf", Kw::SkipDest},
        {"footnote", Kw::SkipDest}, {"ftnsep", Kw::SkipDest}, {"ftnsepc", Kw::SkipDest}, {"ftncn", Kw::SkipDest},
        {"aftnsep", Kw::SkipDest}, {"aftnsepc", Kw::SkipDest}, {"aftncn", Kw::SkipDest},
        {"pn", Kw::SkipDest}, {"xe", Kw::SkipDest}, {"tc", Kw::SkipDest}, {"txe", Kw::SkipDest},
        {"rxe", Kw::SkipDest}, {"fldinst", Kw::SkipDest}, {"listtable", Kw::SkipDest},
        {"listoverridetable", Kw::SkipDest}, {"revtbl", Kw::SkipDest}, {"filetbl", Kw::SkipDest},
        {"author", Kw::SkipDest}, {"operator", Kw::SkipDest}, {"title", Kw::SkipDest}, {"subject", Kw::SkipDest},
        {"keywords", Kw::SkipDest}, {"comment", Kw::SkipDest}, {"doccomm", Kw::SkipDest},
        {"creatim", Kw::SkipDest}, {"revtim", Kw::SkipDest}, {"printim", Kw::SkipDest},
        {"buptim", Kw::SkipDest}, {"company", Kw::SkipDest}, {"private", Kw::SkipDest},
        {"nonshppict", Kw::SkipDest}, {"shp", Kw::SkipDest}, {"shpinst", Kw::SkipDest},
        {"objdata", Kw::SkipDest}, {"datafield", Kw::SkipDest}, {"falt", Kw::SkipDest},
    };
    return map;
}

constexpr qsizetype kMaxTableEntries = 65536; // fonts, colours

const QString kNotRtf = QStringLiteral("O arquivo não está no formato RTF.");
const QString kTooLarge = QStringLiteral("O arquivo RTF é grande demais para ser aberto.");
const QString kTooLong = QStringLiteral("O arquivo RTF é longo demais; foi lida apenas a parte inicial do texto.");
const QString kDamaged =
    QStringLiteral("O arquivo RTF está incompleto ou danificado; o texto foi lido até onde foi possível.");

class Reader {
public:
    Reader(QByteArray data, const ReadLimits &limits) : m_data(std::move(data)), m_limits(limits) {}
    ReadResult parse();
    void build(QTextDocument *doc) const;

private:
    // Input
    const QByteArray m_data; // shared, not copied
    const ReadLimits m_limits;
    qsizetype m_pos = 0;
    // Groups
    QVector<State> m_stack;
    int m_overflow = 0; // groups opened past the depth limit, not kept on the stack
    bool m_damaged = false;
    bool m_skipNextDest = false; // after \*
    int m_skipChars = 0;         // \uN fallback still to drop
    // Tables
    int m_deff = -1;
    QHash<int, QString> m_fonts;
    int m_curFont = -1;
    QByteArray m_fontName;
    QVector<QColor> m_colors;
    int m_r = 0, m_g = 0, m_b = 0;
    bool m_hasComponent = false;
    // Output
    QVector<Paragraph> m_paras;
    Paragraph m_cur;
    bool m_pendingPageBreak = false;
    int m_runCount = 0;
    // Kept as read, for writing back
    QVector<QPair<QByteArray, QByteArray>> m_docFmt; // word, parameter
    QByteArray m_info;
    qsizetype m_lastOpen = -1; // offset of the last '{'
    qsizetype m_infoStart = -1;
    int m_infoDepth = -1;
    bool m_keepInfo = true;
    bool m_stop = false; // a limit was reached

    State &st() { return m_stack.last(); }
    CharProps plainProps() const
    {
        CharProps c;
        c.font = m_deff;
        return c;
    }
    void openGroup();
    void closeGroup();
    void controlWord(std::string_view word, bool hasParam, long long param);
    void controlSymbol(char c);
    void text(QChar c);
    void hexByte(unsigned char b);
    void finishParagraph();
    void commitFontName();
};

void Reader::openGroup()
{
    m_skipChars = 0;
    m_skipNextDest = false;
    if (m_stack.size() >= m_limits.maxDepth) {
        ++m_overflow;
        m_damaged = true;
        return;
    }
    m_stack.append(m_stack.last());
}

void Reader::closeGroup()
{
    m_skipChars = 0;
    m_skipNextDest = false;
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    if (m_infoDepth == m_stack.size()) {
        m_infoDepth = -1;
        // Written back as it stands, so only a group that reads cleanly.
        const QByteArray info = m_data.mid(m_infoStart, m_pos - m_infoStart);
        if (m_keepInfo && !info.contains("\\bin")) {
            Reader check("{\\rtf1" + info + "}", m_limits);
            check.m_keepInfo = false;
            if (check.parse().ok())
                m_info = info;
        }
    }
    if (st().dest == Dest::FontTable)
        commitFontName();
    m_stack.removeLast();
}

void Reader::commitFontName()
{
    if (m_curFont < 0 || m_fontName.isEmpty())
        return;
    QString name = cp1252::decode(m_fontName).trimmed();
    if (name.endsWith(QLatin1Char(';')))
        name.chop(1);
    if (!name.isEmpty() && (m_fonts.size() < kMaxTableEntries || m_fonts.contains(m_curFont)))
        m_fonts.insert(m_curFont, name.trimmed());
    m_fontName.clear();
}

void Reader::finishParagraph()
{
    m_cur.props = st().para;
    m_cur.props.pageBreakBefore = m_cur.props.pageBreakBefore || m_pendingPageBreak;
    m_pendingPageBreak = false;
    m_cur.endProps = st().chr;
    m_paras.append(std::move(m_cur));
    m_cur = Paragraph();
    if (m_paras.size() >= m_limits.maxParagraphs)
        m_stop = true;
}

void Reader::text(QChar c)
{
    if (m_skipChars > 0) {
        --m_skipChars;
        return;
    }
    State &s = st();
    switch (s.dest) {
    case Dest::Skip:
        return;
    case Dest::FontTable:
        // Font names reach us as bytes of the code page; a ';' ends the entry.
        if (c == QLatin1Char(';')) {
            commitFontName();
            return;
        }
        if (m_fontName.size() < 256)
            m_fontName.append(cp1252::encode(QString(c)));
        return;
    case Dest::ColorTable:
        if (c == QLatin1Char(';')) {
            if (m_colors.size() < kMaxTableEntries)
                m_colors.append(m_hasComponent ? QColor(m_r, m_g, m_b) : QColor());
            m_r = m_g = m_b = 0;
            m_hasComponent = false;
        }
        return;
    case Dest::Text:
        break;
    }
    if (s.chr.hidden)
        return;
    // Control characters and the document's own frame markers would split or
    // corrupt blocks; they are never text of a paragraph.
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != '\t' && u != QChar::LineSeparator) || u == QChar::ParagraphSeparator ||
        u == QChar::ObjectReplacementCharacter || (u >= 0xFDD0 && u <= 0xFDEF))
        return;
    if (!m_cur.runs.isEmpty() && m_cur.runs.last().props == s.chr)
        m_cur.runs.last().text.append(c);
    else if (++m_runCount <= m_limits.maxRuns)
        m_cur.runs.append(Run{s.chr, QString(c)});
    else
        m_stop = true;
}

void Reader::hexByte(unsigned char b)
{
    if (st().dest == Dest::FontTable) {
        if (m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        if (m_fontName.size() < 256)
            m_fontName.append(char(b));
        return;
    }
    text(cp1252::decodeByte(b));
}

void Reader::controlSymbol(char c)
{
    switch (c) {
    case '\\':
    case '{':
    case '}':
        text(QLatin1Char(c));
        break;
    case '~':
        text(QChar(0x00A0));
        break;
    case '_':
        text(QChar(0x2011));
        break;
    case '*':
        m_skipNextDest = true;
        break;
    case '\r':
    case '\n':
        if (m_skipChars > 0)
            --m_skipChars;
        else if (st().dest == Dest::Text)
            finishParagraph();
        break;
    default: // \- optional hyphen, \| \: and unknown symbols
        if (m_skipChars > 0)
            --m_skipChars;
        break;
    }
}

int clampInt(long long v)
{
    return int(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2));
}

void Reader::controlWord(std::string_view word, bool hasParam, long long param)
{
    const auto &map = keywords();
    const auto it = map.find(word);
    const Kw kw = it == map.end() ? Kw::Unknown : it->second;
    State &s = st();

    // A destination marked with \* that we do not read is skipped whole.
    if (m_skipNextDest) {
        m_skipNextDest = false;
        s.dest = Dest::Skip;
        return;
    }
    if (s.dest == Dest::Skip)
        return;
    if (kw == Kw::Bin || kw == Kw::Uc) {
        // handled below even while dropping fallback text
    } else if (m_skipChars > 0) {
        --m_skipChars;
        return;
    }

    const int p = clampInt(param);
    const bool on = !hasParam || param != 0;
    switch (kw) {
    case Kw::Unknown:
        return;
    case Kw::SkipDest:
        s.dest = Dest::Skip;
        return;
    case Kw::Info:
        s.dest = Dest::Skip;
        if (m_info.isEmpty() && m_infoDepth < 0 && m_lastOpen >= 0 && m_stack.size() > 1) {
            m_infoStart = m_lastOpen;
            m_infoDepth = int(m_stack.size());
        }
        return;
    case Kw::DocFmt:
        if (s.dest == Dest::Text && m_stack.size() == 1) {
            const QByteArray w(word.data(), qsizetype(word.size()));
            const QByteArray v = hasParam ? QByteArray::number(p) : QByteArray();
            auto it = std::find_if(m_docFmt.begin(), m_docFmt.end(), [&](const auto &e) { return e.first == w; });
            if (it != m_docFmt.end())
                it->second = v;
            else
                m_docFmt.append({w, v});
        }
        return;
    case Kw::Fonttbl:
        s.dest = Dest::FontTable;
        return;
    case Kw::Colortbl:
        s.dest = Dest::ColorTable;
        return;
    case Kw::Deff:
        m_deff = p;
        return;
    case Kw::Bin: {
        // Binary data: skip its bytes whatever the destination.
        const qsizetype n = hasParam && param > 0 ? qsizetype(std::min<long long>(param, m_data.size() - m_pos)) : 0;
        m_pos += n;
        return;
    }
    case Kw::Uc:
        s.uc = std::clamp(p, 0, 10);
        return;
    default:
        break;
    }

    if (s.dest == Dest::FontTable) {
        if (kw == Kw::F) {
            commitFontName();
            m_curFont = p;
            m_fontName.clear();
        } else if (kw == Kw::U) {
            const int code = p < 0 ? p + 65536 : p;
            if (code > 0 && code <= 0xFFFF && m_fontName.size() < 256)
                m_fontName.append(cp1252::encode(QString(QChar(char16_t(code)))));
            m_skipChars = s.uc;
        }
        return;
    }
    if (s.dest == Dest::ColorTable) {
        const int c = std::clamp(p, 0, 255);
        if (kw == Kw::Red)
            m_r = c, m_hasComponent = true;
        else if (kw == Kw::Green)
            m_g = c, m_hasComponent = true;
        else if (kw == Kw::Blue)
            m_b = c, m_hasComponent = true;
        return;
    }

    switch (kw) {
    case Kw::Par:
    case Kw::Sect:
    case Kw::Row:
        finishParagraph();
        break;
    case Kw::Page:
        // Right after \par it starts the next paragraph's page; it is not a
        // paragraph of its own.
        if (!m_cur.runs.isEmpty())
            finishParagraph();
        m_pendingPageBreak = true;
        break;
    case Kw::Pard:
        s.para = ParaProps();
        break;
    case Kw::Plain:
        s.chr = plainProps();
        break;
    case Kw::Line:
        text(QChar::LineSeparator);
        break;
    case Kw::Tab:
    case Kw::Cell:
        text(QLatin1Char('\t'));
        break;
    case Kw::B: s.chr.bold = on; break;
    case Kw::I: s.chr.italic = on; break;
    case Kw::Ul: s.chr.underline = on; break;
    case Kw::UlNone: s.chr.underline = false; break;
    case Kw::Strike: s.chr.strike = on; break;
    case Kw::V: s.chr.hidden = on; break;
    case Kw::Caps: s.chr.caps = on ? 1 : (s.chr.caps == 1 ? 0 : s.chr.caps); break;
    case Kw::Scaps: s.chr.caps = on ? 2 : (s.chr.caps == 2 ? 0 : s.chr.caps); break;
    case Kw::Super: s.chr.vpos = 1; break;
    case Kw::Sub: s.chr.vpos = 2; break;
    case Kw::NoSuperSub: s.chr.vpos = 0; break;
    case Kw::F: s.chr.font = p; break;
    case Kw::Fs: s.chr.halfPoints = hasParam ? std::clamp(p, 2, 3276) : 24; break;
    case Kw::Cf: s.chr.fg = std::max(p, 0); break;
    case Kw::Cb:
    case Kw::Chcbpat:
    case Kw::Highlight: s.chr.bg = std::max(p, 0); break;
    case Kw::Ql: s.para.align = 0; break;
    case Kw::Qc: s.para.align = 1; break;
    case Kw::Qr: s.para.align = 2; break;
    case Kw::Qj: s.para.align = 3; break;
    case Kw::Li: s.para.li = std::clamp(p, -31680, 31680); break;
    case Kw::Ri: s.para.ri = std::clamp(p, -31680, 31680); break;
    case Kw::Fi: s.para.fi = std::clamp(p, -31680, 31680); break;
    case Kw::Sb: s.para.sb = std::clamp(p, 0, 31680); break;
    case Kw::Sa: s.para.sa = std::clamp(p, 0, 31680); break;
    case Kw::Cbpat: s.para.cbpat = std::max(p, 0); break;
    case Kw::Pagebb: s.para.pageBreakBefore = on; break;
    case Kw::Sl: s.para.sl = hasParam ? std::clamp(p, -31680, 31680) : 0; break;
    case Kw::Slmult: s.para.slmult = on; break;
    case Kw::Tqc: s.para.nextTabKind = 1; break;
    case Kw::Tqr: s.para.nextTabKind = 2; break;
    case Kw::Tqdec: s.para.nextTabKind = 3; break;
    case Kw::Tx:
        if (s.para.tabs.size() < 64)
            s.para.tabs.append({std::clamp(p, 0, 31680), s.para.nextTabKind});
        s.para.nextTabKind = 0;
        break;
    case Kw::U: {
        const int code = p < 0 ? p + 65536 : p;
        if (code > 0 && code <= 0xFFFF)
            text(QChar(char16_t(code)));
        else if (code != 0)
            text(QChar::ReplacementCharacter);
        m_skipChars = s.uc;
        break;
    }
    case Kw::Emdash: text(QChar(0x2014)); break;
    case Kw::Endash: text(QChar(0x2013)); break;
    case Kw::Lquote: text(QChar(0x2018)); break;
    case Kw::Rquote: text(QChar(0x2019)); break;
    case Kw::Ldblquote: text(QChar(0x201C)); break;
    case Kw::Rdblquote: text(QChar(0x201D)); break;
    case Kw::Bullet: text(QChar(0x2022)); break;
    case Kw::Emspace: text(QChar(0x2003)); break;
    case Kw::Enspace: text(QChar(0x2002)); break;
    case Kw::Qmspace: text(QChar(0x2005)); break;
    default:
        break;
    }
}

inline bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

ReadResult Reader::parse()
{
    const qsizetype n = m_data.size();
    if (n > m_limits.maxBytes)
        return {ReadStatus::Failed, kTooLarge};
    const char *d = m_data.constData();
    // Leading blanks (and a UTF-8 byte-order mark some tools add) are tolerated.
    if (n >= 3 && uchar(d[0]) == 0xEF && uchar(d[1]) == 0xBB && uchar(d[2]) == 0xBF)
        m_pos = 3;
    while (m_pos < n && (d[m_pos] == ' ' || d[m_pos] == '\r' || d[m_pos] == '\n' || d[m_pos] == '\t'))
        ++m_pos;
    if (n - m_pos < 5 || std::string_view(d + m_pos, 5) != "{\\rtf")
        return {ReadStatus::Failed, kNotRtf};

    bool closed = false;
    m_stack.reserve(64);
    while (m_pos < n && !m_stop) {
        const char c = d[m_pos++];
        if (c == '{') {
            m_lastOpen = m_pos - 1;
            if (m_stack.isEmpty())
                m_stack.append(State());
            else
                openGroup();
        } else if (c == '}') {
            if (m_stack.isEmpty()) {
                m_damaged = true;
                continue;
            }
            if (m_overflow == 0 && m_stack.size() == 1) {
                closed = true;
                break; // end of the document; anything after it is not RTF
            }
            closeGroup();
        } else if (m_stack.isEmpty()) {
            // Text outside the outermost group is not part of the document.
            m_damaged = true;
        } else if (c == '\\') {
            if (m_pos >= n)
                break;
            const char c2 = d[m_pos];
            if (isLetter(c2)) {
                const qsizetype start = m_pos;
                while (m_pos < n && isLetter(d[m_pos]))
                    ++m_pos;
                std::string_view word(d + start, size_t(std::min<qsizetype>(m_pos - start, 32)));
                bool hasParam = false;
                bool neg = false;
                long long param = 0;
                if (m_pos < n && d[m_pos] == '-' && m_pos + 1 < n && isDigit(d[m_pos + 1])) {
                    neg = true;
                    ++m_pos;
                }
                int digits = 0;
                while (m_pos < n && isDigit(d[m_pos])) {
                    // Past ten digits the number is nonsense; read on without overflowing.
                    if (digits < 10)
                        param = param * 10 + (d[m_pos] - '0');
                    ++digits;
                    ++m_pos;
                    hasParam = true;
                }
                if (neg)
                    param = -param;
                if (m_pos < n && d[m_pos] == ' ')
                    ++m_pos;
                controlWord(word, hasParam, param);
            } else if (c2 == '\'') {
                m_pos++;
                const int h1 = m_pos < n ? hexValue(d[m_pos]) : -1;
                const int h2 = m_pos + 1 < n ? hexValue(d[m_pos + 1]) : -1;
                if (h1 >= 0 && h2 >= 0) {
                    m_pos += 2;
                    m_skipNextDest = false;
                    hexByte(uchar(h1 * 16 + h2));
                } else {
                    m_damaged = true;
                }
            } else {
                ++m_pos;
                if (c2 != '*')
                    m_skipNextDest = false;
                controlSymbol(c2);
            }
        } else if (c == '\r' || c == '\n') {
            // Line breaks of the source are not text.
        } else {
            m_skipNextDest = false;
            const uchar u = uchar(c);
            if (c == '\t')
                text(QLatin1Char('\t'));
            else if (u >= 0x20)
                text(cp1252::decodeByte(u));
        }
    }
    if (!closed)
        m_damaged = true;
    // A last paragraph without \par still belongs to the document.
    if (!m_cur.runs.isEmpty()) {
        if (m_stack.isEmpty())
            m_stack.append(State());
        finishParagraph();
    }
    if (m_stop)
        return {ReadStatus::Recovered, kTooLong};
    if (m_damaged)
        return {ReadStatus::Recovered, kDamaged};
    return {};
}

QTextCharFormat charFormat(const CharProps &c, int deff, const QHash<int, QString> &fonts,
                           const QVector<QColor> &colors)
{
    QTextCharFormat f;
    const auto font = fonts.constFind(c.font < 0 ? deff : c.font);
    if (font != fonts.constEnd())
        f.setFontFamilies(QStringList{*font});
    f.setFontPointSize(c.halfPoints / 2.0);
    if (c.bold)
        f.setFontWeight(QFont::Bold);
    if (c.italic)
        f.setFontItalic(true);
    if (c.underline)
        f.setFontUnderline(true);
    if (c.strike)
        f.setFontStrikeOut(true);
    if (c.caps == 1)
        f.setFontCapitalization(QFont::AllUppercase);
    else if (c.caps == 2)
        f.setFontCapitalization(QFont::SmallCaps);
    if (c.vpos == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (c.vpos == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (c.fg > 0 && c.fg < colors.size() && colors[c.fg].isValid())
        f.setForeground(colors[c.fg]);
    if (c.bg > 0 && c.bg < colors.size() && colors[c.bg].isValid())
        f.setBackground(colors[c.bg]);
    return f;
}

QTextBlockFormat blockFormat(const ParaProps &p, const QVector<QColor> &colors)
{
    QTextBlockFormat f;
    static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
    f.setAlignment(aligns[p.align]);
    if (p.li)
        f.setLeftMargin(p.li / kTwipsPerPixel);
    if (p.ri)
        f.setRightMargin(p.ri / kTwipsPerPixel);
    if (p.fi)
        f.setTextIndent(p.fi / kTwipsPerPixel);
    if (p.sb)
        f.setTopMargin(p.sb / kTwipsPerPixel);
    if (p.sa)
        f.setBottomMargin(p.sa / kTwipsPerPixel);
    if (p.cbpat > 0 && p.cbpat < colors.size() && colors[p.cbpat].isValid())
        f.setBackground(colors[p.cbpat]);
    if (p.pageBreakBefore)
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (p.sl > 0 && p.slmult)
        f.setLineHeight(p.sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (p.sl > 0)
        f.setLineHeight(p.sl / kTwipsPerPixel, QTextBlockFormat::MinimumHeight);
    else if (p.sl < 0)
        f.setLineHeight(-p.sl / kTwipsPerPixel, QTextBlockFormat::FixedHeight);
    if (!p.tabs.isEmpty()) {
        static const QTextOption::TabType kinds[] = {QTextOption::LeftTab, QTextOption::CenterTab,
                                                     QTextOption::RightTab, QTextOption::DelimiterTab};
        QList<QTextOption::Tab> tabs;
        for (const auto &[pos, kind] : p.tabs)
            tabs << QTextOption::Tab(pos / kTwipsPerPixel, kinds[kind], kind == 3 ? QChar(u',') : QChar());
        f.setTabPositions(tabs);
    }
    return f;
}

void Reader::build(QTextDocument *doc) const
{
    doc->clear();
    QTextCursor cur(doc);
    cur.beginEditBlock();
    bool first = true;
    for (const Paragraph &p : m_paras) {
        const QTextBlockFormat bf = blockFormat(p.props, m_colors);
        const QTextCharFormat endFmt = charFormat(p.endProps, m_deff, m_fonts, m_colors);
        if (first) {
            cur.setBlockFormat(bf);
            cur.setBlockCharFormat(endFmt);
            first = false;
        } else {
            cur.insertBlock(bf, endFmt);
        }
        for (const Run &r : p.runs)
            cur.insertText(r.text, charFormat(r.props, m_deff, m_fonts, m_colors));
    }
    cur.endEditBlock();
    QByteArray fmt;
    for (const auto &[w, v] : m_docFmt)
        fmt += '\\' + w + v;
    doc->setProperty(kPageSetupProperty, fmt);
    // Only a whole group is kept; a cut one would unbalance the file written.
    doc->setProperty(kInfoProperty, m_infoDepth < 0 ? m_info : QByteArray());
    doc->setModified(false);
}

} // namespace

ReadResult read(const QByteArray &data, QTextDocument *doc, const ReadLimits &limits)
{
    Reader reader(data, limits);
    const ReadResult result = reader.parse();
    if (!result.failed())
        reader.build(doc);
    return result;
}

ReadResult readFile(const QString &path, QTextDocument *doc, const ReadLimits &limits)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {ReadStatus::Failed, QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(path, f.errorString())};
    if (f.size() > limits.maxBytes)
        return {ReadStatus::Failed, kTooLarge};
    return read(f.readAll(), doc, limits);
}

} // namespace rtf
