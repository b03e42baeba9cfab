// Anexo IV: statements as text, and the printed figures on the fixture.
#include "annexctx.h"
#include "monthly/anexo_iv.h"
#include "fixturedb.h"
#include <gtest/gtest.h>

using annexctx::Selection;

namespace {

struct Tail {
    const char *name;
    Selection sel;
    const char *andTail;
};

const Tail kTails[] = {
    {"none", {}, ""},
    {"entity", {"1", "", ""}, " AND RECDIS.EMPRESA ='1' "},
    {"group", {"", " 001", ""}, " AND RECDIS.VINGRUPO = '001' "},
    {"code only", {"", "", "001"}, " AND RECDIS.VINCODIGO = '001' "},
    {"all", {"1", "001", "001"}, " AND RECDIS.EMPRESA ='1'  AND RECDIS.VINGRUPO = '001'  AND RECDIS.VINCODIGO = '001' "},
};

QString expectedUnion(const QString &a)
{
    QString s;
    for (int k = 1; k <= 7; ++k) {
        const QString n = QString::number(k);
        s += k == 1 ? QString("SELECT N1 NIVEL, NOME1 NOME, SUM(MES) MES, SUM(ATUAL) ATUAL FROM RECEITA_NIVEL('")
                    : "UNION SELECT N" + n + ",NOME" + n + ", SUM(MES), SUM(ATUAL) FROM RECEITA_NIVEL('";
        s += "03/01/2017','03/31/2017') LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA where (n2 like '11%'    or n2 "
             "like '12%'    or n2 like '13%'    or n2 like '14%'    or n2 like '15%'    or n2 like '16%') " +
             a + "GROUP BY N" + n + ",NOME" + n + (k < 7 ? " " : "");
    }
    return s;
}

}

TEST(AnexoIVSql, StatementsForEachSelection)
{
    for (const Tail &t : kTails) {
        SCOPED_TRACE(t.name);
        const ReportContext ctx = annexctx::offline(3, t.sel);
        const QString a = QString::fromUtf8(t.andTail);
        EXPECT_EQ(anexo_iv::andTail(ctx), a);
        EXPECT_EQ(anexo_iv::totalsSql(ctx), "Select SUM(MES), SUM(ATUAL) From RECEITA_NIVEL('03/01/2017','03/31/2017')\n"
                                            "LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA\n"
                                            "where (n2 like '11%'\n"
                                            "   or n2 like '12%'\n"
                                            "   or n2 like '13%'\n"
                                            "   or n2 like '14%'\n"
                                            "   or n2 like '15%'\n"
                                            "   or n2 like '16%')\n" +
                                                a + "\n");
        EXPECT_EQ(anexo_iv::contasSql(ctx), expectedUnion(a));
    }
}
