/*
 * Reads and writes XML data packets: a DATAPACKET root with field definitions and parameters under
 * METADATA, and one ROW element per record under ROWDATA, with each field stored as an attribute.
 * parse decodes the bytes, builds typed values with valueFromText and folds RowState and
 * CHANGE_LOG edits into the final rows. serialize writes packets back as ASCII text through
 * valueText and escapeAttribute. readFile and writeFile add file error messages and a read-back
 * check, and toDataset and fromDataset convert to and from Dataset, with the field's kind deciding
 * each conversion.
 */
#include "datapacket.h"
#include "atomicfile.h"
#include "cp1252.h"
#include "decimal.h"
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <cmath>

namespace datapacket {

namespace {

// RowState bits of an unmerged change log (4, inserted, stays where it is).
constexpr int kOriginal = 1, kDeleted = 2, kModified = 8;

QString lower(const QString &s) { return s.toLower(); }

// i8 is left out so callers can tell 64-bit integers apart from the rest.
bool isIntegerType(const QString &t)
{
    static const QSet<QString> types = {"i1", "i2", "i4", "ui1", "ui2", "ui4"};
    return types.contains(lower(t));
}

enum class Kind { Text, Integer, Real, Fixed, Date, Time, DateTime, Boolean, Other };

// Types match case-insensitively. bin.hex counts as text, and any unknown type is Other, which is
// also kept as text.
Kind kindOf(const Field &f)
{
    const QString t = lower(f.type);
    if (t == u"string" || t == u"string.uni" || t == u"bin.hex")
        return Kind::Text;
    if (isIntegerType(t) || t == u"i8")
        return Kind::Integer;
    if (t == u"r8")
        return Kind::Real;
    if (t == u"fixed" || t == u"fixedfmt")
        return Kind::Fixed;
    if (t == u"date")
        return Kind::Date;
    if (t == u"time")
        return Kind::Time;
    if (t == u"datetime" || t == u"sqldatetime")
        return Kind::DateTime;
    if (t == u"boolean")
        return Kind::Boolean;
    return Kind::Other;
}

// A field's name is also an attribute name on every row.
bool isXmlName(const QString &name)
{
    if (name.isEmpty())
        return false;
    // The first character must be a letter or an underscore; later ones may also be digits, '-' or
    // '.'. QChar::isLetter accepts non-ASCII letters.
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool ok = c.isLetter() || c == u'_' || (i > 0 && (c.isDigit() || c == u'-' || c == u'.'));
        if (!ok)
            return false;
    }
    return true;
}

bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Exactly eight ASCII digits as yyyymmdd, e.g. "20240315". An impossible date such as 20240230
// gives an invalid QDate, which callers reject.
QDate dateFrom(QStringView s)
{
    if (s.size() != 8 || !allDigits(s))
        return {};
    return QDate(s.left(4).toInt(), s.mid(4, 2).toInt(), s.mid(6, 2).toInt());
}

// "hh:mm:ssfff" (milliseconds glued to the seconds).
QTime timeFrom(QStringView s)
{
    // Eight to eleven characters with colons at positions 2 and 5, e.g. "08:30:05123" gives
    // 8:30:05.123, while "08:30:05" has no milliseconds.
    if (s.size() < 8 || s.size() > 11 || s[2] != u':' || s[5] != u':')
        return {};
    const QStringView h = s.left(2), m = s.mid(3, 2), sec = s.mid(6, 2), ms = s.mid(8);
    if (!allDigits(h) || !allDigits(m) || !allDigits(sec) || (!ms.isEmpty() && !allDigits(ms)))
        return {};
    return QTime(h.toInt(), m.toInt(), sec.toInt(), ms.isEmpty() ? 0 : ms.toInt());
}

QString realText(double v)
{
    // Sixteen significant digits, '.' as separator, no trailing zeros, as
    // the platform writes (1449.5, 8.800000000000001 for 8.8's double).
    QString s = QString::number(v, 'g', 16);
    // Negative zero is written as plain 0.
    if (s == u"-0")
        s = QStringLiteral("0");
    return s;
}

// Trailing zeros are removed only after a point: "12.500" gives "12.5", "3.000" gives "3", and
// "100" stays as it is.
QString decimalText(const Decimal &d)
{
    QString s = d.toString();
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s;
}

// Characters the platform's single-byte strings carry as C1 controls when a
// writer escaped Windows-1252 bytes by number.
QString mapC1(QString s)
{
    // Each U+0080..U+009F is reinterpreted as that byte of Windows-1252; undefined positions stay
    // as they are.
    for (QChar &c : s)
        if (c.unicode() >= 0x80 && c.unicode() <= 0x9F)
            c = cp1252::decodeByte(static_cast<unsigned char>(c.unicode()));
    return s;
}

// A byte-order mark decides first (UTF-8, then UTF-16 in either byte order) and the declared
// encoding second. Without a declaration, the text is taken as UTF-8.
QString decodeText(const QByteArray &raw)
{
    QByteArray bytes = raw;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        auto dec = QStringDecoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return dec(bytes.mid(2));
    }
    // The declared encoding, if any (looked for in the declaration only).
    QString declared;
    if (bytes.startsWith("<?xml")) {
        // Without a closing ?>, only the first 200 bytes are searched.
        const qsizetype end = bytes.indexOf("?>");
        static const QRegularExpression re(QStringLiteral("encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
        const QRegularExpressionMatch m = re.match(QString::fromLatin1(bytes.left(end < 0 ? 200 : end)));
        if (m.hasMatch())
            declared = m.captured(1).toLower();
    }
    static const QSet<QString> single = {"iso-8859-1", "iso8859-1", "latin1", "latin-1", "windows-1252", "cp1252", "us-ascii", "ascii"};
    if (declared.isEmpty() || declared == u"utf-8" || declared == u"utf8") {
        // Because the decoder is stateless, hasError reports any invalid sequence in the whole
        // buffer, and one bad byte sends the whole text to Windows-1252.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString s = utf8(bytes);
        if (!utf8.hasError())
            return s;
        // Old writers put single-byte text in without saying so.
        return cp1252::decode(bytes);
    }
    // Every single-byte name listed, ASCII and Latin-1 included, is decoded as Windows-1252.
    // Anything else, such as UTF-16 declared without a mark, is a FormatError.
    if (single.contains(declared))
        return cp1252::decode(bytes);
    throw FormatError(QStringLiteral("codificação de caracteres não suportada (%1)").arg(declared));
}

// The declaration may name an encoding we already applied; the reader gets
// the text as UTF-8 without it.
QByteArray withoutEncodingDeclaration(QString text)
{
    // A leading U+FEFF is removed so that the declaration check can start at position 0.
    if (text.startsWith(u'\xFEFF'))
        text.remove(0, 1);
    if (text.startsWith(QStringLiteral("<?xml"))) {
        const qsizetype end = text.indexOf(QStringLiteral("?>"));
        // The whole declaration is replaced, so the reader takes the UTF-8 bytes as UTF-8 whatever
        // encoding was declared. A declaration without ?> is left alone.
        if (end > 0)
            text.replace(0, end + 2, QStringLiteral("<?xml version=\"1.0\"?>"));
    }
    return text.toUtf8();
}

// One ROW as read, with its RowState bits, before the change log is applied.
struct RawRow {
    Row values;
    int state = 0;
};

// Returns the surviving records in file order, each carrying the values of its latest image. Each
// original is replaced by at most one record and each record replaces at most one, so the links
// form chains, and a chain is dropped when any link is deleted. Example: row 1 (state 1) and row 2
// (state 8) with CHANGE_LOG "2 1 8" give one row holding row 2's values.
QList<Row> applyChangeLog(const QList<RawRow> &raw, const QString &changeLog)
{
    const int n = int(raw.size());
    QList<int> replacedBy(n, -1);
    QList<bool> isReplacement(n, false), deleted(n, false);
    // CHANGE_LOG: triples of (record, original record, state), 1-based.
    const QStringList parts = changeLog.split(u' ', Qt::SkipEmptyParts);
    // A trailing incomplete triple is ignored, as is any triple with a bad number or a record out
    // of range. When only the original is out of range, the delete bit still counts.
    for (qsizetype i = 0; i + 2 < parts.size(); i += 3) {
        bool ok1 = false, ok2 = false, ok3 = false;
        const int rec = parts[i].toInt(&ok1) - 1, orig = parts[i + 1].toInt(&ok2) - 1, state = parts[i + 2].toInt(&ok3);
        if (!ok1 || !ok2 || !ok3 || rec < 0 || rec >= n)
            continue;
        if (state & kDeleted)
            deleted[rec] = true;
        if ((state & kModified) && orig >= 0 && orig < n && orig != rec && replacedBy[orig] < 0 && !isReplacement[rec]) {
            replacedBy[orig] = rec;
            isReplacement[rec] = true;
        }
    }
    // Without a log entry, a modified image belongs to the nearest original
    // image before it still unpaired.
    for (int i = 0; i < n; ++i) {
        // A row's own RowState may mark it deleted even when the log doesn't.
        if (raw[i].state & kDeleted)
            deleted[i] = true;
        if (!(raw[i].state & kModified) || isReplacement[i])
            continue;
        for (int j = i - 1; j >= 0; --j) {
            if ((raw[j].state & kOriginal) && replacedBy[j] < 0 && !isReplacement[j]) {
                replacedBy[j] = i;
                isReplacement[i] = true;
                break;
            }
        }
    }
    QList<Row> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        // Replacements are reached through their originals, never used as starting points.
        if (isReplacement[i])
            continue;
        int cur = i;
        bool gone = deleted[cur];
        // Follow later modifications of the same record (bounded: a damaged
        // log may loop).
        for (int steps = 0; replacedBy[cur] >= 0 && steps < n; ++steps) {
            cur = replacedBy[cur];
            gone = gone || deleted[cur];
        }
        if (!gone)
            rows.append(raw[cur].values);
    }
    return rows;
}

// Only printable ASCII stays literal. The five XML specials become entities and everything else
// becomes a decimal reference: "é" gives "&#233;", and a surrogate pair gives one reference for
// the whole code point. The result is therefore ASCII.
QString escapeAttribute(const QString &s)
{
    QString out;
    out.reserve(s.size() + 8);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const char16_t u = c.unicode();
        switch (u) {
        case u'&': out += QStringLiteral("&amp;"); continue;
        case u'<': out += QStringLiteral("&lt;"); continue;
        case u'>': out += QStringLiteral("&gt;"); continue;
        case u'"': out += QStringLiteral("&quot;"); continue;
        case u'\'': out += QStringLiteral("&apos;"); continue;
        default: break;
        }
        if (u >= 0x20 && u < 0x7F) {
            out += c;
            continue;
        }
        char32_t code = u;
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, s[i + 1]);
            ++i;
        } else if (c.isSurrogate()) {
            continue; // a lone half cannot be written in XML
        }
        // Control characters other than tab and line breaks are not XML.
        if (code < 0x20 && code != 0x09 && code != 0x0A && code != 0x0D)
            continue;
        out += QStringLiteral("&#%1;").arg(uint(code));
    }
    return out;
}

