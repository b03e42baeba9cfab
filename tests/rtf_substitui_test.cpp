/*
 * Tests Substitui_Texto, which replaces a marker throughout a QTextDocument and returns how many
 * it replaced, and the default model that installDefaultModel puts on disk. A table of plain-text
 * cases fixes the matching rules: whole words only, case ignored, and inserted text is never
 * searched again. An RTF fixture then shows that the replaced text keeps the formatting of the
 * marker it replaces. The bundled model must contain every placeholder and must not overwrite a
 * file that is already there.
 */
#include "engine/rtf/defaultmodel.h"
#include "engine/rtf/rtf.h"
#include "engine/rtf/substitui.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

// gtest picks up this overload to print QString values in failure messages as quoted text instead
// of raw bytes.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

TEST(SubstituiTexto, EveryWholeWordOccurrenceIgnoringCase)
{
    // Each case holds the source text, the marker, its replacement, the expected text and the
    // expected count of replacements.
    struct Caso {
        const char *texto, *de, *para, *esperado;
        int trocas;
    };
    // In the second case only the last marker counts, because the other two touch a letter. In
    // "<ANO>-<ANO>" the hyphen is a boundary, so both match. In the fifth case the replacement
    // holds the marker itself, yet the count is 1. An empty replacement deletes the marker and
    // still counts once.
    const Caso casos[] = {
        {"<NOME> e <nome>, <Nome>.", "<NOME>", "Ana", "Ana e Ana, Ana.", 3},
        {"x<NOME> <NOME>y <NOME>", "<NOME>", "Ana", "x<NOME> <NOME>y Ana", 1}, // glued to letters: not a word
        {"<ANO>-<ANO>", "<ANO>", "2025", "2025-2025", 2},
        {"Saldo SALDOS saldo", "saldo", "S", "S SALDOS S", 2},
        {"<NOME>", "<NOME>", "<NOME> e <NOME>", "<NOME> e <NOME>", 1},                 // no endless loop
        {"sem marcador", "<NOME>", "Ana", "sem marcador", 0},
        {"<SALDO>", "<SALDO>", "", "", 1},
    };
    for (const Caso &c : casos) {
        QTextDocument doc;
        doc.setPlainText(QString::fromUtf8(c.texto));
        // The return value is the replacement count, checked before the resulting text.
        EXPECT_EQ(Substitui_Texto(&doc, QString::fromUtf8(c.de), QString::fromUtf8(c.para)), c.trocas) << c.texto;
        EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(c.esperado)) << c.texto;
    }
}

TEST(SubstituiTexto, ReplacementKeepsTheFormattingAndSearchesFromTheStart)
{
    QTextDocument doc;
    // The fixture path is built from TCECV_SOURCE_DIR, so the test reads the file from the source
    // tree.
    ASSERT_TRUE(rtf::readFile(QStringLiteral(TCECV_SOURCE_DIR "/tests/fixtures/rtf/termo-conferencia.rtf"), &doc).ok());
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End); // where the caret is does not matter
    // The fixture holds each of these two markers twice.
    EXPECT_EQ(Substitui_Texto(&doc, QStringLiteral("<TESO>"), QStringLiteral("João da Silva")), 2);
    EXPECT_EQ(Substitui_Texto(&doc, QStringLiteral("<ANO>"), QStringLiteral("2025")), 2);
    EXPECT_FALSE(doc.toPlainText().contains(QStringLiteral("<TESO>")));
    EXPECT_TRUE(doc.toPlainText().contains(QStringLiteral("Em 31 de dezembro de 2025, a comissão")));
    const QTextCursor found = doc.find(QStringLiteral("João da Silva"));
    ASSERT_FALSE(found.isNull());
    QTextCursor at(&doc);
    // A cursor's charFormat is that of the character just before it. At selectionEnd that is the
    // last inserted character, which must still be bold. One position further is the character
    // after the insert, which must be normal weight.
    at.setPosition(found.selectionEnd());
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    at.setPosition(found.selectionEnd() + 1);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Normal);
    // The signature line keeps its centring.
    EXPECT_EQ(doc.findBlockByNumber(6).text(), QStringLiteral("João da Silva"));
    // The mask drops the vertical alignment bits, so only the horizontal centring is compared.
    EXPECT_EQ(doc.findBlockByNumber(6).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST(DefaultModel, UsesEveryPlaceholderAndIsInstalledWithoutOverwriting)
{
    QFile res(defaultModelResource());
    ASSERT_TRUE(res.open(QIODevice::ReadOnly));
    QTextDocument doc;
    const rtf::ReadResult r = rtf::read(res.readAll(), &doc);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const QString text = doc.toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("TERMO DE VERIFICAÇÃO DE SALDOS BANCÁRIOS")));
    // Each placeholder is replaced in a fresh copy of the text, so an earlier replacement cannot
    // hide or create a later match. A count of at least 1 means the model uses it.
    for (const char *ph : {"<ANO>", "<CIDADE>", "<EXTENSO>", "<NOME>", "<SALDO>", "<SEC1>", "<TESO>", "<SALDOS_CONTAS>"}) {
        QTextDocument copy;
        copy.setPlainText(text);
        EXPECT_GE(Substitui_Texto(&copy, QString::fromLatin1(ph), QStringLiteral("x")), 1) << ph;
    }

    QTemporaryDir dir;
    // The "TD" folder does not exist inside the new temporary directory, so the successful install
    // has to create it.
    const QString folder = dir.filePath(QStringLiteral("TD"));
    ASSERT_TRUE(installDefaultModel(folder));
    const QString path = folder + QStringLiteral("/Quadro4TCECVanual.RTF");
    ASSERT_TRUE(QFile::exists(path));
    QTextDocument installed;
    EXPECT_TRUE(rtf::readFile(path, &installed).ok());
    EXPECT_EQ(installed.toPlainText(), text);

    // A model the user edited is kept.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A minimal RTF file whose only text is "meu modelo" stands in for a model the user
        // changed.
        f.write("{\\rtf1 meu modelo}");
    }
    // The second install still reports success, and the file read back afterwards shows it was
    // left alone.
    EXPECT_TRUE(installDefaultModel(folder));
    QTextDocument kept;
    ASSERT_TRUE(rtf::readFile(path, &kept).ok());
    EXPECT_EQ(kept.toPlainText(), QStringLiteral("meu modelo"));
}

} // namespace
