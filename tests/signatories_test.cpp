/*
 * Checks how the signatories dataset CdsCargos is filled for a report. Each official's name and
 * title is taken from the settings record CADCLI, the chosen entity's TABEMPRESA row, the dated
 * ORDENPER periods or TABAUTORIZADOR. The fixture builds one temporary database per suite, and
 * compute runs reopenCdsCargos through a lookup that records each statement, so tests can check
 * both the values and the queries issued in order. Further tests cover the single lookups, a
 * non-numeric entity, missing tables and the demo-year fixture database.
 */
#include "errormessages.h"
#include "reportcontext.h"
#include "signatories.h"
#include "support/fixturedb.h"
#include "support/shelldb.h"
#include <gtest/gtest.h>

namespace {

class Signatories : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = shelldb::create().release();
        // Entity 2's NOME_ORDENA holds only spaces, which counts as blank for the authoriser
        // fallback.
        shelldb::exec(s_db->db, {
            "INSERT INTO CADCLI (CLNT1, MEXER, PRE, PREN, CPFPRE, TES, TESN, CON, CONN, CPFCON, DFI, DFIN, AUTORIZN,"
            " AUTORIZC) VALUES ('PREFEITURA MUNICIPAL DE TESTE', '2017', 'PREFEITO MUNICIPAL', 'JOAO DA SILVA',"
            " '111.111.111-11', 'TESOUREIRO GERAL', 'MARIA TESOURO', 'CONTADOR CRC 9', 'PEDRO CONTAS',"
            " '222.222.222-22', 'SECRETARIO DE FINANCAS', 'ANA FINANCAS', 'CARLOS ORDENADOR', 'ORDENADOR GERAL')",
            // Entity 1 has its own officials; entity 2 only a treasurer's title and a blank authoriser.
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, NOME_ORDENA, CARGO_ORDENA, CPF_ORDENA, NOME_TESOU, CARGO_TESOU,"
            " NOME_AUTORID, CARGO_AUTORID, CPF_AUTORID, NOME_CONT, CRC_CONT, UF_CRC_CONT, CPF_CONT, NOME_FINAN,"
            " CARGO_FINAN) VALUES (1, 'CAMARA MUNICIPAL', 'ORD DA CAMARA', 'SECRETARIO GERAL', '333', 'TEREZA CAIXA',"
            " 'TESOUREIRA CHEFE', 'PRESIDENTE DA CAMARA', 'PRESIDENTE', '444', 'CLAUDIO CONT', '012345', 'CE', '555',"
            " 'FABIO FINAN', 'DIRETOR FINANCEIRO')",
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, NOME_ORDENA, CARGO_TESOU) VALUES (2, 'FUNDO DE SAUDE', '  ',"
            " 'TESOUREIRO DO FUNDO')",
            // Two periods of entity 1 overlap from March to June.
            "INSERT INTO ORDENPER VALUES (1, 1, '2017-01-01', '2017-06-30', 'ORD PRIMEIRO', 'ORDENADOR 1', '666')",
            "INSERT INTO ORDENPER VALUES (2, 1, '2017-03-01', '2017-12-31', 'ORD SEGUNDO', 'ORDENADOR 2', '777')",
            "INSERT INTO TABAUTORIZADOR VALUES ('01', 'UNIDADE AUT', 'CHEFE DA UNIDADE', '888')",
        });
    }
    static void TearDownTestSuite() { delete s_db; }

    // Runs the signatory computation, keeping the statements run.
    ReportContext compute(const QString &empresa, const QString &datacargo, QStringList *sqls = nullptr)
    {
        ReportContext ctx;
        // reopenCdsCargos reads through ctx.db as well as through the lookup passed in.
        ctx.db = &s_db->db;
        ctx.EmpresaSel = empresa;
        ctx.DATACARGO = datacargo;
        const LookupQuery base = lookupOn(s_db->db);
        // The wrapper records each statement before forwarding it to the real lookup. It captures
        // sqls and base by reference, which is valid only for the duration of this call.
        reopenCdsCargos(ctx, [&](const QString &sql) {
            if (sqls)
                sqls->append(sql);
            return base(sql);
        });
        return ctx;
    }

    static shelldb::TempDb *s_db;
};
shelldb::TempDb *Signatories::s_db = nullptr;

// Reads one field of the single signatories row as text.
QString v(const ReportContext &c, const char *field) { return c.CdsCargos.text(0, field); }

