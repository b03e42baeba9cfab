#include "rtf.h"
#include "atomicfile.h"
#include "errors.h"
#include "cp1252.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace rtf {
namespace {

class Writer {
public:
    explicit Writer(const QTextDocument *doc) : m_doc(doc) {}
    QByteArray write();

private:
    const QTextDocument *m_doc;
    QStringList m_fonts;
    QList<QColor> m_colors; // entry 0 (automatic) is implied

    QString family(const QTextCharFormat &f) const;
    int halfPoints(const QTextCharFormat &f) const;
    int fontIndex(const QString &family);
    int colorIndex(const QColor &c);
    QByteArray charProps(const QTextCharFormat &f);
    QByteArray paraProps(const QTextBlockFormat &f);
    QByteArray border(const ParagraphBorder &b);
    QByteArray picture(const QTextImageFormat &f);
    void block(QByteArray &out, const QTextBlock &b, bool inTable, bool lastInCell);
    void frame(QByteArray &out, QTextFrame *f);
    void table(QByteArray &out, QTextTable *t);
    static QByteArray escape(const QString &text);
};

QString Writer::family(const QTextCharFormat &f) const
{
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    const QString def = m_doc->defaultFont().family();
    return def.isEmpty() ? QStringLiteral("Times New Roman") : def;
}

int Writer::halfPoints(const QTextCharFormat &f) const
{
    double pt = f.fontPointSize();
    if (pt <= 0)
        pt = m_doc->defaultFont().pointSizeF();
    if (pt <= 0)
        pt = 12;
    return std::max(2, int(std::lround(pt * 2)));
}

int Writer::fontIndex(const QString &family)
{
    qsizetype i = m_fonts.indexOf(family);
    if (i < 0) {
        m_fonts.append(family);
        i = m_fonts.size() - 1;
    }
    return int(i);
}

int Writer::colorIndex(const QColor &c)
{
    const QColor rgb = c.toRgb();
    for (qsizetype i = 0; i < m_colors.size(); ++i)
        if (m_colors[i].rgb() == rgb.rgb())
            return int(i + 1);
    m_colors.append(rgb);
    return int(m_colors.size());
}

QByteArray Writer::charProps(const QTextCharFormat &f)
{
    QByteArray out;
    out += "\\f" + QByteArray::number(fontIndex(family(f)));
    out += "\\fs" + QByteArray::number(halfPoints(f));
    if (f.fontWeight() >= QFont::DemiBold)
        out += "\\b";
    if (f.fontItalic())
        out += "\\i";
    if (f.fontUnderline())
        out += "\\ul";
    if (f.fontStrikeOut())
        out += "\\strike";
    if (f.fontCapitalization() == QFont::AllUppercase)
        out += "\\caps";
    else if (f.fontCapitalization() == QFont::SmallCaps)
        out += "\\scaps";
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        out += "\\super";
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        out += "\\sub";
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        out += "\\cf" + QByteArray::number(colorIndex(f.foreground().color()));
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        out += "\\chcbpat" + QByteArray::number(colorIndex(f.background().color()));
    return out;
}

QByteArray twips(double px) { return QByteArray::number(qlonglong(std::llround(px * kTwipsPerPixel))); }

QByteArray Writer::paraProps(const QTextBlockFormat &f)
{
    QByteArray out = "\\pard\\plain";
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        out += "\\qc";
    else if (a & Qt::AlignJustify)
        out += "\\qj";
    else if (a & Qt::AlignRight)
        out += "\\qr";
    else
        out += "\\ql";
    if (f.leftMargin() != 0)
        out += "\\li" + twips(f.leftMargin());
    if (f.rightMargin() != 0)
        out += "\\ri" + twips(f.rightMargin());
    if (f.textIndent() != 0)
        out += "\\fi" + twips(f.textIndent());
    if (f.topMargin() != 0)
        out += "\\sb" + twips(f.topMargin());
    if (f.bottomMargin() != 0)
        out += "\\sa" + twips(f.bottomMargin());
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        out += "\\cbpat" + QByteArray::number(colorIndex(f.background().color()));
    if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        out += "\\pagebb";
    switch (f.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        if (std::abs(f.lineHeight() - 100) > 0.01)
            out += "\\sl" + QByteArray::number(qlonglong(std::llround(f.lineHeight() * 2.4))) + "\\slmult1";
        break;
    case QTextBlockFormat::MinimumHeight:
        out += "\\sl" + twips(f.lineHeight()) + "\\slmult0";
        break;
    case QTextBlockFormat::FixedHeight:
        out += "\\sl-" + twips(f.lineHeight()) + "\\slmult0";
        break;
    default:
        break;
    }
    for (const QTextOption::Tab &t : f.tabPositions()) {
        if (t.type == QTextOption::CenterTab)
            out += "\\tqc";
        else if (t.type == QTextOption::RightTab)
            out += "\\tqr";
        else if (t.type == QTextOption::DelimiterTab)
            out += "\\tqdec";
        out += "\\tx" + twips(t.position);
    }
    static const char *const sides[] = {"\\brdrt", "\\brdrl", "\\brdrb", "\\brdrr"};
    for (int i = 0; i < 4; ++i) {
        const ParagraphBorder b = paragraphBorder(f, Side(i));
        if (b.style != BorderStyle::None)
            out += sides[i] + border(b);
    }
    return out;
}

QByteArray Writer::border(const ParagraphBorder &b)
{
    static const char *const styles[] = {"\\brdrnone", "\\brdrs", "\\brdrth", "\\brdrdb", "\\brdrdot", "\\brdrdash", "\\brdrhair"};
    QByteArray out = styles[std::clamp(int(b.style), 0, 6)];
    if (b.width > 0)
        out += "\\brdrw" + QByteArray::number(std::clamp<qlonglong>(std::llround(b.width * kTwipsPerPixel), 1, 255));
    if (b.spacing > 0)
        out += "\\brsp" + twips(b.spacing);
    if (b.color.isValid())
        out += "\\brdrcf" + QByteArray::number(colorIndex(b.color));
    return out;
}

// PNG and JPEG go out as their own bytes; any other image (pasted, say) as PNG.
QByteArray Writer::picture(const QTextImageFormat &f)
{
    QByteArray data;
    const QString name = f.name();
    if (name.startsWith(QLatin1String("data:"))) {
        const qsizetype comma = name.indexOf(u',');
        if (comma > 0 && name.left(comma).endsWith(QLatin1String(";base64")))
            data = QByteArray::fromBase64(name.mid(comma + 1).toLatin1());
    }
    QByteArray blip;
    if (data.startsWith("\x89PNG\r\n\x1a\n"))
        blip = "\\pngblip";
    else if (data.startsWith("\xff\xd8\xff"))
        blip = "\\jpegblip";
    if (blip.isEmpty()) {
        const QVariant res = m_doc->resource(QTextDocument::ImageResource, QUrl(name));
        QImage img = res.value<QImage>();
        if (img.isNull())
            img = res.value<QPixmap>().toImage();
        if (img.isNull() && res.userType() == QMetaType::QByteArray)
            img.loadFromData(res.toByteArray());
        if (img.isNull())
            return {};
        data.clear();
        QBuffer buf(&data);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        blip = "\\pngblip";
    }
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    const QSize px = QImageReader(&buf).size();
    if (!px.isValid() || px.isEmpty())
        return {};
    const double w = f.width() > 0 ? f.width() : px.width();
    const double h = f.height() > 0 ? f.height() : px.height();
    QByteArray out = "{\\pict\\picw" + QByteArray::number(px.width()) + "\\pich" + QByteArray::number(px.height()) +
                     "\\picwgoal" + twips(w) + "\\pichgoal" + twips(h) + blip;
    const QByteArray hex = data.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128)
        out += '\n' + hex.mid(i, 128);
    out += "}";
    return out;
}