// Both helpers throw AppError with the absolute path and use \r between the lines of the message;
// the reading one adds that the file was kept as it is.
[[noreturn]] void unreadable(const QString &path, const QString &why)
{
    throw AppError(QStringLiteral("Não foi possível ler o arquivo \"%1\":\r%2\rO arquivo foi mantido como está.")
                       .arg(QFileInfo(path).absoluteFilePath(), why));
}

[[noreturn]] void unwritable(const QString &path, const QString &why)
{
    throw AppError(QStringLiteral("Não foi possível gravar o arquivo \"%1\":\r%2").arg(QFileInfo(path).absoluteFilePath(), why));
}

} // namespace

// Case-insensitive; returns the first matching field, or -1.
int Packet::indexOf(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Parses one attribute value by the field's kind. When the text doesn't fit, it throws
// FormatError, quoting at most 40 characters of the text.
QVariant valueFromText(const Field &f, const QString &text)
{
    auto bad = [&] { return FormatError(QStringLiteral("valor \"%1\" inválido para o campo %2").arg(text.left(40), f.name)); };
    switch (kindOf(f)) {
    case Kind::Text: {
        QString s = mapC1(text);
        if (f.subtype.compare(QStringLiteral("FixedChar"), Qt::CaseInsensitive) == 0) {
            // Padding to the width is not part of the value.
            qsizetype n = s.size();
            while (n > 0 && s[n - 1] == u' ')
                --n;
            s.truncate(n);
        }
        return s;
    }
    case Kind::Integer: {
        bool ok = false;
        const QString t = text.trimmed();
        // i8 is read as qlonglong and the other integer types as int, both after trimming.
        if (lower(f.type) == u"i8") {
            const qlonglong v = t.toLongLong(&ok);
            if (!ok)
                throw bad();
            return v;
        }
        const int v = t.toInt(&ok);
        if (!ok)
            throw bad();
        return v;
    }
    case Kind::Real: {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok); // C locale: '.' only
        if (!ok || !std::isfinite(v))
            throw bad();
        return v;
    }
    case Kind::Fixed: {
        bool ok = false;
        const Decimal d = Decimal::fromString(text, &ok);
        if (!ok)
            throw bad();
        return QVariant::fromValue(d);
    }
    case Kind::Date: {
        const QDate d = dateFrom(text);
        if (!d.isValid())
            throw bad();
        return d;
    }
    case Kind::Time: {
        const QTime t = timeFrom(text);
        if (!t.isValid())
            throw bad();
        return t;
    }
    // Either yyyymmdd, read as midnight, or yyyymmddThh:mm:ss with optional milliseconds, e.g.
    // "20240315T08:30:05".
    case Kind::DateTime: {
        const QStringView s(text);
        const QDate d = dateFrom(s.left(8));
        if (!d.isValid())
            throw bad();
        if (s.size() == 8)
            return QDateTime(d, QTime(0, 0));
        if (s.size() < 10 || s[8] != u'T')
            throw bad();
        const QTime t = timeFrom(s.mid(9));
        if (!t.isValid())
            throw bad();
        return QDateTime(d, t);
    }
    case Kind::Boolean: {
        // TRUE and FALSE in any case, after trimming; nothing else is accepted.
        const QString t = text.trimmed().toUpper();
        if (t == u"TRUE")
            return true;
        if (t == u"FALSE")
            return false;
        throw bad();
    }
    case Kind::Other:
        break;
    }
    // Other types keep their text, with the same C1 mapping as text fields.
    return mapC1(text);
}

