/*
 * Turns report values into display text. For a number, the absolute value is first written as
 * plain digits with a '.' point, by fixedAbsInto for a double or by decimalAbsInto for a Decimal.
 * apply then lays that text out with the prefix, padding, '.' grouping, ',' decimals and suffix.
 * format picks the positive, negative or zero section and adds '-' only when there is no negative
 * section. Masks are parsed once and cached per mask string; dates are written by scanning the
 * mask in runs of one letter, and the QVariant entry point dispatches on the value's type.
 */
#include "displayformat.h"
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace DisplayFormat {

namespace {
// Room for the widest fixed text: 309 integer digits of the largest double,
// a carry, the point and 18 decimals.
constexpr int kFixedRoom = 360;

// fixedAbs into out (at least kFixedRoom chars); returns its length. Masks
// format every amount of every report through here: no allocation.
int fixedAbsInto(double v, int n, char *out)
{
    // Decimals are clamped to 0..18, so a section with more '0' or '#' after the point still
    // prints 18 at most.
    if (n < 0)
        n = 0;
    if (n > 18)
        n = 18;
    v = std::fabs(v);
    auto zero = [&] {
        int len = 0;
        out[len++] = '0';
        if (n) {
            out[len++] = '.';
            for (int i = 0; i < n; ++i)
                out[len++] = '0';
        }
        return len;
    };
    // NaN and infinities print as a bare "0" with no decimals, unlike zero(), which pads to n
    // decimals.
    if (!std::isfinite(v)) {
        out[0] = '0';
        return 1;
    }
    if (v == 0)
        return zero();
    // 18 significant digits first, then the decimal rounding on that text, so
    // the result never depends on the C library's tie rule.
    char buf[64];
    // Precision 17 in scientific form gives one digit, the point and 17 more digits, e.g. 1234.5
    // -> "1.23450000000000000e+03"; the exponent after 'e' places the point.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 17);
    *res.ptr = 0;
    const char *e = std::strchr(buf, 'e');
    const int exp10 = std::atoi(e + 1);
    // More leading zeros than decimals kept (and one for the rounding digit): zero.
    if (exp10 < -(n + 1))
        return zero();
    // Holds the digits with no point: the integer part, the n decimals, then one extra digit that
    // decides the rounding.
    char digits[kFixedRoom];
    int len = 0;
    int intDigits = exp10 + 1;
    // A value below 1 gets zeros in front, so the integer part is a single '0' and the leading
    // decimal zeros come before the significant digits: 0.005 with n=2 has exp10 -3, gets three
    // zeros and reads "0005000…".
    if (intDigits <= 0) {
        for (int i = 0; i < -intDigits + 1; ++i)
            digits[len++] = '0';
        intDigits = 1;
    }
    digits[len++] = buf[0];
    for (const char *p = buf + 2; p < e; ++p)
        digits[len++] = *p;
    // Zero fill keeps digits[cut] present even when the 18 significant digits end before it, as
    // with 1e20, which has 21 integer digits.
    const int needed = intDigits + n + 1;
    while (len < needed)
        digits[len++] = '0';
    const int cut = intDigits + n;
    // Rounds half away from zero on the text and carries leftwards through 9s: for 0.005 with n=2,
    // digits[3] is '5', so digits[2] becomes '1' and the result is "0.01".
    bool carry = digits[cut] >= '5';
    for (int i = cut - 1; carry && i >= 0; --i) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            carry = false;
        }
    }
    // A carry out of the first digit adds a leading '1': 9.96 with n=1 turns "99" into "00" plus a
    // carry, which gives "10.0".
    int o = 0;
    if (carry)
        out[o++] = '1';
    // Padding zeros in front of the integer part are skipped, keeping at least one digit. After a
    // carry all kept digits follow the '1', so none are skipped.
    int nz = 0;
    if (!carry)
        while (nz + 1 < intDigits && digits[nz] == '0')
            ++nz;
    for (int i = nz; i < intDigits; ++i)
        out[o++] = digits[i];
    if (n > 0) {
        out[o++] = '.';
        for (int i = 0; i < n; ++i)
            out[o++] = digits[intDigits + i];
    }
    return o;
}

