#pragma once
// Direct PDF output for documents of text, rules, boxes and pictures (see fastpdf.cpp).
#include "pagemodel.h"
#include <QByteArray>
#include <QList>
#include <memory>
#include <vector>

class QIODevice;

namespace rpt::fastpdf {

// An outline entry: the title shown and the page it opens, given as a
// document of the list and a 0-based page of that document.
struct Mark {
    QString title;
    int document = 0;
    int page = 0;
};

// True when every item of the document can be written directly.
bool supports(const Document &doc);
// Empty when a text holds a character the face lacks (use Qt's writer then).
// Marks pointing outside the documents are left out; with any left, the file
// opens with its outline shown.
QByteArray write(const std::vector<const Document *> &docs, const QString &creator, const QString &title = QString(),
                 const QList<Mark> &marks = {}, const QString &author = QString());

// The file written a page at a time, as a layout finishes each one, so a
// long listing never holds all its pages. Per document: beginDocument, page
// for each page in order, endDocument with the document the layout
// returned; then finish. On a page whose count is not final yet ("Página n
// de m", the page total), those texts are drawn from a form written at
// endDocument, when the count is known.
class Stream {
public:
    // out: written in pieces as pages come; nullptr keeps the file in bytes().
    Stream(QIODevice *out, const QString &creator);
    ~Stream();
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;

    // held: the document's page count is already final.
    void beginDocument(bool held = false);
    // False when a text holds a character no face has: the file is of no
    // use then (write it with Qt's writer).
    bool page(const Document &doc, int pageIndex);
    bool endDocument(const Document &doc);
    // Fonts, pictures, the outline (marks as in write()) and the trailer;
    // false after a failure above or when the device refused a write.
    bool finish(const QString &title, const QList<Mark> &marks, const QString &author);
    bool failed() const;
    const QByteArray &bytes() const; // the file, when not streamed

    // A second file, held in memory, fed the pages of the documents begun
    // from now on (a report's own file beside the combined one): each page
    // is built and compressed once for both. Until keepCopy or dropCopy
    // this file keeps its bytes back, so dropCopy can take back what went
    // to both (a report that failed half-way, or whose own file could not
    // be written). finishCopy gives the copy's whole file, empty after a
    // failure; keepCopy then ends the copy and lets this file go on.
    void openCopy();
    QByteArray finishCopy(const QString &title, const QString &author);
    void keepCopy();
    void dropCopy();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
}
