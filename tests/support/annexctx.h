#pragma once
// Reporting contexts for the monthly annex tests: a month of the fixture's
// year with the selections given, on the fixture database or without one.
#include "reportcontext.h"
#include "framework/reportmodule.h"
#include <QString>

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

// Builds a module headless with its built-in layouts; the page models.
std::vector<rpt::Document> build(reports::ReportModule &module, ReportContext &ctx,
                                 std::vector<std::unique_ptr<rpt::Report>> *reports = nullptr);

}
