/*
 * Checks the RTF reader against fixture files and hand-written RTF byte strings, and checks that
 * writing with rtf::write and reading again keeps what was read. Fixture tests load "<base>.rtf"
 * and compare the document's text with "<base>.txt", the word processor's own plain-text export.
 * They then probe character, paragraph, table, picture and border formats through small helpers
 * that find a piece of text and return its format. Many tests loop over the read document and its
 * written-back copy, so the same expectations must hold for both. The remaining tests feed damaged
 * or oversized input and check the ReadStatus, the message, the text kept and the ReadLimits
 * cut-offs.
 */
#include "engine/rtf/rtf.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>
#include <gtest/gtest.h>

// Readable failures.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Fixture paths are built from the source directory, so the tests do not depend on the working
// directory they run in.
QString fixture(const QString &name) { return QStringLiteral(TCECV_SOURCE_DIR "/tests/fixtures/rtf/") + name; }

// Lengths as the word processor's ruler gives them, in the reader's pixels (96 dpi).
double cm(double v) { return v / 2.54 * 96.0; }
// One twip is 1/1440 inch, or 96/1440 ≈ 0.067 px, so storing whole twips moves a length by at most
// about 0.033 px; 0.1 px covers that. For scale, cm(1) = 1 / 2.54 * 96 ≈ 37.795 px.
constexpr double kRulerRounding = 0.1; // the file stores whole twips

// Makes the word processor's export comparable with QTextDocument::toPlainText by dropping a
// leading byte-order mark and every trailing newline, since the document's text has neither.
QString expectedText(const QString &base)
{
    QFile f(fixture(base + QStringLiteral(".txt")));
    // EXPECT rather than ASSERT because the function returns a value; a missing file records a
    // failure and yields an empty string, which then fails the caller's comparison too.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << base.toStdString();
    QString s = QString::fromUtf8(f.readAll());
    if (s.startsWith(QChar(0xFEFF)))
        s.remove(0, 1);
    while (s.endsWith(QLatin1Char('\n')))
        s.chop(1);
    return s;
}

// Format of the characters of the first occurrence of `needle`; fails when
// they do not all share one format.
QTextCharFormat formatOf(const QTextDocument &doc, const QString &needle)
{
    // The search is case-sensitive and starts at position 0, so only the first occurrence in the
    // document is examined.
    const QTextCursor found = doc.find(needle, 0, QTextDocument::FindCaseSensitively);
    EXPECT_FALSE(found.isNull()) << needle.toStdString();
    // On a miss the failure is already recorded; an empty format is returned so the caller's
    // expectations fail instead of crashing.
    if (found.isNull())
        return {};
    // QTextCursor needs a non-const document; this cursor only moves and reads.
    QTextCursor c(const_cast<QTextDocument *>(&doc));
    // QTextCursor::charFormat gives the format of the character before the cursor, so the cursor
    // sits one past each character. For a needle found at 10..13, the first format comes from
    // position 11, and the loop checks positions 12 and 13 against it.
    c.setPosition(found.selectionStart() + 1);
    const QTextCharFormat first = c.charFormat();
    for (int p = found.selectionStart() + 2; p <= found.selectionEnd(); ++p) {
        c.setPosition(p);
        EXPECT_EQ(c.charFormat(), first) << needle.toStdString() << " differs at " << p;
    }
    return first;
}

// Returns the block that holds the first case-sensitive match of needle, or an invalid block after
// recording a failure.
QTextBlock blockWith(const QTextDocument &doc, const QString &needle)
{
    const QTextCursor found = doc.find(needle, 0, QTextDocument::FindCaseSensitively);
    EXPECT_FALSE(found.isNull()) << needle.toStdString();
    return found.isNull() ? QTextBlock() : found.block();
}

// Returns the first font family, or an empty string when the format names none.
QString family(const QTextCharFormat &f) { return f.fontFamilies().toStringList().value(0); }
// A format with no brush yields an invalid QColor, so tests check for absence with isValid() and
// for presence by comparing colors.
QColor fg(const QTextCharFormat &f) { return f.foreground().style() == Qt::NoBrush ? QColor() : f.foreground().color(); }
QColor bg(const QTextFormat &f) { return f.background().style() == Qt::NoBrush ? QColor() : f.background().color(); }
// Only the horizontal bits are compared, so a vertical alignment on the block does not change the
// result.
Qt::Alignment align(const QTextBlock &b) { return b.blockFormat().alignment() & Qt::AlignHorizontal_Mask; }

// Reads "<base>.rtf" and records a failure, with the reader's message, unless the status is Ok. It
// returns the same document so that calls can be chained.
QTextDocument *load(QTextDocument &doc, const QString &base)
{
    const rtf::ReadResult r = rtf::readFile(fixture(base + QStringLiteral(".rtf")), &doc);
    EXPECT_TRUE(r.ok()) << base.toStdString() << ": " << r.message.toStdString();
    return &doc;
}

// This test checks text only: each listed fixture's document must equal the export exactly, with
// paragraph breaks as newlines.
TEST(RtfRead, TextOfEveryFixtureMatchesTheWordProcessor)
{
    for (const char *base : {"termo-conferencia", "caracteres", "caracteres-realce", "paragrafos",
                             "espacamento-tabulacao", "bordas"}) {
        QTextDocument doc;
        load(doc, QString::fromLatin1(base));
        EXPECT_EQ(doc.toPlainText(), expectedText(QString::fromLatin1(base))) << base;
    }
}

