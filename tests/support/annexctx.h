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
    {"1112020001", "1", "001", "001", "480000.00", "8444.00", "8444.00", "9511.00", "454127.00"},
    {"1112080001", "1", "001", "001", "120000.00", "10100.00", "10100.00", "10500.00", "123100.00"},
    {"1113050001", "1", "001", "001", "360000.00", "27900.00", "27900.00", "27900.00", "353400.00"},
    {"1121250001", "1", "001", "001", "60000.00", "1033.00", "1033.00", "1211.00", "61203.00"},
    {"1220290001", "1", "001", "001", "240000.00", "19800.00", "19800.00", "21000.00", "241400.00"},
    {"1325010001", "1", "001", "001", "36000.00", "3180.79", "3180.79", "2730.67", "35618.33"},
    {"1600130001", "1", "001", "001", "12000.00", "990.00", "990.00", "1000.00", "11870.00"},
    {"1721010201", "1", "001", "001", "7200000.00", "642000.00", "642000.00", "552000.00", "7332000.00"},
    {"1722010101", "1", "001", "001", "3600000.00", "321000.00", "321000.00", "282000.00", "3585000.00"},
    {"1724010001", "1", "002", "002", "3000000.00", "250000.00", "250000.00", "230000.00", "2982500.00"},
    {"1761990001", "1", "004", "001", "180000.00", "0.00", "0.00", "0.00", "184500.00"},
    {"1931110001", "1", "001", "001", "48000.00", "4200.00", "4200.00", "3720.00", "48560.00"},
    {"2112010001", "1", "006", "001", "600000.00", "0.00", "0.00", "0.00", "564000.00"},
    {"2210010001", "1", "005", "001", "90000.00", "0.00", "0.00", "0.00", "90000.00"},
    {"2471010001", "1", "004", "002", "900000.00", "0.00", "0.00", "0.00", "895500.00"},
    {"7210290001", "1", "001", "001", "24000.00", "1940.00", "1940.00", "2180.00", "23440.00"},
    {"9721010201", "1", "001", "001", "-1440000.00", "-122400.00", "-122400.00", "-114000.00", "-1411200.00"},
    {"1721330001", "3", "003", "002", "1200000.00", "95000.00", "95000.00", "95000.00", "1196000.00"},
};

// Builds a module headless with its built-in layouts; the page models.
std::vector<rpt::Document> build(reports::ReportModule &module, ReportContext &ctx,
                                 std::vector<std::unique_ptr<rpt::Report>> *reports = nullptr);

}

// Readable QString values in test failures.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
