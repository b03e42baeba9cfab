/*
 * Drives the TCE/CV main window and its startup path through its handlers, with each test building
 * a throwaway installation, usually creating its database, activating it, and then calling Session
 * functions or TFrmPrincipalCV slots directly. Message boxes are captured by the Recorder
 * interceptor instead of being shown, so tests can check captions and texts and choose the Yes/No
 * answer. Report windows are replaced through WindowRegistry::add with fakes that write into
 * file-scope globals (g_seen, g_cancel, g_previews), which tests reset before counting.
 * Cancellation tests press the progress dialog's button either from inside a fake window's exec or
 * from a QTimer that fires while the handler's own loop is running.
 */
#include "catalogue.h"
#include "config.h"
#include "errors.h"
#include "framework/reportmodule.h"
#include "installation.h"
#include "session.h"
#include "shell/appexception.h"
#include "shell/desktop.h"
#include "shell/messages.h"
#include "shell/principalcv.h"
#include "windowregistry.h"
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QStatusBar>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {
// Installs a Messages interceptor for its lifetime: every box is appended to boxes, and the
// interceptor returns answer, which a test may change midway (to No before an exit question, for
// example).
struct Recorder {
    QList<Messages::Box> boxes;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    Recorder()
    {
        // The lambda captures this, so a Recorder is declared before the window in each test;
        // locals die in reverse order, so the window is destroyed while the interceptor still
        // points at a live object.
        Messages::setInterceptor([this](const Messages::Box &b) {
            boxes << b;
            return answer;
        });
    }
    // Resetting to an empty callable keeps a dangling this out of the interceptor for the tests
    // that follow.
    ~Recorder() { Messages::setInterceptor({}); }
};
}

// Checks the failure path first: with no database file, Existe_Base is false and connect throws
// StartupError carrying the message and caption the user will see.
TEST(Startup, ExisteBaseAndConnect)
{
    TestInstallation inst;
    inst.activate();
    EXPECT_FALSE(Session::Existe_Base("VAXO2017.FDB", "D"));
    Database db;
    try {
        Session::connect(db);
        // Reaching this line means connect returned normally, which counts as a failure; the catch
        // below is the expected path.
        FAIL() << "connected without a database";
    } catch (const Session::StartupError &e) {
        EXPECT_EQ(e.message, QString::fromUtf8("Base de Dados do sistema não encontrada !!! O Sistema será finalizado."));
        EXPECT_EQ(e.caption, "Erro na Base de Dados");
    }
    inst.createDatabase();
    EXPECT_TRUE(Session::Existe_Base("VAXO2017.FDB", "D"));
    EXPECT_FALSE(Session::Existe_Base("VAXO2016.FDB", "D"));
    // The same Database object that failed above is reused, so a failed connect must leave it fit
    // for a second attempt.
    Session::connect(db);
    EXPECT_TRUE(db.isOpen());
    EXPECT_EQ(Session::AnoBase(), "2017");
}

TEST(Startup, WrongCredentialsOrLibraryMeanNoDatabase)
{
    // The extra setting names a library that does not exist; even with the database file created,
    // Existe_Base must answer false, so the check is more than a file lookup.
    TestInstallation bad("2017", {"DLL=libnao_existe.so"});
    bad.activate();
    bad.createDatabase();
    EXPECT_FALSE(Session::Existe_Base("VAXO2017.FDB", "D"));
}