TEST_F(Signatories, NoEntityTakesEverythingFromTheSettingsRecord)
{
    QStringList sqls;
    const ReportContext c = compute("", "31/03/2017", &sqls);
    // An empty entity gives code 0.
    EXPECT_EQ(c.COD_EMP, 0);
    ASSERT_EQ(c.CdsCargos.rowCount(), 1);
    EXPECT_EQ(v(c, "CLNT1"), "PREFEITURA MUNICIPAL DE TESTE"); // the rows are CADCLI's
    EXPECT_EQ(v(c, "AUTORIZADOR_CARGO"), "ORDENADOR GERAL");
    EXPECT_EQ(v(c, "AUTORIZADOR_NOME"), "CARLOS ORDENADOR");
    EXPECT_EQ(v(c, "PREFEITO_CARGO"), "PREFEITO MUNICIPAL");
    EXPECT_EQ(v(c, "PREFEITO_NOME"), "JOAO DA SILVA");
    EXPECT_EQ(v(c, "CONTADOR_CARGO"), "CONTADOR CRC 9");
    EXPECT_EQ(v(c, "CONTADOR_NOME"), "PEDRO CONTAS");
    // The treasurer's title is fixed as "TESOUREIRO", not CADCLI's "TESOUREIRO GERAL".
    EXPECT_EQ(v(c, "TESOUREIRO_CARGO"), "TESOUREIRO");
    EXPECT_EQ(v(c, "TESOUREIRO_NOME"), "MARIA TESOURO");
    EXPECT_EQ(v(c, "SECRETARIO_FINANCAS_NOME"), "ANA FINANCAS");
    EXPECT_EQ(v(c, "SECRETARIO_FINANCAS_CARGO"), "SECRETARIO DE FINANCAS");
    // With no entity, no statement reads the periods and none selects entity columns qualified
    // with "TABEMPRESA.".
    for (const QString &s : sqls) {
        EXPECT_FALSE(s.contains("ORDENPER")) << s.toStdString();
        EXPECT_FALSE(s.contains("TABEMPRESA.")) << s.toStdString();
    }

    // The computed fields follow CADCLI's, in their declared order and lengths.
    const int first = c.CdsCargos.fieldCount() - 10;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(c.CdsCargos.field(first + i).name, CdsCargosFields[i].name);
        EXPECT_EQ(c.CdsCargos.field(first + i).size, CdsCargosFields[i].size);
    }
}

TEST_F(Signatories, AnEntityRecordWithCodeZeroServesTheOfficialsButNotTheAuthoriser)
{
    // The code-0 row is deleted right after the computation, so the other tests sharing this
    // suite's database never see it.
    s_db->db.execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, NOME_AUTORID, CARGO_AUTORID, NOME_ORDENA) VALUES (0,"
                     " 'ZERO', 'AUTORIDADE ZERO', 'CARGO ZERO', 'ORD ZERO')");
    const ReportContext c = compute("", "31/03/2017");
    s_db->db.execute("DELETE FROM TABEMPRESA WHERE EMPRESA = 0");
    EXPECT_EQ(v(c, "PREFEITO_NOME"), "AUTORIDADE ZERO");
    EXPECT_EQ(v(c, "PREFEITO_CARGO"), "CARGO ZERO");
    // The authoriser is still CADCLI's, and so is the treasurer, since the code-0 row has no
    // treasurer.
    EXPECT_EQ(v(c, "AUTORIZADOR_NOME"), "CARLOS ORDENADOR");
    EXPECT_EQ(v(c, "TESOUREIRO_NOME"), "MARIA TESOURO");
}

