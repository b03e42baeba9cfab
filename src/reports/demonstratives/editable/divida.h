#pragma once
// Demonstrativos XXII and XXIII: revenue-anticipation loans not yet repaid
// and the funded internal debt (TFDMT22, TFDMT23), typed into the grid.
#include "saude.h"

TCECV_EDITABLE_MODULE(dmt22)
TCECV_EDITABLE_MODULE(dmt23)
