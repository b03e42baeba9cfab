// Demonstrativo III: statements, the bank summary and the cheque list on the fixture.
#include "bankdata.h"
#include "demonstratives/dmt03.h"
#include "firebird.h"
#include "displayformat.h"
#include "layout.h"
#include <QMap>
#include <gtest/gtest.h>

namespace {
// Builds the expected bank query. dc filters the outer DESCON alias and y filters the Y alias in
// both subqueries. Per bank, CHEQUEN sums the debits of groups 2 and 3, SALDOCNT sums the saldo of
// group 6, and SALDOBCO sums group 1.
QString banksSql(const QString &dc, const QString &y)
{
    return QStringLiteral("SELECT DC.BANCO||' - '||BC.NOME NBANCO, sum(CC.SALDO) SALDOBCO, (SELECT SUM(X.DEBIT) FROM "
                          "CONCILIACAO('03/31/2017') X INNER JOIN DESCON Y ON Y.CONTA = X.CONTA WHERE X.GRUPO IN (2,3) AND "
                          "Y.BANCO = DC.BANCO") +
           y +
           QStringLiteral(") CHEQUEN, (SELECT sum(X.SALDO) FROM CONCILIACAO('03/31/2017') X INNER JOIN DESCON Y ON  Y.CONTA = "
                          "X.CONTA WHERE X.GRUPO = 6 AND Y.BANCO = DC.BANCO") +
           y +
           QStringLiteral(") SALDOCNT FROM CONCILIACAO('03/31/2017') CC INNER JOIN DESCON DC ON DC.CONTA = CC.CONTA INNER JOIN "
                          "BANCOS BC ON DC.BANCO = BC.BANCO WHERE CC.GRUPO = 1 ") +
           dc + QStringLiteral(" GROUP BY DC.BANCO, BC.NOME ");
}
// dc is placed right before "ORDER BY" with no space between. A non-empty filter ends in a space,
// and with no filter the text reads "(2,3)ORDER BY".
QString chequesSql(const QString &dc)
{
    return QStringLiteral("SELECT DC.BANCO, CONCILIACAO.CHEQUE, CONCILIACAO.CREDIT, CONCILIACAO.DEBIT FROM "
                          "CONCILIACAO('03/31/2017') INNER JOIN DESCON DC ON DC.CONTA = CONCILIACAO.CONTA WHERE "
                          "CONCILIACAO.GRUPO IN (2,3)") +
           dc + QStringLiteral("ORDER BY DC.BANCO, CONCILIACAO.CHEQUE");
}
}

// The second field of each case is the DC-prefixed filter and the third is the same filter with
// the Y prefix.
TEST(Dmt03, StatementsForEachSelection)
{
    struct Case {
        bankdata::Selection sel;
        QString dc, y;
    } cases[] = {
        {{}, "", ""},
        {{"1", "", ""}, " AND DC.EMPRESA ='1' ", " AND Y.EMPRESA ='1' "},
        {{"", "002", ""}, " AND DC.VINGRUPO = '002' ", " AND Y.VINGRUPO = '002' "},
        {{"", "", "002"}, " AND DC.VINCODIGO = '002' ", " AND Y.VINCODIGO = '002' "},
        {{"1", "003", "001"},
         " AND DC.EMPRESA ='1'  AND DC.VINGRUPO = '003'  AND DC.VINCODIGO = '001' ",
         " AND Y.EMPRESA ='1'  AND Y.VINGRUPO = '003'  AND Y.VINCODIGO = '001' "},
        // A typed "DC." stays as typed in the subqueries.
        {{"", "DC.", ""}, " AND DC.VINGRUPO = 'DC.' ", " AND Y.VINGRUPO = 'DC.' "},
    };
    for (const Case &c : cases) {
        const ReportContext ctx = bankdata::offline(3, c.sel);
        EXPECT_EQ(dmt03::Module::banksSql(ctx), banksSql(c.dc, c.y)) << c.dc.toStdString();
        EXPECT_EQ(dmt03::Module::chequesSql(ctx), chequesSql(c.dc)) << c.dc.toStdString();
    }
}

