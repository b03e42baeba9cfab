// Anexo IV: statements as text, and the printed figures on the fixture.
#include "annexctx.h"
#include "monthly/anexo_iv.h"
#include "displayformat.h"
#include "fixturedb.h"
#include "yearmodel.h"
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

using annexctx::Selection;

// ---- Statements, written out from the report's definition ------------------

namespace {

// The union for March: the seven level selects, each written out, with the
// selection's AND tail A after the fixed level-2 condition.
QString marchUnion(const QString &a)
{
    // Each of the seven selects carries only MES and ATUAL and keeps the revenue whose level-2
    // code starts with 11 to 16. The AND tail follows that fixed condition, so there is no WHERE
    // tail. The condition is the totals statement's lines with each line break written as one
    // space. Unlike Anexo III, there is no space after the comma between the dates.
    return "SELECT N1 NIVEL, NOME1 NOME, SUM(MES) MES, SUM(ATUAL) ATUAL FROM RECEITA_NIVEL('03/01/2017','03/31/2017') "
           "LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA where (n2 like '11%'    or n2 like '12%'    or n2 like "
           "'13%'    or n2 like '14%'    or n2 like '15%'    or n2 like '16%') " + a + "GROUP BY N1,NOME1 "
           "UNION SELECT N2,NOME2, SUM(MES), SUM(ATUAL) FROM RECEITA_NIVEL('03/01/2017','03/31/2017') "
           "LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA where (n2 like '11%'    or n2 like '12%'    or n2 like "
           "'13%'    or n2 like '14%'    or n2 like '15%'    or n2 like '16%') " + a + "GROUP BY N2,NOME2 "
           "UNION SELECT N3,NOME3, SUM(MES), SUM(ATUAL) FROM RECEITA_NIVEL('03/01/2017','03/31/2017') "
           "LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA where (n2 like '11%'    or n2 like '12%'    or n2 like "
           "'13%'    or n2 like '14%'    or n2 like '15%'    or n2 like '16%') " + a + "GROUP BY N3,NOME3 "
           "UNION SELECT N4,NOME4, SUM(MES), SUM(ATUAL) FROM RECEITA_NIVEL('03/01/2017','03/31/2017') "
           "LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA where (n2 like '11%'    or n2 like '12%'    or n2 like "
           "'13%'    or n2 like '14%'    or n2 like '15%'    or n2 like '16%') " + a + "GROUP BY N4,NOME4 "
           "UNION SELECT N5,NOME5, SUM(MES), SUM(ATUAL) FROM RECEITA_NIVEL('03/01/2017','03/31/2017') "
           "LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA where (n2 like '11%'    or n2 like '12%'    or n2 like "
           "'13%'    or n2 like '14%'    or n2 like '15%'    or n2 like '16%') " + a + "GROUP BY N5,NOME5 "
           "UNION SELECT N6,NOME6, SUM(MES), SUM(ATUAL) FROM RECEITA_NIVEL('03/01/2017','03/31/2017') "
           "LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA where (n2 like '11%'    or n2 like '12%'    or n2 like "
           "'13%'    or n2 like '14%'    or n2 like '15%'    or n2 like '16%') " + a + "GROUP BY N6,NOME6 "
           "UNION SELECT N7,NOME7, SUM(MES), SUM(ATUAL) FROM RECEITA_NIVEL('03/01/2017','03/31/2017') "
           "LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA where (n2 like '11%'    or n2 like '12%'    or n2 like "
           "'13%'    or n2 like '14%'    or n2 like '15%'    or n2 like '16%') " + a + "GROUP BY N7,NOME7";
}

// Every line of the totals statement ends with "\n". With no selection the tail line is empty, so
// the text ends in "\n\n".
struct StatementCase {
    const char *name;
    Selection sel;
    const char *andTail;
    const char *totals; // sent as lines, each ended by a line break
};

// Group "001 " counts as present, since it is not blank, and is written with its trailing space.
const StatementCase kStatements[] = {
    {"no selection", {}, "",
     "Select SUM(MES), SUM(ATUAL) From RECEITA_NIVEL('03/01/2017','03/31/2017')\n"
     "LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA\n"
     "where (n2 like '11%'\n   or n2 like '12%'\n   or n2 like '13%'\n   or n2 like '14%'\n   or n2 like '15%'\n"
     "   or n2 like '16%')\n"
     "\n"},
    {"entity", {"1", "", ""}, " AND RECDIS.EMPRESA ='1' ",
     "Select SUM(MES), SUM(ATUAL) From RECEITA_NIVEL('03/01/2017','03/31/2017')\n"
     "LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA\n"
     "where (n2 like '11%'\n   or n2 like '12%'\n   or n2 like '13%'\n   or n2 like '14%'\n   or n2 like '15%'\n"
     "   or n2 like '16%')\n"
     " AND RECDIS.EMPRESA ='1' \n"},
    // Tested trimmed, written as typed.
    {"group", {"", "001 ", ""}, " AND RECDIS.VINGRUPO = '001 ' ",
     "Select SUM(MES), SUM(ATUAL) From RECEITA_NIVEL('03/01/2017','03/31/2017')\n"
     "LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA\n"
     "where (n2 like '11%'\n   or n2 like '12%'\n   or n2 like '13%'\n   or n2 like '14%'\n   or n2 like '15%'\n"
     "   or n2 like '16%')\n"
     " AND RECDIS.VINGRUPO = '001 ' \n"},
    {"code only", {"", "", "001"}, " AND RECDIS.VINCODIGO = '001' ",
     "Select SUM(MES), SUM(ATUAL) From RECEITA_NIVEL('03/01/2017','03/31/2017')\n"
     "LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA\n"
     "where (n2 like '11%'\n   or n2 like '12%'\n   or n2 like '13%'\n   or n2 like '14%'\n   or n2 like '15%'\n"
     "   or n2 like '16%')\n"
     " AND RECDIS.VINCODIGO = '001' \n"},
    {"all", {"1", "001", "001"}, " AND RECDIS.EMPRESA ='1'  AND RECDIS.VINGRUPO = '001'  AND RECDIS.VINCODIGO = '001' ",
     "Select SUM(MES), SUM(ATUAL) From RECEITA_NIVEL('03/01/2017','03/31/2017')\n"
     "LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA\n"
     "where (n2 like '11%'\n   or n2 like '12%'\n   or n2 like '13%'\n   or n2 like '14%'\n   or n2 like '15%'\n"
     "   or n2 like '16%')\n"
     " AND RECDIS.EMPRESA ='1'  AND RECDIS.VINGRUPO = '001'  AND RECDIS.VINCODIGO = '001' \n"},
    // A typed quote is doubled: it cannot end the literal.
    {"quote", {"", "", "0'1"}, " AND RECDIS.VINCODIGO = '0''1' ",
     "Select SUM(MES), SUM(ATUAL) From RECEITA_NIVEL('03/01/2017','03/31/2017')\n"
     "LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA\n"
     "where (n2 like '11%'\n   or n2 like '12%'\n   or n2 like '13%'\n   or n2 like '14%'\n   or n2 like '15%'\n"
     "   or n2 like '16%')\n"
     " AND RECDIS.VINCODIGO = '0''1' \n"},
};

}

