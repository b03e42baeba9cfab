// Anexo VIII: statements as text, and the printed figures on the fixture.
#include "annexctx.h"
#include "monthly/anexo_viii.h"
#include "displayformat.h"
#include "fixturedb.h"
#include "yearmodel.h"
#include <algorithm>
#include <gtest/gtest.h>

using annexctx::Selection;

// ---- Statements, written out from the report's definition ------------------

namespace {

// Tail 1 tests the commitment's fund link (DESPES), tail 2 the record's.
struct Tails {
    const char *name;
    Selection sel;
    const char *tail1;
    const char *tail2;
};

// Selection fields go entity, group, code. The entity condition is on DESDIS in both tails, while
// group and code move from DESPES in tail 1 to DESDIS in tail 2. Each condition starts and ends
// with a space, so joined conditions meet with two spaces, as the "all" row shows.
const Tails kTails[] = {
    {"none", {}, "", ""},
    {"entity", {"3", "", ""}, " AND DESDIS.EMPRESA ='3' ", " AND DESDIS.EMPRESA ='3' "},
    {"group", {"", "003", ""}, " AND DESPES.VINGRUPO = '003' ", " AND DESDIS.VINGRUPO = '003' "},
    {"code only", {"", "", "002"}, " AND DESPES.VINCODIGO = '002' ", " AND DESDIS.VINCODIGO = '002' "},
    {"all", {"3", "003", "002"}, " AND DESDIS.EMPRESA ='3'  AND DESPES.VINGRUPO = '003'  AND DESPES.VINCODIGO = '002' ",
     " AND DESDIS.EMPRESA ='3'  AND DESDIS.VINGRUPO = '003'  AND DESDIS.VINCODIGO = '002' "},
    // A typed quote is doubled: it cannot end the literal.
    {"quote", {"", "0'3", ""}, " AND DESPES.VINGRUPO = '0''3' ", " AND DESDIS.VINGRUPO = '0''3' "},
};

}

// Each selection is checked offline for month 3, so every statement carries the cut-off
// '03/31/2017'. The tail is joined with no separator of its own: the text before it runs straight
// into the tail, and the tail runs straight into "group by" or "order by".
TEST(AnexoVIIISql, StatementsForEachSelection)
{
    for (const Tails &t : kTails) {
        SCOPED_TRACE(t.name);
        const ReportContext ctx = annexctx::offline(3, t.sel);
        const QString t1 = QString::fromUtf8(t.tail1), t2 = QString::fromUtf8(t.tail2);
        EXPECT_EQ(anexo_viii::tail1(ctx), t1);
        EXPECT_EQ(anexo_viii::tail2(ctx), t2);
        // Realized spending per record: liquidations from viewliq summed up to the month's last
        // day. Only this statement takes tail 1, so its group and code filters apply to the
        // commitment's fund link.
        EXPECT_EQ(anexo_viii::realizadaSql(ctx),
                  "select DESPES.FICHA, CAST(Sum(v.VADEM) AS DOUBLE PRECISION) as Realizada from DESPES INNER JOIN DESDIS ON "
                  "DESDIS.FICHA = DESPES.FICHA inner join viewliq v on v.pkemp = despes.pkemp  where v.DATAE <= '03/31/2017'" +
                      t1 + "group by DESPES.FICHA");
        // Budgeted changes: records with an allocation or of credit type OR. Only increases are
        // kept here (valor > 0); the next statement keeps only reductions. Both take tail 2.
        EXPECT_EQ(anexo_viii::orcaMaisSql(ctx),
                  "select desdis.ficha, sum(valor) As Alt_Mais from desald INNER join desdis On desald.ficha = desdis.ficha where "
                  "(desdis.dotac <> 0 or desdis.credito='OR') And desald.valor > 0 And desald.dtlan <= '03/31/2017'" +
                      t2 + "group by desdis.ficha");
        EXPECT_EQ(anexo_viii::orcaMenosSql(ctx),
                  "select desdis.ficha, sum(valor) As Alt_Menos from desald INNER join desdis On desald.ficha = desdis.ficha where "
                  "(desdis.dotac <> 0 or desdis.credito='OR') And desald.valor < 0 And desald.dtlan <= '03/31/2017'" +
                      t2 + "group by desdis.ficha");
        // Extra-budgetary changes are the complement of the budgeted ones: no allocation and a
        // credit type other than OR, or none. Increases and reductions are again split by the sign
        // of valor.
        EXPECT_EQ(anexo_viii::extraMaisSql(ctx),
                  "select desdis.ficha, sum(valor) As Alt_Mais from desald INNER join desdis On desald.ficha = desdis.ficha where "
                  "desdis.dotac = 0 AND (desdis.credito <>'OR' OR desdis.credito IS NULL) And desald.valor > 0 And "
                  "desald.dtlan <= '03/31/2017'" +
                      t2 + "group by desdis.ficha");
        EXPECT_EQ(anexo_viii::extraMenosSql(ctx),
                  "select desdis.ficha, sum(valor) As Alt_Menos from desald INNER join desdis On desald.ficha = desdis.ficha where "
                  "desdis.dotac = 0 AND (desdis.credito <>'OR' OR desdis.credito IS NULL) And desald.valor < 0 And "
                  "desald.dtlan <= '03/31/2017'" +
                      t2 + "group by desdis.ficha");
        // The detail rows join every lookup table with a left join, so a record with no matching
        // name still appears. The rows come ordered by spending unit, functional code and
        // category, the order the printed groups rely on.
        EXPECT_EQ(anexo_viii::analiticoSql(ctx),
                  "select desdis.Poder org, x.nome As Orgao, desdis.Poder||desdis.Orgao unid, o.nome As Unidade, desdis.codlo, "
                  "l.nome As Local, desdis.cfpro, p.nome As ProjAtiv, desdis.catec, c.nome As Categoria, desdis.ficha, "
                  "desdis.dotac, a.nome As Acao from desdis  left join tabcatec c On desdis.catec = c.catec left join tabprojativ "
                  "p On desdis.projativ = p.projativ left join tabunidade l On desdis.codlo = l.codlo left join taborgao o On "
                  "desdis.orgao = o.orgao And desdis.poder = o.poder left join tabpoder x On desdis.poder = x.poder left join "
                  "tabacao a On desdis.acao = a.acao And a.projativ = desdis.projativ where ((Not cfpro Is null) Or (Not cfpro = "
                  "'')) " +
                      t2 + "order by desdis.codlo, desdis.cfpro, desdis.catec");
    }
}

