/*
 * Rounds by way of text. fixedText writes x with n decimals, clamped to 0–18, and Arredonda parses
 * that text back, so both share one rounding.
 */
#include "numutil.h"
#include "displayformat.h"
#include <cmath>
#include <cstdio>
#include <string>

QString fixedText(double x, int n)
{
    if (n < 0)
        n = 0;
    if (n > 18)
        n = 18;
    if (!std::isfinite(x))
        return QString::number(x);
    // The display formats round the same way: 18 significant digits first.
    std::string out = DisplayFormat::fixedAbs(x, n);
    // The sign is added only when some digit is non-zero, so -0.004 with n = 2 gives "0.00" and
    // not "-0.00".
    const bool allZero = out.find_first_not_of("0.") == std::string::npos;
    if (x < 0 && !allZero)
        out = "-" + out;
    return QString::fromStdString(out);
}

double Arredonda(double x, int n)
{
    return fixedText(x, n).toDouble();
}
