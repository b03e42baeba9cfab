// The fixed-point amount: strict parsing, exact comparison across scales and
// overflow reported instead of wrapped.
#include "decimal.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {
constexpr int64_t kMax = std::numeric_limits<int64_t>::max(); //  9223372036854775807
constexpr int64_t kMin = std::numeric_limits<int64_t>::min(); // -9223372036854775808
}

// The accepted form is an optional sign, digits and at most one point, with blanks allowed only
// around the whole text. The scale is the number of digits after the point: '7.' has scale 0,
// '-.25' has scale 2, 18 places are accepted and 19 are refused.
TEST(Decimal, ParsesPlainNumbersOnly)
{
    struct Case {
        const char *text;
        bool ok;
        int64_t units;
        int scale;
    } cases[] = {
        {"1234.56", true, 123456, 2},
        {"-0.5", true, -5, 1},
        {"+3", true, 3, 0},
        {".5", true, 5, 1},
        {"7.", true, 7, 0},
        {"-.25", true, -25, 2},
        {"  42.10 ", true, 4210, 2},
        {"007", true, 7, 0},
        {"9223372036854775807", true, kMax, 0},
        {"-9223372036854775808", true, kMin, 0},
        {"-922337203685477.5808", true, kMin, 4},
        {"0.000000000000000001", true, 1, 18},
        // malformed
        {"", false, 0, 0},
        {"   ", false, 0, 0},
        {"-", false, 0, 0},
        {".", false, 0, 0},
        {"-.", false, 0, 0},
        {"--5", false, 0, 0},
        {"+-1", false, 0, 0},
        {"-+1", false, 0, 0},
        {"5-", false, 0, 0},
        {"1.2.3", false, 0, 0},
        {"1,2", false, 0, 0},
        {"1.000,50", false, 0, 0},
        {" 1 2", false, 0, 0},
        {"1 .5", false, 0, 0},
        {"1. 5", false, 0, 0},
        {"- 1", false, 0, 0},
        {"1e5", false, 0, 0},
        {"0x10", false, 0, 0},
        {"1.-5", false, 0, 0},
        {"abc", false, 0, 0},
        {"١٢", false, 0, 0}, // digits of another script
        // does not fit
        {"9223372036854775808", false, 0, 0},
        {"-9223372036854775809", false, 0, 0},
        {"922337203685477.5808", false, 0, 0},
        {"99999999999999999999", false, 0, 0},
        {"0.0000000000000000001", false, 0, 0}, // 19 decimal places
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // ok starts as the opposite of the expected result, so the check passes only if fromString
        // actually writes the flag.
        bool ok = !c.ok;
        const Decimal d = Decimal::fromString(QString::fromUtf8(c.text), &ok);
        EXPECT_EQ(ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(d.units(), c.units);
            EXPECT_EQ(d.scale(), c.scale);
        } else {
            // Every rejected text must also give zero rather than a partly parsed value.
            EXPECT_TRUE(d.isZero());
        }
    }
}

TEST(Decimal, RescalesRoundingHalfAwayFromZeroAndRefusesWhatDoesNotFit)
{
    struct Case {
        int64_t units;
        int from, to;
        int64_t expected;
    } cases[] = {
        {125, 2, 1, 13},   // 1.25 -> 1.3
        {-125, 2, 1, -13}, // -1.25 -> -1.3
        {124, 2, 1, 12},
        {-124, 2, 1, -12},
        {5, 1, 0, 1},
        {-5, 1, 0, -1},
        {4, 1, 0, 0},
        {12, 0, 4, 120000},
        {kMax, 4, 2, 92233720368547758},   // ...807 / 100 = ...758.07
        {kMin, 4, 2, -92233720368547758},  // ...808 / 100 = ...758.08
        {kMax, 0, 0, kMax},
        {922337203685477, 0, 4, 9223372036854770000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << " @" << c.from << " -> @" << c.to);
        // Worked case: 125 at scale 2 is 1.25, which is 12.5 units at scale 1 and rounds away from
        // zero to 13, while -125 gives -13. Raising the scale multiplies: 922337203685477 times
        // 10^4 is 9223372036854770000, just under kMax.
        const Decimal d = Decimal(c.units, c.from).rescaled(c.to);
        EXPECT_EQ(d.units(), c.expected);
        EXPECT_EQ(d.scale(), c.to);
    }

    // 922337203685478 units at scale 4 would need 9223372036854780000 > 2^63 - 1.
    EXPECT_THROW(Decimal(922337203685478, 0).rescaled(4), DecimalOverflow);
    EXPECT_THROW(Decimal(-922337203685478, 0).rescaled(4), DecimalOverflow);
    // Scale 19 throws even for one unit, since 10^19 exceeds kMax. A negative target scale throws
    // the same DecimalOverflow.
    EXPECT_THROW(Decimal(1, 0).rescaled(19), DecimalOverflow);
    EXPECT_THROW(Decimal(1, 0).rescaled(-1), DecimalOverflow);
}

