#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

// Every statement the reports send, written as they build it, with the
// reference period and the entity and fund-link selections filled in. One
// table, so a report module can replace its entries with its own builder.
namespace quoted {

struct Filters {
    QString empresa, grupo, codigo; // empty: not selected
};

struct Period {
    QDate ini, fim; // January starts on the 2nd
    int year = 2017;
    QString monthText; // "03 - Março"
    static Period month(int year, int month);
};

struct Statement {
    QString id;
    std::function<QString(const Period &, const Filters &)> build;
};

const QList<Statement> &statements();

}