TEST(Period, MonthsOfTheYear)
{
    // January is expected to start on 02/01/2017 while the other months start on the 1st; February
    // 2016 ends on the 29th because 2016 is a leap year, and February 2017 on the 28th.
    struct Case {
        int month;
        const char *year, *ini, *fim;
    } cases[] = {{1, "2017", "02/01/2017", "31/01/2017"},
                 {2, "2016", "01/02/2016", "29/02/2016"},
                 {2, "2017", "01/02/2017", "28/02/2017"},
                 {12, "2017", "01/12/2017", "31/12/2017"}};
    for (const Case &c : cases) {
        ReportContext ctx;
        Session::setMonth(ctx, c.month, c.year);
        EXPECT_EQ(ctx.dtIni.toString("dd/MM/yyyy"), c.ini);
        EXPECT_EQ(ctx.DtFim.toString("dd/MM/yyyy"), c.fim);
        // DATACARGO is the period end as dd/MM/yyyy text, e.g. "28/02/2017" for month 2 of 2017.
        EXPECT_EQ(ctx.DATACARGO, c.fim);
    }
    ReportContext ctx;
    // A year that is not a number makes setMonth throw ConversionError instead of producing an
    // invalid date.
    EXPECT_THROW(Session::setMonth(ctx, 3, "20x7"), ConversionError);
    // monthBoxText gives the two-digit month and its name; the expected title text keeps the ç in
    // lower case while the other letters are upper case.
    ctx.monthText = Session::monthBoxText(3);
    EXPECT_EQ(ctx.monthText, QString::fromUtf8("03 - Março"));
    EXPECT_EQ(ctx.monthNameForTitle(), QString::fromUtf8("MARçO"));
}

// Counts and positions are pinned here because later tests address entries by zero-based index
// (Mensais 2 is Anexo III, 11 needs the calc window, 16 is a notice), so reordering the catalogue
// breaks them.
TEST(Catalogue, EntriesAsListed)
{
    using L = Catalogue::List;
    EXPECT_EQ(Catalogue::entries(L::Mensais).size(), 23);
    EXPECT_EQ(Catalogue::entries(L::Anuais).size(), 11);
    EXPECT_EQ(Catalogue::entries(L::Demonstrativos).size(), 28);
    EXPECT_EQ(Catalogue::entries(L::Calendarios).size(), 3);
    const auto &m = Catalogue::entries(L::Mensais);
    EXPECT_EQ(m[2].windowClass, "TFrmAnexo_III");
    EXPECT_EQ(m[2].descricao, QString::fromUtf8("Balancete Orçamentário da Receita"));
    EXPECT_EQ(m[1].action, CatalogueEntry::Action::Message);
    EXPECT_EQ(m[16].caption, "Anexo XVII");
    EXPECT_EQ(m[16].message, QString::fromUtf8("Este Anexo é Emitido junto com o Anexo Seguinte"));
    EXPECT_TRUE(m[11].needsCalcWindow);
    EXPECT_EQ(m[22].anexo, "Quadro III");
    EXPECT_EQ(m[22].tag, 1);
    const auto &a = Catalogue::entries(L::Anuais);
    EXPECT_EQ(a[10].windowClass, "TFrmAnexo_Anual_XI");
    EXPECT_EQ(a[9].descricao, QString::fromUtf8("Reconciliação Bancária"));
    const auto &d = Catalogue::entries(L::Demonstrativos);
    EXPECT_EQ(d[10].message, "Emitir pelo KARUN.");
    // Entries 26 and 27 share a window class and differ only by tag (27 has tag 1), which the
    // command-line listing shows as a "(Tag 1)" suffix.
    EXPECT_EQ(d[26].windowClass, d[27].windowClass);
    EXPECT_EQ(d[27].tag, 1);
    EXPECT_EQ(Catalogue::entries(L::Calendarios)[0].windowClass, "TFCANX2");
}

namespace {
// A stand-in report window that records what it read and closes at once.
struct Seen {
    // tag starts at -1 so a window that was never built can be told apart from one given tag 0.
    int tag = -1;
    QDate ini, fim;
    int count = 0;
};
// Shared by every FakeWindow; tests reset count before a run they want to count.
Seen g_seen;
class FakeWindow : public QDialog {
public:
    // Reads the context at construction, so what is recorded is the period the main window had
    // when it built the window.
    FakeWindow(ReportContext &ctx, QWidget *p) : QDialog(p)
    {
        g_seen.tag = ctx.tag;
        g_seen.ini = ctx.dtIni;
        g_seen.fim = ctx.DtFim;
        ++g_seen.count;
    }
    // Returns at once without an event loop, so the main window's run continues synchronously and
    // the test needs no timer.
    int exec() override { return 0; }
};
}

