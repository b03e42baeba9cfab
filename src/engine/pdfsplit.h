#pragma once
// A combined PDF cut into files no larger than a size, for portals that cap
// the size of each file they take.
#include "render.h"
#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace rpt {

// A report of the combined file: its documents, in order, and its bookmark.
struct SplitUnit {
    std::vector<const Document *> docs;
    QString title;
};

struct SplitFile {
    QByteArray bytes;
    int pages = 0;
};

// Cuts the units into files of at most maxBytes each, at report boundaries;
// a report larger than maxBytes alone is cut at page boundaries (its later
// pieces bookmarked "<title> (continuação)"), and a page larger than that
// makes a file of its own. Page numbers print as in the whole report. Each
// file has a bookmark per report or piece it holds (as pdfBytes gives them).
// stop is asked between reports and pieces; when it says so, nothing is returned.
std::vector<SplitFile> splitBySize(const std::vector<SplitUnit> &units, qint64 maxBytes, const PdfOptions &options,
                                   const std::function<bool()> &stop = {});

}
