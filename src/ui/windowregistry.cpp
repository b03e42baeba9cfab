/*
 * Keeps the name-to-factory table in a function-local static and fills it from the built-in list
 * on the first has or create. add writes to the table directly, so the list can register without
 * calling itself again.
 */
#include "windowregistry.h"
#include <QHash>

// Defined in windowlist.cpp.
void addBuiltInWindows();

namespace {
QHash<QString, WindowRegistry::Factory> &rawTable()
{
    static QHash<QString, WindowRegistry::Factory> t;
    return t;
}
QHash<QString, WindowRegistry::Factory> &table()
{
    // The list itself asks what is registered while it fills the table.
    static bool filling = false;
    if (!filling) {
        filling = true;
        addBuiltInWindows();
    }
    return rawTable();
}
}

namespace WindowRegistry {
void add(const QString &className, Factory factory) { rawTable().insert(className, std::move(factory)); }
bool has(const QString &className) { return table().contains(className); }
QWidget *create(const QString &className, ReportContext &ctx, QWidget *parent)
{
    const auto it = table().constFind(className);
    // An unregistered name gives nullptr.
    return it == table().constEnd() ? nullptr : (*it)(ctx, parent);
}
}