// Writes each kind in the form valueFromText reads, e.g. a time as HH:mm:sszzz such as
// "08:30:05123" and a date as yyyyMMdd.
QString valueText(const Field &f, const QVariant &v)
{
    switch (kindOf(f)) {
    case Kind::Integer:
        return QString::number(v.toLongLong());
    case Kind::Real:
        return realText(values::toDouble(v));
    case Kind::Fixed:
        return decimalText(values::toDecimal(v));
    case Kind::Date:
        return v.toDate().toString(QStringLiteral("yyyyMMdd"));
    case Kind::Time:
        return v.toTime().toString(QStringLiteral("HH:mm:sszzz"));
    case Kind::DateTime: {
        const QDateTime dt = v.toDateTime();
        // Midnight is written as the date alone, which valueFromText reads back as midnight.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyyMMdd"));
        return dt.date().toString(QStringLiteral("yyyyMMdd")) + u'T' + dt.time().toString(QStringLiteral("HH:mm:sszzz"));
    }
    case Kind::Boolean:
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Kind::Text:
    case Kind::Other:
        break;
    }
    // Text and unknown kinds holding a Decimal use its own text rather than QVariant's conversion.
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    return v.toString();
}

// Empty or whitespace-only input gives an empty packet, not an error.
Packet parse(const QByteArray &bytes)
{
    Packet p;
    if (bytes.trimmed().isEmpty())
        return p;
    const QString text = decodeText(bytes);
    QXmlStreamReader xml(withoutEncodingDeclaration(text));
    bool sawRoot = false, sawMetadata = false;
    QString changeLog;
    QList<RawRow> raw;
    QHash<QString, int> byName; // upper-cased attrname -> field
    // Element names from the root down to the current element. Depth and parent decide which
    // elements count, so same-named elements elsewhere are ignored.
    QStringList path;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType tok = xml.readNext();
        if (tok == QXmlStreamReader::StartElement) {
            const QString name = xml.name().toString();
            path.append(name);
            // The first element must be DATAPACKET.
            if (path.size() == 1) {
                if (name != u"DATAPACKET")
                    throw FormatError(QStringLiteral("não é um pacote de dados (elemento raiz <%1>)").arg(name.left(40)));
                sawRoot = true;
                continue;
            }
            const QString parent = path.size() >= 2 ? path.at(path.size() - 2) : QString();
            const QXmlStreamAttributes attrs = xml.attributes();
            if (name == u"METADATA" && path.size() == 2) {
                sawMetadata = true;
            } else if (name == u"FIELD" && parent == u"FIELDS" && path.size() == 4) {
                Field f;
                f.name = attrs.value(QStringLiteral("attrname")).toString();
                f.type = attrs.value(QStringLiteral("fieldtype")).toString();
                if (f.name.isEmpty() || f.type.isEmpty())
                    throw FormatError(QStringLiteral("campo sem nome ou sem tipo na definição dos campos"));
                if (!isXmlName(f.name))
                    throw FormatError(QStringLiteral("nome de campo inválido: \"%1\"").arg(f.name.left(40)));
                if (lower(f.type) == u"nested")
                    throw FormatError(QStringLiteral("o campo %1 é uma tabela aninhada, que não é suportada").arg(f.name));
                if (f.name.compare(QStringLiteral("RowState"), Qt::CaseInsensitive) == 0)
                    throw FormatError(QStringLiteral("nome de campo reservado: %1").arg(f.name));
                // Missing numeric attributes read as 0 and missing flags as false.
                f.width = attrs.value(QStringLiteral("WIDTH")).toInt();
                f.subtype = attrs.value(QStringLiteral("SUBTYPE")).toString();
                f.decimals = attrs.value(QStringLiteral("DECIMALS")).toInt();
                f.required = attrs.value(QStringLiteral("required")) == u"true";
                f.readonly = attrs.value(QStringLiteral("readonly")) == u"true";
                const QString key = f.name.toUpper();
                // Names that differ only in case count as duplicates, since row attributes are
                // matched case-insensitively.
                if (byName.contains(key))
                    throw FormatError(QStringLiteral("o campo %1 aparece duas vezes").arg(f.name));
                byName.insert(key, int(p.fields.size()));
                p.fields.append(f);
            } else if (name == u"PARAMS" && parent == u"METADATA") {
                for (const QXmlStreamAttribute &a : attrs) {
                    // CHANGE_LOG is kept out of params; every other attribute is kept, in order.
                    if (a.name() == u"CHANGE_LOG")
                        changeLog = a.value().toString();
                    else
                        p.params.append({a.name().toString(), a.value().toString()});
                }
            } else if (name == u"ROW" && parent == u"ROWDATA" && path.size() == 3) {
                RawRow r;
                // The row is sized by the fields defined so far. An attribute not among them is an
                // error, and cells without an attribute stay null.
                r.values = Row(p.fields.size());
                for (const QXmlStreamAttribute &a : attrs) {
                    const QString an = a.name().toString();
                    // RowState is matched with its exact case and must be an integer.
                    if (an == u"RowState") {
                        bool ok = false;
                        r.state = a.value().toInt(&ok);
                        if (!ok)
                            throw FormatError(QStringLiteral("RowState inválido na linha %1").arg(raw.size() + 1));
                        continue;
                    }
                    const auto it = byName.constFind(an.toUpper());
                    if (it == byName.constEnd())
                        throw FormatError(QStringLiteral("a linha %1 tem o campo %2, que não está definido").arg(raw.size() + 1).arg(an.left(40)));
                    r.values[*it] = valueFromText(p.fields[*it], a.value().toString());
                }
                raw.append(std::move(r));
            }
        } else if (tok == QXmlStreamReader::EndElement) {
            path.removeLast();
        }
    }
    if (xml.hasError()) {
        QString why = xml.errorString();
        // Trailing periods are dropped because the reason ends up inside parentheses.
        while (why.endsWith(u'.'))
            why.chop(1);
        throw FormatError(QStringLiteral("XML danificado na linha %1, coluna %2 (%3)")
                              .arg(xml.lineNumber())
                              .arg(xml.columnNumber())
                              .arg(why));
    }
    // Input with no element at all reaches this point without a root.
    if (!sawRoot)
        throw FormatError(QStringLiteral("não é um pacote de dados"));
    if (!sawMetadata)
        throw FormatError(QStringLiteral("pacote de dados sem definição dos campos"));
    // Rows appear in the result only after the change log has been applied.
    p.rows = applyChangeLog(raw, changeLog);
    return p;
}

