// The bank windows driven as a user would: Anexo XIX's question, Anexo
// XVIII's two reports and layout entries, and Demonstrativo IV's editor.
#include "bankdata.h"
#include "demonstratives/dmt04_window.h"
#include "editor/ueditor.h"
#include "editor/editorprint.h"
#include "firebird.h"
#include "layout.h"
#include "monthly/anexo_xix_window.h"
#include "monthly/anexo_xviii_window.h"
#include "preview/previewwindow.h"
#include "rtf/defaultmodel.h"
#include "shell/messages.h"
#include "windowregistry.h"
#include <QAction>
#include <cstdlib>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QApplication>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {
// While alive, it replaces every report preview with a recorder of the report's name and its
// laid-out texts, rich texts as plain text included. The destructor removes the hook, so later
// tests get real previews again.
struct Previews {
    std::vector<QString> names;
    QStringList texts;
    Previews()
    {
        ReportWindow::setPreviewHook([this](rpt::Report &r) {
            names.push_back(r.name);
            rpt::Document d = rpt::layout(r);
            texts += d.allTexts();
            for (const auto &td : d.richTexts)
                texts << td->toPlainText();
        });
    }
    ~Previews() { ReportWindow::setPreviewHook({}); }
};
// While alive, it records every message box and answers Ok at once, so no dialog blocks the test.
struct Boxes {
    std::vector<Messages::Box> shown;
    Boxes()
    {
        Messages::setInterceptor([this](const Messages::Box &b) {
            shown.push_back(b);
            return QMessageBox::Ok;
        });
    }
    ~Boxes() { Messages::setInterceptor({}); }
};
}

TEST(BankWindows, RegisteredForTheCatalogue)
{
    for (const char *id : {"TFDMT02", "TFDMT03", "TFDMT04", "TFrmAnexo_XVIII", "TFrmAnexo_XIX"})
        EXPECT_TRUE(WindowRegistry::has(id)) << id;
}

TEST(BankWindows, AnexoXIXAsksBeforeEachPrint)
{
    ReportContext ctx = bankdata::onFixture(3);
    TFrmAnexo_XIX w(ctx);
    EXPECT_EQ(w.PnTitulo->text(), "   Mensal - Anexo XIX");
    Previews p;
    int asked = 0;
    TFrmAnexo_XIX::Resposta answer = TFrmAnexo_XIX::Cancelar;
    // Replaces the question dialog. The answer can change between clicks because it is captured by
    // reference.
    w.perguntaTipo = [&](QWidget *) {
        ++asked;
        return answer;
    };
    // Cancelling asks the question but prints nothing.
    w.BtnImprimir->click();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(p.names.empty());
    answer = TFrmAnexo_XIX::Abertura;
    w.BtnImprimir->click();
    // The window writes the chosen print type into the context it was given: "2" for Abertura and
    // "1" for Todas.
    EXPECT_EQ(ctx.options.value("TipoImpressao"), "2");
    answer = TFrmAnexo_XIX::Todas;
    w.BtnImprimir->click();
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(ctx.options.value("TipoImpressao"), "1");
    // Two prints were answered, and each produced one preview.
    ASSERT_EQ(p.names.size(), 2u);
    EXPECT_TRUE(p.texts.contains("ANEXO XIX"));
}