namespace {
// Expected figures per bank, in cents. temCheque tells a CHEQUEN of null apart from a sum of 0.
struct BankFigures {
    qint64 livro = 0, cheques = 0;
    bool temCheque = false;
};
// Per bank: accounts opened by the day (closed ones too, as the procedure has them).
QMap<QString, BankFigures> expectedBanks(const QDate &d, const bankdata::Selection &sel)
{
    // Balances skip cash accounts, accounts opened after d and unselected accounts. Outstanding
    // cheques are then added to their account's bank under the same date and selection rules.
    QMap<QString, BankFigures> m;
    for (const bankdata::Conta &c : bankdata::contas()) {
        if (bankdata::isCash(c) || c.opened > d || !bankdata::selected(c, sel))
            continue;
        m[c.banco].livro += bankdata::saldo(c.conta, d);
    }
    for (const bankdata::Cheque &q : bankdata::chequesPendentes(d)) {
        const bankdata::Conta &c = bankdata::conta(q.conta);
        if (c.opened > d || !bankdata::selected(c, sel))
            continue;
        m[c.banco].cheques += q.cents;
        m[c.banco].temCheque = true;
    }
    return m;
}
}

TEST(Dmt03, BanksAndChequesOnFixture)
{
    struct Case {
        int month;
        bankdata::Selection sel;
    } cases[] = {{3, {}}, {4, {}}, {7, {}}, {12, {}}, {3, {"3", "", ""}}, {5, {"", "004", "002"}}};
    for (const Case &c : cases) {
        ReportContext ctx = bankdata::onFixture(c.month, c.sel);
        const auto expected = expectedBanks(ctx.DtFim, c.sel);
        const dmt03::Module::Data d = dmt03::Module::openData(ctx);
        // The query must return exactly one row per bank that has a qualifying account or cheque.
        ASSERT_EQ(d.banks->rowCount(), expected.size()) << c.month;
        for (int i = 0; i < d.banks->rowCount(); ++i) {
            // The bank code is the first three characters of "code - name", for example "001" from
            // "001 - BANCO DO BRASIL S.A.".
            const QString banco = d.banks->text(i, "NBANCO").left(3);
            ASSERT_TRUE(expected.contains(banco));
            const BankFigures &f = expected[banco];
            EXPECT_EQ(qRound64(d.banks->number(i, "SALDOBCO") * 100), f.livro) << banco.toStdString();
            // CHEQUEN is null only for a bank with no outstanding cheque. The next check expects
            // such a null to read as 0.
            EXPECT_EQ(d.banks->value(i, "CHEQUEN").isNull(), !f.temCheque) << banco.toStdString();
            EXPECT_EQ(qRound64(d.banks->number(i, "CHEQUEN") * 100), f.cheques) << banco.toStdString();
            // The real balance is the book balance plus the outstanding cheques, both in cents.
            EXPECT_EQ(qRound64(d.banks->number(i, "SALDOCNT") * 100), f.livro + f.cheques) << banco.toStdString();
        }
        // Cheques: numbered from 1 in bank, cheque order.
        qint64 soma = 0;
        int n = 0;
        // Expected count and total use the selection alone, with no opening-date check.
        for (const bankdata::Cheque &q : bankdata::chequesPendentes(ctx.DtFim))
            if (bankdata::selected(bankdata::conta(q.conta), c.sel)) {
                soma += q.cents;
                ++n;
            }
        ASSERT_EQ(d.cheques->rowCount(), n);
        qint64 lista = 0;
        for (int i = 0; i < n; ++i) {
            // IDs run 1..n in row order, and each row's bank plus cheque text must not sort before
            // the previous row's.
            EXPECT_EQ(d.cheques->value(i, "ID").toInt(), i + 1);
            lista += qRound64(d.cheques->number(i, "DEBIT") * 100);
            if (i > 0) {
                const QString a = d.cheques->text(i - 1, "BANCO") + d.cheques->text(i - 1, "CHEQUE");
                const QString b = d.cheques->text(i, "BANCO") + d.cheques->text(i, "CHEQUE");
                EXPECT_LE(a, b);
            }
        }
        // The DEBIT column must add up, in cents, to the fixture's outstanding cheques.
        EXPECT_EQ(lista, soma);
    }
}

