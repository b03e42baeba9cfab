// Anexo XVI: the statement as text, the month's advances against the demo
// generator's model (tests/support/extramodel), and the printed page.
#include "annexctx.h"
#include "displayformat.h"
#include "extramodel.h"
#include "firebird.h"
#include "monthly/anexo_xvi.h"
#include <gtest/gtest.h>
#include <set>

using annexctx::Selection;
using extramodel::AdvanceRow;

namespace {
// VALOR is VADEM minus ANULA, so an advance's annulled part is left out of its value.
const QString kSelect = "SELECT DP.NEMPG, DF.NOME, VW.DTPAG CONCESSAO, DA2.DTPRESTACAO COMPROVACAO, COALESCE(SUB.ORDPG,EMP.ORDPG) "
                        "ORDEM_AD, DA.ORDCRE ORDEM_DA, (DP.VADEM-DP.ANULA) VALOR, DP.TPEM TPEM_AD, DA.TPEM TPEM_DA FROM ";
// Everything after the VW source up to the opening quote of the month, which the tests append as
// "03' " followed by the filter.
const QString kJoins = " INNER JOIN DESPES DP ON DP.PKEMP = VW.PKEMP INNER JOIN DESDIS ON DESDIS.FICHA = DP.FICHA INNER JOIN DESFOR "
                       "DF ON DF.CODIF = DP.CODIF LEFT JOIN DESPES DA ON DA .NEMPG = DP.NEMPG AND DA.TPEM='DA' LEFT JOIN DESPESAD "
                       "DA2 ON DA2.PKEMP = VW.PKEMP LEFT JOIN SUBORD SUB ON SUB.PKEMP = VW.PKEMP LEFT JOIN empord EMP ON EMP.PKEMP = "
                       "VW.PKEMP WHERE DP.TPEM='AD' AND EXTRACT(MONTH FROM VW.DTPAG)='";
}

