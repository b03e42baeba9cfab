/*
 * Tests the fund-link lookup. Monta_Filtro_Like turns typed words into LIKE clauses. carregaSql
 * picks one of three statements, from the search text and the used-only box. A suite-wide database
 * then checks the rows carrega returns, the group tree buildTree makes from them, and the group
 * and code lookups for typed values. Last, it checks how the group and code are read back from
 * node texts.
 */
#include "fundlink.h"
#include "support/shelldb.h"
#include <gtest/gtest.h>

TEST(MontaFiltroLike, Table)
{
    const QString c = "VINCODIGO.VINCODIGONOME";
    // Typed words and the exact clause expected. The first word must start the name ('AGUA%'),
    // each later word may appear anywhere ('%ESGOTO%'), and the clauses are joined with " AND ".
    // Words are upper-cased, accents included, and quotes are doubled.
    struct Case {
        const char *words, *expected;
    } cases[] = {
        {"agua", " (Upper(VINCODIGO.VINCODIGONOME) like 'AGUA%')"},
        {"AGUA;ESGOTO",
         " (Upper(VINCODIGO.VINCODIGONOME) like 'AGUA%') AND  (Upper(VINCODIGO.VINCODIGONOME) like '%ESGOTO%')"},
        // Every piece but the last is trimmed.
        {" agua ; rede ; esgoto ",
         " (Upper(VINCODIGO.VINCODIGONOME) like 'AGUA%') AND  (Upper(VINCODIGO.VINCODIGONOME) like '%REDE%') AND "
         " (Upper(VINCODIGO.VINCODIGONOME) like '% ESGOTO %')"},
        {"agua;", " (Upper(VINCODIGO.VINCODIGONOME) like 'AGUA%') AND  (Upper(VINCODIGO.VINCODIGONOME) like '%%')"},
        {"saúde", " (Upper(VINCODIGO.VINCODIGONOME) like 'SAÚDE%')"},
        // A typed quote stays inside the literal.
        {"d'agua;o'", " (Upper(VINCODIGO.VINCODIGONOME) like 'D''AGUA%') AND  (Upper(VINCODIGO.VINCODIGONOME) like "
                      "'%O''%')"},
    };
    // The typed words go into the failure message to show which row failed.
    for (const Case &k : cases)
        EXPECT_EQ(Monta_Filtro_Like(c, QString::fromUtf8(k.words)), QString::fromUtf8(k.expected)) << k.words;
}

TEST(FundLinkStatements, SearchWinsOverTheCheckBox)
{
    // No search and box unchecked: every code, with its group name taken through a left join.
    const QString all = "SELECT VINCODIGO.*,VINGRUPO.VINGRUPONOME FROM VINCODIGO LEFT JOIN VINGRUPO ON "
                        "VINGRUPO.VINGRUPO=VINCODIGO.VINGRUPO ORDER BY VINCODIGO.VINGRUPO,VINCODIGO.VINCODIGO";
    // Box checked: an inner join keeps only codes whose group exists and which appear in RECDIS,
    // DESDIS or DESCON.
    const QString used =
        "SELECT A. * , VINGRUPO.VINGRUPONOME FROM VINCODIGO A INNER JOIN VINGRUPO ON VINGRUPO.VINGRUPO = A.VINGRUPO "
        "WHERE EXISTS (SELECT 1 FROM RECDIS WHERE RECDIS.VINGRUPO = A.VINGRUPO AND RECDIS.VINCODIGO = A.VINCODIGO) OR "
        "EXISTS (SELECT 1 FROM DESDIS WHERE DESDIS.VINGRUPO = A.VINGRUPO AND DESDIS.VINCODIGO = A.VINCODIGO) OR EXISTS "
        "(SELECT 1 FROM DESCON WHERE DESCON.VINGRUPO = A.VINGRUPO AND DESCON.VINCODIGO = A.VINCODIGO) ORDER BY "
        "A.VINGRUPO, A.VINCODIGO";
    // Any search text gives this statement whatever the box says, ordered by group name and then
    // code name.
    const QString search = "SELECT VINCODIGO.*,VINGRUPO.VINGRUPONOME FROM VINCODIGO LEFT JOIN VINGRUPO ON "
                           "VINGRUPO.VINGRUPO=VINCODIGO.VINGRUPO WHERE  (Upper(VINCODIGO.VINCODIGONOME) like 'AGUA%') "
                           "ORDER BY VINGRUPO.VINGRUPONOME,VINCODIGO.VINCODIGONOME";
    EXPECT_EQ(fundlink::carregaSql("", false), all);
    EXPECT_EQ(fundlink::carregaSql("", true), used);
    EXPECT_EQ(fundlink::carregaSql("agua", false), search);
    EXPECT_EQ(fundlink::carregaSql("agua", true), search);
    // The quote in the typed group is doubled inside the literal.
    EXPECT_EQ(fundlink::grupoSql("0'1"), "SELECT * FROM VINGRUPO WHERE VINGRUPO = '0''1'");
    // The expected statement ends with a space.
    EXPECT_EQ(fundlink::codigoSql("001", "0'2"),
              "SELECT * FROM VINCODIGO WHERE VINGRUPO = '001' AND VINCODIGO = '0''2' ");
}

