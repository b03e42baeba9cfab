// Anexo XII: statements as text, line amounts, and both sides on the fixture.
#include "annexctx.h"
#include "monthly/anexo_xii.h"
#include "displayformat.h"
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

// ---- Both sides on the fixture (db/EXPECTED.md, "Anexo XII") ----------------

namespace {

// A printed line: account code, the column of its amount, the amount as printed.
struct Line {
    const char *balco;
    int column;
    const char *amount;
};
const Line kJanuaryReceita[] = {
    {"22", 3, "1.351.783,45"},
    {"2211", 2, "1.295.797,45"},
    {"221101", 1, "51.077,00"},
    {"221102", 1, "19.600,00"},
    {"221103", 1, "3.030,45"},
    {"221106", 1, "950,00"},
    {"221107", 1, "1.217.500,00"},
    {"221109", 1, "3.640,00"},
    {"2213", 2, "166.666,00"},
    {"2219", 2, "-112.800,00"},
    {"22197", 2, "2.120,00"},
    {"24", 3, "1.361.820,71"},
    {"241", 2, "0,00"},
    {"242", 2, "1.300.555,00"},
    {"243", 2, "61.265,71"},
    {"244", 2, "0,00"},
    {"25", 3, "1.813.300,00"},
    {"251", 2, "1.813.300,00"},
    {"251101", 1, "3.300,00"},
    {"251102", 1, "1.480.000,00"},
    {"251105", 1, "330.000,00"},
};
const Line kJanuaryDespesa[] = {
    {"21", 3, "1.467.221,00"},
    {"211101", 1, "47.155,00"},
    {"211104", 1, "477.757,00"},
    {"211110", 1, "310.500,00"},
    {"211112", 1, "465.143,00"},
    {"2113", 2, "166.666,00"},
    {"23", 3, "579.065,00"},
    {"231", 2, "0,00"},
    {"232", 2, "568.961,00"},
    {"233", 2, "10.104,00"},
    {"234", 2, "0,00"},
    {"25", 3, "2.480.618,16"},
    {"251", 2, "2.480.618,16"},
    {"251101", 1, "3.300,00"},
    {"251102", 1, "2.128.308,52"},
    {"251105", 1, "349.009,64"},
};
const Line kDecemberReceita[] = {
    {"22", 3, "18.952.520,91"},
    {"2211", 2, "16.649.248,91"},
    {"221101", 1, "1.034.231,00"},
    {"221102", 1, "241.600,00"},
    {"221103", 1, "35.407,91"},
    {"221106", 1, "11.710,00"},
    {"221107", 1, "15.279.100,00"},
    {"221109", 1, "47.200,00"},
    {"2212", 2, "1.722.300,00"},
    {"2213", 2, "1.999.992,00"},
    {"2219", 2, "-1.443.600,00"},
    {"22197", 2, "24.580,00"},
    {"24", 3, "15.460.316,62"},
    {"241", 2, "0,00"},
    {"242", 2, "14.535.757,00"},
    {"243", 2, "924.559,62"},
    {"244", 2, "0,00"},
    {"25", 3, "1.813.300,00"},
    {"251", 2, "1.813.300,00"},
    {"251101", 1, "3.300,00"},
    {"251102", 1, "1.480.000,00"},
    {"251105", 1, "330.000,00"},
};
const Line kDecemberDespesa[] = {
    {"21", 3, "16.535.749,00"},
    {"211101", 1, "684.581,00"},
    {"211104", 1, "3.631.570,00"},
    {"211110", 1, "2.034.000,00"},
    {"211112", 1, "5.378.795,00"},
    {"211115", 1, "2.026.976,00"},
    {"211126", 1, "396.633,00"},
    {"211128", 1, "383.202,00"},
    {"2113", 2, "1.999.992,00"},
    {"23", 3, "14.652.084,73"},
    {"231", 2, "89.592,00"},
    {"232", 2, "13.725.413,00"},
    {"233", 2, "837.079,73"},
    {"234", 2, "0,00"},
    {"25", 3, "5.038.303,80"},
    {"251", 2, "5.038.303,80"},
    {"251101", 1, "3.800,00"},
    {"251102", 1, "4.253.202,40"},
    {"251105", 1, "781.301,40"},
};

QString money(const Decimal &d) { return DisplayFormat::formatDecimal(d, "#,0.00;-#,0.00"); }

template <size_t N>
void expectSide(const Dataset &ds, const Line (&lines)[N])
{
    ASSERT_EQ(ds.rowCount(), int(N));
    for (size_t i = 0; i < N; ++i) {
        const int row = int(i);
        SCOPED_TRACE(lines[i].balco);
        EXPECT_EQ(ds.text(row, "balco"), lines[i].balco);
        for (int col = 1; col <= 3; ++col) {
            const QString field = QStringLiteral("Valor%1").arg(col);
            if (col == lines[i].column)
                EXPECT_EQ(money(ds.decimal(row, field)), lines[i].amount);
            else
                EXPECT_TRUE(ds.decimal(row, field).isZero());
        }
    }
}

template <size_t N>
void expectPrinted(const QList<QStringList> &printed, const Dataset &ds, const Line (&lines)[N])
{
    qsizetype at = 0;
    for (size_t i = 0; i < N; ++i) {
        const QString caption = ds.text(int(i), "Nome_Conta");
        // A long caption wraps: its first line starts the row.
        while (at < printed.size() && !(printed[at].value(0).size() > 2 && caption.startsWith(printed[at].value(0))))
            ++at;
        ASSERT_LT(at, printed.size()) << caption.toStdString();
        // Blank when zero: a zero line prints its caption alone.
        const QStringList amounts = QString(lines[i].amount) == "0,00" ? QStringList{} : QStringList{lines[i].amount};
        EXPECT_EQ(printed[at].mid(1), amounts) << caption.toStdString();
        ++at;
    }
}

struct SideCase {
    const char *name;
    int month;
    Selection sel;
    const char *total; // both sides
};

const SideCase kTotals[] = {
    {"January", 1, {}, "4.526.904,16"},
    {"December", 12, {}, "36.226.137,53"},
    {"June", 6, {}, "19.143.606,94"},
    {"December entity 2", 12, {"2", "", ""}, "1.505.724,29"},
    {"January fund link 001/001", 1, {"", "001", "001"}, "2.901.794,52"},
    {"December entity 1 and 002/002", 12, {"1", "002", "002"}, "6.942.870,90"},
};

}

