/*
 * Sets up a throw-away installation inside a temporary folder. The constructor writes the
 * configuration file and makes the year folder. createDatabase adds the year's database with the
 * two signatory tables. activate points the program's Environment at the configuration, and the
 * destructor clears it again. Tests that open the database must call createDatabase first.
 */
#include "installation.h"
#include "config.h"
#include "firebird.h"
#include <QDir>
#include <QFile>

TestInstallation::TestInstallation(const QString &year, const QStringList &extraIniLines) : m_year(year)
{
    // If the file cannot be opened, nothing is written, but the year folder below is still made.
    QFile f(iniPath());
    if (f.open(QIODevice::WriteOnly)) {
        // Caminho_Base_Dados is root(), the folder that holds ARQ<year>, so databasePath() lies
        // beneath it; extraIniLines follow these keys in the same section.
        QStringList lines = {"[VAXO]", "Ano=" + year, "SO_Servidor=LINUX", "Caminho_Base_Dados=" + root()};
        lines << extraIniLines;
        f.write(lines.join("\n").toUtf8() + "\n");
    }
    QDir().mkpath(root() + "ARQ" + year);
}

// Clears the configuration even when activate was never called, so a later test never reads a file
// from a temporary folder that is about to be removed.
TestInstallation::~TestInstallation() { Environment::setIniFile(QString()); }

// For year 2017 this is root() + "ARQ2017/VAXO2017.FDB", inside the folder the constructor made.
QString TestInstallation::databasePath() const { return root() + "ARQ" + m_year + "/VAXO" + m_year + ".FDB"; }

void TestInstallation::createDatabase(const QStringList &statements)
{
    Database db;
    ConnectionParams p;
    p.database = databasePath();
    p.user = "SYSDBA";
    db.create(p);
    // The signatories are read at every monthly catalogue click: their
    // columns and the entity table must exist.
    db.execute("CREATE TABLE CADCLI (CLNT1 VARCHAR(35), MEXER VARCHAR(4), CID VARCHAR(30), PRE VARCHAR(30),"
               " PREN VARCHAR(30), CPFPRE VARCHAR(25), TES VARCHAR(30), TESN VARCHAR(30), CON VARCHAR(30),"
               " CONN VARCHAR(30), CPFCON VARCHAR(25), DFI VARCHAR(30), DFIN VARCHAR(30), AUTORIZN VARCHAR(30),"
               " AUTORIZC VARCHAR(30))");
    // The single settings row carries the installation's year in MEXER.
    db.execute("INSERT INTO CADCLI (CLNT1, MEXER, CID) VALUES ('PREFEITURA MUNICIPAL DE TESTE', '" + m_year + "', 'TESTE')");
    db.execute("GRANT SELECT ON CADCLI TO PUBLIC");
    db.execute("CREATE TABLE TABEMPRESA (EMPRESA INTEGER NOT NULL, NOME VARCHAR(80), NOME_ORDENA VARCHAR(50),"
               " CARGO_ORDENA VARCHAR(50), CPF_ORDENA VARCHAR(20), NOME_TESOU VARCHAR(50), CARGO_TESOU VARCHAR(50),"
               " CPF_TESOU VARCHAR(20), NOME_AUTORID VARCHAR(50), CARGO_AUTORID VARCHAR(50), CPF_AUTORID VARCHAR(20),"
               " NOME_CONT VARCHAR(50), CRC_CONT VARCHAR(15), UF_CRC_CONT CHAR(2), CPF_CONT VARCHAR(20),"
               " NOME_FINAN VARCHAR(50), CARGO_FINAN VARCHAR(50), CPF_FINAN VARCHAR(20))");
    db.execute("GRANT SELECT ON TABEMPRESA TO PUBLIC");
    // The caller's statements run last, after both tables exist and are granted, so they may
    // insert into them or add further tables.
    for (const QString &s : statements)
        db.execute(s);
}

void TestInstallation::activate() const { Environment::setIniFile(iniPath()); }
