/*
 * Drives the rich-text editor window through its real widgets with GoogleTest, checking toolbar
 * shape, formatting buttons, font and colour choices, indents, field insertion, writing on close
 * and printing. Each test gets a fresh temporary folder holding the default model file. The
 * fixture's Boxes member intercepts every message box, so answers are scripted and the questions
 * can be checked afterwards. The font and colour dialogs are replaced through the editor's
 * chooseFont and chooseColor hooks, and preview and layout design through static functions that
 * the print fixture sets in SetUp and clears in TearDown. Results are read from the editor's
 * QTextDocument, its status panels, or the file written to disk.
 */
#include "designer/layoutdesigner.h"
#include "engine/rtf/defaultmodel.h"
#include "layout.h"
#include "pagemodel.h"
#include "render.h"
#include "reportcontext.h"
#include "template.h"
#include "engine/rtf/rtf.h"
#include "engine/rtf/substitui.h"
#include "ui/editor/ueditor.h"
#include "ui/shell/messages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
#include <QTest>
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

// GoogleTest uses this overload to print QString values in failure messages, as quoted UTF-8 text,
// instead of raw bytes.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Message boxes are answered by the test and remembered.
struct Boxes {
    // Every box the editor raised since this object was built, or since a test last cleared the
    // list, in the order raised.
    QList<Messages::Box> seen;
    // The reply given to every intercepted box; tests change it before a click, and it stays until
    // changed again.
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    Boxes()
    {
        // From construction on, no real dialog opens, so a test never blocks waiting for a user.
        Messages::setInterceptor([this](const Messages::Box &b) {
            seen << b;
            return answer;
        });
    }
    // Removing the interceptor keeps the lambda, which captures this, from outliving the object.
    ~Boxes() { Messages::setInterceptor(nullptr); }
};

class EditorTest : public ::testing::Test {
protected:
    // A new folder for each test, so files written by one test never reach another.
    QTemporaryDir dir;
    QString model;
    Boxes boxes;

    void SetUp() override
    {
        // A failed ASSERT in SetUp stops the test before its body runs, so every test may rely on
        // the model file existing.
        ASSERT_TRUE(installDefaultModel(dir.path()));
        model = dir.filePath(QStringLiteral("Quadro4TCECVanual.RTF"));
    }

    // Finds the first match in the document and makes it the editor's selection, which moves the
    // toolbar to that text; the returned cursor lets tests read selectionStart and selectionEnd
    // later.
    static QTextCursor select(TfrmEditor &ed, const QString &text)
    {
        QTextCursor c = ed.rve->document()->find(text);
        EXPECT_FALSE(c.isNull()) << text.toStdString();
        ed.rve->setTextCursor(c);
        return c;
    }
    // A QTextCursor's charFormat is that of the character just before its position, so
    // formatAt(selectionEnd) reads the last selected character and formatAt(selectionStart) the
    // one before the selection.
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
    // Keys go where a user's keys go: to the box, which has the focus.
    static void typeSize(TfrmEditor &ed, const QString &text)
    {
        // Clearing first stops keyClicks from adding to the size already shown.
        ed.cmbFontSize->lineEdit()->clear();
        QTest::keyClicks(ed.cmbFontSize, text);
        // Checks the typed text reached the box before Return applies it, so a later failure
        // points at the editor and not at the typing.
        EXPECT_EQ(ed.cmbFontSize->currentText(), text);
        QTest::keyClick(ed.cmbFontSize, Qt::Key_Return);
    }
};