TEST(AnexoXIIFigures, EveryLineOfBothSides)
{
    {
        ReportContext ctx = annexctx::onFixture(1);
        const anexo_xii::Lados l = anexo_xii::calcular(ctx);
        expectSide(*l.receita, kJanuaryReceita);
        expectSide(*l.despesa, kJanuaryDespesa);
    }
    ReportContext ctx = annexctx::onFixture(12);
    anexo_xii::Module module;
    std::vector<std::unique_ptr<rpt::Report>> reports;
    const std::vector<rpt::Document> docs = annexctx::build(module, ctx, &reports);
    const Dataset *rec = reports.front()->data("qrReceita");
    const Dataset *des = reports.front()->data("qrDespesa");
    ASSERT_TRUE(rec && des);
    expectSide(*rec, kDecemberReceita);
    expectSide(*des, kDecemberDespesa);
    // Receipts on the left half, payments on the right.
    const rpt::Document &doc = docs.front();
    const double half = 6.35 + (215.9 - 2 * 6.35) / 2;
    expectPrinted(annexctx::lines(doc, 0, half), *rec, kDecemberReceita);
    expectPrinted(annexctx::lines(doc, half), *des, kDecemberDespesa);
    const QStringList texts = doc.allTexts();
    // The two totals under the third columns.
    const qsizetype total = texts.indexOf("TOTAL");
    ASSERT_GE(total, 0);
    EXPECT_EQ(texts.mid(total, 4), QStringList({"TOTAL", "36.226.137,53", "TOTAL", "36.226.137,53"}));
    EXPECT_TRUE(texts.contains("BALANCETE DO SISTEMA FINANCEIRO ACUMULADO - DEZEMBRO DE 2017"));
    EXPECT_FALSE(texts.contains("Vinculo:"));
}

