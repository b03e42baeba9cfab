#pragma once
// Demonstrativos XVII to XXI A: vehicles serving education and health (own
// and rented), health units, hospitals and health posts built or
// refurbished, contracts with private institutions (TFDMT17_2 to
// TFDMT21A_2). Rows added and deleted freely; no preset rows.
#include "editable.h"

#define TCECV_EDITABLE_MODULE(ns)                                              \
    namespace ns {                                                             \
    editable::Description description();                                       \
    class Module : public editable::Module {                                   \
    public:                                                                    \
        Module() : editable::Module(ns::description()) {}                      \
    };                                                                         \
    }

TCECV_EDITABLE_MODULE(dmt17_2)
TCECV_EDITABLE_MODULE(dmt17a_2)
TCECV_EDITABLE_MODULE(dmt18)
TCECV_EDITABLE_MODULE(dmt19)
TCECV_EDITABLE_MODULE(dmt20)
TCECV_EDITABLE_MODULE(dmt21_2)
TCECV_EDITABLE_MODULE(dmt21a_2)
