/*
 * Saves a report layout as indented text and reads it back. Writer emits one line per property
 * after a first line holding kMagic and kVersion; each report, band, group and element block opens
 * with its keyword and closes with "end". Reader splits the text into token lines and descends
 * recursively from report to groups and bands to elements. A "report" line inside an element
 * recurses back into a sub-report, and any fault throws TemplateError with the line number. load
 * and save wrap this around files, and save first copies an existing file that does not read as a
 * layout to a .bak.
 */
#include "template.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "atomicfile.h"
#include <QStringList>
#include <cmath>

namespace rpt::templates {

namespace {

// The first token of the first line; read() refuses any text whose first line is not exactly this
// word and a version number.
const char *const kMagic = "TCECV-LAYOUT";

// Wraps s in double quotes, escaping quote, backslash, newline, carriage return and tab; tokenize
// undoes each escape. Newlines must be escaped because Reader splits the text into lines first,
// and carriage returns because it chops a trailing one. Example: a"b becomes "a\"b".
QString quote(const QString &s)
{
    QString out;
    out.reserve(s.size() + 2);
    out += u'"';
    for (QChar c : s) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default: out += c;
        }
    }
    out += u'"';
    return out;
}

// Ten significant digits with no trailing zeros: 210.0 gives 210 and 0.1 gives 0.1. Since Reader
// refuses magnitudes over 1e6, at least four decimals survive.
QString num(double v) { return QString::number(v, 'g', 10); }

// These keywords must match the keys Reader::element looks up; the trailing return covers values
// outside the enum.
const char *typeName(ElementType t)
{
    switch (t) {
    case ElementType::Label: return "Label";
    case ElementType::DBText: return "DBText";
    case ElementType::Memo: return "Memo";
    case ElementType::RichText: return "RichText";
    case ElementType::Image: return "Image";
    case ElementType::Line: return "Line";
    case ElementType::Rect: return "Rect";
    case ElementType::SystemVar: return "SystemVar";
    case ElementType::Variable: return "Variable";
    case ElementType::Calc: return "Calc";
    case ElementType::SubReport: return "SubReport";
    }
    return "Label";
}

// Group bands are written as header and footer, the only kinds Reader::group accepts. The other
// names are the kinds Reader::report accepts.
const char *bandName(BandType t)
{
    switch (t) {
    case BandType::Title: return "title";
    case BandType::PageHeader: return "pageHeader";
    case BandType::Detail: return "detail";
    case BandType::Summary: return "summary";
    case BandType::PageFooter: return "pageFooter";
    case BandType::GroupHeader: return "header";
    case BandType::GroupFooter: return "footer";
    }
    return "detail";
}

// Names read back by the system property in Reader::element.
const char *sysVarName(SystemVarType t)
{
    switch (t) {
    case SystemVarType::PageNumber: return "pageNumber";
    case SystemVarType::PageCount: return "pageCount";
    case SystemVarType::PageNofM: return "pageNofM";
    case SystemVarType::PrintDate: return "printDate";
    case SystemVarType::PrintDateTime: return "printDateTime";
    }
    return "pageNumber";
}

const char *alignName(Align a)
{
    switch (a) {
    case Align::Left: return "left";
    case Align::Center: return "center";
    case Align::Right: return "right";
    case Align::Justify: return "justify";
    }
    return "left";
}

// The family is quoted, then the size, then any style words; Reader::font accepts the styles in
// any order.
QString fontLine(const FontSpec &f)
{
    QString s = QStringLiteral("font ") + quote(f.family) + u' ' + num(f.size);
    if (f.bold)
        s += QLatin1String(" bold");
    if (f.italic)
        s += QLatin1String(" italic");
    if (f.underline)
        s += QLatin1String(" underline");
    return s;
}

// #AARRGGBB form, keeping alpha, which Reader::color parses back through QColor::fromString.
QString colorText(const QColor &c) { return c.name(QColor::HexArgb); }

// Builds the layout text in out. depth is the nesting level, two spaces of indent per level, which
// Reader ignores because it trims every line.
class Writer {
public:
    QString out;
    int depth = 0;
    void line(const QString &s)
    {
        out += QString(depth * 2, u' ');
        out += s;
        out += u'\n';
    }

