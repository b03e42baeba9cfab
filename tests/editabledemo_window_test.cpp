// The editable demonstrative window, driven as a user would: first opening,
// typing into the grid, printing, Ok and Cancelar, reopening, the row rules,
// and data files it cannot use.
#include "annexctx.h"
#include "catalogue.h"
#include "installation.h"
#include "shell/principalcv.h"
#include "datapacket.h"
#include "demonstratives/editabledemowindow.h"
#include "demonstratives/legislativowindow.h"
#include "layout.h"
#include "shell/messages.h"
#include "windowregistry.h"
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

struct EditableWindow : ::testing::Test {
    QTemporaryDir dir;
    ReportContext ctx = annexctx::offline(12);
    QList<QList<QStringList>> printed; // lines of each previewed report
    QList<Messages::Box> boxes;
    QMessageBox::StandardButton answer = QMessageBox::Yes;

    void SetUp() override
    {
        EditableDemoWindow::setDataFolder(dir.path());
        ReportWindow::setTemplateFolder(dir.path());
        ReportWindow::setPreviewHook([this](rpt::Report &r) { printed << annexctx::lines(rpt::layout(r)); });
        Messages::setInterceptor([this](const Messages::Box &b) {
            boxes << b;
            return b.buttons & QMessageBox::Yes ? answer : QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        EditableDemoWindow::setDataFolder({});
        ReportWindow::setTemplateFolder({});
        ReportWindow::setPreviewHook({});
        Messages::setInterceptor({});
    }

    std::unique_ptr<EditableDemoWindow> open(const QString &id)
    {
        std::unique_ptr<QWidget> w(WindowRegistry::create(id, ctx, nullptr));
        auto *e = dynamic_cast<EditableDemoWindow *>(w.get());
        if (!e)
            return nullptr;
        w.release();
        e->show();
        QApplication::setActiveWindow(e);
        e->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(e));
        return std::unique_ptr<EditableDemoWindow>(e);
    }

    static void press(QWidget *w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent down(QEvent::KeyPress, key, mods), up(QEvent::KeyRelease, key, mods);
        QApplication::sendEvent(w, &down);
        QApplication::sendEvent(w, &up);
    }
    // Types into a cell as a user does: select it, type, Enter.
    static void type(EditableDemoWindow &w, int row, int col, const QString &text)
    {
        EditableGrid *g = w.wwDBGrid1;
        g->setFocus();
        g->setCurrentIndex(g->model()->index(row, col));
        press(g, Qt::Key_F2);
        QLineEdit *ed = g->editor();
        ASSERT_TRUE(ed);
        ed->selectAll();
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(ed, text);
        else
            ed->insert(text); // QTest types ASCII only
        press(ed, Qt::Key_Return);
        QApplication::processEvents(); // the grid commits on a queued call
    }
    static QString cell(EditableDemoWindow &w, int row, int col)
    {
        return w.wwDBGrid1->model()->index(row, col).data().toString();
    }
    QString file(const QString &name) const { return dir.filePath(name); }
    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(EditableWindow, EverySixOpensFromTheCatalogue)
{
    for (const char *id : {"TFDMT11", "TFDMT12", "TFDMT13", "TFDMT14", "TFDMT15", "TFDMT16"}) {
        SCOPED_TRACE(id);
        auto w = open(id);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->PnTitulo->text(), w->definition().windowTitle);
        EXPECT_TRUE(QFile::exists(file(w->definition().dataFile)));
        EXPECT_EQ(w->btnOK->text(), "&Ok");
    }
}

// First opening: the thirteen month rows, already on disk before Ok, with
// the fields and types other tools of the suite expect.
TEST_F(EditableWindow, FirstOpeningStoresThePresetRows)
{
    auto w = open("TFDMT11");
    ASSERT_TRUE(w);
    const datapacket::Packet p = datapacket::readFile(file("TCECVCONTPREPATRONAL.XML"));
    ASSERT_EQ(p.fields.size(), 6);
    EXPECT_EQ(p.fields[0], datapacket::Field::integer("ORDEM"));
    EXPECT_EQ(p.fields[1], datapacket::Field::fixedText("MES", 256));
    EXPECT_EQ(p.fields[5], datapacket::Field::money("COMPROVANTE"));
    ASSERT_EQ(p.rows.size(), 13);
    EXPECT_EQ(p.rows[0][1], QVariant("JAN"));
    EXPECT_EQ(p.rows[12][0], QVariant(13));
    EXPECT_EQ(p.rows[12][1], QVariant(QString::fromUtf8("13º SALÁRIO")));
    EXPECT_FALSE(p.rows[12][2].isValid());
    EXPECT_EQ(w->wwDBGrid1->model()->rowCount(), 13);
    EXPECT_EQ(cell(*w, 12, 0), QString::fromUtf8("13º SALÁRIO"));
    // The month label is not typed into.
    EXPECT_FALSE(w->wwDBGrid1->model()->flags(w->wwDBGrid1->model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(w->findChild<QLabel *>("lblDica")->text(), QString::fromUtf8("Setas de Direção = Navegação"));
    // MÊS stays in place while the amounts scroll sideways.
    w->resize(420, 400);
    QApplication::processEvents();
    QTableView *fixed = w->wwDBGrid1->fixedPart();
    ASSERT_TRUE(fixed);
    const QRect before = fixed->geometry();
    QScrollBar *h = w->wwDBGrid1->horizontalScrollBar();
    ASSERT_GT(h->maximum(), 0);
    h->setValue(h->maximum());
    QApplication::processEvents();
    EXPECT_TRUE(fixed->isVisible());
    EXPECT_EQ(fixed->geometry(), before);
    EXPECT_TRUE(fixed->isColumnHidden(1));
    EXPECT_EQ(fixed->model()->index(0, 0).data().toString(), "JAN");

    // Cancelled at once: the file stays.
    w->btncancelar->click();
    EXPECT_TRUE(QFile::exists(file("TCECVCONTPREPATRONAL.XML")));
}

// Typed amounts print before Ok and stay in the grid; Cancelar loses them;
// Ok stores them and says so; reopening shows what was stored.
TEST_F(EditableWindow, TypePrintCancelSaveReopen)
{
    {
        auto w = open("TFDMT11");
        type(*w, 0, 1, "1234,56");
        type(*w, 12, 3, "987.5");
        type(*w, 1, 4, "abc"); // not an amount: nothing goes in
        EXPECT_EQ(cell(*w, 0, 1), "1234,56");
        EXPECT_EQ(cell(*w, 1, 4), "");
        w->BtnImprimir->click();
        ASSERT_EQ(printed.size(), 1);
        const auto &lines = printed[0];
        const qsizetype jan = annexctx::findLine(lines, "JAN");
        ASSERT_GE(jan, 0);
        EXPECT_EQ(lines[jan], (QStringList{"JAN", "$1.234,56"}));
        EXPECT_EQ(lines[annexctx::findLine(lines, QString::fromUtf8("13º SALÁRIO"))],
                  (QStringList{QString::fromUtf8("13º SALÁRIO"), "$987,50"}));
        // The rows stay after printing.
        EXPECT_EQ(cell(*w, 0, 1), "1234,56");
        w->btncancelar->click();
        EXPECT_EQ(w->result(), QDialog::Rejected);
    }
    {
        auto w = open("TFDMT11");
        EXPECT_EQ(cell(*w, 0, 1), "");
        type(*w, 0, 1, "1234,56");
        type(*w, 5, 2, "-10");
        w->btnOK->click();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, "Dados Salvos !");
        EXPECT_EQ(w->result(), QDialog::Accepted);
    }
    auto w = open("TFDMT11");
    EXPECT_EQ(cell(*w, 0, 1), "1234,56");
    EXPECT_EQ(cell(*w, 5, 2), "-10");
    const datapacket::Packet p = datapacket::readFile(file("TCECVCONTPREPATRONAL.XML"));
    EXPECT_EQ(p.rows[0][2], QVariant(1234.56));
    EXPECT_EQ(p.rows[5][3], QVariant(-10.0));
}

// Down on the last row and Insert add rows only where rows are free; an
// untouched new row goes again; Ctrl+Del asks there and does nothing, without
// a word, in the month tables.
TEST_F(EditableWindow, RowRules)
{
    {
        auto w = open("TFDMT12");
        EditableGrid *g = w->wwDBGrid1;
        g->setFocus();
        g->setCurrentIndex(g->model()->index(12, 1));
        press(g, Qt::Key_Down);
        press(g, Qt::Key_Insert);
        press(g, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(g->model()->rowCount(), 13);
        EXPECT_TRUE(boxes.isEmpty());
    }
    auto w = open("TFDMT13");
    EditableGrid *g = w->wwDBGrid1;
    EXPECT_EQ(g->model()->rowCount(), 0);
    g->setFocus();
    press(g, Qt::Key_Down);
    ASSERT_EQ(g->model()->rowCount(), 1);
    type(*w, 0, 0, "Santa Rita");
    type(*w, 0, 1, "12");
    g->setCurrentIndex(g->model()->index(0, 0));
    press(g, Qt::Key_Down);
    EXPECT_EQ(g->model()->rowCount(), 2);
    press(g, Qt::Key_Up); // leaves the new row untouched
    QApplication::processEvents();
    EXPECT_EQ(g->model()->rowCount(), 1);
    press(g, Qt::Key_Insert);
    type(*w, 0, 0, QString::fromUtf8("São José"));
    EXPECT_EQ(g->model()->rowCount(), 2);
    EXPECT_EQ(cell(*w, 1, 0), "Santa Rita");

    answer = QMessageBox::No;
    g->setCurrentIndex(g->model()->index(1, 0));
    press(g, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(g->model()->rowCount(), 2);
    answer = QMessageBox::Yes;
    press(g, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(g->model()->rowCount(), 1);
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_EQ(cell(*w, 0, 0), QString::fromUtf8("São José"));

    // Every row deleted and Ok: an empty file, which prints a blank table.
    press(g, Qt::Key_Delete, Qt::ControlModifier);
    w->btnOK->click();
    const datapacket::Packet p = datapacket::readFile(file("TCECVPOVOADOS.XML"));
    EXPECT_EQ(p.fields.size(), 4);
    EXPECT_TRUE(p.rows.isEmpty());
}

TEST_F(EditableWindow, WholeNumberColumnsTakeOnlyWholeNumbers)
{
    auto w = open("TFDMT15");
    press(w->wwDBGrid1, Qt::Key_Down);
    ASSERT_EQ(w->wwDBGrid1->model()->rowCount(), 1);
    type(*w, 0, 0, "Escola Municipal Santa Rita");
    for (int col : {3, 4, 5}) { // FORMA DE EXECUAÇÃO, Nº, MODALIDADE
        SCOPED_TRACE(col);
        type(*w, 0, col, "2,5x");
        EXPECT_EQ(cell(*w, 0, col), "25");
    }
    type(*w, 0, 6, "1.500,75");
    EXPECT_EQ(w->rows()->value(0, "VALOR"), QVariant(1500.75));
    EXPECT_EQ(w->wwDBGrid1->model()->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromUtf8("LICITAÇÃO\nNº"));
}

// A file it cannot use: the window does not open, the message names the
// file, and the file is left as it was.
TEST_F(EditableWindow, UnusableFileIsReportedAndKept)
{
    const QByteArray damaged = "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    datapacket::Packet other;
    other.fields = {datapacket::Field::fixedText("POVOADO", 256), datapacket::Field::integer("DISTANCIA")};
    other.rows = {{"Santa Rita", 12}};
    for (const QByteArray &content : {damaged, datapacket::serialize(other)}) {
        const QString path = file("TCECVPOVOADOS.XML");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        try {
            open("TFDMT13");
            ADD_FAILURE() << "opened";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains(path)) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("O arquivo foi mantido como está."))) << e.what();
        }
        EXPECT_EQ(bytes(path), content);
    }
}

// Ok over a read-only file: the message names it, nothing is lost, the
// window stays open with the typed rows.
TEST_F(EditableWindow, OkOnAReadOnlyFileKeepsTheWindowOpen)
{
    auto w = open("TFDMT16");
    press(w->wwDBGrid1, Qt::Key_Down);
    type(*w, 0, 0, "Fundamental");
    const QString path = file("TCECVDAMATRICULAS.XML");
    const QByteArray before = bytes(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    w->btnOK->click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.contains(path)) << boxes[0].text.toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(cell(*w, 0, 0), "Fundamental");
    EXPECT_EQ(bytes(path), before);
}

// A look at the window (TCECV_GRAB_EDITABLE=folder writes the pictures).
TEST_F(EditableWindow, Screenshot)
{
    const QString out = QString::fromLocal8Bit(qgetenv("TCECV_GRAB_EDITABLE"));
    if (out.isEmpty())
        GTEST_SKIP() << "TCECV_GRAB_EDITABLE not set";
    for (const char *id : {"TFDMT11", "TFDMT15"}) {
        auto w = open(id);
        if (QString(id) == "TFDMT11") {
            type(*w, 0, 1, "1234,56");
            w->resize(520, 420);
            QApplication::processEvents();
            w->wwDBGrid1->horizontalScrollBar()->setValue(w->wwDBGrid1->horizontalScrollBar()->maximum());
        }
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(out + "/" + id + ".png"));
    }
}

// From the main window's catalogue: "Demonst. XI" to "Demonst. XVI" open
// their windows on the files of the configured year's folder.
TEST(EditableCatalogue, EntriesOpenTheirWindowsOnTheYearsFolder)
{
    TestInstallation inst;
    inst.createDatabase();
    inst.activate();
    QList<Messages::Box> boxes;
    Messages::setInterceptor([&](const Messages::Box &b) {
        boxes << b;
        return QMessageBox::Ok;
    });
    TFrmPrincipalCV w("a", nullptr);
    w.show();
    w.SpeedButton1Click();
    QTreeWidget *dem = w.list(Catalogue::List::Demonstrativos);
    const QStringList files = {"TCECVCONTPREPATRONAL.XML", "TCECVCONTPREFOLHA.XML", "TCECVPOVOADOS.XML",
                               "TCECVDEMESCOLAS.XML",      "TCECVRFMESCOLAS.XML",   "TCECVDAMATRICULAS.XML"};
    for (int entry = 11; entry <= 16; ++entry) {
        SCOPED_TRACE(entry);
        QString opened;
        // The window runs modal: look at it, then close it as the user would.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *e = qobject_cast<EditableDemoWindow *>(QApplication::activeModalWidget())) {
                poll.stop();
                opened = e->module().id();
                e->btncancelar->click();
            }
        });
        poll.start();
        QTimer::singleShot(20000, [&] { // never hang the run
            if (QWidget *m = QApplication::activeModalWidget())
                m->close();
        });
        dem->setCurrentItem(dem->topLevelItem(entry));
        w.lst092005Click();
        EXPECT_EQ(opened, Catalogue::entries(Catalogue::List::Demonstrativos).at(entry).windowClass);
        EXPECT_TRUE(QFile::exists(inst.root() + "ARQ2017/" + files.at(entry - 11)));
    }
    EXPECT_TRUE(boxes.isEmpty());
    Messages::setInterceptor({});
}

