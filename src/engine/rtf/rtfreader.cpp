/*
 * Reads RTF bytes into an intermediate model, then builds a QTextDocument from it. Reader::parse
 * scans the input once, splitting it into braces, control words, control symbols, hex escapes and
 * plain text. A stack of State, one copy per group, carries character and paragraph properties and
 * the current destination. That destination routes bytes to paragraph text, the font or colour
 * table, picture data or shape properties. Paragraphs, cell paragraphs and rows gather into
 * m_items, m_tables and m_pictures as \par, \cell and \row close them. build then turns these into
 * blocks, QTextTables with merged cells and data-URL images. It also stores page setup and the
 * {\info} group as document properties. Reaching a limit ends parsing with Recovered.
 */
#include "rtf.h"
#include "cp1252.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImageReader>
#include <QTextTable>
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
    // Half points, as \fs gives them: 24 is 12 pt, the size \fs takes when it has no parameter.
    int halfPoints = 24;
    bool bold = false, italic = false, underline = false, strike = false, hidden = false;
    int vpos = 0; // 1 superscript, 2 subscript
    int caps = 0; // 1 all capitals, 2 small capitals (shown so, stored as typed)
    // Both index m_colors. charFormat applies only indexes above 0, so index 0 never colours text.
    int fg = 0, bg = 0; // colour table indexes, 0 = automatic / none
    bool operator==(const CharProps &) const = default;
};

// One side of a paragraph's or a cell's border, as the file has it (twips).
struct BorderProps {
    // Width and space are twips; color is an index into the colour table.
    int style = 0; // BorderStyle
    int width = 0, space = 0, color = 0;
    bool operator==(const BorderProps &) const = default;
};

// The group's paragraph properties, copied into each Paragraph when it closes. A paragraph
// therefore takes the properties in force at its end, not at its start.
struct ParaProps {
    int align = 0; // 0 left, 1 centre, 2 right, 3 justify
    bool intbl = false;
    BorderProps border[4]; // top, left, bottom, right
    // Twips: left and right indents, first-line indent, space before and after.
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0;
    int cbpat = 0;
    bool pageBreakBefore = false;
    int sl = 0;          // line spacing: > 0 at least (or lines of 240 with slmult), < 0 exactly, twips
    bool slmult = false;
    QVector<QPair<int, int>> tabs; // position in twips, kind (0 left, 1 centre, 2 right, 3 decimal)
    // Set by \tqc, \tqr or \tqdec and used by the next \tx, which then resets it to a left tab.
    int nextTabKind = 0;
};

// Where characters of the current group go. Skip drops both text and control words until the group
// closes, since the destination lives in the group's State and is popped with it.
enum class Dest { Text, FontTable, ColorTable, Pict, Shape, ShapeName, Skip };

struct State {
    CharProps chr;
    ParaProps para;
    Dest dest = Dest::Text;
    int uc = 1;
};

struct Run {
    CharProps props;
    QString text;
    // When it is set, text is empty and text() never appends to this run.
    int picture = -1; // index into the pictures read; text is empty then
};

struct Paragraph {
    ParaProps props;
    // The character format at the paragraph's end. It becomes the block's character format, so an
    // empty paragraph keeps its font and size.
    CharProps endProps; // formatting of an empty paragraph
    QVector<Run> runs;
};

struct Picture {
    QByteArray data; // PNG or JPEG file bytes
    QByteArray mime;
    double width = 0, height = 0; // pixels of the document
};

// A cell as \cellx closes it.
struct CellDef {
    int right = 0; // twips from the row's origin
    BorderProps border[4];
    int shading = 0;
    int valign = 0; // 0 top, 1 centre, 2 bottom
    // -1 falls back to the row's padding, then to the row's gap (see cellFormat).
    int pad[4] = {-1, -1, -1, -1}; // top, left, bottom, right; -1 = the row's
    bool hmerged = false, vfirst = false, vmerged = false;
};

struct RowDef {
    // left is \trleft and gap is \trgaph, both twips; align 0, 1, 2 is left, centre, right.
    int left = 0, gap = 0, align = 0;
    int pad[4] = {-1, -1, -1, -1};
    QVector<CellDef> cells;
};

struct Row {
    RowDef def;
    // One paragraph list per cell, paired by index with def.cells once finishRow has padded either
    // side.
    QVector<QVector<Paragraph>> cells;
};

struct Table {
    QVector<Row> rows;
};

// What the body holds, in order: a paragraph, or a table.
struct Item {
    // para is a body paragraph when table is -1; otherwise table indexes m_tables and para is
    // unused.
    Paragraph para;
    int table = -1;
};

enum class Kw {
    Unknown, Par, Pard, Plain, Line, Tab, Page, Sect, Cell, Row,
    B, I, Ul, UlNone, Strike, V, Caps, Scaps, Super, Sub, NoSuperSub, F, Fs, Cf, Cb, Chcbpat, Highlight,
    Ql, Qc, Qr, Qj, Li, Ri, Fi, Sb, Sa, Cbpat, Pagebb, Sl, Slmult, Tx, Tqc, Tqr, Tqdec,
    U, Uc, Bin, Deff, Fonttbl, Colortbl, Red, Green, Blue, SkipDest, Info, DocFmt,
    Emdash, Endash, Lquote, Rquote, Ldblquote, Rdblquote, Bullet, Emspace, Enspace, Qmspace,
    NestCell, NestRow, Trowd, Cellx, Intbl, Trleft, Trgaph, Trqc, Trqr, Trql, Trpadd, Clpad, Clcbpat, Clvert,
    Clmgf, Clmrg, Clvmgf, Clvmrg, BrdrSide, Box, BrdrOther, BrdrStyle, Brdrw, Brsp, Brdrcf,
    Pict, ShpPict, Picw, Pich, Picwgoal, Pichgoal, Picscalex, Picscaley, Blip,
    Shp, ShpInst, ShpRect, Sp, Sn, Sv,
};

