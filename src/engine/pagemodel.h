#pragma once
// The page model: what the layout pass produces and every backend draws.
// Positions are in millimetres from the page's top-left corner. Texts of
// data fields are kept as values and formatted when asked for (text()), so
// laying out a long report costs little beyond the pages actually drawn.
#include "report.h"
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QStringList>
#include <memory>
#include <vector>

class QTextDocument;

namespace rpt {

struct Item {
    enum Kind : quint8 { Text, Line, Rect, Image, Rich };
    enum Flags : quint8 { None = 0, DoubleLine = 1, PageNumber = 2, PageCount = 4, PageNofM = 8, Vertical = 16, Underline = 32 };
    Kind kind = Text;
    Align align = Align::Left;
    quint8 flags = None;
    quint16 font = 0;   // index into Document::fonts
    quint16 format = 0; // index into Document::formats (0 = none)
    float x = 0, y = 0, w = 0, h = 0; // mm
    float pen = 0;      // points (Line, Rect)
    float srcY = 0;     // Rich: top of the slice inside the document, mm
    QRgb color = 0xff000000;
    QRgb fill = 0;
    QVariant value;     // Text: QString or a raw value; Image/Rich: index as int

    QRectF rect() const { return QRectF(x, y, w, h); }
};

struct Page {
    std::vector<Item> items;
};

class Document {
public:
    Document();
    ~Document();
    Document(Document &&) noexcept;
    Document &operator=(Document &&) noexcept;
    Document(const Document &) = delete;

    QString title;
    QString infoTitle, infoAuthor;  // the PDF's Title and Author (Report::info)
    QSizeF pageSize{215.9, 279.4}; // mm, as printed (landscape already swapped)
    bool landscape = false;
    QDateTime printedAt;           // for date system values
    std::vector<Page> pages;
    QList<FontSpec> fonts;         // resolved families (see fontmap.h)
    QStringList formats;           // [0] is the empty mask
    QList<QImage> images;
    std::vector<std::shared_ptr<QTextDocument>> richTexts;

    int pageCount() const { return int(pages.size()); }
    // The text as printed: formats data values, fills page numbers.
    QString text(const Item &it, int pageIndex) const;
    // Every text of a page in drawing order (tests, searching).
    QStringList texts(int pageIndex) const;
    // The first text item whose printed text equals t, or nullptr.
    const Item *findText(int pageIndex, const QString &t) const;
    // Every printed text of every page, in order.
    QStringList allTexts() const;

    quint16 fontIndex(const FontSpec &f);
    quint16 formatIndex(const QString &mask);
    // Units of a rich-text document per millimetre (its layout resolution).
    static double richUnitsPerMm();
};

}
