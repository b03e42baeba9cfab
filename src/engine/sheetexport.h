#pragma once
// A report's printed data as a spreadsheet: one sheet per layout printed,
// rows and columns as they stand on the pages (headings once, then every
// detail, group and total line). Amounts become numbers and dates become
// dates, so the figures can be summed where the accountant opens them.
#include "pagemodel.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace rpt::sheets {

// A cell is empty (invalid QVariant), a QString, a double (an amount) or a QDate.
struct Sheet {
    QString name;
    QList<QList<QVariant>> rows;
};

// The grid of each document: texts grouped into lines by their position on
// the page, lines into columns by where the text is anchored (left edge,
// right edge or centre, as aligned). Lines repeated at the same place on
// later pages (page headings, footers) appear once; page numbers never.
// Sheets are named by names[i] when given, else by the document's title.
QList<Sheet> fromDocuments(const std::vector<const Document *> &docs, const QStringList &names = {});

// "1.234,56", "-0,50", "(12,00)", "R$ 3,00" -> the amount; false when the
// text is not an amount as the display formats print it.
bool parseAmount(const QString &text, double *value);

// Writes the sheets as an XLSX workbook (amounts with the currency format,
// dates as dates), to a temporary file renamed over path. Throws AppError.
void writeXlsx(const QList<Sheet> &sheets, const QString &path);

// CSV as Brazilian spreadsheets open it: UTF-8 with BOM, ";" between
// fields, "," before decimals, no thousands separator, dd/MM/yyyy dates.
// Several sheets follow one another, each under a line with its name.
QByteArray csvBytes(const QList<Sheet> &sheets);
void writeCsv(const QList<Sheet> &sheets, const QString &path);

}
