#include "installation.h"
#include "config.h"
#include "firebird.h"
#include <QDir>
#include <QFile>

TestInstallation::TestInstallation(const QString &year, const QStringList &extraIniLines) : m_year(year)
{
    QFile f(iniPath());
    if (f.open(QIODevice::WriteOnly)) {
        QStringList lines = {"[VAXO]", "Ano=" + year, "SO_Servidor=LINUX", "Caminho_Base_Dados=" + root()};
        lines << extraIniLines;
        f.write(lines.join("\n").toUtf8() + "\n");
    }
    QDir().mkpath(root() + "ARQ" + year);
}

TestInstallation::~TestInstallation() { Environment::setIniFile(QString()); }

QString TestInstallation::databasePath() const { return root() + "ARQ" + m_year + "/VAXO" + m_year + ".FDB"; }

void TestInstallation::createDatabase(const QStringList &statements)
{
    Database db;
    ConnectionParams p;
    p.database = databasePath();
    p.user = "SYSDBA";
    db.create(p);
    db.execute("CREATE TABLE CADCLI (CLNT1 VARCHAR(35), MEXER VARCHAR(4), CID VARCHAR(30))");
    db.execute("INSERT INTO CADCLI VALUES ('PREFEITURA MUNICIPAL DE TESTE', '" + m_year + "', 'TESTE')");
    db.execute("GRANT SELECT ON CADCLI TO PUBLIC");
    for (const QString &s : statements)
        db.execute(s);
}

void TestInstallation::activate() const { Environment::setIniFile(iniPath()); }
