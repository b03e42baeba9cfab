#pragma once
#include "decimal.h"
#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>

// The one formatter of display masks used by every report, with the
// Brazilian separators ("." thousands, "," decimals).
//
// Number masks follow the suite's convention: up to three sections
// "positive;negative;zero"; '0' a digit always shown, '#' a digit shown when
// significant, '.' the decimal point, ',' anywhere in the integer part turns
// on thousands grouping; other characters (and 'quoted' or "quoted" text) are
// printed as they stand. With a negative section the value's absolute value
// is written with it, so "#,0.00;(#,0.00)" prints (1.234,50). A value that
// rounds to zero uses the zero section, or the first one without a sign.
// Halves round away from zero on the value's 18 significant digits.
//
//   "#,0.00;-#,0.00"  1234.5   -> "1.234,50"
//   ",0.00"           -0.5     -> "-0,50"
//   "R$,0.00"         10       -> "R$10,00"
//   "#,0.###"         2.5      -> "2,5"
//
// Date masks: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss (Portuguese
// names), other characters literal. "dd/mm/yyyy" is the default.
namespace DisplayFormat {

class NumberMask {
public:
    NumberMask() = default;
    explicit NumberMask(const QString &mask);
    QString format(double v) const;
    QString format(const Decimal &v) const;
    int maxDecimals() const; // of the first section

private:
    struct Section {
        QString prefix, suffix;
        int minInt = 1;
        int minDec = 0;
        int maxDec = 0;
        bool grouping = false;
        bool valid = false;
    };
    static Section parseSection(const QString &s);
    QString apply(const Section &sec, const char *digits /* "1234.5678", no sign */, int len) const;
    Section m_sec[3];
    int m_count = 0;
};

// Formats any dataset value with the mask; an empty mask gives the value's
// plain text (numbers with the decimal comma, dates dd/mm/yyyy). Null is "".
QString format(const QVariant &value, const QString &mask);
QString formatNumber(double v, const QString &mask);
QString formatDecimal(const Decimal &v, const QString &mask);
QString formatDate(const QDate &d, const QString &mask = QStringLiteral("dd/mm/yyyy"));
QString formatDateTime(const QDateTime &d, const QString &mask);

// True for numeric zero (or a null numeric value): what "blank when zero" tests.
bool isZero(const QVariant &value);
bool isNumeric(const QVariant &value);

// Fixed text of |v| with n decimals, halves away from zero on 18 significant
// digits ("1234.50"); used by the masks and by amount-in-words callers.
std::string fixedAbs(double v, int decimals);
}
