#pragma once
// The month's package: every monthly report of the catalogue that has a
// report module, built for the context's month and filters, one PDF each
// (named by annex) plus one combined PDF with a bookmark per annex. The
// year's annual set is built the same way, without the month's check.
#include "pagemodel.h"
#include "reportcontext.h"
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <functional>
#include <vector>

namespace reports::package {

struct Part {
    QString id;       // "TFrmAnexo_III"
    QString caption;  // "ANEXO III"
    int tag = 0;      // the catalogue's Tag for the window
    QString fileName; // "ANEXO_III.pdf"
    int pages = 0;
    QString error;    // the message box's text when the report failed
    QStringList notices; // printed anyway, but the user should know (a foreign template file)
};

struct Result {
    QList<Part> parts;
    QString combinedPath; // empty when no report was built
    int combinedPages = 0;
    bool outline = false; // the combined PDF has its bookmarks (see rpt::pdfBytes)
    // The consistency check, whose page opens the combined PDF.
    bool checked = false;    // it ran (its reports built)
    QStringList divergent;   // titles of the checks that failed
    QString checkError;      // the message when the check itself failed
    // The combined PDF's files when it was cut by size (combinedPath is the
    // first): path and pages of each, in order.
    QList<QPair<QString, int>> combinedParts;
    bool cancelled = false; // stopped on request: no file was written
    bool ok() const;
};

// Monthly catalogue entries that have a report module, in catalogue order.
QList<Part> monthlyParts();
// The annual set: the entries of the annual list, then of the demonstratives
// list, that have a report module, in catalogue order. The annual annexes'
// files are "ANEXO_ANUAL_I.pdf" ..., apart from the monthly "ANEXO_I.pdf".
QList<Part> annualParts();
// "ANEXO III" -> "ANEXO_III.pdf" (letters and digits kept, the rest '_').
QString fileNameFor(const QString &caption);
// "ANEXOS_MENSAIS_03_2017.pdf" for the context's month and year.
QString combinedFileName(const ReportContext &ctx);
// "ANEXOS_ANUAIS_2017.pdf" for the context's year.
QString annualCombinedFileName(const ReportContext &ctx);

// Builds the package into outDir (created when missing). Every file is
// written beside its name first and all are renamed into place together
// at the end, so a failed or stopped build leaves the folder as it was. The month's
// consistency check runs first and its page goes in front of the combined PDF. rtmFolder as for
// ReportJob (templates folder; empty = built-in layouts). Reports that fail
// are recorded with their message and the others still print. progress(done, all).
Result build(ReportContext &ctx, const QString &outDir, const QString &rtmFolder,
             const std::function<void(int, int)> &progress = {});
// The year's annual set into outDir, for the whole year of the context
// (dtIni 1 January, DtFim 31 December, as the annual list sets them).
Result buildAnnual(ReportContext &ctx, const QString &outDir, const QString &rtmFolder,
                   const std::function<void(int, int)> &progress = {});

// What a court's portal asks of the files.
struct Options {
    double maxMb = 0;  // combined PDF cut into files of at most this many MB (10^6 bytes); 0: one file
    bool pdfA = false; // every file PDF/A-1b
    // Asked between reports, between the pieces of a cut file and between the
    // pages Qt's writer writes (PDF/A); true gives up: the files are all put
    // in place at the end, so none is written.
    std::function<bool()> stop;
};
Result build(ReportContext &ctx, const QString &outDir, const QString &rtmFolder, const Options &options,
             const std::function<void(int, int)> &progress = {});
Result buildAnnual(ReportContext &ctx, const QString &outDir, const QString &rtmFolder, const Options &options,
                   const std::function<void(int, int)> &progress = {});
// "ANEXOS_MENSAIS_03_2017.pdf", 2 -> "ANEXOS_MENSAIS_03_2017_02.pdf"
QString partFileName(const QString &combinedName, int number);

// Several page models as one PDF, pages in order, each with its own size.
QByteArray combinedPdf(const std::vector<const rpt::Document *> &docs);

}