class FundLinkDb : public ::testing::Test {
protected:
    // Builds one database for the whole suite and fills it once; the tests only read from it.
    static void SetUpTestSuite()
    {
        s_db = shelldb::create().release();
        // By name SAUDE comes before TRANSITO; by code 001 (TRANSITO) comes first.
        shelldb::exec(s_db->db, {
            "INSERT INTO VINGRUPO VALUES ('001', 'TRANSITO')",
            "INSERT INTO VINGRUPO VALUES ('002', 'SAUDE')",
            "INSERT INTO VINGRUPO VALUES ('003', 'EDUCACAO')",
            "INSERT INTO VINCODIGO VALUES ('002', '003', 'AGUAS ESGOTO PLUVIAL')",
            "INSERT INTO VINCODIGO VALUES ('002', '001', 'AGUA E ESGOTO')",
            "INSERT INTO VINCODIGO VALUES ('001', '002', 'AGUA TRATADA')",
            "INSERT INTO VINCODIGO VALUES ('001', '001', 'ESGOTO SANITARIO AGUA')",
            "INSERT INTO VINCODIGO VALUES ('003', '001', 'MERENDA')",
            "INSERT INTO VINCODIGO VALUES ('003', '002', 'D''AGUA BOA')",
            "INSERT INTO VINCODIGO VALUES ('009', '001', 'SEM GRUPO')",
            "INSERT INTO RECDIS VALUES (1, '001', '002')",
            "INSERT INTO DESDIS VALUES (1, '003', '001')",
            "INSERT INTO DESCON VALUES (1, '002', '003')",
            "INSERT INTO DESCON VALUES (2, '009', '001')", // no group: left out by the inner join
        });
    }
    static void TearDownTestSuite() { delete s_db; }
    // Reduces a result to "group/code" pairs so that the order of rows can be compared as a list.
    static QStringList codes(const Dataset &ds)
    {
        QStringList out;
        for (int r = 0; r < ds.rowCount(); ++r)
            out << ds.text(r, "VINGRUPO") + "/" + ds.text(r, "VINCODIGO");
        return out;
    }
    static shelldb::TempDb *s_db;
};
shelldb::TempDb *FundLinkDb::s_db = nullptr;

