/*
 * Tests rtf::write and rtf::writeFile by reading their output back with rtf::read. Fixtures and a
 * hand-built document must come back with the same text, paragraph formatting and character
 * formatting, and writing a second time must give the same bytes. CharView and BlockView reduce
 * formats to the properties being compared, and expectSameDocument walks two documents with them.
 * Further tests check the 7-bit escaping, tables built from HTML, and that writeFile replaces a
 * file whole or not at all. Where the environment allows, they also check what an installed
 * soffice or libreoffice reads and what happens on a small full tmpfs.
 */
#include "engine/rtf/rtf.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <gtest/gtest.h>

// This lets gtest print QString values in failures as quoted text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Builds the path of a file under tests/fixtures/rtf in the source tree.
QString fixture(const QString &name) { return QStringLiteral(TCECV_SOURCE_DIR "/tests/fixtures/rtf/") + name; }

// What the reader and writer promise to keep, character by character.
struct CharView {
    // Only the first font family is compared. value(0) yields an empty string when no family is
    // set.
    QString family;
    double size;
    // bold counts any weight from DemiBold up, so a heavier weight read back as Bold still
    // compares equal.
    bool bold, italic, underline;
    // A colour with Qt::NoBrush is stored as 0, so an unset brush matches an unset brush whatever
    // colour it carries.
    QRgb fg, bg;
    // The defaulted operator compares every field, so the point sizes must match exactly.
    bool operator==(const CharView &) const = default;
};

CharView view(const QTextCharFormat &f)
{
    return {f.fontFamilies().toStringList().value(0),
            f.fontPointSize(),
            f.fontWeight() >= QFont::DemiBold,
            f.fontItalic(),
            f.fontUnderline(),
            f.foreground().style() == Qt::NoBrush ? 0u : f.foreground().color().rgba(),
            f.background().style() == Qt::NoBrush ? 0u : f.background().color().rgba()};
}

struct BlockView {
    int align;
    double left, right, indent, top, bottom;
    QRgb bg;
    bool operator==(const BlockView &) const = default;
};

BlockView view(const QTextBlockFormat &f)
{
    // An unset alignment (0) is treated as AlignLeft, so an unset paragraph and an explicitly
    // left-aligned one compare equal.
    const int align = int(f.alignment() & Qt::AlignHorizontal_Mask);
    return {align ? align : int(Qt::AlignLeft), f.leftMargin(), f.rightMargin(), f.textIndent(),
            f.topMargin(), f.bottomMargin(),
            f.background().style() == Qt::NoBrush ? 0u : f.background().color().rgba()};
}

void expectSameDocument(const QTextDocument &a, const QTextDocument &b, const std::string &what)
{
    // An ASSERT failing inside a void helper returns only from this helper. The calling test
    // continues, already marked as failed.
    ASSERT_EQ(a.toRawText(), b.toRawText()) << what;
    ASSERT_EQ(a.blockCount(), b.blockCount()) << what;
    // Both documents are walked in step, and the equal block counts checked just above keep y
    // valid.
    for (QTextBlock x = a.begin(), y = b.begin(); x.isValid(); x = x.next(), y = y.next())
        EXPECT_TRUE(view(x.blockFormat()) == view(y.blockFormat())) << what << " block " << x.blockNumber();
    // QTextCursor needs a non-const document, but these cursors only read positions and formats.
    QTextCursor ca(const_cast<QTextDocument *>(&a)), cb(const_cast<QTextDocument *>(&b));
    // characterCount includes the closing paragraph separator. Positions 1 to end therefore cover
    // every character, each read through the cursor placed just after it (character p-1).
    const int end = a.characterCount() - 1;
    for (int p = 1; p <= end; ++p) {
        ca.setPosition(p);
        cb.setPosition(p);
        // Paragraph separators are skipped, so only the formats of characters inside blocks are
        // compared.
        if (a.characterAt(p - 1) == QChar::ParagraphSeparator)
            continue;
        if (!(view(ca.charFormat()) == view(cb.charFormat()))) {
            ADD_FAILURE() << what << ": formatting differs at " << p << " ('"
                          << QString(a.characterAt(p - 1)).toStdString() << "')";
            // Stopping at the first difference keeps one drift from producing a failure for every
            // character after it.
            return;
        }
    }
}

TEST(RtfWrite, RoundTripKeepsTextAndFormatting)
{
    // Each fixture goes through read, write, read, and the two documents are compared.
    for (const char *base : {"termo-conferencia", "caracteres", "caracteres-realce", "paragrafos", "tabela-figura"}) {
        QTextDocument first;
        ASSERT_TRUE(rtf::readFile(fixture(QString::fromLatin1(base) + QStringLiteral(".rtf")), &first).ok());
        const QByteArray written = rtf::write(&first);
        QTextDocument second;
        const rtf::ReadResult r = rtf::read(written, &second);
        ASSERT_TRUE(r.ok()) << base << ": " << r.message.toStdString();
        expectSameDocument(first, second, base);
        // Written twice, the file is the same: nothing drifts.
        EXPECT_EQ(rtf::write(&second), written) << base;
    }
}

