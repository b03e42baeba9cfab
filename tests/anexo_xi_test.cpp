// Anexo XI: the statement as text, projects and activities, and the printed
// units on the fixture.
#include "annexctx.h"
#include "displayformat.h"
#include "fixturedb.h"
#include "layout.h"
#include "monthly/anexo_xi.h"
#include "yearmodel_expenditure.h"
#include <gtest/gtest.h>

using annexctx::Selection;

// Each case rebuilds the whole expected statement, with the selection's filter placed after
// "DD.EXTRA<>'S' " and before "GROUP BY". With no selection the tail is empty, so "GROUP BY"
// follows that space directly.
TEST(AnexoXISql, StatementForEachSelection)
{
    // Written out from the report's definition: the month number runs into
    // "AND"; the entity is the record's, the fund link the commitment's.
    const struct {
        const char *name;
        int month;
        Selection sel;
        // The expected filter text. Each part of it begins and ends with a space, so two parts
        // meet with two spaces between them, as in the "group and code" row. A typed quote is
        // doubled, so "1'" becomes '1'''.
        const char *tail;
    } cases[] = {
        {"none", 3, {}, ""},
        {"entity", 3, {"1", "", ""}, " AND DD.EMPRESA ='1' "},
        {"group and code", 12, {"", "003", "002"}, " AND DP.VINGRUPO = '003'  AND DP.VINCODIGO = '002' "},
        {"all", 10, {"3", "003", "002"}, " AND DD.EMPRESA ='3'  AND DP.VINGRUPO = '003'  AND DP.VINCODIGO = '002' "},
        {"quote", 1, {"1'", "", ""}, " AND DD.EMPRESA ='1''' "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportContext ctx = annexctx::offline(c.month, c.sel);
        // The month is padded to two digits with '0', so 3 gives "03" and 12 stays "12". The WHERE
        // clause then reads "<=03AND".
        const QString m = QStringLiteral("%1").arg(c.month, 2, 10, QChar('0'));
        EXPECT_EQ(anexo_xi::analiticoSql(ctx),
                  "SELECT DD.CODLO, TU.NOME LOCAL, DD.CFPRO, TP.NOME, TP.PROJATIV, SUM(DP.VADEM) VADEM FROM DESPES DP LEFT JOIN "
                  "DESDIS DD ON DP.FICHA = DD.FICHA LEFT JOIN TABUNIDADE TU ON TU.CODLO = DD.CODLO LEFT JOIN TABPROJATIV TP ON "
                  "TP.PROJATIV = DD.PROJATIV WHERE EXTRACT(MONTH FROM DP.DATAE)<=" +
                      m + "AND DD.EXTRA<>'S' " + QString::fromUtf8(c.tail) +
                      "GROUP BY DD.CODLO, TU.NOME, DD.CFPRO, TP.NOME, TP.PROJATIV");
    }
}

// The table covers every odd first digit, the even digits 0, 2 and 8, and three starts that are
// not digits: empty, a letter and a space. The one-character code "3" counts as a project too.
TEST(AnexoXISql, ProjectsBeginWithAnOddDigit)
{
    const struct {
        const char *code;
        bool projeto;
    } cases[] = {{"1001", true}, {"3", true}, {"5000", true}, {"7123", true}, {"9001", true}, {"0001", false},
                 {"2004", false}, {"8000", false}, {"", false}, {"A100", false}, {" 100", false}};
    // Streaming the code names the failing case, since this loop has no SCOPED_TRACE.
    for (const auto &c : cases)
        EXPECT_EQ(anexo_xi::isProjeto(QString::fromLatin1(c.code)), c.projeto) << c.code;
}

// ---- Figures on the fixture ------------------------------------------------
// Expectations come from the demo generator's model of the year
// (tests/support/yearmodel_expenditure: its commitment rows, allocation
// records and budget names), never from the database.

namespace {
// Formats cents the way the report prints amounts, with a comma for decimals. For example, zero
// gives "0,00", and a negative value takes the pattern's second section, with a leading minus.
QString amount(yearmodel::Cents c) { return DisplayFormat::formatDecimal(yearmodel::dec(c), "#,0.00;-#,0.00"); }
// Builds a line's expected amount cells in the order project, activity, total. Row and unit lines
// leave zero amounts blank, so blankZero drops them: p=0, a=500, t=500 gives two cells, not three.
// The grand total prints its zeros, which is why it passes false.
QStringList amounts(yearmodel::Cents p, yearmodel::Cents a, yearmodel::Cents t, bool blankZero)
{
    QStringList out;
    for (yearmodel::Cents v : {p, a, t})
        if (!blankZero || v != 0)
            out << amount(v);
    return out;
}
}

// Checks the report against the year model for each month and selection: the set of units and
// their grouping, the row count, and each unit's header, row lines and total. It also checks the
// grand total and that the no-movement notice is absent.
TEST(AnexoXIFigures, UnitsRowsAndTotals)
{
    const struct {
        const char *name;
        int month;
        Selection sel;
    } cases[] = {
        {"January", 1, {}},
        {"April", 4, {}},
        {"December", 12, {}},
        {"March entity 1", 3, {"1", "", ""}},
        {"December fund link 003/002", 12, {"", "003", "002"}},
        {"July entity 1 and 004/002", 7, {"1", "004", "002"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<yearmodel::Unit> model = yearmodel::anexoXI(c.month, c.sel);
        // An empty model would leave every later check vacuous, so the case stops here.
        ASSERT_FALSE(model.empty());

        ReportContext ctx = annexctx::onFixture(c.month, c.sel);
        anexo_xi::Module module;
        std::vector<std::unique_ptr<rpt::Report>> reports;
        // Passing reports keeps the built report alive, so its dataset can be read; one selection
        // must give exactly one document.
        const std::vector<rpt::Document> docs = annexctx::build(module, ctx, &reports);
        ASSERT_EQ(docs.size(), 1u);
        const Dataset *ds = reports.front()->data("cdsAnalitico");
        ASSERT_TRUE(ds);

        // Units in the order the rows come, each once.
        QStringList units;
        // A unit is added only when it differs from the previous row's, so the list holds one
        // entry per run. If rows came ungrouped, say A, A, B, A, the list would be A, B, A, and
        // removeDuplicates below would return 1.
        for (int i = 0; i < ds->rowCount(); ++i)
            if (units.isEmpty() || units.last() != ds->text(i, "CODLO"))
                units << ds->text(i, "CODLO");
        QStringList modelUnits;
        yearmodel::Cents p = 0, a = 0, t = 0;
        size_t rows = 0;
        // Adds up the model's units into the expected grand totals and the expected number of
        // dataset rows.
        for (const yearmodel::Unit &u : model) {
            modelUnits << u.codlo;
            p += u.projeto;
            a += u.atividade;
            t += u.vadem;
            rows += u.rows.size();
        }
        QStringList sorted = units;
        sorted.sort();
        // The sorted dataset units can equal the model's list only if the model gives its units in
        // sorted order.
        EXPECT_EQ(sorted, modelUnits);
        EXPECT_EQ(sorted.removeDuplicates(), 0);
        EXPECT_EQ(size_t(ds->rowCount()), rows);

        const QList<QStringList> lines = annexctx::lines(docs.front());
        // A forward cursor. Each search starts where the last one matched, so a unit's header, its
        // rows and its total must print in that order, each unit after the one before.
        qsizetype at = 0;
        for (const QString &codlo : units) {
            const yearmodel::Unit &u = *std::find_if(model.begin(), model.end(), [&](const yearmodel::Unit &x) { return x.codlo == codlo; });
            SCOPED_TRACE(codlo.toStdString());
            // The header line holds three cells: the label, the unit code and the unit name.
            at = annexctx::findLine(lines, "Unidade:", at);
            ASSERT_GE(at, 0);
            EXPECT_EQ(lines[at], QStringList({"Unidade:", u.codlo, u.local}));
            for (const yearmodel::UnitRow &r : u.rows) {
                // Rows are found by their functional code, starting from the current position, so
                // a row printed under another unit would not be matched here.
                at = annexctx::findLine(lines, r.cfpro, at);
                ASSERT_GE(at, 0) << r.cfpro.toStdString();
                EXPECT_EQ(lines[at], QStringList({r.cfpro, r.nome}) + amounts(r.projeto, r.atividade, r.vadem, true));
            }
            at = annexctx::findLine(lines, "TOTAL UNIDADE", at);
            ASSERT_GE(at, 0);
            // mid(1) drops the "TOTAL UNIDADE" label, leaving only the amounts.
            EXPECT_EQ(lines[at].mid(1), amounts(u.projeto, u.atividade, u.vadem, true));
        }
        // Searched over the whole document, since the grand total comes once, after every unit.
        const qsizetype tot = annexctx::findLine(lines, "TOTAL GERAL");
        ASSERT_GE(tot, 0);
        EXPECT_EQ(lines[tot].mid(1), amounts(p, a, t, false));
        EXPECT_FALSE(docs.front().allTexts().contains("Sem Movimento no Período"));
    }
}

TEST(AnexoXIFigures, NothingCommittedPrintsZeroTotalsAndTheNotice)
{
    // No commitment of the model carries this fund link.
    const Selection none{"", "009", "009"};
    ASSERT_TRUE(yearmodel::anexoXI(12, none).empty());
    ReportContext ctx = annexctx::onFixture(12, none);
    anexo_xi::Module module;
    EXPECT_TRUE(module.closesAfterPrint());
    const std::vector<rpt::Document> docs = annexctx::build(module, ctx);
    const QList<QStringList> lines = annexctx::lines(docs.front());
    // lines.value returns an empty list when findLine gives -1, so a missing total fails the
    // comparison instead of indexing out of range.
    EXPECT_EQ(lines.value(annexctx::findLine(lines, "TOTAL GERAL")), QStringList({"TOTAL GERAL", "0,00", "0,00", "0,00"}));
    EXPECT_GE(annexctx::findLine(lines, "Sem Movimento no Período"), 0);
    // The title carries the month's name in capitals and the fixture's year.
    EXPECT_TRUE(docs.front().allTexts().contains("DETALHAMENTO DAS DESPESAS POR UNIDADE ORÇAMENTÁRIAS - DEZEMBRO DE 2017"));
}

// Hand-made rows: a unit long enough for three pages prints its header once,
// and splits each row by the first digit of its project/activity code.
TEST(AnexoXILayout, AUnitOverPagesAndProjectsOrActivities)
{
    // The dataset has the report's own dataset name and fields: five text fields of width 60 and
    // the decimal amount.
    auto ds = std::make_shared<Dataset>("cdsAnalitico");
    for (const char *f : {"CODLO", "LOCAL", "CFPRO", "NOME", "PROJATIV"})
        ds->addField(f, FieldType::String, 60);
    ds->addField("VADEM", FieldType::Decimal);
    // The five codes repeat every five rows, so each appears 40 times over the 200 rows.
    const char *codes[] = {"1001", "2004", "9001", "", "0001"};
    // Every row belongs to unit "014001" and has its own functional code, from 1000 to 1199 in the
    // fourth part. Each amount is Decimal(100, 2), that is 1,00.
    for (int i = 0; i < 200; ++i)
        ds->appendRow({"014001", "ESCOLAS", QStringLiteral("12.361.0004.%1.0000").arg(1000 + i), "AÇÃO", codes[i % 5],
                       QVariant::fromValue(Decimal(100, 2))});
    anexo_xi::Module module;
    rpt::Report r = module.builtInLayout();
    // The hand-made rows are handed to the built-in layout before rpt::layout paginates it.
    anexo_xi::prepare(r, ds);
    const rpt::Document doc = rpt::layout(r);
    ASSERT_GE(doc.pageCount(), 3);
    // A single "Unidade:" over three or more pages shows that the unit header does not repeat at a
    // page break.
    EXPECT_EQ(doc.allTexts().count("Unidade:"), 1);
    // 200 rows of 1,00: codes 1..., 9... are projects (80), 2..., none, 0... activities (120).
    const QList<QStringList> lines = annexctx::lines(doc);
    // One unit only, so the unit total and the grand total carry the same figures.
    EXPECT_EQ(lines.value(annexctx::findLine(lines, "TOTAL UNIDADE")), QStringList({"TOTAL UNIDADE", "80,00", "120,00", "200,00"}));
    EXPECT_EQ(lines.value(annexctx::findLine(lines, "TOTAL GERAL")), QStringList({"TOTAL GERAL", "80,00", "120,00", "200,00"}));
}