    // Paper, font and all five report bands are always written. Each band goes out under its
    // type's name, and Reader places bands by that name rather than by their order.
    void report(const Report &r)
    {
        line(QStringLiteral("report ") + quote(r.name));
        ++depth;
        const Paper &p = r.paper;
        // Nine tokens in all, the count Reader::report requires for a paper line.
        line(QStringLiteral("paper %1 %2 %3 %4 %5 %6 %7 %8")
                 .arg(p.name, num(p.width), num(p.height), p.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"),
                      num(p.marginLeft), num(p.marginTop), num(p.marginRight), num(p.marginBottom)));
        line(fontLine(r.font));
        if (!r.pipeline.isEmpty())
            line(QStringLiteral("pipeline ") + quote(r.pipeline));
        // Written only when false; when the line is absent, Reader leaves the value the Report
        // constructor set.
        if (!r.pageHeaderOnFirstPage)
            line(QStringLiteral("pageHeaderOnFirstPage false"));
        band(r.title);
        band(r.pageHeader);
        // Groups come after the page header and before the detail band, each a block with its own
        // header and footer bands inside.
        for (const Group &g : r.groups) {
            line(QStringLiteral("group ") + quote(g.name));
            ++depth;
            line(QStringLiteral("field ") + quote(g.field));
            // reprintHeader is written either way, newPage and keepTogether only when true.
            line(QStringLiteral("reprintHeader ") + (g.reprintHeader ? QStringLiteral("true") : QStringLiteral("false")));
            if (g.newPage)
                line(QStringLiteral("newPage true"));
            if (g.keepTogether)
                line(QStringLiteral("keepTogether true"));
            band(g.header);
            band(g.footer);
            --depth;
            line(QStringLiteral("end"));
        }
        band(r.detail);
        band(r.summary);
        band(r.pageFooter);
        --depth;
        line(QStringLiteral("end"));
    }

    void band(const Band &b)
    {
        // The name is the band line's third token, which Reader::band treats as optional.
        line(QStringLiteral("band %1 %2").arg(QLatin1String(bandName(b.type)), quote(b.name)));
        ++depth;
        line(QStringLiteral("height ") + num(b.height));
        if (!b.visible)
            line(QStringLiteral("visible false"));
        if (!b.beforePrint.isEmpty())
            line(QStringLiteral("beforePrint ") + quote(b.beforePrint));
        if (!b.afterPrint.isEmpty())
            line(QStringLiteral("afterPrint ") + quote(b.afterPrint));
        for (const Element &e : b.elements)
            element(e);
        --depth;
        line(QStringLiteral("end"));
    }

