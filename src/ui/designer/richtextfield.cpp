/*
 * Implements the rich-text editor widget of a layout element: two rows of controls over a
 * QTextEdit, and a row for picking and inserting placeholders. Buttons and combos apply formats to
 * the editor's selection or caret, while followCaret() mirrors the caret's format back onto the
 * controls after each caret move or format change. The m_loading flag is raised whenever the code
 * itself changes the text or the controls, so those changes emit no changed() signal and apply no
 * format. setContent() and setBaseFont() load the element's text and font, and content() returns
 * HTML.
 */
#include "richtextfield.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QPainter>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace designer {

namespace {

constexpr double kIndentStep = 37.8; // 1 cm in 96ths of an inch
// Ten steps of 1 cm; changeIndent() keeps each block's left margin within 0 to 378.
constexpr double kIndentMax = 378;

// Placeholders stand out on screen only; the stored text is untouched.
class PlaceholderMarks : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    // Runs once per text block: every run of a letter or underscore followed by letters, digits or
    // underscores, inside angle brackets, gets a pale background and dark foreground; a name with
    // a space or starting with a digit is not marked.
    void highlightBlock(const QString &text) override
    {
        static const QRegularExpression re(QStringLiteral("<[A-Za-z_][A-Za-z0-9_]*>"));
        QTextCharFormat f;
        f.setBackground(QColor(0xFF, 0xE8, 0x99));
        f.setForeground(QColor(0x80, 0x30, 0x00));
        for (auto it = re.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), f);
        }
    }
};

// Drawn, so no glyph the screen font lacks shows as a box.
QIcon alignIcon(Qt::Alignment a)
{
    // Four bars 2 px high and 4 px apart; widths vary for left, centre and right and are all 14
    // for justify, e.g. a centred bar of width 9 starts at x = 1 + (14 - 9) / 2 = 3.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const int widths[] = {14, 9, 14, 7};
    for (int i = 0; i < 4; ++i) {
        const int w = a == Qt::AlignJustify ? 14 : widths[i];
        int x = 1;
        if (a == Qt::AlignHCenter)
            x = 1 + (14 - w) / 2;
        else if (a == Qt::AlignRight)
            x = 15 - w;
        p.fillRect(QRect(x, 2 + i * 4, w, 2), Qt::black);
    }
    return QIcon(pm);
}

// The button takes no focus, so clicking it leaves the caret and selection in the text editor,
// where its format is applied.
QToolButton *button(QWidget *parent, QHBoxLayout *row, const QString &name, const QString &text, const QString &tip,
                    bool checkable)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setCheckable(checkable);
    b->setFocusPolicy(Qt::NoFocus);
    row->addWidget(b);
    return b;
}

}

