#pragma once
// Demonstrativos XIII to XVI: villages, schools at the start of the term,
// schools built or refurbished, pupils by teaching level (TFDMT13 to
// TFDMT16). Rows added and deleted freely; no preset rows.
#include "editable.h"

namespace dmt13 {
editable::Description description();
class Module : public editable::Module {
public:
    Module() : editable::Module(dmt13::description()) {}
};
}

namespace dmt14 {
editable::Description description();
class Module : public editable::Module {
public:
    Module() : editable::Module(dmt14::description()) {}
};
}

namespace dmt15 {
editable::Description description();
class Module : public editable::Module {
public:
    Module() : editable::Module(dmt15::description()) {}
};
}

namespace dmt16 {
editable::Description description();
class Module : public editable::Module {
public:
    Module() : editable::Module(dmt16::description()) {}
};
}
