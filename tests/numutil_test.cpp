#include "numutil.h"
#include <gtest/gtest.h>

namespace {

TEST(Arredonda, FixedNotationReadBack)
{
    struct Caso {
        double x;
        int n;
        double esperado;
        const char *texto;
    };
    const Caso casos[] = {
        {0.125, 2, 0.13, "0.13"},    // an exact half goes away from zero
        {-0.125, 2, -0.13, "-0.13"},
        {2.5, 0, 3, "3"},
        {-2.5, 0, -3, "-3"},
        {3.5, 0, 4, "4"},
        {0.004, 2, 0, "0.00"},
        {-0.004, 2, 0, "0.00"},      // no negative zero in the text
        {0.005, 2, 0.01, "0.01"},    // stored a hair above 0.005
        {2.675, 2, 2.67, "2.67"},    // stored below 2.675
        {1.005, 2, 1.0, "1.00"},     // stored below 1.005
        {1234.565, 2, 1234.57, "1234.57"}, // stored above
        {99.995, 2, 100, "100.00"},  // carry into a new digit
        {0.999, 0, 1, "1"},
        {1e15 + 0.3, 2, 1e15 + 0.25, "1000000000000000.25"}, // 18 significant digits: 1000000000000000.25
        {123456.789, 0, 123457, "123457"},
        {0.1 + 0.2, 2, 0.3, "0.30"},
        {-1234.56, 2, -1234.56, "-1234.56"},
        {5e-20, 4, 0, "0.0000"},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(fixedText(c.x, c.n), QString::fromLatin1(c.texto)) << c.x << " " << c.n;
        EXPECT_DOUBLE_EQ(Arredonda(c.x, c.n), c.esperado) << c.x << " " << c.n;
    }
}

} // namespace
