#pragma once
#include "reportcontext.h"
#include <QStringList>

// The headless "render" verb: a registered report built from a reporting
// context and written to one PDF (several reports of one window follow one
// another in the file).
namespace CmdRender {
int render(const QStringList &args);
// Returns 0 and the page count, or an exit code with *error set. Errors of
// the build (database, template) escape as AppError.
int renderWithContext(ReportContext &ctx, const QString &reportId, const QString &pdfPath, QString *error, int *pages);
// The same to any of a PDF, an XLSX workbook and a CSV file (empty = not written).
struct Outputs {
    QString pdf, xlsx, csv;
};
int renderWithContext(ReportContext &ctx, const QString &reportId, const Outputs &out, QString *error, int *pages);
}
