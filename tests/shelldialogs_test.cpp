/*
 * Drives the shell's dialogs and its exception handler with real Qt input events and checks what
 * would reach the user. A Recorder replaces every message box with a record of its caption, text
 * and icon, so no test blocks on a modal box. A modal dialog is answered by whenShown, which
 * queues an action that runs once the dialog's own event loop starts. The AppException tests build
 * a full installation around the main window, while the ShellDialogs fixture shares one temporary
 * database per suite with fund-link groups, codes and three entities. main fixes the platform and
 * creates the application before any test runs.
 */
#include "config.h"
#include "installation.h"
#include "shell/appexception.h"
#include "shell/entidade.h"
#include "shell/localizavinculo.h"
#include "shell/messages.h"
#include "shell/principalcv.h"
#include "support/shelldb.h"
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include "shell/elidedlabel.h"
#include <gtest/gtest.h>

namespace {

// While alive, it stands in for the message box display: each box is appended to boxes and
// answered with Ok, so code that waits on a box's result goes on as if the user had pressed Ok.
struct Recorder {
    QList<Messages::Box> boxes;
    Recorder()
    {
        // The lambda captures this, so boxes shown after the Recorder is gone would write into a
        // destroyed list; the destructor removes it for that reason.
        Messages::setInterceptor([this](const Messages::Box &b) {
            boxes << b;
            return QMessageBox::Ok;
        });
    }
    // Passing an empty function restores the normal display of boxes for the tests that follow.
    ~Recorder() { Messages::setInterceptor({}); }
    // Captions come back in the order the boxes were shown.
    QStringList captions() const
    {
        QStringList out;
        for (const Messages::Box &b : boxes)
            out << b.caption;
        return out;
    }
};

// Input goes through the application object, as the user's would.
void mouse(QWidget *w, QPoint p, bool twice = false)
{
    // The event gets both the widget-local point and its global position, so a handler reading
    // either one sees the same spot.
    const QPointF g = w->mapToGlobal(QPointF(p));
    QMouseEvent press(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The release carries NoButton as the button state because the left button is no longer held
    // once it is released.
    QMouseEvent release(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
    // A double click is sent as press, release, double-click, release; the first release event is
    // sent a second time to close the sequence.
    if (twice) {
        QMouseEvent dbl(QEvent::MouseButtonDblClick, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &dbl);
        QApplication::sendEvent(w, &release);
    }
}
// Clicks at the centre of the widget's own rectangle, in widget coordinates.
void click(QWidget *w) { mouse(w, w->rect().center()); }
void clickItem(QTreeWidget *t, QTreeWidgetItem *item, bool twice = false)
{
    // Item views take mouse input on their viewport, and visualItemRect is in viewport
    // coordinates, so the point and the target widget agree.
    mouse(t->viewport(), t->visualItemRect(item).center(), twice);
}
// Only a key press is sent, with no release; handlers that act on key release would not fire.
void key(QWidget *w, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Acts on the modal dialog of type T as soon as its event loop runs.
template <typename T> void whenShown(QWidget *owner, std::function<void(T *)> act)
{
    // The zero-delay timer is queued before the caller opens the dialog and runs inside the
    // dialog's nested event loop. Using owner as the context drops the timer if the owner is
    // destroyed first. The dialog must be a child of owner to be found; if it is not, the action
    // is skipped.
    QTimer::singleShot(0, owner, [owner, act] {
        if (T *d = owner->findChild<T *>())
            act(d);
    });
}

// Two groups and five codes. The RECDIS and DESCON rows name exactly the codes 001/002 and
// 002/004, the two codes that the check-box search in SearchDialogTreeAndChoice later lists.
const QStringList FundLinkRows = {
    "INSERT INTO VINGRUPO VALUES ('001', 'TRANSITO')",
    "INSERT INTO VINGRUPO VALUES ('002', 'SAUDE')",
    "INSERT INTO VINCODIGO VALUES ('001', '001', 'ESGOTO SANITARIO AGUA')",
    "INSERT INTO VINCODIGO VALUES ('001', '002', 'AGUA TRATADA')",
    "INSERT INTO VINCODIGO VALUES ('002', '001', 'AGUA E ESGOTO')",
    "INSERT INTO VINCODIGO VALUES ('002', '003', 'AGUAS ESGOTO PLUVIAL')",
    "INSERT INTO VINCODIGO VALUES ('002', '004', 'POSTOS')",
    "INSERT INTO RECDIS VALUES (1, '001', '002')",
    "INSERT INTO DESCON VALUES (1, '002', '004')",
};

} // namespace

TEST(AppException, FailingActionsShowTheBoxAndTheMainWindowGoesOn)
{
    // The hook installs the exception handler while the main window sets up its configuration,
    // which the assertion after the window's construction checks.
    Environment::setConfigFolderHook(installAppExceptionHandler);
    TestInstallation inst;
    // No ORDENPER: the signatories of a chosen entity cannot be read.
    inst.createDatabase({"INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'CAMARA MUNICIPAL')",
                         "CREATE TABLE VINGRUPO (VINGRUPO CHAR(3) NOT NULL, VINGRUPONOME VARCHAR(60))",
                         "CREATE TABLE VINCODIGO (VINGRUPO CHAR(3) NOT NULL, VINCODIGO CHAR(3) NOT NULL,"
                         " VINCODIGONOME VARCHAR(60))",
                         "GRANT SELECT ON VINGRUPO TO PUBLIC", "GRANT SELECT ON VINCODIGO TO PUBLIC",
                         "INSERT INTO VINGRUPO VALUES ('001', 'TRANSITO')",
                         "INSERT INTO VINCODIGO VALUES ('001', '002', 'AGUA TRATADA')",
                         "INSERT INTO VINCODIGO VALUES ('001', '003', 'MULTAS')"});
    inst.activate();
    // The Recorder exists before the window, so boxes raised during construction are recorded too.
    Recorder rec;
    TFrmPrincipalCV w("a", nullptr);
    ASSERT_NE(TfrmAppException::instance(), nullptr); // installed while connecting
    w.show();
    w.cboMes()->setCurrentIndex(2);
    w.cboMesChange();
    QTreeWidget *mensais = w.list(Catalogue::List::Mensais);
    auto *lblTitulo1 = w.findChild<QLabel *>("lblTitulo1");
    auto *entidade = w.findChild<QPushButton *>("SpeedButton3");

    // Choosing the entity.
    whenShown<TFrmEntidade>(&w, [](TFrmEntidade *d) { click(d->btnOK); });
    click(entidade);
    EXPECT_EQ(w.context().EmpresaSel, "1");
    EXPECT_EQ(w.context().NomeEmpresaSel, "CAMARA MUNICIPAL");
    // The title label holds the entity name followed by four spaces.
    EXPECT_EQ(lblTitulo1->text(), "CAMARA MUNICIPAL    ");
    EXPECT_EQ(w.findChild<TFrmEntidade *>(), nullptr); // destroyed

    // A catalogue click reopens the signatories: the missing table reaches the handler.
    clickItem(mensais, mensais->topLevelItem(1)); // ANEXO II: a notice, no window
    // The failure is turned into exactly one box instead of ending the test or the window.
    ASSERT_EQ(rec.boxes.size(), 1);
    EXPECT_EQ(rec.boxes[0].caption, "ERRO DE ESTRUTURA");
    EXPECT_TRUE(rec.boxes[0].text.startsWith("A Tabela \"ORDENPER\" não foi encontrada no banco de dados !! \r"))
        << rec.boxes[0].text.toStdString();
    EXPECT_EQ(rec.boxes[0].icon, QMessageBox::Information);
    // The main window is still shown after the handled error.
    EXPECT_TRUE(w.isVisible());

    // The window still answers: "&Todos" goes back to all entities and the click works.
    whenShown<TFrmEntidade>(&w, [](TFrmEntidade *d) { click(d->BitBtn1); });
    click(entidade);
    EXPECT_EQ(w.context().EmpresaSel, "");
    EXPECT_EQ(lblTitulo1->text(), "");
    rec.boxes.clear();
    clickItem(mensais, mensais->topLevelItem(1)); // ANEXO II: a notice, no window
    ASSERT_EQ(rec.boxes.size(), 1);
    EXPECT_TRUE(rec.boxes[0].text.startsWith("Para emitir esse Anexo"));
    // With no entity chosen, the periods table is never read, so the signatories come from the
    // settings record alone and the click reaches the annex's own notice.
    EXPECT_EQ(w.context().CdsCargos.rowCount(), 1);

    // An entity code that is not a number: the conversion message.
    w.context().EmpresaSel = "1A";
    rec.boxes.clear();
    clickItem(mensais, mensais->topLevelItem(1)); // ANEXO II: a notice, no window
    ASSERT_EQ(rec.boxes.size(), 1);
    EXPECT_EQ(rec.boxes[0].text, "Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa "
                                 "permitida! O seguinte Erro Ocorreu:'1A' is not a valid integer value");
    EXPECT_EQ(rec.boxes[0].caption, "Atenção");
    // Clearing the entity again keeps the failing conversion out of the fund-link steps that
    // follow.
    w.context().EmpresaSel.clear();

    // Fund link picked in the search dialog, then typed.
    auto *editvincpre = w.findChild<QLineEdit *>("editvincpre");
    auto *editvinccod = w.findChild<QLineEdit *>("editvinccod");
    auto *LGRUPO = w.findChild<QLabel *>("LGRUPO");
    auto *LCODIGO = w.findChild<QLabel *>("LCODIGO");
    // In this database, group 001 has only codes 002 and 003, so the first child is 002 AGUA
    // TRATADA, and Return confirms it.
    whenShown<TFrmPesquisaVinculo>(&w, [](TFrmPesquisaVinculo *d) {
        QTreeWidgetItem *code = d->TreeView1->topLevelItem(0)->child(0);
        d->TreeView1->setCurrentItem(code);
        key(d->TreeView1, Qt::Key_Return);
    });
    click(w.findChild<QToolButton *>("btnconsultaPre"));
    EXPECT_EQ(w.context().VinGrupoSel, "001");
    EXPECT_EQ(w.context().VinCodigoSel, "002");
    EXPECT_EQ(editvincpre->text(), "001");
    EXPECT_EQ(editvinccod->text(), "002");
    EXPECT_EQ(LGRUPO->text(), "TRANSITO");
    EXPECT_EQ(LCODIGO->text(), "AGUA TRATADA");

    // Typing a code and running the exit handler looks the code up within the selected group 001
    // and finds MULTAS.
    editvinccod->setText("003");
    w.editvinccodExit();
    EXPECT_EQ(LCODIGO->text(), "MULTAS");
    // A group code with an embedded quote finds no group: the label empties, the typed text is
    // kept as the selected group, and the selected code stays at 003.
    editvincpre->setText("9'9");
    w.editvincpreExit();
    EXPECT_EQ(w.context().VinGrupoSel, "9'9");
    EXPECT_EQ(LGRUPO->text(), "");
    EXPECT_EQ(w.context().VinCodigoSel, "003");
}

TEST(AppException, ErrorClassesOutsideTheProgramsOwn)
{
    // Installed directly here, with no installation or main window.
    installAppExceptionHandler();
    Recorder rec;
    QWidget target;
    // Memory-access errors show nothing; a plain standard error goes through "any other".
    EXPECT_FALSE(runGuarded(&target, [] { throw AppError("Access violation", AppError::Kind::MemoryAccess); }));
    EXPECT_TRUE(rec.boxes.isEmpty());
    EXPECT_FALSE(runGuarded(&target, [] { throw std::runtime_error("boom"); }));
    ASSERT_EQ(rec.boxes.size(), 1);
    EXPECT_EQ(rec.boxes[0].text, "O seguinte erro ocorreu...\rErro:boom");
    EXPECT_TRUE(runGuarded(&target, [] {}));
    // A database-layer error whose whole message is "Key violation": the warning icon.
    EXPECT_FALSE(runGuarded(&target, [] { throw DatasetError("Key violation"); }));
    EXPECT_EQ(rec.boxes.last().icon, QMessageBox::Warning);
}

// One database per suite, filled once in SetUpTestSuite. The tests in this suite only read from
// it.
class ShellDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // release hands ownership to the static pointer, which TearDownTestSuite deletes.
        s_db = shelldb::create().release();
        // Copies the shared fund-link rows and adds three entities with codes 1 to 3.
        QStringList rows = FundLinkRows;
        rows << "INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA MUNICIPAL')"
             << "INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'CAMARA MUNICIPAL')"
             << "INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (3, 'FUNDO MUNICIPAL DE SAUDE')";
        shelldb::exec(s_db->db, rows);
    }
    static void TearDownTestSuite() { delete s_db; }
    static shelldb::TempDb *s_db;
};
shelldb::TempDb *ShellDialogs::s_db = nullptr;

TEST_F(ShellDialogs, EntityWindowAnswersByTag)
{
    struct Case {
        int row;
        std::function<void(TFrmEntidade &)> act;
        int tag;
        const char *empresa, *nome, *titulo;
    } cases[] = {
        {1, [](TFrmEntidade &d) { click(d.btnOK); }, 2, "2", "CAMARA MUNICIPAL", "CAMARA MUNICIPAL    "},
        {1, [](TFrmEntidade &d) { click(d.BitBtn1); }, 3, "", "", ""},
        {1, [](TFrmEntidade &d) { click(d.btncancelar); }, 4, "9", "ANTES", "(unchanged)"},
        {2, [](TFrmEntidade &d) { key(d.grid, Qt::Key_Escape); }, 4, "9", "ANTES", "(unchanged)"},
    };
    for (const Case &c : cases) {
        // Preset "9"/"ANTES" values make an untouched context distinguishable from a cleared or
        // chosen one.
        ReportContext ctx;
        ctx.EmpresaSel = "9";
        ctx.NomeEmpresaSel = "ANTES";
        TFrmEntidade d(lookupOn(s_db->db));
        d.show();
        ASSERT_EQ(d.grid->rowCount(), 3);
        EXPECT_EQ(d.grid->horizontalHeaderItem(0)->text(), "Código");
        EXPECT_EQ(d.grid->horizontalHeaderItem(1)->text(), "Entidade");
        // The window offers no close button, so each case leaves through a button or Escape.
        EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
        // Row 1 holds code 2, CAMARA MUNICIPAL, because the grid lists the three entities in code
        // order.
        mouse(d.grid->viewport(), d.grid->visualItemRect(d.grid->item(c.row, 1)).center());
        c.act(d);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.Tag(), c.tag);
        // The "(unchanged)" sentinel shows whether applyEntidadeChoice wrote through the title
        // pointer at all.
        QString titulo = "(unchanged)";
        applyEntidadeChoice(d, ctx, &titulo);
        EXPECT_EQ(ctx.EmpresaSel, c.empresa);
        EXPECT_EQ(ctx.NomeEmpresaSel, c.nome);
        EXPECT_EQ(titulo, c.titulo);
    }
}

