#pragma once
// Small helpers shared by the monthly annex layouts: ruled column tables in
// the court's style and the fonts the annexes print with.
#include "report.h"
#include <QStringList>
#include <initializer_list>
#include <vector>

namespace reports::annex {

inline const QString bodyFont = QStringLiteral("Roman 20cpi");

// A table's columns as left edges; the last entry is the right edge.
struct Columns {
    std::vector<double> edges;
    Columns(std::initializer_list<double> widths, double x0 = 0)
    {
        double x = x0;
        edges.push_back(x);
        for (double w : widths) {
            x += w;
            edges.push_back(x);
        }
    }
    double x(int col) const { return edges.at(size_t(col)); }
    double w(int col) const { return edges.at(size_t(col) + 1) - edges.at(size_t(col)); }
    double left() const { return edges.front(); }
    double right() const { return edges.back(); }
    double width() const { return right() - left(); }
    // Inner rectangle of a column (a little padding from the rules).
    QRectF cell(int col, double y, double h, double pad = 0.8) const { return QRectF(x(col) + pad, y, w(col) - 2 * pad, h); }
    QRectF span(int first, int last, double y, double h, double pad = 0.8) const
    {
        return QRectF(x(first) + pad, y, x(last + 1) - x(first) - 2 * pad, h);
    }
};

// Vertical rules at every edge of the columns, the height the band prints.
inline void columnRules(rpt::Band &b, const Columns &c, const QString &prefix, double y = 0, double pen = 0.5)
{
    const double h = b.height - y;
    for (size_t i = 0; i < c.edges.size(); ++i)
        b.vline(prefix + QString::number(i), c.edges[i], y, h, pen).growWithBand();
}

}