QByteArray Writer::escape(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() + 16);
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == QChar::LineSeparator || u == '\n') {
            out += "\\line ";
        } else if (u == QChar::Nbsp) {
            out += "\\~";
        } else if (u < 0x20 || u == QChar::ObjectReplacementCharacter || (u >= 0xFDD0 && u <= 0xFDEF)) {
            // not text
        } else if (u < 0x80) {
            out += char(u);
        } else {
            // \uN with a Windows-1252 fallback for readers without Unicode.
            const int signedCode = u > 32767 ? int(u) - 65536 : int(u);
            out += "\\u" + QByteArray::number(signedCode);
            if (cp1252::canEncode(ch) && !(u >= 0x80 && u < 0xA0)) {
                const uchar b = uchar(cp1252::encode(QString(ch)).at(0));
                out += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
            } else {
                out += '?';
            }
        }
    }
    return out;
}

void Writer::block(QByteArray &out, const QTextBlock &b, bool inTable, bool lastInCell)
{
    out += paraProps(b.blockFormat());
    if (inTable)
        out += "\\intbl";
    bool any = false;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (!frag.isValid() || frag.text().isEmpty())
            continue;
        any = true;
        if (frag.charFormat().isImageFormat()) {
            const QByteArray pict = picture(frag.charFormat().toImageFormat());
            for (int i = 0; i < frag.length(); ++i)
                out += pict;
            continue;
        }
        out += '{' + charProps(frag.charFormat()) + ' ' + escape(frag.text()) + '}';
    }
    if (!any) {
        QTextCharFormat cf = b.charFormat();
        if (cf.objectType() == QTextFormat::TableCellObject) // the cell's shading is not the text's
            cf.clearBackground();
        out += charProps(cf);
    }
    out += lastInCell ? "\\cell\n" : "\\par\n";
}