TEST_F(Signatories, EntityWithItsOwnOfficials)
{
    QStringList sqls;
    const ReportContext c = compute("1", "31/03/2017", &sqls);
    EXPECT_EQ(c.COD_EMP, 1);
    // Both periods cover 31 March: the first row returned wins.
    EXPECT_EQ(v(c, "AUTORIZADOR_NOME"), "ORD PRIMEIRO");
    EXPECT_EQ(v(c, "AUTORIZADOR_CARGO"), "ORDENADOR 1");
    EXPECT_EQ(v(c, "PREFEITO_NOME"), "PRESIDENTE DA CAMARA");
    EXPECT_EQ(v(c, "PREFEITO_CARGO"), "PRESIDENTE");
    EXPECT_EQ(v(c, "CONTADOR_NOME"), "CLAUDIO CONT");
    // Built by the statement as 'CONTADOR - ' || CRC || '/' || UF, which gives "CONTADOR -
    // 012345/CE".
    EXPECT_EQ(v(c, "CONTADOR_CARGO"), "CONTADOR - 012345/CE");
    EXPECT_EQ(v(c, "TESOUREIRO_NOME"), "TEREZA CAIXA");
    EXPECT_EQ(v(c, "TESOUREIRO_CARGO"), "TESOUREIRO"); // whatever the record holds
    EXPECT_EQ(v(c, "SECRETARIO_FINANCAS_NOME"), "FABIO FINAN");
    EXPECT_EQ(v(c, "SECRETARIO_FINANCAS_CARGO"), "DIRETOR FINANCEIRO");

    // The statements as the main window's free query runs them, in the fill order.
    const QString ordenper = "SELECT * FROM ORDENPER WHERE PERINICI <= '31.03.2017' AND PERFINAL >= '31.03.2017' AND "
                             "EMPRESA = '1'";
    const QString entity = "SELECT * FROM TABEMPRESA WHERE EMPRESA = '1'";
    // The periods query is run twice, and each official's entity row is read before its column
    // query: the authority, accountant and finance officer twice each and the treasurer once.
    const QStringList expected = {
        ordenper, ordenper,
        entity, "SELECT  TABEMPRESA.NOME_AUTORID AS NOME, TABEMPRESA.CARGO_AUTORID AS CARGO, TABEMPRESA.CPF_AUTORID "
                "AS CPF FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = '1' ",
        entity, "SELECT  TABEMPRESA.NOME_AUTORID AS NOME, TABEMPRESA.CARGO_AUTORID AS CARGO, TABEMPRESA.CPF_AUTORID "
                "AS CPF FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = '1' ",
        entity, "SELECT  TABEMPRESA.NOME_CONT AS NOME, 'CONTADOR - '||TABEMPRESA.CRC_CONT||'/'||TABEMPRESA.UF_CRC_CONT "
                "AS CARGO, TABEMPRESA.CPF_CONT AS CPF FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = '1' ",
        entity, "SELECT  TABEMPRESA.NOME_CONT AS NOME, 'CONTADOR - '||TABEMPRESA.CRC_CONT||'/'||TABEMPRESA.UF_CRC_CONT "
                "AS CARGO, TABEMPRESA.CPF_CONT AS CPF FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = '1' ",
        entity, "SELECT  TABEMPRESA.NOME_TESOU AS NOME, TABEMPRESA.CARGO_TESOU AS CARGO, TABEMPRESA.CPF_TESOU AS CPF "
                "FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = '1' ",
        entity, "SELECT  TABEMPRESA.NOME_FINAN AS NOME, TABEMPRESA.CARGO_FINAN AS CARGO, TABEMPRESA.CPF_FINAN AS CPF "
                "FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = '1' ",
        entity, "SELECT  TABEMPRESA.NOME_FINAN AS NOME, TABEMPRESA.CARGO_FINAN AS CARGO, TABEMPRESA.CPF_FINAN AS CPF "
                "FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = '1' ",
    };
    // The first statement, the settings record, is checked on its own below.
    EXPECT_EQ(sqls.mid(1), expected); // after "SELECT * FROM CADCLI" itself
    EXPECT_EQ(sqls.value(0), "SELECT * FROM CADCLI");
}

TEST_F(Signatories, AuthoriserByPeriodThenEntityThenSettings)
{
    struct Row {
        const char *empresa, *data, *nome, *cargo;
    } rows[] = {
        {"1", "31/07/2017", "ORD SEGUNDO", "ORDENADOR 2"},          // only the second period
        {"1", "31/12/2018", "ORD DA CAMARA", "SECRETARIO GERAL"},   // outside every period: the entity's
        {"2", "31/03/2017", "CARLOS ORDENADOR", "ORDENADOR GERAL"}, // blank in the entity: the settings'
        {"1", "", "ORD DA CAMARA", "SECRETARIO GERAL"},             // no date: periods skipped
    };
    for (const Row &r : rows) {
        const ReportContext c = compute(r.empresa, r.data);
        EXPECT_EQ(v(c, "AUTORIZADOR_NOME"), r.nome) << r.empresa << " " << r.data;
        EXPECT_EQ(v(c, "AUTORIZADOR_CARGO"), r.cargo) << r.empresa << " " << r.data;
    }
    const LookupQuery q = lookupOn(s_db->db);
    // Arguments are the field, the date, the spending unit and the entity. On 31 March the first
    // period wins with CPF 666; outside every period the entity's own CPF_ORDENA, 333, is
    // returned.
    EXPECT_EQ(Retorna_Autorizador(q, "CPF", "31/03/2017", "", 1), "666");
    EXPECT_EQ(Retorna_Autorizador(q, "CPF", "31/12/2018", "", 1), "333");
    // Entity 0 falls back to CADCLI, which holds no CPF for the authoriser.
    EXPECT_EQ(Retorna_Autorizador(q, "CPF", "31/03/2017", "", 0), ""); // the settings record has none
    // A spending unit, never passed by the module itself, is looked up after the periods.
    EXPECT_EQ(Retorna_Autorizador(q, "NOME", "31/03/2017", "01", 0), "UNIDADE AUT");
    // With unit 01 and entity 1, the period still answers first, giving "ORDENADOR 1".
    EXPECT_EQ(Retorna_Autorizador(q, "CARGO", "31/03/2017", "01", 1), "ORDENADOR 1");
}

