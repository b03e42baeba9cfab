/*
 * Implements the editor dialog: a toolbar of character, paragraph and font controls over a text
 * view that also paints paragraph borders and page-break marks, and a status bar with the modified
 * state and a style number. The document is read from and written to the RTF file in FILEARQUIVO;
 * closing writes it back when modified, and printing writes it first, then builds
 * EditorPrintModule's report from that file and hands each report to the preview function. The
 * layout menu opens the designer on the template or the built-in layout and keeps the saved result
 * in m_heldLayout for later prints; restoring deletes the template. IgnoreChanges keeps control
 * updates made by rveCaretMove from being applied back to the text.
 */
#include "ueditor.h"
#include "config.h"
#include "editorprint.h"
#include "engine/rtf/rtf.h"
#include "errormessages.h"
#include "designer/layoutdesigner.h"
#include "preview/previewwindow.h"
#include "reportcontext.h"
#include "template.h"
#include "ui/shell/appexception.h"
#include "ui/shell/messages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QAbstractTextDocumentLayout>
#include <QPaintEvent>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Indent step and cap in the document's block-margin units: 20 per click, held within 0 to 200,
// i.e. at most ten steps.
constexpr double kIndentStep = 20;
constexpr double kIndentMax = 200;
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Small drawn icons, so the toolbar needs no image files.
QIcon glyphIcon(const QString &text, bool bold, bool italic, bool underline, const QColor &bar = QColor())
{
    // With a colour bar the letter is smaller and centred in the top 19 px, leaving a 4 px bar
    // below it at y 19 to 22; an invalid colour, the default, draws no bar.
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(bar.isValid() ? 15 : 17);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 24, bar.isValid() ? 19 : 24), Qt::AlignCenter, text);
    if (bar.isValid())
        p.fillRect(QRect(3, 19, 18, 4), bar);
    return QIcon(pm);
}

QIcon alignIcon(Qt::Alignment a)
{
    // Five bars 2 px high and 4 px apart inside an 18 px area starting at x 3; e.g. a
    // right-aligned bar of width 12 starts at x = 21 - 12 = 9.
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const int widths[] = {18, 12, 18, 10, 18};
    for (int i = 0; i < 5; ++i) {
        int w = a == Qt::AlignJustify ? 18 : widths[i];
        int x = 3;
        if (a == Qt::AlignHCenter)
            x = 3 + (18 - w) / 2;
        else if (a == Qt::AlignRight)
            x = 21 - w;
        p.fillRect(QRect(x, 3 + i * 4, w, 2), Qt::black);
    }
    return QIcon(pm);
}

// The first and last bars run full width from x 3, the three middle ones start at x 11, and a blue
// triangle in the gap points right for increase and left for decrease.
QIcon indentIcon(bool increase)
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 5; ++i)
        p.fillRect(QRect(i == 0 || i == 4 ? 3 : 11, 3 + i * 4, i == 0 || i == 4 ? 18 : 10, 2), Qt::black);
    QPolygon tri;
    if (increase)
        tri << QPoint(3, 8) << QPoint(8, 12) << QPoint(3, 16);
    else
        tri << QPoint(8, 8) << QPoint(3, 12) << QPoint(8, 16);
    p.setBrush(QColor(0, 90, 200));
    p.setPen(Qt::NoPen);
    p.drawPolygon(tri);
    return QIcon(pm);
}

QIcon paragraphBackIcon()
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.fillRect(QRect(2, 2, 20, 20), QColor(0xFF, 0xE0, 0x80));
    for (int i = 0; i < 4; ++i)
        p.fillRect(QRect(5, 5 + i * 4, i == 3 ? 9 : 14, 2), Qt::black);
    return QIcon(pm);
}

QToolButton *toolButton(QToolBar *bar, const QString &objectName, const QString &caption, const QIcon &icon,
                        bool checkable = false)
{
    // Icon only and no focus: clicking leaves the caret and selection in the document, and the
    // caption doubles as tool tip.
    auto *b = new QToolButton(bar);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setToolTip(caption);
    b->setIcon(icon);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setCheckable(checkable);
    b->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(b);
    return b;
}

// A format that sets no brush reports NoBrush; the fallback is then the colour offered to the
// chooser, black for text and white for backgrounds.
QColor brushColor(const QBrush &b, const QColor &fallback)
{
    return b.style() == Qt::NoBrush ? fallback : b.color();
}

