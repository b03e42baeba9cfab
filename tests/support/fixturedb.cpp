/*
 * Provides the fixture database and its connection settings. A small demo database for the fixture
 * year is made once per process in a temporary folder, or copied there from a shared file named in
 * an environment variable. database() opens it once and keeps it open. onLoopback grants public
 * rights on a given file and then returns settings that reach that file through a server on a
 * port. generated keeps one database per requested size.
 */
#include "fixturedb.h"
#include "db/generator/demodb.h"
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fixturedb {
namespace {
// The folder and its contents go away when the process ends and this static is destroyed.
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

ConnectionParams sysdba()
{
    ConnectionParams c;
    c.user = QStringLiteral("SYSDBA");
    return c;
}
}

// overwrite replaces any file already at the path.
void build(const QString &file)
{
    DemoOptions o;
    o.size = QStringLiteral("small");
    o.year = kYear;
    o.overwrite = true;
    createDemoDatabase(file, o, sysdba());
}

ConnectionParams params()
{
    ConnectionParams p = sysdba();
    p.database = path();
    return p;
}

QString path()
{
    // Decided once per process; every later call returns the same path.
    static const QString file = [] {
        const QString f = folder().filePath(QStringLiteral("VAXO%1.FDB").arg(kYear));
        const QString shared = qEnvironmentVariable(kEnvironmentVariable);
        if (!shared.isEmpty()) {
            // The shared file is only ever read: copying it is the whole cost.
            if (QFile::copy(shared, f) && QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner))
                return f;
            std::fprintf(stderr, "fixturedb: cannot copy %s; building a database of this process\n", qPrintable(shared));
            // A failed copy may have left a partial file, which is removed before a database is
            // built in its place.
            QFile::remove(f);
        }
        build(f);
        return f;
    }();
    return file;
}

Database &database()
{
    // Opened on first use and kept until the program exits.
    static std::unique_ptr<Database> db = [] {
        auto d = std::make_unique<Database>();
        d->open(params());
        return d;
    }();
    return *db;
}

ConnectionParams onLoopback(const QString &file, const QString &port)
{
    {
        ConnectionParams owner = params();
        owner.database = file;
        Database db;
        db.open(owner);
        const Dataset tables = db.query(QStringLiteral(
            "select trim(RDB$RELATION_NAME) as N from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
        const Dataset procs = db.query(QStringLiteral(
            "select trim(RDB$PROCEDURE_NAME) as N from RDB$PROCEDURES where coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
        db.beginWrite();
        for (int i = 0; i < tables.rowCount(); ++i)
            db.execute(QStringLiteral("grant select on \"%1\" to public").arg(tables.text(i, QStringLiteral("N"))));
        for (int i = 0; i < procs.rowCount(); ++i)
            db.execute(QStringLiteral("grant execute on procedure \"%1\" to public").arg(procs.text(i, QStringLiteral("N"))));
        db.commitWrite();
    }
    ConnectionParams remote = params();
    // The file is reached through the server on localhost at the given port, as a user other than
    // the owner.
    remote.database = QStringLiteral("localhost/%1:%2").arg(port, file);
    remote.user = QStringLiteral("RUKJQOQ4");
    remote.password = QStringLiteral("lumt");
    return remote;
}

Database &generated(const QString &size)
{
    // Closed by an exit handler registered once the client library is up, so
    // that they go before its own teardown whatever a test opened first.
    static auto *made = new QHash<QString, std::shared_ptr<Database>>;
    // operator[] inserts an empty pointer for a size not seen before, and that empty pointer is
    // what triggers creation.
    std::shared_ptr<Database> &db = (*made)[size];
    if (!db) {
        DemoOptions o;
        o.size = size;
        o.year = kYear;
        ConnectionParams c = sysdba();
        c.database = folder().filePath(size + QStringLiteral(".fdb"));
        createDemoDatabase(c.database, o, c);
        auto d = std::make_shared<Database>();
        d->open(c);
        db = d;
        static const bool closing = (std::atexit([] { made->clear(); }), true);
        Q_UNUSED(closing);
    }
    return *db;
}
}