TEST(MainWindow, MonthCatalogueAndValidation)
{
    TestInstallation inst;
    inst.createDatabase();
    inst.activate();
    Recorder rec;
    TFrmPrincipalCV w("a", nullptr);
    w.show();
    EXPECT_EQ(w.NomeCliente(), "PREFEITURA MUNICIPAL DE TESTE");
    EXPECT_EQ(w.ANO(), "2017");
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Tribunal de Contas do Estado do Calvério"));
    // No month is chosen at start; index -1 is what makes report requests show the validation
    // message below.
    EXPECT_EQ(w.cboMes()->currentIndex(), -1);

    // No month: the validation message, nothing opens.
    QTreeWidget *mensais = w.list(Catalogue::List::Mensais);
    mensais->setCurrentItem(mensais->topLevelItem(2));
    // Handlers are called directly rather than through signals; lstMensaisClick acts on the list's
    // current item.
    w.lstMensaisClick();
    ASSERT_EQ(rec.boxes.size(), 1);
    EXPECT_EQ(rec.boxes[0].caption, QString::fromUtf8("Validação"));
    EXPECT_EQ(rec.boxes[0].text, QString::fromUtf8("Informe o Mês de Referência antes de Gerar os Relatórios"));

    // The handler is invoked by hand after the index change; index 1 gives February, i.e.
    // 01/02/2017 to 28/02/2017.
    w.cboMes()->setCurrentIndex(1);
    w.cboMesChange();
    EXPECT_EQ(w.dtIni(), QDate(2017, 2, 1));
    EXPECT_EQ(w.DtFim(), QDate(2017, 2, 28));
    EXPECT_EQ(w.DATACARGO(), "28/02/2017");

    // A registered window opens with the period and, for Anexo XII, the month index as Tag.
    WindowRegistry::add("TFrmAnexo_XII", [](ReportContext &c, QWidget *p) { return new FakeWindow(c, p); });
    rec.boxes.clear();
    // Entry 11 is the one marked needsCalcWindow; the window receives the month index as tag (1
    // for February), and the item's check mark is cleared once it has opened.
    mensais->setCurrentItem(mensais->topLevelItem(11));
    mensais->currentItem()->setCheckState(0, Qt::Checked);
    w.lstMensaisClick();
    EXPECT_TRUE(rec.boxes.isEmpty());
    EXPECT_EQ(g_seen.count, 1);
    EXPECT_EQ(g_seen.tag, 1);
    EXPECT_EQ(g_seen.ini, QDate(2017, 2, 1));
    EXPECT_EQ(mensais->currentItem()->checkState(0), Qt::Unchecked);

    // Notices instead of windows.
    mensais->setCurrentItem(mensais->topLevelItem(16));
    w.lstMensaisClick();
    ASSERT_EQ(rec.boxes.size(), 1);
    EXPECT_EQ(rec.boxes[0].caption, "Anexo XVII");

    // "&Imprimir Todos" runs entries 0 to 18 only, with the notices of 1 and 16.
    for (const CatalogueEntry &e : Catalogue::entries(Catalogue::List::Mensais))
        if (!e.windowClass.isEmpty())
            WindowRegistry::add(e.windowClass, [](ReportContext &c, QWidget *p) { return new FakeWindow(c, p); });
    rec.boxes.clear();
    g_seen.count = 0;
    // Entries 0 to 18 are 19 items; the notices at 1 and 16 open no window, leaving 17, and they
    // produce the two boxes in order: entry 1's "Atenção", then entry 16's "Anexo XVII".
    w.Button1Click();
    EXPECT_EQ(g_seen.count, 17);
    ASSERT_EQ(rec.boxes.size(), 2);
    EXPECT_EQ(rec.boxes[0].caption, QString::fromUtf8("Atenção"));
    EXPECT_EQ(rec.boxes[1].caption, "Anexo XVII");

    // "Mensais" of the page "092005" clears the month but keeps the period.
    w.SpeedButton4Click();
    // Clearing the month leaves dtIni at 01/02/2017 from the earlier selection.
    EXPECT_EQ(w.cboMes()->currentIndex(), -1);
    EXPECT_EQ(w.dtIni(), QDate(2017, 2, 1));
    // "Anuais" of the same page sets the whole year.
    w.SpeedButton1Click();
    // The annual button replaces the period with 01/01 to 31/12 of the base year.
    EXPECT_EQ(w.dtIni(), QDate(2017, 1, 1));
    EXPECT_EQ(w.DtFim(), QDate(2017, 12, 31));
    QTreeWidget *dem = w.list(Catalogue::List::Demonstrativos);
    dem->setCurrentItem(dem->topLevelItem(10));
    rec.boxes.clear();
    // Demonstrativos entry 10 carries only a message, so the box is shown with an empty caption.
    w.lst092005Click();
    ASSERT_EQ(rec.boxes.size(), 1);
    EXPECT_EQ(rec.boxes[0].text, "Emitir pelo KARUN.");
    EXPECT_TRUE(rec.boxes[0].caption.isEmpty());

    // Exit asks first; No keeps the window.
    rec.answer = QMessageBox::No;
    // With answer No the exit question is asked but the window stays shown.
    rec.boxes.clear();
    w.SPFECHARClick();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(rec.boxes[0].text, QString::fromUtf8("Deseja sair do Módulo TCE/CV?"));
}