// Built once, on the first call. Keys are views of string literals, and lookups use views of at
// most 32 letters from the input.
const std::unordered_map<std::string_view, Kw> &keywords()
{
    static const std::unordered_map<std::string_view, Kw> map = {
        {"par", Kw::Par}, {"pard", Kw::Pard}, {"plain", Kw::Plain}, {"line", Kw::Line}, {"tab", Kw::Tab},
        {"page", Kw::Page}, {"sect", Kw::Sect}, {"cell", Kw::Cell}, {"nestcell", Kw::NestCell}, {"row", Kw::Row},
        {"nestrow", Kw::NestRow},
        // Tables
        {"trowd", Kw::Trowd}, {"cellx", Kw::Cellx}, {"intbl", Kw::Intbl}, {"trleft", Kw::Trleft},
        {"trgaph", Kw::Trgaph}, {"trqc", Kw::Trqc}, {"trqr", Kw::Trqr}, {"trql", Kw::Trql},
        {"trpaddt", Kw::Trpadd}, {"trpaddl", Kw::Trpadd}, {"trpaddb", Kw::Trpadd}, {"trpaddr", Kw::Trpadd},
        {"clpadt", Kw::Clpad}, {"clpadl", Kw::Clpad}, {"clpadb", Kw::Clpad}, {"clpadr", Kw::Clpad},
        {"clcbpat", Kw::Clcbpat}, {"clvertalt", Kw::Clvert}, {"clvertalc", Kw::Clvert}, {"clvertalb", Kw::Clvert},
        {"clmgf", Kw::Clmgf}, {"clmrg", Kw::Clmrg}, {"clvmgf", Kw::Clvmgf}, {"clvmrg", Kw::Clvmrg},
        // Borders of paragraphs and cells
        {"brdrt", Kw::BrdrSide}, {"brdrl", Kw::BrdrSide}, {"brdrb", Kw::BrdrSide}, {"brdrr", Kw::BrdrSide},
        {"clbrdrt", Kw::BrdrSide}, {"clbrdrl", Kw::BrdrSide}, {"clbrdrb", Kw::BrdrSide}, {"clbrdrr", Kw::BrdrSide},
        {"box", Kw::Box}, {"brdrbtw", Kw::BrdrOther}, {"brdrbar", Kw::BrdrOther}, {"chbrdr", Kw::BrdrOther},
        {"trbrdrt", Kw::BrdrOther}, {"trbrdrl", Kw::BrdrOther}, {"trbrdrb", Kw::BrdrOther}, {"trbrdrr", Kw::BrdrOther},
        {"trbrdrh", Kw::BrdrOther}, {"trbrdrv", Kw::BrdrOther}, {"pgbrdrt", Kw::BrdrOther}, {"pgbrdrl", Kw::BrdrOther},
        {"pgbrdrb", Kw::BrdrOther}, {"pgbrdrr", Kw::BrdrOther},
        {"brdrnone", Kw::BrdrStyle}, {"brdrnil", Kw::BrdrStyle}, {"brdrs", Kw::BrdrStyle}, {"brdrth", Kw::BrdrStyle},
        {"brdrdb", Kw::BrdrStyle}, {"brdrdot", Kw::BrdrStyle}, {"brdrdash", Kw::BrdrStyle}, {"brdrhair", Kw::BrdrStyle},
        {"brdrdashsm", Kw::BrdrStyle}, {"brdrsh", Kw::BrdrOther},
        {"brdrw", Kw::Brdrw}, {"brsp", Kw::Brsp}, {"brdrcf", Kw::Brdrcf},
        // Pictures
        {"pict", Kw::Pict}, {"shppict", Kw::ShpPict}, {"picw", Kw::Picw}, {"pich", Kw::Pich},
        {"picwgoal", Kw::Picwgoal}, {"pichgoal", Kw::Pichgoal}, {"picscalex", Kw::Picscalex},
        {"picscaley", Kw::Picscaley}, {"pngblip", Kw::Blip}, {"jpegblip", Kw::Blip}, {"emfblip", Kw::Blip},
        {"wmetafile", Kw::Blip}, {"macpict", Kw::Blip}, {"pmmetafile", Kw::Blip}, {"dibitmap", Kw::Blip},
        {"wbitmap", Kw::Blip},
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
        {"stylesheet", Kw::SkipDest}, {"object", Kw::SkipDest},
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
        {"nonshppict", Kw::SkipDest}, {"shprslt", Kw::SkipDest},
        // A drawing shape: only its picture (property "pib") is read.
        {"shp", Kw::Shp}, {"shpinst", Kw::ShpInst}, {"shpleft", Kw::ShpRect}, {"shptop", Kw::ShpRect},
        {"shpright", Kw::ShpRect}, {"shpbottom", Kw::ShpRect}, {"sp", Kw::Sp}, {"sn", Kw::Sn}, {"sv", Kw::Sv},
        {"objdata", Kw::SkipDest}, {"datafield", Kw::SkipDest}, {"falt", Kw::SkipDest},
    };
    return map;
}

// Font and colour tables stop growing at this many entries.
constexpr qsizetype kMaxTableEntries = 65536; // fonts, colours

const QString kNotRtf = QStringLiteral("O arquivo não está no formato RTF.");
const QString kTooLarge = QStringLiteral("O arquivo RTF é grande demais para ser aberto.");
const QString kTooLong = QStringLiteral("O arquivo RTF é longo demais; foi lida apenas a parte inicial do texto.");
const QString kDamaged =
    QStringLiteral("O arquivo RTF está incompleto ou danificado; o texto foi lido até onde foi possível.");

// One Reader per read. parse fills the model and build, a const method, turns it into a document
// afterwards.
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
    // The font number being defined. Its name bytes gather in m_fontName until a ';', the next \f
    // or the group's end commits them.
    int m_curFont = -1;
    QByteArray m_fontName;
    QVector<QColor> m_colors;
    // Components of the colour entry being read. If no component word came before the ';', the
    // entry is automatic (an invalid QColor).
    int m_r = 0, m_g = 0, m_b = 0;
    bool m_hasComponent = false;
    // Output
    QVector<Item> m_items;
    QVector<Table> m_tables;
    QVector<Picture> m_pictures;
    // The paragraph being filled, by text() and finishPicture().
    Paragraph m_cur;
    // Set by \page; applied to the next paragraph that closes.
    bool m_pendingPageBreak = false;
    // Checked against maxRuns and maxParagraphs; crossing either sets m_stop.
    int m_runCount = 0;
    int m_paraCount = 0;
    // Table being read: the row's definition (\trowd ... \cellx), the cells
    // of the row so far, the paragraphs of the cell so far.
    RowDef m_rowDef;
    CellDef m_cellDef;
    QVector<QVector<Paragraph>> m_rowCells;
    QVector<Paragraph> m_cellParas;
    Table m_table;
    // Cells of every table read so far, never reset between tables; checked against maxTableCells.
    qsizetype m_tableCells = 0;
    // Which border the next \brdrs, \brdrw... describe: 1 paragraph, 2 cell;
    // the sides as bits (top, left, bottom, right).
    int m_brdKind = 0, m_brdSides = 0;
    // Picture being read
    struct PictState {
        QByteArray data, mime;
        int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
        // A first hex digit waiting for its pair, or -1.
        int nibble = -1;
        // False once a blip word other than PNG or JPEG is seen; the picture is then dropped.
        bool known = true;
        int shapeW = 0, shapeH = 0; // twips, the drawing shape's own size
    } m_pict;
    // Stack depth at which \pict opened; closing that group finishes the picture. -1 when none is
    // open, and a \pict inside an open one is skipped.
    int m_pictDepth = -1;
    // Drawing shape being read: its rectangle and the property named last.
    int m_shpRect[4] = {0, 0, 0, 0}; // left, top, right, bottom
    // Name of the shape property from the last \sn group, matched against "pib".
    QByteArray m_spName;
    // Kept as read, for writing back
    QVector<QPair<QByteArray, QByteArray>> m_docFmt; // word, parameter
    QByteArray m_info;
    qsizetype m_lastOpen = -1; // offset of the last '{'
    // Offset of the kept {\info group's '{' and the stack depth it opened at. m_infoDepth is -1
    // when none is open.
    qsizetype m_infoStart = -1;
    int m_infoDepth = -1;
    // False only in the reader that re-parses an info group, so that check does not repeat itself.
    bool m_keepInfo = true;
    bool m_stop = false; // a limit was reached

    // The innermost group's state; parse puts a root State on the stack before any call.
    State &st() { return m_stack.last(); }
    // \plain resets character properties but keeps the default font.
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
    void finishCell(bool explicitCell);
    void finishRow();
    void closeTable();
    void finishPicture();
    void borderWord(Kw kw, std::string_view word, int p);
    void commitFontName();
    void buildParagraph(QTextCursor &cur, const Paragraph &p, bool reuseBlock) const;
    void buildTable(QTextCursor &cur, const Table &t) const;
};

