/*
 * Checks the database setup paths against Firebird files: splitting SQL scripts into statements,
 * building the schema on new database files, reading through a non-SYSDBA user, creating demo
 * databases without overwriting anything, and generating the same demo journal from the same seed.
 * The schema test and the user test open the prepared fixture through fixturedb. The demo tests
 * write only inside QTemporaryDir folders, which are removed when each test ends.
 */
#include "db/generator/demodata.h"
#include "db/generator/demodb.h"
#include "db/generator/sqlscript.h"
#include "errors.h"
#include "fixturedb.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SqlScript, SplitHonoursTerminatorsCommentsAndQuotes)
{
    const QString script = QStringLiteral(
        "/* head; comment */ CREATE TABLE A (X VARCHAR(5) DEFAULT ';');\n"
        "-- line; comment\n"
        "INSERT INTO A VALUES ('it''s; fine');\n"
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE P AS BEGIN EXIT; END^\n"
        "SET TERM ; ^\n"
        "SELECT \"a;b\" FROM A;");
    // Seven source statements become four. The two SET TERM lines give no statement, but they
    // switch the terminator to ^ and back, so the procedure's inner 'EXIT;' stays in one piece.
    // Comments and each trailing terminator are dropped, while semicolons inside single, doubled
    // or double quotes are kept.
    const QStringList s = sqlscript::split(script);
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s[0], "CREATE TABLE A (X VARCHAR(5) DEFAULT ';')");
    EXPECT_EQ(s[1], "INSERT INTO A VALUES ('it''s; fine')");
    EXPECT_EQ(s[2], "CREATE PROCEDURE P AS BEGIN EXIT; END");
    EXPECT_EQ(s[3], "SELECT \"a;b\" FROM A");
}

TEST(Schema, RunsOnEmptyDatabasesTwiceInARow)
{
    QTemporaryDir dir;
    // Each pass uses a separate file in the same folder, so the second createSchema call also
    // starts from a blank database. The count takes only procedures whose system flag is zero or
    // null.
    for (const char *name : {"a.fdb", "b.fdb"}) {
        Database db;
        ConnectionParams p;
        p.database = dir.filePath(name);
        p.user = "SYSDBA";
        db.create(p);
        EXPECT_NO_THROW(createSchema(db));
        EXPECT_EQ(db.query("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0").value(0, 0).toInt(), 7);
    }
}

TEST(Schema, ProgramUserReadsEverything)
{
    fixturedb::path();
    Database db;
    ConnectionParams p = fixturedb::params();
    p.user = "RUKJQOQ4";
    db.open(p);
    EXPECT_GT(db.query("SELECT COUNT(*) FROM CONDIA").value(0, 0).toInt(), 0);
    EXPECT_NO_THROW(db.query("SELECT * FROM CONCILIA('12/31/2017')"));
    EXPECT_NO_THROW(db.query("SELECT * FROM VIEWLIQ"));
}

TEST(DemoDatabase, RefusesToOverwriteAndNamesUnwritableFolder)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("x.fdb");
    // An empty file already sits at the target path. The size check after the catch shows the
    // refused call left it untouched.
    QFile(f).open(QIODevice::WriteOnly);
    DemoOptions o;
    o.size = "small";
    ConnectionParams c;
    c.user = "SYSDBA";
    try {
        createDemoDatabase(f, o, c);
        FAIL() << "overwrote";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains("já existe")) << e.message().toStdString();
    }
    EXPECT_EQ(QFile(f).size(), 0);

    const QString ro = dir.filePath("ro");
    QDir().mkpath(ro);
    QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner);
    // If this probe write succeeds, the process ignores the owner-only read-and-execute mode, so
    // the refusal cannot be tested here.
    if (QFile(ro + "/probe").open(QIODevice::WriteOnly))
        GTEST_SKIP() << "running with rights that ignore permissions";
    try {
        createDemoDatabase(ro + "/y.fdb", o, c);
        FAIL() << "wrote into a read-only folder";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains("não permite gravação")) << e.message().toStdString();
    }
}

TEST(DemoDatabase, SameSeedSameYear)
{
    // Turns each journal line of a small 2017 build into date, balco, debit, credit, ie and conta
    // joined by bars. Whole journals can then be compared as string lists, equal for the same seed
    // and different for another.
    auto digest = [](quint32 seed) {
        demodata::Generator g("small", 2017, seed);
        g.build();
        QStringList lines;
        for (const demodata::JLine &j : g.journal())
            lines << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(j.date.toString(Qt::ISODate), j.balco).arg(j.debit).arg(j.credit).arg(j.ie).arg(j.conta);
        return lines;
    };
    const QStringList a = digest(20170101);
    EXPECT_EQ(a, digest(20170101));
    EXPECT_NE(a, digest(7));
}
