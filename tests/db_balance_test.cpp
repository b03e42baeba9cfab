// The demo year balances as an accountant expects, month by month, for all
// entities together and for each one: Anexo XII's two sides, the bank
// balances of Anexo XVIII (detail and term) against the journal's cash and
// bank lines, the cash of
// Demonstrativo II against the journal's cash line, and the conciliation's
// real balance against book balance plus outstanding cheques.
#include "db/generator/demodb.h"
#include "decimal.h"
#include "fixturedb.h"
#include "annexctx.h"
#include "demonstratives/dmt02.h"
#include "demonstratives/dmt03.h"
#include "monthly/anexo_xviii.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Formats a date as month/day/year for the SQL literals, so March 31 becomes 03/31 followed by the
// year.
QString mdy(const QDate &d) { return d.toString("MM/dd/yyyy"); }

// Debit and credit totals kept at two decimal places, both starting at zero.
struct Sums {
    Decimal deb{0, 2}, cre{0, 2};
};

// Incluir_Conta's sum query, as Anexo XII sends it.
Sums line(Database &db, const QString &filtro, const QDate &fim, const QString &emp, int variant)
{
    // An empty entity adds no filter and sums all entities together; otherwise the entity code is
    // compared as a quoted text value.
    const QString W = emp.isEmpty() ? QString() : " AND CONDIA.EMPRESA ='" + emp + "' ";
    const QString head = "select Cast(sum(debit) as numeric(12,2)) as Deb, Cast(sum(credi) as numeric(12,2)) as Cre from CONDIA where ";
    QString sql;
    // Variant 0 sums up to the end date and leaves out IE '36'. Variant 1 ignores the date and
    // takes only IE 1, 2 or 3. Any other variant sums every row up to the end date, IE '36'
    // included.
    if (variant == 0)
        sql = head + "datae<='" + mdy(fim) + "' and (balco like '" + filtro + "') and (ie<>'36')" + W;
    else if (variant == 1)
        sql = head + "IE IN (1,2,3)  and (balco like '" + filtro + "')" + W;
    else
        sql = head + "datae<='" + mdy(fim) + "' and (balco like '" + filtro + "')" + W;
    const Dataset ds = db.query(sql);
    // Rescaling both sums to two places lets callers compare them as text against balances of the
    // same scale.
    return {ds.decimal(0, "DEB").rescaled(2), ds.decimal(0, "CRE").rescaled(2)};
}

struct Sides {
    Decimal receipts{0, 2}, payments{0, 2};
};

// Rebuilds both sides of Anexo XII from journal sums, so that the test can check they meet for a
// month and an entity.
Sides anexoXII(Database &db, int month, const QString &emp)
{
    // The last day of the month: for month 2, the first of March minus one day gives February 28
    // or 29.
    const QDate fim = QDate(fixturedb::kYear, month, 1).addMonths(1).addDays(-1);
    // The net credit of a group, credit minus debit: credits of 150.00 against debits of 40.00
    // give 110.00.
    auto credit = [&](const char *f) { const Sums s = line(db, f, fim, emp, 0); return s.cre - s.deb; };
    auto debit = [&](const char *f) { const Sums s = line(db, f, fim, emp, 0); return s.deb - s.cre; };
    Sides s;
    // The filter closes its own quote and ORs a second pattern, so "243%' or balco like '233%"
    // sums both groups in one query.
    s.receipts = credit("221%") + credit("241%") + credit("242%") + line(db, "243%' or balco like '233%", fim, emp, 0).cre +
                 line(db, "244%' or balco like '234%", fim, emp, 0).cre;
    // Group 25 adds its net debit to the receipts through variant 1, and to the payments at the
    // end date through variant 2.
    const Sums opening = line(db, "25%", fim, emp, 1);
    s.receipts += opening.deb - opening.cre;
    s.payments = debit("211%") + debit("231%") + debit("232%") + line(db, "233%' or balco like '243%", fim, emp, 0).deb +
                 line(db, "234%' or balco like '244%", fim, emp, 0).deb;
    const Sums closing = line(db, "25%", fim, emp, 2);
    s.payments += closing.deb - closing.cre;
    return s;
}

Decimal journalBalance(Database &db, const QString &balcoCondition, const QDate &fim, const QString &emp,
                       const QString &vg = {}, const QString &vc = {})
{
    // COALESCE turns a sum over no rows into 0. Here the entity is compared unquoted, and the fund
    // group and code are added only when they are given.
    const Dataset ds = db.query("SELECT COALESCE(SUM(DEBIT - CREDI), 0) FROM CONDIA WHERE " + balcoCondition + " AND DATAE <= '" + mdy(fim) +
                                "'" + (emp.isEmpty() ? QString() : " AND EMPRESA = " + emp) +
                                (vg.isEmpty() ? QString() : " AND VINGRUPO = '" + vg + "'") +
                                (vc.isEmpty() ? QString() : " AND VINCODIGO = '" + vc + "'"));
    // The column is read by the name the result reports for it, since the expression has no alias.
    return ds.decimal(0, ds.field(0).name).rescaled(2);
}

