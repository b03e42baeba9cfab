#include "engine/rtf/defaultmodel.h"
#include "engine/rtf/rtf.h"
#include "ui/editor/ueditor.h"
#include "ui/shell/messages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Message boxes are answered by the test and remembered.
struct Boxes {
    QList<Messages::Box> seen;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    Boxes()
    {
        Messages::setInterceptor([this](const Messages::Box &b) {
            seen << b;
            return answer;
        });
    }
    ~Boxes() { Messages::setInterceptor(nullptr); }
};

class EditorTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString model;
    Boxes boxes;

    void SetUp() override
    {
        ASSERT_TRUE(installDefaultModel(dir.path()));
        model = dir.filePath(QStringLiteral("Quadro4TCECVanual.RTF"));
    }

    static QTextCursor select(TfrmEditor &ed, const QString &text)
    {
        QTextCursor c = ed.rve->document()->find(text);
        EXPECT_FALSE(c.isNull()) << text.toStdString();
        ed.rve->setTextCursor(c);
        return c;
    }
    static QTextCharFormat formatAt(TfrmEditor &ed, int pos)
    {
        QTextCursor c(ed.rve->document());
        c.setPosition(pos);
        return c.charFormat();
    }
    static void pressEnter(QWidget *w)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
    static void typeSize(TfrmEditor &ed, const QString &text)
    {
        ed.cmbFontSize->setEditText(text);
        pressEnter(ed.cmbFontSize->lineEdit());
    }
};

TEST_F(EditorTest, WindowShape)
{
    TfrmEditor ed;
    EXPECT_EQ(ed.windowTitle(), QStringLiteral("Unnamed - RDemo"));
    EXPECT_TRUE(ed.windowState() & Qt::WindowMaximized);

    // Toolbar, left to right.
    QStringList order;
    for (QAction *a : ed.toolbar->actions()) {
        QWidget *w = ed.toolbar->widgetForAction(a);
        if (w && !w->objectName().isEmpty())
            order << w->objectName();
    }
    EXPECT_EQ(order, (QStringList{"btnBold", "btnItalic", "btnUnderline", "btnFont", "btnLeft", "btnCenter", "btnRight",
                                  "btnJustify", "btnSave", "cmbFont", "cmbFontSize", "btnIdentInc", "btnIdentDec",
                                  "btnFontColor", "btnFontBackColor", "SpeedButton1", "BitImprimir2", "BitLayout2",
                                  "grupoInserir"}));
    EXPECT_EQ(ed.btnBold->text(), QStringLiteral("Bold"));
    EXPECT_EQ(ed.btnFont->text(), QStringLiteral("Apply Font"));
    EXPECT_EQ(ed.btnJustify->text(), QStringLiteral("Justify"));
    EXPECT_EQ(ed.btnFontBackColor->text(), QStringLiteral("Text Background Color"));
    EXPECT_EQ(ed.SpeedButton1->text(), QStringLiteral("Paragraph Background Color"));
    EXPECT_EQ(ed.grupoInserir->title(), QStringLiteral(" Inserir Campo de Dados "));

    QStringList sizes;
    for (int i = 0; i < ed.cmbFontSize->count(); ++i)
        sizes << ed.cmbFontSize->itemText(i);
    EXPECT_EQ(sizes.join(' '), QStringLiteral("8 9 10 11 12 14 16 18 20 22 24 26 28 36 48 72"));
    EXPECT_TRUE(ed.cmbFontSize->isEditable());
    EXPECT_FALSE(ed.cmbFont->isEditable());
    EXPECT_GT(ed.cmbFont->count(), 0);

    EXPECT_EQ(ed.panel0->width(), 200);
    EXPECT_EQ(ed.panel1->width(), 200);
    EXPECT_TRUE(ed.panel0->text().isEmpty());
    EXPECT_TRUE(ed.panel1->text().startsWith(QStringLiteral("Style : ")));
    EXPECT_TRUE(ed.rve->document()->isEmpty());
    EXPECT_FALSE(ed.rve->document()->isModified());
    EXPECT_EQ(ed.rve->document()->documentMargin(), 5);
}

