// Every report module of the catalogues, by window class. A new report adds
// its line here.
#include "calendars/calendarios.h"
#include "demonstratives/dmt02.h"
#include "demonstratives/dmt03.h"
#include "demonstratives/dmt04.h"
#include "demonstratives/editable/contribuicoes.h"
#include "demonstratives/editable/educacao.h"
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

namespace reports {

namespace {
template <class M>
void add()
{
    Registry::add(M().id(), [] { return std::unique_ptr<ReportModule>(new M()); });
}
}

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
    add<dmt02::Module>();
    add<dmt03::Module>();
    add<dmt04::Module>();
    add<dmt11::Module>();
    add<dmt12::Module>();
    add<dmt13::Module>();
    add<dmt14::Module>();
    add<dmt15::Module>();
    add<dmt16::Module>();
    add<fcanx2::Module>();
    add<fcanx3::Module>();
    add<fcanx4::Module>();
}

}