// The vehicle, health, contract and debt windows: each opens on a file of
// its own; the typed budget unit prints and is gone on reopening; XIX takes
// whole numbers where XX takes free text; XXIII takes a date.
TEST_F(EditableWindow, VehicleHealthAndDebtWindows)
{
    for (const char *id : {"TFDMT17_2", "TFDMT17A_2", "TFDMT18", "TFDMT19", "TFDMT20", "TFDMT21_2", "TFDMT21A_2", "TFDMT22",
                           "TFDMT23"}) {
        SCOPED_TRACE(id);
        auto w = open(id);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->wwDBGrid1->model()->rowCount(), 0);
        EXPECT_TRUE(QFile::exists(file(w->definition().dataFile)));
    }
    {
        auto w = open("TFDMT21_2");
        ASSERT_EQ(w->headerEdits.size(), 1);
        w->headerEdits[0]->setText("Fundo Municipal de Saude");
        press(w->wwDBGrid1, Qt::Key_Down);
        type(*w, 0, 0, "Ambulancia Ducato");
        w->BtnImprimir->click();
        ASSERT_EQ(printed.size(), 1);
        EXPECT_GE(annexctx::findLine(printed[0], "Ambulancia Ducato"), 0);
        EXPECT_EQ(printed[0][annexctx::findLine(printed[0], QString::fromUtf8("Unidade Orçamentária"))].value(1),
                  "Fundo Municipal de Saude");
        w->btnOK->click();
    }
    {
        auto w = open("TFDMT21_2");
        EXPECT_TRUE(w->headerEdits[0]->text().isEmpty());
        EXPECT_EQ(cell(*w, 0, 0), "Ambulancia Ducato");
    }
    EXPECT_EQ(open("TFDMT21A_2")->wwDBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(open("TFDMT17_2")->headerEdits.size(), 2);

    for (const char *id : {"TFDMT19", "TFDMT20"}) {
        SCOPED_TRACE(id);
        auto w = open(id);
        press(w->wwDBGrid1, Qt::Key_Down);
        const int licn = QString(id) == "TFDMT19" ? 4 : 1;
        type(*w, 0, licn, "12a");
        EXPECT_EQ(cell(*w, 0, licn), QString(id) == "TFDMT19" ? "12" : "12a");
    }

    auto w = open("TFDMT23");
    press(w->wwDBGrid1, Qt::Key_Down);
    type(*w, 0, 0, "Banco do Nordeste");
    type(*w, 0, 1, "31/12/2028");
    type(*w, 0, 2, "250.000,50");
    EXPECT_EQ(w->rows()->value(0, "DATAV"), QVariant(QDate(2028, 12, 31)));
    w->btnOK->click();
    const datapacket::Packet p = datapacket::readFile(file("TCECVDIVIDAFUNDADA.XML"));
    ASSERT_EQ(p.rows.size(), 1);
    EXPECT_EQ(p.rows[0].value(1), QVariant(QDate(2028, 12, 31)));
    EXPECT_TRUE(bytes(file("TCECVDIVIDAFUNDADA.XML")).contains("DATAV=\"20281231\""));
}