// The program's print preview, as the demonstratives use it.
void defaultPreview(rpt::Report &report, QWidget *parent)
{
    PreviewWindow::preview(report, parent, PreviewWindow::Zoom::Percent);
}

// A function-local static shared by every editor window; setPreviewFunction() replaces it, and an
// empty function puts the default back.
TfrmEditor::PreviewFunction &previewFunction()
{
    static TfrmEditor::PreviewFunction fn = defaultPreview;
    return fn;
}

// Empty unless set, in which case AlterarLayout1Click() opens the real designer.
TfrmEditor::DesignerFunction &designerFunction()
{
    static TfrmEditor::DesignerFunction fn;
    return fn;
}

const QString kConfirmRestore = QStringLiteral(
    "Todas as alterações efetuadas no layout serão desfeitas! Deseja realmente restaurar o Layout Padrão ?");
const QString kRestored = QStringLiteral("Layout Padrão Restaurado!");
const QString kCaptionLayout = QStringLiteral("ATENÇÃO");

// The document with its page breaks shown: a dashed rule and a caption
// above each paragraph that starts a page.
class DocumentView : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        // The text is painted first, so borders and page-break marks are drawn over it.
        QTextEdit::paintEvent(e);
        {
            // Paragraph borders: Qt's text layout draws none.
            QPainter b(viewport());
            // The painter is moved back by the scroll offsets so borders are drawn in document
            // coordinates, and the damaged rect is moved to document coordinates the same way.
            const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
            b.translate(-scroll);
            b.setRenderHint(QPainter::Antialiasing);
            rtf::drawParagraphBorders(&b, document(), QRectF(e->rect()).translated(scroll));
        }
        // The marks already have the vertical scroll taken off, so this second painter is not
        // translated.
        const QList<int> marks = TfrmEditor::pageBreakMarks(this);
        if (marks.isEmpty())
            return;
        QPainter p(viewport());
        QPen pen(QColor(0x60, 0x60, 0x60));
        pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        QFont f = font();
        // The caption is 2 points smaller than the view's font, but never under 6 points.
        f.setPointSizeF(std::max(6.0, f.pointSizeF() - 2));
        p.setFont(f);
        const int w = viewport()->width();
        for (int y : marks) {
            p.drawLine(0, y, w, y);
            // The caption sits in the 14 px just above the line, right-aligned with 4 px spare.
            p.drawText(QRect(0, y - 14, w - 4, 14), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Quebra de página"));
        }
    }
};

} // namespace

// A block gets a mark when it starts a page: its own format asks for a break before it, or the
// previous block asked for a break after; the first block never gets one. Each mark is the block's
// top minus the vertical scroll, i.e. in viewport coordinates; e.g. block tops 0, 300 and 620 with
// only the third marked "always before" and scroll 100 give one mark at 520.
QList<int> TfrmEditor::pageBreakMarks(const QTextEdit *view)
{
    QList<int> ys;
    QTextDocument *doc = view->document();
    const int scroll = view->verticalScrollBar() ? view->verticalScrollBar()->value() : 0;
    bool breakNext = false;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const auto policy = b.blockFormat().pageBreakPolicy();
        if (b != doc->begin() && (breakNext || (policy & QTextFormat::PageBreak_AlwaysBefore)))
            ys << int(doc->documentLayout()->blockBoundingRect(b).top()) - scroll;
        breakNext = policy & QTextFormat::PageBreak_AlwaysAfter;
    }
    return ys;
}

void TfrmEditor::setPreviewFunction(PreviewFunction fn) { previewFunction() = fn ? std::move(fn) : defaultPreview; }
void TfrmEditor::setDesignerFunction(DesignerFunction fn) { designerFunction() = std::move(fn); }

QString TfrmEditor::textBackgroundQuestion()
{
    return QStringLiteral("Make the selected text background transparent?\r(YES - make transparent; NO - choose color)");
}

QString TfrmEditor::paragraphBackgroundQuestion()
{
    return QStringLiteral(
        "Make the selected paragraph background transparent?\r(YES - make transparent; NO - choose color)");
}

