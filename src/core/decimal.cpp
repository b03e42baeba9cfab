/*
 * Implements fixed-point Decimal values held as a 64-bit count of units plus a scale, the number
 * of decimal places. Sums, differences and comparisons bring both operands to the finer scale as
 * 128-bit integers through widen, work there exactly and then narrow back. DecimalOverflow is
 * thrown when a result leaves the 64-bit range or a scale is outside 0..kMaxScale. Because of
 * this, 1.5 and 1.50 compare equal.
 */
#include "decimal.h"
#include <cmath>
#include <limits>

namespace {

using Wide = __int128;

int64_t pow10i(int n)
{
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

int64_t narrow(Wide v)
{
    if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min())
        throw DecimalOverflow();
    return static_cast<int64_t>(v);
}

void checkScale(int scale)
{
    if (scale < 0 || scale > Decimal::kMaxScale)
        throw DecimalOverflow();
}

// Both values as counts of the finer unit, in 128 bits (never overflows for
// scales up to 18).
void widen(const Decimal &a, const Decimal &b, Wide &x, Wide &y, int &scale)
{
    checkScale(a.scale());
    checkScale(b.scale());
    scale = std::max(a.scale(), b.scale());
    // For example, 1.5 (15 at scale 1) plus 0.25 (25 at scale 2) is worked at scale 2 as 150 + 25
    // = 175, that is 1.75.
    x = Wide(a.units()) * pow10i(scale - a.scale());
    y = Wide(b.units()) * pow10i(scale - b.scale());
}

}

Decimal Decimal::fromDouble(double v, int scale)
{
    checkScale(scale);
    // std::round rounds halves away from zero at the requested scale.
    const double scaled = std::round(v * static_cast<double>(pow10i(scale)));
    // 2^63 is the first double outside the range; NaN fails both tests.
    if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0))
        throw DecimalOverflow();
    return Decimal(static_cast<int64_t>(scaled), scale);
}

Decimal Decimal::fromString(const QString &text, bool *ok)
{
    // The parser accepts an optional sign, digits and at most one dot, with no exponent or
    // grouping. On any failure a default Decimal is returned and *ok stays false.
    if (ok)
        *ok = false;
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        neg = t[i++] == u'-';
    Wide units = 0;
    int digits = 0, scale = 0;
    bool dot = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' && !dot) {
            dot = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return {};
        units = units * 10 + (c.unicode() - u'0');
        ++digits;
        if (dot && ++scale > kMaxScale)
            return {};
        // One more than the int64 maximum is let through so that the most negative value can
        // parse; the positive case of that size is rejected once the sign is applied.
        if (units > Wide(std::numeric_limits<int64_t>::max()) + 1)
            return {};
    }
    if (digits == 0)
        return {};
    if (neg)
        units = -units;
    if (units > std::numeric_limits<int64_t>::max())
        return {};
    if (ok)
        *ok = true;
    return Decimal(static_cast<int64_t>(units), scale);
}

Decimal Decimal::rescaled(int scale) const
{
    if (scale == m_scale)
        return *this;
    checkScale(scale);
    checkScale(m_scale);
    if (scale > m_scale)
        return Decimal(narrow(Wide(m_units) * pow10i(scale - m_scale)), scale);
    const int64_t p = pow10i(m_scale - scale);
    int64_t q = m_units / p, r = m_units % p;
    // Halves round away from zero. For 1.235 to two places, q is 123 and r is 5, and 2·5 ≥ 10, so
    // the result is 1.24; -1.235 gives -1.24. For 1.2345, r is 45 and 90 < 100, so the result is
    // 1.23.
    if (2 * (r < 0 ? -Wide(r) : Wide(r)) >= p)
        q += (m_units < 0 ? -1 : 1);
    return Decimal(q, scale);
}

double Decimal::toDouble() const
{
    return static_cast<double>(m_units) / std::pow(10.0, m_scale);
}

QString Decimal::toString() const
{
    checkScale(m_scale);
    const uint64_t p = uint64_t(pow10i(m_scale));
    // The magnitude is taken in unsigned arithmetic, so the most negative value needs no int64
    // negation. For example, units -505 at scale 2 print as -5.05, with the fraction zero-padded.
    const uint64_t a = m_units < 0 ? uint64_t(0) - uint64_t(m_units) : uint64_t(m_units);
    QString s = QString::number(a / p);
    if (m_scale > 0)
        s += u'.' + QString::number(a % p).rightJustified(m_scale, u'0');
    return m_units < 0 ? u'-' + s : s;
}

Decimal Decimal::operator-() const { return Decimal(narrow(-Wide(m_units)), m_scale); }

Decimal operator+(const Decimal &a, const Decimal &b)
{
    Wide x, y;
    int s;
    widen(a, b, x, y, s);
    return Decimal(narrow(x + y), s);
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    Wide x, y;
    int s;
    widen(a, b, x, y, s);
    return Decimal(narrow(x - y), s);
}

bool operator==(const Decimal &a, const Decimal &b)
{
    Wide x, y;
    int s;
    widen(a, b, x, y, s);
    return x == y;
}

bool operator<(const Decimal &a, const Decimal &b)
{
    Wide x, y;
    int s;
    widen(a, b, x, y, s);
    return x < y;
}
