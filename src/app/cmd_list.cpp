/*
 * Prints one tab-separated line per report window across the four catalogue lists. Each line gives
 * the window's id, list name, annex, description and whether the render registry knows it. A
 * window that appears in more than one list is printed once, under the first list in this order.
 */
#include "catalogue.h"
#include "commands.h"
#include "framework/reportmodule.h"
#include <cstdio>

// Every report window of the catalogues, with its caption and description,
// and whether `tcecv render` builds it yet.
static int listReports(const QStringList &)
{
    QStringList seen;
    for (Catalogue::List l : {Catalogue::List::Mensais, Catalogue::List::Anuais, Catalogue::List::Demonstrativos,
                              Catalogue::List::Calendarios}) {
        for (const CatalogueEntry &e : Catalogue::entries(l)) {
            // Entries without a window class have nothing to render and are not listed.
            if (e.windowClass.isEmpty())
                continue;
            // The same window class with different tags counts as different ids, such as "X (Tag
            // 2)"; a tag of 0 gives the bare class name.
            const QString id = e.tag ? e.windowClass + QStringLiteral(" (Tag %1)").arg(e.tag) : e.windowClass;
            if (seen.contains(id))
                continue;
            seen << id;
            // The state depends only on the window class, so every tag of one class shows the same
            // state.
            const QString state = reports::Registry::has(e.windowClass) ? QStringLiteral("disponível")
                                                                          : QStringLiteral("ainda não disponível");
            std::printf("%s\t%s\t%s\t%s\t%s\n", id.toUtf8().constData(), Catalogue::listName(l).toUtf8().constData(),
                        e.anexo.toUtf8().constData(), e.descricao.toUtf8().constData(), state.toUtf8().constData());
        }
    }
    return 0;
}

TCECV_REGISTER_COMMAND("list", listReports, "tcecv list                    every report id with its catalogue caption, description and whether it renders")
