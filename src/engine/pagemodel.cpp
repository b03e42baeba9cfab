/*
 * Builds the shared tables of a laid-out document and turns its items back into printed text.
 * Fonts and format masks are stored once each, so items carry only small indices. text() formats a
 * stored value, or fills in a page number from the page count, only when asked. texts, findText
 * and allTexts all go through it.
 */
#include "pagemodel.h"
#include "displayformat.h"
#include <QTextDocument>

namespace rpt {

// Slot 0 holds the empty mask, so format 0 means no formatting; formatIndex also answers 0 for an
// empty mask.
Document::Document() { formats << QString(); }
Document::~Document() = default;
Document::Document(Document &&) noexcept = default;
Document &Document::operator=(Document &&) noexcept = default;

double Document::richUnitsPerMm() { return 300.0 / 25.4; }

quint16 Document::fontIndex(const FontSpec &f)
{
    // A linear search, so a repeated spec gets the index it was given the first time.
    const qsizetype i = fonts.indexOf(f);
    if (i >= 0)
        return quint16(i);
    fonts.append(f);
    return quint16(fonts.size() - 1);
}

quint16 Document::formatIndex(const QString &mask)
{
    if (mask.isEmpty())
        return 0;
    const qsizetype i = formats.indexOf(mask);
    if (i >= 0)
        return quint16(i);
    formats.append(mask);
    return quint16(formats.size() - 1);
}

QString Document::text(const Item &it, int pageIndex) const
{
    if (it.kind != Item::Text)
        return QString();
    // The page flags are checked before the value, with PageNofM first, so an item that carries
    // several of them prints the combined form.
    if (it.flags & Item::PageNofM)
        return QStringLiteral("Página %1 de %2").arg(pageIndex + 1).arg(pageCount());
    if (it.flags & Item::PageNumber)
        return QString::number(pageIndex + 1);
    if (it.flags & Item::PageCount)
        return QString::number(pageCount());
    if (it.value.typeId() == QMetaType::QString)
        return it.value.toString();
    return DisplayFormat::format(it.value, formats.value(it.format));
}

QStringList Document::texts(int pageIndex) const
{
    QStringList out;
    if (pageIndex < 0 || pageIndex >= pageCount())
        return out;
    for (const Item &it : pages[pageIndex].items)
        if (it.kind == Item::Text)
            out << text(it, pageIndex);
    return out;
}

const Item *Document::findText(int pageIndex, const QString &t) const
{
    if (pageIndex < 0 || pageIndex >= pageCount())
        return nullptr;
    for (const Item &it : pages[pageIndex].items)
        if (it.kind == Item::Text && text(it, pageIndex) == t)
            return &it;
    return nullptr;
}

QStringList Document::allTexts() const
{
    QStringList out;
    for (int p = 0; p < pageCount(); ++p)
        out << texts(p);
    return out;
}

}