TEST(AnexoXIIFigures, SideTotalsWithSelections)
{
    for (const SideCase &c : kTotals) {
        SCOPED_TRACE(c.name);
        ReportContext ctx = annexctx::onFixture(c.month, c.sel);
        const anexo_xii::Lados l = anexo_xii::calcular(ctx);
        EXPECT_EQ(money(l.totalReceita), c.total);
        EXPECT_EQ(money(l.totalDespesa), c.total);
    }
}

// Receipts and payments balance for every month of the year.
TEST(AnexoXIIFigures, ReceiptsEqualPaymentsEveryMonth)
{
    for (int month = 1; month <= 12; ++month) {
        for (const Selection &s : {Selection{}, Selection{"3", "", ""}}) {
            ReportContext ctx = annexctx::onFixture(month, s);
            const anexo_xii::Lados l = anexo_xii::calcular(ctx);
            EXPECT_EQ(l.totalReceita, l.totalDespesa) << month << " entity " << s.empresa.toStdString();
            EXPECT_FALSE(l.totalReceita.isZero()) << month;
        }
    }
}

TEST(AnexoXIIFigures, FundLinkHeaderLines)
{
    struct Case {
        const char *name;
        Selection sel;
        QStringList shown;
        QStringList hidden;
    } cases[] = {
        {"group and code", {"", "001", "001"}, {"Vinculo:", "001 - RECURSOS ORDINÁRIOS", "001 - RECURSOS LIVRES"}, {}},
        {"group only", {"", "004", ""}, {"Vinculo:", "004 - CONVÊNIOS"}, {"004 - CONVÊNIO MERENDA ESCOLAR"}},
        // A code without its group finds no name: the code line alone.
        {"code only", {"", "", "002"}, {"Vinculo:", "002 - "}, {"002 - EDUCAÇÃO"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReportContext ctx = annexctx::onFixture(1, c.sel);
        anexo_xii::Module module;
        const std::vector<rpt::Document> docs = annexctx::build(module, ctx);
        const QStringList page = docs.front().texts(0);
        for (const QString &t : c.shown)
            EXPECT_TRUE(page.contains(t)) << t.toStdString();
        for (const QString &t : c.hidden)
            EXPECT_FALSE(page.contains(t)) << t.toStdString();
    }
}

// The one reading of the journal gives what the line statements give, line by line.
TEST(AnexoXIIFigures, OnePassEqualsTheLineStatements)
{
    for (int month = 1; month <= 12; ++month) {
        for (const Selection &s : {Selection{}, Selection{"3", "", ""}, Selection{"", "001", "001"}}) {
            SCOPED_TRACE(month);
            ReportContext ctx = annexctx::onFixture(month, s);
            const anexo_xii::Lados fast = anexo_xii::calcular(ctx, anexo_xii::Leitura::UmaPassagem);
            const anexo_xii::Lados ref = anexo_xii::calcular(ctx, anexo_xii::Leitura::PorLinha);
            for (auto [a, b] : {std::pair{fast.receita.get(), ref.receita.get()}, std::pair{fast.despesa.get(), ref.despesa.get()}}) {
                ASSERT_EQ(a->rowCount(), b->rowCount());
                for (int r = 0; r < a->rowCount(); ++r)
                    for (const char *f : {"balco", "Valor1", "Valor2", "Valor3"})
                        EXPECT_EQ(a->text(r, f), b->text(r, f)) << f << ' ' << b->text(r, "balco").toStdString();
            }
        }
    }
}

TEST(AnexoXIISql, JournalReadOnce)
{
    const ReportContext ctx = annexctx::offline(3, {"1", "", ""});
    EXPECT_EQ(anexo_xii::journalSumsSql(ctx, QDate(2017, 3, 31)),
              "select balco, case when datae<='03/31/2017' then 1 else 0 end as NOPERIODO, case when ie is null then 0 when ie=36 "
              "then 36 when ie in (1,2,3) then 1 else 9 end as TIPO, case when credi is null or credi=0 then 1 else 0 end as "
              "SEMCREDITO, sum(debit) as DEB, sum(credi) as CRE from CONDIA where 1=1 AND CONDIA.EMPRESA ='1'  group by 1, 2, 3, 4");
}
