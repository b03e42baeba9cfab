// The annual annexes against the monthly ones for December, where both
// state the same amounts: payables (annual IV, monthly XV) and the bank
// balances at year end (annual X, monthly XVIII).
#include "annexctx.h"
#include "annual/anexo_anual_iv.h"
#include "annual/anexo_anual_x.h"
#include "fixturedb.h"
#include "monthly/anexo_xv.h"
#include "monthly/anexo_xviii.h"
#include <gtest/gtest.h>
#include <map>

namespace {
qint64 cents(const Dataset &ds, int row, const char *field) { return ds.decimal(row, field).rescaled(2).units(); }

std::unique_ptr<rpt::Report> built(reports::ReportModule &m, ReportContext &ctx)
{
    std::vector<std::unique_ptr<rpt::Report>> reports;
    annexctx::build(m, ctx, &reports);
    return std::move(reports.front());
}
}

// Every commitment the annual list leaves to pay is one December's Anexo XV
// (every kind, only those with something to pay) leaves to pay at the
// month's end, with the same amount; the totals agree.
TEST(AnexoAnualCross, PayablesAgreeWithDecembersUnpaidCommitments)
{
    ReportContext ctx = annexctx::onFixture(12);
    anexo_anual_iv::Module iv;
    const std::unique_ptr<rpt::Report> r = built(iv, ctx);
    const Dataset &annual = *r->data("cdsAnalitico");
    const anexo_xv::Dados xv = anexo_xv::calcular(ctx, {true, true, true, false});
    const Dataset &monthly = *xv.analitico;

    std::map<int, qint64> a, m;
    qint64 ta = 0, tm = 0;
    for (int i = 0; i < annual.rowCount(); ++i) {
        a[annual.value(i, "NEMPG").toInt()] += cents(annual, i, "VALOR");
        ta += cents(annual, i, "VALOR");
    }
    for (int i = 0; i < monthly.rowCount(); ++i) {
        m[monthly.value(i, "NEMPG").toInt()] += cents(monthly, i, "SaldoAtual");
        tm += cents(monthly, i, "SaldoAtual");
    }
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, m);
    EXPECT_EQ(ta, tm);
}

// Each account December's Anexo XVIII lists has the same year-end balance in
// annual Anexo X; accounts closed before December print there with nothing
// left; the totals agree.
TEST(AnexoAnualCross, YearEndBalancesAgreeWithDecembersBankDetail)
{
    ReportContext ctx = annexctx::onFixture(12);
    anexo_anual_x::Module x;
    const std::unique_ptr<rpt::Report> rx = built(x, ctx);
    const Dataset &annual = *rx->data("cdsAnalitico");
    anexo_xviii::Module xviii;
    const std::unique_ptr<rpt::Report> rm = built(xviii, ctx);
    const Dataset &monthly = *rm->data("cdsAnalitico");

    std::map<QString, qint64> a, m;
    for (int i = 0; i < annual.rowCount(); ++i)
        a[annual.text(i, "CONTA")] += cents(annual, i, "SALDO");
    for (int i = 0; i < monthly.rowCount(); ++i)
        m[monthly.text(i, "CONTA")] += cents(monthly, i, "TOTAL");
    ASSERT_FALSE(m.empty());
    qint64 ta = 0, tm = 0;
    for (const auto &[conta, saldo] : a) {
        ta += saldo;
        if (m.count(conta))
            EXPECT_EQ(saldo, m.at(conta)) << conta.toStdString();
        else
            EXPECT_EQ(saldo, 0) << conta.toStdString() << " is not in December's list";
    }
    for (const auto &[conta, saldo] : m) {
        tm += saldo;
        EXPECT_TRUE(a.count(conta)) << conta.toStdString();
    }
    EXPECT_EQ(ta, tm);
}
