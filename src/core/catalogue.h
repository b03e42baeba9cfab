#pragma once
#include <QList>
#include <QString>

// The four report catalogues of the main window, entry by entry.
struct CatalogueEntry {
    enum class Action {
        ModalWindow,   // create the window, show it modal, destroy it
        BuildDirectly, // create the window, call its build routine, destroy it (preview only)
        CreateOnly,    // create and destroy the window, nothing printed
        Message        // a notice instead of a window
    };
    QString anexo;       // column "ANEXOS"
    QString descricao;   // column "DEMONSTRATIVO"
    QString windowClass; // report window class; empty for messages
    Action action = Action::ModalWindow;
    int tag = 0;
    QString message;     // for Action::Message
    QString caption;     // message box caption; empty for a plain message
    bool needsCalcWindow = false; // Anexo XII shows the calculation window meanwhile
};

namespace Catalogue {
enum class List { Mensais, Anuais, Demonstrativos, Calendarios };
const QList<CatalogueEntry> &entries(List list);
QString listName(List list);
// Every entry that opens a report window, across the four lists.
QList<CatalogueEntry> allWindows();
}