void collectBlocks(QTextFrame::iterator it, QVector<QTextBlock> &out)
{
    for (; !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame())
            collectBlocks(child->begin(), out);
        else if (it.currentBlock().isValid())
            out << it.currentBlock();
    }
}

// Blocks and tables in order; a frame that is not a table gives its blocks.
void Writer::frame(QByteArray &out, QTextFrame *f)
{
    for (auto it = f->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (auto *t = qobject_cast<QTextTable *>(child))
                table(out, t);
            else
                frame(out, child);
        } else if (it.currentBlock().isValid()) {
            block(out, it.currentBlock(), false, false);
        }
    }
}

void Writer::table(QByteArray &out, QTextTable *t)
{
    const QTextTableFormat tf = t->format();
    const int rows = t->rows(), cols = t->columns();
    // Column edges in twips from the widths the table asks for; what it
    // leaves to the layout shares the page's width.
    const double page = m_doc->pageSize().width() > 0 ? m_doc->pageSize().width() - 2 * m_doc->documentMargin() : 624;
    QList<QTextLength> widths = tf.columnWidthConstraints();
    double fixed = 0;
    int open = 0;
    for (int c = 0; c < cols; ++c) {
        const QTextLength l = c < widths.size() ? widths[c] : QTextLength();
        if (l.type() == QTextLength::FixedLength)
            fixed += l.rawValue();
        else if (l.type() == QTextLength::PercentageLength)
            fixed += l.rawValue() * page / 100;
        else
            ++open;
    }
    const double share = open ? std::max(48.0, (page - fixed) / open) : 0;
    QVector<double> edge(cols + 1, 0);
    for (int c = 0; c < cols; ++c) {
        const QTextLength l = c < widths.size() ? widths[c] : QTextLength();
        const double w = l.type() == QTextLength::FixedLength        ? l.rawValue()
                         : l.type() == QTextLength::PercentageLength ? l.rawValue() * page / 100
                                                                     : share;
        edge[c + 1] = edge[c] + std::max(w, 1.0);
    }
    const double left = std::max(0.0, tf.leftMargin());
    const Qt::Alignment a = tf.alignment() & Qt::AlignHorizontal_Mask;
    QByteArray rowDef = "\\trowd\\trgaph0\\trleft" + twips(left);
    if (a & Qt::AlignHCenter)
        rowDef += "\\trqc";
    else if (a & Qt::AlignRight)
        rowDef += "\\trqr";
    static const char *const sides[] = {"t", "l", "b", "r"};
    for (int r = 0; r < rows; ++r) {
        out += rowDef;
        QVector<QTextTableCell> cells;
        for (int c = 0; c < cols;) {
            const QTextTableCell cell = t->cellAt(r, c);
            const int span = std::max(1, cell.columnSpan());
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            if (cell.rowSpan() > 1 || cell.row() != r)
                out += cell.row() == r ? "\\clvmgf" : "\\clvmrg";
            if (cf.verticalAlignment() == QTextCharFormat::AlignMiddle)
                out += "\\clvertalc";
            else if (cf.verticalAlignment() == QTextCharFormat::AlignBottom)
                out += "\\clvertalb";
            double bw[] = {cf.topBorder(), cf.leftBorder(), cf.bottomBorder(), cf.rightBorder()};
            QTextFrameFormat::BorderStyle bs[] = {cf.topBorderStyle(), cf.leftBorderStyle(), cf.bottomBorderStyle(),
                                                  cf.rightBorderStyle()};
            QBrush bb[] = {cf.topBorderBrush(), cf.leftBorderBrush(), cf.bottomBorderBrush(), cf.rightBorderBrush()};
            // A table bordered as a whole (as HTML makes them) borders every cell.
            if (tf.border() > 0 && tf.borderStyle() != QTextFrameFormat::BorderStyle_None &&
                std::all_of(std::begin(bw), std::end(bw), [](double v) { return v <= 0; }))
                for (int i = 0; i < 4; ++i)
                    bw[i] = tf.border(), bs[i] = tf.borderStyle(), bb[i] = tf.borderBrush();
            for (int i = 0; i < 4; ++i) {
                if (bw[i] <= 0 || bs[i] == QTextFrameFormat::BorderStyle_None)
                    continue;
                ParagraphBorder b;
                b.style = bs[i] == QTextFrameFormat::BorderStyle_Double   ? BorderStyle::Double
                          : bs[i] == QTextFrameFormat::BorderStyle_Dotted ? BorderStyle::Dotted
                          : bs[i] == QTextFrameFormat::BorderStyle_Dashed ? BorderStyle::Dashed
                                                                          : BorderStyle::Single;
                b.width = bw[i];
                if (bb[i].style() != Qt::NoBrush)
                    b.color = bb[i].color();
                out += QByteArray("\\clbrdr") + sides[i] + border(b);
            }
            if (cf.hasProperty(QTextFormat::BackgroundBrush) && cf.background().style() != Qt::NoBrush)
                out += "\\clcbpat" + QByteArray::number(colorIndex(cf.background().color()));
            const double pad[] = {cf.topPadding(), cf.leftPadding(), cf.bottomPadding(), cf.rightPadding()};
            for (int i = 0; i < 4; ++i)
                if (pad[i] > 0)
                    out += QByteArray("\\clpad") + sides[i] + twips(pad[i]) + "\\clpadf" + sides[i] + "3";
            out += "\\cellx" + twips(left + edge[std::min(c + span, cols)]);
            cells << cell;
            c += span;
        }
        out += '\n';
        for (const QTextTableCell &cell : std::as_const(cells)) {
            if (cell.row() != r) { // below the first row of a merged cell: empty
                out += "\\pard\\plain\\intbl\\cell\n";
                continue;
            }
            // Every paragraph of the cell, the last ended by \\cell; a table
            // inside it as its text.
            QVector<QTextBlock> blocks;
            collectBlocks(cell.begin(), blocks);
            if (blocks.isEmpty()) {
                out += "\\pard\\plain\\intbl\\cell\n";
                continue;
            }
            for (qsizetype i = 0; i < blocks.size(); ++i)
                block(out, blocks[i], true, i + 1 == blocks.size());
        }
        out += "\\row\n";
    }
}

QByteArray Writer::write()
{
    QByteArray body;
    frame(body, m_doc->rootFrame());

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    if (m_fonts.isEmpty())
        m_fonts.append(family(QTextCharFormat()));
    for (qsizetype i = 0; i < m_fonts.size(); ++i)
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 " + escape(m_fonts[i]) + ";}";
    out += "}\n{\\colortbl;";
    for (const QColor &c : std::as_const(m_colors))
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
               QByteArray::number(c.blue()) + ';';
    out += "}\n";
    // What a word processor set and we do not edit: document info, paper
    // size and margins go back as they were read.
    const QByteArray info = m_doc->property(kInfoProperty).toByteArray();
    if (!info.isEmpty())
        out += info + '\n';
    const QByteArray page = m_doc->property(kPageSetupProperty).toByteArray();
    if (!page.isEmpty())
        out += page + '\n';
    out += body;
    out += "}\n";
    return out;
}

} // namespace

QByteArray write(const QTextDocument *doc) { return Writer(doc).write(); }

bool writeFile(const QTextDocument *doc, const QString &path, QString *error)
{
    try {
        writeFileAtomically(path, write(doc));
    } catch (const AppError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

} // namespace rtf