// |d| with n decimals into out (at least 48 chars); returns its length.
int decimalAbsInto(const Decimal &d, int n, char *out)
{
    // Rounds to the n decimals the section shows; a DecimalOverflow from rescaled reaches the
    // caller of format.
    const Decimal r = d.rescaled(n);
    const int64_t units = r.units();
    // Negating in unsigned arithmetic gives the magnitude even for the most negative int64 value.
    const uint64_t u = units < 0 ? uint64_t(0) - uint64_t(units) : uint64_t(units);
    char digits[24];
    const int len = int(std::to_chars(digits, digits + sizeof digits, u).ptr - digits);
    int o = 0;
    // At least one integer digit: "0.05".
    if (n > 0)
        for (int i = len; i <= n; ++i)
            out[o++] = '0';
    std::memcpy(out + o, digits, size_t(len));
    o += len;
    if (n > 0) {
        // Moving the last n digits one place right opens the slot for the point: units 5 at n=2
        // are padded to "005" and become "0.05", and 123456 at n=4 becomes "12.3456".
        std::memmove(out + o - n + 1, out + o - n, size_t(n));
        out[o - n] = '.';
        ++o;
    }
    return o;
}
}

std::string fixedAbs(double v, int n)
{
    char out[kFixedRoom];
    return std::string(out, size_t(fixedAbsInto(v, n, out)));
}

// minInt starts at 0 instead of the struct's 1, so only '0' digits before the point count as
// forced integer digits. After the point, '0' or '#' raises maxDec, and a '0' also lifts minDec to
// the count so far. Literal text before the first digit or point builds the prefix. Text met later
// is kept as the suffix only if no digit or point follows it, so literals between digits are
// dropped.
NumberMask::Section NumberMask::parseSection(const QString &s)
{
    Section sec;
    sec.valid = true;
    sec.minInt = 0;
    bool inNumber = false, afterPoint = false, seenDigit = false;
    QString pending; // literal text met inside the number, kept as suffix if at the end
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // A quote starts literal text that runs to the matching quote, or to the end of the
        // section when there is none; the loop's ++i then steps past the closing quote.
        if (c == u'"' || c == u'\'') {
            const qsizetype end = s.indexOf(c, i + 1);
            const QString lit = s.mid(i + 1, (end < 0 ? s.size() : end) - i - 1);
            (seenDigit ? pending : sec.prefix) += lit;
            i = end < 0 ? s.size() : end;
            continue;
        }
        if (c == u'0' || c == u'#') {
            seenDigit = inNumber = true;
            pending.clear();
            if (afterPoint) {
                ++sec.maxDec;
                if (c == u'0')
                    sec.minDec = sec.maxDec;
            } else if (c == u'0') {
                ++sec.minInt;
            }
        } else if (c == u'.' && !afterPoint) {
            afterPoint = inNumber = true;
            seenDigit = true;
            pending.clear();
        } else if (c == u',' && !afterPoint) {
            sec.grouping = true;
            inNumber = true;
        } else {
            (seenDigit ? pending : sec.prefix) += c;
        }
    }
    sec.suffix = pending;
    return sec;
}

// Only the first three ';' sections are kept; m_count tells format whether a negative or zero
// section was given.
NumberMask::NumberMask(const QString &mask)
{
    const QStringList parts = mask.split(u';');
    for (qsizetype i = 0; i < parts.size() && i < 3; ++i) {
        m_sec[i] = parseSection(parts.at(i));
        // An empty section falls back to the first one.
        if (parts.at(i).isEmpty())
            m_sec[i].valid = false;
    }
    m_count = int(std::min<qsizetype>(parts.size(), 3));
}

int NumberMask::maxDecimals() const { return m_sec[0].maxDec; }

QString NumberMask::apply(const Section &sec, const char *fixed, int len) const
{
    const char *dot = static_cast<const char *>(std::memchr(fixed, '.', size_t(len)));
    const char *intBegin = fixed;
    int intLen = dot ? int(dot - fixed) : len;
    const char *decBegin = dot ? dot + 1 : fixed + len;
    int decLen = dot ? int(fixed + len - decBegin) : 0;
    // Trailing decimal zeros are dropped down to minDec, so "#,0.###" keeps "2.5" of "2.500".
    while (decLen > sec.minDec && decBegin[decLen - 1] == '0')
        --decLen;
    // With no forced integer digit, a lone "0" integer part is dropped: "#.00" prints 0.5 as
    // ",50".
    if (intLen == 1 && intBegin[0] == '0' && sec.minInt == 0)
        intLen = 0;
    const int pad = std::max(0, sec.minInt - intLen);
    const int digits = intLen + pad;
    // The buffer is sized for the worst case, one separator per three digits plus the decimal
    // comma, and is truncated afterwards to what was written.
    QString out(sec.prefix.size() + digits + digits / 3 + decLen + sec.suffix.size() + 1, Qt::Uninitialized);
    QChar *o = out.data();
    for (QChar c : sec.prefix)
        *o++ = c;
    for (int i = 0; i < digits; ++i) {
        // A '.' goes before each digit whose remaining count is a multiple of three: in "1234",
        // i=1 leaves 3 digits, which gives "1.234".
        if (sec.grouping && i > 0 && (digits - i) % 3 == 0)
            *o++ = u'.';
        *o++ = QLatin1Char(i < pad ? '0' : intBegin[i - pad]);
    }
    if (decLen > 0) {
        *o++ = u',';
        for (int i = 0; i < decLen; ++i)
            *o++ = QLatin1Char(decBegin[i]);
    }
    for (QChar c : sec.suffix)
        *o++ = c;
    out.truncate(o - out.constData());
    return out;
}

