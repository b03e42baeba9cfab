#pragma once
// The layout pass: runs a report over its pipelines and produces the page
// model. One pass: the page count is known when it returns, so "page n of m"
// costs nothing more.
//
// Print order on a page: page header (first page too unless
// pageHeaderOnFirstPage is false), the title on the first page, then the
// body; the page footer sits at the bottom of every page. Groups break on
// their field; their headers print again at the top of a page where the
// group continues when reprintHeader is set. Stretching memos, rich text and
// child sub-reports split across pages at line / band boundaries.
//
// Handlers run in this order for each band: band.beforePrint (may hide it),
// each element's onGetText (may replace the text), band.afterPrint.
// Errors: a missing pipeline or field raises AppError.
#include "pagemodel.h"
#include <functional>

namespace rpt {

struct LayoutOptions {
    QDateTime printedAt;   // defaults to now
    // Called after each finished page (the preview shows page 1 early).
    std::function<void(const Document &, int pageIndex)> pageFinished;
    // Called, in page order, once a page can no longer change (a group kept
    // together may still move off a page just finished); the page's items
    // are dropped right after, so a writer that takes the pages as they
    // come holds one page at a time. The returned document then has its
    // pages (their count) but no items.
    std::function<void(const Document &, int pageIndex)> pageDone;
};

Document layout(Report &report, const LayoutOptions &options = LayoutOptions());

}