// The three cases cover the caption choice. An action segment of 0000 takes the second argument
// (the project/activity name). Any other action segment takes the third. A code cut short before
// the action segment also takes the third.
TEST(AnexoVIIISql, FunctionalCaptionFollowsTheActionCode)
{
    EXPECT_EQ(anexo_viii::funcionalCaption("12.361.0004.2004.0000", "ENSINO", "ACAO"), "ENSINO");
    EXPECT_EQ(anexo_viii::funcionalCaption("12.361.0004.2004.0001", "ENSINO", "TRANSPORTE"), "TRANSPORTE");
    EXPECT_EQ(anexo_viii::funcionalCaption("12.361", "ENSINO", "ACAO"), "ACAO");
}

// ---- Figures on the fixture ------------------------------------------------
// Expectations come from the demo generator's own model of the year
// (tests/support/yearmodel: its allocation records with their initial
// allocations, dated changes, and the dated liquidations of their
// commitments), never from the database.

namespace {

// Turns integer cents into a decimal and formats it with a leading minus for negatives, matching
// the report's own mask.
QString amount(yearmodel::Cents c) { return DisplayFormat::formatDecimal(yearmodel::dec(c), "#,0.00;-#,0.00"); }

// The five amounts as printed: a detail line leaves zeros blank, footers print them.
QStringList printed(const yearmodel::Amounts &a, bool blankZero)
{
    QStringList out;
    // The order here is the order of the printed columns. With blankZero a zero is dropped rather
    // than printed empty, so a row with a zero extra-budgetary amount compares against four
    // strings instead of five.
    for (yearmodel::Cents c : {a.orcamentario, a.extraorcamentario, a.total, a.realizada, a.diferenca})
        if (!blankZero || c != 0)
            out << amount(c);
    return out;
}

struct FigureCase {
    const char *name;
    int month;
    Selection sel;
};

// These cases cover the first, a middle and the last month, with each kind of filter alone and
// combined. Selection is entity, group, code.
const FigureCase kFigures[] = {
    {"January", 1, {}},
    {"March", 3, {}},
    {"December", 12, {}},
    {"March entity 1", 3, {"1", "", ""}},
    {"December entity 3", 12, {"3", "", ""}},
    {"December fund link 001/001", 12, {"", "001", "001"}},
    {"March fund-link code 002 alone", 3, {"", "", "002"}},
    {"January entity 1 and 002/002", 1, {"1", "002", "002"}},
};

}