TEST(BankWindows, AnexoXVIIIPrintsBothAndHasTwoLayoutPairs)
{
    ReportContext ctx = bankdata::onFixture(3);
    TFrmAnexo_XVIII w(ctx);
    QStringList entries;
    // Separators are recorded as "-", and "&" marks each entry's accelerator key.
    for (QAction *a : w.PopupMenu1->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(entries, QStringList({QString::fromUtf8("&Alterar Layout do Quadro de Detalhamento"),
                                    QString::fromUtf8("A&lterar Layout do Termo de Conferência de Saldos"), "-",
                                    QString::fromUtf8("&Restaurar Layout Padrão do Quadro de Detalhamento"),
                                    QString::fromUtf8("R&estaurar Layout Padrão do Termo de Conferência de Saldos")}));
    Previews p;
    w.BtnImprimir->click();
    // A single print previews the detail report "relatorio" first and then "Termo".
    ASSERT_EQ(p.names.size(), 2u);
    EXPECT_EQ(p.names[0], "relatorio");
    EXPECT_EQ(p.names[1], "Termo");
    EXPECT_TRUE(p.texts.contains(QString::fromUtf8("TERMO DE CONFERÊNCIA DE SALDO")));
}

TEST(BankWindows, Dmt04MissingModel)
{
    QTemporaryDir td;
    ReportContext ctx = bankdata::onFixture(12);
    TFDMT04 w(ctx);
    // An empty temporary folder holds no model, so both buttons must stop at the message.
    w.dmt().tdFolder = td.path();
    int editors = 0;
    w.showEditor = [&](TfrmEditor &) { ++editors; };
    Boxes b;
    w.BtnImprimir->click();
    w.btnLayout->click();
    ASSERT_EQ(b.shown.size(), 2u);
    for (const Messages::Box &box : b.shown) {
        EXPECT_EQ(box.text, w.dmt().missingModelMessage());
        EXPECT_EQ(box.caption, QString::fromUtf8("Atenção"));
        EXPECT_EQ(box.icon, QMessageBox::Information);
    }
    // The editor callback never ran.
    EXPECT_EQ(editors, 0);
    EXPECT_TRUE(w.isVisible() || !w.result()); // the window stays
}

TEST(BankWindows, Dmt04OpensTheFilledTermAndTheModel)
{
    QTemporaryDir td;
    ASSERT_TRUE(installDefaultModel(td.path()));
    ReportContext ctx = bankdata::onFixture(12);
    TFDMT04 w(ctx);
    w.dmt().tdFolder = td.path();
    QString text, file;
    bool insertShown = true;
    QStringList inserts;
    // Runs synchronously inside each click. It captures what the editor shows so the checks below
    // can read it after the click returns.
    w.showEditor = [&](TfrmEditor &ed) {
        text = ed.rve->toPlainText();
        file = ed.FILEARQUIVO;
        insertShown = !ed.grupoInserir->isHidden();
        inserts.clear();
        for (int i = 0; i < ed.cboInserte->count(); ++i)
            inserts << ed.cboInserte->itemText(i);
        // When this environment variable is set, the editor is also saved as an image, suffixed by
        // which file it shows.
        if (getenv("TCECV_GRAB_EDITOR")) {
            ed.resize(1100, 800);
            ed.show();
            ed.grab().save(QString::fromLocal8Bit(getenv("TCECV_GRAB_EDITOR")) + (insertShown ? "-model.png" : "-filled.png"));
        }
        // Printing from the editor shows the term under the header.
        ed.BitImprimir2->click();
        ed.close();
    };
    Previews p;
    w.BtnImprimir->click();
    // Print opens the filled working copy. It has no insert panel, and no "<" means every
    // placeholder was replaced.
    EXPECT_EQ(file, td.filePath(dmt04::Module::kWorkingCopy));
    EXPECT_FALSE(insertShown);
    EXPECT_TRUE(text.contains(QString::fromUtf8("1º) que agência local do Banco BANCO DO BRASIL S.A. informou existir")));
    EXPECT_FALSE(text.contains('<'));
    ASSERT_EQ(p.names.size(), 1u);
    EXPECT_TRUE(p.texts.contains(QString::fromUtf8("Termo de Verificação de Saldos Bancários")));
    EXPECT_TRUE(p.texts.contains(QString::fromUtf8("Demonstrativo Nº 04")));

    // The layout button opens the model itself, with its placeholders and the insert list.
    w.btnLayout->click();
    EXPECT_EQ(file, td.filePath(dmt04::Module::kModel));
    EXPECT_TRUE(insertShown);
    EXPECT_EQ(inserts, dmt04::Module::placeholders());
    EXPECT_TRUE(text.contains("<SALDOS_CONTAS>"));
}

TEST(BankWindows, Dmt04PreviewOpensOverTheEditor)
{
    QTemporaryDir td;
    ASSERT_TRUE(installDefaultModel(td.path()));
    ReportContext ctx = bankdata::onFixture(12);
    TFDMT04 w(ctx);
    w.dmt().tdFolder = td.path();
    const QWidget *editor = nullptr;
    const QWidget *previewParent = nullptr;
    w.showEditor = [&](TfrmEditor &ed) {
        editor = &ed;
        ed.show();
        // The real preview, closed as soon as it shows.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *pv = qobject_cast<PreviewWindow *>(top); pv && pv->isVisible()) {
                    previewParent = pv->parentWidget();
                    pv->reject();
                }
        });
        poll.start(20);
        ed.BitImprimir2->click();
        ed.close();
    };
    w.BtnImprimir->click();
    ASSERT_TRUE(editor);
    EXPECT_EQ(previewParent, editor);
}

// The TQ4 designer opened from the editor previews with the report's data:
// the header shows the entity's name from the database.
TEST(BankWindows, Dmt04EditorLayoutPreviewHasTheEntity)
{
    QTemporaryDir td;
    ASSERT_TRUE(installDefaultModel(td.path()));
    ReportContext ctx = bankdata::onFixture(12);
    ASSERT_TRUE(ctx.db);
    // The entity name is read straight from the database and trimmed, so the layout texts are
    // compared trimmed as well.
    const Dataset cadcli = ctx.db->query(QStringLiteral("select CLNT1 from cadcli"), {}, QStringLiteral("c"));
    ASSERT_FALSE(cadcli.isEmpty());
    const QString entity = cadcli.text(0, QStringLiteral("CLNT1")).trimmed();
    ASSERT_FALSE(entity.isEmpty());
    TFDMT04 w(ctx);
    w.dmt().tdFolder = td.path();
    QStringList texts;
    w.showEditor = [&](TfrmEditor &ed) {
        ASSERT_TRUE(ed.context);
        // What the designer's preview runs: the editor's print module on its context.
        EditorPrintModule m(ed.FILEARQUIVO);
        reports::ReportJob job(m, *ed.context, QString());
        m.build(*ed.context, job);
        ASSERT_EQ(job.reports().size(), 1u);
        for (const QString &t : rpt::layout(*job.reports()[0]).texts(0))
            texts << t.trimmed();
    };
    w.btnLayout->click();
    EXPECT_TRUE(texts.contains(entity)) << texts.join('|').toStdString();
}
