/*
 * Turns laid-out report pages into spreadsheet grids and writes them as XLSX or CSV. sheetOf
 * gathers each page's text items and groups them into lines by height. It drops lines already
 * printed at the same place on an earlier page and types each cell through cellValue as an amount,
 * date, whole number or text. Columns come from the anchors of the lines holding figures, and
 * every cell is placed in a row so headings fall over their values. fromDocuments names each sheet
 * uniquely through one shared set; writeXlsx and csvBytes only read the finished Sheet list.
 */
#include "sheetexport.h"
#include "atomicfile.h"
#include "decimal.h"
#include "errors.h"
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <xlsxwriter.h>

namespace rpt::sheets {

namespace {

// Texts closer than this (mm) in height print on one line; anchors closer
// than this across lines are one column.
constexpr double kLineTolerance = 1.0;
// Anchors chain into one column while each gap to the previous sorted anchor stays within this, so
// a column can span more than 1.5 mm in all: 20, 21 and 22.2 are one column.
constexpr double kColumnTolerance = 1.5;

// One printed text of a line. The anchor decides its column, and left and right bound a heading's
// search for a column. The value is the typed cell. The text is what was printed, used for the
// line's key and for joining texts that share a column.
struct Cell {
    double anchor = 0;
    double left = 0, right = 0; // the text's box
    QVariant value;
    QString text;
};

// The x a column is measured at: the right edge for right-aligned text, the middle for centred,
// and the left edge for left and justified, so amounts of different widths still line up. Example:
// x 100 and w 20 right-aligned give 120.
double anchorOf(const Item &it)
{
    switch (it.align) {
    case Align::Right:
        return it.x + it.w;
    case Align::Center:
        return it.x + it.w / 2;
    default:
        return it.x;
    }
}

// Types a cell from the item's raw value when it is not a string, otherwise from the printed text.
// Dates and date-times become dates with the time dropped, and Decimal, double and float become
// doubles. Integer types are read back from the printed text, which carries the display format.
// Any other non-string type falls through to the text rules below.
QVariant cellValue(const Item &it, const QString &printed)
{
    const QVariant &v = it.value;
    if (v.typeId() != QMetaType::QString) {
        if (v.typeId() == QMetaType::QDate)
            return v.toDate();
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().date();
        if (v.metaType() == QMetaType::fromType<Decimal>())
            return v.value<Decimal>().toDouble();
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return v.toDouble();
        if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Short ||
            v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::ULongLong) {
            // A whole number printed with decimals is an amount; otherwise a count or a code.
            double d;
            // Example: 1234 printed "1.234,00" becomes the double 1234, printed "1234" becomes the
            // integer 1234, and printed "12-3" stays text.
            if (parseAmount(printed, &d))
                return d;
            bool ok = false;
            const qlonglong n = printed.trimmed().toLongLong(&ok);
            return ok ? QVariant(n) : QVariant(printed);
        }
    }
    // Texts of handlers and labels: amounts and dates as the formats print them.
    double d;
    if (parseAmount(printed, &d))
        return d;
    // Day, month and year with two, two and four digits; QDate takes them as year, month, day, so
    // an impossible day such as 31/02 fails isValid and stays text.
    static const QRegularExpression date(QStringLiteral("^\\s*(\\d{2})/(\\d{2})/(\\d{4})\\s*$"));
    if (const auto m = date.match(printed); m.hasMatch()) {
        const QDate dt(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        if (dt.isValid())
            return dt;
    }
    return printed;
}

QString sheetName(QString title, QSet<QString> &used)
{
    static const QRegularExpression bad(QStringLiteral("[\\[\\]:*?/\\\\]"));
    title.replace(bad, QStringLiteral(" "));
    title = title.simplified();
    if (title.startsWith(u'\''))
        title.remove(0, 1);
    if (title.isEmpty())
        title = QStringLiteral("Relatório");
    QString name = title.left(31);
    // Names are compared in lower case, so "Vendas" and "VENDAS" clash. The title is cut to leave
    // room for the suffix, giving "Vendas", then "Vendas (2)", then "Vendas (3)".
    for (int n = 2; used.contains(name.toLower()); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        name = title.left(31 - int(suffix.size())) + suffix;
    }
    used.insert(name.toLower());
    return name;
}

Sheet sheetOf(const Document &doc, const QString &name)
{
    Sheet sheet;
    sheet.name = name;
    QList<QList<Cell>> lines;
    QSet<QString> seen; // lines of earlier pages, by place and text
    for (int p = 0; p < doc.pageCount(); ++p) {
        std::vector<const Item *> items;
        // Page numbers and counts are left out: they change from page to page, so they would keep
        // headings from matching as repeats and add no data.
        for (const Item &it : doc.pages[size_t(p)].items)
            if (it.kind == Item::Text && !(it.flags & (Item::PageNumber | Item::PageCount | Item::PageNofM)))
                items.push_back(&it);
        // stable_sort keeps items of equal height in their page order.
        std::stable_sort(items.begin(), items.end(), [](const Item *a, const Item *b) { return a->y < b->y; });
        QSet<QString> here;
        for (size_t i = 0; i < items.size();) {
            const double top = items[i]->y;
            QList<Cell> line;
            // A line takes every item within kLineTolerance of its first item's y, not of the
            // previous item. Heights 10.0, 10.6 and 10.9 form one line, while 11.2 opens the next.
            for (; i < items.size() && items[i]->y - top < kLineTolerance; ++i) {
                const QString printed = doc.text(*items[i], p);
                // A blank text is skipped with i still advancing, and a line left with no cell is
                // dropped below.
                if (printed.trimmed().isEmpty())
                    continue;
                line << Cell{anchorOf(*items[i]), items[i]->x, items[i]->x + items[i]->w, QVariant(), printed};
                line.back().value = cellValue(*items[i], printed);
            }
            if (line.isEmpty())
                continue;
            std::stable_sort(line.begin(), line.end(), [](const Cell &a, const Cell &b) { return a.anchor < b.anchor; });
            // The key is the line's height in tenths of a millimetre followed by its texts, each
            // after the control character 0x1f.
            QString key = QString::number(std::lround(top * 10));
            for (const Cell &c : line)
                key += QChar(0x1f) + c.text;
            here.insert(key);
            // Only earlier pages are compared, because seen is updated after the page ends.
            // Identical lines on one page are all kept, while a heading repeated at the same
            // height on page 2 is dropped.
            if (!seen.contains(key))
                lines << line;
        }
        seen.unite(here);
    }

    // Columns: the anchors of the lines that hold figures (details, groups,
    // totals), those close together merged; headings then go to the column
    // under them, so a caption sits over its amounts whatever its alignment.
    auto hasFigures = [](const QList<Cell> &line) {
        // A line has figures when any cell came out as a number or a date rather than text.
        return std::any_of(line.begin(), line.end(), [](const Cell &c) { return c.value.typeId() != QMetaType::QString; });
    };
    // With no figures anywhere, as in a plain listing, every line's anchors define the columns
    // instead.
    const bool anyFigures = std::any_of(lines.begin(), lines.end(), hasFigures);
    std::vector<double> anchors;
    for (const auto &line : lines)
        if (!anyFigures || hasFigures(line))
            for (const Cell &c : line)
                anchors.push_back(c.anchor);
    std::sort(anchors.begin(), anchors.end());
    std::vector<double> starts, centres; // each column's first anchor and its mean
    // starts holds each cluster's smallest anchor and centres holds its mean, recomputed as each
    // anchor joins. Example: anchors 20, 21, 22.2 and 50 give starts 20 and 50, and centres about
    // 21.07 and 50.
    for (size_t i = 0, first = 0; i < anchors.size(); ++i) {
        if (i == 0 || anchors[i] - anchors[i - 1] > kColumnTolerance) {
            starts.push_back(anchors[i]);
            first = i;
        }
        double sum = 0;
        for (size_t k = first; k <= i; ++k)
            sum += anchors[k];
        if (centres.size() < starts.size())
            centres.push_back(0);
        centres.back() = sum / double(i - first + 1);
    }
    auto column = [&](const Cell &c, bool figures) {
        if (starts.empty())
            return 0;
        if (figures) {
            // Figure cells take the last column starting at or before their anchor. The 1e-6 puts
            // an anchor equal to a start in that column, and anything left of the first start goes
            // to column 0.
            const auto it = std::upper_bound(starts.begin(), starts.end(), c.anchor + 1e-6);
            return std::max(0, int(it - starts.begin()) - 1);
        }
        // Headings take the nearest centre among those inside their box widened by
        // kColumnTolerance. Centres outside carry a 1e6 penalty and win only when none is inside.
        // Example: a caption from 100 to 115 with anchor 100 picks a column centred at 114 over
        // one at 90.
        int best = -1;
        double bestDist = 0;
        for (size_t k = 0; k < centres.size(); ++k) {
            const bool inside = centres[k] >= c.left - kColumnTolerance && centres[k] <= c.right + kColumnTolerance;
            const double d = std::abs(centres[k] - c.anchor) + (inside ? 0 : 1e6);
            if (best < 0 || d < bestDist) {
                best = int(k);
                bestDist = d;
            }
        }
        return best;
    };
    for (const auto &line : lines) {
        // Each row is as wide as the column count, with at least one cell so column 0 exists even
        // when starts is empty.
        QList<QVariant> row(qsizetype(std::max<size_t>(1, starts.size())));
        const bool figures = !anyFigures || hasFigures(line);
        for (const Cell &c : line) {
            const int col = column(c, figures);
            if (row[col].isValid()) // two texts in one column: kept as printed, side by side
                row[col] = row[col].toString() + u' ' + c.text;
            else
                row[col] = c.value;
        }
        // Trailing empty columns are cut, so rows differ in length; the cells placed from the line
        // are kept.
        while (!row.isEmpty() && !row.back().isValid())
            row.removeLast();
        sheet.rows << row;
    }
    return sheet;
}

// Only doubles count as amounts; whole numbers arrive as qlonglong and are written as plain
// numbers.
bool isAmount(const QVariant &v) { return v.typeId() == QMetaType::Double; }

}

// Accepts an optional opening parenthesis, minus, R$ or $ and a second minus before the digits.
// The integer part is plain or grouped by dots in threes, then a comma, at least one decimal digit
// and an optional closing parenthesis. Parentheses must come as a pair, and any sign negates once:
// "(1.234,56)" gives -1234.56 and "-R$ 3,00" gives -3. "1234" and "1.234" have no comma, so they
// are not amounts.
bool parseAmount(const QString &text, double *value)
{
    static const QRegularExpression rx(
        QStringLiteral("^\\s*(\\()?\\s*(-)?\\s*(?:R\\$|\\$)?\\s*(-)?((?:\\d{1,3}(?:\\.\\d{3})+)|\\d+),(\\d+)\\s*(\\))?\\s*$"));
    const auto m = rx.match(text);
    if (!m.hasMatch() || m.hasCaptured(1) != m.hasCaptured(6))
        return false;
    QString digits = m.captured(4);
    digits.remove(u'.');
    bool ok = false;
    double v = (digits + u'.' + m.captured(5)).toDouble(&ok);
    if (!ok)
        return false;
    if (m.hasCaptured(1) || m.hasCaptured(2) || m.hasCaptured(3))
        v = -v;
    *value = v;
    return true;
}

// Null or pageless documents make no sheet, but names is indexed by position in docs, so names[i]
// pairs with docs[i]. Documents past the end of names use their title, and one used set keeps
// every name in the result distinct.
QList<Sheet> fromDocuments(const std::vector<const Document *> &docs, const QStringList &names)
{
    QList<Sheet> out;
    QSet<QString> used;
    for (size_t i = 0; i < docs.size(); ++i)
        if (docs[i] && docs[i]->pageCount() > 0)
            out << sheetOf(*docs[i], sheetName(qsizetype(i) < names.size() ? names[qsizetype(i)] : docs[i]->title, used));
    return out;
}

// The workbook is built in a temporary directory, and path is written only after workbook_close
// succeeds, from the finished file's bytes.
void writeXlsx(const QList<Sheet> &sheets, const QString &path)
{
    QTemporaryDir tmp;
    if (!tmp.isValid())
        throw AppError(QStringLiteral("Não foi possível gravar o arquivo \"%1\":\r%2").arg(path, tmp.errorString()));
    const QByteArray tmpPath = QFile::encodeName(tmp.filePath(QStringLiteral("planilha.xlsx")));
    // Gone with the run if a signal stops it.
    struct Held {
        int dir, file;
        ~Held()
        {
            PartialFiles::release(file);
            PartialFiles::release(dir);
        }
    } held{PartialFiles::hold(tmp.path()), PartialFiles::hold(QFile::decodeName(tmpPath))};
    lxw_workbook *wb = workbook_new(tmpPath.constData());
    if (!wb)
        throw AppError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path));
    lxw_format *amount = workbook_add_format(wb);
    // Two decimals with thousands grouping; in a number format code the separators are
    // placeholders the spreadsheet shows in its own locale.
    format_set_num_format(amount, "#,##0.00;-#,##0.00");
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    // With no sheets, one empty "Relatório" sheet is written so the workbook still holds a
    // worksheet.
    const QList<Sheet> all = sheets.isEmpty() ? QList<Sheet>{Sheet{QStringLiteral("Relatório"), {}}} : sheets;
    for (const Sheet &s : all) {
        lxw_worksheet *ws = workbook_add_worksheet(wb, s.name.toUtf8().constData());
        // A sheet libxlsxwriter refuses is left out and the others are still written.
        if (!ws)
            continue;
        std::vector<int> widths;
        for (int r = 0; r < s.rows.size(); ++r) {
            const QList<QVariant> &row = s.rows[r];
            if (size_t(row.size()) > widths.size())
                widths.resize(size_t(row.size()), 8);
            for (int c = 0; c < row.size(); ++c) {
                const QVariant &v = row[c];
                // Widths are 14 for amounts, the digit count plus 2 for integers (12345 gives 7),
                // 11 for dates, and text length plus 1 capped at 60.
                int width = 0;
                if (!v.isValid())
                    continue;
                if (isAmount(v)) {
                    worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), amount);
                    width = 14;
                } else if (v.typeId() == QMetaType::LongLong) {
                    // Integers get no number format, so codes and counts show without decimals.
                    worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), double(v.toLongLong()), nullptr);
                    width = int(QString::number(v.toLongLong()).size()) + 2;
                } else if (v.typeId() == QMetaType::QDate) {
                    const QDate d = v.toDate();
                    lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                    worksheet_write_datetime(ws, lxw_row_t(r), lxw_col_t(c), &dt, date);
                    width = 11;
                } else {
                    const QString t = v.toString();
                    worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), t.toUtf8().constData(), nullptr);
                    width = std::min(60, int(t.size()) + 1);
                }
                widths[size_t(c)] = std::max(widths[size_t(c)], width);
            }
        }
        for (size_t c = 0; c < widths.size(); ++c)
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
    }
    // workbook_close writes the file and frees the workbook, so wb is not used after it. An error
    // it reports stops the export before path is touched.
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR)
        throw AppError(QStringLiteral("Não foi possível gravar o arquivo \"%1\":\r%2").arg(path, QString::fromUtf8(lxw_strerror(err))));
    QFile f(QFile::decodeName(tmpPath));
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Não foi possível gravar o arquivo \"%1\":\r%2").arg(path, f.errorString()));
    writeFileAtomically(path, f.readAll());
}