RichTextField::RichTextField(QWidget *parent) : QWidget(parent)
{
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);

    auto *row1 = new QHBoxLayout;
    row1->setSpacing(1);
    btnBold = button(this, row1, QStringLiteral("btnRichBold"), QStringLiteral("N"), tr("Negrito"), true);
    QFont bf = btnBold->font();
    bf.setBold(true);
    btnBold->setFont(bf);
    btnItalic = button(this, row1, QStringLiteral("btnRichItalic"), QStringLiteral("I"), tr("Itálico"), true);
    btnUnderline = button(this, row1, QStringLiteral("btnRichUnderline"), QStringLiteral("S"), tr("Sublinhado"), true);
    btnLeft = button(this, row1, QStringLiteral("btnRichLeft"), QStringLiteral("⯇"), tr("Alinhar à esquerda"), true);
    btnCenter = button(this, row1, QStringLiteral("btnRichCenter"), QStringLiteral("≡"), tr("Centralizar"), true);
    btnRight = button(this, row1, QStringLiteral("btnRichRight"), QStringLiteral("⯈"), tr("Alinhar à direita"), true);
    btnJustify = button(this, row1, QStringLiteral("btnRichJustify"), QStringLiteral("☰"), tr("Justificar"), true);
    btnIndentDec = button(this, row1, QStringLiteral("btnRichIndentDec"), QStringLiteral("⇤"), tr("Diminuir recuo (1 cm)"), false);
    btnIndentInc = button(this, row1, QStringLiteral("btnRichIndentInc"), QStringLiteral("⇥"), tr("Aumentar recuo (1 cm)"), false);
    btnList = button(this, row1, QStringLiteral("btnRichList"), QStringLiteral("•"), tr("Lista"), true);
    // Tool buttons show only their icon by default, so the alignment glyphs remain only as the
    // buttons' text.
    btnLeft->setIcon(alignIcon(Qt::AlignLeft));
    btnCenter->setIcon(alignIcon(Qt::AlignHCenter));
    btnRight->setIcon(alignIcon(Qt::AlignRight));
    btnJustify->setIcon(alignIcon(Qt::AlignJustify));
    row1->addStretch(1);
    lay->addLayout(row1);

    auto *row2 = new QHBoxLayout;
    cmbFont = new QComboBox(this);
    cmbFont->setObjectName(QStringLiteral("cmbRichFont"));
    // The list holds the families installed on the host; followCaret() leaves the combo where it
    // is when the caret's family is not among them.
    cmbFont->addItems(QFontDatabase::families());
    cmbFont->setMinimumContentsLength(10);
    cmbFont->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbSize = new QComboBox(this);
    cmbSize->setObjectName(QStringLiteral("cmbRichSize"));
    // Editable so any size can be typed, while NoInsert keeps typed sizes out of the list; the
    // filters on the box and its line edit let Enter and leaving the box apply a typed size.
    cmbSize->setEditable(true);
    cmbSize->setInsertPolicy(QComboBox::NoInsert);
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36})
        cmbSize->addItem(QString::number(s));
    cmbSize->setMinimumContentsLength(3);
    cmbSize->installEventFilter(this);
    cmbSize->lineEdit()->installEventFilter(this);
    row2->addWidget(cmbFont, 1);
    row2->addWidget(cmbSize);
    lay->addLayout(row2);

    edit = new QTextEdit(this);
    edit->setObjectName(QStringLiteral("edtTextoRico"));
    edit->setAcceptRichText(true);
    edit->setMinimumHeight(220);
    // The highlighter is created with the document as parent, which owns it.
    new PlaceholderMarks(edit->document());
    lay->addWidget(edit, 1);

    auto *row3 = new QHBoxLayout;
    cboPlaceholders = new QComboBox(this);
    cboPlaceholders->setObjectName(QStringLiteral("cboCampos"));
    cboPlaceholders->setToolTip(tr("Campos do relatório: são substituídos pelos valores ao imprimir"));
    btnInsert = new QPushButton(tr("Inserir campo"), this);
    btnInsert->setObjectName(QStringLiteral("btnInserirCampo"));
    btnInsert->setAutoDefault(false);
    row3->addWidget(cboPlaceholders, 1);
    row3->addWidget(btnInsert);
    lay->addLayout(row3);

    // Each character control builds a format holding only its one property and merges it into the
    // selection, or into the format the next typed text takes, so other properties stay as they
    // are; focus then returns to the editor.
    auto charFmt = [this](const std::function<void(QTextCharFormat &)> &set) {
        QTextCharFormat f;
        set(f);
        edit->mergeCurrentCharFormat(f);
        edit->setFocus();
    };
    connect(btnBold, &QToolButton::clicked, this,
            [=, this](bool on) { charFmt([on](QTextCharFormat &f) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); }); });
    connect(btnItalic, &QToolButton::clicked, this, [=, this](bool on) { charFmt([on](QTextCharFormat &f) { f.setFontItalic(on); }); });
    connect(btnUnderline, &QToolButton::clicked, this,
            [=, this](bool on) { charFmt([on](QTextCharFormat &f) { f.setFontUnderline(on); }); });
    // A family the user picks is merged unless a load or control update is under way.
    connect(cmbFont, &QComboBox::textActivated, this, [=, this](const QString &family) {
        if (!m_loading)
            charFmt([family](QTextCharFormat &f) { f.setFontFamilies({family}); });
    });
    connect(cmbSize, &QComboBox::activated, this, [this] { applySize(); });
    connect(btnLeft, &QToolButton::clicked, this, [this] { setAlignment(Qt::AlignLeft); });
    connect(btnCenter, &QToolButton::clicked, this, [this] { setAlignment(Qt::AlignHCenter); });
    connect(btnRight, &QToolButton::clicked, this, [this] { setAlignment(Qt::AlignRight); });
    connect(btnJustify, &QToolButton::clicked, this, [this] { setAlignment(Qt::AlignJustify); });
    connect(btnIndentInc, &QToolButton::clicked, this, [this] { changeIndent(kIndentStep); });
    connect(btnIndentDec, &QToolButton::clicked, this, [this] { changeIndent(-kIndentStep); });
    // Turning the list on wraps the caret's block, or the selected blocks, in a disc list; turning
    // it off removes only the caret's block from its list and resets its indent level to 0 so it
    // does not stay indented.
    connect(btnList, &QToolButton::clicked, this, [this](bool on) {
        QTextCursor c = edit->textCursor();
        if (on) {
            c.createList(QTextListFormat::ListDisc);
        } else if (QTextList *l = c.currentList()) {
            QTextBlockFormat bf = c.blockFormat();
            l->remove(c.block());
            bf.setIndent(0);
            c.setBlockFormat(bf);
        }
        edit->setFocus();
    });
    connect(btnInsert, &QPushButton::clicked, this, [this] { insertPlaceholder(); });
    // Both caret moves and format changes at the caret refresh the controls.
    connect(edit, &QTextEdit::cursorPositionChanged, this, [this] { followCaret(); });
    connect(edit, &QTextEdit::currentCharFormatChanged, this, [this] { followCaret(); });
    // Text changes made while m_loading is raised are not reported as edits.
    connect(edit, &QTextEdit::textChanged, this, [this] {
        if (!m_loading)
            emit changed();
    });
}