    void element(const Element &e)
    {
        // Font, align, colour, fill and pen are compared with a default-constructed Element and
        // written only when they differ. Reader::element starts each element from one, so the
        // omitted values read back as the same defaults.
        const Element d; // defaults
        line(QStringLiteral("element %1 %2").arg(QLatin1String(typeName(e.type)), quote(e.name)));
        ++depth;
        line(QStringLiteral("rect %1 %2 %3 %4").arg(num(e.rect.x()), num(e.rect.y()), num(e.rect.width()), num(e.rect.height())));
        if (!(e.font == d.font))
            line(fontLine(e.font));
        if (e.align != d.align)
            line(QStringLiteral("align ") + QLatin1String(alignName(e.align)));
        if (e.wordWrap)
            line(QStringLiteral("wordWrap true"));
        if (e.stretch)
            line(QStringLiteral("stretch true"));
        if (!e.text.isEmpty())
            line(QStringLiteral("text ") + quote(e.text));
        if (!e.pipeline.isEmpty())
            line(QStringLiteral("pipeline ") + quote(e.pipeline));
        if (!e.field.isEmpty())
            line(QStringLiteral("field ") + quote(e.field));
        if (!e.displayFormat.isEmpty())
            line(QStringLiteral("format ") + quote(e.displayFormat));
        if (e.blankWhenZero)
            line(QStringLiteral("blankWhenZero true"));
        if (!e.visible)
            line(QStringLiteral("visible false"));
        if (e.color != d.color)
            line(QStringLiteral("color ") + colorText(e.color));
        if (e.fill != d.fill)
            line(QStringLiteral("fill ") + colorText(e.fill));
        if (e.penWidth != d.penWidth)
            line(QStringLiteral("pen ") + num(e.penWidth));
        if (e.doubleLine)
            line(QStringLiteral("double true"));
        if (e.vertical)
            line(QStringLiteral("vertical true"));
        if (e.stretchWithBand)
            line(QStringLiteral("stretchWithBand true"));
        if (!e.shiftRelativeTo.isEmpty())
            line(QStringLiteral("shiftRelativeTo ") + quote(e.shiftRelativeTo));
        // The system and calc lines are written only for their element types; any calc other than
        // Sum is written as count.
        if (e.type == ElementType::SystemVar)
            line(QStringLiteral("system ") + QLatin1String(sysVarName(e.sysVar)));
        if (e.type == ElementType::Calc)
            line(QStringLiteral("calc ") + (e.calc == CalcType::Sum ? QStringLiteral("sum") : QStringLiteral("count")));
        if (!e.resetGroup.isEmpty())
            line(QStringLiteral("resetGroup ") + quote(e.resetGroup));
        if (!e.onGetText.isEmpty())
            line(QStringLiteral("onGetText ") + quote(e.onGetText));
        // Image bytes go as Base64 inside one quoted token, since a token cannot span lines.
        if (!e.imageData.isEmpty())
            line(QStringLiteral("image ") + quote(QString::fromLatin1(e.imageData.toBase64())));
        if (!e.keepAspect)
            line(QStringLiteral("keepAspect false"));
        if (e.section)
            line(QStringLiteral("section true"));
        // A sub-report is a full report block nested before the element's own end, where
        // Reader::element expects it.
        if (e.subreport)
            report(*e.subreport);
        --depth;
        line(QStringLiteral("end"));
    }
};

// One non-blank, non-comment line with its 1-based number in the file, kept for error messages,
// and its tokens. Blank lines are skipped, so every Line has at least one token and tokens[0]
// always exists.
struct Line {
    int number = 0;
    QStringList tokens;
};

class Reader {
public:
    // Lines are numbered before blank and # lines are dropped, so errors name the physical line,
    // and a trailing carriage return is chopped so CRLF files read the same. Tokenizing happens
    // here, so an unclosed quote throws from the constructor.
    explicit Reader(const QString &text)
    {
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QString l = lines.at(i);
            if (l.endsWith(u'\r'))
                l.chop(1);
            const QString t = l.trimmed();
            if (t.isEmpty() || t.startsWith(u'#'))
                continue;
            m_lines.push_back(Line{int(i + 1), tokenize(t, int(i + 1))});
        }
    }

    // The first line must hold exactly two tokens, the magic word and a version from 1 to
    // kVersion; version 0 or kVersion+1 is refused. Then exactly one report block must follow,
    // with nothing after its end.
    Report read()
    {
        if (m_lines.empty() || m_lines[0].tokens.size() != 2 || m_lines[0].tokens[0] != QLatin1String(kMagic))
            throw TemplateError(QStringLiteral("O arquivo não é um layout de relatório deste programa."));
        bool ok = false;
        const int version = m_lines[0].tokens[1].toInt(&ok);
        if (!ok || version < 1 || version > kVersion)
            throw TemplateError(QStringLiteral("Versão de layout não suportada: %1.").arg(m_lines[0].tokens[1]));
        m_pos = 1;
        const Line &l = next();
        if (l.tokens.value(0) != QLatin1String("report"))
            fail(l, QStringLiteral("esperado \"report\""));
        Report r = report(l);
        if (m_pos != m_lines.size())
            fail(m_lines[m_pos], QStringLiteral("conteúdo após o fim do relatório"));
        return r;
    }