// A new group starts as a copy of its parent's state, so changes made inside vanish at '}'. Past
// maxDepth the group is only counted: words inside it change the deepest kept group, and the
// matching '}' pops nothing.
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
    // The info group just closed. Its bytes run from its '{' through this '}', since m_pos is past
    // the brace.
    if (m_infoDepth == m_stack.size()) {
        m_infoDepth = -1;
        // Written back as it stands, so only a group that reads cleanly.
        const QByteArray info = m_data.mid(m_infoStart, m_pos - m_infoStart);
        // Raw \bin bytes rule the group out. Otherwise it is re-parsed wrapped as a document and
        // kept only if that read is Ok, so a damaged group is never written back.
        if (m_keepInfo && !info.contains("\\bin")) {
            Reader check("{\\rtf1" + info + "}", m_limits);
            check.m_keepInfo = false;
            if (check.parse().ok())
                m_info = info;
        }
    }
    // A font entry that ends without ';' is committed when its group closes.
    if (st().dest == Dest::FontTable)
        commitFontName();
    // The picture is finished while its group's state is still on the stack, so its run takes that
    // group's character properties.
    if (m_pictDepth == m_stack.size())
        finishPicture();
    m_stack.removeLast();
}

void Reader::commitFontName()
{
    // Nothing is committed without both a \f number and some name bytes.
    if (m_curFont < 0 || m_fontName.isEmpty())
        return;
    QString name = cp1252::decode(m_fontName).trimmed();
    // Covers a ';' that arrived as a hex byte, which bypasses the check in text().
    if (name.endsWith(QLatin1Char(';')))
        name.chop(1);
    // A full table still accepts a new name for an existing number; a later definition of a number
    // replaces the earlier one.
    if (!name.isEmpty() && (m_fonts.size() < kMaxTableEntries || m_fonts.contains(m_curFont)))
        m_fonts.insert(m_curFont, name.trimmed());
    m_fontName.clear();
}

// The paragraph takes the paragraph and character properties in force now. Table paragraphs go to
// the current cell. Any other paragraph first closes an open table, so the table comes before it
// in m_items.
void Reader::finishParagraph()
{
    Paragraph p = std::move(m_cur);
    m_cur = Paragraph();
    p.props = st().para;
    p.props.pageBreakBefore = p.props.pageBreakBefore || m_pendingPageBreak;
    m_pendingPageBreak = false;
    p.endProps = st().chr;
    if (p.props.intbl) {
        m_cellParas.append(std::move(p));
    } else {
        closeTable();
        m_items.append(Item{std::move(p), -1});
    }
    // Parsing stops after the paragraph that reaches the limit.
    if (++m_paraCount >= m_limits.maxParagraphs)
        m_stop = true;
}

// Limits both the \cellx definitions kept for a row and the cells a row collects.
constexpr int kMaxCells = 64; // cells of a row, as word processors allow

// \cell: the paragraph at hand is the cell's last. Without \cell (a row or
// a table cut short) only a paragraph with text is.
void Reader::finishCell(bool explicitCell)
{
    // An explicit \cell closes even an empty paragraph, so an empty cell still has one paragraph.
    // intbl is forced for the call, so the paragraph goes to the cell even without \intbl, then
    // restored.
    if (explicitCell || !m_cur.runs.isEmpty()) {
        const bool intbl = st().para.intbl;
        st().para.intbl = true;
        finishParagraph();
        st().para.intbl = intbl;
    }
    // Nothing to add, for example finishCell(false) with no text and no cell paragraphs.
    if (m_cellParas.isEmpty())
        return;
    // From the 65th cell on, paragraphs join the row's last cell instead of making new cells.
    if (m_rowCells.size() >= kMaxCells)
        m_rowCells.last().append(m_cellParas);
    else
        m_rowCells.append(m_cellParas);
    m_cellParas.clear();
}

// Turns the collected cells and the current row definition into a Row on m_table.
void Reader::finishRow()
{
    if (!m_cur.runs.isEmpty() || !m_cellParas.isEmpty())
        finishCell(false);
    // A \row with neither cells nor definitions adds nothing.
    if (m_rowCells.isEmpty() && m_rowDef.cells.isEmpty())
        return;
    Row row{m_rowDef, std::move(m_rowCells)};
    m_rowCells = {};
    // Cells beyond the definitions get an inch each; definitions beyond the
    // cells are empty cells.
    while (row.def.cells.size() < row.cells.size()) {
        CellDef d;
        // Example: left 0, one definition ending at 2000, three cells. The missing definitions end
        // at 3440 and 4880.
        d.right = (row.def.cells.isEmpty() ? row.def.left : row.def.cells.last().right) + 1440;
        row.def.cells.append(d);
    }
    // Cells the file defined but left without text become empty cells.
    while (row.cells.size() < row.def.cells.size())
        row.cells.append(QVector<Paragraph>{});
    // The count includes this row, so the row that crosses the limit is dropped and parsing stops.
    m_tableCells += row.cells.size();
    if (m_tableCells > m_limits.maxTableCells) {
        m_stop = true;
        return;
    }
    m_table.rows.append(std::move(row));
}

// Flushes a half-read row, then moves the finished table into m_tables. Rows stay in one table
// until a paragraph outside any table closes it.
void Reader::closeTable()
{
    if (!m_rowCells.isEmpty() || !m_cellParas.isEmpty())
        finishRow();
    if (m_table.rows.isEmpty())
        return;
    m_tables.append(std::move(m_table));
    m_table = Table();
    // The body refers to the table by its index in m_tables.
    m_items.append(Item{Paragraph(), int(m_tables.size() - 1)});
}

// A picture is kept only when its bytes are a PNG or JPEG image of a sane
// size. Other kinds (metafiles, bitmaps) and damaged data are dropped.
void Reader::finishPicture()
{
    // Reset first, so a later \pict starts clean even when this one is dropped.
    m_pictDepth = -1;
    PictState pict = std::move(m_pict);
    m_pict = PictState();
    // Dropped without counting a run: unknown blip types, no \pngblip or \jpegblip, or no bytes.
    if (!pict.known || pict.mime.isEmpty() || pict.data.isEmpty())
        return;
    QBuffer buf(&pict.data);
    buf.open(QIODevice::ReadOnly);
    // size() reads only the image header, enough to check the dimensions.
    QImageReader ir(&buf, pict.mime == "image/png" ? "png" : "jpeg");
    const QSize px = ir.size();
    // Images above 64 Mi pixels, or with no size, are dropped.
    if (!px.isValid() || px.isEmpty() || qint64(px.width()) * px.height() > 64LL * 1024 * 1024)
        return;
    // Size in document pixels. A shape's size wins, then the goal size, then \picw or \pich, then
    // the image's own pixels. The scale, clamped to 1 to 10000 percent, applies after. Example:
    // goal 2880 twips at scale 50 gives 2880 * 50 / 100 / 15 = 96 px, clamped to 1 to 4000.
    auto extent = [](int shape, int goal, int picw, int natural, int scale) {
        if (shape > 0) // a shape's picture fills the shape
            return std::clamp(shape / kTwipsPerPixel, 1.0, kMaxPicturePixels);
        const double tw = goal > 0 ? goal : picw > 0 ? picw * kTwipsPerPixel : natural * kTwipsPerPixel;
        return std::clamp(tw * std::clamp(scale, 1, 10000) / 100.0 / kTwipsPerPixel, 1.0, kMaxPicturePixels);
    };
    Picture pic;
    pic.mime = pict.mime;
    pic.width = extent(pict.shapeW, pict.goalw, pict.picw, px.width(), pict.scalex);
    pic.height = extent(pict.shapeH, pict.goalh, pict.pich, px.height(), pict.scaley);
    pic.data = std::move(pict.data);
    if (++m_runCount > m_limits.maxRuns) {
        m_stop = true;
        return;
    }
    m_pictures.append(std::move(pic));
    // The picture becomes a run of the current paragraph with the current character properties.
    m_cur.runs.append(Run{st().chr, QString(), int(m_pictures.size() - 1)});
}