TfrmEditor::TfrmEditor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditor"));
    setWindowTitle(QStringLiteral("Unnamed - RDemo"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(1100, 760); // when restored
    setWindowState(Qt::WindowMaximized);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    buildToolbar();
    layout->addWidget(toolbar);

    rve = new DocumentView(this);
    rve->setObjectName(QStringLiteral("rve"));
    rve->setAcceptRichText(true);
    rve->setTabChangesFocus(false);
    rve->document()->setDocumentMargin(5);
    // Text whose format names no font shows in 12-point Times New Roman, and rveCaretMove() shows
    // this default when the caret's format sets none.
    QFont base(QStringLiteral("Times New Roman"));
    base.setPointSize(12);
    rve->document()->setDefaultFont(base);
    layout->addWidget(rve, 1);

    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    panel0 = new QLabel(statusBar);
    panel0->setFixedWidth(200);
    panel1 = new QLabel(statusBar);
    panel1->setFixedWidth(200);
    statusBar->addWidget(panel0);
    statusBar->addWidget(panel1);
    layout->addWidget(statusBar);

    // The host's screen fonts.
    cmbFont->addItems(QFontDatabase::families());

    connect(rve, &QTextEdit::cursorPositionChanged, this, &TfrmEditor::rveCaretMove);
    connect(rve, &QTextEdit::currentCharFormatChanged, this, &TfrmEditor::rveCaretMove);
    // panel0 follows the document's modified flag.
    connect(rve->document(), &QTextDocument::modificationChanged, this, [this](bool changed) {
        panel0->setText(changed ? QStringLiteral("Modified") : QString());
    });

    // Held as function objects, which the handlers call only when set; each returns false on
    // cancel and changes its argument only when a choice is accepted.
    chooseFont = [this](QFont &font) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, this);
        if (ok)
            font = chosen;
        return ok;
    };
    chooseColor = [this](QColor &color) {
        const QColor chosen = QColorDialog::getColor(color, this);
        if (chosen.isValid())
            color = chosen;
        return chosen.isValid();
    };

    // An empty document, marked as saved.
    rve->document()->setModified(false);
    // Sets the controls from the empty document's format.
    rveCaretMove();
}

TfrmEditor::~TfrmEditor() = default;