TEST(RtfRead, TermoFormatting)
{
    QTextDocument doc;
    load(doc, QStringLiteral("termo-conferencia"));
    // ASSERT because the signature line below is found by its block number.
    ASSERT_EQ(doc.blockCount(), 8);

    const QTextCharFormat title = formatOf(doc, QStringLiteral("TERMO DE CONFERÊNCIA DE CAIXA E BANCOS"));
    EXPECT_EQ(family(title), QStringLiteral("Arial"));
    EXPECT_EQ(title.fontPointSize(), 16);
    EXPECT_EQ(title.fontWeight(), QFont::Bold);
    EXPECT_EQ(align(doc.firstBlock()), Qt::AlignHCenter);

    EXPECT_EQ(align(blockWith(doc, QStringLiteral("Em 31 de dezembro de "))), Qt::AlignJustify);
    for (const char *ph : {"<ANO>", "<CIDADE>", "<TESO>", "<SALDO>", "<EXTENSO>"})
        EXPECT_EQ(formatOf(doc, QString::fromLatin1(ph)).fontWeight(), QFont::Bold) << ph;
    const QTextCharFormat normal = formatOf(doc, QStringLiteral(", a comissão designada pelo Prefeito de "));
    EXPECT_EQ(normal.fontWeight(), QFont::Normal);
    EXPECT_EQ(family(normal), QStringLiteral("Times New Roman"));
    EXPECT_EQ(normal.fontPointSize(), 12);

    const QTextBlock contas = blockWith(doc, QStringLiteral("<SALDOS_CONTAS>"));
    EXPECT_EQ(contas.text(), QStringLiteral("<SALDOS_CONTAS>"));
    // cm(1.5) ≈ 56.69 px.
    EXPECT_NEAR(contas.blockFormat().leftMargin(), cm(1.5), kRulerRounding);
    // Paragraph shading must land in the block format's background, not in the characters' format.
    EXPECT_EQ(bg(contas.blockFormat()), QColor(0xDD, 0xDD, 0xDD));
    EXPECT_EQ(align(contas), Qt::AlignLeft);
    EXPECT_EQ(formatOf(doc, QStringLiteral("<SALDOS_CONTAS>")).fontWeight(), QFont::Normal);

    EXPECT_TRUE(formatOf(doc, QStringLiteral("Não se aceitaram vales nem cautelas; o 1º e o 2º conferentes assinam.")).fontItalic());
    EXPECT_FALSE(formatOf(doc, QStringLiteral("Nada mais havendo")).fontItalic());
    const QTextBlock data = blockWith(doc, QStringLiteral("<CIDADE>, 31 de dezembro de <ANO>."));
    EXPECT_EQ(align(data), Qt::AlignRight);
    EXPECT_NEAR(data.blockFormat().topMargin(), cm(0.5), kRulerRounding);
    // In the date line the placeholder is not bold, unlike its first occurrence in the body, which
    // formatOf checked above.
    EXPECT_EQ(formatOf(doc, QStringLiteral("<CIDADE>, 31")).fontWeight(), QFont::Normal);
    EXPECT_EQ(align(blockWith(doc, QStringLiteral("_____"))), Qt::AlignHCenter);
    // This is the seventh block, counted from zero.
    const QTextBlock assinatura = doc.findBlockByNumber(6);
    EXPECT_EQ(assinatura.text(), QStringLiteral("<TESO>"));
    EXPECT_EQ(align(assinatura), Qt::AlignHCenter);

    const QTextCharFormat rodape = formatOf(doc, QStringLiteral("Tesoureiro(a) – conferente: <SEC1>"));
    EXPECT_EQ(family(rodape), QStringLiteral("Arial"));
    EXPECT_EQ(rodape.fontPointSize(), 8);
}

// Shared by two fixtures that hold the same text and formats and differ only in how the light-blue
// background was stored. The caller passes the color expected for it. Label runs such as "Negrito:
// " check that each format ends where its run ends.
void checkCharacterFixture(const QTextDocument &doc, const QColor &lightBlue)
{
    EXPECT_EQ(formatOf(doc, QStringLiteral("Empenho liquidado.")).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(doc, QStringLiteral("Negrito: ")).fontWeight(), QFont::Normal);
    EXPECT_TRUE(formatOf(doc, QStringLiteral("Restos a pagar processados.")).fontItalic());
    const QTextCharFormat sub = formatOf(doc, QStringLiteral("Nota de empenho nº 128."));
    EXPECT_TRUE(sub.fontUnderline());
    EXPECT_FALSE(sub.fontItalic());
    const QTextCharFormat all = formatOf(doc, QStringLiteral("Atenção à conciliação!"));
    EXPECT_TRUE(all.fontUnderline());
    EXPECT_TRUE(all.fontItalic());
    EXPECT_EQ(all.fontWeight(), QFont::Bold);
    EXPECT_FALSE(formatOf(doc, QStringLiteral("Tudo junto: ")).fontUnderline());

    EXPECT_EQ(formatOf(doc, QStringLiteral("oito pontos (ação)")).fontPointSize(), 8);
    EXPECT_EQ(formatOf(doc, QStringLiteral("doze pontos (ê)")).fontPointSize(), 12);
    EXPECT_EQ(formatOf(doc, QStringLiteral("dezesseis pontos (ú)")).fontPointSize(), 16);

    EXPECT_EQ(family(formatOf(doc, QStringLiteral("Arial nos títulos;"))), QStringLiteral("Arial"));
    EXPECT_EQ(family(formatOf(doc, QStringLiteral("Times New Roman no corpo."))), QStringLiteral("Times New Roman"));

    EXPECT_EQ(fg(formatOf(doc, QStringLiteral("verde-escuro (#006100)"))), QColor(0x00, 0x61, 0x00));
    EXPECT_EQ(fg(formatOf(doc, QStringLiteral("roxo (#7030A0)"))), QColor(0x70, 0x30, 0xA0));
    // The label before the colored runs must have no foreground brush at all, not merely black.
    EXPECT_FALSE(fg(formatOf(doc, QStringLiteral("Cores: "))).isValid());

    EXPECT_EQ(bg(formatOf(doc, QStringLiteral("fundo amarelo"))), QColor(0xFF, 0xFF, 0));
    EXPECT_EQ(bg(formatOf(doc, QStringLiteral("fundo azul-claro"))), lightBlue);
    EXPECT_FALSE(bg(formatOf(doc, QStringLiteral("Fundos: "))).isValid());

    const QTextCharFormat marcador = formatOf(doc, QStringLiteral("<NOME>"));
    EXPECT_EQ(marcador.fontWeight(), QFont::Bold);
    EXPECT_EQ(fg(marcador), QColor(0xC0, 0, 0));
    EXPECT_EQ(bg(marcador), QColor(0xFF, 0xFF, 0));
    // After the marked run, both bold and the background must stop.
    const QTextCharFormat depois = formatOf(doc, QStringLiteral(" em negrito vermelho sobre amarelo."));
    EXPECT_EQ(depois.fontWeight(), QFont::Normal);
    EXPECT_FALSE(bg(depois).isValid());
}

TEST(RtfRead, CharacterFormatting)
{
    QTextDocument doc;
    load(doc, QStringLiteral("caracteres"));
    checkCharacterFixture(doc, QColor(0xBD, 0xD7, 0xEE));
}

