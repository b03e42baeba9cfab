#pragma once
// Demonstrativos XI and XII: the employer's social-security contribution
// and the contribution withheld from the payroll, typed month by month
// (TFDMT11, TFDMT12). Thirteen fixed rows, none added or deleted.
#include "editable.h"

namespace dmt11 {
editable::Description description();
class Module : public editable::Module {
public:
    Module() : editable::Module(dmt11::description()) {}
};
}

namespace dmt12 {
editable::Description description();
class Module : public editable::Module {
public:
    Module() : editable::Module(dmt12::description()) {}
};
}
