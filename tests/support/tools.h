#pragma once
// Running programs from the tests: the program under test headless, and the
// PDF tools the tests read files back with.
#include "pagemodel.h"
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace tools {

struct Outcome {
    int code = -1;
    QString out, err;
};

// tcecv with the arguments, headless; a run past timeoutMs is stopped (our
// own child only) and reported as code -1, "still running".
Outcome tcecv(const QStringList &args, int timeoutMs = 300000);

// A tool's standard output; empty when it does not finish within a minute.
QString output(const QString &program, const QStringList &args);
// True when the tool is installed (it answers -v).
bool have(const QString &tool);
// A field of pdfinfo's listing ("Title", "Author", "Pages").
QString pdfInfo(const QString &pdf, const QString &field);

// Pages of one text each ("<name> <n>", Arial 10) on paper of the size in mm.
rpt::Document textDocument(const QString &name, int pages, QSizeF paper = rpt::Document().pageSize);

}