TEST_F(ShellDialogs, SearchDialogTreeAndChoice)
{
    Recorder rec;
    TFrmPesquisaVinculo d(lookupOn(s_db->db));
    d.show();
    EXPECT_EQ(d.windowTitle(), "Pesquisa de Vínculos");
    EXPECT_EQ(d.size(), QSize(538, 363));
    QTreeWidget *t = d.TreeView1;
    ASSERT_EQ(t->topLevelItemCount(), 2);
    QTreeWidgetItem *g1 = t->topLevelItem(0);
    // A group line is its code, three spaces and its name; a code line starts with the group code
    // and the code.
    EXPECT_EQ(g1->text(0), "001   TRANSITO");
    EXPECT_EQ(g1->child(1)->text(0), "001 002   AGUA TRATADA");
    EXPECT_TRUE(g1->isExpanded());
    EXPECT_TRUE(t->topLevelItem(1)->isExpanded());
    EXPECT_EQ(g1->background(0).color(), QColor(0x33, 0x62, 0x73));
    EXPECT_EQ(g1->foreground(0).color(), QColor(Qt::white));
    EXPECT_TRUE(g1->font(0).bold());
    EXPECT_EQ(g1->font(0).family(), "Arial");
    EXPECT_EQ(t->palette().color(QPalette::Highlight), QColor(0xF7, 0xDE, 0x9C));
    EXPECT_EQ(t->palette().color(QPalette::HighlightedText), QColor(Qt::black));
    EXPECT_TRUE(rec.boxes.isEmpty());

    // Nothing chosen yet: the list ended on the last code.
    EXPECT_EQ(d.value("VINCODIGONOME"), "POSTOS");

    // A click on a group chooses its first code.
    clickItem(t, t->topLevelItem(1));
    EXPECT_EQ(t->currentItem(), t->topLevelItem(1)->child(0));
    EXPECT_EQ(d.value("VINGRUPO"), "002");
    EXPECT_EQ(d.value("VINCODIGO"), "001");
    // A code node further down: its group comes from the sibling above.
    clickItem(t, t->topLevelItem(1)->child(2));
    EXPECT_EQ(d.value("VINCODIGONOME"), "POSTOS");
    clickItem(t, g1->child(1));
    EXPECT_EQ(d.value("VINCODIGONOME"), "AGUA TRATADA");

    // No node selected: the hint.
    t->setCurrentItem(nullptr);
    // Clearing the current item raises the hint at once, and the value read afterwards is still
    // the last chosen code.
    ASSERT_EQ(rec.boxes.size(), 1);
    EXPECT_EQ(rec.boxes[0].text, "Clique duas vezes sobre o grupo e escolha o vínculo!");
    EXPECT_EQ(rec.boxes[0].caption, "Atenção");
    EXPECT_EQ(d.value("VINCODIGONOME"), "AGUA TRATADA");

    // Enter in the search box searches and keeps the dialog open.
    d.Edit1->setText("agua;esgoto");
    key(d.Edit1, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(t->topLevelItemCount(), 1);
    EXPECT_EQ(t->topLevelItem(0)->text(0), "002   SAUDE");
    EXPECT_EQ(t->topLevelItem(0)->childCount(), 2);
    // The search text wins over the check box.
    click(d.CHECK);
    EXPECT_TRUE(d.CHECK->isChecked());
    EXPECT_EQ(t->topLevelItem(0)->childCount(), 2);
    // With the box checked and no text, only codes 001/002 and 002/004 are listed, the ones named
    // in RECDIS and DESCON.
    d.Edit1->clear();
    click(d.btnprocura);
    ASSERT_EQ(t->topLevelItemCount(), 2);
    EXPECT_EQ(t->topLevelItem(0)->child(0)->text(0), "001 002   AGUA TRATADA");
    EXPECT_EQ(t->topLevelItem(1)->child(0)->text(0), "002 004   POSTOS");
    // The searches raised no further hint, so the count stays at one.
    EXPECT_EQ(rec.boxes.size(), 1);

    // Double click confirms.
    clickItem(t, t->topLevelItem(0)->child(0), true);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.isVisible());
    ReportContext ctx;
    // applyVinculoChoice writes the chosen group and code into the context and returns the names
    // for the two labels.
    const VinculoChoice c = applyVinculoChoice(d, ctx);
    EXPECT_EQ(ctx.VinGrupoSel, "001");
    EXPECT_EQ(ctx.VinCodigoSel, "002");
    EXPECT_EQ(c.LGRUPO, "TRANSITO");
    EXPECT_EQ(c.LCODIGO, "AGUA TRATADA");
}