// Amounts get two decimals with a comma and no grouping, so -1234.5 gives "-1234,50". Texts
// holding ';', a quote or a line break are quoted, with inner quotes doubled.
QByteArray csvBytes(const QList<Sheet> &sheets)
{
    auto field = [](const QVariant &v) -> QString {
        if (!v.isValid())
            return QString();
        if (isAmount(v))
            return QString::number(v.toDouble(), 'f', 2).replace(u'.', u',');
        if (v.typeId() == QMetaType::LongLong)
            return QString::number(v.toLongLong());
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        QString t = v.toString();
        if (t.contains(u';') || t.contains(u'"') || t.contains(u'\n') || t.contains(u'\r'))
            t = u'"' + t.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        return t;
    };
    QString out;
    for (int i = 0; i < sheets.size(); ++i) {
        // A single sheet is written bare; with several, each starts with its name line and a blank
        // line separates them.
        if (sheets.size() > 1) {
            if (i > 0)
                out += QStringLiteral("\r\n");
            out += field(sheets[i].name) + QStringLiteral("\r\n");
        }
        for (const QList<QVariant> &row : sheets[i].rows) {
            QStringList cells;
            for (const QVariant &v : row)
                cells << field(v);
            out += cells.join(u';') + QStringLiteral("\r\n");
        }
    }
    // These three bytes are the UTF-8 byte order mark.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

void writeCsv(const QList<Sheet> &sheets, const QString &path) { writeFileAtomically(path, csvBytes(sheets)); }

}
