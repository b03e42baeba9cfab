#include "rtf.h"
#include "atomicfile.h"
#include "errors.h"
#include "cp1252.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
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

QByteArray Writer::write()
{
    QByteArray body;
    for (QTextBlock block = m_doc->begin(); block.isValid(); block = block.next()) {
        body += paraProps(block.blockFormat());
        bool any = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid() || frag.text().isEmpty())
                continue;
            any = true;
            body += '{' + charProps(frag.charFormat()) + ' ' + escape(frag.text()) + '}';
        }
        if (!any)
            body += charProps(block.charFormat());
        body += "\\par\n";
    }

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
