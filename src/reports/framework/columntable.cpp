/*
 * Lays out annex tables from their column and heading data. Columns turns widths into edges, and
 * every drawing step takes its x positions from them. addTableHead, addTableDetail and
 * addTableTotals each add their elements to one band, and annexReport calls them in that order
 * under the annex titles. The heading's height comes from headRows, so the box and the cells
 * inside it agree.
 */
#include "columntable.h"
#include "headers.h"
#include <algorithm>

namespace reports {

// There is one more edge than there are widths: widths 25, 118.2 and 30 from x0 0 give edges 0,
// 25, 143.2 and 173.2.
Columns::Columns(const std::vector<double> &widths, double x0)
{
    double x = x0;
    edges.push_back(x);
    for (double w : widths) {
        x += w;
        edges.push_back(x);
    }
}

void columnRules(rpt::Band &b, const Columns &c, const QString &prefix, double y, double pen)
{
    // The rules run from y to the band's bottom and grow with the band, so they follow stretched
    // wrapped lines. Each is named with the prefix plus its edge index.
    const double h = b.height - y;
    for (size_t i = 0; i < c.edges.size(); ++i)
        b.vline(prefix + QString::number(i), c.edges[i], y, h, pen).growWithBand();
}

Columns AnnexTable::geometry() const
{
    std::vector<double> widths;
    widths.reserve(columns.size());
    for (const TableColumn &c : columns)
        widths.push_back(c.width);
    return Columns(widths, x0);
}

// The deepest row any cell reaches: cells at row 1 with rowSpan 1 give 2, and no cells give 0.
int AnnexTable::headRows() const
{
    int rows = 0;
    for (const HeadCell &h : heads)
        rows = std::max(rows, h.row + h.rowSpan);
    return rows;
}

namespace {
// Room between a heading row's text and the next rule.
constexpr double kRowGap = 0.5;
}

// For example, two rows at headLine 4 give 2 × 4.5 = 9.
double AnnexTable::headHeight() const { return headRows() * (headLine + kRowGap); }

double addTableHead(rpt::Band &h, const AnnexTable &t, double top)
{
    const Columns c = t.geometry();
    const int rows = t.headRows();
    const double pitch = t.headLine + kRowGap;
    h.box(QStringLiteral("shpCabecalho") + t.id, {c.left(), top, c.width(), t.headHeight()}, 0.75);
    for (const HeadCell &cell : t.heads) {
        const QString id = t.id + QStringLiteral("%1_%2").arg(cell.row).arg(cell.col);
        const double blockTop = top + cell.row * pitch, blockHeight = cell.rowSpan * pitch;
        const int last = cell.col + cell.colSpan - 1;
        // Each cell draws its left and bottom rules; the box closes the rest.
        if (cell.col > 0)
            h.vline(QStringLiteral("lnCabV") + id, c.x(cell.col), blockTop, blockHeight, 0.5);
        // A cell that reaches the last row draws no bottom rule, because the box's edge already
        // lies there.
        if (cell.row + cell.rowSpan < rows)
            h.hline(QStringLiteral("lnCabH") + id, c.x(cell.col), blockTop + blockHeight, c.x(last + 1) - c.x(cell.col), 0.5);
        const qsizetype n = cell.lines.size();
        // Lines are centred vertically: one line in a two-row cell with pitch 4.5 starts 2.5 below
        // its block's top.
        const double first = blockTop + (blockHeight - n * t.headLine) / 2;
        for (qsizetype i = 0; i < n; ++i) {
            const QString name = i < cell.names.size() ? cell.names.at(i) : QStringLiteral("lblCab") + id + u'_' + QString::number(i);
            h.label(name, c.span(cell.col, last, first + i * t.headLine, t.headLine, 0.3), cell.lines.at(i))
                .setFont(kBodyFont, cell.fontSize > 0 ? cell.fontSize : t.headFontSize, true)
                .center();
        }
    }
    const double bottom = top + t.headHeight();
    // The band only grows, so a taller header that is already there is kept.
    h.height = std::max(h.height, bottom);
    return bottom;
}

void addTableDetail(rpt::Band &d, const AnnexTable &t)
{
    const Columns c = t.geometry();
    d.height = std::max(d.height, t.detailHeight);
    for (int i = 0; i < int(t.columns.size()); ++i) {
        const TableColumn &col = t.columns[size_t(i)];
        if (col.field.isEmpty())
            continue;
        // The text sits 0.3 below the line's top and is 0.4 shorter than the detail height.
        rpt::Element &e = d.dbText(col.field, c.cell(i, 0.3, t.detailHeight - 0.4), col.field);
        e.fmt(col.mask).blankZero(col.blankWhenZero);
        e.align = col.align;
        if (col.wrap)
            e.wrap().stretching();
    }
    columnRules(d, c, t.rulePrefix);
}

void addTableTotals(rpt::Band &b, const AnnexTable &t, const QString &caption, const QString &prefix)
{
    if (t.totals.empty())
        return;
    const Columns c = t.geometry();
    // firstTotal starts past the last column and drops to the leftmost column that has a total.
    int firstTotal = c.count();
    for (const TableTotal &tt : t.totals)
        firstTotal = std::min(firstTotal, tt.col);
    const bool groupFooter = !prefix.isEmpty();
    const double y = groupFooter ? 0.8 : 1;
    // A group footer is 5 high with its text at 0.8. The summary is 6 high with its text at 1 and
    // rules at 0 and 5.5.
    b.height = std::max(b.height, groupFooter ? 5.0 : 6.0);
    // A group's subtotal rules only its amounts; the summary rules the table.
    if (groupFooter)
        b.hline(prefix + QStringLiteral("Linha"), c.x(firstTotal), 0.4, c.right() - c.x(firstTotal), 0.5);
    else
        b.hline(QStringLiteral("lnTotais"), c.left(), 0, c.width(), 0.75);
    // There is no caption when a total sits in column 0, since no columns come before it.
    if (firstTotal > 0)
        b.label(groupFooter ? prefix + QStringLiteral("Titulo") : QStringLiteral("lblTotais"), c.span(0, firstTotal - 1, y, 4), caption).bold();
    for (const TableTotal &tt : t.totals) {
        const TableColumn &col = t.columns.at(size_t(tt.col));
        const QRectF rc = c.cell(tt.col, y, 4);
        const QString name = groupFooter ? prefix + col.field : tt.name;
        // A label total gets empty text and no mask, for the report to fill.
        rpt::Element &e = tt.sum ? b.sum(name, rc, col.field) : b.label(name, rc, QString());
        e.fmt(tt.sum ? col.mask : QString()).right().bold(t.boldTotals);
    }
    if (!groupFooter)
        b.hline(QStringLiteral("lnTotaisFim"), c.left(), 5.5, c.width(), 0.75);
}

rpt::Report annexReport(const AnnexLayout &l)
{
    rpt::Report r(QStringLiteral("relatorio"));
    r.font = {kBodyFont, l.table.fontSize};
    r.pipeline = l.pipeline;
    r.title.height = l.titleBand;
    const double width = bodyWidth(r);
    rpt::Band &h = r.pageHeader;
    // Leaves a 1.5 mm gap between the titles and the boxed heading.
    const double y = addAnnexTitles(h, width, l.tit, 0, l.pageNumber) + 1.5;
    addTableHead(h, l.table, y);
    addTableDetail(r.detail, l.table);
    // Adds nothing when the table has no totals.
    addTableTotals(r.summary, l.table, l.table.totalsCaption);
    addQuendaroFooter(r);
    if (!l.footerRule)
        r.setVisible(QStringLiteral("lnRodape"), false);
    return r;
}

}
