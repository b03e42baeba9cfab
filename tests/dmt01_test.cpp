// Demonstrativos I and IA (the presentation letter), and the demonstratives
// V to IX opened from the catalogue as a user would, for the whole year.
#include "annexctx.h"
#include "catalogue.h"
#include "demonstratives/dmt01.h"
#include "framework/reportwindow.h"
#include "layout.h"
#include "windowregistry.h"
#include <QRegularExpression>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {
// Output gathered from every built document: the flat text items, plus the rich texts joined as
// plain text.
struct Printed {
    QStringList texts;
    QString rich;
};
// Builds the documents through annexctx::build and joins their output in document order.
Printed print(reports::ReportModule &m, ReportContext &ctx)
{
    Printed p;
    for (const rpt::Document &d : annexctx::build(m, ctx)) {
        p.texts += d.allTexts();
        for (const auto &td : d.richTexts)
            p.rich += td->toPlainText();
    }
    return p;
}
// Splits on either '\n' or U+2029, so each paragraph of the rich text becomes one entry whichever
// separator the plain text uses.
QStringList paragraphs(const QString &rich) { return rich.split(QRegularExpression("[\\n\\x{2029}]")); }
}

TEST(Dmt01, PresentationLetters)
{
    // Each letter has an id, a printed number, lines that only it contains, and an exact count of
    // blank paragraphs before the closing.
    struct Case {
        const char *id, *number;
        QStringList own;     // lines only this letter has
        int blanksBeforeEnd; // blank lines before "Atenciosamente"
    } cases[] = {
        {"TFDMT01", "Demonstrativo Nº 01",
         {"200X, Município de XXX.", "Declaro, para todos os efeitos legais, que:", "de 2 de fevereiro de 2005;", "de Vereadores."},
         3},
        {"TFDMT1A", "Demonstrativo Nº 01 A",
         {"200X, Município de XXX, de conformidade com o disposto no art. 24 da Instrução Normativa",
          "TCE-CV nº 009, de 2 de fevereiro de 2005.", "Declaro, para todos os efeitos legais, que, em razão do que se dispõe o",
          "Vereadores."},
         5},
    };
    for (const Case &c : cases) {
        auto m = reports::Registry::create(c.id);
        ASSERT_TRUE(m) << c.id;
        // With an offline context the letter module yields no statements, so it needs no database
        // data.
        EXPECT_TRUE(m->statements(annexctx::offline(3)).isEmpty());
        // The letter is the same whatever the month and the selections.
        ReportContext a = annexctx::onFixture(3), b = annexctx::onFixture(11, {"2", "003", "001"});
        const Printed pa = print(*m, a), pb = print(*m, b);
        EXPECT_EQ(pa.rich, pb.rich) << c.id;
        EXPECT_TRUE(pa.texts.contains(QString::fromUtf8("Modelo de Mensagem de Apresentação de Prestação de Contas")));
        EXPECT_TRUE(pa.texts.contains(QString::fromUtf8(c.number)));
        EXPECT_TRUE(pa.texts.contains("PREFEITURA MUNICIPAL DE SANTA LUZIA"));

        const QStringList lines = paragraphs(pa.rich);
        for (const char *l : {"A Sua Excelência o Senhor", "Porto Alvarim (CV)", "Assunto: prestação de contas anual de governo",
                              "exercício financeiro:", "Município:", "responsável:", "Atenciosamente", "Responsável", "residencial)"})
            EXPECT_TRUE(lines.contains(QString::fromUtf8(l))) << c.id << " " << l;
        for (const QString &l : c.own)
            EXPECT_TRUE(lines.contains(l)) << c.id << " " << l.toStdString();
        // The first paragraph must start with the message number and end with "Local e Data", so
        // the heading sits on one line.
        EXPECT_TRUE(lines.first().startsWith(QString::fromUtf8("Mensagem n.º")) && lines.first().endsWith("Local e Data"));
        const qsizetype end = lines.indexOf("Atenciosamente");
        // This also guards against indexOf returning -1, and keeps every end - i index below at 0
        // or above.
        ASSERT_GT(end, c.blanksBeforeEnd);
        for (int i = 1; i <= c.blanksBeforeEnd; ++i)
            EXPECT_TRUE(lines[end - i].isEmpty()) << c.id;
        // The line just above the blanks must be non-empty, so the blank count is exact and not
        // merely a minimum.
        EXPECT_FALSE(lines[end - c.blanksBeforeEnd - 1].isEmpty()) << c.id;
    }
}

// From the demonstratives list, which sets the whole year: each entry's
// window prints its report with its title and number.
TEST(Dmt01, EntriesPrintFromTheCatalogue)
{
    // A month-12 fixture is turned into a whole-year context: the month text is cleared and the
    // dates span 1 Jan to 31 Dec 2017.
    ReportContext ctx = annexctx::onFixture(12);
    ctx.monthText.clear();
    ctx.dtIni = QDate(2017, 1, 1);
    ctx.DtFim = QDate(2017, 12, 31);
    QList<QStringList> previews;
    // The hook collects each laid-out report's texts instead of showing a preview. It is cleared
    // at the end so later tests are unaffected.
    ReportWindow::setPreviewHook([&](rpt::Report &r) { previews << rpt::layout(r).allTexts(); });
    const QMap<QString, QString> numbers = {{"TFDMT01", "Demonstrativo Nº 01"}, {"TFDMT1A", "Demonstrativo Nº 01 A"},
                                            {"TFDMT05", "Demonstrativo Nº 05"}, {"TFDMT06", "Demonstrativo Nº 06"},
                                            {"TFDMT07", "Demonstrativo Nº 07"}, {"TFDMT08", "Demonstrativo Nº 08"},
                                            {"TFDMT09", "Demonstrativo Nº 09"}};
    int seen = 0;
    // Catalogue entries outside the map are skipped. seen counts the matches, and the final check
    // fails if an expected entry is missing or matched twice.
    for (const CatalogueEntry &e : Catalogue::entries(Catalogue::List::Demonstrativos)) {
        if (!numbers.contains(e.windowClass))
            continue;
        ++seen;
        // The unique_ptr owns the window. The dynamic_cast requires that every listed class builds
        // a ReportWindow.
        std::unique_ptr<QWidget> w(WindowRegistry::create(e.windowClass, ctx, nullptr));
        auto *rw = dynamic_cast<ReportWindow *>(w.get());
        ASSERT_TRUE(rw) << e.windowClass.toStdString();
        previews.clear();
        rw->BtnImprimirClick();
        // Each print click must produce exactly one preview, which carries both the demonstrative
        // number and the catalogue description.
        ASSERT_EQ(previews.size(), 1) << e.windowClass.toStdString();
        EXPECT_TRUE(previews[0].contains(numbers[e.windowClass])) << e.windowClass.toStdString();
        EXPECT_TRUE(previews[0].contains(e.descricao)) << e.windowClass.toStdString();
    }
    ReportWindow::setPreviewHook({});
    EXPECT_EQ(seen, numbers.size());
}