// True when the text holds only '0' and '.', that is, when the value rounded to zero at the shown
// decimals.
static bool allZero(const char *s, int len)
{
    for (int i = 0; i < len; ++i)
        if (s[i] != '0' && s[i] != '.')
            return false;
    return true;
}

// The decimals come from the section that will print the value, so the rounding and the zero test
// agree with that section. m_count is 0 only for a default-constructed mask.
QString NumberMask::format(double v) const
{
    if (m_count == 0)
        return QString();
    const bool neg = v < 0;
    const Section &first = m_sec[0];
    const Section &negSec = (m_count >= 2 && m_sec[1].valid) ? m_sec[1] : first;
    char digits[kFixedRoom];
    const int len = fixedAbsInto(v, (neg ? negSec : first).maxDec, digits);
    // A value that rounds to zero loses its sign: -0.001 with "0.00" prints "0,00". The zero
    // section is used if valid, and 0 is written again with that section's decimals.
    if (allZero(digits, len)) {
        const Section &z = (m_count >= 3 && m_sec[2].valid) ? m_sec[2] : first;
        return apply(z, digits, fixedAbsInto(0, z.maxDec, digits));
    }
    if (!neg)
        return apply(first, digits, len);
    if (m_count >= 2 && m_sec[1].valid)
        return apply(negSec, digits, len);
    // The sign goes before the whole first section, prefix included: "R$,0.00" on -10 gives
    // "-R$10,00".
    return u'-' + apply(first, digits, len);
}

// Picks sections as the double overload does, but the digits come from the exact units, so binary
// rounding never enters.
QString NumberMask::format(const Decimal &v) const
{
    if (m_count == 0)
        return QString();
    const bool neg = v.units() < 0;
    const Section &first = m_sec[0];
    const Section &negSec = (m_count >= 2 && m_sec[1].valid) ? m_sec[1] : first;
    char digits[kFixedRoom];
    const int len = decimalAbsInto(v, (neg ? negSec : first).maxDec, digits);
    if (allZero(digits, len)) {
        const Section &z = (m_count >= 3 && m_sec[2].valid) ? m_sec[2] : first;
        return apply(z, digits, fixedAbsInto(0, z.maxDec, digits));
    }
    if (!neg)
        return apply(first, digits, len);
    if (m_count >= 2 && m_sec[1].valid)
        return apply(negSec, digits, len);
    return u'-' + apply(first, digits, len);
}

// Masks are few and reused for every row: compile each once.
static const NumberMask &compiled(const QString &mask)
{
    // Entries are heap objects that are never removed, so the returned reference stays valid after
    // the lock is released, even when later inserts rehash the table.
    static QMutex lock;
    static QHash<QString, NumberMask *> cache;
    QMutexLocker g(&lock);
    auto it = cache.find(mask);
    if (it == cache.end())
        it = cache.insert(mask, new NumberMask(mask));
    return **it;
}

QString formatNumber(double v, const QString &mask) { return compiled(mask).format(v); }
QString formatDecimal(const Decimal &v, const QString &mask) { return compiled(mask).format(v); }