// Highlighting has a fixed palette: the light blue was saved as the nearest one, cyan.
TEST(RtfRead, HighlightIsTheTextBackground)
{
    QTextDocument doc;
    load(doc, QStringLiteral("caracteres-realce"));
    // Cyan is expected because the highlighting palette has no exact light blue.
    checkCharacterFixture(doc, QColor(0, 0xFF, 0xFF));
}

TEST(RtfRead, ParagraphFormatting)
{
    QTextDocument doc;
    load(doc, QStringLiteral("paragrafos"));
    EXPECT_EQ(align(blockWith(doc, QStringLiteral("Texto alinhado à esquerda."))), Qt::AlignLeft);
    EXPECT_EQ(align(blockWith(doc, QStringLiteral("Texto centralizado."))), Qt::AlignHCenter);
    EXPECT_EQ(align(blockWith(doc, QStringLiteral("Texto alinhado à direita."))), Qt::AlignRight);
    EXPECT_EQ(align(blockWith(doc, QStringLiteral("Texto justificado"))), Qt::AlignJustify);

    // Expected ruler values are in centimeters and are converted with cm() at check time. The
    // first row checks that a plain paragraph has zero margins and indent.
    struct Medidas {
        const char *texto;
        double left, right, indent, top, bottom; // cm
    };
    const Medidas medidas[] = {
        {"Texto centralizado.", 0, 0, 0, 0, 0},
        {"Recuo de 1 cm", 1, 0, 0, 0, 0},
        {"Recuo de 2 cm", 2, 0, 0, 0, 0},
        {"Recuo de 3 cm à direita", 0, 3, 0, 0, 0},
        {"Primeira linha recuada", 0, 0, 1.25, 0, 0},
        {"Espaço de 0,3 cm antes", 0, 0, 0, 0.3, 0.6},
    };
    for (const Medidas &m : medidas) {
        // fromUtf8 because some of the texts contain accented letters.
        const QTextBlockFormat f = blockWith(doc, QString::fromUtf8(m.texto)).blockFormat();
        EXPECT_NEAR(f.leftMargin(), cm(m.left), kRulerRounding) << m.texto;
        EXPECT_NEAR(f.rightMargin(), cm(m.right), kRulerRounding) << m.texto;
        EXPECT_NEAR(f.textIndent(), cm(m.indent), kRulerRounding) << m.texto;
        EXPECT_NEAR(f.topMargin(), cm(m.top), kRulerRounding) << m.texto;
        EXPECT_NEAR(f.bottomMargin(), cm(m.bottom), kRulerRounding) << m.texto;
    }

    const QTextBlock cinza = blockWith(doc, QStringLiteral("Fundo cinza"));
    EXPECT_EQ(bg(cinza.blockFormat()), QColor(0xD9, 0xD9, 0xD9));
    EXPECT_FALSE(bg(formatOf(doc, QStringLiteral("<TESO>"))).isValid()); // the paragraph's, not the text's
    EXPECT_FALSE(bg(blockWith(doc, QStringLiteral("Texto centralizado.")).blockFormat()).isValid());

    const QTextBlock contas = blockWith(doc, QStringLiteral("<SALDOS_CONTAS>"));
    EXPECT_EQ(align(contas), Qt::AlignHCenter);
    EXPECT_NEAR(contas.blockFormat().leftMargin(), cm(1), kRulerRounding);
    EXPECT_EQ(bg(contas.blockFormat()), QColor(0xDE, 0xEA, 0xF6));
    EXPECT_EQ(formatOf(doc, QStringLiteral("<SALDOS_CONTAS>")).fontWeight(), QFont::Bold);

    // A line break stays inside the paragraph; a tab is a tab.
    const QTextBlock quebra = blockWith(doc, QStringLiteral("Quebra de linha:"));
    // A line break becomes U+2028 inside the same block, and the tab stays a literal tab
    // character.
    EXPECT_EQ(quebra.text(), QStringLiteral("Quebra de linha:") + QChar(QChar::LineSeparator) +
                                 QStringLiteral("segunda linha; tabulação:\tdepois do tab."));

    // Typographic quotes, dashes and symbols must reach the document unchanged; the exact-match
    // search fails if any character was lost or replaced.
    EXPECT_FALSE(blockWith(doc, QStringLiteral("“curvas” e ‘simples’, meia-risca – e travessão — e")).text().isEmpty());
    EXPECT_FALSE(blockWith(doc, QStringLiteral("total ≥ R$ 0,00 → conferido ✓.")).text().isEmpty());
}

// Counts tables among the root frame's direct children only, so tables nested in cells are not
// counted. It expects exactly one and returns the last found, or null when there is none.
QTextTable *onlyTable(QTextDocument &doc)
{
    QTextTable *found = nullptr;
    int n = 0;
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            found = t, ++n;
    EXPECT_EQ(n, 1);
    return found;
}

// Selects from the cell's first to its last cursor position; selectedText turns any paragraph
// break inside the cell into U+2029.
QString cellText(QTextTable *t, int r, int c)
{
    const QTextTableCell cell = t->cellAt(r, c);
    QTextCursor cur = cell.firstCursorPosition();
    cur.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cur.selectedText();
}

// Writes doc to RTF and reads the result into back, recording a failure unless that second read is
// Ok.
QTextDocument *readBack(const QTextDocument &doc, QTextDocument &back)
{
    const rtf::ReadResult r = rtf::read(rtf::write(&doc), &back);
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    return &back;
}