void TfrmEditor::buildToolbar()
{
    toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setIconSize(QSize(24, 24));

    btnBold = toolButton(toolbar, QStringLiteral("btnBold"), QStringLiteral("Bold"), glyphIcon(QStringLiteral("B"), true, false, false), true);
    btnItalic = toolButton(toolbar, QStringLiteral("btnItalic"), QStringLiteral("Italic"), glyphIcon(QStringLiteral("I"), false, true, false), true);
    btnUnderline = toolButton(toolbar, QStringLiteral("btnUnderline"), QStringLiteral("Underline"), glyphIcon(QStringLiteral("U"), false, false, true), true);
    btnFont = toolButton(toolbar, QStringLiteral("btnFont"), QStringLiteral("Apply Font"), glyphIcon(QStringLiteral("F"), false, true, false));
    toolbar->addSeparator();
    btnLeft = toolButton(toolbar, QStringLiteral("btnLeft"), QStringLiteral("Left"), alignIcon(Qt::AlignLeft), true);
    btnCenter = toolButton(toolbar, QStringLiteral("btnCenter"), QStringLiteral("Center"), alignIcon(Qt::AlignHCenter), true);
    btnRight = toolButton(toolbar, QStringLiteral("btnRight"), QStringLiteral("Right"), alignIcon(Qt::AlignRight), true);
    btnJustify = toolButton(toolbar, QStringLiteral("btnJustify"), QStringLiteral("Justify"), alignIcon(Qt::AlignJustify), true);
    // The exclusive group unchecks the other alignment buttons when one is checked, and clicking
    // the checked one leaves it checked.
    grupoAlinhamento = new QButtonGroup(this);
    grupoAlinhamento->setExclusive(true);
    for (QToolButton *b : {btnLeft, btnCenter, btnRight, btnJustify})
        grupoAlinhamento->addButton(b);
    btnLeft->setChecked(true);
    toolbar->addSeparator();
    btnSave = toolButton(toolbar, QStringLiteral("btnSave"), QStringLiteral("Save"), style()->standardIcon(QStyle::SP_DialogSaveButton));
    toolbar->addSeparator();

    auto *lblFont = new QLabel(QStringLiteral(" Font: "), toolbar);
    toolbar->addWidget(lblFont);
    cmbFont = new QComboBox(toolbar);
    cmbFont->setObjectName(QStringLiteral("cmbFont"));
    cmbFont->setEditable(false);
    cmbFont->setMinimumContentsLength(14);
    cmbFont->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    toolbar->addWidget(cmbFont);
    auto *lblSize = new QLabel(QStringLiteral(" Font Size: "), toolbar);
    toolbar->addWidget(lblSize);
    cmbFontSize = new QComboBox(toolbar);
    cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    cmbFontSize->setEditable(true);
    cmbFontSize->setInsertPolicy(QComboBox::NoInsert);
    for (int s : kSizes)
        cmbFontSize->addItem(QString::number(s));
    cmbFontSize->setMinimumContentsLength(3);
    // The line edit's focus proxy is the box, and the box hands keys to the
    // line edit past its filters: Enter and leaving reach the box itself.
    cmbFontSize->installEventFilter(this);
    cmbFontSize->lineEdit()->installEventFilter(this);
    toolbar->addWidget(cmbFontSize);
    toolbar->addSeparator();

    btnIdentInc = toolButton(toolbar, QStringLiteral("btnIdentInc"), QStringLiteral("Increase Indent"), indentIcon(true));
    btnIdentDec = toolButton(toolbar, QStringLiteral("btnIdentDec"), QStringLiteral("Decrease Indent"), indentIcon(false));
    btnFontColor = toolButton(toolbar, QStringLiteral("btnFontColor"), QStringLiteral("Text Color"), glyphIcon(QStringLiteral("A"), true, false, false, QColor(0xC0, 0, 0)));
    btnFontBackColor = toolButton(toolbar, QStringLiteral("btnFontBackColor"), QStringLiteral("Text Background Color"), glyphIcon(QStringLiteral("ab"), false, false, false, QColor(0xFF, 0xFF, 0)));
    SpeedButton1 = toolButton(toolbar, QStringLiteral("SpeedButton1"), QStringLiteral("Paragraph Background Color"), paragraphBackIcon());
    toolbar->addSeparator();

    BitImprimir2 = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("&Imprimir"), toolbar);
    BitImprimir2->setObjectName(QStringLiteral("BitImprimir2"));
    BitImprimir2->setAutoDefault(false);
    toolbar->addWidget(BitImprimir2);
    BitLayout2 = new QPushButton(QStringLiteral("&Layout "), toolbar);
    BitLayout2->setObjectName(QStringLiteral("BitLayout2"));
    BitLayout2->setAutoDefault(false);
    toolbar->addWidget(BitLayout2);
    popupLayout = new QMenu(this);
    popupLayout->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *alterar = popupLayout->addAction(QStringLiteral("&Alterar Layout"));
    alterar->setObjectName(QStringLiteral("AlterarLayout1"));
    popupLayout->addSeparator();
    QAction *restaurar = popupLayout->addAction(QStringLiteral("&Restaurar Layout Padrão"));
    restaurar->setObjectName(QStringLiteral("RestaurarLayoutPadro1"));

    grupoInserir = new QGroupBox(QStringLiteral(" Inserir Campo de Dados "), toolbar);
    grupoInserir->setObjectName(QStringLiteral("grupoInserir"));
    auto *gl = new QHBoxLayout(grupoInserir);
    gl->setContentsMargins(6, 2, 6, 4);
    cboInserte = new QComboBox(grupoInserir);
    cboInserte->setObjectName(QStringLiteral("cboInserte"));
    cboInserte->setMinimumContentsLength(16);
    cboInserte->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    BitBtn1 = new QPushButton(QStringLiteral("Inserir"), grupoInserir);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    gl->addWidget(cboInserte);
    gl->addWidget(BitBtn1);
    // A toolbar shows and hides its widgets by their actions, so hide() on
    // the group itself would be undone when the window shows; inside a
    // holder of its own, the group's hide() holds.
    auto *insertHolder = new QWidget(toolbar);
    auto *hl = new QHBoxLayout(insertHolder);
    hl->setContentsMargins(0, 0, 0, 0);
    // The group is moved into the holder, so the toolbar's action controls the holder's visibility
    // and not the group's.
    grupoInserir->setParent(insertHolder);
    hl->addWidget(grupoInserir);
    toolbar->addWidget(insertHolder);

    connect(btnBold, &QToolButton::clicked, this, &TfrmEditor::btnBoldClick);
    connect(btnItalic, &QToolButton::clicked, this, &TfrmEditor::btnItalicClick);
    connect(btnUnderline, &QToolButton::clicked, this, &TfrmEditor::btnUnderlineClick);
    connect(btnFont, &QToolButton::clicked, this, &TfrmEditor::btnFontClick);
    for (QToolButton *b : {btnLeft, btnCenter, btnRight, btnJustify})
        connect(b, &QToolButton::clicked, this, &TfrmEditor::alignmentClick);
    connect(btnSave, &QToolButton::clicked, this, &TfrmEditor::btnSaveClick);
    connect(cmbFont, &QComboBox::textActivated, this, &TfrmEditor::cmbFontClick);
    connect(cmbFontSize, &QComboBox::activated, this, &TfrmEditor::cmbFontSizeApply);
    connect(btnIdentInc, &QToolButton::clicked, this, &TfrmEditor::btnIdentIncClick);
    connect(btnIdentDec, &QToolButton::clicked, this, &TfrmEditor::btnIdentDecClick);
    connect(btnFontColor, &QToolButton::clicked, this, &TfrmEditor::btnFontColorClick);
    connect(btnFontBackColor, &QToolButton::clicked, this, &TfrmEditor::btnFontBackColorClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmEditor::SpeedButton1Click);
    connect(BitImprimir2, &QPushButton::clicked, this, &TfrmEditor::BitImprimir2Click);
    connect(BitLayout2, &QPushButton::clicked, this, &TfrmEditor::BitLayout2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmEditor::BitBtn1Click);
    connect(alterar, &QAction::triggered, this, [this] { runGuarded(this, [this] { AlterarLayout1Click(); }); });
    connect(restaurar, &QAction::triggered, this, [this] { runGuarded(this, [this] { RestaurarLayoutPadro1Click(); }); });
}