// Only the AND tail, the totals and the union are checked, because the fixed level-2 condition
// always opens the WHERE.
TEST(AnexoIVSql, StatementsForEachSelection)
{
    for (const StatementCase &c : kStatements) {
        SCOPED_TRACE(c.name);
        const ReportContext ctx = annexctx::offline(3, c.sel);
        const QString a = QString::fromUtf8(c.andTail);
        EXPECT_EQ(anexo_iv::andTail(ctx), a);
        EXPECT_EQ(anexo_iv::totalsSql(ctx), QString::fromUtf8(c.totals));
        EXPECT_EQ(anexo_iv::contasSql(ctx), marchUnion(a));
    }
}

// ---- Figures on the fixture ------------------------------------------------
// Expectations come from the demo generator's own model of the year
// (tests/support/yearmodel: the revenue records whose level-2 code is 11 to
// 16, their dated collections summed per classification node), never from
// the database.

namespace {

// Row amounts use the pattern with an explicit negative section, while the TOTAIS line uses
// ",0.00". The two helpers keep those two formats apart.
QString amount(yearmodel::Cents c) { return DisplayFormat::formatDecimal(yearmodel::dec(c), "#,0.00;-#,0.00"); }
QString total(yearmodel::Cents c) { return DisplayFormat::formatDecimal(yearmodel::dec(c), ",0.00"); }

struct FigureCase {
    const char *name;
    int month;
    Selection sel;
    // True only for the last two cases, whose selections contain no revenue with a level-2 code
    // from 11 to 16.
    bool semMovimento = false; // the selection holds no local revenue at all
};

const FigureCase kFigures[] = {
    {"January", 1, {}},
    {"March", 3, {}},
    {"December", 12, {}},
    {"March entity 1", 3, {"1", "", ""}},
    {"December entity 1 and 001/001", 12, {"1", "001", "001"}},
    // The health fund collects only transfers (level-2 code 17), and 004/001
    // is the school-meal agreement (1761...): nothing local.
    {"January entity 3", 1, {"3", "", ""}, true},
    {"December fund link 004/001", 12, {"", "004", "001"}, true},
};

}

