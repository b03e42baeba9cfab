#include "numutil.h"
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
    // 18 significant digits first, then the decimal rounding on that text,
    // so that the result does not depend on the C library's tie rule.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17e", x);
    std::string s(buf);
    const bool neg = s[0] == '-';
    if (neg)
        s.erase(0, 1);
    const auto epos = s.find('e');
    const int exp10 = std::stoi(s.substr(epos + 1));
    std::string digits = s.substr(0, 1) + s.substr(2, epos - 2); // 18 digits, value = 0.d1d2.. * 10^(exp10+1)
    // Integer part has (exp10 + 1) digits; place them on a digit string with
    // enough zeros on either side.
    int intDigits = exp10 + 1;
    if (intDigits <= 0) {
        digits.insert(0, std::string(-intDigits + 1, '0'));
        intDigits = 1;
    }
    const int needed = intDigits + n + 1;
    if (int(digits.size()) < needed)
        digits.append(needed - digits.size(), '0');
    // Round at position intDigits + n, half away from zero.
    const int cut = intDigits + n;
    bool carry = digits[cut] >= '5';
    digits.resize(cut);
    for (int i = cut - 1; carry && i >= 0; --i) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            carry = false;
        }
    }
    if (carry) {
        digits.insert(0, "1");
        ++intDigits;
    }
    std::string intPart = digits.substr(0, intDigits);
    const auto nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
    std::string out = intPart;
    if (n > 0)
        out += "." + digits.substr(intDigits, n);
    const bool allZero = out.find_first_not_of("0.") == std::string::npos;
    if (neg && !allZero)
        out.insert(0, "-");
    return QString::fromStdString(out);
}

double Arredonda(double x, int n)
{
    return fixedText(x, n).toDouble();
}