// A read failure is shown as a warning but the path is kept, so a later save writes to it. The
// document is then marked unmodified with no undo history, so closing without edits leaves the
// file untouched.
rtf::ReadResult TfrmEditor::loadFile(const QString &path)
{
    FILEARQUIVO = path;
    const rtf::ReadResult r = rtf::readFile(path, rve->document());
    if (!r.ok())
        Messages::warning(this, r.message + QStringLiteral("\r") + path, QStringLiteral("Atenção"));
    rve->document()->setModified(false);
    rve->document()->clearUndoRedoStacks();
    rve->moveCursor(QTextCursor::Start);
    rveCaretMove();
    return r;
}

// When an application exception handler exists it reports the message; otherwise the box for that
// error class is built and shown only if marked to show, with a warning or an information icon.
void TfrmEditor::showError(const QString &message)
{
    if (TfrmAppException *handler = TfrmAppException::instance()) {
        handler->AppException(this, ErrorMessages::ErrorClass::Other, message);
        return;
    }
    const ErrorMessages::ErrorBox box = ErrorMessages::messageFor(ErrorMessages::ErrorClass::Other, message);
    if (!box.show)
        return;
    Messages::show(this, Messages::Box{box.text, box.caption,
                                       box.icon == ErrorMessages::ErrorBox::Icon::Warning ? QMessageBox::Warning
                                                                                           : QMessageBox::Information,
                                       QMessageBox::Ok, QMessageBox::NoButton});
}

// With no file name there is nothing to write and this counts as success, so done() and Imprimir()
// go on; on a write failure the error is shown and the document stays marked modified.
bool TfrmEditor::save()
{
    if (FILEARQUIVO.isEmpty())
        return true;
    QString error;
    if (!rtf::writeFile(rve->document(), FILEARQUIVO, &error)) {
        showError(error);
        return false;
    }
    rve->document()->setModified(false);
    return true;
}

void TfrmEditor::done(int r)
{
    // Closing never asks: an edited document is written back. An untouched
    // one is left as it is on disk, so a model made by a word processor
    // keeps what we do not read.
    if (rve->document()->isModified() && !save())
        return; // the box was shown; the window stays open with its text
    QDialog::done(r);
}

void TfrmEditor::showEvent(QShowEvent *event)
{
    // What the program filled in before showing is not the user's to undo.
    if (!m_shown) {
        m_shown = true;
        rve->document()->clearUndoRedoStacks();
    }
    QDialog::showEvent(event);
}