// Esc asks the exit question wherever the focus is; No keeps the window.
TEST(MainWindow, EscAsksBeforeExiting)
{
    TestInstallation inst;
    inst.createDatabase();
    inst.activate();
    Recorder rec;
    rec.answer = QMessageBox::No;
    TFrmPrincipalCV w("a", nullptr);
    w.show();
    QTreeWidget *mensais = w.list(Catalogue::List::Mensais);
    // Focus is placed on the list, the month box and the window in turn; each Escape must raise
    // exactly one question, so the key is neither swallowed by the focused child nor handled
    // twice.
    for (QWidget *focus : {static_cast<QWidget *>(mensais), static_cast<QWidget *>(w.cboMes()), static_cast<QWidget *>(&w)}) {
        rec.boxes.clear();
        QTest::keyClick(focus, Qt::Key_Escape);
        ASSERT_EQ(rec.boxes.size(), 1) << focus->objectName().toStdString();
        EXPECT_EQ(rec.boxes[0].text, QString::fromUtf8("Deseja sair do Módulo TCE/CV?"));
        EXPECT_EQ(rec.boxes[0].caption, QString::fromUtf8("Atenção"));
        EXPECT_TRUE(w.isVisible());
    }
    rec.answer = QMessageBox::Yes;
    // With Yes the same key closes the window, seen through isVisible.
    QTest::keyClick(mensais, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// A click below the last monthly entry: the validation message without a
// month, nothing with one.
TEST(MainWindow, EmptyAreaOfTheMonthlyList)
{
    TestInstallation inst;
    inst.createDatabase();
    inst.activate();
    Recorder rec;
    TFrmPrincipalCV w("a", nullptr);
    // The window is made tall so the list's viewport has room below its last item; the two asserts
    // below check that before clicking.
    w.resize(900, 1400);
    w.show();
    QTreeWidget *mensais = w.list(Catalogue::List::Mensais);
    const QRect last = mensais->visualItemRect(mensais->topLevelItem(mensais->topLevelItemCount() - 1));
    // Ten pixels under the last item's bottom edge, at its horizontal center, is a point where
    // itemAt finds no item.
    const QPoint empty(last.center().x(), last.bottom() + 10);
    ASSERT_LT(empty.y(), mensais->viewport()->height());
    ASSERT_EQ(mensais->itemAt(empty), nullptr);
    QTest::mouseClick(mensais->viewport(), Qt::LeftButton, {}, empty);
    ASSERT_EQ(rec.boxes.size(), 1);
    EXPECT_EQ(rec.boxes[0].caption, QString::fromUtf8("Validação"));
    EXPECT_EQ(rec.boxes[0].text, QString::fromUtf8("Informe o Mês de Referência antes de Gerar os Relatórios"));

    rec.boxes.clear();
    w.cboMes()->setCurrentIndex(2);
    // With month 3 chosen the same empty-area click raises nothing.
    w.cboMesChange();
    QTest::mouseClick(mensais->viewport(), Qt::LeftButton, {}, empty);
    EXPECT_TRUE(rec.boxes.isEmpty());
}

TEST(MainWindow, YearDecidesThePageAndBadYearIsAConversionError)
{
    TestInstallation old("2004");
    old.createDatabase();
    old.activate();
    TFrmPrincipalCV w;
    w.show();
    // Base year 2004 must land on page 1 of "PG"; the page is read as a generic property so the
    // widget's type is not needed.
    EXPECT_EQ(w.findChild<QWidget *>("PG")->property("currentIndex").toInt(), 1);

    // A year that is not a number still names a database file; showing the
    // window then fails with a conversion error for the error handler.
    TestInstallation bad("20x7");
    bad.createDatabase();
    bad.activate();
    // Construction succeeds with the bad year; the ConversionError only comes when FormShow is
    // called.
    TFrmPrincipalCV b;
    EXPECT_THROW(b.FormShow(), ConversionError);

    TestInstallation none("2017");
    none.activate();
    // This installation never creates its database, so the constructor itself throws StartupError.
    EXPECT_THROW(TFrmPrincipalCV(), Session::StartupError);
}

// A valid database whose first query fails (no CADCLI): the handler's
// structure box, and no main window, rather than an escaping exception.
TEST(Startup, FailingFirstQueryGoesToTheErrorHandler)
{
    TestInstallation inst;
    // The extra statement drops CADCLI after creation, so the database opens but the first query
    // on that table fails.
    inst.createDatabase({"DROP TABLE CADCLI"});
    // The handler hook is set before activate and reset to empty at the end, so later tests run
    // without it.
    Environment::setConfigFolderHook(installAppExceptionHandler);
    inst.activate();
    Recorder rec;
    std::unique_ptr<TFrmPrincipalCV> w;
    // createMainWindow must absorb the failure, report it in one box and return null rather than
    // let the exception escape.
    EXPECT_NO_THROW(w = Desktop::createMainWindow("USUARIO"));
    EXPECT_EQ(w, nullptr);
    ASSERT_EQ(rec.boxes.size(), 1);
    EXPECT_EQ(rec.boxes[0].caption, "ERRO DE ESTRUTURA");
    EXPECT_TRUE(rec.boxes[0].text.startsWith(QString::fromUtf8("A Tabela \"CADCLI"))) << rec.boxes[0].text.toStdString();
    Environment::setConfigFolderHook({});
}

TEST(MainWindow, StartsAndEndsCleanlyFromTheCommandLine)
{
    TestInstallation inst;
    QProcess p;
    // The child process gets the offscreen platform so it runs without a display; TCECV_BINARY is
    // the program under test.
    p.setProcessEnvironment([] {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }());
    p.start(TCECV_BINARY, {"list"});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(out.contains("TFrmAnexo_III\tMensais\tANEXO III\tBalancete Orçamentário da Receita\tdisponível\n"));
    EXPECT_TRUE(out.contains("TFDMT24 (Tag 1)"));
    // Every id said to render is one `tcecv render` knows.
    for (const QString &line : out.split('\n', Qt::SkipEmptyParts)) {
        // Each line has five tab-separated columns: id, list, annex, description and availability.
        const QStringList cols = line.split('\t');
        ASSERT_EQ(cols.size(), 5) << line.toStdString();
        // The id column may carry a suffix such as " (Tag 1)", so only the text before the first
        // space is looked up.
        const QString id = cols[0].section(' ', 0, 0);
        EXPECT_EQ(cols[4] == "disponível", reports::Registry::has(id)) << line.toStdString();
    }
}

// Status panels fit their text: a long entity name is cut on the right and
// kept whole in the tip.
TEST(MainWindow, StatusPanelsFitTheirTexts)
{
    TestInstallation inst;
    // A long entity name is planted so that at least one panel has to be shortened.
    inst.createDatabase({"UPDATE CADCLI SET CLNT1 = 'PREFEITURA MUNICIPAL DE SANTA LUZIA'"});
    inst.activate();
    TFrmPrincipalCV w("usuario");
    const QList<QLabel *> panels = w.statusBar()->findChildren<QLabel *>();
    ASSERT_EQ(panels.size(), 5);
    bool cut = false;
    for (QLabel *l : panels) {
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width()) << l->text().toStdString();
        // A panel whose tip differs from its text was shortened: the text ends with U+2026 and the
        // tip starts with the text minus that one character.
        if (l->toolTip() != l->text()) {
            cut = true;
            EXPECT_TRUE(l->text().endsWith(QChar(0x2026))) << l->text().toStdString();
            EXPECT_TRUE(l->toolTip().startsWith(l->text().chopped(1))) << l->toolTip().toStdString();
        }
    }
    EXPECT_TRUE(cut);
}

// The main window as a user sees it, saved when TCECV_SCREENSHOTS names a folder.
TEST(MainWindow, Screenshot)
{
    const QString folder = qEnvironmentVariable("TCECV_SCREENSHOTS");
    // Without the variable the test is skipped, so ordinary runs write no image.
    if (folder.isEmpty())
        GTEST_SKIP();
    TestInstallation inst;
    inst.createDatabase();
    inst.activate();
    TFrmPrincipalCV w("usuario");
    w.show();
    w.cboMes()->setCurrentIndex(2);
    w.cboMesChange();
    w.grab().save(folder + "/principal.png");
}

#include "fixturedb.h"
#include <QFileInfo>

// "Salvar Todos em PDF": every monthly report of the month into a folder.
TEST(MainWindow, SavesTheMonthAsPdfFiles)
{
    TestInstallation inst("2017");
    // A ready-made fixture database is copied into place instead of an empty one being created.
    ASSERT_TRUE(QFile::copy(fixturedb::path(), inst.databasePath()));
    inst.activate();
    Recorder rec;
    TFrmPrincipalCV w;
    w.show();
    w.cboMes()->setCurrentIndex(2);
    w.cboMesChange();
    QTemporaryDir out;
    // Month index 2 is March, so the combined file is named ANEXOS_MENSAIS_03_2017.pdf next to the
    // per-report files, and the outcome is reported in one Information box.
    w.salvarTodosEm(out.path());
    ASSERT_EQ(rec.boxes.size(), 1);
    EXPECT_EQ(rec.boxes[0].icon, QMessageBox::Information) << rec.boxes[0].text.toStdString();
    EXPECT_TRUE(rec.boxes[0].text.contains("ANEXO III: "));
    EXPECT_TRUE(QFileInfo::exists(out.path() + "/ANEXO_III.pdf"));
    EXPECT_TRUE(QFileInfo::exists(out.path() + "/ANEXOS_MENSAIS_03_2017.pdf"));
}

#include <QApplication>
#include "monthly/package.h"
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

namespace {
// Finds the visible top-level progress dialog named "dlgProgresso"; null means no run is in
// progress, which tests check after a run ends.
QProgressDialog *runningDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QProgressDialog *>(w); d && d->objectName() == "dlgProgresso" && d->isVisible())
            return d;
    return nullptr;
}