// Writes one ASCII document with no line breaks: field attributes only when set, params in stored
// order, and for each row only the non-null cells, so nulls read back as absent attributes.
QByteArray serialize(const Packet &p)
{
    QString out = QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
    for (const Field &f : p.fields) {
        out += QStringLiteral("<FIELD attrname=\"") + escapeAttribute(f.name) + QStringLiteral("\" fieldtype=\"") + escapeAttribute(f.type) + u'"';
        if (f.required)
            out += QStringLiteral(" required=\"true\"");
        if (f.readonly)
            out += QStringLiteral(" readonly=\"true\"");
        if (f.decimals > 0)
            out += QStringLiteral(" DECIMALS=\"%1\"").arg(f.decimals);
        if (!f.subtype.isEmpty())
            out += QStringLiteral(" SUBTYPE=\"") + escapeAttribute(f.subtype) + u'"';
        if (f.width > 0)
            out += QStringLiteral(" WIDTH=\"%1\"").arg(f.width);
        out += QStringLiteral("/>");
    }
    out += QStringLiteral("</FIELDS><PARAMS");
    // Parameter names are written as they stand; only the values are escaped.
    for (const auto &[k, v] : p.params)
        out += u' ' + k + QStringLiteral("=\"") + escapeAttribute(v) + u'"';
    out += QStringLiteral("/></METADATA><ROWDATA>");
    for (const Row &r : p.rows) {
        out += QStringLiteral("<ROW");
        for (qsizetype i = 0; i < p.fields.size(); ++i) {
            const QVariant v = i < r.size() ? r[i] : QVariant();
            if (v.isNull() || !v.isValid())
                continue;
            out += u' ' + p.fields[i].name + QStringLiteral("=\"") + escapeAttribute(valueText(p.fields[i], v)) + u'"';
        }
        out += QStringLiteral("/>");
    }
    out += QStringLiteral("</ROWDATA></DATAPACKET>");
    // Values are ASCII by now (references); a name may not be.
    return out.toUtf8();
}

