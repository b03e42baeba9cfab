/*
 * Tests DisplayFormat's mask-driven text output: numbers with '.' grouping and ',' decimals, exact
 * Decimal values, dispatch on a QVariant's type, plain fixed-point text of extreme doubles, zero
 * detection and date masks. Number cases sit in a table and are checked row by row, and the other
 * checks are inline EXPECT_EQ calls. The failure message carries the value and the mask so a
 * broken row can be found.
 */
#include "displayformat.h"
#include <gtest/gtest.h>

namespace {
// One table row: the input double, the mask and the expected output, both given as UTF-8 text.
struct NumCase {
    double value;
    const char *mask;
    const char *expected;
};
}

TEST(DisplayFormat, NumberMasksWithBrazilianSeparators)
{
    // A mask has up to three ';'-separated sections: positive, negative and zero. A value that
    // rounds to zero takes the positive form with no sign, as -0.001 and -0.0004 show. '(#,0.00)'
    // wraps negatives, a third section replaces zero with its literal text, and prefixes such as
    // R$ or quoted text are copied as they are. '0' forces a digit and '#' does not: 5 with "000"
    // gives "005", and 2.0 with "0.###" drops the comma.
    const NumCase cases[] = {
        {1234.5, "#,0.00;-#,0.00", "1.234,50"},
        {-1234.5, "#,0.00;-#,0.00", "-1.234,50"},
        {0, "#,0.00;-#,0.00", "0,00"},
        {-0.001, "#,0.00;-#,0.00", "0,00"}, // rounds to zero: no sign
        {1234567.891, ",0.00", "1.234.567,89"},
        {-0.5, ",0.00", "-0,50"},
        {10, "R$,0.00", "R$10,00"},
        {1500.25, "R$,0.00", "R$1.500,25"},
        {1500.25, "$#,0.00;-$#,0.00", "$1.500,25"},
        {-1500.25, "$#,0.00;-$#,0.00", "-$1.500,25"},
        {2.5, "#,0.###;-#,0.###", "2,5"},
        {2.0, "#,0.###;-#,0.###", "2"},
        {-1234.5678, "#,0.###;-#,0.###", "-1.234,568"},
        {-1234.5, "#,0.00;(#,0.00)", "(1.234,50)"},
        {1234.5, "#,0.00;(#,0.00)", "1.234,50"},
        {0.125, "0.00", "0,13"},    // halves away from zero
        {2.675, "0.00", "2,67"},    // stored as 2.67499999999999982: stays below the half
        {-2.5, "0", "-3"},
        {999.995, ",0.00", "1.000,00"}, // carry into a new group
        {0.5, "#.##", ",5"},
        {5, "000", "005"},
        {0, "#,0.00;-#,0.00;Zero", "Zero"},
        {12, "'Total: ',0.00", "Total: 12,00"},
        {1e15, ",0.00", "1.000.000.000.000.000,00"},
        {0.005, ",0.00", "0,01"},   // the rounding digit right after the kept ones
        {0.0049, ",0.00", "0,00"},
        {1e-300, ",0.00", "0,00"},  // far below the last decimal
        {-0.0004, "#,0.00;(#,0.00)", "0,00"},
    };
    // Mask and expected text are both decoded from UTF-8, so the accented and symbol characters
    // compare as QString.
    for (const NumCase &c : cases)
        EXPECT_EQ(DisplayFormat::formatNumber(c.value, QString::fromUtf8(c.mask)), QString::fromUtf8(c.expected))
            << c.value << " " << c.mask;
}

TEST(DisplayFormat, DecimalsAreExactAndDispatchByType)
{
    // 0.125 as a Decimal rounds on its exact digits.
    EXPECT_EQ(DisplayFormat::formatDecimal(Decimal(1250, 4), ",0.00"), "0,13");
    EXPECT_EQ(DisplayFormat::formatDecimal(Decimal(-12345678901234, 4), "#,0.00;-#,0.00"), "-1.234.567.890,12");
    EXPECT_EQ(DisplayFormat::format(QVariant::fromValue(Decimal(50000, 4)), "R$,0.00"), "R$5,00");
    // With an empty mask an int prints bare and a double still uses the comma decimal.
    EXPECT_EQ(DisplayFormat::format(QVariant(42), QString()), "42");
    EXPECT_EQ(DisplayFormat::format(QVariant(1.5), QString()), "1,5");
    // A string is returned unchanged whatever the mask, and a null variant gives empty text.
    EXPECT_EQ(DisplayFormat::format(QVariant(QStringLiteral("texto")), ",0.00"), "texto");
    EXPECT_EQ(DisplayFormat::format(QVariant(), ",0.00"), "");
    // A date with no mask takes the dd/mm/yyyy form.
    EXPECT_EQ(DisplayFormat::format(QVariant(QDate(2017, 3, 31)), QString()), "31/03/2017");
}

