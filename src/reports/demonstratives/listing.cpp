/*
 * Helpers for the listing demonstratives: the year as a number, letter paper turned sideways, and
 * a report laid out as one ruled table under the demonstratives' header.
 */
#include "listing.h"
#include "errors.h"
#include "framework/headers.h"

namespace reports::listing {

int anoNumber(const ReportContext &ctx)
{
    bool ok = false;
    // Spaces around the year are trimmed first, so " 15 " reads as 15; empty or non-numeric text
    // throws.
    const int n = ctx.ANO.trimmed().toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(ctx.ANO));
    return n;
}

rpt::Paper letterLandscape()
{
    rpt::Paper p = rpt::Paper::letter();
    p.landscape = true;
    return p;
}

rpt::Report tableReport(const rpt::Paper &paper, const QString &pipeline, const AnnexTable &t, bool headInGroup)
{
    rpt::Report r(QStringLiteral("relatorio"));
    r.paper = paper;
    r.font = {kBodyFont, t.fontSize};
    r.pipeline = pipeline;
    const double w = bodyWidth(r);
    double y = addDemonstrativeHeader(r.pageHeader, w);
    if (!headInGroup)
        y = addTableHead(r.pageHeader, t, y);
    // The page header ends right under the demonstrative header, or under the table head when that
    // head is printed here.
    r.pageHeader.height = y;
    addTableDetail(r.detail, t);
    if (!t.totals.empty()) {
        addTableTotals(r.summary, t, t.totalsCaption);
    } else {
        // A rule closes the table under its last row.
        r.summary.height = 1;
        r.summary.hline(QStringLiteral("lnFim"), t.geometry().left(), 0, t.geometry().width(), 0.75);
    }
    return r;
}

}