// tabela-figura.fodt: a 3×3 table, columns of 4 cm, cells with 0.1 cm
// padding and 0.5 pt black borders, titles bold and centred on #D9D9D9,
// amounts right-aligned; a paragraph before and one after it. Writer made
// its 0.8 cm picture a drawing shape (\shp), read as a picture too.
TEST(RtfRead, TableKeepsRowsCellsWidthsBordersAndShading)
{
    QTextDocument read;
    load(read, QStringLiteral("tabela-figura"));
    QTextDocument back;
    readBack(read, back);
    // Every expectation runs on the read document and on its write-back; SCOPED_TRACE labels which
    // one failed.
    for (QTextDocument *doc : {&read, &back}) {
        SCOPED_TRACE(doc == &read ? "read" : "written back");
        QTextTable *t = onlyTable(*doc);
        ASSERT_TRUE(t);
        ASSERT_EQ(t->rows(), 3);
        ASSERT_EQ(t->columns(), 3);
        const char *const cells[3][3] = {{"Conta", "Banco", "Saldo (R$)"},
                                         {"12.345-6", "Banco do Brasil", "1.234,56"},
                                         {"9.876-5", "Caixa Econômica", "78,90"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(cellText(t, r, c), QString::fromUtf8(cells[r][c])) << r << "," << c;
        const QList<QTextLength> widths = t->format().columnWidthConstraints();
        ASSERT_EQ(widths.size(), 3);
        for (const QTextLength &w : widths) {
            EXPECT_EQ(w.type(), QTextLength::FixedLength);
            // cm(4) ≈ 151.18 px per column.
            EXPECT_NEAR(w.rawValue(), cm(4), kRulerRounding);
        }
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const QTextTableCellFormat f = t->cellAt(r, c).format().toTableCellFormat();
                EXPECT_NEAR(f.leftPadding(), cm(0.1), kRulerRounding);
                EXPECT_NEAR(f.topPadding(), cm(0.1), kRulerRounding);
                for (double b : {f.topBorder(), f.leftBorder(), f.bottomBorder(), f.rightBorder()})
                    EXPECT_NEAR(b, 0.5 / 72 * 96, 0.01); // 0.5 pt
                EXPECT_EQ(f.topBorderBrush().color(), QColor(Qt::black));
                EXPECT_EQ(f.leftBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
                // Only the title row is shaded; the other rows must have no background brush.
                EXPECT_EQ(bg(f), r == 0 ? QColor(0xD9, 0xD9, 0xD9) : QColor()) << r << "," << c;
            }
        EXPECT_EQ(formatOf(*doc, QStringLiteral("Saldo (R$)")).fontWeight(), QFont::Bold);
        EXPECT_EQ(align(t->cellAt(0, 1).firstCursorPosition().block()), Qt::AlignHCenter);
        EXPECT_EQ(formatOf(*doc, QStringLiteral("1.234,56")).fontWeight(), QFont::Normal);
        EXPECT_EQ(align(t->cellAt(1, 2).firstCursorPosition().block()), Qt::AlignRight);
        EXPECT_EQ(align(t->cellAt(1, 0).firstCursorPosition().block()), Qt::AlignLeft);
        // Before and after the table, in that order.
        EXPECT_LT(blockWith(*doc, QStringLiteral("Prefeitura Municipal")).position(), t->firstPosition());
        const QTextBlock total = blockWith(*doc, QStringLiteral("Total conferido"));
        EXPECT_GT(total.position(), t->lastPosition());
        EXPECT_EQ(align(total), Qt::AlignRight);
        EXPECT_TRUE(formatOf(*doc, QStringLiteral("Total conferido: R$ 1.313,46.")).fontItalic());
        // The word processor reads the same cells, one per line.
        // Writer's text has no character for the picture.
        EXPECT_EQ(doc->toPlainText().remove(QChar::ObjectReplacementCharacter), expectedText(QStringLiteral("tabela-figura")));
        const QTextBlock heading = blockWith(*doc, QStringLiteral("Prefeitura Municipal"));
        EXPECT_EQ(heading.text(), QStringLiteral("Brasão ") + QChar::ObjectReplacementCharacter + QStringLiteral(" Prefeitura Municipal"));
        QTextCursor pic(heading);
        // "Brasão " is 7 characters, so the picture is at offset 7, and the cursor goes to offset
        // 8 to read the picture's format.
        pic.setPosition(heading.position() + 8);
        ASSERT_TRUE(pic.charFormat().isImageFormat());
        // At 15 twips per pixel, 452 twips ≈ 30.13 px, against cm(0.8) ≈ 30.24 px, which is within
        // the 0.2 px tolerance.
        EXPECT_NEAR(pic.charFormat().toImageFormat().width(), cm(0.8), 0.2); // 452 twips in the file
        EXPECT_NEAR(pic.charFormat().toImageFormat().height(), cm(0.8), 0.2);
    }
}

// figura.fodt: a 32×16 PNG (left half #004080, right half #FFD700) drawn
// 4 cm wide and 2 cm high in a line of text.
TEST(RtfRead, PictureKeepsItsBytesAndItsSize)
{
    QTextDocument read;
    load(read, QStringLiteral("figura"));
    QTextDocument back;
    readBack(read, back);
    for (QTextDocument *doc : {&read, &back}) {
        SCOPED_TRACE(doc == &read ? "read" : "written back");
        const QTextBlock line = blockWith(*doc, QStringLiteral("Prefeitura Municipal"));
        EXPECT_EQ(line.text(), QString(QChar::ObjectReplacementCharacter) + QStringLiteral(" Prefeitura Municipal"));
        QTextCursor c(line);
        // One step forward from the block start reads the format of offset 0, which is the
        // picture.
        c.movePosition(QTextCursor::NextCharacter);
        ASSERT_TRUE(c.charFormat().isImageFormat());
        const QTextImageFormat img = c.charFormat().toImageFormat();
        EXPECT_NEAR(img.width(), cm(4), 0.2);  // \picscalex472 of 480 twips: Writer's own rounding
        EXPECT_NEAR(img.height(), cm(2), 0.2);
        EXPECT_TRUE(img.name().startsWith(QLatin1String("data:image/png;base64,")));
        // The pixels are fetched from the document's resources by the image's data URL. Samples at
        // x = 3 and x = 28 on row 8 fall in the left and right halves.
        const QImage pixels = doc->resource(QTextDocument::ImageResource, QUrl(img.name())).value<QPixmap>().toImage();
        ASSERT_EQ(pixels.size(), QSize(32, 16));
        EXPECT_EQ(pixels.pixelColor(3, 8), QColor(0x00, 0x40, 0x80));
        EXPECT_EQ(pixels.pixelColor(28, 8), QColor(0xFF, 0xD7, 0x00));
    }
    // The file's own bytes go out again, not a re-encoding.
    QTextCursor c(blockWith(read, QStringLiteral("Prefeitura Municipal")));
    c.movePosition(QTextCursor::NextCharacter);
    QTextCursor d(blockWith(back, QStringLiteral("Prefeitura Municipal")));
    d.movePosition(QTextCursor::NextCharacter);
    // Equal data URLs mean identical base64, so the picture's bytes were written out unchanged.
    EXPECT_EQ(c.charFormat().toImageFormat().name(), d.charFormat().toImageFormat().name());
}

// A JPEG as Word writes it (\jpegblip, size in \picwgoal), made here.
TEST(RtfRead, JpegPicture)
{
    QImage src(20, 10, QImage::Format_RGB32);
    src.fill(QColor(0x20, 0x80, 0x40));
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(src.save(&buf, "JPEG"));
    // The \shppict group carries the JPEG as hex text. The \nonshppict fallback holds a metafile
    // stub and must yield no second picture, so exactly one U+FFFC is expected.
    const QByteArray rtfText = "{\\rtf1 a{\\*\\shppict{\\pict\\picw20\\pich10\\picwgoal1500\\pichgoal750\\jpegblip\n" +
                               jpeg.toHex() + "}}{\\nonshppict{\\pict\\wmetafile8 0102}}b}";
    QTextDocument doc;
    ASSERT_TRUE(rtf::read(rtfText, &doc).ok());
    QTextDocument back;
    readBack(doc, back);
    for (QTextDocument *d : {&doc, &back}) {
        // toRawText keeps U+FFFC for the image between "a" and "b".
        EXPECT_EQ(d->toRawText(), QStringLiteral("a") + QChar::ObjectReplacementCharacter + QStringLiteral("b"));
        QTextCursor c(d);
        // Position 2 reads the format of offset 1, the picture after "a".
        c.setPosition(2);
        const QTextImageFormat img = c.charFormat().toImageFormat();
        EXPECT_EQ(img.name(), QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(jpeg.toBase64()));
        // 1500 / 15 = 100 px and 750 / 15 = 50 px; the goal size wins over the \picw20 pixel size.
        EXPECT_DOUBLE_EQ(img.width(), 100); // 1500 twips
        EXPECT_DOUBLE_EQ(img.height(), 50);
    }
}

// bordas.fodt: a box of 0.5 pt black 0.2 cm from the text; top and bottom
// rules of 1.5 pt #C00000 0.1 cm away; a left rule of 2.25 pt #004080
// 0.3 cm away on a paragraph indented 1 cm.
TEST(RtfRead, ParagraphBordersSurviveAWriteBack)
{
    QTextDocument read;
    load(read, QStringLiteral("bordas"));
    QTextDocument back;
    readBack(read, back);
    // Points to pixels at 96 dpi: 1 pt ≈ 1.333 px, so 0.5 pt ≈ 0.667 px and 2.25 pt = 3 px.
    const double pt = 96.0 / 72.0;
    for (QTextDocument *doc : {&read, &back}) {
        SCOPED_TRACE(doc == &read ? "read" : "written back");
        struct Case {
            const char *text;
            rtf::Side side;
            rtf::ParagraphBorder border;
        };
        // A default-constructed ParagraphBorder stands for no border on that side.
        const rtf::ParagraphBorder none;
        const rtf::ParagraphBorder box{rtf::BorderStyle::Single, 0.5 * pt, cm(0.2), QColor(0, 0, 0)};
        const rtf::ParagraphBorder rule{rtf::BorderStyle::Single, 1.5 * pt, cm(0.1), QColor(0xC0, 0, 0)};
        const rtf::ParagraphBorder bar{rtf::BorderStyle::Single, 2.25 * pt, cm(0.3), QColor(0, 0x40, 0x80)};
        const Case cases[] = {
            {"Termo de", rtf::Side::Top, none},          {"Termo de", rtf::Side::Left, none},
            {"Saldo em caixa", rtf::Side::Top, box},     {"Saldo em caixa", rtf::Side::Left, box},
            {"Saldo em caixa", rtf::Side::Bottom, box},  {"Saldo em caixa", rtf::Side::Right, box},
            {"Saldos bancários", rtf::Side::Top, rule},  {"Saldos bancários", rtf::Side::Bottom, rule},
            {"Saldos bancários", rtf::Side::Left, none}, {"Saldos bancários", rtf::Side::Right, none},
            {"Observação", rtf::Side::Left, bar},        {"Observação", rtf::Side::Top, none},
            {"Fim.", rtf::Side::Bottom, none},
        };
        for (const Case &c : cases) {
            // rtf::paragraphBorder reads one side's border back out of the block format; the same
            // accessor serves both the read and the written-back document.
            const rtf::ParagraphBorder b = rtf::paragraphBorder(blockWith(*doc, QString::fromUtf8(c.text)).blockFormat(), c.side);
            SCOPED_TRACE(std::string(c.text) + " side " + std::to_string(int(c.side)));
            EXPECT_EQ(b.style, c.border.style);
            // The width tolerance is 0.05 px; spacing uses the twip rounding bound.
            EXPECT_NEAR(b.width, c.border.width, 0.05);
            EXPECT_NEAR(b.spacing, c.border.spacing, kRulerRounding);
            EXPECT_EQ(b.color, c.border.color);
        }
        // The left rule must not take over the paragraph's indent; the margin stays at 1 cm.
        EXPECT_NEAR(blockWith(*doc, QStringLiteral("Observação")).blockFormat().leftMargin(), cm(1), kRulerRounding);
    }
}

// Damaged tables and pictures read to what they hold, never more.
TEST(RtfRead, DamagedTablesAndPictures)
{
    // A 4×2 red PNG as hex text, the form in which \pict data normally appears. Read with no size
    // words, it is expected at its own 4 px width.
    const QByteArray png = [] {
        QImage i(4, 2, QImage::Format_RGB32);
        i.fill(Qt::red);
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        i.save(&buf, "PNG");
        return b.toHex();
    }();
    struct Caso {
        QByteArray rtf;
        const char *texto; // raw text: ¶ a paragraph's end, T a cell's start or the table's end
        int images;
        double width; // of the first image, 0 when none
    };
    // Expected raw text uses the marks listed above: "TaTbT" is table start, cell "a", cell "b",
    // table end. A cell merged across adds its text as a new paragraph of the first cell
    // ("Ta¶bT"), and nested cells become tab-separated text in the outer cell. Absurd size words
    // expect rtf::kMaxPicturePixels, and a negative scale expects 1 px.
    const Caso casos[] = {
        // Cells without \row, a \row without cells, rows of different cells.
        {"{\\rtf1 \\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell}", "TaTbT", 0, 0},
        {"{\\rtf1 x\\par\\row y}", "x¶y", 0, 0},
        {"{\\rtf1 \\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row\\trowd\\cellx2000\\intbl c\\cell\\row\\pard z}",
         "TaTbTcTz", 0, 0},
        {"{\\rtf1 \\intbl a\\cell\\intbl b\\par c\\pard\\par d}", "TaTbTc¶d", 0, 0},
        {"{\\rtf1 \\trowd\\cellx-5\\cellx-999999999\\cellx999999999\\intbl a\\cell\\row}", "TaTTT", 0, 0},
        {"{\\rtf1 a\\cell\\cell\\cell\\row}", "TaTTT", 0, 0},
        // Merged cells: across (\\clmrg) and down (\\clvmgf, \\clvmrg).
        {"{\\rtf1 \\trowd\\cellx1000\\clmrg\\cellx2000\\intbl a\\cell b\\cell\\row}", "Ta¶bT", 0, 0},
        {"{\\rtf1 \\trowd\\clvmgf\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
         "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl\\cell c\\cell\\row\\pard z}",
         "TaTbTcTz", 0, 0},
        // A table inside a cell reads as its text.
        {"{\\rtf1 \\intbl a\\nestcell b\\nestcell\\nestrow c\\cell\\row}", "Ta\tb\t¶cT", 0, 0},
        // Pictures: whole, truncated, of absurd size, of a kind not kept, \bin data.
        {"{\\rtf1 a{\\pict\\pngblip " + png + "}b}", "a\uFFFCb", 1, 4},
        {"{\\rtf1 a{\\pict\\pngblip " + png.left(30) + "}b}", "ab", 0, 0},
        {"{\\rtf1 a{\\pict\\pngblip " + png, "a", 0, 0},
        {"{\\rtf1 {\\pict\\picw999999999\\pich999999999\\picwgoal999999999\\picscalex99999\\pngblip " + png + "}}",
         "\uFFFC", 1, rtf::kMaxPicturePixels},
        {"{\\rtf1 {\\pict\\picscalex-5\\pngblip " + png + "}}", "\uFFFC", 1, 1},
        {"{\\rtf1 a{\\pict\\wmetafile8\\picw10 " + png + "}b}", "ab", 0, 0},
        {"{\\rtf1 a{\\pict\\emfblip 0102}{\\pict\\pngblip}{\\pict " + png + "}b}", "ab", 0, 0},
        {"{\\rtf1 {\\pict\\pngblip\\bin" + QByteArray::number(png.size() / 2) + " " + QByteArray::fromHex(png) + "}}",
         "\uFFFC", 1, 4},
        {"{\\rtf1 {\\fonttbl{\\f0{\\pict\\pngblip " + png + "}Arial;}}x}", "x", 0, 0},
        // A drawing shape: its picture ("pib") at the shape's size, not its fill, not its fallback.
        {"{\\rtf1 a{\\shp{\\*\\shpinst\\shpleft100\\shpright700\\shpbottom300{\\sp{\\sn fillBlip}{\\sv {\\pict\\pngblip " +
             png + "}}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " + png + "}}}}{\\shprslt{\\pict\\pngblip " + png + "}}}b}",
         "a\uFFFCb", 1, 40},
        {"{\\rtf1 a{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 1}}}}{\\sn pib}{\\pict\\pngblip " + png + "}b}", "apib\uFFFCb", 1, 4},
    };
    // In the shape case, \shpleft100 to \shpright700 spans 600 twips, and 600 / 15 = 40 px, so the
    // "pib" picture takes the shape's width. The fill picture and the \shprslt fallback add
    // nothing. The \bin case counts png.size() / 2 bytes because the hex text holds two characters
    // per byte.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.rtf.left(80).toStdString());
        QTextDocument doc;
        // Each case starts with a valid header, so damage may give Recovered but never Failed.
        const rtf::ReadResult r = rtf::read(c.rtf, &doc);
        ASSERT_FALSE(r.failed());
        QString raw = doc.toRawText();
        // 0xFDD0 and 0xFDD1 are the frame start and end marks that toRawText keeps; both map to T,
        // and U+2029 maps to ¶.
        raw.replace(QChar::ParagraphSeparator, u'¶').replace(QChar(0xFDD0), u'T').replace(QChar(0xFDD1), u'T');
        EXPECT_EQ(raw, QString::fromUtf8(c.texto));
        int images = 0;
        double width = 0;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat()) {
                    // Only the first image's width is recorded; the rest are only counted.
                    if (!images)
                        width = it.fragment().charFormat().toImageFormat().width();
                    ++images;
                }
        EXPECT_EQ(images, c.images);
        EXPECT_NEAR(width, c.width, 0.01);
        // What was read writes and reads back to the same.
        QTextDocument back;
        // Whatever the reader made of damaged input must survive a write and a second read with an
        // Ok status and identical raw text.
        EXPECT_TRUE(rtf::read(rtf::write(&doc), &back).ok());
        EXPECT_EQ(back.toRawText(), doc.toRawText());
    }
    // A table with more cells than any document holds stops reading there.
    rtf::ReadLimits limits;
    // 60 rows of 2 cells make 120 cells. With a limit of 100, reading stops after 100 cells, which
    // is 50 whole rows, and the status is Recovered.
    limits.maxTableCells = 100;
    QByteArray many = "{\\rtf1 ";
    for (int i = 0; i < 60; ++i)
        many += "\\trowd\\cellx100\\cellx200\\intbl a\\cell b\\cell\\row";
    QTextDocument doc;
    EXPECT_EQ(rtf::read(many + "}", &doc, limits).status, rtf::ReadStatus::Recovered);
    ASSERT_TRUE(onlyTable(doc));
    EXPECT_EQ(onlyTable(doc)->rows(), 50);
}

