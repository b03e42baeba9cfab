// Anexo XII: statements as text, line amounts, and both sides on the fixture.
#include "annexctx.h"
#include "monthly/anexo_xii.h"
#include "displayformat.h"
#include "fixturedb.h"
#include "yearmodel.h"
#include <gtest/gtest.h>

using annexctx::Selection;
using anexo_xii::Lado;

// ---- Statements, written out from the report's definition ------------------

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
        // A typed quote is doubled: it cannot end the literal.
        {"quote", {"", "", "0'2"}, " AND CONDIA.VINCODIGO = '0''2' "},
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
        // The journal read once: the accounts of group 2 up to the month's
        // end by account and kind, and the opening entries of any date.
        EXPECT_EQ(anexo_xii::journalSumsSql(ctx, fim),
                  "select 1 as PARTE, balco, ie, sum(debit) as DEB, sum(credi) as CRE, sum(iif(credi is null or credi=0, debit, "
                  "0)) as DEBSEMCREDITO from CONDIA where datae <= date '2017-03-31' and balco starting with '2'" + w +
                      " group by balco, ie union all select 2, balco, ie, sum(debit), sum(credi), 0 from CONDIA where ie in "
                      "(1,2,3)" + w + " group by balco, ie");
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

// ---- Both sides on the fixture -----------------------------------------------
// Expectations come from the demo generator's own model of the year
// (tests/support/yearmodel: its journal, summed per line of each side by the
// chart's accounts and the annex's rules), never from the database.

namespace {

QString money(yearmodel::Cents c) { return DisplayFormat::formatDecimal(yearmodel::dec(c), "#,0.00;-#,0.00"); }

void expectSide(const Dataset &ds, const std::vector<yearmodel::XiiLine> &lines)
{
    QStringList got, want;
    for (int r = 0; r < ds.rowCount(); ++r)
        got << ds.text(r, "balco");
    for (const yearmodel::XiiLine &l : lines)
        want << l.balco;
    ASSERT_EQ(got, want);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int row = int(i);
        const yearmodel::XiiLine &l = lines[i];
        SCOPED_TRACE(l.balco.toStdString());
        EXPECT_EQ(ds.text(row, "Nome_Conta"), l.caption);
        for (int col = 1; col <= 3; ++col)
            EXPECT_EQ(ds.decimal(row, QStringLiteral("Valor%1").arg(col)), yearmodel::dec(col == l.column ? l.amount : 0)) << col;
    }
}

void expectPrinted(const QList<QStringList> &printed, const std::vector<yearmodel::XiiLine> &lines)
{
    qsizetype at = 0;
    for (const yearmodel::XiiLine &l : lines) {
        // A long caption wraps: its first line starts the row.
        while (at < printed.size() && !(printed[at].value(0).size() > 2 && l.caption.startsWith(printed[at].value(0))))
            ++at;
        ASSERT_LT(at, printed.size()) << l.caption.toStdString();
        // Blank when zero: a zero line prints its caption alone.
        EXPECT_EQ(printed[at].mid(1), l.amount == 0 ? QStringList{} : QStringList{money(l.amount)}) << l.caption.toStdString();
        ++at;
    }
}

const int kMonths[] = {1, 3, 6, 12};
const Selection kSelections[] = {
    {},
    {"1", "", ""},
    {"2", "", ""},
    {"3", "", ""},
    {"", "001", "001"},
    {"", "", "002"},
    {"1", "002", "002"},
};

}

TEST(AnexoXIIFigures, EveryLineOfBothSides)
{
    for (int month : kMonths) {
        for (const Selection &s : kSelections) {
            SCOPED_TRACE(QStringLiteral("month %1, entity '%2', fund link '%3/%4'").arg(month).arg(s.empresa, s.grupo, s.codigo).toStdString());
            const yearmodel::XiiSides model = yearmodel::anexoXII(month, s);
            ReportContext ctx = annexctx::onFixture(month, s);
            const anexo_xii::Lados l = anexo_xii::calcular(ctx);
            expectSide(*l.receita, model.receita);
            expectSide(*l.despesa, model.despesa);
            EXPECT_EQ(l.totalReceita, yearmodel::dec(model.totalReceita));
            EXPECT_EQ(l.totalDespesa, yearmodel::dec(model.totalDespesa));
        }
    }
}

TEST(AnexoXIIFigures, PrintedSidesAndTotals)
{
    struct Case {
        const char *name;
        int month;
        Selection sel;
    } cases[] = {{"December", 12, {}}, {"March entity 1 and 002/002", 3, {"1", "002", "002"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const yearmodel::XiiSides model = yearmodel::anexoXII(c.month, c.sel);
        ReportContext ctx = annexctx::onFixture(c.month, c.sel);
        anexo_xii::Module module;
        std::vector<std::unique_ptr<rpt::Report>> reports;
        const std::vector<rpt::Document> docs = annexctx::build(module, ctx, &reports);
        const Dataset *rec = reports.front()->data("qrReceita");
        const Dataset *des = reports.front()->data("qrDespesa");
        ASSERT_TRUE(rec && des);
        expectSide(*rec, model.receita);
        expectSide(*des, model.despesa);
        // Receipts on the left half, payments on the right.
        const rpt::Document &doc = docs.front();
        const double half = 6.35 + (215.9 - 2 * 6.35) / 2;
        expectPrinted(annexctx::lines(doc, 0, half), model.receita);
        expectPrinted(annexctx::lines(doc, half), model.despesa);
        // The two totals under the third columns.
        const QStringList texts = doc.allTexts();
        const qsizetype total = texts.indexOf("TOTAL");
        ASSERT_GE(total, 0);
        EXPECT_EQ(texts.mid(total, 4), QStringList({"TOTAL", money(model.totalReceita), "TOTAL", money(model.totalDespesa)}));
        EXPECT_EQ(texts.contains("Vinculo:"), !c.sel.grupo.isEmpty());
    }
}

// Receipts and payments balance for every month of the year, in the model
// (the generator's entries balance) and in the report.
TEST(AnexoXIIFigures, ReceiptsEqualPaymentsEveryMonth)
{
    for (int month = 1; month <= 12; ++month) {
        for (const Selection &s : {Selection{}, Selection{"3", "", ""}}) {
            const yearmodel::XiiSides model = yearmodel::anexoXII(month, s);
            EXPECT_EQ(model.totalReceita, model.totalDespesa) << month << " entity " << s.empresa.toStdString();
            ReportContext ctx = annexctx::onFixture(month, s);
            const anexo_xii::Lados l = anexo_xii::calcular(ctx);
            EXPECT_EQ(l.totalReceita, yearmodel::dec(model.totalReceita)) << month << " entity " << s.empresa.toStdString();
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