TEST_F(EditorTest, ToolbarFollowsTheCaret)
{
    TfrmEditor ed;
    ASSERT_TRUE(ed.loadFile(model).ok());
    EXPECT_EQ(ed.FILEARQUIVO, model);

    select(ed, QStringLiteral("TERMO DE"));
    EXPECT_TRUE(ed.btnBold->isChecked());
    EXPECT_TRUE(ed.btnCenter->isChecked());
    EXPECT_EQ(ed.cmbFontSize->currentText(), QStringLiteral("14"));
    // Times New Roman, or the face standing in for it on this host.
    QFont times(QStringLiteral("Times New Roman"));
    EXPECT_TRUE(ed.cmbFont->currentText() == QStringLiteral("Times New Roman") ||
                ed.cmbFont->currentText() == QFontInfo(times).family())
        << ed.cmbFont->currentText().toStdString();
    const QString styleTitle = ed.panel1->text();

    select(ed, QStringLiteral("Aos trinta"));
    EXPECT_FALSE(ed.btnBold->isChecked());
    EXPECT_TRUE(ed.btnJustify->isChecked());
    EXPECT_FALSE(ed.btnCenter->isChecked());
    EXPECT_EQ(ed.cmbFontSize->currentText(), QStringLiteral("12"));
    EXPECT_NE(ed.panel1->text(), styleTitle);
    EXPECT_FALSE(ed.IgnoreChanges);
    // Following the caret changes nothing in the document.
    EXPECT_FALSE(ed.rve->document()->isModified());
    EXPECT_TRUE(ed.panel0->text().isEmpty());
}

TEST_F(EditorTest, StyleToggles)
{
    TfrmEditor ed;
    ed.loadFile(model);
    const QTextCursor c = select(ed, QStringLiteral("procedemos"));
    ed.btnBold->click();
    ed.btnItalic->click();
    ed.btnUnderline->click();
    QTextCharFormat f = formatAt(ed, c.selectionEnd());
    EXPECT_EQ(f.fontWeight(), QFont::Bold);
    EXPECT_TRUE(f.fontItalic());
    EXPECT_TRUE(f.fontUnderline());
    EXPECT_EQ(formatAt(ed, c.selectionStart()).fontWeight(), QFont::Normal); // the character before is untouched
    EXPECT_EQ(ed.panel0->text(), QStringLiteral("Modified"));

    ed.btnItalic->click(); // each toggles on its own
    f = formatAt(ed, c.selectionEnd());
    EXPECT_FALSE(f.fontItalic());
    EXPECT_EQ(f.fontWeight(), QFont::Bold);
    EXPECT_TRUE(f.fontUnderline());
}

TEST_F(EditorTest, FontSizeBox)
{
    TfrmEditor ed;
    ed.loadFile(model);
    const QTextCursor c = select(ed, QStringLiteral("procedemos"));

    typeSize(ed, QStringLiteral("13")); // not in the list
    EXPECT_EQ(formatAt(ed, c.selectionEnd()).fontPointSize(), 13);
    EXPECT_EQ(ed.FontSize, 13);
    EXPECT_EQ(ed.result(), 0); // Enter was consumed, the window did not close

    typeSize(ed, QStringLiteral("grande"));
    EXPECT_EQ(formatAt(ed, c.selectionEnd()).fontPointSize(), 10);
    EXPECT_EQ(ed.cmbFontSize->currentText(), QStringLiteral("10"));

    // Choosing from the list.
    ed.cmbFontSize->setCurrentIndex(ed.cmbFontSize->findText(QStringLiteral("24")));
    emit ed.cmbFontSize->activated(ed.cmbFontSize->currentIndex());
    EXPECT_EQ(formatAt(ed, c.selectionEnd()).fontPointSize(), 24);

    // While the toolbar is being updated, the lists apply nothing.
    ed.IgnoreChanges = true;
    typeSize(ed, QStringLiteral("40"));
    EXPECT_EQ(formatAt(ed, c.selectionEnd()).fontPointSize(), 24);
    ed.IgnoreChanges = false;
}

