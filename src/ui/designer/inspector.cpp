/*
 * Edits the properties of the designer's selection. A stacked widget holds two pages: an element
 * page, shown while elements are selected, and a band page, shown otherwise. refresh() fills every
 * editor from the document and shows only the rows that fit the first selected element's type,
 * with m_updating set so the editors' own signals write nothing back. Each editor's signal builds
 * an edit that applyElements or applyBand hands to DesignDocument::apply as one undo step on a
 * copy of the layout. The document's changed and selectionChanged signals then run refresh again,
 * which closes the loop.
 */
#include "inspector.h"
#include "richtextfield.h"
#include "fontmap.h"
#include <QBuffer>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace designer {

namespace {
// Faces the layouts of this program use, printer fonts included.
const QStringList kFonts = {QStringLiteral("Arial"),          QStringLiteral("Arial Narrow"),
                            QStringLiteral("Times New Roman"), QStringLiteral("Courier New"),
                            QStringLiteral("MS Sans Serif"),  QStringLiteral("Tahoma"),
                            QStringLiteral("Verdana"),        QStringLiteral("Roman 20cpi"),
                            QStringLiteral("Roman 17cpi"),    QStringLiteral("Roman 12cpi"),
                            QStringLiteral("Roman 10cpi"),    QStringLiteral("Roman 6cpi"),
                            QStringLiteral("Draft 10cpi"),    QStringLiteral("Draft 12cpi"),
                            QStringLiteral("Draft 17cpi"),    QStringLiteral("Sans Serif 10cpi"),
                            QStringLiteral("Sans Serif 12cpi")};
// Choices offered in the editable format combo, listed after an empty entry; the user can also
// type any other pattern, which formatEdited stores trimmed.
const QStringList kFormats = {QString(),
                              QStringLiteral("#,0.00;-#,0.00"),
                              QStringLiteral(",0.00"),
                              QStringLiteral("#,0.00;(#,0.00)"),
                              QStringLiteral("R$,0.00"),
                              QStringLiteral("#,0.###;-#,0.###"),
                              QStringLiteral("0"),
                              QStringLiteral("dd/mm/yyyy")};

// Types whose text the text editors write. In refresh, Memo and RichText get the long editors, and
// Label and Variable get the one-line editor.
bool hasText(rpt::ElementType t)
{
    using T = rpt::ElementType;
    return t == T::Label || t == T::Memo || t == T::RichText || t == T::Variable;
}
// Types that may read a data field. Label is included, but fieldEdited changes a Label's field
// only when it already has one, so a plain label keeps its fixed text.
bool hasField(rpt::ElementType t)
{
    using T = rpt::ElementType;
    return t == T::DBText || t == T::Memo || t == T::RichText || t == T::Image || t == T::Calc || t == T::Label;
}
// Types that show the font, size, style and alignment rows: every type except Line, Rect, Image
// and SubReport.
bool hasFont(rpt::ElementType t)
{
    using T = rpt::ElementType;
    return t != T::Line && t != T::Rect && t != T::Image && t != T::SubReport;
}
}

// Caption of an element's kind, used in the element page's heading; the empty string after the
// switch covers values outside the listed enumerators.
QString Inspector::typeName(rpt::ElementType t)
{
    switch (t) {
    case rpt::ElementType::Label: return tr("Rótulo");
    case rpt::ElementType::DBText: return tr("Texto de dados");
    case rpt::ElementType::Memo: return tr("Memo");
    case rpt::ElementType::RichText: return tr("Texto rico");
    case rpt::ElementType::Image: return tr("Imagem");
    case rpt::ElementType::Line: return tr("Linha");
    case rpt::ElementType::Rect: return tr("Retângulo");
    case rpt::ElementType::SystemVar: return tr("Variável de sistema");
    case rpt::ElementType::Variable: return tr("Variável");
    case rpt::ElementType::Calc: return tr("Soma");
    case rpt::ElementType::SubReport: return tr("Sub-relatório");
    }
    return QString();
}

// A millimetre spin box from 0 to 2000 with two decimals and steps of 0.5, parented to the
// inspector. Keyboard tracking is off, so valueChanged fires when typing is committed or an arrow
// is used. Typing "125" therefore makes one undo step, not three.
QDoubleSpinBox *Inspector::mmSpin(const QString &name)
{
    auto *s = new QDoubleSpinBox(this);
    s->setObjectName(name);
    s->setDecimals(2);
    s->setRange(0, 2000);
    s->setSingleStep(0.5);
    s->setSuffix(QStringLiteral(" mm"));
    s->setKeyboardTracking(false);
    return s;
}