bool TfrmEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (cmbFontSize && (watched == cmbFontSize || watched == cmbFontSize->lineEdit())) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                cmbFontSizeApply();
                return true; // consumed: the dialog must not see it
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Opening the box's own list or switching windows is not leaving it.
            const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
            if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason)
                cmbFontSizeApply();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Merges only the properties set in f into the selection, or into the format the next typed text
// takes.
void TfrmEditor::applyCharFormat(const QTextCharFormat &f)
{
    rve->mergeCurrentCharFormat(f);
}

void TfrmEditor::btnBoldClick()
{
    // The checked state has already toggled when clicked fires, so it gives the new state.
    QTextCharFormat f;
    f.setFontWeight(btnBold->isChecked() ? QFont::Bold : QFont::Normal);
    applyCharFormat(f);
}

void TfrmEditor::btnItalicClick()
{
    QTextCharFormat f;
    f.setFontItalic(btnItalic->isChecked());
    applyCharFormat(f);
}

void TfrmEditor::btnUnderlineClick()
{
    QTextCharFormat f;
    f.setFontUnderline(btnUnderline->isChecked());
    applyCharFormat(f);
}

// Starts from the caret's font, and a cancelled choice changes nothing. A font with no point size,
// where pointSizeF() is negative, is given 10 points; rveCaretMove() then shows the chosen font in
// the combos.
void TfrmEditor::btnFontClick()
{
    QFont font = rve->currentCharFormat().font();
    if (!chooseFont || !chooseFont(font))
        return;
    QTextCharFormat f;
    f.setFontFamilies({font.family()});
    f.setFontPointSize(font.pointSizeF() > 0 ? font.pointSizeF() : 10);
    f.setFontWeight(font.weight());
    f.setFontItalic(font.italic());
    f.setFontUnderline(font.underline());
    f.setFontStrikeOut(font.strikeOut());
    applyCharFormat(f);
    rveCaretMove();
}

void TfrmEditor::alignmentClick()
{
    // Read after the click: the first checked of centre, right and justify wins, otherwise left.
    Qt::Alignment a = Qt::AlignLeft;
    if (btnCenter->isChecked())
        a = Qt::AlignHCenter;
    else if (btnRight->isChecked())
        a = Qt::AlignRight;
    else if (btnJustify->isChecked())
        a = Qt::AlignJustify;
    rve->setAlignment(a);
}

void TfrmEditor::btnSaveClick() { save(); }

void TfrmEditor::cmbFontClick()
{
    // Does nothing while rveCaretMove() is setting the combos.
    if (IgnoreChanges)
        return;
    FontName = cmbFont->currentText();
    if (!FontName.isEmpty()) {
        QTextCharFormat f;
        f.setFontFamilies({FontName});
        applyCharFormat(f);
    }
    rve->setFocus();
}

void TfrmEditor::cmbFontSizeApply()
{
    if (IgnoreChanges)
        return;
    bool ok = false;
    // Only whole numbers are read: "10.5", an empty box, "0" or anything over 1638 all become 10.
    // The box then shows the size used, with IgnoreChanges raised around the rewrite.
    int size = cmbFontSize->currentText().trimmed().toInt(&ok);
    // Anything that is not a usable size is 10 points.
    if (!ok || size <= 0 || size > 1638)
        size = 10;
    FontSize = size;
    QTextCharFormat f;
    f.setFontPointSize(size);
    applyCharFormat(f);
    IgnoreChanges = true;
    cmbFontSize->setEditText(QString::number(size));
    IgnoreChanges = false;
    rve->setFocus();
}

// Applies to each block from the selection's start block through its end block, or just the
// caret's block, as one undo step; margins stay within 0 to 200, e.g. 190 plus 20 gives 200 and 10
// minus 20 gives 0.
void TfrmEditor::changeIndent(double delta)
{
    QTextCursor c = rve->textCursor();
    const QTextBlock first = rve->document()->findBlock(c.selectionStart());
    const QTextBlock last = rve->document()->findBlock(c.selectionEnd());
    c.beginEditBlock();
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        QTextCursor bc(b);
        QTextBlockFormat f = b.blockFormat();
        f.setLeftMargin(std::clamp(f.leftMargin() + delta, 0.0, kIndentMax));
        bc.setBlockFormat(f);
        if (b == last)
            break;
    }
    c.endEditBlock();
}

