// Demonstrativo VIII: the statements, the paid-amount redistribution and the
// rows on the fixture. Expected rows are worked out from the demo generator's
// own commitments, liquidations and payments (yearmodel::generator()), with
// the unpaid-commitment situation at a day written out in plain sums.
#include "annexctx.h"
#include "demonstratives/dmt08.h"
#include "displayformat.h"
#include "errors.h"
#include "db/generator/demodb.h"
#include "firebird.h"
#include "fixturedb.h"
#include <QTemporaryDir>
#include "layout.h"
#include "yearmodel.h"
#include <gtest/gtest.h>
#include <map>

namespace {
using yearmodel::Cents;
// A two-place Decimal from a double, as calcFields takes its amounts.
Decimal dec(double v) { return Decimal::fromDouble(v, 2); }
// Rounds an amount to whole cents, e.g. 12.34 becomes 1234.
Cents cents(double v) { return qRound64(v * 100); }
Cents cents(const QVariant &v) { return cents(values::toDouble(v)); }
// The second section of the pattern keeps a leading minus on negative amounts.
QString money(Cents c) { return DisplayFormat::formatNumber(double(c) / 100, QStringLiteral("#,0.00;-#,0.00")); }
}

TEST(Dmt08, PaidAmountsMoveToTheOtherKind)
{
    struct Case {
        const char *what;
        // proc and nproc are registered processed and not processed amounts, and ant is the amount
        // brought forward. empP/subP are paid on processed, directly and through parcels, and
        // empNP/subNP are the same for not processed. pagoP, pagoNP and saldo are the expected
        // results.
        double proc, nproc, ant, empP, subP, empNP, subNP;
        QVariant anulado;
        double pagoP, pagoNP, saldo;
    } cases[] = {
        // Registered 100 processed and 50 not: 120 paid on processed leaves 20 on the other kind.
        {"excess of processed", 100, 50, 0, 120, 0, 0, 0, QVariant(), 100, 20, 30},
        {"with a cancellation", 100, 50, 0, 120, 0, 0, 0, QVariant(-10.0), 100, 20, 20},
        {"positive cancellation subtracts too", 100, 50, 0, 120, 0, 0, 0, QVariant(10.0), 100, 20, 20},
        {"excess of not processed", 100, 50, 0, 0, 0, 70, 10, QVariant(), 30, 50, 70},
        // Paid 30 on 20 registered: the overpayment ends on the processed kind.
        {"both excesses", 10, 10, 0, 15, 0, 15, 0, QVariant(), 20, 10, -10},
        // Brought forward only: nothing is moved.
        {"nothing registered", 0, 0, 300, 120, 30, 40, 0, QVariant(), 150, 40, 110},
        {"parcels add to the commitment", 200, 0, 0, 50, 25, 0, 0, QVariant(), 75, 0, 125},
    };
    for (const Case &c : cases) {
        dmt08::Amounts a{dec(c.proc), dec(c.nproc), dec(c.ant), c.anulado, dec(c.empP), dec(c.subP), dec(c.empNP), dec(c.subNP)};
        // Worked case "excess of processed": 120 paid on processed against 100 registered caps
        // pagoP at 100 and moves 20 to pagoNP. Saldo is 100+50+0-120 = 30. A cancellation of 10,
        // whatever its sign, lowers that to 20. With nothing registered, 300 brought forward minus
        // 190 paid leaves 110.
        const dmt08::Calculated r = dmt08::calcFields(a);
        EXPECT_EQ(r.pagoP, dec(c.pagoP)) << c.what;
        EXPECT_EQ(r.pagoNP, dec(c.pagoNP)) << c.what;
        EXPECT_DOUBLE_EQ(r.saldo, c.saldo) << c.what;
        // The cancellation is returned as given, and as zero when the variant is null.
        EXPECT_DOUBLE_EQ(r.anulado, c.anulado.isNull() ? 0 : c.anulado.toDouble()) << c.what;
    }
}

