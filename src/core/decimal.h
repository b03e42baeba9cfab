#pragma once
#include "errors.h"
#include <QMetaType>
#include <QString>
#include <cstdint>

// Raised when an amount no longer fits the 64-bit count of units (a sum, a
// rescale or a conversion); wrapping around would print a wrong figure.
class DecimalOverflow : public AppError {
public:
    DecimalOverflow() : AppError(QStringLiteral("Estouro de capacidade numérica.")) {}
};

// Exact fixed-point amount: an integer count of 10^-scale units, as the
// database keeps NUMERIC/DECIMAL. Money of the reports uses scale 4.
// Scales run from 0 to 18 (the widest that fits 64 bits).
class Decimal {
public:
    static constexpr int kMaxScale = 18;

    Decimal() = default;
    Decimal(int64_t units, int scale) : m_units(units), m_scale(scale) {}
    // Throws DecimalOverflow when v does not fit (or is not a number).
    static Decimal fromDouble(double v, int scale = 4);
    // "1234.56", "-0.5", "+3", ".5", "7."; surrounding blanks are ignored.
    // Anything else (a comma, an exponent, two signs, inner blanks, a value
    // that does not fit) sets *ok to false and gives zero.
    static Decimal fromString(const QString &text, bool *ok = nullptr);

    int64_t units() const { return m_units; }
    int scale() const { return m_scale; }
    // Rounds half away from zero when shrinking; throws DecimalOverflow
    // when growing does not fit or the scale is out of range.
    Decimal rescaled(int scale) const;
    double toDouble() const;
    QString toString() const; // plain "1234.5600", '.' as separator
    bool isZero() const { return m_units == 0; }

    // Sums and differences throw DecimalOverflow rather than wrap.
    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    Decimal operator-() const;
    Decimal &operator+=(const Decimal &o) { return *this = *this + o; }
    Decimal &operator-=(const Decimal &o) { return *this = *this - o; }
    // Exact for any two values, whatever their scales.
    friend bool operator==(const Decimal &a, const Decimal &b);
    friend bool operator<(const Decimal &a, const Decimal &b);

private:
    int64_t m_units = 0;
    int m_scale = 4;
};
Q_DECLARE_METATYPE(Decimal)