// XXIV: the first opening stores the four quadros with their default rows;
// a value typed in Quadro3 prints before Ok (XXIV A prints quadros 1 and 2
// only) and is there again after Ok and reopening.
TEST_F(EditableWindow, LegislativeExpenditureFourQuadros)
{
    auto openXxiv = [this](int tag) {
        ctx.tag = tag;
        std::unique_ptr<QWidget> w(WindowRegistry::create("TFDMT24", ctx, nullptr));
        auto *t = dynamic_cast<TFDMT24 *>(w.release());
        EXPECT_TRUE(t);
        t->show();
        return std::unique_ptr<TFDMT24>(t);
    };
    auto w = openXxiv(0);
    ASSERT_TRUE(w);
    const int sizes[] = {15, 3, 11, 9};
    for (int i = 0; i < 4; ++i) {
        const datapacket::Packet p = datapacket::readFile(file(QString("TCECVDESPESLEGISQ%1.XML").arg(i + 1)));
        EXPECT_EQ(p.rows.size(), sizes[i]);
        EXPECT_EQ(p.fields.size(), i == 1 ? 6 : 5);
        EXPECT_EQ(w->PageControl1->tabText(i), QString("Quadro%1").arg(i + 1));
    }
    EXPECT_EQ(datapacket::readFile(file("TCECVDESPESLEGISQ1.XML")).rows[5].value(2), QVariant("7+8+9+"));

    EditableGrid *g = w->grids[2];
    w->PageControl1->setCurrentIndex(2);
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, 1));
    press(g, Qt::Key_F2);
    ASSERT_TRUE(g->editor());
    g->editor()->selectAll();
    QTest::keyClicks(g->editor(), "15000,25");
    press(g->editor(), Qt::Key_Return);
    QApplication::processEvents();
    w->BtnImprimir->click();
    ASSERT_EQ(printed.size(), 4);
    EXPECT_EQ(printed[2][annexctx::findLine(printed[2], QString::fromUtf8("Subsídios dos Vereadores"))].value(1), "15.000,25");
    w->btnOK->click();
    w.reset();

    printed.clear();
    w = openXxiv(1);
    EXPECT_EQ(w->rows(2)->value(0, "VALOR"), QVariant(15000.25));
    w->BtnImprimir->click();
    ASSERT_EQ(printed.size(), 2);
    EXPECT_GE(annexctx::findLine(printed[0], QString::fromUtf8("Demonstrativo Nº 24A")), 0);
}
