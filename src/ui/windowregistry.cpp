#include "windowregistry.h"
#include <QHash>

namespace {
QHash<QString, WindowRegistry::Factory> &table()
{
    static QHash<QString, WindowRegistry::Factory> t;
    return t;
}
}

namespace WindowRegistry {
void add(const QString &className, Factory factory) { table().insert(className, std::move(factory)); }
bool has(const QString &className) { return table().contains(className); }
QWidget *create(const QString &className, ReportContext &ctx, QWidget *parent)
{
    const auto it = table().constFind(className);
    return it == table().constEnd() ? nullptr : (*it)(ctx, parent);
}
}
