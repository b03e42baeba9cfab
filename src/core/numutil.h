#pragma once
#include <QString>

// Rounds x to n decimals the way the suite always has: written in fixed
// notation with n decimals (from its 18 significant digits, halves away from
// zero) and read back. 2.675 is stored below itself and stays 2.67.
double Arredonda(double x, int n);

// The same fixed-notation text Arredonda reads back ('.' as separator).
QString fixedText(double x, int n);