TEST(Decimal, SumsAndDifferencesAreExactOrAnError)
{
    // Mixed scales align to the larger one. Here 2.5 becomes 250 at scale 2, so 150 + 250 gives
    // 400 at scale 2.
    EXPECT_EQ(Decimal(150, 2) + Decimal(25, 1), Decimal(400, 2)); // 1.50 + 2.5
    EXPECT_EQ((Decimal(150, 2) - Decimal(25, 1)).units(), -100);
    EXPECT_EQ((Decimal(150, 2) + Decimal(25, 1)).scale(), 2);
    EXPECT_EQ((Decimal(kMax - 1, 4) + Decimal(1, 4)).units(), kMax);
    EXPECT_EQ((Decimal(kMin + 1, 4) - Decimal(1, 4)).units(), kMin);
    // kMin plus kMax is -1: an opposite-sign sum that stays in range.
    EXPECT_EQ((Decimal(kMin, 4) + Decimal(kMax, 4)).units(), -1);

    EXPECT_THROW(Decimal(kMax, 4) + Decimal(1, 4), DecimalOverflow);
    EXPECT_THROW(Decimal(kMin, 4) - Decimal(1, 4), DecimalOverflow);
    EXPECT_THROW(Decimal(kMax, 2) - Decimal(-1, 2), DecimalOverflow);
    // Negating kMin overflows because its magnitude is kMax + 1.
    EXPECT_THROW(-Decimal(kMin, 2), DecimalOverflow);
    // Aligning the scales is where this one overflows: 10^15 at scale 4.
    EXPECT_THROW(Decimal(1000000000000000, 0) + Decimal(1, 4), DecimalOverflow);
    Decimal total(kMax, 4);
    EXPECT_THROW(total += Decimal(1, 4), DecimalOverflow);
    EXPECT_EQ(total.units(), kMax); // left as it was
    // The error is one the error window words like any other.
    try {
        total += Decimal(1, 4);
    } catch (const AppError &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
}

TEST(Decimal, ComparesExactlyAcrossScalesEvenNearTheLimits)
{
    EXPECT_EQ(Decimal(5, 1), Decimal(5000, 4)); // 0.5 = 0.5000
    EXPECT_TRUE(Decimal(4999, 4) < Decimal(5, 1));
    EXPECT_FALSE(Decimal(5, 1) < Decimal(5000, 4));
    EXPECT_FALSE(Decimal(5, 1) == Decimal(50000, 4)); // 0.5 and 5.0000
    // kMax units at scale 0 cannot be rescaled to 4, yet compare fine.
    EXPECT_TRUE(Decimal(1, 4) < Decimal(kMax, 0));
    EXPECT_FALSE(Decimal(kMax, 0) == Decimal(kMax, 4));
    // kMin at scale 0 is about -9.2e18, far below kMin at scale 4, which is about -9.2e14.
    EXPECT_TRUE(Decimal(kMin, 0) < Decimal(kMin, 4));
}

TEST(Decimal, ConvertsFromDoubleAndToText)
{
    // 1.23456 times 10^4 is 12345.6, rounded to 12346. 9.0e14 at scale 4 needs 9e18 units and
    // fits; 1.0e15 needs 1e19 and throws, as do NaN and infinity.
    EXPECT_EQ(Decimal::fromDouble(1.23456, 4).units(), 12346);
    EXPECT_EQ(Decimal::fromDouble(-0.00005, 4).units(), -1); // half away from zero
    EXPECT_EQ(Decimal::fromDouble(9.0e14, 4).units(), 9000000000000000000);
    EXPECT_THROW(Decimal::fromDouble(1.0e15, 4), DecimalOverflow);
    EXPECT_THROW(Decimal::fromDouble(-1.0e15, 4), DecimalOverflow);
    EXPECT_THROW(Decimal::fromDouble(std::nan(""), 4), DecimalOverflow);
    EXPECT_THROW(Decimal::fromDouble(HUGE_VAL, 2), DecimalOverflow);

    EXPECT_EQ(Decimal(123456, 4).toString(), "12.3456");
    // Text output keeps every digit of the scale and adds a leading zero, so -5 at scale 2 prints
    // as -0.05. Scale 0 prints no point.
    EXPECT_EQ(Decimal(-5, 2).toString(), "-0.05");
    EXPECT_EQ(Decimal(7, 0).toString(), "7");
    EXPECT_EQ(Decimal(kMin, 4).toString(), "-922337203685477.5808");
    EXPECT_EQ(Decimal(kMax, 4).toString(), "922337203685477.5807");
}
