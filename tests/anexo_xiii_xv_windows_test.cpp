// The windows of Anexos XIII, XIV and XV driven as a user would: their own
// controls reach the build, and the cancel button reads "&Fechar" after a print.
#include "annexctx.h"
#include "framework/reportwindow.h"
#include "layout.h"
#include "monthly/anexo_xiii_window.h"
#include "monthly/anexo_xv.h"
#include "monthly/anexo_xv_window.h"
#include "firebird.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {
struct Previews {
    QTemporaryDir rtm; // no template files: the built-in layouts
    QStringList texts;
    QStringList balcos;
    Previews()
    {
        ReportWindow::setTemplateFolder(rtm.path());
        ReportWindow::setPreviewHook([this](rpt::Report &r) {
            texts = rpt::layout(r).texts(0);
            balcos.clear();
            for (const char *name : {"cdsAnalitico", "qrAnalitico"})
                if (const Dataset *d = r.data(name); d && d->hasField("BALCO"))
                    for (int row = 0; row < d->rowCount(); ++row)
                        balcos << d->text(row, "BALCO");
        });
    }
    ~Previews()
    {
        ReportWindow::setPreviewHook({});
        ReportWindow::setTemplateFolder(QString());
    }
};
}

TEST(AnexoXIIIWindows, ProcessModeReachesTheBuild)
{
    Previews p;
    struct Case {
        const char *id, *title, *tit2;
    } cases[] = {
        {"TFrmAnexo_XIII", "   Mensal - Anexo XIII", "RELAÇÃO ANALÍTICA DE RECEITA EXTRA-ORÇAMENTÁRIA - MARçO DE 2017"},
        {"TFrmAnexo_XIV", "   Mensal - Anexo XIV", "RELAÇÃO ANALÍTICA DE DESPESA EXTRA-ORÇAMENTÁRIA DO MÊS DE MARçO DE 2017"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        ReportContext ctx = annexctx::onFixture(3);
        std::unique_ptr<QWidget> w(WindowRegistry::create(c.id, ctx, nullptr));
        auto *win = dynamic_cast<ExtraOrcamentariaWindow *>(w.get());
        ASSERT_TRUE(win);
        EXPECT_EQ(win->PnTitulo->text(), c.title);
        EXPECT_EQ(win->rgProcessar->title(), " Processar: ");
        EXPECT_TRUE(win->rbSoInscricao->isChecked());
        EXPECT_EQ(win->btncancelar->text(), "Cancela&r");
        win->show();
        // "Só Inscrição" lists the advances account (313); "Inscrição e Baixa"
        // leaves it out of Anexo XIII and keeps it in Anexo XIV.
        win->BtnImprimir->click();
        EXPECT_TRUE(p.texts.contains(QString::fromUtf8(c.tit2)));
        EXPECT_TRUE(p.balcos.contains("313101"));
        EXPECT_EQ(win->btncancelar->text(), "&Fechar");
        EXPECT_EQ(win->focusWidget(), win->btncancelar);
        win->rbInscricaoEBaixa->click();
        win->BtnImprimir->click();
        EXPECT_EQ(p.balcos.contains("313101"), QString(c.id) == "TFrmAnexo_XIV");
    }
}

TEST(AnexoXVWindow, BoxesListAndProgress)
{
    Previews p;
    ReportContext ctx = annexctx::onFixture(4);
    std::unique_ptr<QWidget> w(WindowRegistry::create("TFrmAnexo_XV", ctx, nullptr));
    auto *win = dynamic_cast<TFrmAnexo_XV *>(w.get());
    ASSERT_TRUE(win);
    EXPECT_EQ(win->PnTitulo->text(), "   Mensal - Anexo XV");
    EXPECT_TRUE(win->CHECKORC->isChecked());
    EXPECT_FALSE(win->CHECKEXTRA->isChecked() || win->CHECKRESTOS->isChecked());
    EXPECT_TRUE(win->rbSomenteComSaldo->isChecked());
    win->show();
    win->CHECKRESTOS->click();
    win->rbTodos->click();
    win->BtnImprimir->click();
    EXPECT_EQ(ctx.options.value("CHECKRESTOS"), "S");
    EXPECT_EQ(ctx.options.value("ListBox1"), "1");
    EXPECT_TRUE(p.texts.contains(QString::fromUtf8("RELAÇÃO DE EMPENHOS À PAGAR - ABRIL DE 2017")));
    // The bar went over every commitment the statement returned.
    const anexo_xv::Opcoes o{true, false, true, true};
    const int rows = ctx.db->query(anexo_xv::analiticoSql(ctx, o)).rowCount();
    EXPECT_GT(rows, 0);
    EXPECT_EQ(win->pgbr->maximum(), rows);
    EXPECT_EQ(win->pgbr->value(), rows);
    EXPECT_FALSE(ctx.progress); // the window's bar is not left in the context
    EXPECT_EQ(win->btncancelar->text(), "&Fechar");
}