// A side word (\brdrt, \clbrdrb, \box) starts a border description and clears the sides it names.
// The style, width, spacing and colour words after it apply to those sides: of the paragraph
// (st().para) or of the cell being defined (m_cellDef).
void Reader::borderWord(Kw kw, std::string_view word, int p)
{
    if (kw == Kw::BrdrSide || kw == Kw::Box || kw == Kw::BrdrOther) {
        m_brdKind = 0;
        m_brdSides = 0;
        if (kw == Kw::BrdrOther)
            return; // borders not kept: between paragraphs, of characters, rows, pages
        const bool cell = word.substr(0, 2) == "cl";
        // \box has no side letter; 'x' falls through to 15, all four sides.
        const char side = kw == Kw::Box ? 'x' : word.back();
        m_brdKind = cell ? 2 : 1;
        // Bits 1, 2, 4, 8 for t, l, b, r, matching border[]'s order top, left, bottom, right.
        m_brdSides = side == 't' ? 1 : side == 'l' ? 2 : side == 'b' ? 4 : side == 'r' ? 8 : 15;
        for (int i = 0; i < 4; ++i)
            if (m_brdSides & (1 << i))
                (cell ? m_cellDef.border[i] : st().para.border[i]) = BorderProps();
        return;
    }
    // Border words without a side word before them, or after one not kept, change nothing.
    if (m_brdKind == 0)
        return;
    for (int i = 0; i < 4; ++i) {
        if (!(m_brdSides & (1 << i)))
            continue;
        BorderProps &b = m_brdKind == 2 ? m_cellDef.border[i] : st().para.border[i];
        switch (kw) {
        case Kw::BrdrStyle:
            b.style = word == "brdrs"                          ? int(BorderStyle::Single)
                      : word == "brdrth"                       ? int(BorderStyle::Thick)
                      : word == "brdrdb"                       ? int(BorderStyle::Double)
                      : word == "brdrdot"                      ? int(BorderStyle::Dotted)
                      : word == "brdrdash" || word == "brdrdashsm" ? int(BorderStyle::Dashed)
                      : word == "brdrhair"                     ? int(BorderStyle::Hairline)
                                                               : int(BorderStyle::None);
            break;
        // Width clamped to 0..255 twips, spacing to 0..31680; colour is a table index.
        case Kw::Brdrw: b.width = std::clamp(p, 0, 255); break;
        case Kw::Brsp: b.space = std::clamp(p, 0, 31680); break;
        case Kw::Brdrcf: b.color = std::max(p, 0); break;
        default: break;
        }
    }
}

// Routes one character by the group's destination. Only Text destinations reach the paragraph.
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
        // Kept as code-page bytes, like names that arrive as \'hh escapes; commitFontName decodes
        // them all together. Names are capped at 256 bytes.
        if (m_fontName.size() < 256)
            m_fontName.append(cp1252::encode(QString(c)));
        return;
    case Dest::ColorTable:
        // Each ';' closes an entry, so a colour's index is its position in the table.
        if (c == QLatin1Char(';')) {
            if (m_colors.size() < kMaxTableEntries)
                m_colors.append(m_hasComponent ? QColor(m_r, m_g, m_b) : QColor());
            m_r = m_g = m_b = 0;
            m_hasComponent = false;
        }
        return;
    case Dest::Pict: {
        // Hex digits of the picture; blanks and line breaks between them are not data.
        const char16_t h = c.unicode();
        // Hex digits only; anything else between them is ignored.
        const int v = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
        if (v < 0)
            return;
        // High digit first: '8' then '9' gives the byte 0x89.
        if (m_pict.nibble < 0) {
            m_pict.nibble = v;
        } else {
            m_pict.data.append(char(m_pict.nibble * 16 + v));
            m_pict.nibble = -1;
        }
        return;
    }
    case Dest::ShapeName:
        // ASCII only, at most 32 characters.
        if (m_spName.size() < 32 && c.unicode() < 0x80)
            m_spName.append(char(c.unicode()));
        return;
    case Dest::Shape:
        return;
    case Dest::Text:
        break;
    }
    // Hidden text (\v) is dropped.
    if (s.chr.hidden)
        return;
    // Control characters and the document's own frame markers would split or
    // corrupt blocks; they are never text of a paragraph.
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != '\t' && u != QChar::LineSeparator) || u == QChar::ParagraphSeparator ||
        u == QChar::ObjectReplacementCharacter || (u >= 0xFDD0 && u <= 0xFDEF))
        return;
    // The text joins the last run when it has the same properties and is not a picture. Otherwise
    // a new run starts and counts toward maxRuns.
    if (!m_cur.runs.isEmpty() && m_cur.runs.last().props == s.chr && m_cur.runs.last().picture < 0)
        m_cur.runs.last().text.append(c);
    else if (++m_runCount <= m_limits.maxRuns)
        m_cur.runs.append(Run{s.chr, QString(c)});
    else
        m_stop = true;
}

