#pragma once
// Direct PDF output for documents of text, rules, boxes and pictures (see fastpdf.cpp).
#include "pagemodel.h"
#include <QByteArray>
#include <QList>
#include <vector>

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
}
