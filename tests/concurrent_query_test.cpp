// Independent statements run at once (Database::queryAll): the same datasets,
// log and errors as one after another, on attachments kept between calls.
#include "annexctx.h"
#include "demonstratives/dmt08.h"
#include "errors.h"
#include "fixturedb.h"
#include "monthly/anexo_xv.h"
#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace {

QString cell(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("null");
    if (v.userType() == qMetaTypeId<Decimal>())
        return QStringLiteral("D") + v.value<Decimal>().toString();
    return QString::fromLatin1(v.typeName()) + u':' + v.toString();
}

// A dataset as text: its name, fields with their types and every value with
// its type, so a value read differently shows as well as a row lost.
QStringList dump(const Dataset &ds)
{
    QStringList out{ds.name()};
    for (const Field &f : ds.fields())
        out << QStringLiteral("%1 %2 %3 %4").arg(f.name).arg(int(f.type)).arg(f.size).arg(f.scale);
    for (int r = 0; r < ds.rowCount(); ++r) {
        QStringList cells;
        for (const QVariant &v : ds.row(r))
            cells << cell(v);
        out << cells.join(u'|');
    }
    return out;
}

// The heavy statements of two reports on the fixture's year, and one with
// parameters and dates: what queryAll is for.
std::vector<QueryRequest> reportStatements()
{
    ReportContext ctx = annexctx::offline(12);
    std::vector<QueryRequest> list;
    for (const reports::Statement &s : anexo_xv::Module().statements(ctx) + dmt08::Module().statements(ctx))
        list.push_back({s.sql, {}, s.name});
    list.push_back({QStringLiteral("SELECT PKEMP, NEMPG, DATAE, VADEM, CODIF FROM DESPES WHERE DATAE <= ? AND VADEM > ? "
                                   "ORDER BY PKEMP"),
                    {QDate(2017, 6, 30), 100},
                    QStringLiteral("params")});
    return list;
}

void expectSameAsOneByOne(const Database &db, const std::vector<QueryRequest> &list)
{
    std::vector<Dataset> expected;
    for (const QueryRequest &r : list)
        expected.push_back(db.query(r.sql, r.params, r.name));
    const std::vector<Dataset> got = db.queryAll(list);
    ASSERT_EQ(got.size(), list.size());
    int rows = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(dump(got[i]), dump(expected[i])) << list[i].name.toStdString();
        rows += expected[i].rowCount();
    }
    EXPECT_GT(rows, 300); // the year is not empty
}

// A copy of the fixture's year that only this test attaches to, so the
// monitoring tables show our attachments and no one else's.
QString privateCopy(const QString &name)
{
    const QString file = QDir::current().absoluteFilePath(name);
    QFile::remove(file);
    if (!QFile::copy(fixturedb::path(), file))
        throw AppError(QStringLiteral("cannot copy the fixture to ") + file);
    return file;
}

ConnectionParams on(const QString &file)
{
    ConnectionParams p = fixturedb::params();
    p.database = file;
    return p;
}

