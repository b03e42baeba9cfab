#include "decimal.h"
#include <cmath>

static int64_t pow10i(int n)
{
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

Decimal Decimal::fromDouble(double v, int scale)
{
    return Decimal(static_cast<int64_t>(std::llround(v * static_cast<double>(pow10i(scale)))), scale);
}

Decimal Decimal::fromString(const QString &text, bool *ok)
{
    QString t = text.trimmed();
    bool neg = false;
    if (t.startsWith(u'-')) {
        neg = true;
        t.remove(0, 1);
    }
    const qsizetype dot = t.indexOf(u'.');
    QString ip = dot < 0 ? t : t.left(dot);
    QString fp = dot < 0 ? QString() : t.mid(dot + 1);
    bool a = true, b = true;
    int64_t iv = ip.isEmpty() ? 0 : ip.toLongLong(&a);
    int64_t fv = fp.isEmpty() ? 0 : fp.toLongLong(&b);
    const bool good = a && b && !(ip.isEmpty() && fp.isEmpty()) && !fp.startsWith(u'-') && !fp.startsWith(u'+');
    if (ok)
        *ok = good;
    if (!good)
        return {};
    const int scale = static_cast<int>(fp.size());
    int64_t units = iv * pow10i(scale) + fv;
    return Decimal(neg ? -units : units, scale);
}

Decimal Decimal::rescaled(int scale) const
{
    if (scale == m_scale)
        return *this;
    if (scale > m_scale)
        return Decimal(m_units * pow10i(scale - m_scale), scale);
    const int64_t p = pow10i(m_scale - scale);
    int64_t q = m_units / p, r = m_units % p;
    if (2 * std::llabs(r) >= p)
        q += (m_units < 0 ? -1 : 1);
    return Decimal(q, scale);
}

double Decimal::toDouble() const
{
    return static_cast<double>(m_units) / static_cast<double>(pow10i(m_scale));
}

QString Decimal::toString() const
{
    const int64_t p = pow10i(m_scale);
    const int64_t a = std::llabs(m_units);
    QString s = QString::number(a / p);
    if (m_scale > 0)
        s += u'.' + QString::number(a % p).rightJustified(m_scale, u'0');
    return m_units < 0 ? u'-' + s : s;
}

static void align(const Decimal &a, const Decimal &b, Decimal &x, Decimal &y)
{
    const int s = std::max(a.scale(), b.scale());
    x = a.rescaled(s);
    y = b.rescaled(s);
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    Decimal x, y;
    align(a, b, x, y);
    return Decimal(x.units() + y.units(), x.scale());
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    Decimal x, y;
    align(a, b, x, y);
    return Decimal(x.units() - y.units(), x.scale());
}

bool operator==(const Decimal &a, const Decimal &b)
{
    Decimal x, y;
    align(a, b, x, y);
    return x.units() == y.units();
}

bool operator<(const Decimal &a, const Decimal &b)
{
    Decimal x, y;
    align(a, b, x, y);
    return x.units() < y.units();
}