// Hand-written RTF as other word processors write it.
TEST(RtfRead, EscapesAndUnicodeFallbacks)
{
    struct Caso {
        const char *rtf;
        const char *texto;
    };
    const Caso casos[] = {
        {R"({\rtf1\ansi S\'e3o Jos\'e9})", "São José"},
        {"{\\rtf1\\ansi S\xe3o Jos\xe9 \x80}", "São José €"},                     // 8-bit text is Windows-1252
        {R"({\rtf1 a\u8364\'80b})", "a€b"},                                        // default \uc1
        {R"({\rtf1\uc0 a\u231 b})", "açb"},
        {R"({\rtf1\uc2 a\u231\'63\'3fb})", "açb"},                                 // two fallback bytes
        {R"({\rtf1\uc1 a\u-3913 ?b})", "a\xEF\x82\xB7" "b"},
        {R"({\rtf1 x{\uc3 \u233 abc}y\u233 z})", "xéyé"},                        // \uc is group-scoped
        {R"({\rtf1 a\{b\}c\\d})", "a{b}c\\d"},
        {R"({\rtf1 a\~b\emdash\endash\lquote\rquote\ldblquote\rdblquote\bullet})", "a\u00a0b—–‘’“”•"},
        {R"({\rtf1 {\*\unknowndest hidden}{\*\generator Writer;}{\info{\title T}}shown})", "shown"},
        {R"({\rtf1 {\fonttbl{\f0 Arial{\*\falt Helvetica};}}{\colortbl;\red1\green2\blue3;}{\stylesheet{\s0 Normal;}}ok})", "ok"},
        {R"({\rtf1 {\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}})", "link"},
        {R"({\rtf1 a{\v hidden}b})", "ab"},
        {R"({\rtf1 a\bin3 }}}b})", "ab"},                                          // binary bytes are not syntax
        {"{\\rtf1 line\r\nbreaks\nare\rnot text}", "linebreaksarenot text"},
        {"{\\rtf1 a\\\nb}", "a\nb"},                                                // backslash-newline is \par
        {R"({\rtf1 one\par two\par})", "one\ntwo"},
        {R"({\rtf1 one\par\par two})", "one\n\ntwo"},
        {R"({\rtf1 a\u0?\u70000?c})", "a\xEF\xBF\xBD" "c"},
        {"{\\rtf1 a\\u10\\'3f\\u8233\\'3f\\u64976\\'3fb}", "ab"},                    // no block separators sneak in
    };
    for (const Caso &c : casos) {
        QTextDocument doc;
        // QByteArray(const char *) stops at the first NUL; none of these strings contains one.
        const rtf::ReadResult r = rtf::read(QByteArray(c.rtf), &doc);
        EXPECT_TRUE(r.ok()) << c.rtf << ": " << r.message.toStdString();
        // Raw text keeps the no-break space that the plain-text export turns into a blank.
        QString raw = doc.toRawText();
        // Both separators map to \n, so "one\ntwo" stands for a paragraph break and a line break
        // alike.
        raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n')).replace(QChar::LineSeparator, QLatin1Char('\n'));
        EXPECT_EQ(raw, QString::fromUtf8(c.texto)) << c.rtf;
    }
}

