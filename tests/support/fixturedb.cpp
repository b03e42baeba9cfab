#include "fixturedb.h"
#include "db/generator/demodb.h"
#include <QTemporaryDir>
#include <memory>

namespace fixturedb {
namespace {
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}
}

ConnectionParams params()
{
    ConnectionParams p;
    p.database = path();
    p.user = QStringLiteral("SYSDBA");
    return p;
}

QString path()
{
    static const QString file = [] {
        const QString f = folder().filePath(QStringLiteral("VAXO%1.FDB").arg(kYear));
        DemoOptions o;
        o.size = QStringLiteral("small");
        o.year = kYear;
        ConnectionParams c;
        c.user = QStringLiteral("SYSDBA");
        createDemoDatabase(f, o, c);
        return f;
    }();
    return file;
}

Database &database()
{
    static std::unique_ptr<Database> db = [] {
        auto d = std::make_unique<Database>();
        d->open(params());
        return d;
    }();
    return *db;
}
}
