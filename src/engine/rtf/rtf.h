#pragma once
#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;
class QTextBlock;
class QTextBlockFormat;
class QTextDocument;

// RTF reading and writing on Qt's rich-text document: fonts, sizes, bold,
// italic, underline, strike-out, super/subscript, text and background
// colours, paragraph alignment, indents, spacing, background and borders,
// line breaks, tabs, page breaks, tables (as QTextTable), PNG and JPEG
// pictures (as images named by a data: URL, so that they survive HTML),
// Unicode and Windows-1252 escapes.
namespace rtf {

// Pixels of the document (96 per inch) to RTF twips and back.
constexpr double kTwipsPerPixel = 15.0;

// Kept on the document by read() and written back by write(): the page
// setup control words (paper size, margins, orientation) and the raw
// {\info} group, so that a file passing through keeps them.
inline constexpr const char *kPageSetupProperty = "rtfPageSetup";
inline constexpr const char *kInfoProperty = "rtfInfo";

// Paragraph borders. Qt's text layout has none, so they are kept on the
// block format as user properties and drawn by drawParagraphBorders().
enum class BorderStyle { None, Single, Thick, Double, Dotted, Dashed, Hairline };
enum class Side { Top, Left, Bottom, Right };
struct ParagraphBorder {
    BorderStyle style = BorderStyle::None;
    double width = 0;   // pixels; 0 is the thinnest line
    double spacing = 0; // pixels between the text and the line
    QColor color;       // invalid: automatic (black)
    bool operator==(const ParagraphBorder &) const = default;
};
ParagraphBorder paragraphBorder(const QTextBlockFormat &f, Side side);
void setParagraphBorder(QTextBlockFormat &f, Side side, const ParagraphBorder &b);
bool hasParagraphBorders(const QTextBlockFormat &f);
// True when b follows a with the same borders and indents: one box holds
// both, with no line between them.
bool shareBorderBox(const QTextBlock &a, const QTextBlock &b);
// Multiplies the widths and spacings (for a layout at another resolution).
void scaleParagraphBorders(QTextBlockFormat &f, double factor);
// Draws the borders of the laid-out document's paragraphs that meet clip
// (document coordinates), with the painter set to those coordinates.
void drawParagraphBorders(QPainter *p, QTextDocument *doc, const QRectF &clip);

// Pictures larger than this (pixels of the document, 96 per inch) are
// shown at this size.
constexpr double kMaxPicturePixels = 4000;

enum class ReadStatus {
    Ok,        // read as written
    Recovered, // damaged (truncated, unbalanced, too deep): what could be read is in the document
    Failed     // not RTF, too large or unreadable: the document is left as it was
};

struct ReadResult {
    ReadStatus status = ReadStatus::Ok;
    QString message; // for the user, in Portuguese; empty when Ok
    bool ok() const { return status == ReadStatus::Ok; }
    bool failed() const { return status == ReadStatus::Failed; }
};

// Past these a file is not a document anyone typed; reading stops there
// (Recovered) instead of keeping the program busy for minutes.
struct ReadLimits {
    qsizetype maxBytes = 32 * 1024 * 1024;
    int maxDepth = 200;
    int maxParagraphs = 100000;
    int maxRuns = 200000;
    int maxTableCells = 50000;
};

// Replaces the document's contents, unless the result is Failed.
ReadResult read(const QByteArray &data, QTextDocument *doc, const ReadLimits &limits = {});
ReadResult readFile(const QString &path, QTextDocument *doc, const ReadLimits &limits = {});

QByteArray write(const QTextDocument *doc);
// Written through a temporary file renamed over the old one; false and a
// message (Portuguese) when the file cannot be written.
bool writeFile(const QTextDocument *doc, const QString &path, QString *error = nullptr);

} // namespace rtf