private:
    std::vector<Line> m_lines;
    // Index of the next unread entry in m_lines.
    size_t m_pos = 0;
    // Current sub-report nesting level, kept by DepthGuard.
    int m_depth = 0;
    static constexpr int kMaxDepth = 32;
    static constexpr double kMaxNumber = 1e6;
    // Increments on entry and decrements on every exit, including when a nested read throws, so
    // the depth count stays right.
    struct DepthGuard {
        int &depth;
        explicit DepthGuard(int &d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    };

    // Being [[noreturn]] lets callers such as boolean end after it without a return.
    [[noreturn]] static void fail(const Line &l, const QString &what)
    {
        throw TemplateError(QStringLiteral("Layout danificado na linha %1: %2.").arg(l.number).arg(what));
    }

    static QStringList tokenize(const QString &s, int lineNo)
    {
        QStringList out;
        qsizetype i = 0;
        while (i < s.size()) {
            while (i < s.size() && s.at(i).isSpace())
                ++i;
            if (i >= s.size())
                break;
            if (s.at(i) == u'"') {
                QString tok;
                ++i;
                bool closed = false;
                while (i < s.size()) {
                    const QChar c = s.at(i++);
                    if (c == u'"') {
                        closed = true;
                        break;
                    }
                    // A backslash as the line's last character is kept as a literal, and the
                    // string then counts as unclosed.
                    if (c == u'\\' && i < s.size()) {
                        const QChar e = s.at(i++);
                        switch (e.unicode()) {
                        case 'n': tok += u'\n'; break;
                        case 'r': tok += u'\r'; break;
                        case 't': tok += u'\t'; break;
                        default: tok += e;
                        }
                    } else {
                        tok += c;
                    }
                }
                if (!closed)
                    throw TemplateError(QStringLiteral("Layout danificado na linha %1: texto sem aspas de fechamento.").arg(lineNo));
                out << tok;
            } else {
                const qsizetype st = i;
                while (i < s.size() && !s.at(i).isSpace())
                    ++i;
                out << s.mid(st, i - st);
            }
        }
        return out;
    }

    // Every block reads its lines through here, so a file cut short before a closing end throws
    // instead of reading past m_lines.
    const Line &next()
    {
        if (m_pos >= m_lines.size())
            throw TemplateError(QStringLiteral("Layout danificado: o arquivo termina antes do fim do relatório."));
        return m_lines[m_pos++];
    }

    // A missing token comes out of value() as an empty string, which fails the parse and reports
    // "número esperado".
    static double number(const Line &l, int i)
    {
        bool ok = false;
        const double v = l.tokens.value(i).toDouble(&ok);
        if (!ok)
            fail(l, QStringLiteral("número esperado em \"%1\"").arg(l.tokens.value(i)));
        // Sizes are millimetres and points: nothing on a page comes near this.
        if (!std::isfinite(v) || std::abs(v) > kMaxNumber)
            fail(l, QStringLiteral("número fora dos limites em \"%1\"").arg(l.tokens.value(i)));
        return v;
    }

    // Only the exact lower-case words true and false are accepted; "True" fails.
    static bool boolean(const Line &l)
    {
        const QString v = l.tokens.value(1);
        if (v == QLatin1String("true"))
            return true;
        if (v == QLatin1String("false"))
            return false;
        fail(l, QStringLiteral("true ou false esperado"));
    }

    // Requires exactly one value after the key, so a value with spaces must be quoted: text "a b"
    // passes and text a b fails.
    static QString str(const Line &l)
    {
        if (l.tokens.size() != 2)
            fail(l, QStringLiteral("um valor esperado"));
        return l.tokens[1];
    }

    // Needs a family and a size; every further token must be a style word, and a repeated one is
    // harmless.
    static FontSpec font(const Line &l)
    {
        if (l.tokens.size() < 3)
            fail(l, QStringLiteral("fonte incompleta"));
        FontSpec f;
        f.family = l.tokens[1];
        f.size = number(l, 2);
        for (qsizetype i = 3; i < l.tokens.size(); ++i) {
            const QString &t = l.tokens[i];
            if (t == QLatin1String("bold")) f.bold = true;
            else if (t == QLatin1String("italic")) f.italic = true;
            else if (t == QLatin1String("underline")) f.underline = true;
            else fail(l, QStringLiteral("estilo de fonte desconhecido \"%1\"").arg(t));
        }
        return f;
    }

    static QColor color(const Line &l)
    {
        // QColor::fromString also accepts colour names and the shorter hex forms, besides the
        // #AARRGGBB that Writer emits.
        const QColor c = QColor::fromString(str(l));
        if (!c.isValid())
            fail(l, QStringLiteral("cor inválida"));
        return c;
    }

    // Reads lines up to the report's matching end, with keys in any order. A repeated key
    // overwrites its value, except that a repeated band line adds elements to the same band and
    // each group line adds a new group.
    Report report(const Line &head)
    {
        if (head.tokens.size() != 2)
            fail(head, QStringLiteral("nome do relatório esperado"));
        // Sub-reports nest by recursion; a file nesting past any real layout
        // must not exhaust the stack.
        if (m_depth >= kMaxDepth)
            fail(head, QStringLiteral("sub-relatórios aninhados além de %1 níveis").arg(kMaxDepth));
        // The guard is built after the depth check, so a refused level never increments; it undoes
        // this level's increment when report returns or throws.
        const DepthGuard guard(m_depth);
        Report r(head.tokens[1]);
        for (;;) {
            const Line &l = next();
            const QString &k = l.tokens[0];
            if (k == QLatin1String("end"))
                return r;
            if (k == QLatin1String("paper")) {
                if (l.tokens.size() != 9)
                    fail(l, QStringLiteral("papel incompleto"));
                r.paper.name = l.tokens[1];
                r.paper.width = number(l, 2);
                r.paper.height = number(l, 3);
                if (l.tokens[4] != QLatin1String("portrait") && l.tokens[4] != QLatin1String("landscape"))
                    fail(l, QStringLiteral("orientação inválida"));
                r.paper.landscape = l.tokens[4] == QLatin1String("landscape");
                r.paper.marginLeft = number(l, 5);
                r.paper.marginTop = number(l, 6);
                r.paper.marginRight = number(l, 7);
                r.paper.marginBottom = number(l, 8);
            } else if (k == QLatin1String("font")) {
                r.font = font(l);
            } else if (k == QLatin1String("pipeline")) {
                r.pipeline = str(l);
            } else if (k == QLatin1String("pageHeaderOnFirstPage")) {
                r.pageHeaderOnFirstPage = boolean(l);
            } else if (k == QLatin1String("band")) {
                Band *b = nullptr;
                const QString kind = l.tokens.value(1);
                if (kind == QLatin1String("title")) b = &r.title;
                else if (kind == QLatin1String("pageHeader")) b = &r.pageHeader;
                else if (kind == QLatin1String("detail")) b = &r.detail;
                else if (kind == QLatin1String("summary")) b = &r.summary;
                else if (kind == QLatin1String("pageFooter")) b = &r.pageFooter;
                else fail(l, QStringLiteral("banda desconhecida \"%1\"").arg(kind));
                // fail throws for an unknown kind, so b is set whenever this line runs.
                band(l, *b);
            } else if (k == QLatin1String("group")) {
                // The group is added with an empty field for its field line to fill. The reference
                // is used only inside group(), before any later addGroup call.
                Group &g = r.addGroup(str(l), QString());
                group(g);
            } else {
                fail(l, QStringLiteral("propriedade desconhecida \"%1\"").arg(k));
            }
        }
    }

    // Reads a group block up to its end; header and footer are the only bands a group can hold.
    void group(Group &g)
    {
        for (;;) {
            const Line &l = next();
            const QString &k = l.tokens[0];
            if (k == QLatin1String("end"))
                return;
            if (k == QLatin1String("field")) g.field = str(l);
            else if (k == QLatin1String("reprintHeader")) g.reprintHeader = boolean(l);
            else if (k == QLatin1String("newPage")) g.newPage = boolean(l);
            else if (k == QLatin1String("keepTogether")) g.keepTogether = boolean(l);
            else if (k == QLatin1String("band")) {
                const QString kind = l.tokens.value(1);
                if (kind == QLatin1String("header")) band(l, g.header);
                else if (kind == QLatin1String("footer")) band(l, g.footer);
                else fail(l, QStringLiteral("banda de grupo desconhecida \"%1\"").arg(kind));
            } else {
                fail(l, QStringLiteral("propriedade de grupo desconhecida \"%1\"").arg(k));
            }
        }
    }

    void band(const Line &head, Band &b)
    {
        // The band name is the optional third token; with only two tokens, the band keeps its
        // current name.
        if (head.tokens.size() == 3)
            b.name = head.tokens[2];
        else if (head.tokens.size() != 2)
            fail(head, QStringLiteral("banda mal formada"));
        for (;;) {
            const Line &l = next();
            const QString &k = l.tokens[0];
            if (k == QLatin1String("end"))
                return;
            if (k == QLatin1String("height")) b.height = number(l, 1);
            else if (k == QLatin1String("visible")) b.visible = boolean(l);
            else if (k == QLatin1String("beforePrint")) b.beforePrint = str(l);
            else if (k == QLatin1String("afterPrint")) b.afterPrint = str(l);
            else if (k == QLatin1String("element")) b.elements.push_back(element(l));
            else fail(l, QStringLiteral("propriedade de banda desconhecida \"%1\"").arg(k));
        }
    }

    // Starts from a default Element, so properties absent from the file keep their defaults. The
    // type and name come from the head line, which must have exactly three tokens.
    Element element(const Line &head)
    {
        if (head.tokens.size() != 3)
            fail(head, QStringLiteral("elemento mal formado"));
        Element e;
        // Built once on first use; the keys are the names typeName writes.
        static const QHash<QString, ElementType> types = {
            {"Label", ElementType::Label},         {"DBText", ElementType::DBText},
            {"Memo", ElementType::Memo},           {"RichText", ElementType::RichText},
            {"Image", ElementType::Image},         {"Line", ElementType::Line},
            {"Rect", ElementType::Rect},           {"SystemVar", ElementType::SystemVar},
            {"Variable", ElementType::Variable},   {"Calc", ElementType::Calc},
            {"SubReport", ElementType::SubReport},
        };
        const auto t = types.constFind(head.tokens[1]);
        if (t == types.constEnd())
            fail(head, QStringLiteral("tipo de elemento desconhecido \"%1\"").arg(head.tokens[1]));
        e.type = *t;
        e.name = head.tokens[2];
        for (;;) {
            const Line &l = next();
            const QString &k = l.tokens[0];
            if (k == QLatin1String("end"))
                return e;
            if (k == QLatin1String("rect")) {
                if (l.tokens.size() != 5)
                    fail(l, QStringLiteral("retângulo incompleto"));
                // Four numbers, x, y, width and height, each within the bounds number checks.
                e.rect = QRectF(number(l, 1), number(l, 2), number(l, 3), number(l, 4));
            } else if (k == QLatin1String("font")) e.font = font(l);
            else if (k == QLatin1String("align")) {
                const QString a = str(l);
                if (a == QLatin1String("left")) e.align = Align::Left;
                else if (a == QLatin1String("center")) e.align = Align::Center;
                else if (a == QLatin1String("right")) e.align = Align::Right;
                else if (a == QLatin1String("justify")) e.align = Align::Justify;
                else fail(l, QStringLiteral("alinhamento inválido"));
            } else if (k == QLatin1String("wordWrap")) e.wordWrap = boolean(l);
            else if (k == QLatin1String("stretch")) e.stretch = boolean(l);
            else if (k == QLatin1String("text")) e.text = str(l);
            else if (k == QLatin1String("pipeline")) e.pipeline = str(l);
            else if (k == QLatin1String("field")) e.field = str(l);
            else if (k == QLatin1String("format")) e.displayFormat = str(l);
            else if (k == QLatin1String("blankWhenZero")) e.blankWhenZero = boolean(l);
            else if (k == QLatin1String("visible")) e.visible = boolean(l);
            else if (k == QLatin1String("color")) e.color = color(l);
            else if (k == QLatin1String("fill")) e.fill = color(l);
            else if (k == QLatin1String("pen")) e.penWidth = number(l, 1);
            else if (k == QLatin1String("double")) e.doubleLine = boolean(l);
            else if (k == QLatin1String("vertical")) e.vertical = boolean(l);
            else if (k == QLatin1String("stretchWithBand")) e.stretchWithBand = boolean(l);
            else if (k == QLatin1String("shiftRelativeTo")) e.shiftRelativeTo = str(l);
            else if (k == QLatin1String("system")) {
                const QString s = str(l);
                if (s == QLatin1String("pageNumber")) e.sysVar = SystemVarType::PageNumber;
                else if (s == QLatin1String("pageCount")) e.sysVar = SystemVarType::PageCount;
                else if (s == QLatin1String("pageNofM")) e.sysVar = SystemVarType::PageNofM;
                else if (s == QLatin1String("printDate")) e.sysVar = SystemVarType::PrintDate;
                else if (s == QLatin1String("printDateTime")) e.sysVar = SystemVarType::PrintDateTime;
                else fail(l, QStringLiteral("valor de sistema desconhecido"));
            } else if (k == QLatin1String("calc")) {
                const QString s = str(l);
                if (s == QLatin1String("sum")) e.calc = CalcType::Sum;
                else if (s == QLatin1String("count")) e.calc = CalcType::Count;
                else fail(l, QStringLiteral("cálculo desconhecido"));
            } else if (k == QLatin1String("resetGroup")) e.resetGroup = str(l);
            else if (k == QLatin1String("onGetText")) e.onGetText = str(l);
            else if (k == QLatin1String("image")) e.imageData = QByteArray::fromBase64(str(l).toLatin1());
            else if (k == QLatin1String("keepAspect")) e.keepAspect = boolean(l);
            else if (k == QLatin1String("section")) e.section = boolean(l);
            else if (k == QLatin1String("report")) e.subreport = std::make_shared<Report>(report(l));
            else fail(l, QStringLiteral("propriedade de elemento desconhecida \"%1\"").arg(k));
        }
    }
};

}