// Clearing the undo stacks keeps the load itself from being undone; followCaret() is called after
// the flag is lowered, since it raises and restores the flag itself.
void RichTextField::setContent(const QString &text)
{
    m_loading = true;
    // A plain text is taken as it stands: its "<TESO>" is text, not a tag.
    if (Qt::mightBeRichText(text))
        edit->setHtml(text);
    else
        edit->setPlainText(text);
    edit->document()->clearUndoRedoStacks();
    m_loading = false;
    followCaret();
}

// An unchanged font needs nothing; otherwise the flag is raised around the change so any
// textChanged it causes does not emit changed().
void RichTextField::setBaseFont(const QFont &font)
{
    if (edit->document()->defaultFont() == font)
        return;
    m_loading = true;
    edit->document()->setDefaultFont(font);
    m_loading = false;
    followCaret();
}

// Always HTML, including for content that was loaded as plain text.
QString RichTextField::content() const { return edit->toHtml(); }

// Refills the list and keeps the chosen name when it is still present; otherwise the first name
// becomes current, or none for an empty list.
void RichTextField::setPlaceholders(const QStringList &names)
{
    const QString current = cboPlaceholders->currentText();
    cboPlaceholders->clear();
    cboPlaceholders->addItems(names);
    const int i = cboPlaceholders->findText(current);
    if (i >= 0)
        cboPlaceholders->setCurrentIndex(i);
}

// Inserts the name as plain text at the caret, replacing any selection and taking the caret's
// format; an empty list inserts nothing.
void RichTextField::insertPlaceholder()
{
    const QString name = cboPlaceholders->currentText();
    if (name.isEmpty())
        return;
    edit->textCursor().insertText(name);
    edit->setFocus();
}