void TfrmEditor::btnIdentIncClick() { changeIndent(kIndentStep); }
void TfrmEditor::btnIdentDecClick() { changeIndent(-kIndentStep); }

void TfrmEditor::btnFontColorClick()
{
    // The chooser starts from the caret's text colour, black when the format sets none; cancelling
    // leaves the text as it is.
    QColor color = brushColor(rve->currentCharFormat().foreground(), Qt::black);
    if (!chooseColor || !chooseColor(color))
        return;
    QTextCharFormat f;
    f.setForeground(color);
    applyCharFormat(f);
}

void TfrmEditor::btnFontBackColorClick()
{
    const auto answer = Messages::show(this, Messages::Box{textBackgroundQuestion(), QStringLiteral("Text Background"),
                                                           QMessageBox::Question,
                                                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                                           QMessageBox::Yes});
    QTextCharFormat f;
    // Yes clears the character background to no brush; No opens the chooser from the current
    // background, white when none is set; Cancel or closing the box does nothing.
    if (answer == QMessageBox::Yes) {
        f.setBackground(QBrush(Qt::NoBrush));
    } else if (answer == QMessageBox::No) {
        QColor color = brushColor(rve->currentCharFormat().background(), Qt::white);
        if (!chooseColor || !chooseColor(color))
            return;
        f.setBackground(color);
    } else {
        return;
    }
    applyCharFormat(f);
}

void TfrmEditor::SpeedButton1Click()
{
    const auto answer = Messages::show(this, Messages::Box{paragraphBackgroundQuestion(), QStringLiteral("Text Background"),
                                                           QMessageBox::Question,
                                                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                                           QMessageBox::Yes});
    QTextBlockFormat f;
    // Same three choices as for the text background, but the block format is merged into every
    // paragraph the selection touches.
    if (answer == QMessageBox::Yes) {
        f.setBackground(QBrush(Qt::NoBrush));
    } else if (answer == QMessageBox::No) {
        QColor color = brushColor(rve->textCursor().blockFormat().background(), Qt::white);
        if (!chooseColor || !chooseColor(color))
            return;
        f.setBackground(color);
    } else {
        return;
    }
    QTextCursor c = rve->textCursor();
    c.mergeBlockFormat(f);
}

void TfrmEditor::BitImprimir2Click()
{
    runGuarded(this, [this] {
        // A set printDocument replaces the whole print path, saving included.
        if (printDocument)
            printDocument(*this);
        else
            Imprimir();
    });
}

QString TfrmEditor::templatePath() const
{
    // A set rtmFolder overrides the program's RTM folder; the file name is the module's first
    // template file.
    QString folder = rtmFolder.isEmpty() ? Retorna_Diretorio(QStringLiteral("RTM")) : rtmFolder;
    return QDir(folder).filePath(EditorPrintModule().templateFiles().constFirst());
}

void TfrmEditor::Imprimir()
{
    // The printed document is the file as just written.
    if (!save())
        return;
    ReportContext none;
    // Without a context the report is built with an empty ReportContext.
    ReportContext &ctx = context ? *context : none;
    EditorPrintModule module(FILEARQUIVO);
    // Like the demonstratives, the template is not loaded here: the built-in
    // layout prints, or the one "Alterar Layout" loaded in this window.
    reports::ReportJob job(module, ctx, QString());
    // A layout held from the designer replaces the built-in one for report 0.
    if (m_heldLayout)
        job.setHeldLayout(0, *m_heldLayout);
    module.build(ctx, job);
    // Each report the job holds goes to the preview function, default or replaced.
    for (auto &report : job.reports())
        previewFunction()(*report, this);
}