TEST(Dmt03, PrintedConciliation)
{
    // A month with cheques outstanding and a bank without any.
    int month = 0;
    // Picks the first month that has outstanding cheques and at least one bank without any. The
    // assert fails if the fixture has no such month.
    for (int m = 1; m <= 12 && !month; ++m) {
        const QDate d = bankdata::offline(m).DtFim;
        bool semCheque = false;
        for (const BankFigures &f : expectedBanks(d, {}))
            semCheque |= !f.temCheque;
        if (semCheque && !bankdata::chequesPendentes(d).empty())
            month = m;
    }
    ASSERT_NE(month, 0);
    ReportContext ctx = bankdata::onFixture(month);
    const auto expected = expectedBanks(ctx.DtFim, {});
    const int cheques = int(bankdata::chequesPendentes(ctx.DtFim).size());
    const QString dia = ctx.DtFim.toString("dd/MM/yyyy");

    // Each pass builds a new module. "1" must be present and cheques+1 absent, so the second print
    // numbers from 1 again rather than going on from the first.
    for (int vez = 0; vez < 2; ++vez) { // a second print numbers from 1 again
        dmt03::Module m;
        reports::ReportJob job(m, ctx, QString());
        auto docs = reports::buildDocuments(m, ctx, job);
        ASSERT_EQ(docs.size(), 1u);
        const QStringList all = docs[0].allTexts();
        EXPECT_TRUE(all.contains(QString::fromUtf8("Conciliação Bancária")));
        EXPECT_TRUE(all.contains(QString::fromUtf8("Demonstrativo Nº 03")));
        EXPECT_TRUE(all.contains(QString::fromUtf8("ANEXO I - Demonstrativos")));
        // One "Saldo em" and one "Saldo real em" line per bank, both dated DtFim.
        EXPECT_EQ(all.count("Saldo em " + dia), expected.size());
        EXPECT_EQ(all.count("Saldo real em " + dia), expected.size());
        // "0,00" comes from the bank without outstanding cheques.
        EXPECT_TRUE(all.contains("0,00"));
        EXPECT_TRUE(all.contains(QString::fromUtf8("Relação dos Cheques Emitidos e Não Descontados")));
        EXPECT_TRUE(all.contains("SOMA"));
        EXPECT_TRUE(all.contains("1"));
        EXPECT_TRUE(all.contains(QString::number(cheques)));
        EXPECT_FALSE(all.contains(QString::number(cheques + 1)));
        qint64 soma = 0;
        for (const auto &q : bankdata::chequesPendentes(ctx.DtFim))
            soma += q.cents;
        // The SOMA total is the sum of all outstanding cheques, formatted with the report's mask.
        EXPECT_TRUE(all.contains(DisplayFormat::formatNumber(soma / 100.0, "#,0.00;-#,0.00")));
    }
}

TEST(Dmt03, NoOutstandingChequePrintsTheBanks)
{
    // The chamber's account in January, selected alone: no cheque at all.
    ReportContext ctx = bankdata::onFixture(1, {"2", "", ""});
    // Checks whether any outstanding cheque belongs to an account with emp 2. If one does, the
    // test's premise fails and it is skipped rather than failed.
    bool any = false;
    for (const auto &q : bankdata::chequesPendentes(ctx.DtFim))
        any |= bankdata::conta(q.conta).emp == 2;
    if (any)
        GTEST_SKIP() << "the chamber has cheques outstanding in January";
    dmt03::Module m;
    reports::ReportJob job(m, ctx, QString());
    auto docs = reports::buildDocuments(m, ctx, job);
    const QStringList all = docs[0].allTexts();
    EXPECT_TRUE(all.contains(QString::fromUtf8("001 - BANCO DO BRASIL S.A.")));
    EXPECT_TRUE(all.contains("0,00"));
    // The balance of account "11111-1" at DtFim must appear, formatted with the report's number
    // mask.
    EXPECT_TRUE(all.contains(DisplayFormat::formatNumber(bankdata::saldo("11111-1", ctx.DtFim) / 100.0, "#,0.00;-#,0.00")));
}