TEST_F(Signatories, EntityWithoutItsOwnOfficialsFallsBackPerOfficial)
{
    const ReportContext c = compute("2", "31/03/2017");
    EXPECT_EQ(c.COD_EMP, 2);
    // The entity has a treasurer's title but no name: CADCLI's treasurer.
    EXPECT_EQ(v(c, "TESOUREIRO_NOME"), "MARIA TESOURO");
    EXPECT_EQ(v(c, "TESOUREIRO_CARGO"), "TESOUREIRO");
    // Entity 2 has no authority name, so the prefect comes from CADCLI, and so do the accountant's
    // and finance officer's titles.
    EXPECT_EQ(v(c, "PREFEITO_NOME"), "JOAO DA SILVA");
    EXPECT_EQ(v(c, "CONTADOR_CARGO"), "CONTADOR CRC 9");
    EXPECT_EQ(v(c, "SECRETARIO_FINANCAS_CARGO"), "SECRETARIO DE FINANCAS");
    const LookupQuery q = lookupOn(s_db->db);
    // For entity 2's missing authority, the CPF is CADCLI's CPFPRE.
    EXPECT_EQ(Retorna_Cargo(q, "AUTORIDADE", "CPF", 2), "111.111.111-11");
    // CADCLI's row holds no treasurer CPF, so the fallback is empty.
    EXPECT_EQ(Retorna_Cargo(q, "TESOUREIRO", "CPF", 2), "");
    EXPECT_EQ(Retorna_Cargo(q, "CONTADOR", "CPF", 1), "555");
    EXPECT_EQ(Retorna_Cargo(q, "AUTORIDADE", "NOME", 99), "JOAO DA SILVA"); // no such entity
}

TEST_F(Signatories, ANonNumericEntityIsAConversionError)
{
    ReportContext ctx;
    ctx.db = &s_db->db;
    // A preset code of 7 shows that the failed conversion leaves COD_EMP untouched and leaves the
    // dataset empty.
    ctx.COD_EMP = 7;
    ctx.EmpresaSel = "1A";
    try {
        reopenCdsCargos(ctx);
        FAIL() << "no error";
    } catch (const AppError &e) {
        EXPECT_EQ(e.kind(), AppError::Kind::Conversion);
        EXPECT_TRUE(ErrorMessages::messageFor(e).text.startsWith("Data ou Número Inválido."));
    }
    EXPECT_EQ(ctx.COD_EMP, 7);
    EXPECT_TRUE(ctx.CdsCargos.isEmpty());
}

TEST(SignatoriesStructure, MissingTablesReachTheHandlerAsStructureMessages)
{
    // The database is built without the two tables named here.
    auto t = shelldb::create({"ORDENPER", "TABAUTORIZADOR"});
    t->db.execute("INSERT INTO CADCLI (CLNT1, AUTORIZN) VALUES ('P', 'X')");
    t->db.execute("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'E')");
    ReportContext ctx;
    ctx.db = &t->db;
    ctx.DATACARGO = "31/03/2017";

    reopenCdsCargos(ctx); // no entity: the periods are never read
    EXPECT_EQ(ctx.CdsCargos.text(0, "AUTORIZADOR_NOME"), "X");

    ctx.EmpresaSel = "1";
    try {
        reopenCdsCargos(ctx);
        FAIL() << "no error";
    } catch (const AppError &e) {
        // messageFor turns the error into the same caption and text the handler shows.
        const ErrorMessages::ErrorBox b = ErrorMessages::messageFor(e);
        EXPECT_EQ(b.caption, "ERRO DE ESTRUTURA");
        EXPECT_TRUE(b.text.startsWith("A Tabela \"ORDENPER\" não foi encontrada no banco de dados !! \r"))
            << b.text.toStdString();
    }
    EXPECT_TRUE(ctx.CdsCargos.isEmpty()); // closed after the failed opening

    try {
        // A spending-unit lookup reads TABAUTORIZADOR even with no date and no entity, so the
        // missing table is reported.
        Retorna_Autorizador(lookupOn(t->db), "NOME", "", "01", 0);
        FAIL() << "no error";
    } catch (const AppError &e) {
        EXPECT_TRUE(ErrorMessages::messageFor(e).text.startsWith("A Tabela \"TABAUTORIZADOR\""));
    }
}

