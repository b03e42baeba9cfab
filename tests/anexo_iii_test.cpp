// Anexo III: statements as text, and the printed figures on the fixture.
#include "annexctx.h"
#include "monthly/anexo_iii.h"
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
// selection's WHERE tail W (levels 1, 2, 6, 7) or its AND tail A after the
// null test (levels 3, 4, 5).
QString marchUnion(const QString &w, const QString &a)
{
    // Builds one select per level, N1 to N7, over RECEITA_NIVEL for 03/01/2017 to 03/31/2017, with
    // dates written as MM/dd/yyyy. Only the first select names its columns, and UNION takes those
    // names. The tails bring their own spaces: an empty w gives "FICHA GROUP BY", while the
    // entity-1 tail gives "FICHA  WHERE RECDIS.EMPRESA ='1' GROUP BY".
    return "SELECT N1 NIVEL, NOME1 NOME, SUM(ORCADA_ATUAL) PREVISTO, SUM(MES) MES, SUM(ATUAL) ATUAL, SUM(DIF_MAIS) DIFMAIS, "
           "SUM(DIF_MENOS) DIFMENOS FROM RECEITA_NIVEL('03/01/2017', '03/31/2017') LEFT JOIN RECDIS ON RECDIS.FICHA = "
           "RECEITA_NIVEL.FICHA " + w + "GROUP BY N1,NOME1 "
           "UNION SELECT N2,NOME2, SUM(ORCADA_ATUAL), SUM(MES), SUM(ATUAL), SUM(DIF_MAIS), SUM(DIF_MENOS) FROM "
           "RECEITA_NIVEL('03/01/2017', '03/31/2017') LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA " + w +
           "GROUP BY N2,NOME2 "
           "UNION SELECT N3,NOME3, SUM(ORCADA_ATUAL), SUM(MES), SUM(ATUAL), SUM(DIF_MAIS), SUM(DIF_MENOS) FROM "
           "RECEITA_NIVEL('03/01/2017', '03/31/2017') LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA "
           "WHERE NOT N3 IS NULL " + a + "GROUP BY N3,NOME3 "
           "UNION SELECT N4,NOME4, SUM(ORCADA_ATUAL), SUM(MES), SUM(ATUAL), SUM(DIF_MAIS), SUM(DIF_MENOS) FROM "
           "RECEITA_NIVEL('03/01/2017', '03/31/2017') LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA "
           "WHERE NOT N4 IS NULL " + a + "GROUP BY N4,NOME4 "
           "UNION SELECT N5,NOME5, SUM(ORCADA_ATUAL), SUM(MES), SUM(ATUAL), SUM(DIF_MAIS), SUM(DIF_MENOS) FROM "
           "RECEITA_NIVEL('03/01/2017', '03/31/2017') LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA "
           "WHERE NOT N5 IS NULL " + a + "GROUP BY N5,NOME5 "
           "UNION SELECT N6,NOME6, SUM(ORCADA_ATUAL), SUM(MES), SUM(ATUAL), SUM(DIF_MAIS), SUM(DIF_MENOS) FROM "
           "RECEITA_NIVEL('03/01/2017', '03/31/2017') LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA " + w +
           "GROUP BY N6,NOME6 "
           "UNION SELECT N7,NOME7, SUM(ORCADA_ATUAL), SUM(MES), SUM(ATUAL), SUM(DIF_MAIS), SUM(DIF_MENOS) FROM "
           "RECEITA_NIVEL('03/01/2017', '03/31/2017') LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA " + w +
           "GROUP BY N7,NOME7";
}

// Each case pairs a selection with the four texts expected from the statement builders. In the
// selection the order is entity, group, code.
struct StatementCase {
    const char *name;
    Selection sel;
    const char *where;   // W
    const char *andTail; // A
    const char *totals;
};