TEST(RtfWrite, EditedDocumentRoundTrips)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat bf;
    bf.setAlignment(Qt::AlignRight);
    bf.setLeftMargin(40);
    bf.setTextIndent(-20);
    bf.setBackground(QColor(0x12, 0x34, 0x56));
    // The paragraph is right-aligned with a hanging indent (left margin 40, first line -20) and
    // has a background colour, so each block property is exercised.
    c.setBlockFormat(bf);
    QTextCharFormat cf;
    cf.setFontFamilies({QStringLiteral("DejaVu Sans")});
    cf.setFontPointSize(13);
    cf.setFontItalic(true);
    cf.setForeground(QColor(1, 2, 3));
    cf.setBackground(QColor(250, 251, 252));
    // The text holds what RTF must escape: braces, backslashes, accented letters, the euro sign,
    // symbols outside Windows-1252, an emoji outside the 16-bit range, and a tab.
    c.insertText(QStringLiteral("{chaves} \\barra\\ ç ã é º € ≥ ✓ 😀\tfim"), cf);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Times New Roman")});
    plain.setFontPointSize(12);
    // The line separator breaks the line without starting a new paragraph.
    c.insertText(QString(QChar::LineSeparator) + QStringLiteral("linha"), plain);
    c.insertBlock(QTextBlockFormat(), plain);
    c.insertBlock(QTextBlockFormat(), plain); // an empty paragraph between two
    c.insertText(QStringLiteral("último"), plain);

    const QByteArray out = rtf::write(&doc);
    // Plain 7-bit file; every other character as \uN with a Windows-1252 fallback.
    for (char ch : out)
        EXPECT_TRUE(uchar(ch) < 0x80) << out.toStdString();
    EXPECT_TRUE(out.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    // "ç" is U+00E7 = 231 and has the Windows-1252 byte e7 as its fallback. "€" is U+20AC = 8364,
    // whose Windows-1252 byte is 80.
    EXPECT_TRUE(out.contains("\\u231\\'e7"));
    EXPECT_TRUE(out.contains("\\u8364\\'80"));
    // "≥" has no Windows-1252 byte, so its fallback is "?".
    EXPECT_TRUE(out.contains("\\u8805?"));
    // The emoji U+1F600 becomes the surrogates 0xD83D and 0xDE00. As signed 16-bit values these
    // are 55357 − 65536 = −10179 and 56832 − 65536 = −8704.
    EXPECT_TRUE(out.contains("\\u-10179?\\u-8704?")); // surrogate pair, signed 16-bit
    // Braces and backslashes are escaped with a preceding backslash.
    EXPECT_TRUE(out.contains("\\{chaves\\} \\\\barra\\\\"));

    QTextDocument back;
    ASSERT_TRUE(rtf::read(out, &back).ok());
    expectSameDocument(doc, back, "edited");
    // Three blocks: the formatted first paragraph, the empty one, and "último".
    EXPECT_EQ(back.blockCount(), 3);
    EXPECT_TRUE(back.findBlockByNumber(1).text().isEmpty());
}

// A table made elsewhere (the HTML of a paste): widths, a merged cell and
// the table's border go out as RTF cells and read back.
TEST(RtfWrite, TableFromHtmlKeepsItsCells)
{
    QTextDocument doc;
    doc.setHtml(QStringLiteral("<p>antes</p><table border=\"1\" cellspacing=\"0\"><tr><td width=\"100\">a</td>"
                               "<td width=\"50\">b</td></tr><tr><td colspan=\"2\">c</td></tr></table><p>fim</p>"));
    QTextDocument back;
    ASSERT_TRUE(rtf::read(rtf::write(&doc), &back).ok());
    EXPECT_EQ(back.toRawText(), doc.toRawText());
    QTextTable *t = nullptr;
    for (QTextFrame *f : back.rootFrame()->childFrames())
        t = qobject_cast<QTextTable *>(f);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->rows(), 2);
    ASSERT_EQ(t->columns(), 2);
    // The merged cell in the second row spans both columns.
    EXPECT_EQ(t->cellAt(1, 0).columnSpan(), 2);
    const QList<QTextLength> w = t->format().columnWidthConstraints();
    ASSERT_EQ(w.size(), 2);
    // The HTML widths of 100 and 50 must come back as the table's column width constraints.
    EXPECT_NEAR(w[0].rawValue(), 100, 0.1);
    EXPECT_NEAR(w[1].rawValue(), 50, 0.1);
    const QTextTableCellFormat cf = t->cellAt(0, 1).format().toTableCellFormat();
    // border="1" must come back as a 1-unit border on each cell side.
    EXPECT_NEAR(cf.leftBorder(), 1, 0.1);
    EXPECT_NEAR(cf.bottomBorder(), 1, 0.1);
}

