#pragma once
// Reporting contexts for the monthly annex tests: a month of the fixture's
// year with the selections given, on the fixture database or without one.
#include "reportcontext.h"
#include "framework/reportmodule.h"
#include "yearmodel.h"
#include <QString>
#include <ostream>

namespace annexctx {

// The main window's entity and fund-link selections.
using Selection = yearmodel::Selection;

// The period of month m of 2017 and the selections, with no database.
ReportContext offline(int month, const Selection &s = {});
// The same on the fixture database, with the settings record and signatories.
ReportContext onFixture(int month, const Selection &s = {});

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
