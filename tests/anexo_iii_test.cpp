// Anexo III: statements as text, and the printed figures on the fixture.
#include "annexctx.h"
#include "monthly/anexo_iii.h"
#include "fixturedb.h"
#include <gtest/gtest.h>

using annexctx::Selection;

namespace {

struct Tails {
    const char *name;
    Selection sel;
    const char *where;
    const char *andTail;
};

const Tails kTails[] = {
    {"none", {}, "", ""},
    {"entity", {"1", "", ""}, " WHERE RECDIS.EMPRESA ='1' ", " AND RECDIS.EMPRESA ='1' "},
    {"group", {"", "004", ""}, " WHERE RECDIS.VINGRUPO = '004' ", " AND RECDIS.VINGRUPO = '004' "},
    {"code only", {"", "  ", " 002 "}, " WHERE RECDIS.VINCODIGO = '002' ", " AND RECDIS.VINCODIGO = '002' "},
    {"all", {"1", "004", "002"},
     " WHERE RECDIS.EMPRESA ='1'  AND RECDIS.VINGRUPO = '004'  AND RECDIS.VINCODIGO = '002' ",
     " AND RECDIS.EMPRESA ='1'  AND RECDIS.VINGRUPO = '004'  AND RECDIS.VINCODIGO = '002' "},
    // A typed quote cannot end the literal.
    {"quote", {"", "0'1", ""}, " WHERE RECDIS.VINGRUPO = '0''1' ", " AND RECDIS.VINGRUPO = '0''1' "},
};

QString expectedUnion(const QString &w, const QString &a)
{
    const QString from = "FROM RECEITA_NIVEL('03/01/2017', '03/31/2017') LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA ";
    return "SELECT N1 NIVEL, NOME1 NOME, SUM(ORCADA_ATUAL) PREVISTO, SUM(MES) MES, SUM(ATUAL) ATUAL, SUM(DIF_MAIS) DIFMAIS, "
           "SUM(DIF_MENOS) DIFMENOS " + from + w + "GROUP BY N1,NOME1 UNION "
           "SELECT N2,NOME2, SUM(ORCADA_ATUAL), SUM(MES), SUM(ATUAL), SUM(DIF_MAIS), SUM(DIF_MENOS) " + from + w + "GROUP BY N2,NOME2 UNION "
           "SELECT N3,NOME3, SUM(ORCADA_ATUAL), SUM(MES), SUM(ATUAL), SUM(DIF_MAIS), SUM(DIF_MENOS) " + from + "WHERE NOT N3 IS NULL " + a + "GROUP BY N3,NOME3 UNION "
           "SELECT N4,NOME4, SUM(ORCADA_ATUAL), SUM(MES), SUM(ATUAL), SUM(DIF_MAIS), SUM(DIF_MENOS) " + from + "WHERE NOT N4 IS NULL " + a + "GROUP BY N4,NOME4 UNION "
           "SELECT N5,NOME5, SUM(ORCADA_ATUAL), SUM(MES), SUM(ATUAL), SUM(DIF_MAIS), SUM(DIF_MENOS) " + from + "WHERE NOT N5 IS NULL " + a + "GROUP BY N5,NOME5 UNION "
           "SELECT N6,NOME6, SUM(ORCADA_ATUAL), SUM(MES), SUM(ATUAL), SUM(DIF_MAIS), SUM(DIF_MENOS) " + from + w + "GROUP BY N6,NOME6 UNION "
           "SELECT N7,NOME7, SUM(ORCADA_ATUAL), SUM(MES), SUM(ATUAL), SUM(DIF_MAIS), SUM(DIF_MENOS) " + from + w + "GROUP BY N7,NOME7";
}

}

TEST(AnexoIIISql, StatementsForEachSelection)
{
    for (const Tails &t : kTails) {
        SCOPED_TRACE(t.name);
        const ReportContext ctx = annexctx::offline(3, t.sel);
        EXPECT_EQ(anexo_iii::whereTail(ctx), QString::fromUtf8(t.where));
        EXPECT_EQ(anexo_iii::andTail(ctx), QString::fromUtf8(t.andTail));
        EXPECT_EQ(anexo_iii::totalsSql(ctx),
                  "Select SUM(ORCADA_ATUAL),SUM(MES), SUM(ATUAL) From RECEITA_NIVEL('03/01/2017', '03/31/2017')"
                  "LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA " + QString::fromUtf8(t.where));
        EXPECT_EQ(anexo_iii::contasSql(ctx), expectedUnion(QString::fromUtf8(t.where), QString::fromUtf8(t.andTail)));
    }
}

TEST(AnexoIIISql, JanuaryStartsOnTheSecond)
{
    const ReportContext ctx = annexctx::offline(1);
    EXPECT_TRUE(anexo_iii::totalsSql(ctx).contains("RECEITA_NIVEL('01/02/2017', '01/31/2017')"));
}
