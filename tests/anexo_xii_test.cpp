// Anexo XII: statements as text, line amounts, and both sides on the fixture.
#include "annexctx.h"
#include "monthly/anexo_xii.h"
#include "fixturedb.h"
#include <gtest/gtest.h>

using annexctx::Selection;
using anexo_xii::Lado;

namespace {
const QString kHead = "select Cast(sum(debit) as numeric(12,2)) as Deb, Cast(sum(credi) as numeric(12,2)) as Cre from CONDIA where ";
}

TEST(AnexoXIISql, IncluirContaStatements)
{
    struct Case {
        const char *name;
        Selection sel;
        const char *tail;
    } cases[] = {
        {"none", {}, ""},
        {"entity", {"2", "", ""}, " AND CONDIA.EMPRESA ='2' "},
        {"group", {"", "004", ""}, " AND CONDIA.VINGRUPO = '004' "},
        {"code only", {"", "", "002"}, " AND CONDIA.VINCODIGO = '002' "},
        {"all", {"1", "004", "002"}, " AND CONDIA.EMPRESA ='1'  AND CONDIA.VINGRUPO = '004'  AND CONDIA.VINCODIGO = '002' "},
    };
    const QDate fim(2017, 3, 31);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportContext ctx = annexctx::offline(3, c.sel);
        const QString w = QString::fromUtf8(c.tail);
        EXPECT_EQ(anexo_xii::filterTail(ctx), w);
        EXPECT_EQ(anexo_xii::incluirContaSql(ctx, "2211%", "2211", fim, Lado::Receita),
                  kHead + "datae<='03/31/2017' and (balco like '2211%') and (ie<>'36')" + w);
        // Patterns joined by the table's own "' or balco like '" go in as they stand.
        EXPECT_EQ(anexo_xii::incluirContaSql(ctx, "233%' or balco like '243%", "233", fim, Lado::Despesa),
                  kHead + "datae<='03/31/2017' and (balco like '233%' or balco like '243%') and (ie<>'36')" + w);
        // Opening balance: opening entries only, no date.
        EXPECT_EQ(anexo_xii::incluirContaSql(ctx, "251%", "251", fim, Lado::Receita),
                  kHead + "IE IN (1,2,3)  and (balco like '251%')" + w);
        // Closing balance: up to the month's end, every entry kind.
        EXPECT_EQ(anexo_xii::incluirContaSql(ctx, "251%", "251", fim, Lado::Despesa),
                  kHead + "datae<='03/31/2017' and (balco like '251%')" + w);
    }
    EXPECT_EQ(anexo_xii::vinGrupoSql("004"), "SELECT * FROM VINGRUPO WHERE VINGRUPO = '004'");
    EXPECT_EQ(anexo_xii::vinCodigoSql("004", "002"), "SELECT * FROM VINCODIGO WHERE VINGRUPO = '004' and VINCODIGO = '002'");
    EXPECT_EQ(anexo_xii::vinCodigoSql("", "0'2"), "SELECT * FROM VINCODIGO WHERE VINGRUPO = '' and VINCODIGO = '0''2'");
}

TEST(AnexoXIISql, MonthEndFromTheMonthBoxAndYear)
{
    ReportContext ctx = annexctx::offline(2);
    EXPECT_EQ(anexo_xii::fimDoMes(ctx), QDate(2017, 2, 28));
    ctx = annexctx::offline(12);
    EXPECT_EQ(anexo_xii::fimDoMes(ctx), QDate(2017, 12, 31));
}

TEST(AnexoXII, LineAmountNatureExceptionsAndColumn)
{
    const Decimal deb(100000, 2), cre(25050, 2); // 1000,00 and 250,50
    struct Case {
        const char *codigo;
        qint64 units; // cents
        int column;
    } cases[] = {
        {"22", 25050 - 100000, 3},      // credit nature
        {"2211", 25050 - 100000, 2},
        {"221101", 25050 - 100000, 1},
        {"22197", 25050 - 100000, 2},   // five characters
        {"21", 100000 - 25050, 3},      // debit nature
        {"251", 100000 - 25050, 2},
        {"233", 100000, 2},             // debits alone
        {"234", 100000, 2},
        {"243", 25050, 2},              // credits alone
        {"244", 25050, 2},
        {"241", 25050 - 100000, 2},
        {"", 100000 - 25050, 1},        // caption-only line
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.codigo);
        const anexo_xii::Valor v = anexo_xii::valorDaConta(c.codigo, deb, cre);
        EXPECT_EQ(v.amount, Decimal(c.units, 2));
        EXPECT_EQ(v.column, c.column);
    }
}