TEST(AnexoVIIIFigures, RowsGroupTotalsAndSummary)
{
    for (const FigureCase &c : kFigures) {
        SCOPED_TRACE(c.name);
        const std::vector<yearmodel::AllocationRow> model = yearmodel::anexoVIII(c.month, c.sel);
        // An empty model would make every comparison below pass with nothing checked, so it stops
        // the case.
        ASSERT_FALSE(model.empty());

        ReportContext ctx = annexctx::onFixture(c.month, c.sel);
        anexo_viii::Module module;
        std::vector<std::unique_ptr<rpt::Report>> reports;
        const std::vector<rpt::Document> docs = annexctx::build(module, ctx, &reports);
        ASSERT_EQ(docs.size(), 1u);
        const Dataset *ds = reports.front()->data("cdsAnalitico");
        ASSERT_TRUE(ds);
        ASSERT_EQ(ds->rowCount(), int(model.size()));

        const QList<QStringList> lines = annexctx::lines(docs.front());
        // Each row's line is searched from just after the previous row's line. This makes the
        // printed rows appear in the dataset's order, and keeps two rows with the same category
        // code from matching the same line.
        qsizetype at = 0;
        for (int i = 0; i < ds->rowCount(); ++i) {
            const int ficha = ds->value(i, "FICHA").toInt();
            SCOPED_TRACE(ficha);
            // The model row is found by record number rather than by position, because rows that
            // share a sort key may come in a different order in the two.
            const auto it = std::find_if(model.begin(), model.end(), [&](const yearmodel::AllocationRow &r) { return r.ficha == ficha; });
            ASSERT_NE(it, model.end());
            const yearmodel::AllocationRow &r = *it;
            // In the report's order: spending unit, functional code, category.
            EXPECT_EQ(QStringList({r.codlo, r.cfpro, r.catec}), QStringList({model[size_t(i)].codlo, model[size_t(i)].cfpro, model[size_t(i)].catec}));
            EXPECT_EQ(QStringList({ds->text(i, "ORG"), ds->text(i, "ORGAO"), ds->text(i, "UNID"), ds->text(i, "UNIDADE"),
                                   ds->text(i, "CODLO"), ds->text(i, "LOCAL"), ds->text(i, "CFPRO"), ds->text(i, "PROJATIV"),
                                   ds->text(i, "CATEC"), ds->text(i, "CATEGORIA"), ds->text(i, "ACAO")}),
                      QStringList({r.org, r.orgao, r.unid, r.unidade, r.codlo, r.local, r.cfpro, r.projativ, r.catec, r.categoria, r.acao}));
            EXPECT_EQ(ds->decimal(i, "DOTAC"), yearmodel::dec(r.dotac));
            EXPECT_EQ(ds->decimal(i, "Orcamentario"), yearmodel::dec(r.a.orcamentario));
            EXPECT_EQ(ds->decimal(i, "Extraorcamentario"), yearmodel::dec(r.a.extraorcamentario));
            EXPECT_EQ(ds->decimal(i, "Total"), yearmodel::dec(r.a.total));
            EXPECT_EQ(ds->decimal(i, "Realizada"), yearmodel::dec(r.a.realizada));
            EXPECT_EQ(ds->decimal(i, "Diferenca"), yearmodel::dec(r.a.diferenca));
            // The row as printed: category code and name, then the non-zero amounts.
            at = annexctx::findLine(lines, r.catec, at);
            ASSERT_GE(at, 0);
            // The printed category name may be cut to fit its column, so only a prefix of the
            // model's name is required.
            EXPECT_TRUE(r.categoria.startsWith(lines[at].value(1))) << lines[at].value(1).toStdString();
            EXPECT_EQ(lines[at].mid(2), printed(r.a, true));
            ++at;
        }
        // Group footers in print order, zero printed; the organ-unit's is hidden.
        auto footers = [&](const QString &caption, const std::vector<yearmodel::Group> &groups) {
            qsizetype from = 0;
            for (const yearmodel::Group &g : groups) {
                from = annexctx::findLine(lines, caption, from);
                ASSERT_GE(from, 0) << caption.toStdString() << ' ' << g.key.toStdString();
                EXPECT_EQ(lines[from].mid(1), printed(g.sum, false)) << caption.toStdString() << ' ' << g.key.toStdString();
                ++from;
            }
            EXPECT_EQ(annexctx::findLine(lines, caption, from), -1) << caption.toStdString();
        };
        footers("Total Funcional (Projeto/Atividade)", yearmodel::groupsByFuncional(model));
        footers("Total Local", yearmodel::groupsByLocal(model));
        footers("Total Orgão", yearmodel::groupsByOrg(model));
        // The organ-unit group prints its header but never a footer.
        EXPECT_EQ(annexctx::findLine(lines, "Total Unidade"), -1);

        const qsizetype tot = annexctx::findLine(lines, "Total Orçamentário");
        ASSERT_GE(tot, 0);
        EXPECT_EQ(lines[tot].mid(1), printed(yearmodel::grandTotal(model), false));
    }
}

