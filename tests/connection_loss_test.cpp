// A connection whose server goes away: the user reads the connection box,
// and the next report attaches again instead of failing until a restart.
#include "annexctx.h"
#include "errormessages.h"
#include "fixturedb.h"
#include "monthly/anexo_iv.h"
#include "session.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {

const QString Connection = QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!");

TEST(ConnectionLoss, NetworkErrorsReadAsTheConnectionBox)
{
    // Status codes as the client library reports them (ibase.h).
    struct Case {
        const char *name;
        QList<long> codes;
        QString message;
        QString text;
    };
    const QList<Case> cases = {
        {"read error", {335544726L}, "Error reading data from the connection.",
         Connection + "Error reading data from the connection."},
        {"write error", {335544727L}, "Error writing data to the connection.",
         Connection + "Error writing data to the connection."},
        {"server shut down", {335544856L}, "connection shutdown", Connection + "connection shutdown"},
        // Already worded by the table: not doubled.
        {"host unreachable", {335544721L}, "Unable to complete network request to host \"x\".",
         Connection + "Unable to complete network request to host \"x\"."},
        {"not a network error", {335544569L}, "Dynamic SQL Error",
         QStringLiteral("O seguinte erro ocorreu...\rErro:Dynamic SQL Error")},
    };
    for (const Case &c : cases) {
        const FirebirdError e(c.message, -902, c.codes);
        EXPECT_EQ(ErrorMessages::messageFor(e).text, c.text) << c.name;
    }
}

// Runs the start/stop script of the test run's loopback server; it only
// ever stops the server it started, by its recorded pid.
bool serverScript(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("sh"), QStringList{QStringLiteral(TCECV_SOURCE_DIR "/scripts/fbserver.sh")} + args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Whatever happens in the test, the run's server is running again after it.
struct RestartAtEnd {
    QString port;
    bool stopped = false;
    ~RestartAtEnd()
    {
        if (stopped)
            serverScript({QStringLiteral("start"), port, QStringLiteral("RUKJQOQ4"), QStringLiteral("lumt")});
    }
};

TEST(ConnectionLoss, ServerStoppedMidStatementThenReportAgain)
{
    const QString port = qEnvironmentVariable("TCECV_FB_SERVER_PORT");
    if (port.isEmpty())
        GTEST_SKIP() << "no Firebird server started for this run (scripts/test.sh starts one)";

    // A copy of the demo year the server may read as the program's user.
    const QString file = QDir::current().absoluteFilePath(QStringLiteral("VAXO2017_server.FDB"));
    ASSERT_TRUE(QFile::copy(fixturedb::path(), file));
    const ConnectionParams remote = fixturedb::onLoopback(file, port);
    Database db;
    db.open(remote);

    // A statement long enough to be cut by the server going away.
    std::optional<FirebirdError> cut;
    std::thread worker([&] {
        try {
            db.query(QStringLiteral("select count(*) from RDB$FIELDS a, RDB$FIELDS b, RDB$FIELDS c"));
        } catch (const FirebirdError &e) {
            cut = e;
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    RestartAtEnd guard{port};
    guard.stopped = serverScript({QStringLiteral("stop"), port});
    worker.join();
    ASSERT_TRUE(guard.stopped);
    ASSERT_TRUE(cut.has_value()) << "the statement ended before the server stopped";
    EXPECT_TRUE(cut->connectionLost()) << cut->message().toStdString();
    EXPECT_TRUE(ErrorMessages::messageFor(*cut).text.startsWith(Connection)) << cut->message().toStdString();

    // With the server still down, the next report says the same.
    try {
        db.query(QStringLiteral("select 1 from RDB$DATABASE"));
        ADD_FAILURE() << "a statement ran with the server down";
    } catch (const FirebirdError &e) {
        EXPECT_TRUE(ErrorMessages::messageFor(e).text.startsWith(Connection)) << e.message().toStdString();
    }

    // The server is back: the same connection prints the report again, as
    // the embedded engine prints it from the same file.
    ASSERT_TRUE(serverScript({QStringLiteral("start"), port, QStringLiteral("RUKJQOQ4"), QStringLiteral("lumt")}));
    guard.stopped = false;
    ReportContext ctx = annexctx::offline(3);
    ctx.db = &db;
    Session::openSettings(ctx);
    anexo_iv::Module viaServer;
    const std::vector<rpt::Document> again = annexctx::build(viaServer, ctx);
    ReportContext local = annexctx::onFixture(3);
    anexo_iv::Module embedded;
    const std::vector<rpt::Document> expected = annexctx::build(embedded, local);
    ASSERT_EQ(again.size(), expected.size());
    ASSERT_GT(again.front().pageCount(), 0);
    EXPECT_EQ(annexctx::lines(again.front()), annexctx::lines(expected.front()));
}

}