TEST(RtfRead, StylesAreGroupScopedAndPlainResets)
{
    QTextDocument doc;
    // \fs counts half-points, so \fs40 gives 20 pt. Without \fs the expected size is 12 pt. \plain
    // clears bold and returns the font to \deff0, Times New Roman.
    ASSERT_TRUE(rtf::read(R"({\rtf1{\fonttbl{\f0 Times New Roman;}{\f1 Arial;}}\deff0 )"
                          R"(\b a{\i\f1\fs40 b}c\plain d\par\pard\qc e\par f})",
                          &doc)
                    .ok());
    EXPECT_EQ(formatOf(doc, QStringLiteral("a")).fontWeight(), QFont::Bold);
    const QTextCharFormat b = formatOf(doc, QStringLiteral("b"));
    EXPECT_TRUE(b.fontItalic());
    EXPECT_EQ(b.fontWeight(), QFont::Bold);
    EXPECT_EQ(family(b), QStringLiteral("Arial"));
    EXPECT_EQ(b.fontPointSize(), 20);
    const QTextCharFormat c = formatOf(doc, QStringLiteral("c"));
    EXPECT_FALSE(c.fontItalic());
    EXPECT_EQ(c.fontPointSize(), 12);
    const QTextCharFormat d = formatOf(doc, QStringLiteral("d"));
    EXPECT_EQ(d.fontWeight(), QFont::Normal);
    EXPECT_EQ(family(d), QStringLiteral("Times New Roman"));
    // Paragraph properties hold until \pard.
    EXPECT_EQ(align(doc.findBlockByNumber(1)), Qt::AlignHCenter);
    EXPECT_EQ(align(doc.findBlockByNumber(2)), Qt::AlignHCenter);
}