// Open and read failures, and a FormatError from parsing, become an AppError naming the absolute
// path; any other exception passes through.
Packet readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        unreadable(path, f.errorString());
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        unreadable(path, f.errorString());
    try {
        return parse(bytes);
    } catch (const FormatError &e) {
        // unreadable never returns, so control doesn't leave the function without a value.
        unreadable(path, QStringLiteral("o conteúdo não é um pacote de dados XML válido: ") + e.message() + u'.');
    }
}

// Refuses read-only files, then serializes, parses the result back and compares field and row
// counts before anything touches the disk. A mismatch or a parse error throws AppError, and the
// existing file is not touched; only then are the bytes handed to writeFileAtomically.
void writeFile(const QString &path, const Packet &packet)
{
    const QFileInfo fi(path);
    // A file marked read-only is not replaced, whoever runs the program.
    if (fi.exists() && !(fi.permissions() & QFileDevice::WriteOwner))
        unwritable(path, QStringLiteral("o arquivo está marcado como somente leitura. Os dados não foram gravados."));
    const QByteArray bytes = serialize(packet);
    // What goes to disk must read back with every row the caller holds.
    bool whole = false;
    try {
        const Packet back = parse(bytes);
        whole = back.rows.size() == packet.rows.size() && back.fields.size() == packet.fields.size();
    } catch (const FormatError &) {
        whole = false;
    }
    if (!whole)
        unwritable(path, QStringLiteral("o texto gerado não conteria todas as linhas. O arquivo não foi alterado."));
    writeFileAtomically(path, bytes);
}