// A \'hh byte. In the font table it is a raw name byte; elsewhere it is decoded from Windows-1252
// and handled as text.
void Reader::hexByte(unsigned char b)
{
    if (st().dest == Dest::FontTable) {
        // Font-table bytes do not pass through text(), so fallback skipping is done here.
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
        // Escaped braces and backslash are literal text.
        text(QLatin1Char(c));
        break;
    case '~':
        // \~ is a non-breaking space and \_ a non-breaking hyphen.
        text(QChar(0x00A0));
        break;
    case '_':
        text(QChar(0x2011));
        break;
    case '*':
        // \* marks the next control word as an optional destination. parse clears the flag on any
        // other input.
        m_skipNextDest = true;
        break;
    case '\r':
    case '\n':
        // A backslash before a line break acts as \par, unless it is being dropped as a fallback
        // character.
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

// Keeps parameters within half the int range, so sums such as prev + 31680 or p + 65536 cannot
// overflow.
int clampInt(long long v)
{
    return int(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2));
}

// One control word: \* skipping and fallback dropping first, then words valid in any destination,
// then words of the font table, picture, shape and colour table, then text and formatting words.
void Reader::controlWord(std::string_view word, bool hasParam, long long param)
{
    const auto &map = keywords();
    const auto it = map.find(word);
    const Kw kw = it == map.end() ? Kw::Unknown : it->second;
    State &s = st();

    // A destination marked with \* that we do not read is skipped whole.
    if (m_skipNextDest) {
        m_skipNextDest = false;
        // Under \*, only \shppict and a \shpinst inside a shape are read. Any other starred word,
        // known or not, makes the whole group Skip.
        if (kw != Kw::ShpPict && !(kw == Kw::ShpInst && s.dest == Dest::Shape)) {
            s.dest = Dest::Skip;
            return;
        }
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
    // A toggle with no parameter, or a nonzero one, turns on; \b0 turns off.
    const bool on = !hasParam || param != 0;
    switch (kw) {
    case Kw::Unknown:
        return;
    case Kw::SkipDest:
        s.dest = Dest::Skip;
        return;
    case Kw::Info:
        s.dest = Dest::Skip;
        // Kept only as "{\info": text before the word would be read once as
        // the document's and again with the group written back.
        if (m_info.isEmpty() && m_infoDepth < 0 && m_lastOpen >= 0 && m_stack.size() > 1 &&
            m_data.mid(m_lastOpen, 6) == "{\\info") {
            // Kept only for the first info group, when the group opened right before this word and
            // is not the outermost.
            m_infoStart = m_lastOpen;
            m_infoDepth = int(m_stack.size());
        }
        return;
    case Kw::DocFmt:
        // Only top-level words of the text are kept. A repeated word replaces its value but keeps
        // its first place in the order.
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
        // Binary data: a picture's bytes, skipped anywhere else.
        const qsizetype n = hasParam && param > 0 ? qsizetype(std::min<long long>(param, m_data.size() - m_pos)) : 0;
        // The count is clamped to the bytes left. Inside a picture the bytes are its data and a
        // pending hex digit is discarded; elsewhere they are skipped.
        if (s.dest == Dest::Pict) {
            m_pict.data.append(m_data.constData() + m_pos, n);
            m_pict.nibble = -1;
        }
        m_pos += n;
        return;
    }
    case Kw::Uc:
        // 0 to 10 fallback characters.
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
    if (s.dest == Dest::Pict) {
        switch (kw) {
        // Kept for finishPicture's extent(); scale is clamped there.
        case Kw::Picw: m_pict.picw = std::clamp(p, 0, 1000000); break;
        case Kw::Pich: m_pict.pich = std::clamp(p, 0, 1000000); break;
        case Kw::Picwgoal: m_pict.goalw = std::clamp(p, 0, 1000000); break;
        case Kw::Pichgoal: m_pict.goalh = std::clamp(p, 0, 1000000); break;
        case Kw::Picscalex: m_pict.scalex = p; break;
        case Kw::Picscaley: m_pict.scaley = p; break;
        case Kw::Blip:
            if (word == "pngblip")
                m_pict.mime = "image/png";
            else if (word == "jpegblip")
                m_pict.mime = "image/jpeg";
            else
                m_pict.known = false;
            break;
        default: break;
        }
        return;
    }
    if (s.dest == Dest::Shape || s.dest == Dest::ShapeName) {
        switch (kw) {
        case Kw::ShpRect: {
            // Index into m_shpRect: left, top, right, bottom.
            const int i = word == "shpleft" ? 0 : word == "shptop" ? 1 : word == "shpright" ? 2 : 3;
            m_shpRect[i] = std::clamp(p, -1000000, 1000000);
            break;
        }
        case Kw::Sn:
            s.dest = Dest::ShapeName;
            m_spName.clear();
            break;
        case Kw::Pict:
            // The shape's picture, in the value of its "pib" property.
            if (m_spName == "pib" && m_pictDepth < 0) {
                // Only the "pib" property's picture is read, and only when no picture is open;
                // other pictures in a shape are skipped.
                s.dest = Dest::Pict;
                m_pict = PictState();
                // Twips, from the shape's rectangle. A positive size overrides the picture's own
                // size words.
                m_pict.shapeW = m_shpRect[2] - m_shpRect[0];
                m_pict.shapeH = m_shpRect[3] - m_shpRect[1];
                m_pictDepth = int(m_stack.size());
            } else {
                s.dest = Dest::Skip;
            }
            break;
        default:
            break;
        }
        return;
    }
    if (s.dest == Dest::ColorTable) {
        // Components clamped to 0..255.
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
    case Kw::NestRow: // a table inside a cell is read as its text
        finishParagraph();
        break;
    case Kw::Cell:
        finishCell(true);
        break;
    case Kw::Row:
        finishRow();
        break;
    case Kw::Intbl: s.para.intbl = true; break;
    case Kw::Trowd:
        // Starts a new row definition; border words stop applying until the next side word.
        m_rowDef = RowDef();
        m_cellDef = CellDef();
        m_brdKind = 0;
        break;
    case Kw::Cellx:
        // Definitions past 64 are ignored. Each right edge lies 15 to 31680 twips past the
        // previous one: after an edge at 1000, \cellx500 becomes 1015.
        if (m_rowDef.cells.size() < kMaxCells) {
            const int prev = m_rowDef.cells.isEmpty() ? m_rowDef.left : m_rowDef.cells.last().right;
            m_cellDef.right = std::clamp(p, prev + 15, prev + 31680);
            m_rowDef.cells.append(m_cellDef);
        }
        // Each \cellx closes one definition; the cell words that follow describe the next cell.
        m_cellDef = CellDef();
        m_brdKind = 0;
        break;
    case Kw::Trleft: m_rowDef.left = std::clamp(p, -31680, 31680); break;
    case Kw::Trgaph: m_rowDef.gap = std::clamp(p, 0, 31680); break;
    case Kw::Trql: m_rowDef.align = 0; break;
    case Kw::Trqc: m_rowDef.align = 1; break;
    case Kw::Trqr: m_rowDef.align = 2; break;
    case Kw::Trpadd:
    case Kw::Clpad: {
        // Index into pad[] from the side letter: t, l, b, r gives top, left, bottom, right.
        const char side = word.back();
        const int i = side == 't' ? 0 : side == 'l' ? 1 : side == 'b' ? 2 : 3;
        (kw == Kw::Trpadd ? m_rowDef.pad : m_cellDef.pad)[i] = std::clamp(p, 0, 31680);
        break;
    }
    case Kw::Clcbpat: m_cellDef.shading = std::max(p, 0); break;
    case Kw::Clvert: m_cellDef.valign = word == "clvertalc" ? 1 : word == "clvertalb" ? 2 : 0; break;
    // The first cell of a horizontal merge is an ordinary cell; \clmrg cells join it in
    // buildTable.
    case Kw::Clmgf: break;
    case Kw::Clmrg: m_cellDef.hmerged = true; break;
    case Kw::Clvmgf: m_cellDef.vfirst = true; break;
    case Kw::Clvmrg: m_cellDef.vmerged = true; break;
    case Kw::BrdrSide:
    case Kw::Box:
    case Kw::BrdrOther:
    case Kw::BrdrStyle:
    case Kw::Brdrw:
    case Kw::Brsp:
    case Kw::Brdrcf:
        borderWord(kw, word, p);
        break;
    case Kw::Pict:
        // A picture inside a picture is skipped.
        if (m_pictDepth < 0) {
            s.dest = Dest::Pict;
            m_pict = PictState();
            m_pictDepth = int(m_stack.size());
        } else {
            s.dest = Dest::Skip;
        }
        break;
    case Kw::ShpPict:
        break;
    case Kw::Shp:
        s.dest = Dest::Shape;
        std::fill(std::begin(m_shpRect), std::end(m_shpRect), 0);
        m_spName.clear();
        break;
    case Kw::Page:
        // Right after \par it starts the next paragraph's page; it is not a
        // paragraph of its own.
        if (!m_cur.runs.isEmpty())
            finishParagraph();
        m_pendingPageBreak = true;
        break;
    case Kw::Pard:
        // Resets every paragraph property, \intbl and borders included.
        s.para = ParaProps();
        // A paragraph border description ends here; a cell one goes on.
        if (m_brdKind == 1)
            m_brdKind = 0;
        break;
    case Kw::Plain:
        s.chr = plainProps();
        break;
    case Kw::Line:
        text(QChar::LineSeparator);
        break;
    case Kw::Tab:
    case Kw::NestCell:
        text(QLatin1Char('\t'));
        break;
    case Kw::B: s.chr.bold = on; break;
    case Kw::I: s.chr.italic = on; break;
    case Kw::Ul: s.chr.underline = on; break;
    case Kw::UlNone: s.chr.underline = false; break;
    case Kw::Strike: s.chr.strike = on; break;
    case Kw::V: s.chr.hidden = on; break;
    // \caps0 turns off only all capitals and leaves small capitals; \scaps0 does the reverse.
    case Kw::Caps: s.chr.caps = on ? 1 : (s.chr.caps == 1 ? 0 : s.chr.caps); break;
    case Kw::Scaps: s.chr.caps = on ? 2 : (s.chr.caps == 2 ? 0 : s.chr.caps); break;
    case Kw::Super: s.chr.vpos = 1; break;
    case Kw::Sub: s.chr.vpos = 2; break;
    case Kw::NoSuperSub: s.chr.vpos = 0; break;
    case Kw::F: s.chr.font = p; break;
    // 2 to 3276 half points; without a parameter, back to 24.
    case Kw::Fs: s.chr.halfPoints = hasParam ? std::clamp(p, 2, 3276) : 24; break;
    case Kw::Cf: s.chr.fg = std::max(p, 0); break;
    case Kw::Cb:
    case Kw::Chcbpat:
    // \cb, \chcbpat and \highlight all set the same background index.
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
    // Without a parameter, line spacing goes back to single (0).
    case Kw::Sl: s.para.sl = hasParam ? std::clamp(p, -31680, 31680) : 0; break;
    case Kw::Slmult: s.para.slmult = on; break;
    case Kw::Tqc: s.para.nextTabKind = 1; break;
    case Kw::Tqr: s.para.nextTabKind = 2; break;
    case Kw::Tqdec: s.para.nextTabKind = 3; break;
    // At most 64 tab stops per paragraph. The kind set by the word before \tx applies to this
    // stop.
    case Kw::Tx:
        if (s.para.tabs.size() < 64)
            s.para.tabs.append({std::clamp(p, 0, 31680), s.para.nextTabKind});
        s.para.nextTabKind = 0;
        break;
    case Kw::U: {
        // Zero adds nothing; a code above 0xFFFF becomes U+FFFD. Either way, the next uc
        // characters are dropped as fallback.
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

// Scans the bytes one at a time, keeping the group stack and feeding the handlers above. Returns
// Failed only before any reading; otherwise Ok, or Recovered when limits or damage stopped it.
ReadResult Reader::parse()
{
    const qsizetype n = m_data.size();
    // Oversized input fails before any parsing.
    if (n > m_limits.maxBytes)
        return {ReadStatus::Failed, kTooLarge};
    const char *d = m_data.constData();
    // Leading blanks (and a UTF-8 byte-order mark some tools add) are tolerated.
    if (n >= 3 && uchar(d[0]) == 0xEF && uchar(d[1]) == 0xBB && uchar(d[2]) == 0xBF)
        m_pos = 3;
    while (m_pos < n && (d[m_pos] == ' ' || d[m_pos] == '\r' || d[m_pos] == '\n' || d[m_pos] == '\t'))
        ++m_pos;
    // After the optional mark and blanks the input must begin with "{\rtf"; otherwise Failed and
    // the document stays as it was.
    if (n - m_pos < 5 || std::string_view(d + m_pos, 5) != "{\\rtf")
        return {ReadStatus::Failed, kNotRtf};

    bool closed = false;
    m_stack.reserve(64);
    while (m_pos < n && !m_stop) {
        const char c = d[m_pos++];
        if (c == '{') {
            // Remembered so that \info can check it is the first word of its group.
            m_lastOpen = m_pos - 1;
            // The first '{' creates the root state instead of copying a parent's.
            if (m_stack.isEmpty())
                m_stack.append(State());
            else
                openGroup();
        } else if (c == '}') {
            if (m_stack.isEmpty()) {
                m_damaged = true;
                continue;
            }
            // Closing the root group ends the document, but only after every overflowed group has
            // closed.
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
                // Every letter is consumed, but only the first 32 are looked up.
                std::string_view word(d + start, size_t(std::min<qsizetype>(m_pos - start, 32)));
                bool hasParam = false;
                bool neg = false;
                long long param = 0;
                // '-' is a sign only when a digit follows.
                if (m_pos < n && d[m_pos] == '-' && m_pos + 1 < n && isDigit(d[m_pos + 1])) {
                    neg = true;
                    ++m_pos;
                }
                // Digits past the tenth are consumed but ignored: \fs12345678901 has the parameter
                // 1234567890.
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
                // One space after a control word is its delimiter, not text.
                if (m_pos < n && d[m_pos] == ' ')
                    ++m_pos;
                controlWord(word, hasParam, param);
            } else if (c2 == '\'') {
                m_pos++;
                const int h1 = m_pos < n ? hexValue(d[m_pos]) : -1;
                const int h2 = m_pos + 1 < n ? hexValue(d[m_pos + 1]) : -1;
                // A hex byte is data, so it clears a pending \*. A malformed escape marks the file
                // damaged, and the characters after it are read as text.
                if (h1 >= 0 && h2 >= 0) {
                    m_pos += 2;
                    m_skipNextDest = false;
                    hexByte(uchar(h1 * 16 + h2));
                } else {
                    m_damaged = true;
                }
            } else {
                ++m_pos;
                // \* sets the flag and every other symbol clears it, so "\*\word" works but "\*\~"
                // does not.
                if (c2 != '*')
                    m_skipNextDest = false;
                controlSymbol(c2);
            }
        } else if (c == '\r' || c == '\n') {
            // Line breaks of the source are not text.
        } else {
            // Plain text clears a pending \*.
            m_skipNextDest = false;
            const uchar u = uchar(c);
            // Other bytes below 0x20 are dropped; the rest are decoded as Windows-1252.
            if (c == '\t')
                text(QLatin1Char('\t'));
            else if (u >= 0x20)
                text(cp1252::decodeByte(u));
        }
    }
    // Input that ends before the root group closes is damaged.
    if (!closed)
        m_damaged = true;
    // A last paragraph without \par still belongs to the document, and so
    // do the rows of a table cut short.
    if (m_stack.isEmpty())
        m_stack.append(State());
    if (!m_cur.runs.isEmpty())
        finishParagraph();
    // Rows of a table cut short still form a table.
    closeTable();
    // A reached limit is reported before damage.
    if (m_stop)
        return {ReadStatus::Recovered, kTooLong};
    if (m_damaged)
        return {ReadStatus::Recovered, kDamaged};
    return {};
}

// The run's font is looked up by number; -1 uses \deff. An unknown number leaves the family unset.
QTextCharFormat charFormat(const CharProps &c, int deff, const QHash<int, QString> &fonts,
                           const QVector<QColor> &colors)
{
    QTextCharFormat f;
    const auto font = fonts.constFind(c.font < 0 ? deff : c.font);
    if (font != fonts.constEnd())
        f.setFontFamilies(QStringList{*font});
    // Half points to points: 24 gives 12.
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
    // Index 0, out-of-range indexes and automatic entries leave the colour unset.
    if (c.fg > 0 && c.fg < colors.size() && colors[c.fg].isValid())
        f.setForeground(colors[c.fg]);
    if (c.bg > 0 && c.bg < colors.size() && colors[c.bg].isValid())
        f.setBackground(colors[c.bg]);
    return f;
}

// Index 0 and indexes outside the table give an invalid colour.
QColor colorAt(const QVector<QColor> &colors, int i)
{
    return i > 0 && i < colors.size() ? colors[i] : QColor();
}

// Converts a border from twips to document pixels: width 30 becomes 2 px, spacing 60 becomes 4 px.
ParagraphBorder border(const BorderProps &b, const QVector<QColor> &colors)
{
    ParagraphBorder out;
    out.style = BorderStyle(std::clamp(b.style, 0, int(BorderStyle::Hairline)));
    out.width = b.width / kTwipsPerPixel;
    out.spacing = b.space / kTwipsPerPixel;
    out.color = colorAt(colors, b.color);
    return out;
}

QTextBlockFormat blockFormat(const ParaProps &p, const QVector<QColor> &colors)
{
    QTextBlockFormat f;
    static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
    // align is always 0..3 as controlWord sets it.
    f.setAlignment(aligns[p.align]);
    // Zero values are left unset, so the format keeps Qt's defaults.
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
    // With \slmult, sl counts 240ths of a line: 360 gives 150%. Without it, a positive sl is a
    // minimum height in pixels and a negative one an exact height: -300 gives 20 px fixed.
    if (p.sl > 0 && p.slmult)
        f.setLineHeight(p.sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (p.sl > 0)
        f.setLineHeight(p.sl / kTwipsPerPixel, QTextBlockFormat::MinimumHeight);
    else if (p.sl < 0)
        f.setLineHeight(-p.sl / kTwipsPerPixel, QTextBlockFormat::FixedHeight);
    if (!p.tabs.isEmpty()) {
        // A decimal tab becomes a delimiter tab on ','.
        static const QTextOption::TabType kinds[] = {QTextOption::LeftTab, QTextOption::CenterTab,
                                                     QTextOption::RightTab, QTextOption::DelimiterTab};
        QList<QTextOption::Tab> tabs;
        for (const auto &[pos, kind] : p.tabs)
            tabs << QTextOption::Tab(pos / kTwipsPerPixel, kinds[kind], kind == 3 ? QChar(u',') : QChar());
        f.setTabPositions(tabs);
    }
    // Only sides with a style are stored on the block.
    for (int i = 0; i < 4; ++i)
        if (p.border[i].style != int(BorderStyle::None))
            setParagraphBorder(f, Side(i), border(p.border[i], colors));
    return f;
}

// Padding, borders, shading and vertical alignment of one table cell, from its \cellx definition
// and its row's.
QTextTableCellFormat cellFormat(const RowDef &row, const CellDef &c, const QVector<QColor> &colors)
{
    QTextTableCellFormat f;
    for (int i = 0; i < 4; ++i) {
        // Padding order: the cell's, then the row's. Failing both, left and right (odd i) get the
        // row's gap and top and bottom get 0; \trgaph108 gives 7.2 px at each side.
        const int pad = c.pad[i] >= 0 ? c.pad[i] : row.pad[i] >= 0 ? row.pad[i] : (i % 2 ? row.gap : 0);
        const double px = pad / kTwipsPerPixel;
        const BorderProps &b = c.border[i];
        const bool drawn = b.style != int(BorderStyle::None);
        // A border named without a width is the thinnest a word processor draws.
        const double w = drawn ? (b.width > 0 ? b.width : 15) / kTwipsPerPixel : 0;
        QTextFrameFormat::BorderStyle style = QTextFrameFormat::BorderStyle_Solid;
        if (b.style == int(BorderStyle::Double))
            style = QTextFrameFormat::BorderStyle_Double;
        else if (b.style == int(BorderStyle::Dotted))
            style = QTextFrameFormat::BorderStyle_Dotted;
        else if (b.style == int(BorderStyle::Dashed))
            style = QTextFrameFormat::BorderStyle_Dashed;
        // An automatic or missing colour draws black.
        const QColor col = colorAt(colors, b.color).isValid() ? colorAt(colors, b.color) : QColor(Qt::black);
        switch (i) {
        case 0:
            f.setTopPadding(px);
            if (drawn)
                f.setTopBorder(w), f.setTopBorderStyle(style), f.setTopBorderBrush(col);
            break;
        case 1:
            f.setLeftPadding(px);
            if (drawn)
                f.setLeftBorder(w), f.setLeftBorderStyle(style), f.setLeftBorderBrush(col);
            break;
        case 2:
            f.setBottomPadding(px);
            if (drawn)
                f.setBottomBorder(w), f.setBottomBorderStyle(style), f.setBottomBorderBrush(col);
            break;
        default:
            f.setRightPadding(px);
            if (drawn)
                f.setRightBorder(w), f.setRightBorderStyle(style), f.setRightBorderBrush(col);
            break;
        }
    }
    // The cell is shaded only by a valid colour-table entry.
    if (colorAt(colors, c.shading).isValid())
        f.setBackground(colorAt(colors, c.shading));
    if (c.valign == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    else if (c.valign == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignBottom);
    return f;
}

// Builds a "data:<mime>;base64,..." name, so the picture's bytes travel inside the image format
// itself.
QString pictureName(const Picture &p)
{
    return QStringLiteral("data:") + QString::fromLatin1(p.mime) + QStringLiteral(";base64,") +
           QString::fromLatin1(p.data.toBase64());
}

// Writes one paragraph at the cursor. With reuseBlock, it formats the block the cursor is already
// in: the document's first block, a cell's first block, or the block after a table. No empty
// paragraph is left before it.
void Reader::buildParagraph(QTextCursor &cur, const Paragraph &p, bool reuseBlock) const
{
    const QTextBlockFormat bf = blockFormat(p.props, m_colors);
    const QTextCharFormat endFmt = charFormat(p.endProps, m_deff, m_fonts, m_colors);
    // The end-of-paragraph character format applies whether or not a block is reused.
    if (reuseBlock) {
        cur.setBlockFormat(bf);
        // Merged: in a cell this format is also the cell's, spans included.
        cur.mergeBlockCharFormat(endFmt);
    } else {
        cur.insertBlock(bf, endFmt);
    }
    for (const Run &r : p.runs) {
        if (r.picture >= 0) {
            const Picture &pic = m_pictures[r.picture];
            QTextImageFormat img;
            img.setName(pictureName(pic));
            // Size in document pixels, as finishPicture worked it out.
            img.setWidth(pic.width);
            img.setHeight(pic.height);
            cur.insertImage(img);
        } else {
            cur.insertText(r.text, charFormat(r.props, m_deff, m_fonts, m_colors));
        }
    }
}

// Rows of a file may differ in their cells; the table's columns are every
// cell edge of every row, and a cell spans the columns between its edges.
void Reader::buildTable(QTextCursor &cur, const Table &t) const
{
    // Candidate column edges: every row's left edge and every right edge of its cells, in twips.
    QVector<int> edges;
    for (const Row &row : t.rows) {
        edges << row.def.left;
        for (const CellDef &c : row.def.cells)
            edges << c.right;
    }
    std::sort(edges.begin(), edges.end());
    QVector<int> grid;
    // Edges closer than 8 twips to the last kept one merge: 1440 and 1445 give one edge at 1440.
    for (int e : edges)
        if (grid.isEmpty() || e - grid.last() >= 8) // rounding of the same edge
            grid << e;
    // With more than 64 columns the geometry is dropped: each cell takes one column in order, the
    // last cell of a row spans the rest, and widths are left to Qt.
    const bool aligned = grid.size() - 1 <= kMaxCells;
    int ncols = 1;
    if (aligned) {
        ncols = std::max(1, int(grid.size()) - 1);
    } else {
        for (const Row &row : t.rows)
            ncols = std::max(ncols, int(row.cells.size()));
    }
    // Index of the first grid edge not below x - 7, so an edge merged above still finds its
    // column. With grid {0, 1440, 2880}, x = 2885 gives 2.
    auto column = [&](int x) {
        const auto it = std::lower_bound(grid.begin(), grid.end(), x - 7);
        return int(it - grid.begin());
    };

    // One cell of the QTextTable. It can hold the paragraphs of several file cells that merged
    // into it.
    struct Place {
        int row, col, rowspan, colspan;
        const RowDef *rowDef;
        const CellDef *def;
        QVector<const QVector<Paragraph> *> contents;
    };
    QVector<Place> places;
    // For each column, the place that starts there in the previous row; used to join vertical
    // merges.
    QVector<int> above(ncols, -1);
    for (int r = 0; r < t.rows.size(); ++r) {
        const Row &row = t.rows[r];
        QVector<int> here(ncols, -1);
        int end = 0, last = -1;
        for (int i = 0; i < row.cells.size(); ++i) {
            const CellDef &def = row.def.cells[i];
            const QVector<Paragraph> *content = &row.cells[i];
            int c0 = aligned ? column(i == 0 ? row.def.left : row.def.cells[i - 1].right) : i;
            int c1 = aligned ? column(def.right) : (i + 1 == row.cells.size() ? ncols : i + 1);
            // A cell cannot start before the previous cell of its row ends, so overlapping
            // definitions are pushed right.
            c0 = std::max(c0, end);
            // A cell starting past the last column adds its text to the previous cell of the row;
            // with no previous cell it is dropped.
            if (c0 >= ncols) {
                if (last >= 0)
                    places[last].contents << content;
                continue;
            }
            // Each cell spans at least one column and never past the last.
            c1 = std::clamp(c1, c0 + 1, ncols);
            // A \clmrg cell widens the previous cell of this row, unless that one already spans
            // rows.
            if (def.hmerged && last >= 0 && places[last].row == r && places[last].rowspan == 1) {
                places[last].colspan = c1 - places[last].col;
                places[last].contents << content;
                end = c1;
                continue;
            }
            const int up = above[c0];
            // A \clvmrg cell joins the place above only when that place starts at the same column,
            // has the same width and reaches this row.
            if (def.vmerged && up >= 0 && places[up].col == c0 && places[up].colspan == c1 - c0 &&
                places[up].row + places[up].rowspan == r) {
                places[up].rowspan += 1;
                // The merged cell's own paragraph is empty; anything typed there follows the text above.
                if (!(content->size() <= 1 && (content->isEmpty() || content->first().runs.isEmpty())))
                    places[up].contents << content;
                here[c0] = up;
                end = c1;
                continue;
            }
            places.append(Place{r, c0, 1, c1 - c0, &row.def, &def, {content}});
            last = int(places.size() - 1);
            here[c0] = last;
            end = c1;
        }
        // The next row sees only the columns where a place begins or continues in this row.
        above = here;
    }

    QTextTableFormat tf;
    // Lines come from the cells' own borders; the table adds no border, spacing or padding.
    tf.setBorderCollapse(true);
    tf.setBorder(0);
    tf.setCellSpacing(0);
    tf.setCellPadding(0);
    // The first row alone sets the table's indent and alignment.
    const RowDef &first = t.rows.first().def;
    if (first.left > 0)
        tf.setLeftMargin(first.left / kTwipsPerPixel);
    if (first.align == 1)
        tf.setAlignment(Qt::AlignHCenter);
    else if (first.align == 2)
        tf.setAlignment(Qt::AlignRight);
    QList<QTextLength> widths;
    // Fixed widths from the grid: edges 0 and 1440 twips give a 96 px column.
    for (int c = 0; c < ncols; ++c) {
        if (aligned)
            widths << QTextLength(QTextLength::FixedLength, (grid[c + 1] - grid[c]) / kTwipsPerPixel);
        else
            widths << QTextLength(QTextLength::VariableLength, 0);
    }
    tf.setColumnWidthConstraints(widths);
    QTextTable *table = cur.insertTable(int(t.rows.size()), ncols, tf);
    // Cells are merged before filling, so cellAt finds each place's top-left cell.
    for (const Place &p : places)
        if (p.rowspan > 1 || p.colspan > 1)
            table->mergeCells(p.row, p.col, p.rowspan, p.colspan);
    for (const Place &p : places) {
        QTextTableCell cell = table->cellAt(p.row, p.col);
        QTextCursor cc = cell.firstCursorPosition();
        // The first paragraph fills the cell's existing block; later ones add blocks.
        bool reuse = true;
        for (const QVector<Paragraph> *content : p.contents)
            for (const Paragraph &para : *content) {
                buildParagraph(cc, para, reuse);
                reuse = false;
            }
        // The cell's format is also its first paragraph's character format,
        // so it goes on last, over that paragraph's.
        QTextCharFormat f = cell.firstCursorPosition().blockCharFormat();
        f.clearBackground(); // a background here would read back as the cell's shading
        f.merge(cellFormat(*p.rowDef, *p.def, m_colors));
        cell.setFormat(f);
    }
    // The cursor moves past the table so the next item follows it.
    cur.movePosition(QTextCursor::End);
}

// Replaces the document's contents with the parsed items. It then stores page setup and info for
// write() and marks the document unmodified.
void Reader::build(QTextDocument *doc) const
{
    doc->clear();
    QTextCursor cur(doc);
    // One edit block holds all the inserts.
    cur.beginEditBlock();
    bool reuse = true; // the document's first block, or the one after a table
    for (const Item &it : m_items) {
        if (it.table >= 0) {
            buildTable(cur, m_tables[it.table]);
            reuse = true;
        } else {
            buildParagraph(cur, it.para, reuse);
            reuse = false;
        }
    }
    cur.endEditBlock();
    QByteArray fmt;
    // Each kept word is written back with a backslash and its number, for example
    // "\paperw12240\landscape".
    for (const auto &[w, v] : m_docFmt)
        fmt += '\\' + w + v;
    doc->setProperty(kPageSetupProperty, fmt);
    // Only a whole group is kept; a cut one would unbalance the file written.
    doc->setProperty(kInfoProperty, m_infoDepth < 0 ? m_info : QByteArray());
    // A freshly read document counts as unmodified.
    doc->setModified(false);
}

} // namespace

// On Failed the document is left alone; on Ok or Recovered its contents are replaced.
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
    // The size is checked before the whole file is read into memory.
    if (f.size() > limits.maxBytes)
        return {ReadStatus::Failed, kTooLarge};
    return read(f.readAll(), doc, limits);
}

} // namespace rtf
