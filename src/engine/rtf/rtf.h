#pragma once
#include <QByteArray>
#include <QString>

class QTextDocument;

// RTF reading and writing on Qt's rich-text document: fonts, sizes, bold,
// italic, underline, strike-out, super/subscript, text and background
// colours, paragraph alignment, indents, spacing and background, line
// breaks, tabs, page breaks, Unicode and Windows-1252 escapes.
namespace rtf {

// Pixels of the document (96 per inch) to RTF twips and back.
constexpr double kTwipsPerPixel = 15.0;

// Kept on the document by read() and written back by write(): the page
// setup control words (paper size, margins, orientation) and the raw
// {\info} group, so that a file passing through keeps them.
inline constexpr const char *kPageSetupProperty = "rtfPageSetup";
inline constexpr const char *kInfoProperty = "rtfInfo";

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
};

// Replaces the document's contents, unless the result is Failed.
ReadResult read(const QByteArray &data, QTextDocument *doc, const ReadLimits &limits = {});
ReadResult readFile(const QString &path, QTextDocument *doc, const ReadLimits &limits = {});

QByteArray write(const QTextDocument *doc);
// Written through a temporary file renamed over the old one; false and a
// message (Portuguese) when the file cannot be written.
bool writeFile(const QTextDocument *doc, const QString &path, QString *error = nullptr);

} // namespace rtf