TEST(Dmt08, StatementsQualifyTheDateAndTakeOneYear)
{
    // Month 3 with entity 2, group 003 and code 001, so all three filter terms are present.
    ReportContext ctx = annexctx::offline(3, {"2", "003", "001"});
    // The entity term is taken from DESDIS, while group and code are taken from DESPES. Each term
    // carries its own leading and trailing space.
    const QString f = " AND DESDIS.EMPRESA ='2'  AND DESPES.VINGRUPO = '003'  AND DESPES.VINCODIGO = '001' ";
    EXPECT_EQ(dmt08::Module::filterText(ctx), f);
    const QList<reports::Statement> st = dmt08::Module().statements(ctx);
    QStringList names;
    for (const reports::Statement &s : st) {
        names << s.name;
        // The entity and fund-link terms restrict every statement.
        EXPECT_TRUE(s.sql.contains(f)) << s.name.toStdString();
        // No statement reads MEXER; the year comes from the context's ANO, as the ConversionError
        // check below shows.
        EXPECT_FALSE(s.sql.contains("MEXER")) << s.name.toStdString();
    }
    // The statement order is fixed. FasterStatementsReturnTheSameRows reads the second and fourth
    // entries by index.
    EXPECT_EQ(names, QStringList({"QLOOKPAGO", "QEMPLOOKPAGONP", "QSUBLOOKPAGONP", "QEMPLOOKPAGOP", "QSUBLOOKPAGOP", "cdsDados"}));

    const QString dados = dmt08::Module::dadosSql(ctx);
    // Three branches of the union expose the commitment's year as ANO. Two read CALCULA_APAGAR at
    // 1 January for earlier years, and the budget branch reads it at 31 December.
    EXPECT_EQ(dados.count("EXTRACT(YEAR FROM A.DATAE) ANO"), 3);
    EXPECT_FALSE(dados.contains("FROM DATAE"));
    EXPECT_EQ(dados.count("CALCULA_APAGAR('01.01.2017') A "), 2);
    EXPECT_TRUE(dados.contains("FROM CALCULA_APAGAR('31.12.2017') A INNER JOIN DESPES ON DESPES.PKEMP=A.PKEMP INNER JOIN DESFOR ON "
                               "DESFOR.CODIF=DESPES.CODIF INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA WHERE   EXTRACT(YEAR FROM "
                               "DESPES.DATAE) =2017 AND DESDIS.EXTRA = 'N' " + f + " ORDER BY 3,4"));
    // Earlier-year commitments are those on BALCO 3211 whose year comes before the report's year.
    EXPECT_TRUE(dados.contains("WHERE DESDIS.BALCO LIKE '3211%'" + f + "  AND EXTRACT(YEAR FROM DESPES.DATAE) < 2017 UNION ALL "));
    // Payments up to the period's end, split by the liquidation's year.
    EXPECT_TRUE(dmt08::Module::pagoSql(ctx, false, true).contains("A.DTLAN<='03/31/2017' AND "));
    EXPECT_TRUE(dmt08::Module::pagoSql(ctx, false, true).contains("VIEWLIQ.DATAE < '01.01.2017' AND DESDIS.BALCO LIKE '3211%' "));
    EXPECT_TRUE(dmt08::Module::pagoSql(ctx, true, false).contains("VIEWLIQ.DATAE >= '01.01.2017' AND DESDIS.BALCO LIKE '3211%' "));
    // lookPagoSql takes the situation, cancellations included, at the period's end, here 31 March.
    EXPECT_TRUE(dmt08::Module::lookPagoSql(ctx).contains("CALCULA_SITUACAO_COM_ANULACAO('03/31/2017') A "));

    // An ANO with a letter O in place of a zero is not a number, and dadosSql throws
    // ConversionError.
    ctx.ANO = "2O17";
    EXPECT_THROW(dmt08::Module::dadosSql(ctx), ConversionError);
}