// Builds the element page at stack index 0, inside a scroll area, and the band page at index 1.
// refresh depends on both indices and on page 0's inner widget having a QFormLayout. Signals are
// connected only after every editor exists, and the first refresh shows the current selection.
Inspector::Inspector(DesignDocument *doc, QWidget *parent) : QWidget(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("inspector"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    // ---- element page
    auto *scroll = new QScrollArea(m_stack);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget(scroll);
    auto *f = new QFormLayout(page);
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_kind = new QLabel(page);
    m_kind->setStyleSheet(QStringLiteral("font-weight: bold"));
    f->addRow(m_kind);
    // Lists the selected elements' fields that the data lack; refresh hides the row when there are
    // none.
    m_warning = new QLabel(page);
    m_warning->setObjectName(QStringLiteral("lblAviso"));
    m_warning->setWordWrap(true);
    m_warning->setStyleSheet(QStringLiteral("color: #c00000"));
    f->addRow(m_warning);
    m_name = new QLineEdit(page);
    m_name->setObjectName(QStringLiteral("edtNome"));
    f->addRow(tr("Nome"), m_name);
    m_text = new QLineEdit(page);
    m_text->setObjectName(QStringLiteral("edtTexto"));
    f->addRow(tr("Texto"), m_text);
    m_longText = new QPlainTextEdit(page);
    m_longText->setObjectName(QStringLiteral("edtTextoLongo"));
    m_longText->setMaximumHeight(90);
    f->addRow(tr("Conteúdo"), m_longText);
    m_rich = new RichTextField(page);
    m_rich->setObjectName(QStringLiteral("edtTextoRicoCampo"));
    f->addRow(m_rich);
    m_pipeline = new QComboBox(page);
    m_pipeline->setObjectName(QStringLiteral("cmbDados"));
    // Editable, so a pipeline absent from the catalog can still be typed and chosen.
    m_pipeline->setEditable(true);
    f->addRow(tr("Dados"), m_pipeline);
    m_field = new QComboBox(page);
    m_field->setObjectName(QStringLiteral("cmbCampo"));
    m_field->setEditable(true);
    f->addRow(tr("Campo"), m_field);
    m_sysVar = new QComboBox(page);
    m_sysVar->setObjectName(QStringLiteral("cmbVariavel"));
    m_sysVar->addItems({tr("Número da página"), tr("Total de páginas"), tr("Página n de m"), tr("Data"),
                        tr("Data e hora")});
    f->addRow(tr("Valor"), m_sysVar);
    m_font = new QComboBox(page);
    m_font->setObjectName(QStringLiteral("cmbFonte"));
    m_font->setEditable(true);
    m_font->addItems(kFonts);
    f->addRow(tr("Fonte"), m_font);
    // Zero shows the special text and stands for the report's font size; refresh uses the report's
    // size when an element's size is zero or less.
    m_size = new QDoubleSpinBox(page);
    m_size->setObjectName(QStringLiteral("spnTamanho"));
    m_size->setRange(0, 96);
    m_size->setDecimals(1);
    m_size->setSpecialValueText(tr("(padrão)"));
    m_size->setKeyboardTracking(false);
    f->addRow(tr("Tamanho"), m_size);
    // The three style boxes share one form row; refresh shows or hides them together through
    // m_bold's parent widget.
    auto *styles = new QWidget(page);
    auto *sl = new QHBoxLayout(styles);
    sl->setContentsMargins(0, 0, 0, 0);
    m_bold = new QCheckBox(tr("Negrito"), styles);
    m_bold->setObjectName(QStringLiteral("chkNegrito"));
    m_italic = new QCheckBox(tr("Itálico"), styles);
    m_italic->setObjectName(QStringLiteral("chkItalico"));
    m_underline = new QCheckBox(tr("Sublinhado"), styles);
    m_underline->setObjectName(QStringLiteral("chkSublinhado"));
    sl->addWidget(m_bold);
    sl->addWidget(m_italic);
    sl->addWidget(m_underline);
    f->addRow(styles);
    m_align = new QComboBox(page);
    m_align->setObjectName(QStringLiteral("cmbAlinhamento"));
    m_align->addItems({tr("Esquerda"), tr("Centro"), tr("Direita"), tr("Justificado")});
    f->addRow(tr("Alinhamento"), m_align);
    m_format = new QComboBox(page);
    m_format->setObjectName(QStringLiteral("cmbFormato"));
    m_format->setEditable(true);
    m_format->addItems(kFormats);
    f->addRow(tr("Formato"), m_format);
    m_blankZero = new QCheckBox(tr("Em branco quando zero"), page);
    m_blankZero->setObjectName(QStringLiteral("chkBrancoZero"));
    f->addRow(m_blankZero);
    m_visible = new QCheckBox(tr("Visível"), page);
    m_visible->setObjectName(QStringLiteral("chkVisivel"));
    f->addRow(m_visible);
    m_wrap = new QCheckBox(tr("Quebra de linha"), page);
    m_wrap->setObjectName(QStringLiteral("chkQuebra"));
    f->addRow(m_wrap);
    m_stretch = new QCheckBox(tr("Esticar com o conteúdo"), page);
    m_stretch->setObjectName(QStringLiteral("chkEsticar"));
    f->addRow(m_stretch);
    m_pen = new QDoubleSpinBox(page);
    m_pen->setObjectName(QStringLiteral("spnBorda"));
    m_pen->setRange(0, 20);
    m_pen->setDecimals(2);
    m_pen->setSingleStep(0.25);
    m_pen->setSuffix(QStringLiteral(" pt"));
    m_pen->setKeyboardTracking(false);
    f->addRow(tr("Borda / traço"), m_pen);
    m_double = new QCheckBox(tr("Linha dupla"), page);
    m_double->setObjectName(QStringLiteral("chkDupla"));
    f->addRow(m_double);
    m_fill = new QPushButton(tr("Preenchimento..."), page);
    m_fill->setObjectName(QStringLiteral("btnPreenchimento"));
    m_fill->setAutoDefault(false); // Enter in a field must not open the colour dialog
    f->addRow(tr("Cor"), m_fill);
    m_image = new QPushButton(tr("Carregar imagem..."), page);
    m_image->setObjectName(QStringLiteral("btnImagem"));
    // Enter in a field must not open the file dialog, for the same reason as the colour button
    // above.
    m_image->setAutoDefault(false);
    f->addRow(tr("Imagem"), m_image);
    m_openSub = new QPushButton(tr("Editar sub-relatório"), page);
    m_openSub->setObjectName(QStringLiteral("btnEditarSubrelatorio"));
    m_openSub->setAutoDefault(false);
    f->addRow(m_openSub);
    m_x = mmSpin(QStringLiteral("spnEsquerda"));
    m_y = mmSpin(QStringLiteral("spnTopo"));
    m_w = mmSpin(QStringLiteral("spnLargura"));
    m_h = mmSpin(QStringLiteral("spnAltura"));
    f->addRow(tr("Esquerda"), m_x);
    f->addRow(tr("Topo"), m_y);
    f->addRow(tr("Largura"), m_w);
    f->addRow(tr("Altura"), m_h);
    scroll->setWidget(page);
    m_stack->addWidget(scroll);

    // ---- band page
    auto *bandPage = new QWidget(m_stack);
    auto *bf = new QFormLayout(bandPage);
    m_bandName = new QLabel(bandPage);
    m_bandName->setStyleSheet(QStringLiteral("font-weight: bold"));
    bf->addRow(m_bandName);
    // mmSpin parents the box to the inspector; it is moved under the band page, where its row
    // lives.
    m_bandHeight = mmSpin(QStringLiteral("spnAlturaBanda"));
    m_bandHeight->setParent(bandPage);
    bf->addRow(tr("Altura"), m_bandHeight);
    m_bandVisible = new QCheckBox(tr("Visível"), bandPage);
    m_bandVisible->setObjectName(QStringLiteral("chkBandaVisivel"));
    bf->addRow(m_bandVisible);
    // Holds the group settings; refresh shows it only when the selected band heads or foots a
    // group.
    m_groupBox = new QWidget(bandPage);
    auto *gf = new QFormLayout(m_groupBox);
    gf->setContentsMargins(0, 8, 0, 0);
    m_groupField = new QComboBox(m_groupBox);
    m_groupField->setObjectName(QStringLiteral("cmbCampoGrupo"));
    m_groupField->setEditable(true);
    gf->addRow(tr("Quebra pelo campo"), m_groupField);
    m_reprint = new QCheckBox(tr("Repetir cabeçalho em nova página"), m_groupBox);
    m_reprint->setObjectName(QStringLiteral("chkRepetir"));
    gf->addRow(m_reprint);
    m_newPage = new QCheckBox(tr("Cada grupo em nova página"), m_groupBox);
    m_newPage->setObjectName(QStringLiteral("chkNovaPagina"));
    gf->addRow(m_newPage);
    m_keepTogether = new QCheckBox(tr("Manter o grupo junto"), m_groupBox);
    m_keepTogether->setObjectName(QStringLiteral("chkManterJunto"));
    gf->addRow(m_keepTogether);
    bf->addRow(m_groupBox);
    m_stack->addWidget(bandPage);

    // ---- edits
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        const QString n = m_name->text().trimmed();
        if (n.isEmpty() || m_doc->selection().elements.size() != 1)
            return;
        const rpt::Element *cur = m_doc->element(m_doc->selection().elements.first());
        if (!cur || cur->name == n)
            return;
        if (m_doc->nameTaken(n)) {
            m_name->setText(cur->name); // names identify elements: keep them unique
            return;
        }
        applyElements(tr("Nome"), [n](rpt::Element &e) { e.name = n; });
    });
    // Commits on editingFinished, so each finished edit is one undo step and each keystroke is
    // not.
    connect(m_text, &QLineEdit::editingFinished, this, [this] {
        const QString t = m_text->text();
        applyElements(tr("Texto"), [t](rpt::Element &e) {
            if (hasText(e.type))
                e.text = t;
        });
    });
    // textChanged fires on every key. mergeId 1 joins the consecutive steps on the same selection
    // into one undo step. The setPlainText in refresh also emits this signal, but m_updating makes
    // applyElements ignore it.
    connect(m_longText, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = m_longText->toPlainText();
        applyElements(
            tr("Texto"),
            [t](rpt::Element &e) {
                if (hasText(e.type))
                    e.text = t;
            },
            1);
    });
    // m_richShown records what was just sent, so the refresh that follows this change sees the
    // same text and does not reload the field, which keeps the caret. mergeId 2 keeps these steps
    // apart from the plain-text ones.
    connect(m_rich, &RichTextField::changed, this, [this] {
        const QString t = m_rich->content();
        m_richShown = t;
        applyElements(
            tr("Texto"),
            [t](rpt::Element &e) {
                if (e.type == rpt::ElementType::RichText)
                    e.text = t;
            },
            2);
    });
    // A pipeline that matches the report's own, ignoring case, is stored as empty so the element
    // goes on following the report's pipeline. For example, with the report on "Orders", choosing
    // "ORDERS" clears the element's pipeline.
    connect(m_pipeline, &QComboBox::activated, this, [this] {
        const QString p = m_pipeline->currentText().trimmed();
        const QString own = p.compare(m_doc->report().pipeline, Qt::CaseInsensitive) == 0 ? QString() : p;
        applyElements(tr("Dados"), [own](rpt::Element &e) {
            if (hasField(e.type))
                e.pipeline = own;
        });
    });
    // Shared by the combo's activated signal and its line edit's editingFinished signal, so both
    // picking and typing a field name commit it.
    auto fieldEdited = [this] {
        const QString fl = m_field->currentText().trimmed();
        applyElements(tr("Campo"), [fl](rpt::Element &e) {
            if (hasField(e.type) && (e.type != rpt::ElementType::Label || !e.field.isEmpty()))
                e.field = fl;
        });
    };
    connect(m_field, &QComboBox::activated, this, fieldEdited);
    connect(m_field->lineEdit(), &QLineEdit::editingFinished, this, fieldEdited);
    // The item index is cast straight to SystemVarType, so the items must stay in the enum's
    // order.
    connect(m_sysVar, &QComboBox::activated, this, [this](int i) {
        applyElements(tr("Valor"), [i](rpt::Element &e) {
            if (e.type == rpt::ElementType::SystemVar)
                e.sysVar = rpt::SystemVarType(i);
        });
    });
    auto fontEdited = [this] {
        const QString fam = m_font->currentText().trimmed();
        applyElements(tr("Fonte"), [fam](rpt::Element &e) { e.font.family = fam; });
    };
    connect(m_font, &QComboBox::activated, this, fontEdited);
    connect(m_font->lineEdit(), &QLineEdit::editingFinished, this, fontEdited);
    // Applies the size to every selected element, whatever its type; zero means the report's size.
    connect(m_size, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        applyElements(tr("Tamanho da fonte"), [v](rpt::Element &e) { e.font.size = v; });
    });
    connect(m_bold, &QCheckBox::toggled, this, [this](bool b) {
        applyElements(tr("Negrito"), [b](rpt::Element &e) { e.font.bold = b; });
    });
    connect(m_italic, &QCheckBox::toggled, this, [this](bool b) {
        applyElements(tr("Itálico"), [b](rpt::Element &e) { e.font.italic = b; });
    });
    connect(m_underline, &QCheckBox::toggled, this, [this](bool b) {
        applyElements(tr("Sublinhado"), [b](rpt::Element &e) { e.font.underline = b; });
    });
    // As with system variables, the item order here must match rpt::Align's order.
    connect(m_align, &QComboBox::activated, this, [this](int i) {
        applyElements(tr("Alinhamento"), [i](rpt::Element &e) { e.align = rpt::Align(i); });
    });
    auto formatEdited = [this] {
        const QString m = m_format->currentText().trimmed();
        applyElements(tr("Formato"), [m](rpt::Element &e) { e.displayFormat = m; });
    };
    connect(m_format, &QComboBox::activated, this, formatEdited);
    connect(m_format->lineEdit(), &QLineEdit::editingFinished, this, formatEdited);
    connect(m_blankZero, &QCheckBox::toggled, this, [this](bool b) {
        applyElements(tr("Em branco quando zero"), [b](rpt::Element &e) { e.blankWhenZero = b; });
    });
    connect(m_visible, &QCheckBox::toggled, this, [this](bool b) {
        applyElements(tr("Visível"), [b](rpt::Element &e) { e.visible = b; });
    });
    connect(m_wrap, &QCheckBox::toggled, this, [this](bool b) {
        applyElements(tr("Quebra de linha"), [b](rpt::Element &e) { e.wordWrap = b; });
    });
    // One box drives two properties. Lines and rects get stretchWithBand, other types get stretch,
    // and refresh shows whichever one fits the first selected element.
    connect(m_stretch, &QCheckBox::toggled, this, [this](bool b) {
        applyElements(tr("Esticar"), [b](rpt::Element &e) {
            if (e.type == rpt::ElementType::Line || e.type == rpt::ElementType::Rect)
                e.stretchWithBand = b;
            else
                e.stretch = b;
        });
    });
    connect(m_pen, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        applyElements(tr("Traço"), [v](rpt::Element &e) { e.penWidth = v; });
    });
    connect(m_double, &QCheckBox::toggled, this, [this](bool b) {
        applyElements(tr("Linha dupla"), [b](rpt::Element &e) { e.doubleLine = b; });
    });
    // The dialog starts from the first selected element's colour: the fill for a rect, the text or
    // line colour otherwise. Cancelling yields an invalid colour and no step. In a mixed
    // selection, rects get the fill and every other element gets the colour.
    connect(m_fill, &QPushButton::clicked, this, [this] {
        const rpt::Element *e = m_doc->selection().elements.isEmpty() ? nullptr
                                                                       : m_doc->element(m_doc->selection().elements.first());
        if (!e)
            return;
        const bool isRect = e->type == rpt::ElementType::Rect;
        const QColor c = QColorDialog::getColor(isRect ? e->fill : e->color, this, tr("Cor"),
                                                QColorDialog::ShowAlphaChannel);
        if (!c.isValid())
            return;
        applyElements(tr("Cor"), [c](rpt::Element &el) {
            if (el.type == rpt::ElementType::Rect)
                el.fill = c;
            else
                el.color = c;
        });
    });
    // Only one selected element can be opened, and enterSubreport refuses any element that is not
    // a sub-report.
    connect(m_openSub, &QPushButton::clicked, this, [this] {
        if (m_doc->selection().elements.size() == 1)
            m_doc->enterSubreport(m_doc->selection().elements.first());
    });
    // Any image that loads is re-encoded to PNG bytes and stored in the element. Its field is
    // cleared so it prints the stored picture. refresh treats an Image with data as not
    // data-aware, so the data and field rows hide after a load.
    connect(m_image, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, tr("Imagem"), QString(),
                                                          tr("Imagens (*.png *.jpg *.jpeg *.bmp)"));
        if (path.isEmpty())
            return;
        QImage img(path);
        if (img.isNull())
            return;
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        applyElements(tr("Imagem"), [bytes](rpt::Element &e) {
            if (e.type == rpt::ElementType::Image) {
                e.imageData = bytes;
                e.field.clear();
            }
        });
    });
    // which is 0 for left, 1 for top, 2 for width and 3 for height. Moving keeps the size, and
    // resizing keeps the top-left corner. For example, a rect at (10, 5) sized 40 x 8 with left
    // set to 20 becomes (20, 5) sized 40 x 8. Every selected element gets the same value.
    auto geometry = [this](int which, double v) {
        applyElements(tr("Posição"), [which, v](rpt::Element &e) {
            QRectF r = e.rect;
            switch (which) {
            case 0: r.moveLeft(v); break;
            case 1: r.moveTop(v); break;
            case 2: r.setWidth(v); break;
            case 3: r.setHeight(v); break;
            }
            e.rect = r;
        });
    };
    connect(m_x, &QDoubleSpinBox::valueChanged, this, [geometry](double v) { geometry(0, v); });
    connect(m_y, &QDoubleSpinBox::valueChanged, this, [geometry](double v) { geometry(1, v); });
    connect(m_w, &QDoubleSpinBox::valueChanged, this, [geometry](double v) { geometry(2, v); });
    connect(m_h, &QDoubleSpinBox::valueChanged, this, [geometry](double v) { geometry(3, v); });

    // Band edits act on the selection's band, the one shown on the band page.
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        applyBand(tr("Altura da banda"), [v](rpt::Band &b, rpt::Group *) { b.height = v; });
    });
    connect(m_bandVisible, &QCheckBox::toggled, this, [this](bool v) {
        applyBand(tr("Banda visível"), [v](rpt::Band &b, rpt::Group *) { b.visible = v; });
    });
    // An empty field is ignored, so a group always keeps a field to break on; the edit does
    // nothing when the band belongs to no group.
    auto groupField = [this] {
        const QString fl = m_groupField->currentText().trimmed();
        applyBand(tr("Campo do grupo"), [fl](rpt::Band &, rpt::Group *g) {
            if (g && !fl.isEmpty())
                g->field = fl;
        });
    };
    connect(m_groupField, &QComboBox::activated, this, groupField);
    connect(m_groupField->lineEdit(), &QLineEdit::editingFinished, this, groupField);
    connect(m_reprint, &QCheckBox::toggled, this, [this](bool v) {
        applyBand(tr("Repetir cabeçalho"), [v](rpt::Band &, rpt::Group *g) {
            if (g)
                g->reprintHeader = v;
        });
    });
    connect(m_newPage, &QCheckBox::toggled, this, [this](bool v) {
        applyBand(tr("Nova página"), [v](rpt::Band &, rpt::Group *g) {
            if (g)
                g->newPage = v;
        });
    });
    connect(m_keepTogether, &QCheckBox::toggled, this, [this](bool v) {
        applyBand(tr("Manter junto"), [v](rpt::Band &, rpt::Group *g) {
            if (g)
                g->keepTogether = v;
        });
    });

    // Both the layout and the selection can change what the page shows, so either signal refills
    // it.
    connect(doc, &DesignDocument::selectionChanged, this, &Inspector::refresh);
    connect(doc, &DesignDocument::changed, this, &Inspector::refresh);
    refresh();
}