TEST_F(ShellDialogs, SearchDialogEscCancelsAndConfirmWithoutChoiceTakesTheLastCode)
{
    {
        // The inner block destroys the cancelled dialog before the second one is built.
        TFrmPesquisaVinculo d(lookupOn(s_db->db));
        d.show();
        key(d.TreeView1, Qt::Key_Escape);
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_FALSE(d.isVisible());
    }
    TFrmPesquisaVinculo d(lookupOn(s_db->db));
    d.show();
    // Confirming with no click takes the last code loaded, 002/004, matching the POSTOS value seen
    // before any choice in SearchDialogTreeAndChoice.
    click(d.BtnOk);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ReportContext ctx;
    applyVinculoChoice(d, ctx);
    EXPECT_EQ(ctx.VinGrupoSel, "002");
    EXPECT_EQ(ctx.VinCodigoSel, "004");
}

int main(int argc, char **argv)
{
    // The platform must be chosen before the application object is created; a value already set in
    // the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TcecvApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "shell/desktop.h"
#include <QMessageBox>

// The standard buttons of every question the program asks are Portuguese.
TEST(Translations, StandardButtonsArePortuguese)
{
    // The message names the Qt base translation file that installTranslations needs.
    ASSERT_TRUE(Desktop::installTranslations()) << "qtbase_pt_BR.qm not installed";
    QMessageBox box(QMessageBox::Question, QStringLiteral("Atenção"), QStringLiteral("Deseja sair?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // '&' marks a mnemonic and is stripped before comparing.
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(u'&'), QStringLiteral("Sim"));
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove(u'&'), QStringLiteral("Não"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(u'&'), QStringLiteral("Cancelar"));
}

// Long names in the main window's head give way: cut on the right with the
// whole name as the tip, never cut at their start.
TEST(MainWindowHead, LongNamesAreCutOnTheRight)
{
    const QString name = QString::fromUtf8("FUNDO MUNICIPAL DE SAÚDE DE SANTA LUZIA DO ALVARIM");
    // The 20 is the bound checked below: the minimum width is at most 20 average character widths,
    // well short of the full name.
    ElidedLabel l(nullptr, 20);
    l.setText(name);
    EXPECT_LE(l.minimumSizeHint().width(), l.fontMetrics().averageCharWidth() * 20);
    // At its minimum width the label paints a cut name, yet text() still returns the whole name
    // and the tip carries it.
    l.resize(l.minimumSizeHint().width(), l.sizeHint().height());
    l.grab(); // paints
    EXPECT_EQ(l.text(), name);
    EXPECT_EQ(l.toolTip(), name);
    // At the size it asks for, the whole name fits and no tip is set.
    l.resize(l.sizeHint());
    l.grab();
    EXPECT_TRUE(l.toolTip().isEmpty()); // all of it shows
}