// fixedAbs returns a std::string that uses '.' as the decimal point and has no grouping.
TEST(DisplayFormat, FixedTextOfExtremeValues)
{
    EXPECT_EQ(DisplayFormat::fixedAbs(1e-300, 4), "0.0000");
    EXPECT_EQ(DisplayFormat::fixedAbs(0.095, 1), "0.1");
    // 99.96 rounded to one place carries all the way up: 99.9 + 0.1 gives "100.0", one digit
    // longer than the input's integer part.
    EXPECT_EQ(DisplayFormat::fixedAbs(99.96, 1), "100.0"); // carry into a new digit
    EXPECT_EQ(DisplayFormat::fixedAbs(7, 0), "7");
    // 1e22 is exact in a double: more integer digits than the 18 significant ones.
    EXPECT_EQ(DisplayFormat::fixedAbs(1e22, 2), "1" + std::string(22, '0') + ".00");
    // Only the length is checked, since 1e300 is not exact in a double: a "1" and 300 more digits
    // give 301 characters.
    EXPECT_EQ(DisplayFormat::fixedAbs(1e300, 0).size(), 301u);
    // Decimals shorter than the mask's places, and scale 0.
    EXPECT_EQ(DisplayFormat::formatDecimal(Decimal(500, 4), ",0.00"), "0,05");
    // Scale 0 still pads to the mask's three places, and the sign is kept.
    EXPECT_EQ(DisplayFormat::formatDecimal(Decimal(-7, 0), "0.000"), "-7,000");
    // 0.0049 rounds to zero, so it prints from the positive section with no '-'.
    EXPECT_EQ(DisplayFormat::formatDecimal(Decimal(49, 4), ",0.00;-,0.00"), "0,00");
}

// isZero is true for numeric zeros only, whether double, int or Decimal. The text "0" and a null
// variant are not zero.
TEST(DisplayFormat, BlankWhenZeroTest)
{
    EXPECT_TRUE(DisplayFormat::isZero(QVariant(0.0)));
    EXPECT_TRUE(DisplayFormat::isZero(QVariant(0)));
    EXPECT_TRUE(DisplayFormat::isZero(QVariant::fromValue(Decimal(0, 4))));
    EXPECT_FALSE(DisplayFormat::isZero(QVariant(0.001)));
    EXPECT_FALSE(DisplayFormat::isZero(QVariant(QStringLiteral("0"))));
    EXPECT_FALSE(DisplayFormat::isZero(QVariant()));
}

// In these masks d/dd are day, m/mm month, mmmm the Portuguese month name and yy/yyyy the year.
// Quoted text is copied as it is.
TEST(DisplayFormat, DateMasks)
{
    const QDate d(2017, 3, 5);
    EXPECT_EQ(DisplayFormat::formatDate(d, "dd/mm/yyyy"), "05/03/2017");
    EXPECT_EQ(DisplayFormat::formatDate(d, "d/m/yy"), "5/3/17");
    EXPECT_EQ(DisplayFormat::formatDate(d, "dd 'de' mmmm 'de' yyyy"), QString::fromUtf8("05 de março de 2017"));
    EXPECT_EQ(DisplayFormat::formatDate(d, "mm/dd/yyyy"), "03/05/2017");
    // Minutes are "nn", so "mm" stays the month even in a date-time mask.
    EXPECT_EQ(DisplayFormat::formatDateTime(QDateTime(d, QTime(14, 7, 9)), "dd/mm/yyyy hh:nn:ss"), "05/03/2017 14:07:09");
    // An invalid QDate gives empty text rather than a formatted placeholder.
    EXPECT_EQ(DisplayFormat::formatDate(QDate(), "dd/mm/yyyy"), "");
}