// Conditions follow the order entity, group, code; the first one opens with WHERE and the rest
// with AND. Each piece is padded with a space on both sides, so two spaces separate consecutive
// conditions. The totals statement has no space between ")" and "LEFT", and the where tail is
// appended after "FICHA ".
const StatementCase kStatements[] = {
    {"no selection", {}, "", "",
     "Select SUM(ORCADA_ATUAL),SUM(MES), SUM(ATUAL) From RECEITA_NIVEL('03/01/2017', '03/31/2017')LEFT JOIN RECDIS ON "
     "RECDIS.FICHA = RECEITA_NIVEL.FICHA "},
    {"entity", {"1", "", ""}, " WHERE RECDIS.EMPRESA ='1' ", " AND RECDIS.EMPRESA ='1' ",
     "Select SUM(ORCADA_ATUAL),SUM(MES), SUM(ATUAL) From RECEITA_NIVEL('03/01/2017', '03/31/2017')LEFT JOIN RECDIS ON "
     "RECDIS.FICHA = RECEITA_NIVEL.FICHA  WHERE RECDIS.EMPRESA ='1' "},
    {"group", {"", "004", ""}, " WHERE RECDIS.VINGRUPO = '004' ", " AND RECDIS.VINGRUPO = '004' ",
     "Select SUM(ORCADA_ATUAL),SUM(MES), SUM(ATUAL) From RECEITA_NIVEL('03/01/2017', '03/31/2017')LEFT JOIN RECDIS ON "
     "RECDIS.FICHA = RECEITA_NIVEL.FICHA  WHERE RECDIS.VINGRUPO = '004' "},
    // A code without a group (a blank group is none): that condition alone,
    // written as typed.
    {"code only", {"", "  ", "002 "}, " WHERE RECDIS.VINCODIGO = '002 ' ", " AND RECDIS.VINCODIGO = '002 ' ",
     "Select SUM(ORCADA_ATUAL),SUM(MES), SUM(ATUAL) From RECEITA_NIVEL('03/01/2017', '03/31/2017')LEFT JOIN RECDIS ON "
     "RECDIS.FICHA = RECEITA_NIVEL.FICHA  WHERE RECDIS.VINCODIGO = '002 ' "},
    {"all", {"1", "004", "002"},
     " WHERE RECDIS.EMPRESA ='1'  AND RECDIS.VINGRUPO = '004'  AND RECDIS.VINCODIGO = '002' ",
     " AND RECDIS.EMPRESA ='1'  AND RECDIS.VINGRUPO = '004'  AND RECDIS.VINCODIGO = '002' ",
     "Select SUM(ORCADA_ATUAL),SUM(MES), SUM(ATUAL) From RECEITA_NIVEL('03/01/2017', '03/31/2017')LEFT JOIN RECDIS ON "
     "RECDIS.FICHA = RECEITA_NIVEL.FICHA  WHERE RECDIS.EMPRESA ='1'  AND RECDIS.VINGRUPO = '004'  AND "
     "RECDIS.VINCODIGO = '002' "},
    // A typed quote is doubled: it cannot end the literal.
    {"quote", {"", "0'1", ""}, " WHERE RECDIS.VINGRUPO = '0''1' ", " AND RECDIS.VINGRUPO = '0''1' ",
     "Select SUM(ORCADA_ATUAL),SUM(MES), SUM(ATUAL) From RECEITA_NIVEL('03/01/2017', '03/31/2017')LEFT JOIN RECDIS ON "
     "RECDIS.FICHA = RECEITA_NIVEL.FICHA  WHERE RECDIS.VINGRUPO = '0''1' "},
};

}

// annexctx::offline builds the statements without a database. Comparing contasSql with
// marchUnion(w, a) ties the union to exactly the tails tested on the lines above.
TEST(AnexoIIISql, StatementsForEachSelection)
{
    for (const StatementCase &c : kStatements) {
        SCOPED_TRACE(c.name);
        const ReportContext ctx = annexctx::offline(3, c.sel);
        const QString w = QString::fromUtf8(c.where), a = QString::fromUtf8(c.andTail);
        EXPECT_EQ(anexo_iii::whereTail(ctx), w);
        EXPECT_EQ(anexo_iii::andTail(ctx), a);
        EXPECT_EQ(anexo_iii::totalsSql(ctx), QString::fromUtf8(c.totals));
        EXPECT_EQ(anexo_iii::contasSql(ctx), marchUnion(w, a));
    }
}

// In January the period opens on 01/02/2017, while for March it opens on 03/01/2017.
TEST(AnexoIIISql, JanuaryStartsOnTheSecond)
{
    const ReportContext ctx = annexctx::offline(1);
    EXPECT_EQ(anexo_iii::totalsSql(ctx), "Select SUM(ORCADA_ATUAL),SUM(MES), SUM(ATUAL) From RECEITA_NIVEL('01/02/2017', "
                                         "'01/31/2017')LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA ");
}

// ---- Figures on the fixture ------------------------------------------------
// Expectations come from the demo generator's own model of the year
// (tests/support/yearmodel: its revenue records, their forecasts and dated
// collections, summed per classification node), never from the database.

namespace {

// Formats a cent amount the way the report prints its amounts, using the ",0.00" pattern.
QString money(yearmodel::Cents c) { return DisplayFormat::formatDecimal(yearmodel::dec(c), ",0.00"); }

struct FigureCase {
    const char *name;
    int month;
    Selection sel;
};

// The cases cover three months without a selection, single entities, group and code pairs, a code
// alone, and combinations of entity and fund link.
const FigureCase kFigures[] = {
    {"January", 1, {}},
    {"March", 3, {}},
    {"December", 12, {}},
    {"March entity 1", 3, {"1", "", ""}},
    {"March entity 3", 3, {"3", "", ""}},
    {"March fund link 002/002", 3, {"", "002", "002"}},
    {"March fund-link code 002 alone", 3, {"", "", "002"}},
    {"December fund link 004/001", 12, {"", "004", "001"}},
    {"January entity 1 and 004/001", 1, {"1", "004", "001"}},
    {"December entity 1 and 001/001", 12, {"1", "001", "001"}},
    // The chamber has no revenue records: no rows, zero totals.
    {"December entity 2", 12, {"2", "", ""}},
};

}