namespace {
// Finds a ficha among the generator's fichas. It throws std::runtime_error when none matches,
// which fails the calling test.
const demodata::Ficha &fichaOf(int ficha)
{
    for (const demodata::Ficha &f : yearmodel::generator().fichas())
        if (f.ficha == ficha)
            return f;
    throw std::runtime_error("no ficha");
}

// A principal commitment's situation at the end of a day.
struct Situation {
    // Cents summed up to a day: committed (negative rows are cancellations and also add to
    // anulado), liquidated and paid.
    Cents vadem = 0, valiq = 0, vapag = 0, anulado = 0; // anulado: the cancellations, negative
    // Amount still to pay: committed minus paid.
    Cents apagar() const { return vadem - vapag; }
    // Liquidated but still unpaid, never below zero. For example, 80 liquidated and 100 paid gives
    // 0.
    Cents processado() const { return valiq > vapag ? valiq - vapag : 0; }
};
Situation situation(int pkemp, const QDate &d)
{
    const auto &g = yearmodel::generator();
    Situation s;
    // Every commitment row whose pkempp names this commitment, dated on or before the day, adds to
    // the committed amount. Liquidations and payments are gathered the same way.
    for (const demodata::Commitment &c : g.commitmentRows())
        if (c.pkempp == pkemp && c.date <= d) {
            s.vadem += c.value;
            if (c.value < 0)
                s.anulado += c.value;
        }
    for (const demodata::Liquidation &l : g.liquidations())
        if (l.pkempp == pkemp && l.date <= d)
            s.valiq += l.value;
    for (const demodata::PaymentRow &p : g.payments())
        if (p.pkempp == pkemp && p.date <= d)
            s.vapag += p.value;
    return s;
}

struct Row {
    int nempg = 0, ano = 0;
    Cents saldoAnt = 0, processado = 0, nprocessado = 0, pago = 0, anulado = 0, saldo = 0;
    // The defaulted comparison lets EXPECT_EQ compare whole multimaps of rows.
    bool operator==(const Row &o) const = default;
};
// gtest uses PrintTo to show a Row in failure messages.
void PrintTo(const Row &r, std::ostream *os)
{
    *os << "{NE " << r.nempg << " " << r.ano << " ant " << r.saldoAnt << " proc " << r.processado << " nproc " << r.nprocessado
        << " pago " << r.pago << " anul " << r.anulado << " saldo " << r.saldo << "}";
}

// The rows the demonstrative lists for a period's end: unpaid commitments of
// earlier years (balance at 1 January, what was paid and cancelled up to the
// day), and the year's budget commitments left unpaid at 31 December.
std::multimap<int, Row> expectedRows(const QDate &fim, const yearmodel::Selection &s)
{
    const auto &g = yearmodel::generator();
    const demodata::Table &desfor = g.tableRows("DESFOR");
    // Only commitments whose CODIF appears in DESFOR are listed, as the statement joins DESFOR on
    // the creditor.
    QSet<int> creditors;
    for (const QVariantList &r : desfor.rows)
        creditors.insert(r.value(desfor.columns.indexOf("CODIF")).toInt());
    const QDate jan1(2017, 1, 1), dec31(2017, 12, 31);
    std::multimap<int, Row> out;
    for (const demodata::Commitment &c : g.commitmentRows()) {
        const demodata::Ficha &f = fichaOf(c.ficha);
        const QVariant codif = g.commitmentColumn(c.pkemp, "CODIF");
        // Rows with a non-zero pkempa are skipped, and so are commitments with no creditor or with
        // one missing from DESFOR.
        if (c.pkempa != 0 || codif.isNull() || !creditors.contains(codif.toInt()))
            continue;
        // An empty selection field matches everything. The entity is compared with the ficha's emp
        // written as a number.
        if ((!s.empresa.isEmpty() && s.empresa != QString::number(f.emp)) || (!s.grupo.isEmpty() && s.grupo != c.vg) ||
            (!s.codigo.isEmpty() && s.codigo != c.vc))
            continue;
        const bool restos = f.balco.startsWith("3211");
        // Earlier-year branch: a 3211 commitment from before 2017 is listed only if something was
        // still to pay on 1 January.
        if (restos && c.date.year() < 2017) {
            const Situation ini = situation(c.pkemp, jan1), now = situation(c.pkemp, fim);
            if (ini.apagar() == 0)
                continue;
            // Fields fill in declaration order, so saldoAnt is the amount to pay at 1 January, and
            // the processed and not processed amounts stay zero.
            Row r{c.nempg, c.date.year(), ini.apagar()};
            // pago counts only the payments made between 1 January and the day.
            r.pago = now.vapag - ini.vapag;
            // anulado takes every cancellation up to the day, including those before the year.
            r.anulado = now.anulado;
            // Nothing registered in the year: what remains is what is still to pay.
            r.saldo = now.apagar();
            out.insert({c.pkemp, r});
        }
        // Budget branch: a 2017 commitment on a non-extra ficha is listed when it is unpaid at 31
        // December, whatever the period's end.
        if (c.date.year() == 2017 && f.extra == "N") {
            const Situation end = situation(c.pkemp, dec31);
            if (end.apagar() == 0)
                continue;
            // The unpaid amount is split in two. For example, committed 100, liquidated 60 and
            // paid 20 give apagar 80, processado 40, nprocessado 40 and saldo 80.
            Row r{c.nempg, 2017, 0, end.processado(), end.apagar() - end.processado()};
            r.saldo = end.apagar();
            out.insert({c.pkemp, r});
        }
    }
    return out;
}
}