// Skipped while code is setting the controls. The typed size may use a comma as decimal separator;
// anything unreadable, zero, negative or over 400 becomes 10, e.g. " 10,5 " gives 10.5 and "abc"
// gives 10. The box is then rewritten with the size used, under the flag.
void RichTextField::applySize()
{
    if (m_loading)
        return;
    bool ok = false;
    double size = cmbSize->currentText().trimmed().replace(u',', u'.').toDouble(&ok);
    if (!ok || size <= 0 || size > 400)
        size = 10;
    QTextCharFormat f;
    f.setFontPointSize(size);
    edit->mergeCurrentCharFormat(f);
    m_loading = true;
    cmbSize->setEditText(QString::number(size, 'g', 4));
    m_loading = false;
}

bool RichTextField::eventFilter(QObject *watched, QEvent *event)
{
    // Both the box and its line edit are watched, as key and focus events can reach either one.
    if (watched == cmbSize || watched == cmbSize->lineEdit()) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Enter applies the size, returns focus to the editor and is consumed, so it goes no
            // further up to an enclosing dialog.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                applySize();
                edit->setFocus();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Losing focus to the box's own popup list or to another window does not apply the
            // size; any other leaving does.
            const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
            if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason)
                applySize();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The alignment buttons are not grouped here, so followCaret() is what unchecks the others, and
// re-checks a button the user just clicked off.
void RichTextField::setAlignment(Qt::Alignment a)
{
    edit->setAlignment(a);
    followCaret();
    edit->setFocus();
}

// Applies to every block the selection touches, from the block holding its start through the block
// holding its end, or just the caret's block, as one undo step; e.g. a margin of 360 plus 37.8 is
// held at 378, and 20 minus 37.8 at 0.
void RichTextField::changeIndent(double delta)
{
    QTextCursor c = edit->textCursor();
    const QTextBlock first = edit->document()->findBlock(c.selectionStart());
    const QTextBlock last = edit->document()->findBlock(c.selectionEnd());
    c.beginEditBlock();
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        QTextBlockFormat f = b.blockFormat();
        f.setLeftMargin(std::clamp(f.leftMargin() + delta, 0.0, kIndentMax));
        // A cursor on each block sets that block's format, while the outer cursor's edit block
        // groups all the changes into one undo step.
        QTextCursor(b).setBlockFormat(f);
        if (b == last)
            break;
    }
    c.endEditBlock();
    edit->setFocus();
}

void RichTextField::followCaret()
{
    // The flag is saved and restored rather than cleared, so a call made during a load leaves it
    // raised for the rest of the load.
    const bool was = m_loading;
    m_loading = true;
    const QTextCharFormat f = edit->currentCharFormat();
    // Weights from DemiBold up count as bold.
    btnBold->setChecked(f.fontWeight() >= QFont::DemiBold);
    btnItalic->setChecked(f.fontItalic());
    btnUnderline->setChecked(f.fontUnderline());
    // A format naming no family shows the document's default family; a family missing from the
    // list leaves the combo where it is.
    const QString family = f.fontFamilies().toStringList().value(0, edit->document()->defaultFont().family());
    const int fi = cmbFont->findText(family, Qt::MatchFixedString);
    if (fi >= 0)
        cmbFont->setCurrentIndex(fi);
    // A point size of 0 means the format sets none, so the default font's size is shown; the box
    // is not rewritten while it has focus, so the user's typing stays.
    const double size = f.fontPointSize() > 0 ? f.fontPointSize() : edit->document()->defaultFont().pointSizeF();
    if (!cmbSize->hasFocus())
        cmbSize->setEditText(QString::number(size, 'g', 4));
    // For one horizontal alignment exactly one button ends up checked; a value with none of
    // centre, right or justify, such as AlignLeft, checks left.
    const Qt::Alignment a = edit->alignment() & Qt::AlignHorizontal_Mask;
    btnLeft->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify)));
    btnCenter->setChecked(a & Qt::AlignHCenter);
    btnRight->setChecked((a & Qt::AlignRight) && !(a & Qt::AlignJustify));
    btnJustify->setChecked(a & Qt::AlignJustify);
    btnList->setChecked(edit->textCursor().currentList() != nullptr);
    m_loading = was;
}

}