// m_updating stops the signals that refresh causes, such as setChecked emitting toggled, from
// turning into undo steps. With nothing selected there is nothing to edit. Refs are read from the
// selection that apply passes in and index the bands of the report copy it is given. The change
// never abandons.
void Inspector::applyElements(const QString &what, const ElementEdit &edit, int mergeId)
{
    if (m_updating || m_doc->selection().elements.isEmpty())
        return;
    m_doc->apply(what, [&](rpt::Report &r, Selection &s) {
        auto bands = r.bands();
        for (const ElementRef &ref : s.elements)
            edit(bands[size_t(ref.band)]->elements[size_t(ref.index)]);
        return true;
    }, mergeId);
}

// The group is found by comparing each group's header and footer addresses with the band in the
// copy being changed. When none matches, the edit gets nullptr and its group fields stay
// untouched.
void Inspector::applyBand(const QString &what, const std::function<void(rpt::Band &, rpt::Group *)> &edit)
{
    if (m_updating)
        return;
    const int b = m_doc->selection().band;
    m_doc->apply(what, [&](rpt::Report &r, Selection &) {
        rpt::Band *band = r.bands()[size_t(b)];
        rpt::Group *group = nullptr;
        for (rpt::Group &g : r.groups)
            if (&g.header == band || &g.footer == band)
                group = &g;
        edit(*band, group);
        return true;
    });
}

