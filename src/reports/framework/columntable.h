#pragma once
// Annex tables declared as data. A report lists its columns (width, detail
// field, mask, alignment, total) and its heading cells (grid position, span,
// lines of text); one builder draws the boxed heading with its rules, the
// ruled detail line, the totals line, the annex titles and the footer.
//
//   reports::AnnexTable t;
//   t.columns = {
//       {25, "NIVEL"},
//       {118.2, "NOME", {}, rpt::Align::Left, true},
//       {30, "MES", ",0.00", rpt::Align::Right},
//   };
//   t.heads = {
//       {0, 0, {"Classificação Orçamentária"}, 2},
//       {1, 0, {"Código"}}, {1, 1, {"Título"}},
//       {0, 2, {"Arrecadação", "No Mês"}, 1, 2},
//   };
//   t.totals = {{2, "lblSNoMes"}};
//   rpt::Report r = reports::annexReport({"ANEXO IV", "cdsContas", t});
#include "report.h"
#include <QStringList>
#include <initializer_list>
#include <vector>

namespace reports {

inline const QString kBodyFont = QStringLiteral("Roman 20cpi");

// A table's columns as left edges; the last entry is the right edge.
struct Columns {
    std::vector<double> edges;
    Columns() = default;
    Columns(std::initializer_list<double> widths, double x0 = 0) : Columns(std::vector<double>(widths), x0) {}
    Columns(const std::vector<double> &widths, double x0);
    double x(int col) const { return edges.at(size_t(col)); }
    double w(int col) const { return edges.at(size_t(col) + 1) - edges.at(size_t(col)); }
    double left() const { return edges.front(); }
    double right() const { return edges.back(); }
    double width() const { return right() - left(); }
    int count() const { return int(edges.size()) - 1; }
    // Inner rectangle of a column (a little padding from the rules).
    QRectF cell(int col, double y, double h, double pad = 0.8) const { return QRectF(x(col) + pad, y, w(col) - 2 * pad, h); }
    QRectF span(int first, int last, double y, double h, double pad = 0.8) const
    {
        return QRectF(x(first) + pad, y, x(last + 1) - x(first) - 2 * pad, h);
    }
};

// Vertical rules at every edge of the columns, the height the band prints.
void columnRules(rpt::Band &b, const Columns &c, const QString &prefix, double y = 0, double pen = 0.5);

struct TableColumn {
    TableColumn(double w, QString f = {}, QString m = {}, rpt::Align a = rpt::Align::Left, bool wr = false, bool bz = false)
        : width(w), field(std::move(f)), mask(std::move(m)), align(a), wrap(wr), blankWhenZero(bz)
    {
    }
    double width = 0;       // mm
    QString field;          // detail field printed in the column; empty = none
    QString mask;           // display format
    rpt::Align align = rpt::Align::Left;
    bool wrap = false;      // long texts wrap and the line grows
    bool blankWhenZero = false;
};

// A cell of the heading grid: rows from the top, columns from the left. Its
// lines are centred in the cell; rules are drawn around every cell.
struct HeadCell {
    HeadCell(int r, int c, QStringList l, int cs = 1, int rs = 1, double pt = 0, QStringList n = {})
        : row(r), col(c), lines(std::move(l)), colSpan(cs), rowSpan(rs), fontSize(pt), names(std::move(n))
    {
    }
    int row = 0, col = 0;
    QStringList lines;
    int colSpan = 1, rowSpan = 1;
    double fontSize = 0;    // 0 = the table's heading size
    QStringList names;      // element name of each line; generated when absent
};

// A total under a column: a label the report fills (`lblSNoMes`), or, with
// sum set, the engine's sum of the column's field.
struct TableTotal {
    TableTotal(int c, QString n, bool s = false) : col(c), name(std::move(n)), sum(s) {}
    int col = 0;
    QString name;
    bool sum = false;
};

struct AnnexTable {
    std::vector<TableColumn> columns;
    std::vector<HeadCell> heads;
    double x0 = 0;              // left edge (mm from the margin)
    double headLine = 4;        // height of a heading row's text
    double headFontSize = 8;
    double fontSize = 8;        // detail and totals
    double detailHeight = 3.8;
    QString rulePrefix = QStringLiteral("lnCol");
    QString id;                 // suffix of the heading's names, for two tables in one band

    QString totalsCaption = QStringLiteral("TOTAIS");
    std::vector<TableTotal> totals; // none: no totals line
    bool boldTotals = true;

    Columns geometry() const;
    int headRows() const;
    double headHeight() const; // the boxed heading, rules included
};

// The boxed heading at y of a band; returns the y below it.
double addTableHead(rpt::Band &band, const AnnexTable &t, double y);
// The detail line: one text per column with a field, and the column rules.
void addTableDetail(rpt::Band &band, const AnnexTable &t);
// The totals line between two rules: caption over the columns before the
// first total, then the totals. prefix names the elements of group footers
// (empty: the summary's names as declared).
void addTableTotals(rpt::Band &band, const AnnexTable &t, const QString &caption, const QString &prefix = QString());

struct AnnexLayout {
    AnnexLayout(QString t, QString p) : tit(std::move(t)), pipeline(std::move(p)) {}
    QString tit;                // "ANEXO IV"
    QString pipeline;           // the detail's data
    AnnexTable table;
    bool pageNumber = false;    // page number at the top right
    double titleBand = 0;       // height of the (empty) title band
    bool footerRule = true;
};

// The whole annex: titles (`cli`, `Tit`, `Tit2`), the heading, the detail,
// the totals in the summary and the "Quendaro" footer.
rpt::Report annexReport(const AnnexLayout &layout);

}