// Compares field sets by name, case-insensitively, and by kind rather than exact type, so string
// and string.uni, or i4 and i8, count as the same type. Returns an empty string when the sets
// match; otherwise reasons joined by "; ", e.g. "faltam os campos A; sobram os campos B".
QString fieldMismatch(const Packet &packet, const QList<Field> &expected)
{
    QStringList missing, extra, otherType;
    for (const Field &e : expected) {
        const int i = packet.indexOf(e.name);
        if (i < 0)
            missing << e.name;
        else if (kindOf(packet.fields[i]) != kindOf(e))
            otherType << QStringLiteral("%1 (%2 em vez de %3)").arg(e.name, packet.fields[i].type, e.type);
    }
    for (const Field &f : packet.fields) {
        bool known = false;
        for (const Field &e : expected)
            known = known || e.name.compare(f.name, Qt::CaseInsensitive) == 0;
        if (!known)
            extra << f.name;
    }
    QStringList why;
    if (!missing.isEmpty())
        why << QStringLiteral("faltam os campos ") + missing.join(QStringLiteral(", "));
    if (!extra.isEmpty())
        why << QStringLiteral("sobram os campos ") + extra.join(QStringLiteral(", "));
    if (!otherType.isEmpty())
        why << QStringLiteral("tipo diferente: ") + otherType.join(QStringLiteral(", "));
    return why.join(QStringLiteral("; "));
}

