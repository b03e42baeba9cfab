#pragma once
// Drawing the page model with QPainter: screen preview, printer and PDF.
#include "pagemodel.h"
#include <QImage>
#include <QString>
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

// Prints pages [fromPage, toPage] (1-based; 0 = to the last) on a printer
// already set up (the system print dialog fills it). Throws AppError when
// the printer cannot be opened.
void print(const Document &doc, QPrinter &printer, int fromPage = 1, int toPage = 0);

}
