// The report windows with controls or flows of their own; every other
// report module opens in the standard report window.
#include "demonstratives/dmt04_window.h"
#include "demonstratives/editabledemowindow.h"
#include "demonstratives/legislativowindow.h"
#include "framework/reportwindow.h"
#include "monthly/anexo_i_window.h"
#include "monthly/anexo_ix_window.h"
#include "monthly/anexo_xiii_window.h"
#include "monthly/anexo_xix_window.h"
#include "monthly/anexo_xv_window.h"
#include "monthly/anexo_xviii_window.h"
#include "windowregistry.h"

namespace {
// Makes a factory for a window class whose constructor takes the context and a parent; each call
// returns a new window.
template <class W>
WindowRegistry::Factory window()
{
    return [](ReportContext &ctx, QWidget *parent) -> QWidget * { return new W(ctx, parent); };
}
}

// The registry's first lookup runs this list. add inserts into a hash keyed by class name, so a
// later add under the same name replaces an earlier one.
void addBuiltInWindows()
{
    WindowRegistry::add(QStringLiteral("TFrmAnexo_I"), window<TFrmAnexo_I>());
    WindowRegistry::add(QStringLiteral("TFrmAnexo_IX"), window<TFrmAnexo_IX>());
    WindowRegistry::add(QStringLiteral("TFrmAnexo_XIII"), window<TFrmAnexo_XIII>());
    WindowRegistry::add(QStringLiteral("TFrmAnexo_XIV"), window<TFrmAnexo_XIV>());
    WindowRegistry::add(QStringLiteral("TFrmAnexo_XV"), window<TFrmAnexo_XV>());
    WindowRegistry::add(QStringLiteral("TFrmAnexo_XVIII"), window<TFrmAnexo_XVIII>());
    WindowRegistry::add(QStringLiteral("TFrmAnexo_XIX"), window<TFrmAnexo_XIX>());
    WindowRegistry::add(QStringLiteral("TFDMT04"), window<TFDMT04>());
    // The editable demonstratives use one factory maker that is given the class name, so one
    // window type serves every id in both loops.
    for (const char *id : {"TFDMT11", "TFDMT12", "TFDMT13", "TFDMT14", "TFDMT15", "TFDMT16"})
        WindowRegistry::add(QString::fromLatin1(id), EditableDemoWindow::factory(QString::fromLatin1(id)));
    for (const char *id : {"TFDMT17_2", "TFDMT17A_2", "TFDMT18", "TFDMT19", "TFDMT20", "TFDMT21_2", "TFDMT21A_2", "TFDMT22",
                           "TFDMT23"})
        WindowRegistry::add(QString::fromLatin1(id), EditableDemoWindow::factory(QString::fromLatin1(id)));
    WindowRegistry::add(QStringLiteral("TFDMT24"), window<TFDMT24>());
    // Runs last, after every window listed above is already in the table.
    ReportWindow::registerStandardWindows();
}