static const char *const kMonths[] = {"janeiro", "fevereiro", "março", "abril", "maio", "junho",
                                      "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};
static const char *const kDays[] = {"segunda-feira", "terça-feira", "quarta-feira", "quinta-feira",
                                    "sexta-feira", "sábado", "domingo"};

// Each run of one letter, compared case-insensitively, is replaced by its field, and quoted text
// is copied without its quotes. Only 'd' and 'm' runs clear lastWasHour, so an 'm' or 'mm' run
// that follows an 'h' run with no 'd' or 'm' between them means minutes: "hh:mm" prints minutes,
// while "dd/mm" prints the month.
QString formatDateTime(const QDateTime &dt, const QString &mask)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out;
    bool lastWasHour = false;
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask.at(i).toLower();
        qsizetype run = 1;
        while (i + run < mask.size() && mask.at(i + run).toLower() == c)
            ++run;
        if (c == u'"' || c == u'\'') {
            const qsizetype end = mask.indexOf(mask.at(i), i + 1);
            out += mask.mid(i + 1, (end < 0 ? mask.size() : end) - i - 1);
            i = end < 0 ? mask.size() : end + 1;
            continue;
        }
        switch (c.unicode()) {
        case 'd':
            if (run == 1) out += QString::number(d.day());
            else if (run == 2) out += QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
            else if (run == 3) out += QString::fromUtf8(kDays[d.dayOfWeek() - 1]).left(3);
            else out += QString::fromUtf8(kDays[d.dayOfWeek() - 1]);
            lastWasHour = false;
            break;
        case 'm':
            if (lastWasHour && run <= 2) {
                out += run == 1 ? QString::number(t.minute()) : QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
            } else if (run == 1) out += QString::number(d.month());
            else if (run == 2) out += QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
            else if (run == 3) out += QString::fromUtf8(kMonths[d.month() - 1]).left(3);
            else out += QString::fromUtf8(kMonths[d.month() - 1]);
            lastWasHour = false;
            break;
        case 'y':
            // One or two 'y' give the last two digits of the year, zero-padded; three or more give
            // the full year.
            out += run <= 2 ? QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0')) : QString::number(d.year());
            break;
        case 'h':
            out += run == 1 ? QString::number(t.hour()) : QStringLiteral("%1").arg(t.hour(), 2, 10, QLatin1Char('0'));
            lastWasHour = true;
            break;
        case 'n':
            out += run == 1 ? QString::number(t.minute()) : QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
            break;
        case 's':
            out += run == 1 ? QString::number(t.second()) : QStringLiteral("%1").arg(t.second(), 2, 10, QLatin1Char('0'));
            break;
        default:
            out += mask.mid(i, run);
        }
        i += run;
    }
    return out;
}

QString formatDate(const QDate &d, const QString &mask)
{
    if (!d.isValid())
        return QString();
    // A date is printed as a midnight date-time, so time letters in its mask give zeros.
    return formatDateTime(QDateTime(d, QTime(0, 0)), mask.isEmpty() ? QStringLiteral("dd/mm/yyyy") : mask);
}

bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return v.typeId() == qMetaTypeId<Decimal>();
    }
}

bool isZero(const QVariant &v)
{
    if (v.typeId() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().isZero();
    // Floating values are compared as doubles, so 0.4 is not zero, whereas toLongLong would have
    // cut it to 0.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return v.toDouble() == 0.0;
    if (isNumeric(v))
        return v.toLongLong() == 0;
    return v.isNull() && v.metaType().isValid() && isNumeric(QVariant(v.metaType(), nullptr));
}

static QString plainNumber(double v)
{
    // The 'g' format with 15 significant digits can print an exponent ("1e+20") and never groups
    // thousands; only the point becomes a comma.
    QString s = QString::number(v, 'g', 15);
    s.replace(u'.', u',');
    return s;
}

QString format(const QVariant &v, const QString &mask)
{
    if (v.isNull() || !v.isValid())
        return QString();
    const int t = v.typeId();
    // Decimal's type id is known only at run time, so it is tested before the switch, whose case
    // labels must be constants.
    if (t == qMetaTypeId<Decimal>()) {
        const Decimal d = v.value<Decimal>();
        if (mask.isEmpty())
            return plainNumber(d.toDouble());
        return formatDecimal(d, mask);
    }
    switch (t) {
    case QMetaType::Double:
    case QMetaType::Float:
        return mask.isEmpty() ? plainNumber(v.toDouble()) : formatNumber(v.toDouble(), mask);
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        // With a mask, integers go through double, which holds them exactly up to 2^53.
        return mask.isEmpty() ? v.toString() : formatNumber(v.toDouble(), mask);
    case QMetaType::QDate:
        return formatDate(v.toDate(), mask);
    case QMetaType::QDateTime:
        return formatDateTime(v.toDateTime(), mask.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : mask);
    case QMetaType::QTime:
        // A time is paired with a fixed date, so only its time fields are meaningful in the mask.
        return formatDateTime(QDateTime(QDate(2000, 1, 1), v.toTime()), mask.isEmpty() ? QStringLiteral("hh:nn:ss") : mask);
    case QMetaType::QByteArray:
        return QString();
    default:
        return v.toString();
    }
}
}
