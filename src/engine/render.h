#pragma once
// Drawing the page model with QPainter: screen preview, printer and PDF.
#include "pagemodel.h"
#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

class QPainter;
class QPrinter;

namespace rpt {

// Draws page pageIndex with the top-left of the page at the painter's
// origin; the scale comes from the painter device's resolution.
void drawPage(const Document &doc, int pageIndex, QPainter &painter);

// The page as an image at dpi dots per inch, on white.
QImage pageImage(const Document &doc, int pageIndex, double dpi);

struct PdfOptions {
    bool pdfA = false;                           // PDF/A-1b
    QString creator = QStringLiteral("TCE-CV");
    QString title;                               // empty: the first document's infoTitle, else its title
    QString author;                              // empty: the first document's infoAuthor
    // Asked between pages by Qt's writer (PDF/A, rich text); true gives up
    // and pdfBytes returns nothing. The direct writer is quick and does not ask.
    std::function<bool()> stop;
};

// A bookmark of a combined file: its title and the page it opens, as a
// document of the list and a 0-based page of that document.
struct Bookmark {
    QString title;
    int document = 0;
    int page = 0;
};

// Writes the whole document as a PDF with searchable text and embedded
// fonts. Written to a temporary file and renamed over `path`, so a failure
// leaves nothing half-written. Throws AppError with a clear message.
void writePdf(const Document &doc, const QString &path, const PdfOptions &options = PdfOptions());
QByteArray pdfBytes(const Document &doc, const PdfOptions &options = PdfOptions());
// Several documents one after the other in one file, each keeping its own
// paper and page numbering (a window that prints two reports).
QByteArray pdfBytes(const std::vector<const Document *> &docs, const PdfOptions &options = PdfOptions());
void writePdf(const std::vector<const Document *> &docs, const QString &path, const PdfOptions &options = PdfOptions());
// The same with a one-level outline (the file opens with it shown).
// Bookmarks pointing outside the documents are left out. Documents with
// rich text and PDF/A files go through Qt's writer, and the outline is
// added to its file; *outlined says whether the file has one.
QByteArray pdfBytes(const std::vector<const Document *> &docs, const PdfOptions &options, const QList<Bookmark> &bookmarks,
                    bool *outlined = nullptr);
void writePdf(const std::vector<const Document *> &docs, const QString &path, const PdfOptions &options,
              const QList<Bookmark> &bookmarks, bool *outlined = nullptr);

// Title and author of a file of these documents: the options', else the
// first document's that has them, else the first document's title.
void documentInfo(const std::vector<const Document *> &docs, const PdfOptions &options, QString &title, QString &author);
// True when the report or a sub-report of it has a rich text element
// (drawn by Qt's writer only).
bool hasRichText(Report &report);

// Lays the reports out one after the other into one PDF at path, as
// writePdf of their documents would write it, each page going to the file
// as the layout finishes it: a long listing never holds all its pages.
// Reports with rich text, text no face has, PDF/A or TCECV_QT_PDF go the
// held way (laid out whole, then writePdf). Returns each report's page
// count. Throws AppError.
std::vector<int> layoutToPdf(const std::vector<Report *> &reports, const QString &path, const PdfOptions &options = PdfOptions());

// Prints pages [fromPage, toPage] (1-based; 0 = to the last) on a printer
// already set up (the system print dialog fills it). Throws AppError when
// the printer cannot be opened.
void print(const Document &doc, QPrinter &printer, int fromPage = 1, int toPage = 0);

}