// A report window of "Imprimir Todos" whose user presses the progress
// window's "Cancelar" while the third report is open.
struct CancelRun {
    // opened counts exec calls, modality records each window's modality, and labelAtCancel keeps
    // the progress label at the moment of cancelling.
    int opened = 0;
    QList<Qt::WindowModality> modality;
    QString labelAtCancel;
};
CancelRun g_cancel;
class CancellingWindow : public QDialog {
public:
    CancellingWindow(QWidget *p) : QDialog(p) {}
    int exec() override
    {
        ++g_cancel.opened;
        g_cancel.modality << windowModality();
        // Only the third window cancels, and it does so from inside its own exec, as a user would
        // with the report still open; if no progress dialog is showing nothing is clicked and the
        // counts below fail.
        if (g_cancel.opened == 3) {
            QProgressDialog *d = runningDialog();
            if (!d)
                return 0;
            g_cancel.labelAtCancel = d->labelText();
            // The first push button is taken and its text checked before clicking, so a different
            // button is never pressed.
            auto *cancel = d->findChild<QPushButton *>();
            if (cancel && cancel->text() == "Cancelar")
                QTest::mouseClick(cancel, Qt::LeftButton);
        }
        return 0;
    }
};
}

// "Cancelar" of "Imprimir Todos": the run stops after the open window and says so.
TEST(MainWindow, PrintingAllStopsAfterTheCurrentReportWhenCancelled)
{
    TestInstallation inst;
    inst.createDatabase();
    inst.activate();
    Recorder rec;
    TFrmPrincipalCV w;
    w.show();
    w.cboMes()->setCurrentIndex(2);
    w.cboMesChange();
    // The built-in windows are registered first, so these replace them.
    WindowRegistry::has("TFrmAnexo_I");
    for (const CatalogueEntry &e : Catalogue::entries(Catalogue::List::Mensais))
        if (!e.windowClass.isEmpty())
            WindowRegistry::add(e.windowClass, [](ReportContext &, QWidget *p) { return new CancellingWindow(p); });
    g_cancel = {};
    w.Button1Click();
    // Entries 0 and 2 to 4 open windows (1 is a notice): the third window is ANEXO IV.
    EXPECT_EQ(g_cancel.opened, 3);
    // The third window is entry index 3, the fourth of the 19 entries 0 to 18, and the label
    // counts from one: "(4 de 19)".
    EXPECT_TRUE(g_cancel.labelAtCancel.contains("ANEXO IV (4 de 19)")) << g_cancel.labelAtCancel.toStdString();
    // Modal to the main window only, so the progress window takes the click.
    for (Qt::WindowModality m : g_cancel.modality)
        EXPECT_EQ(m, Qt::WindowModal);
    ASSERT_EQ(rec.boxes.size(), 2); // the notice of entry 1, then the cancellation
    EXPECT_EQ(rec.boxes[1].text, QString::fromUtf8("Impressão cancelada após o ANEXO IV: os relatórios seguintes não foram impressos."));
    // After cancelling, the progress dialog must already be closed.
    EXPECT_EQ(runningDialog(), nullptr);
}