TEST(Dmt08, RowsOnFixture)
{
    struct Case {
        int month;
        yearmodel::Selection sel;
    } cases[] = {{1, {}}, {3, {}}, {12, {}}, {12, {"3", "", ""}}, {6, {"1", "", ""}}, {12, {"", "001", ""}}};
    // Across all cases, the flags require at least one payment, one cancellation and one processed
    // amount, so the comparisons cover those columns.
    bool sawPaid = false, sawCancelled = false, sawRegistered = false;
    for (const Case &c : cases) {
        ReportContext ctx = annexctx::onFixture(c.month, c.sel);
        const auto expected = expectedRows(ctx.DtFim, c.sel);
        const std::shared_ptr<Dataset> ds = dmt08::Module::openData(ctx);
        std::multimap<int, Row> got;
        for (int i = 0; i < ds->rowCount(); ++i) {
            // pago adds both paid columns, since the expected rows do not split payments by kind.
            Row r{ds->value(i, "NEMPG").toInt(),
                  ds->value(i, "ANO").toInt(),
                  cents(ds->value(i, "SALDOANT")),
                  cents(ds->value(i, "PROCESSADO")),
                  cents(ds->value(i, "NPROCESSADO")),
                  cents(ds->value(i, "PAGOP")) + cents(ds->value(i, "PAGONP")),
                  cents(ds->value(i, "ANULADO")),
                  cents(ds->value(i, "SALDO"))};
            got.insert({ds->value(i, "PKEMP").toInt(), r});
            sawPaid |= r.pago != 0;
            sawCancelled |= r.anulado != 0;
            sawRegistered |= r.processado != 0;
        }
        EXPECT_EQ(got, expected) << "month " << c.month << " [" << c.sel.empresa.toStdString() << "|" << c.sel.grupo.toStdString() << "]";
        // Ordered by year, then creditor.
        for (int i = 1; i < ds->rowCount(); ++i) {
            // The order check joins the ANO and NOME texts and compares them as strings. This
            // holds only while every ANO has the same number of digits.
            const QString a = ds->text(i - 1, "ANO") + ds->text(i - 1, "NOME"), b = ds->text(i, "ANO") + ds->text(i, "NOME");
            EXPECT_LE(a, b);
        }
    }
    EXPECT_TRUE(sawPaid && sawCancelled && sawRegistered);
}

