// Anexo I, the covering letter: its texts from the window's edits and the
// settings record, the date error, and the window driven as a user would.
// Expected texts are written out from the letter's definition and the demo
// settings record (CLNT1 "PREFEITURA MUNICIPAL DE SANTA LUZIA", CID "Santa
// Luzia do Alvarim", MEXER 2017).
#include "annexctx.h"
#include "displayformat.h"
#include "errormessages.h"
#include "errors.h"
#include "fixturedb.h"
#include "framework/reportwindow.h"
#include "layout.h"
#include "monthly/anexo_i.h"
#include "monthly/anexo_i_window.h"
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds the expected paragraph of the letter, in which only the month name varies. The year is
// fixed at 2017 by the settings record. The ten leading spaces belong to the expected text, so the
// memo must match them exactly.
QString body(const char *month)
{
    return QString("          Estamos encaminhando A V.Exa., os Balancetes Mensais acompanhados da Documentação comprobatória "
                   "de receita e despesa, relativo ao mês de ") +
           month + " de 2017, para exame e parecer técnico.";
}

// Holds what one print produced: texts gathers every text on the single document, and memo is the
// text of the ppMemo2 element, which carries the paragraph.
struct Printed {
    QStringList texts;
    QString memo;
};

// Builds the letter through annexctx::build, which also hands back the built reports so ppMemo2
// can be read by name. Each call must yield exactly one document of one page.
Printed print(ReportContext &ctx)
{
    anexo_i::Module module;
    std::vector<std::unique_ptr<rpt::Report>> reports;
    const std::vector<rpt::Document> docs = annexctx::build(module, ctx, &reports);
    EXPECT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs.front().pages.size(), 1u);
    return {docs.front().allTexts(), reports.front()->find("ppMemo2")->text};
}

}

TEST(AnexoI, LetterTextsFromTheEditsAndTheSettingsRecord)
{
    const struct {
        int month;
        const char *monthName;
        annexctx::Selection sel;
    } cases[] = {{3, "Março", {}}, {1, "Janeiro", {}}, {12, "Dezembro", {"3", "", ""}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.month);
        ReportContext ctx = annexctx::onFixture(c.month, c.sel);
        // The options are keyed by widget name: Edit2 is the letter number, MaskEdit1 the date as
        // dd/MM/yyyy, and Edit1 the addressee. The printed date comes from MaskEdit1, not from the
        // report month, so all three cases expect 10 April.
        ctx.options = {{"Edit2", "015/2017"}, {"MaskEdit1", "10/04/2017"}, {"Edit1", "DR. ANTÔNIO MACEDO"}};
        const Printed p = print(ctx);
        EXPECT_EQ(p.memo, body(c.monthName));
        // The settings record's name even with an entity chosen.
        EXPECT_TRUE(p.texts.contains("PREFEITURA MUNICIPAL DE SANTA LUZIA"));
        EXPECT_TRUE(p.texts.contains("Ofício Nº 015/2017"));
        EXPECT_TRUE(p.texts.contains("Santa Luzia do Alvarim, segunda-feira, 10 de abril de 2017"));
        for (const char *t : {"Exmo. Sr.", "DR. ANTÔNIO MACEDO", "MD. CONSELHEIRO PRESIDENTE DO TRIBUNAL DE CONTAS DO ESTADO",
                              "Porto Alvarim - CV"})
            EXPECT_TRUE(p.texts.contains(t)) << t;
        // The company footer line must not appear on the letter, although Anexo III prints it.
        EXPECT_FALSE(p.texts.contains("Quendaro S/C Ltda. Software"));
    }
}

TEST(AnexoI, EmptyEditsPrintEmptyAndABadDateIsAConversionError)
{
    ReportContext ctx = annexctx::onFixture(3);
    // Only the date is given. The missing Edit2 leaves "Ofício Nº " with its trailing space and
    // nothing after it, and the day prints without a leading zero ("1 de março").
    ctx.options = {{"MaskEdit1", "01/03/2017"}};
    const Printed p = print(ctx);
    EXPECT_TRUE(p.texts.contains("Ofício Nº "));
    EXPECT_TRUE(p.texts.contains("Santa Luzia do Alvarim, quarta-feira, 1 de março de 2017"));

    // The three bad dates are an impossible day, a month still holding mask placeholders, and a
    // mask left entirely blank. Each replaces the options in turn, and each must throw an AppError
    // of kind Conversion.
    for (const char *bad : {"31/02/2017", "12/__/2017", "  /  /    "}) {
        SCOPED_TRACE(bad);
        ctx.options = {{"MaskEdit1", bad}};
        try {
            print(ctx);
            ADD_FAILURE() << "no error";
        } catch (const AppError &e) {
            EXPECT_EQ(e.kind(), AppError::Kind::Conversion);
            // Only the fixed prefix of the user message is checked; the message contains a "\r"
            // line break, and the error detail follows the prefix.
            const QString text = ErrorMessages::messageFor(e).text;
            EXPECT_TRUE(text.startsWith("Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa "
                                        "permitida! O seguinte Erro Ocorreu:"));
        }
    }
}

TEST(AnexoIWindow, TodayOnShowTextsAtEachPrintAndFecharAfterwards)
{
    // The template folder and the preview hook are static settings on ReportWindow, so both are
    // reset at the end of the test.
    QTemporaryDir rtm;
    ReportWindow::setTemplateFolder(rtm.path());
    QStringList previewed;
    // The hook replaces the real preview. It keeps the texts of page 0 of the laid-out report, and
    // each print overwrites them.
    ReportWindow::setPreviewHook([&](rpt::Report &r) { previewed = rpt::layout(r).texts(0); });

    ReportContext ctx = annexctx::onFixture(3);
    std::unique_ptr<QWidget> w(WindowRegistry::create("TFrmAnexo_I", ctx, nullptr));
    auto *win = dynamic_cast<TFrmAnexo_I *>(w.get());
    ASSERT_TRUE(win);
    EXPECT_EQ(win->PnTitulo->text(), "   Anexo I");
    win->show();
    // The date edit is filled with today's date, and this is checked only after show().
    EXPECT_EQ(win->MaskEdit1->displayText(), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(win->btncancelar->text(), "Cancela&r");

    win->Edit2->setText("7/2017");
    win->MaskEdit1->setText("05/06/2017");
    win->Edit1->setText("DR. PRIMEIRO");
    win->BtnImprimir->click();
    EXPECT_TRUE(previewed.contains("Ofício Nº 7/2017"));
    EXPECT_TRUE(previewed.contains("DR. PRIMEIRO"));
    EXPECT_TRUE(previewed.contains("Santa Luzia do Alvarim, segunda-feira, 5 de junho de 2017"));
    // After a print the cancel button reads "&Fechar" and the window stays open.
    EXPECT_EQ(win->btncancelar->text(), "&Fechar");
    EXPECT_TRUE(win->isVisible());

    // The date is left at 05/06/2017. The second preview must carry the new number and addressee,
    // so the second print uses the current contents of the edits.
    win->Edit2->setText("8/2017");
    win->Edit1->setText("DR. SEGUNDO");
    win->BtnImprimir->click();
    EXPECT_TRUE(previewed.contains("Ofício Nº 8/2017"));
    EXPECT_TRUE(previewed.contains("DR. SEGUNDO"));

    ReportWindow::setPreviewHook({});
    ReportWindow::setTemplateFolder(QString());
}