// A reduction lowers the special credit: the model's December record of
// credit type ES (dotação 0) has an opening and a negative change.
TEST(AnexoVIIIFigures, SpecialCreditReductionLowersTheCredit)
{
    const demodata::Generator &g = yearmodel::generator();
    // Keeps the last ES record in the generator's list; 0 means the fixture has none, which the
    // assertion below rejects.
    int special = 0;
    for (const demodata::Ficha &f : g.fichas())
        if (f.credito == "ES")
            special = f.ficha;
    ASSERT_NE(special, 0);
    yearmodel::Cents plus = 0, minus = 0;
    for (const demodata::Alteration &a : g.alterations())
        if (a.ficha == special)
            (a.value > 0 ? plus : minus) += a.value;
    ASSERT_LT(minus, 0);
    ReportContext ctx = annexctx::onFixture(12);
    anexo_viii::Module module;
    std::vector<std::unique_ptr<rpt::Report>> reports;
    annexctx::build(module, ctx, &reports);
    const Dataset *ds = reports.front()->data("cdsAnalitico");
    ASSERT_TRUE(ds);
    const int row = ds->locate({"FICHA"}, {special});
    ASSERT_GE(row, 0);
    // A record with no allocation and type ES is extra-budgetary. Its budgeted column is zero, and
    // its extra column carries the net of its changes, lowered by the reduction.
    EXPECT_EQ(ds->decimal(row, "Orcamentario"), yearmodel::dec(0));
    EXPECT_EQ(ds->decimal(row, "Extraorcamentario"), yearmodel::dec(plus + minus));
    EXPECT_LT(plus + minus, plus);
}

TEST(AnexoVIIIFigures, GroupHeadersAndTitle)
{
    ReportContext ctx = annexctx::onFixture(12);
    anexo_viii::Module module;
    const std::vector<rpt::Document> docs = annexctx::build(module, ctx);
    const QStringList texts = docs.front().allTexts();
    EXPECT_TRUE(texts.contains("BALANCETE ORÇAMENTÁRIO DE DESPESA - DEZEMBRO DE 2017"));
    // Power, organ-unit, spending unit, then the functional code with the
    // project/activity name, or the action's name when the action code is not 0000.
    const QList<QStringList> printed = annexctx::lines(docs.front());
    // The first line whose first cell is "01" is the executive power's header. The next three
    // lines are its organ-unit, spending unit and first functional code headers.
    const qsizetype org = annexctx::findLine(printed, "01");
    ASSERT_GE(org, 0);
    EXPECT_EQ(printed.mid(org, 4), QList<QStringList>({{"01", "PODER EXECUTIVO"}, {"011", "GABINETE DO PREFEITO"},
                                                       {"011001", "GABINETE DO PREFEITO"},
                                                       {"04.122.0002.2002.0000", "MANUTENÇÃO DO GABINETE DO PREFEITO"}}));
    // Action 0001 prints the action's name, and action 0000 prints the project/activity name,
    // matching funcionalCaption.
    EXPECT_EQ(printed.value(annexctx::findLine(printed, "12.361.0004.2004.0001")), QStringList({"12.361.0004.2004.0001", "TRANSPORTE ESCOLAR"}));
    EXPECT_EQ(printed.value(annexctx::findLine(printed, "12.361.0004.2004.0000")),
              QStringList({"12.361.0004.2004.0000", "MANUTENÇÃO DO ENSINO FUNDAMENTAL"}));
    EXPECT_EQ(printed.value(annexctx::findLine(printed, "02")), QStringList({"02", "PODER LEGISLATIVO"}));
    // The power's header is not repeated on the following pages.
    EXPECT_EQ(texts.count("PODER EXECUTIVO"), 1);
}