TEST(Dmt08, PaidOnProcessedAndNotProcessed)
{
    // Unpaid commitments of earlier years are paid on liquidations of that
    // year (processed) or of this one; directly or through parcels.
    const auto &g = yearmodel::generator();
    ReportContext ctx = annexctx::onFixture(12);
    std::map<int, Cents> p, np;
    for (const demodata::PaymentRow &pay : g.payments()) {
        const demodata::Commitment *c = nullptr;
        // Finds the payment's principal commitment, the row with pkempa zero. If several match,
        // the last one wins.
        for (const demodata::Commitment &x : g.commitmentRows())
            if (x.pkemp == pay.pkempp && x.pkempa == 0)
                c = &x;
        // Only payments on 3211 commitments of earlier years count here.
        if (!c || c->date.year() >= 2017 || !fichaOf(c->ficha).balco.startsWith("3211"))
            continue;
        // A payment with numsub 0 counts on every liquidation of its commitment, and otherwise
        // only on the liquidation numbered numsub. A liquidation dated before 2017 makes the
        // payment processed; a later one makes it not processed.
        for (const demodata::Liquidation &l : g.liquidations())
            if (l.pkemp == pay.pkemp && (pay.numsub == 0 || l.numliq == pay.numsub))
                (l.date.year() < 2017 ? p : np)[pay.pkempp] += pay.value;
    }
    // Both maps must be non-empty, so the fixture pays on both kinds.
    ASSERT_FALSE(p.empty());
    ASSERT_FALSE(np.empty());
    const std::shared_ptr<Dataset> ds = dmt08::Module::openData(ctx);
    int checked = 0;
    for (int i = 0; i < ds->rowCount(); ++i) {
        const int pk = ds->value(i, "PKEMP").toInt();
        if (ds->value(i, "ANO").toInt() >= 2017)
            continue;
        // The map's operator[] gives zero for commitments with no payment of that kind.
        EXPECT_EQ(cents(ds->value(i, "PAGOP")), p[pk]) << pk;
        EXPECT_EQ(cents(ds->value(i, "PAGONP")), np[pk]) << pk;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(Dmt08, PrintedTotals)
{
    ReportContext ctx = annexctx::onFixture(12);
    // Totals are summed from the expected rows. The paid columns are not summed, and cells 4 and 5
    // of the total line are not checked.
    Row sum;
    for (const auto &[pk, r] : expectedRows(ctx.DtFim, {})) {
        sum.saldoAnt += r.saldoAnt;
        sum.processado += r.processado;
        sum.nprocessado += r.nprocessado;
        sum.anulado += r.anulado;
        sum.saldo += r.saldo;
    }
    dmt08::Module module;
    const auto docs = annexctx::build(module, ctx);
    ASSERT_EQ(docs.size(), 1u);
    const auto lines = annexctx::lines(docs.front());
    const qsizetype at = annexctx::findLine(lines, "Total");
    ASSERT_GE(at, 0);
    const QStringList &t = lines[at];
    // The total line has eight cells: the label, then seven amounts. Cell 6 holds the
    // cancellations and cell 7 the balance.
    ASSERT_EQ(t.size(), 8);
    EXPECT_EQ(t[1], money(sum.saldoAnt));
    EXPECT_EQ(t[2], money(sum.processado));
    EXPECT_EQ(t[3], money(sum.nprocessado));
    EXPECT_EQ(t[6], money(sum.anulado));
    EXPECT_EQ(t[7], money(sum.saldo));
    EXPECT_GE(annexctx::findLine(lines, "Demonstrativo Nº 08"), 0);
}

namespace {
// Rows of a statement as comparable text, in a fixed order.
QStringList rowsOf(const Dataset &ds)
{
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < ds.fieldCount(); ++c)
            cells << (ds.value(r, c).isNull() ? QStringLiteral("null") : QString::number(cents(ds.value(r, c))));
        out << cells.join(u'|');
    }
    // Sorting makes the comparison ignore row order.
    out.sort();
    return out;
}

void expectSameRows(Database &db, int month, const yearmodel::Selection &s)
{
    ReportContext ctx = annexctx::offline(month, s);
    // The written and the sent statements must have the same count, names and order before their
    // rows are compared.
    const QList<reports::Statement> written = dmt08::Module::writtenStatements(ctx), sent = dmt08::Module().statements(ctx);
    ASSERT_EQ(written.size(), sent.size());
    for (qsizetype i = 0; i < written.size(); ++i) {
        EXPECT_EQ(written[i].name, sent[i].name);
        const QStringList a = rowsOf(db.query(written[i].sql)), b = rowsOf(db.query(sent[i].sql));
        EXPECT_EQ(a, b) << written[i].name.toStdString() << " month " << month << " [" << s.empresa.toStdString() << "|"
                        << s.grupo.toStdString() << "|" << s.codigo.toStdString() << "]";
    }
}
}

// The statements the build sends return the rows of the statements as written.
TEST(Dmt08, FasterStatementsReturnTheSameRows)
{
    // The selections are none, entity 1, entity 3, and group 001 with code 001.
    const QList<yearmodel::Selection> selections = {{}, {"1", "", ""}, {"3", "", ""}, {"", "001", "001"}};
    bool rows = false;
    for (int month : {1, 2, 6, 12})
        for (const yearmodel::Selection &s : selections) {
            expectSameRows(fixturedb::database(), month, s);
            // rows records whether the fast situation statement returned anything in at least one
            // case, so the comparisons do not all run on empty results.
            rows |= fixturedb::database().query(dmt08::Module::lookPagoFastSql(annexctx::offline(month, s))).rowCount() > 0;
        }
    EXPECT_TRUE(rows);
    const QList<reports::Statement> sent = dmt08::Module().statements(annexctx::offline(12));
    // The "+ 0" on DESDIS.FICHA in the second and fourth statements is checked literally. In
    // Firebird, an expression on the column keeps that join from using the column's index.
    EXPECT_TRUE(sent[1].sql.contains("DESDIS.FICHA + 0 = DESPES.FICHA"));
    EXPECT_TRUE(sent[3].sql.contains("DESDIS.FICHA + 0 = DESPES.FICHA"));

    // The same comparisons run on a larger generated database for two months.
    Database &medium = fixturedb::generated("medium");
    for (int month : {3, 12})
        for (const yearmodel::Selection &s : selections)
            expectSameRows(medium, month, s);
}