// "Cancelar" of "Salvar Todos em PDF", pressed as the third report starts:
// the run stops there and no file, whole or partial, is left in the folder.
TEST(MainWindow, SavingTheMonthCanBeCancelledAndWritesNothing)
{
    TestInstallation inst("2017");
    ASSERT_TRUE(QFile::copy(fixturedb::path(), inst.databasePath()));
    inst.activate();
    Recorder rec;
    TFrmPrincipalCV w;
    w.show();
    w.cboMes()->setCurrentIndex(2);
    w.cboMesChange();
    QTemporaryDir out;
    QString labelAtCancel;
    QTimer poll;
    // A zero-interval timer fires whenever the loop running during salvarTodosEm is idle; it
    // cancels once, when the dialog's value reaches 2, i.e. as the third part starts, guarded by
    // labelAtCancel being empty.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QProgressDialog *d = runningDialog();
        if (!d || d->value() < 2 || !labelAtCancel.isEmpty())
            return;
        labelAtCancel = d->labelText();
        auto *cancel = d->findChild<QPushButton *>();
        // An ASSERT inside the lambda returns only from the lambda, so the click is skipped but
        // the run goes on.
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), "Cancelar");
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    poll.start(0);
    w.salvarTodosEm(out.path());
    poll.stop();
    EXPECT_TRUE(labelAtCancel.startsWith("Gravando ANEXO ")) << labelAtCancel.toStdString();
    // The expected total comes from monthlyParts, so the label check follows the package's part
    // count.
    EXPECT_TRUE(labelAtCancel.contains(QStringLiteral("(3 de %1)").arg(reports::package::monthlyParts().size())));
    ASSERT_EQ(rec.boxes.size(), 1);
    EXPECT_EQ(rec.boxes[0].text, QString::fromUtf8("Gravação cancelada: nenhum arquivo foi gravado em \"%1\".").arg(QDir::toNativeSeparators(out.path())));
    // Hidden is included so that a leftover partial file with a dot name would also be caught.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(runningDialog(), nullptr);
}

