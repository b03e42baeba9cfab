/*
 * Maps the font family names found in layouts to installed faces, and builds the QFont used to
 * measure and draw a resolved font. resolveFamily trims and lowercases the name and looks it up in
 * a fixed table of printer and Windows faces; if the name is not in the table, guessKind picks a
 * kind from words in the name. An installed face that the table does not list is kept as named.
 * Otherwise the first installed candidate of that kind is used, and failing that the first
 * candidate even if it is not installed. Results are cached per name behind a mutex, so callers on
 * several threads share one cache.
 */
#include "fontmap.h"
#include <QFontDatabase>
#include <QHash>
#include <QMutex>

namespace rpt::fonts {

namespace {
// The shape a face falls back to when the name itself cannot be used.
enum class Kind { Serif, Sans, Mono, SerifCondensed, SansCondensed };

struct Entry {
    const char *layout;
    Kind kind;
};

// Dot-matrix faces: Roman is a serif; the narrow pitches (17 and 20 cpi)
// print condensed; Draft is the printer's monospaced face.
const Entry kTable[] = {
    {"roman 20cpi", Kind::SerifCondensed}, {"roman 17cpi", Kind::SerifCondensed},
    {"roman 12cpi", Kind::Serif},          {"roman 10cpi", Kind::Serif},
    {"roman 6cpi", Kind::Serif},           {"roman 5cpi", Kind::Serif},
    {"draft 10cpi", Kind::Mono},           {"draft 12cpi", Kind::Mono},
    {"draft 17cpi", Kind::Mono},           {"draft 20cpi", Kind::Mono},
    {"sans serif 10cpi", Kind::Sans},      {"sans serif 12cpi", Kind::Sans},
    {"sans serif 17cpi", Kind::SansCondensed}, {"sans serif 20cpi", Kind::SansCondensed},
    {"courier", Kind::Mono},               {"courier new", Kind::Mono},
    {"arial", Kind::Sans},                 {"helvetica", Kind::Sans},
    {"ms sans serif", Kind::Sans},         {"microsoft sans serif", Kind::Sans},
    {"tahoma", Kind::Sans},                {"verdana", Kind::Sans},
    {"calibri", Kind::Sans},               {"segoe ui", Kind::Sans},
    {"arial narrow", Kind::SansCondensed}, {"times new roman", Kind::Serif},
    {"times", Kind::Serif},                {"ms serif", Kind::Serif},
    {"georgia", Kind::Serif},              {"book antiqua", Kind::Serif},
    {"garamond", Kind::Serif},             {"lucida console", Kind::Mono},
    {"consolas", Kind::Mono},
};

// Tests run in order, so mono words win: "Courier Condensed" is Mono. "Condensed Serif" is
// SerifCondensed and "Sans Narrow" is SansCondensed. "Times" is Serif, and a name with none of
// these words is Sans.
Kind guessKind(const QString &f)
{
    const QString l = f.toLower();
    if (l.contains(QLatin1String("mono")) || l.contains(QLatin1String("courier")) || l.contains(QLatin1String("draft")))
        return Kind::Mono;
    if (l.contains(QLatin1String("condensed")) || l.contains(QLatin1String("narrow")))
        return l.contains(QLatin1String("serif")) && !l.contains(QLatin1String("sans")) ? Kind::SerifCondensed : Kind::SansCondensed;
    if (l.contains(QLatin1String("roman")) || l.contains(QLatin1String("times")) ||
        (l.contains(QLatin1String("serif")) && !l.contains(QLatin1String("sans"))))
        return Kind::Serif;
    return Kind::Sans;
}

// Families are listed in order of preference, and the first one is the fallback when none is
// installed.
QStringList candidates(Kind k)
{
    switch (k) {
    case Kind::Serif: return {"Liberation Serif", "DejaVu Serif"};
    case Kind::SerifCondensed: return {"DejaVu Serif Condensed", "Liberation Serif", "DejaVu Serif"};
    case Kind::Mono: return {"Liberation Mono", "DejaVu Sans Mono"};
    case Kind::SansCondensed: return {"DejaVu Sans Condensed", "Liberation Sans Narrow", "Liberation Sans", "DejaVu Sans"};
    case Kind::Sans: break;
    }
    return {"Liberation Sans", "DejaVu Sans"};
}

bool installed(const QString &family)
{
    // The installed family list is read once, on the first call, so faces installed after that are
    // not seen.
    static const QStringList families = QFontDatabase::families();
    return families.contains(family, Qt::CaseInsensitive);
}
}

QString resolveFamily(const QString &layoutFamily)
{
    static QMutex lock;
    // Keyed by the name exactly as given, before trimming or lowercasing, so "Arial" and "arial "
    // are separate entries that resolve the same way.
    static QHash<QString, QString> cache;
    QMutexLocker g(&lock);
    const auto it = cache.constFind(layoutFamily);
    if (it != cache.constEnd())
        return *it;
    const QString key = layoutFamily.trimmed().toLower();
    Kind kind = guessKind(key);
    bool known = false;
    // A table match overrides the guessed kind: "roman 17cpi" guesses Serif, but the table makes
    // it SerifCondensed.
    for (const Entry &e : kTable)
        if (key == QLatin1String(e.layout)) {
            kind = e.kind;
            known = true;
            break;
        }
    QString result;
    // An installed face named in the layout is used as it is, unless the
    // table maps it (the printer faces may exist under other shapes).
    if (!known && !key.isEmpty() && installed(layoutFamily))
        result = layoutFamily;
    if (result.isEmpty())
        for (const QString &c : candidates(kind))
            if (installed(c)) {
                result = c;
                break;
            }
    // Ensures the result is never empty, even on a machine with none of the candidates installed.
    if (result.isEmpty())
        result = candidates(kind).first();
    cache.insert(layoutFamily, result);
    return result;
}

QFont qfont(const FontSpec &f)
{
    QFont q(f.family);
    // A size of zero or less becomes 8 points.
    q.setPointSizeF(f.size > 0 ? f.size : 8);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::ForceOutline));
    return q;
}

}