TEST_F(FundLinkDb, TreeGroupsRowsInTheClientSideOrder)
{
    const LookupQuery q = lookupOn(s_db->db);
    const Dataset all = fundlink::carrega(q, "", false);
    // With no filter, rows come in group-code then code order; the code 009 with no group is still
    // listed.
    EXPECT_EQ(codes(all), QStringList({"001/001", "001/002", "002/001", "002/003", "003/001", "003/002", "009/001"}));
    // Makes one node per group, with the text "group   name" and child texts "group code   name".
    const QList<fundlink::TreeGroup> tree = fundlink::buildTree(all);
    // Four nodes: the three groups plus 009, whose missing group gives an empty name.
    ASSERT_EQ(tree.size(), 4);
    EXPECT_EQ(tree[0].text, "001   TRANSITO");
    EXPECT_EQ(tree[0].codes, QStringList({"001 001   ESGOTO SANITARIO AGUA", "001 002   AGUA TRATADA"}));
    EXPECT_EQ(tree[1].text, "002   SAUDE");
    EXPECT_EQ(tree[3].text, "009   "); // a code whose group does not exist
    EXPECT_EQ(tree[3].codes, QStringList({"009 001   SEM GRUPO"}));

    // Only links used by a revenue record, an allocation or a bank account.
    EXPECT_EQ(codes(fundlink::carrega(q, "", true)), QStringList({"001/002", "002/003", "003/001"}));

    // The statement orders by name (SAUDE first); the index puts TRANSITO first.
    EXPECT_EQ(codes(fundlink::carrega(q, "agua", true)), QStringList({"001/002", "002/001", "002/003"}));
    // 'AGUA E ESGOTO' and 'AGUAS ESGOTO PLUVIAL' start with AGUA and contain ESGOTO. 'AGUA
    // TRATADA' has no ESGOTO, and 'ESGOTO SANITARIO AGUA' does not start with AGUA.
    EXPECT_EQ(codes(fundlink::carrega(q, "AGUA;ESGOTO", false)), QStringList({"002/001", "002/003"}));
    // A quote finds the literal and breaks nothing.
    EXPECT_EQ(codes(fundlink::carrega(q, "d'agua", false)), QStringList({"003/002"}));
    // The typed quote is doubled, so the whole text stays one literal that matches no name.
    EXPECT_TRUE(fundlink::carrega(q, "x' OR 1=1 --", false).isEmpty());
}

TEST_F(FundLinkDb, TypedCodes)
{
    const LookupQuery q = lookupOn(s_db->db);
    QString grupo, codigo;
    // The typed group is trimmed before the lookup and before it is stored in grupo.
    EXPECT_EQ(fundlink::applyTypedGroup(q, " 001 ", grupo), "TRANSITO");
    EXPECT_EQ(grupo, "001");
    // The code is looked up within the group stored by the previous call.
    EXPECT_EQ(fundlink::applyTypedCode(q, "002", grupo, codigo), "AGUA TRATADA");
    EXPECT_EQ(codigo, "002");
    // A group that does not exist is accepted with an empty name.
    EXPECT_EQ(fundlink::applyTypedGroup(q, "7'7", grupo), "");
    EXPECT_EQ(grupo, "7'7");
    // No code 002 exists in group 7'7, so the name is empty.
    EXPECT_EQ(fundlink::applyTypedCode(q, "002", grupo, codigo), "");
    // Clearing the group leaves the code filter in force.
    EXPECT_EQ(fundlink::applyTypedGroup(q, "  ", grupo), "");
    EXPECT_EQ(grupo, "");
    // Clearing the group leaves codigo as it was.
    EXPECT_EQ(codigo, "002");
    EXPECT_EQ(fundlink::applyTypedCode(q, "", grupo, codigo), "");
    EXPECT_EQ(codigo, "");
}

TEST(FundLinkNodes, CodeNodeParts)
{
    // The group is the leading field of both a group node and a code node.
    EXPECT_EQ(fundlink::groupOfCodeNode("001   TRANSITO"), "001");
    EXPECT_EQ(fundlink::groupOfCodeNode("001 002   AGUA TRATADA"), "001");
    EXPECT_EQ(fundlink::codeOfCodeNode("001 002   AGUA TRATADA"), "002");
    // Text with no second field gives an empty code.
    EXPECT_EQ(fundlink::codeOfCodeNode("001"), "");
}
