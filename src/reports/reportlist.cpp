// Every report module of the catalogues, by window class. A new report adds
// its line here.
#include "annual/anexo_anual_i.h"
#include "annual/anexo_anual_ii.h"
#include "annual/anexo_anual_iii.h"
#include "annual/anexo_anual_iv.h"
#include "annual/anexo_anual_v.h"
#include "annual/anexo_anual_vi_viii.h"
#include "annual/anexo_anual_ix.h"
#include "annual/anexo_anual_x.h"
#include "annual/anexo_anual_xi.h"
#include "calendars/calendarios.h"
#include "demonstratives/dmt01.h"
#include "demonstratives/dmt02.h"
#include "demonstratives/dmt03.h"
#include "demonstratives/dmt04.h"
#include "demonstratives/dmt05.h"
#include "demonstratives/dmt06.h"
#include "demonstratives/dmt07.h"
#include "demonstratives/dmt08.h"
#include "demonstratives/dmt09.h"
#include "demonstratives/editable/contribuicoes.h"
#include "demonstratives/editable/educacao.h"
#include "demonstratives/editable/saude.h"
#include "demonstratives/editable/divida.h"
#include "demonstratives/editable/legislativo.h"
#include "framework/reportmodule.h"
#include "monthly/anexo_i.h"
#include "monthly/anexo_iii.h"
#include "monthly/anexo_iv.h"
#include "monthly/anexo_v.h"
#include "monthly/anexo_vi.h"
#include "monthly/anexo_vii.h"
#include "monthly/anexo_viii.h"
#include "monthly/anexo_ix.h"
#include "monthly/anexo_x.h"
#include "monthly/anexo_xi.h"
#include "monthly/anexo_xii.h"
#include "monthly/anexo_xiii.h"
#include "monthly/anexo_xiv.h"
#include "monthly/anexo_xv.h"
#include "monthly/anexo_xvi.h"
#include "monthly/anexo_xix.h"
#include "monthly/anexo_xviii.h"
#include "procurement/dmt25.h"
#include "procurement/quadro_i.h"
#include "procurement/quadro_ii.h"
#include "procurement/quadro_iii.h"

namespace reports {

namespace {
// Constructs a temporary M only to read its id(). The registered factory then makes a new M on
// each call and returns it as a unique_ptr, which the caller owns. M must be
// default-constructible, and its id() must not depend on state set later.
template <class M>
void add()
{
    Registry::add(M().id(), [] { return std::unique_ptr<ReportModule>(new M()); });
}
}

// Registers every built-in module under the id its id() returns. Windows then create modules from
// the Registry by that id: TFDMT04 for its window, and TFDMT25Q3 for Quadro III.
void addBuiltInModules()
{
    add<anexo_i::Module>();
    add<anexo_iii::Module>();
    add<anexo_iv::Module>();
    add<anexo_v::Module>();
    add<anexo_vi::Module>();
    add<anexo_vii::Module>();
    add<anexo_viii::Module>();
    add<anexo_ix::Module>();
    add<anexo_x::Module>();
    add<anexo_xi::Module>();
    add<anexo_xii::Module>();
    add<anexo_xiii::Module>();
    add<anexo_xiv::Module>();
    add<anexo_xv::Module>();
    add<anexo_xvi::Module>();
    add<anexo_xviii::Module>();
    add<anexo_xix::Module>();
    add<dmt01::Module>();
    add<dmt1a::Module>();
    add<dmt02::Module>();
    add<dmt03::Module>();
    add<dmt04::Module>();
    add<dmt05::Module>();
    add<dmt06::Module>();
    add<dmt07::Module>();
    add<dmt08::Module>();
    add<dmt09::Module>();
    add<dmt11::Module>();
    add<dmt12::Module>();
    add<dmt13::Module>();
    add<dmt14::Module>();
    add<dmt15::Module>();
    add<dmt16::Module>();
    add<dmt17_2::Module>();
    add<dmt17a_2::Module>();
    add<dmt18::Module>();
    add<dmt19::Module>();
    add<dmt20::Module>();
    add<dmt21_2::Module>();
    add<dmt21a_2::Module>();
    add<dmt22::Module>();
    add<dmt23::Module>();
    add<dmt24::Module>();
    add<fcanx2::Module>();
    add<fcanx3::Module>();
    add<fcanx4::Module>();
    add<anexo_anual_i::Module>();
    add<anexo_anual_ii::Module>();
    add<anexo_anual_iii::Module>();
    add<anexo_anual_iv::Module>();
    add<anexo_anual_v::Module>();
    // anexo_anual_vi, vii and viii all come from the single anexo_anual_vi_viii header.
    add<anexo_anual_vi::Module>();
    add<anexo_anual_vii::Module>();
    add<anexo_anual_viii::Module>();
    add<anexo_anual_ix::Module>();
    add<anexo_anual_x::Module>();
    add<anexo_anual_xi::Module>();
    add<dmt25::Module>();
    add<quadro_i::Module>();
    add<quadro_ii::Module>();
    // Quadro III is registered under TFDMT25Q3, the id its Module returns.
    add<quadro_iii::Module>();
}

}