TEST_F(EditorTest, FontListAndFontDialog)
{
    TfrmEditor ed;
    ed.loadFile(model);
    const QTextCursor c = select(ed, QStringLiteral("procedemos"));
    const int i = ed.cmbFont->findText(QStringLiteral("DejaVu Sans"));
    ASSERT_GE(i, 0);
    ed.cmbFont->setCurrentIndex(i);
    emit ed.cmbFont->textActivated(ed.cmbFont->currentText());
    EXPECT_EQ(formatAt(ed, c.selectionEnd()).fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(ed.FontName, QStringLiteral("DejaVu Sans"));

    QFont offered;
    ed.chooseFont = [&](QFont &f) {
        offered = f;
        f = QFont(QStringLiteral("Liberation Sans"), 18);
        f.setItalic(true);
        return true;
    };
    select(ed, QStringLiteral("TERMO DE"));
    ed.btnFont->click();
    EXPECT_TRUE(offered.bold()); // opened with the caret's font
    EXPECT_EQ(offered.pointSize(), 14);
    const QTextCharFormat f = formatAt(ed, ed.rve->textCursor().selectionEnd());
    EXPECT_EQ(f.fontFamilies().toStringList().value(0), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(f.fontPointSize(), 18);
    EXPECT_TRUE(f.fontItalic());
    EXPECT_NE(f.fontWeight(), QFont::Bold); // the whole font is applied

    ed.chooseFont = [](QFont &) { return false; }; // Cancel
    const QString before = QString::fromLatin1(rtf::write(ed.rve->document()));
    ed.btnFont->click();
    EXPECT_EQ(QString::fromLatin1(rtf::write(ed.rve->document())), before);
}

TEST_F(EditorTest, IndentsStayBetweenZeroAndTwoHundred)
{
    TfrmEditor ed;
    ed.loadFile(model);
    select(ed, QStringLiteral("Aos trinta"));
    auto left = [&] { return ed.rve->textCursor().blockFormat().leftMargin(); };
    ed.btnIdentDec->click();
    EXPECT_EQ(left(), 0);
    ed.btnIdentInc->click();
    EXPECT_EQ(left(), 20);
    for (int i = 0; i < 12; ++i)
        ed.btnIdentInc->click();
    EXPECT_EQ(left(), 200);
    ed.btnIdentDec->click();
    EXPECT_EQ(left(), 180);

    // Every paragraph of a selection.
    QTextCursor c(ed.rve->document());
    c.movePosition(QTextCursor::Start);
    c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, 2);
    ed.rve->setTextCursor(c);
    ed.btnIdentInc->click();
    EXPECT_EQ(ed.rve->document()->findBlockByNumber(0).blockFormat().leftMargin(), 20);
    EXPECT_EQ(ed.rve->document()->findBlockByNumber(1).blockFormat().leftMargin(), 200);
    EXPECT_NEAR(ed.rve->document()->findBlockByNumber(2).blockFormat().leftMargin(), 37.8 + 20, 1e-9);
    EXPECT_EQ(ed.rve->document()->findBlockByNumber(3).blockFormat().leftMargin(), 0);
}

TEST_F(EditorTest, AlignmentGroup)
{
    TfrmEditor ed;
    ed.loadFile(model);
    select(ed, QStringLiteral("Aos trinta"));
    ed.btnRight->click();
    EXPECT_EQ(ed.rve->textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    int down = 0;
    for (QAbstractButton *b : ed.grupoAlinhamento->buttons())
        down += b->isChecked();
    EXPECT_EQ(down, 1);
    ed.btnCenter->click();
    EXPECT_EQ(ed.rve->textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_FALSE(ed.btnRight->isChecked());
}

TEST_F(EditorTest, ColoursAndTheTwoBackgroundQuestions)
{
    TfrmEditor ed;
    ed.loadFile(model);
    const QTextCursor c = select(ed, QStringLiteral("procedemos"));
    QColor offered;
    ed.chooseColor = [&](QColor &col) {
        offered = col;
        col = QColor(0x12, 0x80, 0x40);
        return true;
    };

    ed.btnFontColor->click();
    EXPECT_EQ(offered, QColor(Qt::black));
    EXPECT_EQ(formatAt(ed, c.selectionEnd()).foreground().color(), QColor(0x12, 0x80, 0x40));

    // Text background: No chooses a colour, starting from white when transparent.
    boxes.answer = QMessageBox::No;
    ed.btnFontBackColor->click();
    ASSERT_EQ(boxes.seen.size(), 1);
    EXPECT_EQ(boxes.seen[0].caption, QStringLiteral("Text Background"));
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("Make the selected text background transparent?\r"
                                                 "(YES - make transparent; NO - choose color)"));
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Question);
    EXPECT_EQ(boxes.seen[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(offered, QColor(Qt::white));
    EXPECT_EQ(formatAt(ed, c.selectionEnd()).background().color(), QColor(0x12, 0x80, 0x40));

    boxes.answer = QMessageBox::Cancel;
    ed.btnFontBackColor->click();
    EXPECT_EQ(formatAt(ed, c.selectionEnd()).background().style(), Qt::SolidPattern);

    boxes.answer = QMessageBox::Yes;
    ed.btnFontBackColor->click();
    EXPECT_EQ(formatAt(ed, c.selectionEnd()).background().style(), Qt::NoBrush);

    // Paragraph background.
    boxes.seen.clear();
    boxes.answer = QMessageBox::No;
    ed.SpeedButton1->click();
    ASSERT_EQ(boxes.seen.size(), 1);
    EXPECT_EQ(boxes.seen[0].caption, QStringLiteral("Text Background"));
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("Make the selected paragraph background transparent?\r"
                                                 "(YES - make transparent; NO - choose color)"));
    EXPECT_EQ(ed.rve->textCursor().blockFormat().background().color(), QColor(0x12, 0x80, 0x40));
    boxes.answer = QMessageBox::Yes;
    ed.SpeedButton1->click();
    EXPECT_EQ(ed.rve->textCursor().blockFormat().background().style(), Qt::NoBrush);

    // All of it survives the file.
    ed.btnFontColor->click();
    boxes.answer = QMessageBox::No;
    ed.SpeedButton1->click();
    ASSERT_TRUE(ed.save());
    QTextDocument back;
    ASSERT_TRUE(rtf::readFile(model, &back).ok());
    const QTextCursor again = back.find(QStringLiteral("procedemos"));
    QTextCursor at(&back);
    at.setPosition(again.selectionEnd());
    EXPECT_EQ(at.charFormat().foreground().color(), QColor(0x12, 0x80, 0x40));
    EXPECT_EQ(again.block().blockFormat().background().color(), QColor(0x12, 0x80, 0x40));
}

TEST_F(EditorTest, InsertField)
{
    TfrmEditor ed;
    ed.loadFile(model);
    ed.cboInserte->addItems({QStringLiteral("=== Campos ==="), QStringLiteral("<CIDADE>")});
    QTextCursor c(ed.rve->document());
    c.movePosition(QTextCursor::End);
    ed.rve->setTextCursor(c);
    const QString before = ed.rve->toPlainText();

    ed.cboInserte->setCurrentIndex(0);
    ed.BitBtn1->click();
    EXPECT_EQ(ed.rve->toPlainText(), before);

    ed.cboInserte->setCurrentIndex(1);
    ed.BitBtn1->click();
    EXPECT_EQ(ed.rve->toPlainText(), before + QStringLiteral("<CIDADE>"));
}

TEST_F(EditorTest, EveryCloseWritesTheFile)
{
    // A model written by another program is rewritten on close, unchanged or not.
    {
        QFile f(model);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1\\ansi {\\b Saldo} conferido.\\par}");
    }
    TfrmEditor ed;
    ASSERT_TRUE(ed.loadFile(model).ok());
    ed.show();
    ed.close();
    EXPECT_FALSE(ed.isVisible());
    QFile f(model);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    EXPECT_TRUE(written.startsWith("{\\rtf1\\ansi\\ansicpg1252")) << written.toStdString();
    QTextDocument back;
    ASSERT_TRUE(rtf::read(written, &back).ok());
    EXPECT_EQ(back.toPlainText(), QStringLiteral("Saldo conferido."));
    EXPECT_TRUE(boxes.seen.isEmpty()); // closing never asks

    // Save marks the document saved.
    TfrmEditor ed2;
    ed2.loadFile(model);
    ed2.rve->textCursor().insertText(QStringLiteral("x"));
    EXPECT_EQ(ed2.panel0->text(), QStringLiteral("Modified"));
    ed2.btnSave->click();
    EXPECT_TRUE(ed2.panel0->text().isEmpty());
    EXPECT_FALSE(ed2.rve->document()->isModified());
}

TEST_F(EditorTest, UnwritableFileKeepsTheEditorOpen)
{
    TfrmEditor ed;
    ed.loadFile(model);
    ed.FILEARQUIVO = dir.filePath(QStringLiteral("no/such/folder/Quadro4TCECVanual_IMPRIMIR.RTF"));
    ed.rve->textCursor().insertText(QStringLiteral("texto digitado "));
    ed.show();
    ed.close();
    EXPECT_TRUE(ed.isVisible());
    ASSERT_EQ(boxes.seen.size(), 1);
    EXPECT_TRUE(boxes.seen[0].text.contains(QStringLiteral("Quadro4TCECVanual_IMPRIMIR.RTF")))
        << boxes.seen[0].text.toStdString();
    EXPECT_TRUE(ed.rve->toPlainText().startsWith(QStringLiteral("texto digitado ")));

    ed.FILEARQUIVO = model; // once it can be written, it closes
    ed.close();
    EXPECT_FALSE(ed.isVisible());
}

TEST_F(EditorTest, DamagedFileIsNotOverwritten)
{
    struct Caso {
        QByteArray conteudo;
        bool legivel;
    };
    for (const Caso &caso : {Caso{"isto nao e RTF", false}, Caso{"{\\rtf1 {\\b texto cortado", true}}) {
        {
            QFile f(model);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(caso.conteudo);
        }
        boxes.seen.clear();
        TfrmEditor ed;
        const rtf::ReadResult r = ed.loadFile(model);
        EXPECT_FALSE(r.ok());
        ASSERT_EQ(boxes.seen.size(), 1);
        EXPECT_TRUE(boxes.seen[0].text.contains(r.message));
        EXPECT_EQ(ed.rve->toPlainText().isEmpty(), !caso.legivel);
        ed.show();
        ed.close();
        EXPECT_FALSE(ed.isVisible());
        QFile f(model);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), caso.conteudo);
    }

    // Once the user edits, closing writes what is on the screen.
    TfrmEditor ed;
    ed.loadFile(model);
    ed.rve->textCursor().insertText(QStringLiteral("novo "));
    ed.show();
    ed.close();
    QTextDocument back;
    ASSERT_TRUE(rtf::readFile(model, &back).ok());
    EXPECT_EQ(back.toPlainText(), QStringLiteral("novo texto cortado"));
}

// A picture of the editor with the model loaded, for a person to look at.
TEST_F(EditorTest, Screenshot)
{
    TfrmEditor ed;
    ed.loadFile(model);
    ed.cboInserte->addItems({QStringLiteral("<ANO>"), QStringLiteral("<CIDADE>"), QStringLiteral("<EXTENSO>")});
    ed.setWindowState(Qt::WindowNoState);
    ed.resize(1280, 720);
    ed.show();
    select(ed, QStringLiteral("procedemos"));
    QApplication::processEvents();
    const QString out = QDir::current().filePath(QStringLiteral("editor.png"));
    EXPECT_TRUE(ed.grab().save(out));
    ed.close();
}

} // namespace