TEST(SignatoriesFixture, TheDemoYearsEntities)
{
    struct Case {
        const char *empresa, *data;
        const char *autorizador, *autorizadorCargo, *prefeito, *tesoureiro, *contadorCargo, *financas;
    } cases[] = {
        {"", "31/08/2017", "JOSÉ CARLOS DA SILVA", "ORDENADOR DE DESPESA", "JOSÉ CARLOS DA SILVA",
         "ANTÔNIO PEREIRA LIMA", "CONTADORA", "MARIA APARECIDA SOUZA"},
        {"1", "31/03/2017", "JOSÉ CARLOS DA SILVA", "PREFEITO MUNICIPAL", "JOSÉ CARLOS DA SILVA",
         "ANTÔNIO PEREIRA LIMA", "CONTADOR - 012345/O-8/CV", "MARIA APARECIDA SOUZA"},
        {"1", "31/08/2017", "MARIA APARECIDA SOUZA", "SECRETÁRIA DE FINANÇAS - ORDENADORA", "JOSÉ CARLOS DA SILVA",
         "ANTÔNIO PEREIRA LIMA", "CONTADOR - 012345/O-8/CV", "MARIA APARECIDA SOUZA"},
        // The chamber: no periods, no treasurer's or finance officer's name of its own.
        {"2", "31/03/2017", "LUIZ FERNANDO COSTA", "PRESIDENTE DA CÂMARA", "LUIZ FERNANDO COSTA",
         "ANTÔNIO PEREIRA LIMA", "CONTADOR - 023456/O-1/CV", "MARIA APARECIDA SOUZA"},
        // The health fund: no accountant of its own.
        {"3", "31/03/2017", "CLÁUDIA REGINA MOURA", "SECRETÁRIA DE SAÚDE", "CLÁUDIA REGINA MOURA",
         "SÉRGIO AUGUSTO NUNES", "CONTADORA", "MARIA APARECIDA SOUZA"},
    };
    for (const Case &k : cases) {
        ReportContext ctx;
        // The demo-year fixture database rather than this file's temporary one.
        ctx.db = &fixturedb::database();
        ctx.EmpresaSel = k.empresa;
        ctx.DATACARGO = k.data;
        reopenCdsCargos(ctx);
        ASSERT_EQ(ctx.CdsCargos.rowCount(), 1);
        const Dataset &d = ctx.CdsCargos;
        // Labels each failure with the entity and date of its case.
        const std::string at = std::string(k.empresa) + " " + k.data;
        // Expected names contain accented letters, so they are read as UTF-8 before comparing.
        EXPECT_EQ(d.text(0, "AUTORIZADOR_NOME"), QString::fromUtf8(k.autorizador)) << at;
        EXPECT_EQ(d.text(0, "AUTORIZADOR_CARGO"), QString::fromUtf8(k.autorizadorCargo)) << at;
        EXPECT_EQ(d.text(0, "PREFEITO_NOME"), QString::fromUtf8(k.prefeito)) << at;
        EXPECT_EQ(d.text(0, "TESOUREIRO_NOME"), QString::fromUtf8(k.tesoureiro)) << at;
        EXPECT_EQ(d.text(0, "TESOUREIRO_CARGO"), "TESOUREIRO") << at;
        EXPECT_EQ(d.text(0, "CONTADOR_CARGO"), QString::fromUtf8(k.contadorCargo)) << at;
        EXPECT_EQ(d.text(0, "SECRETARIO_FINANCAS_NOME"), QString::fromUtf8(k.financas)) << at;
    }
}

} // namespace