// The attachments to the database other than the watcher's own.
QSet<qlonglong> attachments(const Database &watcher)
{
    const Dataset ds = watcher.query(QStringLiteral("SELECT MON$ATTACHMENT_ID AS ID FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 "
                                                    "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
    QSet<qlonglong> ids;
    for (int r = 0; r < ds.rowCount(); ++r)
        ids.insert(ds.value(r, 0).toLongLong());
    return ids;
}

// Statements that say which attachment ran them; the first is slow enough
// for the others to be taken by another thread.
std::vector<QueryRequest> whoRuns()
{
    std::vector<QueryRequest> list{{QStringLiteral("SELECT CURRENT_CONNECTION AS ID, COUNT(*) AS N FROM RDB$FIELDS A, RDB$FIELDS B, "
                                                   "(SELECT FIRST 4 1 AS X FROM RDB$RELATIONS) C"),
                                    {},
                                    QStringLiteral("slow")}};
    for (int i = 0; i < 4; ++i)
        list.push_back({QStringLiteral("SELECT CURRENT_CONNECTION AS ID, %1 AS N FROM RDB$DATABASE").arg(i), {}, QStringLiteral("q%1").arg(i)});
    return list;
}

QSet<qlonglong> ranOn(const std::vector<Dataset> &results)
{
    QSet<qlonglong> ids;
    for (const Dataset &ds : results)
        ids.insert(ds.value(0, 0).toLongLong());
    return ids;
}

TEST(ConcurrentQuery, SameDatasetsAndLogAsOneByOne)
{
    Database db;
    db.open(fixturedb::params());
    db.setParallelism(3);
    const std::vector<QueryRequest> list = reportStatements();
    expectSameAsOneByOne(db, list);

    // Logged in the order given, not in the order they finished.
    QStringList log, expected;
    for (const QueryRequest &r : list)
        expected << r.sql;
    db.setQueryLog(&log);
    db.queryAll(list);
    EXPECT_EQ(log, expected);
    db.setQueryLog(nullptr);
}

TEST(ConcurrentQuery, AttachmentsAreBoundedKeptAndReplacedWhenLost)
{
    const QString file = privateCopy(QStringLiteral("attachments.fdb"));
    Database watcher, db;
    watcher.open(on(file));
    db.open(on(file));
    const qlonglong main = db.query(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).value(0, 0).toLongLong();
    const std::vector<QueryRequest> list = whoRuns();

    // One core, or one statement: everything runs here, as query() does.
    db.setParallelism(1);
    EXPECT_EQ(ranOn(db.queryAll(list)), QSet<qlonglong>{main});
    db.setParallelism(2);
    EXPECT_EQ(ranOn(db.queryAll({list.front()})), QSet<qlonglong>{main});
    EXPECT_EQ(attachments(watcher), QSet<qlonglong>{main});

    // Two at once: one more attachment, the same one on the next call.
    EXPECT_EQ(ranOn(db.queryAll(list)).size(), 2);
    const QSet<qlonglong> two = attachments(watcher);
    ASSERT_EQ(two.size(), 2);
    ASSERT_TRUE(two.contains(main));
    EXPECT_EQ(ranOn(db.queryAll(list)), two);
    EXPECT_EQ(attachments(watcher), two);

    // The other attachment cut while idle: the call runs as if nothing
    // happened, on a fresh attachment in its place.
    const qlonglong other = *std::find_if(two.begin(), two.end(), [&](qlonglong id) { return id != main; });
    const QString cut = QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1");
    watcher.execute(cut.arg(other));
    std::vector<Dataset> again = db.queryAll(list);
    ASSERT_EQ(again.size(), list.size());
    EXPECT_EQ(again[0].value(0, 1), watcher.query(list.front().sql).value(0, 1));
    for (size_t i = 1; i < again.size(); ++i)
        EXPECT_EQ(again[i].value(0, 1).toInt(), int(i) - 1);
    QSet<qlonglong> now = attachments(watcher);
    EXPECT_EQ(now.size(), 2);
    EXPECT_TRUE(now.contains(main));
    EXPECT_FALSE(now.contains(other));
    EXPECT_EQ(ranOn(again), now);

    // Both cut: the cut of this attachment is told as query() tells it (if a
    // statement of the call ran on it), and the next call runs on fresh ones.
    for (const qlonglong id : now)
        watcher.execute(cut.arg(id));
    try {
        db.queryAll(list);
    } catch (const FirebirdError &e) {
        EXPECT_TRUE(e.connectionLost()) << e.message().toStdString();
    }
    again = db.queryAll(list);
    ASSERT_EQ(again.size(), list.size());
    for (size_t i = 1; i < again.size(); ++i)
        EXPECT_EQ(again[i].value(0, 1).toInt(), int(i) - 1);
    const QSet<qlonglong> fresh = attachments(watcher);
    EXPECT_EQ(fresh.size(), 2);
    EXPECT_FALSE(fresh.intersects(now));
    EXPECT_TRUE(ranOn(again).subtract(fresh).isEmpty());

    // Closing the database closes them all.
    db.close();
    EXPECT_TRUE(attachments(watcher).isEmpty());
}

TEST(ConcurrentQuery, FirstFailingStatementInListOrderIsTheError)
{
    Database db;
    db.open(fixturedb::params());
    db.setParallelism(2);
    const QueryRequest slow = whoRuns().front();
    const QueryRequest ok{QStringLiteral("SELECT 1 FROM RDB$DATABASE"), {}, {}};
    const QueryRequest noTable{QStringLiteral("SELECT * FROM NO_SUCH_TABLE"), {}, {}};
    const QueryRequest byZero{QStringLiteral("SELECT 1 / 0 FROM RDB$DATABASE"), {}, {}};
    const QueryRequest noParam{QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE 1 = ?"), {}, {}};
    // Fails once the slow count is done, after the quick ones behind it.
    const QueryRequest slowByZero{QString(slow.sql).replace(QStringLiteral("COUNT(*) AS N"), QStringLiteral("1 / (COUNT(*) - COUNT(*)) AS N")), {}, {}};

    struct Case {
        const char *name;
        std::vector<QueryRequest> list;
        QueryRequest failing;
    };
    const Case cases[] = {
        // The later failures are quick and end first; the earlier one is the error.
        {"later ones fail first", {slowByZero, ok, noTable, noParam}, slowByZero},
        {"not a server error", {slow, ok, noParam, ok, noTable}, noParam},
        {"two server errors", {ok, slow, byZero, noTable, ok}, byZero},
        {"the first statement", {noTable, slow, byZero}, noTable},
        {"the last statement", {slow, ok, ok, byZero}, byZero},
    };
    for (const Case &c : cases) {
        std::optional<FirebirdError> dbError;
        std::optional<AppError> otherError;
        try {
            db.query(c.failing.sql, c.failing.params);
        } catch (const FirebirdError &e) {
            dbError = e;
        } catch (const AppError &e) {
            otherError = e;
        }
        ASSERT_TRUE(dbError || otherError) << c.name;
        QStringList log;
        db.setQueryLog(&log);
        try {
            db.queryAll(c.list);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const FirebirdError &e) {
            ASSERT_TRUE(dbError) << c.name << ": " << e.message().toStdString();
            EXPECT_EQ(e.message(), dbError->message()) << c.name;
            EXPECT_EQ(e.sqlCode(), dbError->sqlCode()) << c.name;
            EXPECT_EQ(e.gdsCodes(), dbError->gdsCodes()) << c.name;
        } catch (const AppError &e) {
            ASSERT_TRUE(otherError) << c.name << ": " << e.message().toStdString();
            EXPECT_EQ(e.message(), otherError->message()) << c.name;
        }
        db.setQueryLog(nullptr);
        EXPECT_EQ(log.size(), qsizetype(c.list.size())) << c.name;
        // The attachments are still good after statement errors.
        EXPECT_EQ(db.queryAll({ok, ok, ok}).size(), 3u) << c.name;
    }
}

// Client/server: each statement on an attachment of its own to the server.
TEST(ConcurrentQuery, SameDatasetsOverLoopback)
{
    const QString port = qEnvironmentVariable("TCECV_FB_SERVER_PORT");
    if (port.isEmpty())
        GTEST_SKIP() << "no Firebird server started for this run (scripts/test.sh starts one)";
    const QString file = privateCopy(QStringLiteral("VAXO2017_concurrent.FDB"));
    const ConnectionParams remote = fixturedb::onLoopback(file, port);
    Database db;
    db.open(remote);
    db.setParallelism(3);
    expectSameAsOneByOne(db, reportStatements());
}

}