TEST(RtfWrite, FileIsReplacedWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quadro4TCECVanual_IMPRIMIR.RTF"));
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Saldo conferido."));
    QString error;
    ASSERT_TRUE(rtf::writeFile(&doc, path, &error)) << error.toStdString();
    QTextDocument back;
    ASSERT_TRUE(rtf::readFile(path, &back).ok());
    EXPECT_EQ(back.toPlainText(), QStringLiteral("Saldo conferido."));
    // A single file in the directory shows that writeFile left no temporary file beside the
    // target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary left behind

    // A parent folder that does not exist makes the write fail. The error text is checked only by
    // its opening words.
    EXPECT_FALSE(rtf::writeFile(&doc, dir.filePath(QStringLiteral("missing/folder/x.rtf")), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Não foi possível gravar o arquivo"))) << error.toStdString();
}

// A word processor, when one is installed, reads our file to the same text.
TEST(RtfWrite, WordProcessorReadsTheSameText)
{
    QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        soffice = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "no word processor installed";

    // Paragraphs, and a table with a picture: every cell on its own line.
    const QStringList bases = {QStringLiteral("paragrafos"), QStringLiteral("tabela-figura")};
    QTemporaryDir dir;
    QStringList written;
    for (const QString &base : bases) {
        QTextDocument doc;
        ASSERT_TRUE(rtf::readFile(fixture(base + QStringLiteral(".rtf")), &doc).ok());
        written << dir.filePath(base + QStringLiteral("-escrito.rtf"));
        ASSERT_TRUE(rtf::writeFile(&doc, written.last()));
    }
    QProcess p;
    // The -env:UserInstallation option points the profile into the temporary directory, so the
    // conversion starts from a fresh profile. Each input is converted to UTF-8 text with the same
    // base name and a .txt extension in dir.
    p.start(soffice, QStringList{QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=file://") + dir.filePath("profile"),
                                 QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"),
                                 dir.path()} + written);
    // The conversion gets up to three minutes.
    ASSERT_TRUE(p.waitForFinished(180000));
    auto text = [](const QString &path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        QString s = QString::fromUtf8(f.readAll());
        // A leading U+FEFF character is dropped and the text trimmed, so only the content is
        // compared.
        if (s.startsWith(QChar(0xFEFF)))
            s.remove(0, 1);
        return s.trimmed();
    };
    for (const QString &base : bases)
        EXPECT_EQ(text(dir.filePath(base + QStringLiteral("-escrito.txt"))), text(fixture(base + QStringLiteral(".txt"))))
            << base.toStdString();
}

} // namespace

// On a full disk the old file stays whole, nothing is left beside it and the
// message says why (needs a small tmpfs).
TEST(RtfWrite, FullDiskKeepsTheOldFile)
{
    QTemporaryDir mnt;
    // Mounting needs privileges, so a non-zero exit skips the test instead of failing it. The
    // tmpfs holds only 16 KiB.
    if (QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=16k", "tmpfs", mnt.path()}) != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    const QString path = mnt.filePath(QStringLiteral("Quadro4TCECVanual.RTF"));
    QTextDocument small;
    small.setPlainText(QStringLiteral("Saldo conferido."));
    QString error;
    const bool wroteSmall = rtf::writeFile(&small, path, &error);
    QFile f(path);
    // The first file's bytes are captured, or an empty array if it cannot be opened, to compare
    // with the file after the failed write.
    const QByteArray before = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    f.close();
    QTextDocument big;
    // 2000 copies of a 42-character sentence give 84,000 characters, far more than the 16 KiB
    // mount can hold.
    big.setPlainText(QString(QStringLiteral("Termo de verificação de saldos bancários. ")).repeated(2000));
    const bool wroteBig = rtf::writeFile(&big, path, &error);
    const QByteArray after = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    f.close();
    // Hidden is included so that a dot-named temporary file left behind would also show up.
    const QStringList left = QDir(mnt.path()).entryList(QDir::Files | QDir::Hidden);
    // Unmounting comes before the assertions, so a failing ASSERT cannot return early and leave
    // the mount in place.
    QProcess::execute(QStringLiteral("umount"), {mnt.path()});
    ASSERT_TRUE(wroteSmall);
    EXPECT_FALSE(wroteBig);
    EXPECT_TRUE(error.contains(QStringLiteral("disco cheio"))) << error.toStdString();
    EXPECT_EQ(after, before);
    EXPECT_EQ(left, QStringList{QStringLiteral("Quadro4TCECVanual.RTF")});
}