QString write(const Report &r)
{
    Writer w;
    // Header line first, with kMagic and kVersion separated by a space, then the report block.
    w.out = QStringLiteral("%1 %2\n").arg(QLatin1String(kMagic)).arg(kVersion);
    w.report(r);
    return w.out;
}

// Parses layout text and throws TemplateError on the first fault.
Report read(const QString &text) { return Reader(text).read(); }

// A file that cannot be opened throws with the file's own error. A parse error is thrown again
// with the path in front, its reason after a carriage return.
Report load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw TemplateError(QStringLiteral("Não foi possível ler o layout \"%1\":\r%2").arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    try {
        return read(QString::fromUtf8(bytes));
    } catch (const TemplateError &e) {
        throw TemplateError(QStringLiteral("Não foi possível carregar o layout \"%1\":\r%2").arg(path, e.message()));
    }
}

QString foreignNotice(const QString &path, const TemplateError &error)
{
    // The path is shown in native separators, and the parse error follows after two carriage
    // returns.
    return QStringLiteral("O arquivo \"%1\" não está no formato de layout deste programa; o relatório foi "
                          "impresso com o layout padrão e o arquivo não foi alterado.\r\r%2")
        .arg(QDir::toNativeSeparators(path), error.message());
}

// Returns the backup's path when one was made and an empty string otherwise.
QString save(const Report &r, const QString &path)
{
    // Another program's file (or a damaged one) is kept beside ours.
    QString backup;
    if (QFileInfo::exists(path)) {
        try {
            // load serves only as a test here: a file that reads as a layout is overwritten
            // without a copy.
            load(path);
        } catch (const TemplateError &) {
            backup = path + QStringLiteral(".bak");
            // QFile::copy does not overwrite an existing file, so an older .bak is removed first.
            if (QFileInfo::exists(backup))
                QFile::remove(backup);
            // When the copy fails the layout is not written and path stays as it was.
            if (!QFile::copy(path, backup))
                throw AppError(QStringLiteral("Não foi possível guardar uma cópia de \"%1\" em \"%2\"; o layout não foi gravado.")
                                   .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(backup)));
        }
    }
    // Only the text after the first carriage return of the caught message is kept, placed under
    // this function's own heading.
    try {
        writeFileAtomically(path, write(r).toUtf8());
    } catch (const AppError &e) {
        // The reason, worded for a layout.
        throw AppError(QStringLiteral("Não foi possível gravar o layout \"%1\":\r%2").arg(path, e.message().section(u'\r', 1)));
    }
    return backup;
}

}