// Unlike Anexo XV, the entity here is quoted and filtered on DESDIS, and a quote in the code is
// doubled.
TEST(AnexoXVISql, StatementPerSelection)
{
    struct Case {
        const char *name;
        Selection sel;
        const char *f;
    } cases[] = {
        {"none", {}, ""},
        {"entity", {"2", "", ""}, " AND DESDIS.EMPRESA ='2' "},
        {"all", {"1", "004", "002"}, " AND DESDIS.EMPRESA ='1'  AND DP.VINGRUPO = '004'  AND DP.VINCODIGO = '002' "},
        {"quote", {"", "", "0'2"}, " AND DP.VINCODIGO = '0''2' "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportContext ctx = annexctx::offline(3, c.sel);
        const QString f = QString::fromUtf8(c.f);
        EXPECT_EQ(anexo_xvi::filtro(ctx), f);
        // The view form reads VIEWVAPAG; analiticoSql instead groups RATEIO_PAGAMENTO inline by
        // commitment, sub-number, order and date, restricted to AD commitments of the month.
        EXPECT_EQ(anexo_xvi::analiticoViewSql(ctx), kSelect + "VIEWVAPAG VW" + kJoins + "03' " + f + " ORDER BY VW.DTPAG, DP.NEMPG ");
        // The month's advances grouped first, as VIEWVAPAG groups them.
        EXPECT_EQ(anexo_xvi::analiticoSql(ctx),
                  kSelect + "(SELECT R.PKEMP, R.NUMSUB, R.ORDPG, R.DTLAN DTPAG, SUM(R.VALOR) VAPAG FROM RATEIO_PAGAMENTO R INNER JOIN "
                            "DESPES X ON X.PKEMP = R.PKEMP WHERE X.TPEM='AD' AND EXTRACT(MONTH FROM R.DTLAN)='03' GROUP BY R.PKEMP, "
                            "R.NUMSUB, R.ORDPG, R.DTLAN) VW" +
                      kJoins + "03' " + f + " ORDER BY VW.DTPAG, DP.NEMPG ");
    }
}

// ---- Figures on the fixture -----------------------------------------------
// Expectations come from the generator's commitments and payment orders
// (tests/support/extramodel), never from the database.

namespace {

// The dataset's own order is kept, unlike Anexo XV's rowsOf, so the report's ordering is compared
// too; every row must be an AD commitment, and a null COMPROVACAO becomes an invalid date.
std::vector<AdvanceRow> rowsOf(const Dataset &ds)
{
    std::vector<AdvanceRow> out;
    for (int r = 0; r < ds.rowCount(); ++r) {
        EXPECT_EQ(ds.text(r, "TPEM_AD"), "AD");
        out.push_back({ds.value(r, "NEMPG").toInt(), ds.value(r, "ORDEM_AD").toInt(), ds.value(r, "CONCESSAO").toDateTime().date(),
                       ds.value(r, "COMPROVACAO").toDateTime().date(), ds.decimal(r, "VALOR").rescaled(2).units()});
    }
    return out;
}


QString money(yearmodel::Cents c) { return DisplayFormat::formatDecimal(yearmodel::dec(c), "#,0.00;-#,0.00"); }

}

TEST(AnexoXVIFigures, AdvancesOfTheMonth)
{
    const Selection selections[] = {{}, {"1", "", ""}, {"3", "", ""}, {"", "001", "001"}, {"", "003", ""}};
    // Advances partly given back (annulled before payment) in March and August.
    std::set<int> givenBack;
    // Advances with a negative commitment row are the ones partly given back.
    for (const demodata::Commitment &c : yearmodel::generator().commitmentRows())
        if (c.tpem == "AD" && c.value < 0)
            givenBack.insert(c.nempg);
    int givenBackListed = 0;
    // Four months with five selections give 20 runs; April is included to check that an empty
    // month also matches the model.
    for (int month : {3, 4, 8, 12}) {
        for (const Selection &s : selections) {
            SCOPED_TRACE(QStringLiteral("month %1, entity '%2', fund link '%3/%4'").arg(month).arg(s.empresa, s.grupo, s.codigo).toStdString());
            ReportContext ctx = annexctx::onFixture(month, s);
            anexo_xvi::Module module;
            std::vector<std::unique_ptr<rpt::Report>> reports;
            annexctx::build(module, ctx, &reports);
            // The first built report's cdsAnalitico dataset is the data the page prints from.
            const std::vector<AdvanceRow> got = rowsOf(*reports.front()->data("cdsAnalitico"));
            const std::vector<AdvanceRow> want = extramodel::anexoXVI(month, s);
            EXPECT_EQ(got, want);
            // The statement read through VIEWVAPAG gives the same rows.
            EXPECT_EQ(rowsOf(ctx.db->query(anexo_xvi::analiticoViewSql(ctx))), got);
            // Paid once in full, each advance's value is what its order paid
            // out: an advance partly given back counts without that part.
            yearmodel::Cents sum = 0;
            for (const AdvanceRow &r : got)
                sum += r.valor;
            EXPECT_EQ(sum, extramodel::advancesPaid(month, s));
            // April has no paid advances, so non-emptiness is asserted only for the other months
            // and only without entity or group filters.
            if (s.empresa.isEmpty() && s.grupo.isEmpty() && month != 4) {
                EXPECT_FALSE(want.empty());
            }
            for (const AdvanceRow &r : want)
                givenBackListed += s.empresa.isEmpty() && s.grupo.isEmpty() && givenBack.count(r.nempg) ? 1 : 0;
        }
    }
    EXPECT_GE(givenBackListed, 2);
}

TEST(AnexoXVIFigures, PrintedPage)
{
    struct Case {
        const char *name;
        int month;
        Selection sel;
    } cases[] = {{"March", 3, {}}, {"August, entity 1", 8, {"1", "", ""}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReportContext ctx = annexctx::onFixture(c.month, c.sel);
        anexo_xvi::Module module;
        const std::vector<rpt::Document> docs = annexctx::build(module, ctx);
        const QList<QStringList> lines = annexctx::lines(docs.front());
        const std::vector<AdvanceRow> want = extramodel::anexoXVI(c.month, c.sel);
        ASSERT_FALSE(want.empty());
        yearmodel::Cents total = 0;
        qsizetype at = 0;
        for (size_t i = 0; i < want.size(); ++i) {
            const AdvanceRow &r = want[i];
            // Ordem, Nome, Concessão, Comprovação, N.E., O.P., Valores.
            at = annexctx::findLine(lines, QString::number(i + 1), at);
            ASSERT_GE(at, 0) << i;
            const QStringList &l = lines[at];
            QStringList tail{r.concessao.toString("dd/MM/yyyy")};
            // An advance not yet proven has no comprovação date, so its line has one column fewer
            // and the tail shrinks to match.
            if (r.comprovacao.isValid())
                tail << r.comprovacao.toString("dd/MM/yyyy");
            tail << QString::number(r.nempg) << QString::number(r.ordpg) << money(r.valor);
            // Only the trailing columns are compared, leaving the order number and name at the
            // front unchecked.
            EXPECT_EQ(l.mid(l.size() - tail.size()), tail) << l.join(" | ").toStdString();
            total += r.valor;
            ++at;
        }
        const qsizetype t = annexctx::findLine(lines, "TOTAIS");
        ASSERT_GE(t, 0);
        EXPECT_EQ(lines[t], QStringList({"TOTAIS", money(total)}));
        // When advances exist, the no-movement text must not be printed.
        EXPECT_FALSE(docs.front().allTexts().contains(anexo_xvi::kSemMovimento));
    }
}

TEST(AnexoXVIFigures, MonthWithoutAdvances)
{
    // No advance is paid in April in the demo.
    ASSERT_TRUE(extramodel::anexoXVI(4).empty());
    ReportContext ctx = annexctx::onFixture(4);
    anexo_xvi::Module module;
    const std::vector<rpt::Document> docs = annexctx::build(module, ctx);
    const QList<QStringList> lines = annexctx::lines(docs.front());
    const qsizetype t = annexctx::findLine(lines, "TOTAIS");
    ASSERT_GE(t, 0);
    // An empty month still prints the totals line with a zero, plus the no-movement line and the
    // titled header.
    EXPECT_EQ(lines[t], QStringList({"TOTAIS", "0,00"}));
    EXPECT_GE(annexctx::findLine(lines, anexo_xvi::kSemMovimento), 0);
    EXPECT_TRUE(docs.front().allTexts().contains(QString::fromUtf8("QUADRO DE ADIANTAMENTOS - ABRIL DE 2017")));
}