// The model rows are keyed by code and title. The ASSERT on size makes sure no two model rows
// share a key, since a duplicate would otherwise be merged silently by the map. The printed report
// is then built on the fixture database and its cdsContas dataset compared row by row.
TEST(AnexoIIIFigures, EveryRowAndTheSummaryOnTheFixture)
{
    for (const FigureCase &c : kFigures) {
        SCOPED_TRACE(c.name);
        const yearmodel::RevenueReport model = yearmodel::anexoIII(c.month, c.sel);
        // Within the union a node's code and title identify its row.
        QMap<std::pair<QString, QString>, yearmodel::RevenueRow> byNode;
        for (const yearmodel::RevenueRow &r : model.rows)
            byNode.insert({r.nivel, r.nome}, r);
        ASSERT_EQ(byNode.size(), qsizetype(model.rows.size()));

        ReportContext ctx = annexctx::onFixture(c.month, c.sel);
        anexo_iii::Module module;
        std::vector<std::unique_ptr<rpt::Report>> reports;
        const std::vector<rpt::Document> docs = annexctx::build(module, ctx, &reports);
        ASSERT_EQ(docs.size(), 1u);
        const Dataset *contas = reports.front()->data("cdsContas");
        ASSERT_TRUE(contas);
        ASSERT_EQ(contas->rowCount(), int(model.rows.size()));

        const QList<QStringList> printed = annexctx::lines(docs.front());
        qsizetype at = 0;
        QSet<QString> seen;
        // Each dataset row must match a model row, and the seen set rejects a repeated code, so
        // the union must yield one row per classification node.
        for (int row = 0; row < contas->rowCount(); ++row) {
            const QString nivel = contas->text(row, "NIVEL");
            SCOPED_TRACE(nivel.toStdString());
            const auto it = byNode.constFind({nivel, contas->text(row, "NOME")});
            ASSERT_NE(it, byNode.cend());
            EXPECT_FALSE(seen.contains(nivel));
            seen.insert(nivel);
            const yearmodel::RevenueRow &n = *it;
            EXPECT_EQ(contas->decimal(row, "PREVISTO"), yearmodel::dec(n.previsto));
            EXPECT_EQ(contas->decimal(row, "MES"), yearmodel::dec(n.mes));
            EXPECT_EQ(contas->decimal(row, "ATUAL"), yearmodel::dec(n.atual));
            // ARRECADAR is the forecast minus the collected amount. For example, a forecast of
            // 100000 cents and 40000 collected gives 600.00.
            EXPECT_EQ(contas->decimal(row, "ARRECADAR"), yearmodel::dec(n.previsto - n.atual));
            // Printed in the dataset's order: code, title, the four amounts.
            at = annexctx::findLine(printed, nivel, at);
            ASSERT_GE(at, 0);
            // Any printed prefix of the title is accepted, so a title cut short on the page still
            // passes.
            EXPECT_TRUE(n.nome.startsWith(printed[at].value(1))) << printed[at].value(1).toStdString();
            EXPECT_EQ(printed[at].mid(2), QStringList({money(n.previsto), money(n.mes), money(n.atual), money(n.previsto - n.atual)}));
        }
        // Totals of the records, not of the printed rows.
        const qsizetype tot = annexctx::findLine(printed, "TOTAIS");
        ASSERT_GE(tot, 0);
        EXPECT_EQ(printed[tot].mid(1), QStringList({money(model.previsto), money(model.mes), money(model.atual),
                                                    money(model.previsto - model.atual)}));
    }
}

TEST(AnexoIIIFigures, HeaderTitlesAndFooter)
{
    // With entity 3 chosen, the first text is that entity's name. The month title keeps a
    // lowercase ç in "MARçO".
    ReportContext ctx = annexctx::onFixture(3, {"3", "", ""});
    anexo_iii::Module module;
    const std::vector<rpt::Document> docs = annexctx::build(module, ctx);
    const QStringList first = docs.front().texts(0);
    EXPECT_EQ(first.value(0), QString("FUNDO MUNICIPAL DE SAÚDE DE SANTA LUZIA DO ALVARIM"));
    EXPECT_TRUE(first.contains("ANEXO III"));
    EXPECT_TRUE(first.contains("BALANCETE ORÇAMENTÁRIO DAS RECEITAS - MARçO DE 2017"));
    EXPECT_TRUE(first.contains("Quendaro S/C Ltda. Software"));
    EXPECT_TRUE(module.closesAfterPrint());

    // Without a selection, the first text is the settings record's name.
    ReportContext all = annexctx::onFixture(4);
    const std::vector<rpt::Document> docs2 = annexctx::build(module, all);
    EXPECT_EQ(docs2.front().texts(0).value(0), "PREFEITURA MUNICIPAL DE SANTA LUZIA");
    EXPECT_TRUE(docs2.front().texts(0).contains("BALANCETE ORÇAMENTÁRIO DAS RECEITAS - ABRIL DE 2017"));
}