#include "preview/previewwindow.h"
#include "report.h"

namespace {
// An annual entry built straight to its preview, as the annual annexes are.
int g_previews = 0;
class DirectWindow : public QWidget, public DirectlyBuiltWindow {
public:
    DirectWindow(QWidget *p) : QWidget(p) {}
    // Counts each build and previews a report with only a 10-high detail band at page width, so
    // every annual entry ends in a PreviewWindow.
    void buildAndPreview() override
    {
        ++g_previews;
        rpt::Report r;
        r.detail.height = 10;
        PreviewWindow::preview(r, this, PreviewWindow::Zoom::PageWidth);
    }
};
}

// The annual "Imprimir Todos" shows each preview in turn: the previews of the
// run leave the progress window clickable, and its "Cancelar" ends the run.
TEST(MainWindow, PrintingAllAnnualIsCancelledFromItsPreviews)
{
    TestInstallation inst;
    inst.createDatabase();
    inst.activate();
    Recorder rec;
    TFrmPrincipalCV w;
    w.show();
    WindowRegistry::has("TFrmAnexo_Anual_I");
    for (const CatalogueEntry &e : Catalogue::entries(Catalogue::List::Anuais))
        if (!e.windowClass.isEmpty())
            WindowRegistry::add(e.windowClass, [](ReportContext &, QWidget *p) { return new DirectWindow(p); });
    g_previews = 0;
    QList<Qt::WindowModality> modality;
    QTimer user;
    // Acts as the user: on each tick it looks for a modal PreviewWindow, records its modality the
    // first time it sees it, cancels the run at the second preview, and rejects the preview.
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto *preview = qobject_cast<PreviewWindow *>(QApplication::activeModalWidget());
        if (!preview)
            return;
        // Seen once; closed until it is gone (it may show before its loop runs).
        if (!preview->property("seen").toBool()) {
            preview->setProperty("seen", true);
            modality << preview->windowModality();
            if (g_previews == 2)
                if (QProgressDialog *d = runningDialog())
                    if (auto *cancel = d->findChild<QPushButton *>())
                        QTest::mouseClick(cancel, Qt::LeftButton);
        }
        preview->reject();
    });
    user.start(10);
    w.Button2Click();
    // Two previews were built before the cancel; the message names annual entry 1's annex, the one
    // open when Cancelar was pressed.
    EXPECT_EQ(g_previews, 2);
    EXPECT_EQ(modality, (QList<Qt::WindowModality>{Qt::WindowModal, Qt::WindowModal}));
    ASSERT_EQ(rec.boxes.size(), 1);
    EXPECT_EQ(rec.boxes[0].text, QString::fromUtf8("Impressão cancelada após o %1: os relatórios seguintes não foram impressos.")
                                     .arg(Catalogue::entries(Catalogue::List::Anuais)[1].anexo));
    user.stop();
}
