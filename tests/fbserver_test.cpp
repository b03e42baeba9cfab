#include "installation.h"
#include "session.h"
#include <gtest/gtest.h>

// Client/server: the test run starts a Firebird server on loopback and
// passes its port; the program reaches the database as "host/port:path".
TEST(FirebirdServer, ProbeAndQueryOverLoopback)
{
    const QString port = qEnvironmentVariable("TCECV_FB_SERVER_PORT");
    if (port.isEmpty())
        GTEST_SKIP() << "no Firebird server started for this run (scripts/test.sh starts one)";
    TestInstallation inst("2017", {"Servidor=localhost/" + port});
    // Root as both the server and this workstation see it (same machine).
    QFile ini(inst.iniPath());
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write(("Diretorio_Servidor=" + inst.root() + "\n").toUtf8());
    ini.close();
    inst.createDatabase({"CREATE TABLE T (ID INTEGER, VAL NUMERIC(15,2))", "INSERT INTO T VALUES (1, 10.25)",
                         "GRANT SELECT ON T TO PUBLIC"});
    inst.activate();
    EXPECT_TRUE(Session::Existe_Base("VAXO2017.FDB", "D"));
    Database db;
    Session::connect(db);
    EXPECT_EQ(db.params().database, "localhost/" + port + ":" + inst.root() + "ARQ2017/VAXO2017.FDB");
    EXPECT_EQ(db.query("SELECT VAL FROM T").decimal(0, "VAL").toString(), "10.25");
    EXPECT_EQ(db.query("SELECT CURRENT_USER FROM RDB$DATABASE").text(0, "USER").trimmed(), "RUKJQOQ4");
}

TEST(FirebirdServer, WrongPasswordIsNoDatabase)
{
    const QString port = qEnvironmentVariable("TCECV_FB_SERVER_PORT");
    if (port.isEmpty())
        GTEST_SKIP() << "no Firebird server started for this run";
    TestInstallation inst("2017", {"Servidor=localhost/" + port, "Senha_Base_Dados=errada"});
    inst.createDatabase();
    inst.activate();
    EXPECT_FALSE(Session::Existe_Base("VAXO2017.FDB", "D"));
}
