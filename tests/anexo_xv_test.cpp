// Anexo XV: the statement pieces as text, the commitments against the demo
// generator's model (tests/support/extramodel), the month's identity row by
// row, and the printed page.
#include "annexctx.h"
#include "displayformat.h"
#include "errors.h"
#include "extramodel.h"
#include "monthly/anexo_xv.h"
#include <gtest/gtest.h>

using annexctx::Selection;
using extramodel::CommitmentRow;

// pecas splits the filter into W1 (kinds), W2 (fund link), N (entity) and C (connector), and every
// builder below splices them in that order just before its date clause.
TEST(AnexoXVSql, Pieces)
{
    // orc covers non-extra commitments, restos covers extra ones whose BALCO starts with 3211, and
    // extra covers extra ones with any other BALCO.
    const QString orc = "DD.EXTRA='N' ", restos = "(DD.BALCO LIKE '3211%' AND DD.EXTRA='S' ) ",
                  extra = "(DD.BALCO NOT LIKE '3211%' AND DD.EXTRA='S' ) ";
    struct Case {
        const char *name;
        anexo_xv::Opcoes o;
        Selection sel;
        // W2 opens with WHERE only when W1 is empty, and C is " where " only when neither has
        // opened a clause yet, so an entity alone lands on the join's ON condition; a quote in the
        // code is doubled, as in "0'2" becoming "0''2".
        QString W1, W2, N, C;
    } cases[] = {
        {"default", {}, {}, " WHERE   (" + orc + ")", "", "", " and "},
        // No box: every commitment; an entity alone continues the last join.
        {"no box, entity", {false, false, false}, {"2", "", ""}, "", "", " and DD.empresa = 2", " where "},
        {"no box, code", {false, false, false}, {"", "", "002"}, "", " WHERE DP.VINCODIGO = '002' ", "", " and "},
        {"all boxes, all filters", {true, true, true}, {"1", "004", "0'2"},
         " WHERE   (" + orc + " OR " + restos + " OR " + extra + ")", " AND DP.VINGRUPO = '004'  AND DP.VINCODIGO = '0''2' ",
         " and DD.empresa = 1", " and "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // April, so the statements use 04/30 as the end, 04/01 as the start and 03/31 as the eve.
        const ReportContext ctx = annexctx::offline(4, c.sel);
        const anexo_xv::Pecas p = anexo_xv::pecas(ctx, c.o);
        EXPECT_EQ(p.W1, c.W1);
        EXPECT_EQ(p.W2, c.W2);
        EXPECT_EQ(p.N, c.N);
        EXPECT_EQ(p.C, c.C);
        const QString mid = c.W1 + c.W2 + c.N + c.C;
        // The amount still to pay per commitment is the committed sum minus the paid sum as of the
        // month's last day.
        EXPECT_EQ(anexo_xv::saldoSql(ctx, c.o), " select DP.pkemp, sum(DP.vadem) - sum(DP.vapag)apagar  from calcula_situacao('04/30/2017') "
                                                "DP  LEFT JOIN DESDIS DD ON DD.FICHA = DP.FICHA " + mid + "DP.DATAE<='04/30/2017'  group by DP.pkemp");
        // The balance before the month is taken at the end of its eve.
        EXPECT_EQ(anexo_xv::anteriorSql(ctx, c.o), " select DP.pkemp, sum(DP.vadem) -sum(DP.vapag) ApagarAnterior from "
                                                   "calcula_situacao('03/31/2017') DP  LEFT JOIN DESDIS DD ON DD.FICHA = DP.FICHA " +
                                                       mid + "DP.datae<'04/01/2017'  group by DP.pkemp");
        // The listing covers every commitment dated by the month's end, ordered by commitment
        // number.
        EXPECT_EQ(anexo_xv::analiticoSql(ctx, c.o), "select dp.pkemp, dd.codlo, dd.cfpro, dd.catec, dp.nempg,  dp.codif, df.nome  from "
                                                    "despes dp  inner join desdis dd On dd.ficha = dp.ficha  inner join desfor df On "
                                                    "df.codif = dp.codif" + mid + "DP.DATAE<='04/30/2017' order by dp.nempg");
        // Only the tail is pinned, which keeps the period statement to commitments dated within
        // April.
        EXPECT_TRUE(anexo_xv::periodoSql(ctx, c.o).endsWith(mid + " DP.datae >= '04/01/2017' And DP.datae <= '04/30/2017'  group by DP.pkemp"));
    }
}

TEST(AnexoXVSql, OptionsAndRounding)
{
    ReportContext ctx = annexctx::offline(4);
    // With no options set, only the budget box counts as checked.
    anexo_xv::Opcoes o = anexo_xv::opcoes(ctx);
    EXPECT_TRUE(o.orc);
    EXPECT_FALSE(o.extra || o.restos || o.todos);
    ctx.options = {{"CHECKORC", "N"}, {"CHECKEXTRA", "S"}, {"CHECKRESTOS", "1"}, {"ListBox1", "1"}};
    o = anexo_xv::opcoes(ctx);
    EXPECT_TRUE(!o.orc && o.extra && o.restos && o.todos);
    // Any ListBox1 value other than those accepted, such as "2", or a non-boolean box value such
    // as "talvez", throws instead of defaulting.
    ctx.options = {{"ListBox1", "2"}};
    EXPECT_THROW(anexo_xv::opcoes(ctx), AppError);
    ctx.options = {{"CHECKORC", "talvez"}};
    EXPECT_THROW(anexo_xv::opcoes(ctx), AppError);
    // Amounts count to the cent.
    EXPECT_TRUE(anexo_xv::zeroAoCentavo(QVariant()));
    EXPECT_TRUE(anexo_xv::zeroAoCentavo(0.004));
    EXPECT_TRUE(anexo_xv::zeroAoCentavo(-0.004));
    EXPECT_FALSE(anexo_xv::zeroAoCentavo(0.01));
    EXPECT_FALSE(anexo_xv::zeroAoCentavo(QVariant::fromValue(Decimal(-1, 2))));
}

// ---- Figures on the fixture -----------------------------------------------
// Expectations come from the generator's commitments and payments
// (tests/support/extramodel), never from the database.

namespace {

// Rows are keyed by PKEMP, so the output is ordered by PKEMP whatever order the dataset uses, and
// a repeated PKEMP keeps only its last row; amounts become cents through rescaled(2).units().
std::vector<CommitmentRow> rowsOf(const Dataset &ds)
{
    std::map<int, CommitmentRow> byPk;
    auto cents = [&](int r, const char *f) { return ds.decimal(r, f).rescaled(2).units(); };
    for (int r = 0; r < ds.rowCount(); ++r) {
        const int pk = ds.value(r, "PKEMP").toInt();
        byPk[pk] = {pk, ds.value(r, "NEMPG").toInt(), cents(r, "SaldoAnterior"), cents(r, "EmpenhadoMes"), cents(r, "PagoMes"),
                    cents(r, "SaldoAtual")};
    }
    std::vector<CommitmentRow> out;
    for (const auto &[_, row] : byPk)
        out.push_back(row);
    return out;
}


QString money(yearmodel::Cents c) { return DisplayFormat::formatDecimal(yearmodel::dec(c), "#,0.00;-#,0.00"); }

anexo_xv::Dados calcular(int month, const extramodel::Kinds &k, bool todos, const Selection &s)
{
    ReportContext ctx = annexctx::onFixture(month, s);
    return anexo_xv::calcular(ctx, {k.orc, k.extra, k.restos, todos});
}

}

// 3 months, 4 kind sets, 4 selections and 2 modes give 96 comparisons against the model.
TEST(AnexoXVFigures, CommitmentsPerMonthKindAndSelection)
{
    // The last kind set, with no box checked, selects every commitment, as the Pieces test shows.
    const extramodel::Kinds kinds[] = {{true, false, false}, {false, false, true}, {false, true, false}, {false, false, false}};
    const Selection selections[] = {{}, {"1", "", ""}, {"3", "", ""}, {"", "001", "001"}};
    for (int month : {1, 5, 9}) {
        for (const extramodel::Kinds &k : kinds) {
            for (const Selection &s : selections) {
                for (bool todos : {false, true}) {
                    SCOPED_TRACE(QStringLiteral("month %1, kinds %2%3%4, todos %5, entity '%6', fund link '%7/%8'")
                                     .arg(month).arg(k.orc).arg(k.extra).arg(k.restos).arg(todos)
                                     .arg(s.empresa, s.grupo, s.codigo).toStdString());
                    const std::vector<CommitmentRow> want = extramodel::anexoXV(month, k, todos, s);
                    EXPECT_EQ(rowsOf(*calcular(month, k, todos, s).analitico), want);
                    // Deposits are paid over the day they are committed, but for the
                    // ISS withheld in May and September, paid over the month after.
                    const bool extraOnly = k.extra && !k.orc && !k.restos;
                    // Non-emptiness is asserted where the model should have rows, so the
                    // comparison above cannot pass merely because both sides are empty; extra-only
                    // January is excluded.
                    if (s.empresa.isEmpty() && s.grupo.isEmpty() && todos && (!extraOnly || month != 1)) {
                        EXPECT_FALSE(want.empty());
                    }
                }
            }
        }
    }
}

// Saldo Atual = Saldo Anterior + Empenhado no Mês - Baixa no Mês on every
// line: a payment in the month on an older commitment shows in Baixa.
TEST(AnexoXVFigures, EveryLineBalances)
{
    int olderPaid = 0;
    for (int month = 1; month <= 12; ++month) {
        const anexo_xv::Dados d = calcular(month, {true, true, true}, true, {});
        const Dataset &a = *d.analitico;
        ASSERT_GT(a.rowCount(), 0) << month;
        for (int r = 0; r < a.rowCount(); ++r) {
            // Values are read as Decimal, not double, so the identity holds to the cent.
            const Decimal ant = a.decimal(r, "SaldoAnterior"), emp = a.decimal(r, "EmpenhadoMes"), pago = a.decimal(r, "PagoMes"),
                          atual = a.decimal(r, "SaldoAtual");
            // Rescaling both sides to two places makes numbers of different scale compare equal;
            // for example 100.00 + 50.00 - 30.00 must give 120.00.
            EXPECT_EQ((ant + emp - pago).rescaled(2), atual.rescaled(2)) << "month " << month << " NE " << a.text(r, "NEMPG").toStdString();
            // Counts lines where a commitment from an earlier month is paid in this one, the case
            // that puts a nonzero value in both SaldoAnterior and PagoMes.
            olderPaid += !ant.isZero() && !pago.isZero() ? 1 : 0;
        }
    }
    EXPECT_GT(olderPaid, 0); // the case the lines must show
}

TEST(AnexoXVFigures, ModesLeaveOutWhatTheyShould)
{
    // "Somente com Saldo à Pagar": nothing to pay at the month's end, no line.
    // "Todos com Movimentação": also what was to pay before; a commitment
    // made and paid within the month still has no line.
    const int month = 4;
    const std::vector<CommitmentRow> saldo = rowsOf(*calcular(month, {}, false, {}).analitico);
    const std::vector<CommitmentRow> todos = rowsOf(*calcular(month, {}, true, {}).analitico);
    // In balance-only mode, every line still has something to pay at the month's end.
    for (const CommitmentRow &r : saldo)
        EXPECT_NE(r.atual, 0) << r.nempg;
    int paidOff = 0;
    for (const CommitmentRow &r : todos) {
        EXPECT_TRUE(r.atual != 0 || r.anterior != 0) << r.nempg;
        paidOff += r.atual == 0 ? 1 : 0;
    }
    EXPECT_GT(paidOff, 0);
    // The two modes differ by exactly the lines settled within the month.
    EXPECT_EQ(todos.size(), saldo.size() + size_t(paidOff));
    // Made and paid off in April: in the model, but on no line.
    int inMonth = 0;
    for (const demodata::Commitment &c : yearmodel::generator().commitmentRows()) {
        if (c.pkempa != 0 || c.date.month() != month || c.tpem == "DA")
            continue;
        const auto sameCommitment = [&](const CommitmentRow &r) { return r.pkemp == c.pkemp; };
        if (std::none_of(todos.begin(), todos.end(), sameCommitment))
            ++inMonth;
    }
    // At least one must exist, so the leaving-out is actually exercised.
    EXPECT_GT(inMonth, 0);
}

TEST(AnexoXVFigures, PrintedPage)
{
    ReportContext ctx = annexctx::onFixture(4, {"1", "", ""});
    // Assigning the options replaces them all, so CHECKORC is absent; the model below still uses
    // orc true because an absent box reads as checked.
    ctx.options = {{"CHECKRESTOS", "S"}, {"ListBox1", "1"}};
    anexo_xv::Module module;
    const std::vector<rpt::Document> docs = annexctx::build(module, ctx);
    const QList<QStringList> lines = annexctx::lines(docs.front());
    const std::vector<CommitmentRow> want = extramodel::anexoXV(4, {true, false, true}, true, {"1", "", ""});
    ASSERT_FALSE(want.empty());
    CommitmentRow total;
    for (const CommitmentRow &r : want) {
        total.anterior += r.anterior;
        total.empenhado += r.empenhado;
        total.pago += r.pago;
        total.atual += r.atual;
    }
    // findLine returns a negative index when nothing matches; the totals line must be exactly the
    // label followed by the four column sums.
    const qsizetype t = annexctx::findLine(lines, "TOTAIS");
    ASSERT_GE(t, 0);
    EXPECT_EQ(lines[t], QStringList({"TOTAIS", money(total.anterior), money(total.empenhado), money(total.pago), money(total.atual)}));
    const QStringList texts = docs.front().allTexts();
    EXPECT_TRUE(texts.contains(QString::fromUtf8("RELAÇÃO DE EMPENHOS À PAGAR - ABRIL DE 2017")));
    for (const char *head : {"Local", "Funcional Programática", "Categoria Econ.", "Empenho", "Credor", "Saldo Anterior",
                             "Empenhado Mês", "Baixa no Mês", "Saldo Atual"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(head))) << head;
}
