#pragma once
#include <QMetaType>
#include <QString>
#include <cstdint>

// Exact fixed-point amount: an integer count of 10^-scale units, as the
// database keeps NUMERIC/DECIMAL. Money of the reports uses scale 4.
class Decimal {
public:
    Decimal() = default;
    Decimal(int64_t units, int scale) : m_units(units), m_scale(scale) {}
    static Decimal fromDouble(double v, int scale = 4);
    static Decimal fromString(const QString &text, bool *ok = nullptr); // "1234.56" or "-0.5"

    int64_t units() const { return m_units; }
    int scale() const { return m_scale; }
    Decimal rescaled(int scale) const; // rounds half away from zero when shrinking
    double toDouble() const;
    QString toString() const; // plain "1234.5600", '.' as separator
    bool isZero() const { return m_units == 0; }

    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    Decimal operator-() const { return Decimal(-m_units, m_scale); }
    Decimal &operator+=(const Decimal &o) { return *this = *this + o; }
    Decimal &operator-=(const Decimal &o) { return *this = *this - o; }
    friend bool operator==(const Decimal &a, const Decimal &b);
    friend bool operator<(const Decimal &a, const Decimal &b);

private:
    int64_t m_units = 0;
    int m_scale = 4;
};
Q_DECLARE_METATYPE(Decimal)