TEST_F(EditorTest, WindowShape)
{
    TfrmEditor ed;
    EXPECT_EQ(ed.windowTitle(), QStringLiteral("Unnamed - RDemo"));
    EXPECT_TRUE(ed.windowState() & Qt::WindowMaximized);

    // Toolbar, left to right.
    QStringList order;
    // Actions added as plain buttons have no widget and are skipped by the null check, so only
    // named widgets are listed.
    for (QAction *a : ed.toolbar->actions()) {
        QWidget *w = ed.toolbar->widgetForAction(a);
        // An unnamed holder is replaced by the group box inside it, so the insert group is listed
        // under its own name.
        if (w && w->objectName().isEmpty() && w->findChild<QGroupBox *>())
            w = w->findChild<QGroupBox *>(); // the insert group sits in a holder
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
    // Joined with spaces so a mismatch prints as one readable line.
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
    // A new editor starts empty and unmodified, with a document margin of 5.
    EXPECT_EQ(ed.rve->document()->documentMargin(), 5);
}

TEST_F(EditorTest, ToolbarFollowsTheCaret)
{
    TfrmEditor ed;
    ASSERT_TRUE(ed.loadFile(model).ok());
    EXPECT_EQ(ed.FILEARQUIVO, model);

    // The heading is bold, centred and size 14; selecting it must update all three controls.
    select(ed, QStringLiteral("TERMO DE"));
    EXPECT_TRUE(ed.btnBold->isChecked());
    EXPECT_TRUE(ed.btnCenter->isChecked());
    EXPECT_EQ(ed.cmbFontSize->currentText(), QStringLiteral("14"));
    // Times New Roman, or the face standing in for it on this host.
    QFont times(QStringLiteral("Times New Roman"));
    // Font matching may hand back a different face on a host without Times New Roman; QFontInfo
    // gives the family actually used, and either name is accepted.
    EXPECT_TRUE(ed.cmbFont->currentText() == QStringLiteral("Times New Roman") ||
                ed.cmbFont->currentText() == QFontInfo(times).family())
        << ed.cmbFont->currentText().toStdString();
    // Kept so the next selection can show the style panel changed along with the caret.
    const QString styleTitle = ed.panel1->text();

    select(ed, QStringLiteral("Aos trinta"));
    EXPECT_FALSE(ed.btnBold->isChecked());
    EXPECT_TRUE(ed.btnJustify->isChecked());
    EXPECT_FALSE(ed.btnCenter->isChecked());
    EXPECT_EQ(ed.cmbFontSize->currentText(), QStringLiteral("12"));
    EXPECT_NE(ed.panel1->text(), styleTitle);
    // The flag that mutes the lists while the toolbar updates must be off again once updating
    // ends.
    EXPECT_FALSE(ed.IgnoreChanges);
    // Following the caret changes nothing in the document.
    EXPECT_FALSE(ed.rve->document()->isModified());
    EXPECT_TRUE(ed.panel0->text().isEmpty());
}

TEST_F(EditorTest, StyleToggles)
{
    TfrmEditor ed;
    ed.loadFile(model);
    // The buttons act on this selection; the returned cursor keeps its bounds after the clicks.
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

    // Text that is not a number applies size 10, and the box is reset to show 10.
    typeSize(ed, QStringLiteral("grande"));
    EXPECT_EQ(formatAt(ed, c.selectionEnd()).fontPointSize(), 10);
    EXPECT_EQ(ed.cmbFontSize->currentText(), QStringLiteral("10"));

    // Choosing from the list.
    ed.cmbFontSize->setCurrentIndex(ed.cmbFontSize->findText(QStringLiteral("24")));
    // setCurrentIndex alone does not emit activated, which Qt sends only on a user's choice, so
    // the test emits it as a click in the list would.
    emit ed.cmbFontSize->activated(ed.cmbFontSize->currentIndex());
    EXPECT_EQ(formatAt(ed, c.selectionEnd()).fontPointSize(), 24);

    // Leaving the box applies what was typed; opening its own list does not.
    ed.cmbFontSize->setEditText(QStringLiteral("15"));
    // Focus lost to the box's own popup list must not apply the typed 15; only focus lost to
    // another widget does.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(ed.cmbFontSize, &popup);
    EXPECT_EQ(formatAt(ed, c.selectionEnd()).fontPointSize(), 24);
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(ed.cmbFontSize, &leave);
    EXPECT_EQ(formatAt(ed, c.selectionEnd()).fontPointSize(), 15);

    // While the toolbar is being updated, the lists apply nothing.
    ed.IgnoreChanges = true;
    // With IgnoreChanges set, even a typed size and Return leave the 15 from before in place.
    typeSize(ed, QStringLiteral("40"));
    EXPECT_EQ(formatAt(ed, c.selectionEnd()).fontPointSize(), 15);
    ed.IgnoreChanges = false;
}

TEST_F(EditorTest, FontListAndFontDialog)
{
    TfrmEditor ed;
    ed.loadFile(model);
    const QTextCursor c = select(ed, QStringLiteral("procedemos"));
    // The test needs this face installed; ASSERT stops it rather than testing with whatever font
    // the list holds first.
    const int i = ed.cmbFont->findText(QStringLiteral("DejaVu Sans"));
    ASSERT_GE(i, 0);
    ed.cmbFont->setCurrentIndex(i);
    // Emitted by hand for the same reason as activated above: setCurrentIndex does not emit it.
    emit ed.cmbFont->textActivated(ed.cmbFont->currentText());
    EXPECT_EQ(formatAt(ed, c.selectionEnd()).fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(ed.FontName, QStringLiteral("DejaVu Sans"));

    QFont offered;
    // Stands in for the font dialog: it sees the font offered, replaces it with Liberation Sans 18
    // italic, and returning true means OK.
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
    // Comparing the whole RTF output shows Cancel changed nothing anywhere, not only at the caret.
    const QString before = QString::fromLatin1(rtf::write(ed.rve->document()));
    ed.btnFont->click();
    EXPECT_EQ(QString::fromLatin1(rtf::write(ed.rve->document())), before);
}

TEST_F(EditorTest, IndentsStayBetweenZeroAndTwoHundred)
{
    TfrmEditor ed;
    ed.loadFile(model);
    select(ed, QStringLiteral("Aos trinta"));
    // Reads the left margin of the paragraph holding the caret, in the document's units.
    auto left = [&] { return ed.rve->textCursor().blockFormat().leftMargin(); };
    // Decreasing at 0 leaves the margin at 0; it never goes negative.
    ed.btnIdentDec->click();
    EXPECT_EQ(left(), 0);
    ed.btnIdentInc->click();
    EXPECT_EQ(left(), 20);
    // Twelve more steps of 20 would reach 260 from 20, but the margin stops at 200, and one
    // decrease then gives 180.
    for (int i = 0; i < 12; ++i)
        ed.btnIdentInc->click();
    EXPECT_EQ(left(), 200);
    ed.btnIdentDec->click();
    EXPECT_EQ(left(), 180);

    // Every paragraph of a selection.
    QTextCursor c(ed.rve->document());
    c.movePosition(QTextCursor::Start);
    // Moving two blocks with KeepAnchor spans blocks 0 and 1 and ends at the start of block 2;
    // block 2 is still treated as part of the selection.
    c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, 2);
    ed.rve->setTextCursor(c);
    ed.btnIdentInc->click();
    EXPECT_EQ(ed.rve->document()->findBlockByNumber(0).blockFormat().leftMargin(), 20);
    // Block 1 is already at 180 from above, so one more step gives 200.
    EXPECT_EQ(ed.rve->document()->findBlockByNumber(1).blockFormat().leftMargin(), 200);
    // Block 2 keeps its own margin of 37.8 and gains one step; EXPECT_NEAR allows for rounding in
    // the fractional value.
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
    // The alignment buttons form an exclusive group: after any click exactly one is down.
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
    // Stands in for the colour dialog: it records the colour offered and always answers with the
    // same green.
    ed.chooseColor = [&](QColor &col) {
        offered = col;
        col = QColor(0x12, 0x80, 0x40);
        return true;
    };

    ed.btnFontColor->click();
    // The dialog opens on the selection's current text colour, black in the model.
    EXPECT_EQ(offered, QColor(Qt::black));
    EXPECT_EQ(formatAt(ed, c.selectionEnd()).foreground().color(), QColor(0x12, 0x80, 0x40));

    // Text background: No chooses a colour, starting from white when transparent.
    boxes.answer = QMessageBox::No;
    // The background button asks first; with No the colour dialog opens, starting from white
    // because the text background was transparent.
    ed.btnFontBackColor->click();
    ASSERT_EQ(boxes.seen.size(), 1);
    EXPECT_EQ(boxes.seen[0].caption, QStringLiteral("Text Background"));
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("Make the selected text background transparent?\r"
                                                 "(YES - make transparent; NO - choose color)"));
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Question);
    EXPECT_EQ(boxes.seen[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(offered, QColor(Qt::white));
    EXPECT_EQ(formatAt(ed, c.selectionEnd()).background().color(), QColor(0x12, 0x80, 0x40));

    // Cancel leaves the colour from No in place, so the background is still a solid brush.
    boxes.answer = QMessageBox::Cancel;
    ed.btnFontBackColor->click();
    EXPECT_EQ(formatAt(ed, c.selectionEnd()).background().style(), Qt::SolidPattern);

    boxes.answer = QMessageBox::Yes;
    // Yes removes the background brush entirely rather than painting white.
    ed.btnFontBackColor->click();
    EXPECT_EQ(formatAt(ed, c.selectionEnd()).background().style(), Qt::NoBrush);

    // Paragraph background.
    boxes.seen.clear();
    boxes.answer = QMessageBox::No;
    // The paragraph background asks the same way, under the same caption, and acts on the block
    // format instead of the characters.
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
    // The paragraph colour was just made transparent, so it is chosen again before the save.
    boxes.answer = QMessageBox::No;
    ed.SpeedButton1->click();
    // Reading the saved file into a fresh document shows the colours pass through the RTF writer
    // and reader, not only the editor.
    ASSERT_TRUE(ed.save());
    QTextDocument back;
    ASSERT_TRUE(rtf::readFile(model, &back).ok());
    // The selection end is used again so the same character is checked as in the editor.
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
    // The first item is a heading, not a field; inserting it must change nothing.
    ed.cboInserte->addItems({QStringLiteral("=== Campos ==="), QStringLiteral("<CIDADE>")});
    QTextCursor c(ed.rve->document());
    c.movePosition(QTextCursor::End);
    ed.rve->setTextCursor(c);
    const QString before = ed.rve->toPlainText();

    ed.cboInserte->setCurrentIndex(0);
    // The caret was put at the end, so an inserted field is appended to the text.
    ed.BitBtn1->click();
    EXPECT_EQ(ed.rve->toPlainText(), before);

    ed.cboInserte->setCurrentIndex(1);
    ed.BitBtn1->click();
    EXPECT_EQ(ed.rve->toPlainText(), before + QStringLiteral("<CIDADE>"));
}

// Hand-written, as a word processor saves a model: A4 paper, margins of
// 2 cm (1134 twips) and 3 cm (1701 twips), title and author.
static const QByteArray kWordModel =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\n"
    "{\\info{\\title Termo de saldos}{\\author Contador}}\n"
    "\\paperw11906\\paperh16838\\margl1701\\margr1134\\margt1134\\margb1134\n"
    "\\pard\\plain\\f0\\fs24 {\\b Saldo} conferido.\\par}";

TEST_F(EditorTest, CloseWritesOnlyAnEditedDocumentAndKeepsPageSetup)
{
    // The lambda returns void, which a failing ASSERT inside it needs; the file is flushed when f
    // goes out of scope.
    auto writeModel = [this] {
        QFile f(model);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kWordModel);
    };
    auto readModel = [this] {
        QFile f(model);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    // Opened and closed: the file is left exactly as it was.
    writeModel();
    {
        TfrmEditor ed;
        ASSERT_TRUE(ed.loadFile(model).ok());
        ed.show();
        ed.close();
        EXPECT_FALSE(ed.isVisible());
        // Byte for byte: an unedited document is not rewritten on close, even though the writer
        // would produce different bytes.
        EXPECT_EQ(readModel(), kWordModel);
    }
    // Edited and closed: written, with paper, margins and document info kept.
    {
        TfrmEditor ed;
        ASSERT_TRUE(ed.loadFile(model).ok());
        ed.show();
        QTextCursor c(ed.rve->document());
        c.movePosition(QTextCursor::End);
        c.insertText(QStringLiteral(" Ok."));
        ed.close();
        EXPECT_FALSE(ed.isVisible());
        const QByteArray written = readModel();
        // The header of a written file, checked before the contents, so a wrong format fails here
        // with the text printed.
        EXPECT_TRUE(written.startsWith("{\\rtf1\\ansi\\ansicpg1252")) << written.toStdString();
        for (const char *kept : {"\\paperw11906", "\\paperh16838", "\\margl1701", "\\margr1134", "\\margt1134",
                                 "\\margb1134", "{\\info{\\title Termo de saldos}{\\author Contador}}"})
            EXPECT_TRUE(written.contains(kept)) << kept;
        QTextDocument back;
        ASSERT_TRUE(rtf::read(written, &back).ok());
        EXPECT_EQ(back.toPlainText(), QStringLiteral("Saldo conferido. Ok."));
        // Written again, the kept parts stay once.
        EXPECT_EQ(rtf::write(&back).count("\\paperw"), 1);
        EXPECT_EQ(rtf::write(&back).count("{\\info"), 1);
    }
    // Neither close raised a box, edited or not.
    EXPECT_TRUE(boxes.seen.isEmpty()); // closing never asks

    // Save marks the document saved.
    TfrmEditor ed2;
    // The status panel shows Modified after typing and is emptied by Save, along with the
    // document's modified flag.
    ed2.loadFile(model);
    ed2.rve->textCursor().insertText(QStringLiteral("x"));
    EXPECT_EQ(ed2.panel0->text(), QStringLiteral("Modified"));
    ed2.btnSave->click();
    EXPECT_TRUE(ed2.panel0->text().isEmpty());
    EXPECT_FALSE(ed2.rve->document()->isModified());
}

// The filled copy of the term: the insert group stays hidden once the window
// shows, and the program's filling is not in the undo history.
TEST_F(EditorTest, FilledCopyHidesInsertGroupAndStartsUndoAfterFilling)
{
    TfrmEditor ed;
    ASSERT_TRUE(ed.loadFile(model).ok());
    // Checked first so the later absence of the placeholder proves the filling happened and was
    // not undone.
    ASSERT_TRUE(ed.rve->toPlainText().contains(QStringLiteral("<SALDOS_CONTAS>")));
    for (const char *p : {"<CIDADE>", "<NOME>", "<SALDOS_CONTAS>"})
        Substitui_Texto(ed.rve->document(), QString::fromLatin1(p), QStringLiteral("X"));
    ed.grupoInserir->hide();
    ed.show();
    QApplication::processEvents();
    // (isHidden: a narrow screen may move the group into the toolbar's overflow.)
    EXPECT_TRUE(ed.grupoInserir->isHidden());

    ed.rve->setFocus();
    // Three typed letters, then three undos; the letters go, but the placeholders do not come
    // back, so undo stops at the filled text.
    QTest::keyClicks(ed.rve, QStringLiteral("qqz"));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(ed.rve, Qt::Key_Z, Qt::ControlModifier);
    const QString text = ed.rve->toPlainText();
    EXPECT_FALSE(text.contains(QStringLiteral("<SALDOS_CONTAS>")));
    EXPECT_FALSE(text.contains(QStringLiteral("qqz")));
    ed.hide();

    // Opened on the model, the group shows.
    TfrmEditor model2;
    model2.loadFile(model);
    model2.grupoInserir->show();
    model2.show();
    QApplication::processEvents();
    EXPECT_FALSE(model2.grupoInserir->isHidden());
    model2.hide();
}

TEST_F(EditorTest, UnwritableFileKeepsTheEditorOpen)
{
    TfrmEditor ed;
    ed.loadFile(model);
    // The folder does not exist, so any write to this path fails.
    ed.FILEARQUIVO = dir.filePath(QStringLiteral("no/such/folder/Quadro4TCECVanual_IMPRIMIR.RTF"));
    ed.rve->textCursor().insertText(QStringLiteral("texto digitado "));
    ed.show();
    ed.close();
    // When writing fails, close is refused and the window stays open with the typed text intact.
    EXPECT_TRUE(ed.isVisible());
    ASSERT_EQ(boxes.seen.size(), 1);
    EXPECT_TRUE(boxes.seen[0].text.contains(QStringLiteral("Quadro4TCECVanual_IMPRIMIR.RTF")))
        << boxes.seen[0].text.toStdString();
    EXPECT_TRUE(ed.rve->toPlainText().startsWith(QStringLiteral("texto digitado ")));

    ed.FILEARQUIVO = model; // once it can be written, it closes
    // The same edits are still pending, and now the write succeeds and the window closes.
    ed.close();
    EXPECT_FALSE(ed.isVisible());
}

TEST_F(EditorTest, DamagedFileIsNotOverwritten)
{
    struct Caso {
        QByteArray conteudo;
        bool legivel;
    };
    // One file that is not RTF at all and one cut short; only the second yields readable text.
    for (const Caso &caso : {Caso{"isto nao e RTF", false}, Caso{"{\\rtf1 {\\b texto cortado", true}}) {
        {
            QFile f(model);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(caso.conteudo);
        }
        boxes.seen.clear();
        TfrmEditor ed;
        const rtf::ReadResult r = ed.loadFile(model);
        // Both fail to load, and the single box shown includes the reader's own message.
        EXPECT_FALSE(r.ok());
        ASSERT_EQ(boxes.seen.size(), 1);
        EXPECT_TRUE(boxes.seen[0].text.contains(r.message));
        // The unreadable file leaves the editor empty; the truncated one shows what could be read.
        EXPECT_EQ(ed.rve->toPlainText().isEmpty(), !caso.legivel);
        ed.show();
        ed.close();
        EXPECT_FALSE(ed.isVisible());
        QFile f(model);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Closing without edits leaves a damaged file exactly as it was, as with a good one.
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
    // The loop last wrote the truncated file, so the editor holds its readable text and the typed
    // word goes in front of it.
    EXPECT_EQ(back.toPlainText(), QStringLiteral("novo texto cortado"));
}

// Printing: the file is written, read back and laid out under the
// demonstrative header, in the built-in layout or the one "Alterar Layout" loaded.
class EditorPrintTest : public EditorTest {
protected:
    // Each preview call lays the report out and keeps the result, so tests count prints and
    // inspect pages.
    std::vector<rpt::Document> printed;
    QString rtm;
    void SetUp() override
    {
        EditorTest::SetUp();
        rtm = dir.filePath(QStringLiteral("RTM"));
        QDir().mkpath(rtm);
        // The hooks are static and capture this, so TearDown must clear them before the fixture is
        // destroyed.
        TfrmEditor::setPreviewFunction([this](rpt::Report &r, QWidget *) { printed.push_back(rpt::layout(r)); });
    }
    void TearDown() override
    {
        TfrmEditor::setPreviewFunction(nullptr);
        TfrmEditor::setDesignerFunction(nullptr);
    }
    // Joins the plain text of every rich-text block laid out in the document, in order.
    static QString richText(const rpt::Document &d)
    {
        QString all;
        for (const auto &td : d.richTexts)
            all += td->toPlainText();
        return all;
    }
};

TEST_F(EditorPrintTest, PrintsTheSavedFileUnderTheDemonstrativeHeader)
{
    ReportContext ctx;
    TfrmEditor ed;
    // The context and template folder must be set before printing; the folder is the one created
    // in SetUp.
    ed.context = &ctx;
    ed.rtmFolder = rtm;
    ed.loadFile(model);
    ed.rve->textCursor().insertText(QStringLiteral("Revisado. "));
    ed.BitImprimir2->click();
    ASSERT_EQ(printed.size(), 1u);
    const rpt::Document &d = printed[0];
    ASSERT_GE(d.pageCount(), 1);
    // Page size is in millimetres: 215.9 by 279.4 is Letter, not the A4 of the models.
    EXPECT_NEAR(d.pageSize.width(), 215.9, 0.01); // Letter
    EXPECT_NEAR(d.pageSize.height(), 279.4, 0.01);
    const QStringList texts = d.texts(0);
    for (const char *t : {"Termo de Verificação de Saldos Bancários", "Demonstrativo Nº 04",
                          "Instrução Normativa- TCE/CV Nº 009/2005", "ANEXO I - Demonstrativos"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t << " in " << texts.join(" | ").toStdString();
    const QString rich = richText(d);
    // The caret sits at the start after loading, so the typed text leads the printed body.
    EXPECT_TRUE(rich.startsWith(QStringLiteral("Revisado. TERMO DE VERIFICAÇÃO DE SALDOS BANCÁRIOS"))) << rich.toStdString();
    EXPECT_TRUE(rich.contains(QStringLiteral("<SALDOS_CONTAS>")));
    // The printed page, for a person to look at.
    EXPECT_TRUE(rpt::pageImage(d, 0, 72).save(QDir::current().filePath(QStringLiteral("editor-print.png"))));
    // Printing wrote the file first.
    QTextDocument onDisk;
    ASSERT_TRUE(rtf::readFile(model, &onDisk).ok());
    EXPECT_TRUE(onDisk.toPlainText().startsWith(QStringLiteral("Revisado. ")));
    // Printing saved the document, so it is no longer marked modified.
    EXPECT_FALSE(ed.rve->document()->isModified());
}

TEST_F(EditorPrintTest, LayoutFlowsOnTQ4)
{
    ReportContext ctx;
    const QString tq4 = QDir(rtm).filePath(QStringLiteral("TQ4.RTM"));
    // The designer, as a user would use it: adds a label and saves the template.
    TfrmEditor::setDesignerFunction([](rpt::Report &layout, const QString &path, QWidget *) {
        // The hook adds a label to the page header and writes the template to the path it is
        // given, as a user saving in the designer would.
        layout.pageHeader.label(QStringLiteral("lblExtra"), {0, 0, 60, 4}, QStringLiteral("PERSONALIZADO"));
        rpt::templates::save(layout, path);
    });
    {
        TfrmEditor ed;
        ed.context = &ctx;
        ed.rtmFolder = rtm;
        ed.loadFile(model);
        // The template path is TQ4.RTM inside the editor's template folder.
        EXPECT_EQ(ed.templatePath(), tq4);
        // After the designer returns, the template file exists and the next print shows the added
        // label.
        ed.AlterarLayout1Click();
        EXPECT_TRUE(QFileInfo::exists(tq4));
        ed.BitImprimir2->click();
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_TRUE(printed[0].texts(0).contains(QStringLiteral("PERSONALIZADO")));
    }
    {
        // A new window prints the built-in layout: the template is not loaded on print.
        TfrmEditor ed;
        ed.context = &ctx;
        ed.rtmFolder = rtm;
        ed.loadFile(model);
        // The second print of the test, so printed now holds two documents.
        ed.BitImprimir2->click();
        ASSERT_EQ(printed.size(), 2u);
        EXPECT_FALSE(printed[1].texts(0).contains(QStringLiteral("PERSONALIZADO")));

        // Restoring asks, deletes the template, says so and closes the window.
        boxes.answer = QMessageBox::Yes;
        ed.show();
        // Restoring asks first, then deletes the template, reports it and closes the window: two
        // boxes in all.
        ed.RestaurarLayoutPadro1Click();
        EXPECT_FALSE(QFileInfo::exists(tq4));
        ASSERT_EQ(boxes.seen.size(), 2);
        EXPECT_EQ(boxes.seen[0].caption, QStringLiteral("ATENÇÃO"));
        EXPECT_EQ(boxes.seen[0].text, QStringLiteral("Todas as alterações efetuadas no layout serão desfeitas! "
                                                     "Deseja realmente restaurar o Layout Padrão ?"));
        EXPECT_EQ(boxes.seen[1].text, QStringLiteral("Layout Padrão Restaurado!"));
        EXPECT_FALSE(ed.isVisible());
    }
    {
        // Nothing to restore: no message, the window stays.
        TfrmEditor ed;
        ed.rtmFolder = rtm;
        ed.loadFile(model);
        ed.show();
        boxes.seen.clear();
        ed.RestaurarLayoutPadro1Click();
        // boxes.answer is still Yes from the block above, yet with no template there is only the
        // question, no report and no close.
        EXPECT_EQ(boxes.seen.size(), 1); // only the question
        EXPECT_TRUE(ed.isVisible());
        ed.close();
    }
}

TEST_F(EditorPrintTest, AlterarLayoutOpensTheDesignerOnTheEditorsLayout)
{
    ReportContext ctx;
    TfrmEditor ed;
    ed.context = &ctx;
    ed.rtmFolder = rtm;
    ed.loadFile(model);
    QString opened;
    // A zero timer fires only once an event loop runs; the designer window open inside
    // AlterarLayout1Click provides that loop, so this finds it and closes it.
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<designer::DesignerWindow *>(w); d && d->isVisible()) {
                opened = d->windowTitle();
                d->close();
            }
    });
    // Returns only after the designer closes; a null title would mean it was never seen.
    ed.AlterarLayout1Click();
    EXPECT_FALSE(opened.isNull());
    // Closed without changes: the built-in layout still prints.
    ed.BitImprimir2->click();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_TRUE(printed[0].texts(0).contains(QStringLiteral("Demonstrativo Nº 04")));
    // Closing the designer unchanged writes no template, so the built-in layout is printed.
    EXPECT_FALSE(QFileInfo::exists(QDir(rtm).filePath(QStringLiteral("TQ4.RTM"))));
}

// A picture of the editor with the model loaded, for a person to look at.
TEST_F(EditorTest, Screenshot)
{
    TfrmEditor ed;
    ed.loadFile(model);
    ed.cboInserte->addItems({QStringLiteral("<ANO>"), QStringLiteral("<CIDADE>"), QStringLiteral("<EXTENSO>")});
    // A fixed, unmaximized size so each run's picture has the same dimensions.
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

// A page break of the model shows as a rule where its next page starts.
TEST_F(EditorTest, PageBreaksAreShown)
{
    {
        QFile f(model);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Three paragraphs with a page break before the second, so exactly one mark is expected.
        f.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\f0\\fs24 Primeira\\par"
                "\\page\\pard\\plain\\f0\\fs24 Segunda\\par\\pard\\plain\\f0\\fs24 Fim\\par}");
    }
    TfrmEditor ed;
    ASSERT_TRUE(ed.loadFile(model).ok());
    ed.resize(800, 600);
    ed.show();
    QApplication::processEvents();
    // pageBreakMarks gives one vertical position in the view for each page break found.
    const QList<int> marks = TfrmEditor::pageBreakMarks(ed.rve);
    ASSERT_EQ(marks.size(), 1);
    const QTextBlock second = ed.rve->document()->findBlockByNumber(1);
    ASSERT_EQ(second.text(), QStringLiteral("Segunda"));
    // The mark is at the top of the block that starts the next page, truncated to an integer.
    EXPECT_EQ(marks[0], int(ed.rve->document()->documentLayout()->blockBoundingRect(second).top()));
    // Drawn: the rule's row is not blank across the view.
    const QImage shot = ed.rve->viewport()->grab().toImage();
    int dark = 0;
    // Counts pixels along the mark's row darker than gray 160; a rule drawn across the view makes
    // more than a quarter of the width dark.
    for (int x = 0; x < shot.width(); ++x)
        dark += qGray(shot.pixel(x, marks[0])) < 160;
    EXPECT_GT(dark, shot.width() / 4);
    ed.hide();
}
