#pragma once
#include "errors.h"
#include "firebird.h"
#include "reportcontext.h"
#include <QStringList>

// What the headless verbs share with the main window: the configured
// database opened as at start-up and the reporting context of a month with
// the filters given on the command line.
namespace CmdContext {
// "03" -> 3; 0 when not a month.
int toMonth(const QString &text);
// An error worded as its message box would word it.
QString worded(const AppError &e);
// Connects and fills ctx (period, --entity, --vinc-grupo, --vinc-codigo,
// --option, signatories). Returns 0, or the exit code after the error was
// written. With strictOptions a malformed --option is an error, otherwise it
// is ignored.
int open(const QStringList &args, int month, Database &conexao, ReportContext &ctx, bool strictOptions);
// Why an output file must not be written ("" when it may): a target that
// exists and is not a regular file, the year's database, or (without force)
// an existing file that is not a PDF. Call after open().
QString refusedTarget(const QString &path, bool force);
}