void TfrmEditor::AlterarLayout1Click()
{
    const QString path = templatePath();
    // A readable template becomes the held layout; when loading throws, the held layout is left as
    // it was, so the previous one or the built-in layout is designed.
    if (QFileInfo::exists(path)) {
        try {
            m_heldLayout = rpt::templates::load(path);
        } catch (const rpt::templates::TemplateError &e) {
            // Not ours: design from the built-in layout; saving keeps a copy of the file.
            Messages::warning(this, rpt::templates::foreignNotice(path, e), QString::fromUtf8("ATENÇÃO"));
        }
    }
    rpt::Report layout = m_heldLayout ? *m_heldLayout : EditorPrintModule().builtInLayout();
    // A replacement designer edits the layout in place, and its result is always held, whether
    // saved or not.
    if (designerFunction()) {
        designerFunction()(layout, path, this);
        m_heldLayout = layout;
        return;
    }
    EditorPrintModule module(FILEARQUIVO);
    ReportContext none;
    // The real designer gets an EditorPrintModule on the current file and the window's context, or
    // an empty one.
    const designer::DesignResult res =
        designer::Layout::execute(this, {&module, context ? context : &none, 0, path, layout});
    // Only what was saved prints; a declined change is gone.
    if (res.saved)
        m_heldLayout = res.savedLayout;
}

void TfrmEditor::RestaurarLayoutPadro1Click()
{
    // Declining, or finding no template file, changes nothing, the held layout included.
    if (!Messages::askYesNo(this, kConfirmRestore, kCaptionLayout))
        return;
    const QString path = templatePath();
    if (!QFileInfo::exists(path))
        return;
    QFile::remove(path); // a failed deletion still reports the restore
    m_heldLayout.reset();
    Messages::show(this, {kRestored, kCaptionLayout, QMessageBox::Information, QMessageBox::Ok, QMessageBox::NoButton});
    close(); // as every report window does after a restore; closing saves the document
}

void TfrmEditor::BitLayout2Click()
{
    // The menu opens just below the button, at its left edge.
    popupLayout->popup(BitLayout2->mapToGlobal(QPoint(0, BitLayout2->height())));
}

void TfrmEditor::BitBtn1Click()
{
    // An empty choice, or one beginning with "===", inserts nothing; any other goes in as plain
    // text at the caret, replacing a selection.
    const QString text = cboInserte->currentText();
    if (text.isEmpty() || text.startsWith(QStringLiteral("===")))
        return;
    rve->textCursor().insertText(text);
    rve->setFocus();
}

void TfrmEditor::rveCaretMove()
{
    // IgnoreChanges stays raised for the whole update, so the combos' handlers do not apply
    // formats back to the text.
    IgnoreChanges = true;
    const QTextCharFormat f = rve->currentCharFormat();
    const QFont font = f.font();
    QString family = f.fontFamilies().toStringList().value(0);
    if (family.isEmpty())
        family = rve->document()->defaultFont().family();
    int fontIndex = cmbFont->findText(family, Qt::MatchFixedString);
    // A font the host lacks shows as the face that stands in for it.
    if (fontIndex < 0)
        fontIndex = cmbFont->findText(QFontInfo(font).family(), Qt::MatchFixedString);
    // When neither family is listed the index is -1, which leaves the font combo blank.
    cmbFont->setCurrentIndex(fontIndex);
    double size = f.fontPointSize();
    if (size <= 0)
        size = rve->document()->defaultFont().pointSizeF();
    // The size box is rewritten even while it has focus.
    cmbFontSize->setEditText(QString::number(size, 'g', 4));
    btnBold->setChecked(f.fontWeight() >= QFont::DemiBold);
    btnItalic->setChecked(f.fontItalic());
    btnUnderline->setChecked(f.fontUnderline());
    const Qt::Alignment a = rve->alignment() & Qt::AlignHorizontal_Mask;
    // Centre is tested first, then justify and right; the exclusive group unchecks the rest.
    if (a & Qt::AlignHCenter)
        btnCenter->setChecked(true);
    else if (a & Qt::AlignJustify)
        btnJustify->setChecked(true);
    else if (a & Qt::AlignRight)
        btnRight->setChecked(true);
    else
        btnLeft->setChecked(true);
    // The style number is the format's place in the document's format
    // collection, where identical formats are shared; a format not yet used
    // in the text gets the next number.
    const QList<QTextFormat> formats = rve->document()->allFormats();
    // E.g. a caret format equal to the third format in the collection shows "Style : 2", and one
    // not yet used, with five formats in the collection, shows "Style : 5".
    qsizetype style = formats.indexOf(QTextFormat(f));
    if (style < 0)
        style = formats.size();
    panel1->setText(QStringLiteral("Style : ") + QString::number(style));
    IgnoreChanges = false;
}
