#pragma once
// Reporting contexts for the monthly annex tests: a month of the fixture's
// year with the selections given, on the fixture database or without one.
#include "reportcontext.h"
#include "framework/reportmodule.h"
#include <QString>
#include <ostream>

namespace annexctx {

struct Selection {
    QString empresa;
    QString grupo;
    QString codigo;
};

// The period of month m of 2017 and the selections, with no database.
ReportContext offline(int month, const Selection &s = {});
// The same on the fixture database, with the settings record and signatories.
ReportContext onFixture(int month, const Selection &s = {});

// The revenue records of the small data set: forecast, collected in January
// (from the 2nd), to the end of January, in December and to the end of December.
struct RevenueRecord {
    const char *code;
    const char *empresa, *vg, *vc;
    const char *orcada, *mesJan, *ateJan, *mesDez, *ateDez;
};
inline const RevenueRecord kRevenue[] = {
    {"1112020001", "1", "001", "001", "480000.00", "9244.00", "9244.00", "8266.00", "498749.00"},
    {"1112080001", "1", "001", "001", "120000.00", "10200.00", "10200.00", "9400.00", "120000.00"},
    {"1113050001", "1", "001", "001", "360000.00", "30600.00", "30600.00", "29400.00", "351900.00"},
    {"1121250001", "1", "001", "001", "60000.00", "1033.00", "1033.00", "1099.00", "63582.00"},
    {"1220290001", "1", "001", "001", "240000.00", "19600.00", "19600.00", "18800.00", "241600.00"},
    {"1325010001", "1", "001", "001", "36000.00", "3030.45", "3030.45", "2970.37", "35407.91"},
    {"1600130001", "1", "001", "001", "12000.00", "950.00", "950.00", "950.00", "11710.00"},
    {"1721010201", "1", "001", "001", "7200000.00", "570000.00", "570000.00", "540000.00", "7188000.00"},
    {"1722010101", "1", "001", "001", "3600000.00", "324000.00", "324000.00", "318000.00", "3726000.00"},
    {"1724010001", "1", "002", "002", "3000000.00", "227500.00", "227500.00", "237500.00", "2972500.00"},
    {"1761990001", "1", "004", "001", "180000.00", "0.00", "0.00", "0.00", "183600.00"},
    {"1931110001", "1", "001", "001", "48000.00", "3640.00", "3640.00", "4320.00", "47200.00"},
    {"2112010001", "1", "006", "001", "600000.00", "0.00", "0.00", "0.00", "636000.00"},
    {"2210010001", "1", "005", "001", "90000.00", "0.00", "0.00", "0.00", "96300.00"},
    {"2471010001", "1", "004", "002", "900000.00", "0.00", "0.00", "0.00", "990000.00"},
    {"7210290001", "1", "001", "001", "24000.00", "2120.00", "2120.00", "2180.00", "24580.00"},
    {"9721010201", "1", "001", "001", "-1440000.00", "-112800.00", "-112800.00", "-118800.00", "-1443600.00"},
    {"1721330001", "3", "003", "002", "1200000.00", "96000.00", "96000.00", "109000.00", "1209000.00"},
};

// The printed lines of a document: texts that share a baseline on a page,
// left to right, optionally only those starting within [xFrom, xTo) mm.
QList<QStringList> lines(const rpt::Document &doc, double xFrom = 0, double xTo = 1e9);
// The first line at or after `from` whose first text is `first`; -1 when none.
qsizetype findLine(const QList<QStringList> &lines, const QString &first, qsizetype from = 0);

// Builds a module headless with its built-in layouts; the page models.
std::vector<rpt::Document> build(reports::ReportModule &module, ReportContext &ctx,
                                 std::vector<std::unique_ptr<rpt::Report>> *reports = nullptr);

}

// Readable QString values in test failures.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
