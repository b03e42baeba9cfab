#pragma once
// The cash and bank figures of the fixture's year worked out from the demo
// generator's own cash book (the rows it loads into ORDCAI), without SQL,
// and reporting contexts for the bank reports' tests.
#include "reportcontext.h"
#include <QDate>
#include <QString>
#include <vector>

namespace bankdata {

// Accounts of the demo municipality (DESCON), as the generator opens them;
// the treasury's cash accounts are listed under bank "000".
struct Conta {
    QString conta, banco, recur, balco, vg, vc;
    int emp;
    QDate opened, closed;
};
const std::vector<Conta> &contas();
const Conta &conta(const QString &codigo);

struct Cheque {
    QString conta, cheqn;
    QDate date;
    qint64 cents;
};

// Balance in cents (money in minus money out) of an account up to a day.
qint64 saldo(const QString &conta, const QDate &ate);
// Cheques issued up to the day and not cleared by it.
std::vector<Cheque> chequesPendentes(const QDate &ate);

struct Selection {
    QString empresa, grupo, codigo;
};
bool selected(const Conta &c, const Selection &s);
inline bool isCash(const Conta &c) { return c.balco.startsWith(QLatin1String("3111")); }

// Month m of the fixture's year on the fixture database, with the settings
// record and the signatories.
ReportContext onFixture(int month, const Selection &s = {});
ReportContext offline(int month, const Selection &s = {});

}