// The money lines of the journal under each fund link hold what the bank
// register's accounts of that link hold: each line carries its account's
// entity and fund link, so the journal and the accounts split alike.
void checkFundLinks(Database &db)
{
    // Lists any money line whose entity or fund link differs from the one its account has in
    // DESCON; none may exist.
    const Dataset crossed = db.query("SELECT C.LANCA, C.CONTA FROM CONDIA C INNER JOIN DESCON D ON D.CONTA = C.CONTA "
                                     "WHERE C.BALCO LIKE '2511%' AND (C.EMPRESA <> D.EMPRESA OR C.VINGRUPO <> D.VINGRUPO "
                                     "OR C.VINCODIGO <> D.VINCODIGO)");
    EXPECT_EQ(crossed.rowCount(), 0) << (crossed.rowCount() ? crossed.text(0, "CONTA").toStdString() : std::string());
    // The empty pair stands for no fund-link filter, followed by each group alone and then each
    // group with each of its codes.
    QList<QPair<QString, QString>> links{{"", ""}};
    const Dataset groups = db.query("SELECT VINGRUPO FROM VINGRUPO");
    for (int r = 0; r < groups.rowCount(); ++r)
        links.append({groups.text(r, "VINGRUPO").trimmed(), ""});
    const Dataset codes = db.query("SELECT VINGRUPO, VINCODIGO FROM VINCODIGO");
    for (int r = 0; r < codes.rowCount(); ++r)
        links.append({codes.text(r, "VINGRUPO").trimmed(), codes.text(r, "VINCODIGO").trimmed()});
    for (int month = 1; month <= 12; ++month) {
        for (const auto &l : links) {
            SCOPED_TRACE(QStringLiteral("month %1 link '%2/%3'").arg(month).arg(l.first, l.second).toStdString());
            ReportContext ctx = annexctx::offline(month, {"", l.first, l.second});
            const Dataset bank = db.query(anexo_xviii::Module::totalSql(ctx));
            const Decimal available = journalBalance(db, "BALCO LIKE '2511%'", ctx.DtFim, "", l.first, l.second);
            // The bank total for the link, over all entities, must equal the journal's money
            // balance under the same link.
            EXPECT_EQ(bank.decimal(0, "TOTAL").rescaled(2).toString().toStdString(), available.toString().toStdString());
            EXPECT_GE(available.units(), 0);
        }
    }
}

void checkYear(Database &db)
{
    for (int month = 1; month <= 12; ++month) {
        // The empty entity checks all entities together, then entities 1, 2 and 3 each on their
        // own.
        for (const QString emp : {"", "1", "2", "3"}) {
            SCOPED_TRACE(QStringLiteral("month %1 entity '%2'").arg(month).arg(emp).toStdString());
            const Sides s = anexoXII(db, month, emp);
            EXPECT_EQ(s.receipts.toString().toStdString(), s.payments.toString().toStdString());
            // A zero total would balance trivially, so each side must hold some value.
            EXPECT_FALSE(s.receipts.isZero());

            ReportContext ctx = annexctx::offline(month, {emp, "", ""});
            const Dataset bank = db.query(anexo_xviii::Module::totalSql(ctx));
            const std::string available = journalBalance(db, "BALCO LIKE '2511%'", ctx.DtFim, emp).toString().toStdString();
            EXPECT_EQ(bank.decimal(0, "TOTAL").rescaled(2).toString().toStdString(), available);
            Decimal detail(0, 2);
            const Dataset rows = db.query(anexo_xviii::Module::analiticoSql(ctx));
            for (int r = 0; r < rows.rowCount(); ++r)
                detail += rows.decimal(r, "TOTAL");
            // The detailed rows of Anexo XVIII must add up to the same balance as its term.
            EXPECT_EQ(detail.rescaled(2).toString().toStdString(), available);

            const Dataset cash = db.query(dmt02::Module::sqlText(ctx));
            // The cash of Demonstrativo II is compared with account 251101 alone.
            EXPECT_EQ(cash.decimal(0, "SALDO").rescaled(2).toString().toStdString(),
                      journalBalance(db, "BALCO = '251101'", ctx.DtFim, emp).toString().toStdString());

            const Dataset b = db.query(dmt03::Module::banksSql(ctx));
            for (int r = 0; r < b.rowCount(); ++r)
                EXPECT_EQ((b.decimal(r, "SALDOBCO") + b.decimal(r, "CHEQUEN")).rescaled(2).toString().toStdString(),
                          b.decimal(r, "SALDOCNT").rescaled(2).toString().toStdString()) << b.text(r, "NBANCO").toStdString();
        }
    }
    // No account is ever overdrawn at the end of a day.
    const Dataset neg = db.query("SELECT O.CONTA, O.DTLAN FROM ORDCAI O WHERE (SELECT SUM(X.CREDI - X.DEBIT) FROM ORDCAI X "
                                 "WHERE X.CONTA = O.CONTA AND X.DTLAN <= O.DTLAN) < 0");
    // For each account, the correlated subquery sums credit minus debit up to each date; any
    // negative result is reported.
    EXPECT_EQ(neg.rowCount(), 0) << (neg.rowCount() ? neg.text(0, "CONTA").toStdString() : std::string());
}

}

TEST(Balance, SmallYearBalancesEveryMonth)
{
    // Checks the fixture's small year first, then its fund links.
    checkYear(fixturedb::database());
    checkFundLinks(fixturedb::database());
}

TEST(Balance, MediumYearBalancesEveryMonth)
{
    // The same checks run on a larger generated year.
    Database &db = fixturedb::generated("medium");
    checkYear(db);
    checkFundLinks(db);
}