// Follows the Anexo III check, with two amounts per row. It also checks the message printed when
// the selection has no rows and the month in the title.
TEST(AnexoIVFigures, EveryRowTheSummaryAndTheEmptyMessage)
{
    for (const FigureCase &c : kFigures) {
        SCOPED_TRACE(c.name);
        const yearmodel::RevenueReport model = yearmodel::anexoIV(c.month, c.sel);
        QMap<std::pair<QString, QString>, yearmodel::RevenueRow> byNode;
        for (const yearmodel::RevenueRow &r : model.rows)
            byNode.insert({r.nivel, r.nome}, r);
        ASSERT_EQ(byNode.size(), qsizetype(model.rows.size()));

        ReportContext ctx = annexctx::onFixture(c.month, c.sel);
        anexo_iv::Module module;
        std::vector<std::unique_ptr<rpt::Report>> reports;
        const std::vector<rpt::Document> docs = annexctx::build(module, ctx, &reports);
        ASSERT_EQ(docs.size(), 1u);
        const Dataset *contas = reports.front()->data("cdsContas");
        ASSERT_TRUE(contas);
        // In the two empty cases the dataset must have zero rows, and the row loop below does not
        // run.
        ASSERT_EQ(contas->rowCount(), int(model.rows.size()));

        const QStringList texts = docs.front().allTexts();
        const QList<QStringList> printed = annexctx::lines(docs.front());
        qsizetype at = 0;
        QSet<QString> seen;
        for (int row = 0; row < contas->rowCount(); ++row) {
            const QString nivel = contas->text(row, "NIVEL");
            SCOPED_TRACE(nivel.toStdString());
            const auto it = byNode.constFind({nivel, contas->text(row, "NOME")});
            ASSERT_NE(it, byNode.cend());
            EXPECT_FALSE(seen.contains(nivel));
            seen.insert(nivel);
            EXPECT_EQ(contas->decimal(row, "MES"), yearmodel::dec(it->mes));
            EXPECT_EQ(contas->decimal(row, "ATUAL"), yearmodel::dec(it->atual));
            at = annexctx::findLine(printed, nivel, at);
            ASSERT_GE(at, 0);
            EXPECT_TRUE(it->nome.startsWith(printed[at].value(1))) << printed[at].value(1).toStdString();
            // After the code and the title come the month's amount and the amount to date, both in
            // the row format.
            EXPECT_EQ(printed[at].mid(2), QStringList({amount(it->mes), amount(it->atual)}));
        }
        const qsizetype tot = annexctx::findLine(printed, "TOTAIS");
        ASSERT_GE(tot, 0);
        // The totals come from the model sums. In the empty cases both totals print as zero, and
        // the TOTAIS line must still appear.
        EXPECT_EQ(printed[tot].mid(1), QStringList({total(model.mes), total(model.atual)}));
        // Confirms that the model agrees with the case's flag before the printed message is
        // compared with it.
        EXPECT_EQ(model.rows.empty(), c.semMovimento);
        // The empty message appears exactly when the selection has no rows.
        EXPECT_EQ(texts.contains(anexo_iv::kSemMovimento), c.semMovimento);
        // The month name is mapped only for months 1, 3 and 12, the only months these cases use.
        // March keeps the lowercase ç, as in Anexo III.
        EXPECT_TRUE(texts.contains("QUADRO DAS RENDAS LOCAIS - " +
                                   QString(c.month == 1 ? "JANEIRO" : c.month == 3 ? "MARçO" : "DEZEMBRO") + " DE 2017"));
    }
}