// The catalog is keyed by upper-case pipeline, so any spelling finds its fields; an unknown
// pipeline leaves the list empty.
void Inspector::fillFields(const QString &pipeline)
{
    m_field->clear();
    m_field->addItems(m_doc->catalog().fields.value(pipeline.toUpper()));
}

// Focuses the first of the text, rich text, long text and field editors that refresh left visible,
// so it shows the one that fits the selected element.
void Inspector::focusText()
{
    if (m_text->isVisible()) {
        m_text->setFocus();
        m_text->selectAll();
    } else if (m_rich->isVisible()) {
        m_rich->edit->setFocus();
    } else if (m_longText->isVisible()) {
        m_longText->setFocus();
    } else if (m_field->isVisible()) {
        m_field->setFocus();
    }
}

// Fills the page that fits the selection. Every setter here can emit a change signal, which the
// m_updating flag turns into a no-op until the end.
void Inspector::refresh()
{
    m_updating = true;
    const Selection &sel = m_doc->selection();
    // The element page's form: the scroll area at index 0, its inner page, and that page's layout.
    auto *form = static_cast<QFormLayout *>(static_cast<QScrollArea *>(m_stack->widget(0))->widget()->layout());
    // Hides the form row and also the field and its label themselves, since focusText and other
    // code test the widgets' own visibility.
    auto showRow = [form](QWidget *w, bool on) {
        form->setRowVisible(w, on);
        w->setVisible(on);
        if (QWidget *label = form->labelForField(w))
            label->setVisible(on);
    };
    if (!sel.elements.isEmpty()) {
        m_stack->setCurrentIndex(0);
        // The first selected element decides which rows show and what they hold. Edits still reach
        // every selected element, each one filtered by its own type.
        const rpt::Element &e = *m_doc->element(sel.elements.first());
        const bool many = sel.elements.size() > 1;
        using T = rpt::ElementType;
        m_kind->setText(many ? tr("%1 elementos selecionados").arg(sel.elements.size())
                             : tr("%1 \"%2\"").arg(typeName(e.type), e.name));
        // Missing fields are gathered over the whole selection, not just the first element.
        QStringList missing;
        for (const ElementRef &r : sel.elements)
            if (m_doc->missingField(*m_doc->element(r)))
                missing << m_doc->element(r)->field;
        m_warning->setText(missing.isEmpty() ? QString()
                                             : tr("O campo %1 não existe nos dados do relatório: será impresso em branco.")
                                                   .arg(missing.join(QStringLiteral(", "))));
        showRow(m_warning, !missing.isEmpty());
        m_name->setText(e.name);
        showRow(m_name, !many);
        const bool longText = e.type == T::Memo || e.type == T::RichText;
        m_text->setText(e.text);
        // The one-line editor is for labels and variables without a field; a field-bound label
        // shows the data rows instead.
        showRow(m_text, hasText(e.type) && !longText && e.field.isEmpty());
        // Compared first so that typing, which goes through apply and back into refresh, does not
        // reset the text and move the caret.
        if (m_longText->toPlainText() != e.text)
            m_longText->setPlainText(e.text);
        showRow(m_longText, e.type == T::Memo && e.field.isEmpty());
        const bool rich = e.type == T::RichText && e.field.isEmpty() && !many;
        if (rich) {
            // Reloaded only when the text changed elsewhere (undo, another
            // element), so typing keeps its caret.
            if (e.text != m_richShown) {
                m_rich->setContent(e.text);
                m_richShown = e.text;
            }
            // Offers the fields of the element's pipeline in upper case inside angle brackets; a
            // field "name" becomes "<NAME>".
            QStringList names;
            for (const QString &fld : m_doc->catalog().fields.value(m_doc->pipelineOf(e).toUpper()))
                names << u'<' + fld.toUpper() + u'>';
            m_rich->setPlaceholders(names);
            // The rich editor shows text in the element's font, using the report's family when the
            // element has none and the report's size when its size is zero or less.
            rpt::FontSpec base = e.font;
            if (base.family.isEmpty())
                base.family = m_doc->report().font.family;
            if (base.size <= 0)
                base.size = m_doc->report().font.size;
            base.family = rpt::fonts::resolveFamily(base.family);
            m_rich->setBaseFont(rpt::fonts::qfont(base));
        }
        showRow(m_rich, rich);
        // DBText and Calc always read data. Memo, RichText and Label do when they have a field,
        // and Image does when it has no stored picture or has a field.
        const bool dataAware = e.type == T::DBText || e.type == T::Calc ||
                               (hasField(e.type) && e.type != T::Label && !e.field.isEmpty()) ||
                               (e.type == T::Image && e.imageData.isEmpty()) || (e.type == T::Label && !e.field.isEmpty());
        const QString pipe = m_doc->pipelineOf(e);
        // Refilled on each refresh because the catalog and the element's pipeline may have
        // changed; the field list then follows that pipeline.
        m_pipeline->clear();
        m_pipeline->addItems(m_doc->catalog().pipelines);
        m_pipeline->setCurrentText(pipe);
        fillFields(pipe);
        m_field->setCurrentText(e.field);
        showRow(m_pipeline, dataAware);
        showRow(m_field, dataAware);
        m_sysVar->setCurrentIndex(int(e.sysVar));
        showRow(m_sysVar, e.type == T::SystemVar);
        const bool font = hasFont(e.type);
        const rpt::FontSpec &fs = e.font;
        // An element without a family shows the report's family, which it prints in.
        m_font->setCurrentText(fs.family.isEmpty() ? m_doc->report().font.family : fs.family);
        m_size->setValue(fs.size);
        m_bold->setChecked(fs.bold);
        m_italic->setChecked(fs.italic);
        m_underline->setChecked(fs.underline);
        m_align->setCurrentIndex(int(e.align));
        showRow(m_font, font);
        showRow(m_size, font);
        showRow(m_bold->parentWidget(), font);
        showRow(m_align, font);
        m_format->setCurrentText(e.displayFormat);
        showRow(m_format, e.type == T::DBText || e.type == T::Calc || e.type == T::SystemVar || e.type == T::Label);
        m_blankZero->setChecked(e.blankWhenZero);
        showRow(m_blankZero, e.type == T::DBText || e.type == T::Calc);
        m_visible->setChecked(e.visible);
        m_wrap->setChecked(e.wordWrap);
        showRow(m_wrap, e.type == T::Label || e.type == T::DBText);
        const bool shape = e.type == T::Line || e.type == T::Rect;
        m_stretch->setChecked(shape ? e.stretchWithBand : e.stretch);
        // The stretch box shows for every type except Image and SystemVar, acting on the property
        // that the toggle handler picks.
        showRow(m_stretch, e.type != T::Image && e.type != T::SystemVar);
        m_pen->setValue(e.penWidth);
        showRow(m_pen, shape);
        m_double->setChecked(e.doubleLine);
        showRow(m_double, e.type == T::Line);
        // The colour button shows for every type but Image, and its caption names what it sets.
        showRow(m_fill, e.type != T::Image);
        m_fill->setText(e.type == T::Rect ? tr("Preenchimento...") : tr("Cor do texto / traço..."));
        showRow(m_image, e.type == T::Image);
        // Shown only when the element really holds a sub-report, so the button never opens an
        // empty one.
        showRow(m_openSub, e.type == T::SubReport && e.subreport && !many);
        m_x->setValue(e.rect.x());
        m_y->setValue(e.rect.y());
        m_w->setValue(e.rect.width());
        m_h->setValue(e.rect.height());
    } else {
        // A band index outside the document's bands leaves the band page's fields as they were.
        m_stack->setCurrentIndex(1);
        const int b = sel.band;
        if (b >= 0 && b < m_doc->bandCount()) {
            const rpt::Band &band = m_doc->band(b);
            m_bandName->setText(tr("Banda %1 (%2)").arg(m_doc->bandCaption(b), band.name));
            m_bandHeight->setValue(band.height);
            m_bandVisible->setChecked(band.visible);
            const rpt::Group *g = m_doc->groupOf(b);
            m_groupBox->setVisible(g != nullptr);
            if (g) {
                m_groupField->clear();
                // Group break fields come from the report's own pipeline, since groups break on
                // the report's data.
                m_groupField->addItems(m_doc->catalog().fields.value(m_doc->report().pipeline.toUpper()));
                m_groupField->setCurrentText(g->field);
                m_reprint->setChecked(g->reprintHeader);
                m_newPage->setChecked(g->newPage);
                m_keepTogether->setChecked(g->keepTogether);
            }
        }
    }
    form->invalidate(); // hidden rows give their room back at once
    // Cleared last, so edits made from here on become undo steps again.
    m_updating = false;
}

}
