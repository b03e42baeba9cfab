/*
 * Creates a fresh database file inside a TempDb's directory and adds a fixed set of tables to it,
 * leaving out any the caller names. Each table's name and its CREATE statement are kept together
 * in one array, which create walks in order after the database exists. exec then runs the caller's
 * own statements on such a database, one after another.
 */
#include "shelldb.h"

namespace shelldb {

namespace {
// Each entry pairs a table name with its CREATE statement. The name is only matched against the
// exclusion list, so it must equal the table the statement creates.
const char *const Tables[][2] = {
    {"CADCLI", "CREATE TABLE CADCLI (CLNT1 VARCHAR(35), CID VARCHAR(30), MEXER VARCHAR(4), PRE VARCHAR(30),"
               " PREN VARCHAR(30), CPFPRE VARCHAR(25), TES VARCHAR(30), TESN VARCHAR(30), CON VARCHAR(30),"
               " CONN VARCHAR(30), CPFCON VARCHAR(25), DFI VARCHAR(30), DFIN VARCHAR(30), AUTORIZN VARCHAR(30),"
               " AUTORIZC VARCHAR(30), EMPRESA INTEGER)"},
    {"TABEMPRESA", "CREATE TABLE TABEMPRESA (EMPRESA INTEGER NOT NULL, NOME VARCHAR(80), ENDERECO VARCHAR(60),"
                   " NOME_ORDENA VARCHAR(50), CARGO_ORDENA VARCHAR(50), CPF_ORDENA VARCHAR(20),"
                   " NOME_TESOU VARCHAR(50), CARGO_TESOU VARCHAR(50), CPF_TESOU VARCHAR(20),"
                   " NOME_AUTORID VARCHAR(50), CARGO_AUTORID VARCHAR(50), CPF_AUTORID VARCHAR(20),"
                   " NOME_CONT VARCHAR(50), CRC_CONT VARCHAR(15), UF_CRC_CONT CHAR(2), CPF_CONT VARCHAR(20),"
                   " NOME_FINAN VARCHAR(50), CARGO_FINAN VARCHAR(50), CPF_FINAN VARCHAR(20))"},
    {"ORDENPER", "CREATE TABLE ORDENPER (ID INTEGER, EMPRESA INTEGER, PERINICI DATE, PERFINAL DATE,"
                 " AUTORIZADOR_NOME VARCHAR(50), AUTORIZADOR_CARGO VARCHAR(50), CPF VARCHAR(20))"},
    {"TABAUTORIZADOR", "CREATE TABLE TABAUTORIZADOR (CODLO VARCHAR(10), NOME VARCHAR(50), CARGO VARCHAR(50),"
                       " CPF VARCHAR(20))"},
    {"VINGRUPO", "CREATE TABLE VINGRUPO (VINGRUPO CHAR(3) NOT NULL, VINGRUPONOME VARCHAR(60))"},
    {"VINCODIGO", "CREATE TABLE VINCODIGO (VINGRUPO CHAR(3) NOT NULL, VINCODIGO CHAR(3) NOT NULL,"
                  " VINCODIGONOME VARCHAR(60))"},
    {"RECDIS", "CREATE TABLE RECDIS (ID INTEGER, VINGRUPO CHAR(3), VINCODIGO CHAR(3))"},
    {"DESDIS", "CREATE TABLE DESDIS (ID INTEGER, VINGRUPO CHAR(3), VINCODIGO CHAR(3))"},
    {"DESCON", "CREATE TABLE DESCON (ID INTEGER, VINGRUPO CHAR(3), VINCODIGO CHAR(3))"},
};
}

// Matching against without is exact and case-sensitive, so "cadcli" would not skip CADCLI; names
// not in Tables are ignored.
std::unique_ptr<TempDb> create(const QStringList &without)
{
    auto t = std::make_unique<TempDb>();
    ConnectionParams p;
    p.database = t->dir.filePath(QStringLiteral("shell.fdb"));
    p.user = QStringLiteral("SYSDBA");
    // The database must exist before any CREATE TABLE below can run on it.
    t->db.create(p);
    // Tables are created in array order, and an empty list creates all nine.
    for (const auto &table : Tables)
        if (!without.contains(QString::fromLatin1(table[0])))
            t->db.execute(QString::fromLatin1(table[1]));
    return t;
}

void exec(Database &db, const QStringList &statements)
{
    // Statements run in list order, and an empty list does nothing.
    for (const QString &s : statements)
        db.execute(s);
}

}