// Booleans become Integer columns holding 0 or 1, bin.hex text becomes a Memo, and any other
// unknown type becomes a String.
FieldType datasetType(const Field &f)
{
    switch (kindOf(f)) {
    case Kind::Integer:
        return lower(f.type) == u"i8" ? FieldType::BigInt : FieldType::Integer;
    case Kind::Real:
        return FieldType::Double;
    case Kind::Fixed:
        return FieldType::Decimal;
    case Kind::Date:
        return FieldType::Date;
    case Kind::Time:
        return FieldType::Time;
    case Kind::DateTime:
        return FieldType::DateTime;
    case Kind::Boolean:
        return FieldType::Integer;
    case Kind::Text:
        return lower(f.type) == u"bin.hex" ? FieldType::Memo : FieldType::String;
    case Kind::Other:
        break;
    }
    return FieldType::String;
}

Dataset toDataset(const Packet &p, const QString &name)
{
    Dataset ds(name);
    for (const Field &f : p.fields)
        ds.addField(f.name, datasetType(f), f.width, f.decimals);
    ds.reserve(int(p.rows.size()));
    for (const Row &r : p.rows) {
        // Booleans become 1 or 0 to fit their Integer column; nulls stay null.
        Row values = r;
        for (qsizetype i = 0; i < values.size() && i < p.fields.size(); ++i)
            if (kindOf(p.fields[i]) == Kind::Boolean && !values[i].isNull())
                values[i] = values[i].toBool() ? 1 : 0;
        ds.appendRow(values);
    }
    return ds;
}

Packet fromDataset(const Dataset &ds, const QList<Field> &fields, const QList<QPair<QString, QString>> &params)
{
    Packet p;
    p.fields = fields;
    p.params = params;
    // Columns are looked up by field name, and a field with no column gives null in every row.
    QList<int> cols;
    for (const Field &f : fields)
        cols << ds.indexOf(f.name);
    p.rows.reserve(ds.rowCount());
    for (int r = 0; r < ds.rowCount(); ++r) {
        Row row;
        row.reserve(fields.size());
        for (qsizetype i = 0; i < fields.size(); ++i) {
            QVariant v = cols[i] >= 0 ? ds.value(r, cols[i]) : QVariant();
            // An Integer 0 or 1 from the dataset goes back to bool. An empty string in a text
            // field becomes null, so serialize leaves it out.
            if (!v.isNull() && kindOf(fields[i]) == Kind::Boolean)
                v = v.toBool();
            else if (!v.isNull() && kindOf(fields[i]) == Kind::Text && v.toString().isEmpty())
                v = QVariant(); // an emptied cell is no value, as in the grid
            row << v;
        }
        p.rows << row;
    }
    return p;
}

}