TEST(RtfRead, DamagedInput)
{
    struct Caso {
        QByteArray rtf;
        rtf::ReadStatus status;
        const char *texto; // nullptr: not checked
    };
    // 100000 balanced groups must still yield their text, with status Recovered. deepOpen opens
    // 500000 groups and closes none.
    const QByteArray deep = "{\\rtf1 " + QByteArray(100000, '{') + "deep" + QByteArray(100000, '}') + "}";
    const QByteArray deepOpen = "{\\rtf1 a" + QByteArray(500000, '{') + "b";
    // A missing or damaged header gives Failed. Text after the closing brace is ignored with Ok. A
    // bad hex escape keeps its letters as text. Out-of-range color and font indices still give Ok.
    // The last case passes its length, 18, so the embedded NUL is kept; control bytes are dropped
    // and 0xFF reads as "ÿ".
    const Caso casos[] = {
        {"", rtf::ReadStatus::Failed, nullptr},
        {"hello", rtf::ReadStatus::Failed, nullptr},
        {"{\\rt", rtf::ReadStatus::Failed, nullptr},
        {"<html>{\\rtf1 x}", rtf::ReadStatus::Failed, nullptr},
        {"{\\rtf1 truncated \\b bo", rtf::ReadStatus::Recovered, "truncated bo"},
        {"{\\rtf1 {\\b unbalanced}", rtf::ReadStatus::Recovered, "unbalanced"},
        {"{\\rtf1 a\\", rtf::ReadStatus::Recovered, "a"},
        {"{\\rtf1 a\\'", rtf::ReadStatus::Recovered, "a"},
        {"{\\rtf1 a\\'zzb}", rtf::ReadStatus::Recovered, "azzb"},
        {"{\\rtf1 a}}} trailing junk", rtf::ReadStatus::Ok, "a"},
        {"{\\rtf1 \\fs999999999999999999999 \\li-99999999999999999999 \\u99999999999999999999999 "
         "\\uc99999999999 big\\bin99999999999999999}",
         rtf::ReadStatus::Recovered, nullptr},
        {"{\\rtf1 {\\colortbl;\\red999\\green-5\\blue3;}{\\cf99999 \\cb-3 \\highlight1 c}}", rtf::ReadStatus::Ok, "c"},
        {"{\\rtf1 \\f12345 \\fs0 \\fs-5 x}", rtf::ReadStatus::Ok, "x"},
        {deep, rtf::ReadStatus::Recovered, "deep"},
        {deepOpen, rtf::ReadStatus::Recovered, "ab"},
        {QByteArray("{\\rtf1 \0\x01\x02\xff junk\x1b}", 18), rtf::ReadStatus::Ok, "ÿ junk"},
    };
    for (const Caso &c : casos) {
        QTextDocument doc;
        const rtf::ReadResult r = rtf::read(c.rtf, &doc);
        EXPECT_EQ(r.status, c.status) << c.rtf.left(60).toStdString();
        // Any status other than Ok must come with a message.
        if (r.status != rtf::ReadStatus::Ok) {
            EXPECT_FALSE(r.message.isEmpty());
        }
        if (c.texto) {
            EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(c.texto)) << c.rtf.left(60).toStdString();
        }
    }
}

// With maxParagraphs 3, "a", "b" and "c" are kept and the rest is dropped, still with a non-empty
// message.
TEST(RtfRead, LimitsStopReadingWithWhatWasRead)
{
    rtf::ReadLimits limits;
    limits.maxParagraphs = 3;
    QTextDocument doc;
    rtf::ReadResult r = rtf::read("{\\rtf1 a\\par b\\par c\\par d\\par e}", &doc, limits);
    EXPECT_EQ(r.status, rtf::ReadStatus::Recovered);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("a\nb\nc"));

    // The limits are reset so that only maxRuns applies. The same doc is reused, and the expected
    // "ab" shows that the earlier text was replaced: the bold "a" and italic "b" runs are kept,
    // and the third run is cut.
    limits = rtf::ReadLimits();
    limits.maxRuns = 2;
    r = rtf::read("{\\rtf1 {\\b a}{\\i b}{\\b c}}", &doc, limits);
    EXPECT_EQ(r.status, rtf::ReadStatus::Recovered);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("ab"));
}

TEST(RtfRead, FailureLeavesTheDocumentAlone)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("texto do usuário"));
    // Whether the failure comes from a bad header, the byte limit or an unreadable file, the
    // document must keep its earlier content.
    const rtf::ReadResult r = rtf::read("not rtf at all", &doc);
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.message, QStringLiteral("O arquivo não está no formato RTF."));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("texto do usuário"));

    rtf::ReadLimits small;
    // The input is longer than 10 bytes, so the read fails outright instead of recovering.
    small.maxBytes = 10;
    EXPECT_TRUE(rtf::read("{\\rtf1 more than ten bytes}", &doc, small).failed());
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("texto do usuário"));

    EXPECT_TRUE(rtf::readFile(QStringLiteral("/nonexistent/Quadro4TCECVanual.RTF"), &doc).failed());
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("texto do usuário"));
}

// espacamento-tabulacao.fodt: line spacing single, 1.5, double and exactly
// 0.8 cm; tab stops at 4 cm (left), 10 cm (centre) and 16 cm (right);
// "Pedra Azul" in capitals and "Tesouraria" in small capitals (shown so,
// the text stays as typed).
// Read, then written and read again: the same.
TEST(RtfRead, LineSpacingAndTabStopsSurviveAWriteBack)
{
    QTextDocument read;
    load(read, QStringLiteral("espacamento-tabulacao"));
    QTextDocument back;
    ASSERT_TRUE(rtf::read(rtf::write(&read), &back).ok());
    for (QTextDocument *doc : {&read, &back}) {
        SCOPED_TRACE(doc == &read ? "read" : "written back");
        struct Spacing {
            const char *text;
            int type;
            double height;
        };
        // Proportional heights are percentages; the fixed height is in pixels, cm(0.8) ≈ 30.24 px.
        const Spacing spacings[] = {
            {"uma linha e meia", QTextBlockFormat::ProportionalHeight, 150},
            {"duplo", QTextBlockFormat::ProportionalHeight, 200},
            {"exato", QTextBlockFormat::FixedHeight, cm(0.8)},
        };
        for (const Spacing &sp : spacings) {
            const QTextBlockFormat f = blockWith(*doc, QString::fromLatin1(sp.text)).blockFormat();
            EXPECT_EQ(f.lineHeightType(), sp.type) << sp.text;
            EXPECT_NEAR(f.lineHeight(), sp.height, 0.2) << sp.text;
        }
        // Single spacing may come back as SingleHeight or as a 100 % proportional height; both
        // display the same.
        const int simple = blockWith(*doc, QStringLiteral("simples")).blockFormat().lineHeightType();
        EXPECT_TRUE(simple == QTextBlockFormat::SingleHeight ||
                    (simple == QTextBlockFormat::ProportionalHeight &&
                     std::abs(blockWith(*doc, QStringLiteral("simples")).blockFormat().lineHeight() - 100) < 0.01));
        const QList<QTextOption::Tab> tabs = blockWith(*doc, QStringLiteral("Conta")).blockFormat().tabPositions();
        ASSERT_EQ(tabs.size(), 3);
        const QTextOption::TabType kinds[] = {QTextOption::LeftTab, QTextOption::CenterTab, QTextOption::RightTab};
        // Tab positions in pixels: cm(4) ≈ 151.18, cm(10) ≈ 377.95 and cm(16) ≈ 604.72.
        const double at[] = {cm(4), cm(10), cm(16)};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(tabs[i].type, kinds[i]) << i;
            EXPECT_NEAR(tabs[i].position, at[i], kRulerRounding) << i;
        }
        // Capitals are a display property only, so the search for the mixed-case text still
        // matches. Text without it must report MixedCase.
        EXPECT_EQ(formatOf(*doc, QStringLiteral("Pedra Azul")).fontCapitalization(), QFont::AllUppercase);
        EXPECT_EQ(formatOf(*doc, QStringLiteral("Tesouraria")).fontCapitalization(), QFont::SmallCaps);
        EXPECT_EQ(formatOf(*doc, QStringLiteral("Prefeitura")).fontCapitalization(), QFont::MixedCase);
    }
}

} // namespace
