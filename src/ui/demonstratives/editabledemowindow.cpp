/*
 * A dialog that edits a module's rows in a grid, then saves or prints them. EditableRowsModel
 * shows the dataset fields named by the description's grid columns and converts values to text and
 * back by field type. EditableDelegate limits what can be typed. EditableGrid adds insert and
 * delete keys, a pending new row that is dropped if left empty, and an optional frozen left part
 * made of a second view on the same model and selection. EditableDemoWindow builds header edits,
 * the grid and hints from the description, opens the data file in FormShow, saves on Ok and hands
 * a copy of the rows to the module before printing.
 */
#include "editabledemowindow.h"
#include "shell/appexception.h"
#include "shell/messages.h"
#include <QApplication>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// A function-local static shared by the whole process. A folder set through setDataFolder applies
// to every window created after it.
QString &dataFolder()
{
    static QString f;
    return f;
}

const QString kSaved = QStringLiteral("Dados Salvos !");
const QString kConfirmDelete = QStringLiteral("Excluir o registro?");

// A column of n characters. The 256 of a long text would make a cell wider
// than any screen; it stays at 100 and the text scrolls inside the cell.
int charsWidth(const QFontMetrics &fm, int chars) { return std::min(chars, 100) * fm.horizontalAdvance(QLatin1Char('n')) + 12; }

bool isWhole(FieldType t) { return t == FieldType::Integer || t == FieldType::BigInt; }
bool isReal(FieldType t) { return t == FieldType::Double || t == FieldType::Decimal; }
}

// --- model -----------------------------------------------------------------

EditableRowsModel::EditableRowsModel(const editable::Description &d, std::shared_ptr<Dataset> rows, QObject *parent)
    : QAbstractTableModel(parent), m_grid(d.grid), m_rows(std::move(rows))
{
    // m_cols maps each grid column to its dataset field index. m_widths holds the declared field
    // width, matched without regard to case; it is 0 when no field matches, and the last match
    // wins.
    for (const editable::GridColumn &c : m_grid) {
        m_cols << m_rows->fieldIndex(c.field);
        // If any column has a group, every title gets two lines.
        m_groups = m_groups || !c.group.isEmpty();
        int width = 0;
        for (const datapacket::Field &f : d.fields)
            if (f.name.compare(c.field, Qt::CaseInsensitive) == 0)
                width = f.width;
        m_widths << width;
    }
}

int EditableRowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows->rowCount(); }
int EditableRowsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_cols.size()); }

int EditableRowsModel::fieldWidth(int c) const { return m_widths.at(c); }

// Reals use Brazilian Portuguese, no grouping and the shortest form: 1234.5 shows as "1234,5".
// Null or invalid values show as empty text.
QString EditableRowsModel::display(const Field &f, const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    if (isReal(f.type)) {
        QLocale br(QLocale::Portuguese, QLocale::Brazil);
        br.setNumberOptions(QLocale::OmitGroupSeparator);
        return br.toString(values::toDouble(v), 'f', QLocale::FloatingPointShortest);
    }
    if (isWhole(f.type))
        return QString::number(v.toLongLong());
    if (f.type == FieldType::Date)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

bool EditableRowsModel::parse(const Field &f, const QString &typed, int width, QVariant *out)
{
    // Only numbers and dates are trimmed. Text keeps its spaces.
    const QString text = isWhole(f.type) || isReal(f.type) || f.type == FieldType::Date ? typed.trimmed() : typed;
    // Empty input stores null for every type and is accepted.
    if (text.isEmpty()) {
        *out = QVariant();
        return true;
    }
    if (isWhole(f.type)) {
        bool ok = false;
        const qlonglong v = text.toLongLong(&ok);
        // "3000000000" parses as a qlonglong, so it is kept for BigInt but rejected for Integer,
        // which must fit in 32 bits.
        if (!ok || (f.type == FieldType::Integer && (v < INT32_MIN || v > INT32_MAX)))
            return false;
        *out = f.type == FieldType::Integer ? QVariant(int(v)) : QVariant(v);
        return true;
    }
    if (isReal(f.type)) {
        // "1.234,56" as typed here, or "1234.56".
        QString t = text;
        // When there is a comma, dots are grouping marks: "1.234,56" becomes "1234.56". Without a
        // comma, "1.5" is read as 1.5.
        if (t.contains(u','))
            t = t.remove(u'.').replace(u',', u'.');
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return false;
        *out = v;
        return true;
    }
    if (f.type == FieldType::Date) {
        // Typed as the mask shows it, "31/12/2026".
        const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            return false;
        *out = d;
        return true;
    }
    *out = width > 0 ? text.left(width) : text;
    return true;
}

QVariant EditableRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Field &f = field(index.column());
    const QVariant v = m_rows->value(index.row(), m_cols.at(index.column()));
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The edit role returns the same formatted text as the display role, so the editor opens
        // with text that parse accepts back.
        return display(f, v);
    case Qt::TextAlignmentRole:
        return isWhole(f.type) || isReal(f.type) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                 : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool EditableRowsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || column(index.column()).readOnly)
        return false;
    QVariant v;
    // On a parse failure nothing is stored and false is returned, so the cell keeps its old value.
    if (!parse(field(index.column()), value.toString(), fieldWidth(index.column()), &v))
        return false;
    m_rows->setValue(index.row(), m_cols.at(index.column()), v);
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags EditableRowsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.isValid() && !column(index.column()).readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant EditableRowsModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Vertical)
        return QString();
    const editable::GridColumn &c = column(section);
    // A common title sits on a first line over its columns.
    return m_groups ? c.group + u'\n' + c.title : c.title;
}

// Out-of-range positions are clamped: -3 inserts at 0, and anything past the end appends.
int EditableRowsModel::insertEmptyRow(int before)
{
    before = std::clamp(before, 0, rowCount());
    beginInsertRows({}, before, before);
    m_rows->insertRow(before, {});
    endInsertRows();
    return before;
}

void EditableRowsModel::removeDataRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    m_rows->removeRow(row);
    endRemoveRows();
}

// Checks every dataset field, including fields not shown in the grid.
bool EditableRowsModel::rowIsEmpty(int row) const
{
    for (int c = 0; c < m_rows->fieldCount(); ++c)
        if (!values::isNullOrEmpty(m_rows->value(row, c)))
            return false;
    return true;
}

// --- editors ---------------------------------------------------------------

QWidget *EditableDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
    auto *ed = qobject_cast<QLineEdit *>(w);
    const auto *m = qobject_cast<const EditableRowsModel *>(index.model());
    if (!ed || !m)
        return w;
    const Field &f = m->field(index.column());
    // Integers allow up to 9 digits with an optional minus. Reals allow up to 18 digits and dots,
    // then an optional comma and up to 6 decimals, the format parse expects.
    if (isWhole(f.type))
        ed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,9}")), ed));
    else if (isReal(f.type))
        ed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[\\d.]{0,18}(,\\d{0,6})?")), ed));
    else if (m->fieldWidth(index.column()) > 0)
        ed->setMaxLength(m->fieldWidth(index.column()));
    return w;
}

// --- grid ------------------------------------------------------------------

EditableGrid::EditableGrid(QWidget *parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("wwDBGrid1"));
    setItemDelegate(new EditableDelegate(this));
    setTabKeyNavigation(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::SelectedClicked);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    horizontalHeader()->setTextElideMode(Qt::ElideNone);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(14); // the row indicator
}

void EditableGrid::setRules(std::function<bool()> mayInsert, std::function<bool()> mayDelete)
{
    m_mayInsert = std::move(mayInsert);
    m_mayDelete = std::move(mayDelete);
}

// commitData comes before closeEditor, so the typed text reaches setData before the editor goes
// away. Save, print and row changes call this first.
void EditableGrid::commitEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QLineEdit *ed = editor()) {
        commitData(ed);
        closeEditor(ed, QAbstractItemDelegate::NoHint);
    }
}

QLineEdit *EditableGrid::editor() const
{
    // Closed editors linger hidden until deleted; the open one is shown.
    for (QLineEdit *ed : viewport()->findChildren<QLineEdit *>())
        if (ed->isVisible())
            return ed;
    return nullptr;
}

// Inserts at the current row unless atEnd is set or there is no current cell. The new row stays
// pending until it is typed into or left.
void EditableGrid::newRow(bool atEnd)
{
    commitEdit();
    if (m_mayInsert && !m_mayInsert())
        return; // cancelled at once, without a word
    EditableRowsModel *m = rowsModel();
    const int col = std::max(0, currentIndex().column());
    const int at = atEnd || !currentIndex().isValid() ? m->rowCount() : currentIndex().row();
    const int row = m->insertEmptyRow(at);
    m_pendingRow = row;
    setCurrentIndex(m->index(row, col));
}

void EditableGrid::deleteRow()
{
    commitEdit();
    const int row = currentIndex().row();
    if (row < 0)
        return;
    if (m_mayDelete && !m_mayDelete())
        return; // refused silently
    if (!Messages::askYesNo(this, kConfirmDelete, QStringLiteral("Confirmação")))
        return;
    // Keeps m_pendingRow on the same row when a row above it is removed, or clears it when the
    // pending row itself goes.
    if (m_pendingRow == row)
        m_pendingRow = -1;
    else if (m_pendingRow > row)
        --m_pendingRow;
    rowsModel()->removeDataRow(row);
}

// Needs the model already set: FormShow calls setModel and sets the column widths before this, and
// the widths are copied here.
void EditableGrid::setFixedColumns(int n)
{
    m_fixedCount = n;
    if (n <= 0 || !model())
        return;
    // A second view over the same rows and selection, laid over the left
    // columns, as the fixed part of the grid.
    m_fixed = new QTableView(this);
    m_fixed->setObjectName(QStringLiteral("wwDBGrid1Fixo"));
    m_fixed->setModel(model());
    m_fixed->setSelectionModel(selectionModel());
    m_fixed->setFocusPolicy(Qt::NoFocus);
    m_fixed->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fixed->verticalHeader()->hide();
    m_fixed->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_fixed->horizontalHeader()->setDefaultAlignment(horizontalHeader()->defaultAlignment());
    m_fixed->horizontalHeader()->setTextElideMode(Qt::ElideNone);
    m_fixed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixed->setWordWrap(wordWrap());
    m_fixed->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    for (int c = 0; c < model()->columnCount(); ++c) {
        m_fixed->setColumnHidden(c, c >= n);
        if (c < n)
            m_fixed->setColumnWidth(c, columnWidth(c));
    }
    // Puts the fixed view above the main viewport, so it covers the left columns.
    viewport()->stackUnder(m_fixed);
    // The two vertical scroll bars follow each other, keeping the rows aligned.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_fixed->verticalScrollBar(), &QAbstractSlider::setValue);
    connect(m_fixed->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
    // A resized fixed column is copied to the fixed view, which is then placed again to its new
    // width.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int size) {
        if (c < m_fixedCount) {
            m_fixed->setColumnWidth(c, size);
            placeFixedPart();
        }
    });
    m_fixed->show();
    placeFixedPart();
}

int EditableGrid::fixedWidth() const
{
    int w = 0;
    for (int c = 0; c < m_fixedCount; ++c)
        w += columnWidth(c);
    return w;
}

void EditableGrid::placeFixedPart()
{
    if (!m_fixed)
        return;
    m_fixed->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // Starts after the vertical header and the frame. Its height covers the header and the
    // viewport, so the titles line up too.
    m_fixed->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), fixedWidth(),
                         viewport()->height() + horizontalHeader()->height());
}

void EditableGrid::resizeEvent(QResizeEvent *e)
{
    QTableView::resizeEvent(e);
    placeFixedPart();
}

void EditableGrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeFixedPart();
}

// After a move left, a cell hidden under the fixed part is scrolled clear. Example: scroll 200,
// cell at x 50 and fixed width 120 give 130, so the cell lands at the fixed part's edge.
QModelIndex EditableGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(action, modifiers);
    // Keep the cell reached out from under the fixed part.
    if (m_fixed && action == MoveLeft && current.column() >= m_fixedCount &&
        visualRect(current).topLeft().x() < fixedWidth()) {
        const int newValue = horizontalScrollBar()->value() + visualRect(current).topLeft().x() - fixedWidth();
        horizontalScrollBar()->setValue(newValue);
    }
    return current;
}

// Cells in the fixed columns never scroll the main view, since the fixed view always shows them.
void EditableGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!m_fixed || index.column() >= m_fixedCount)
        QTableView::scrollTo(index, hint);
}

void EditableGrid::keyPressEvent(QKeyEvent *e)
{
    const bool editing = state() == QAbstractItemView::EditingState;
    // Ctrl+Delete deletes even while editing. Insert adds a row only when no editor is open.
    if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier)) {
        deleteRow();
        return;
    }
    if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::NoModifier && !editing) {
        newRow(false);
        return;
    }
    // Down on the last row, or in an empty grid, appends a row.
    if (e->key() == Qt::Key_Down && e->modifiers() == Qt::NoModifier && rowsModel() &&
        (currentIndex().row() == rowsModel()->rowCount() - 1 || rowsModel()->rowCount() == 0)) {
        // Past the last row: a new one, unless the last is a new one not typed into.
        if (m_pendingRow >= 0 && m_pendingRow == currentIndex().row()) {
            commitEdit();
            if (rowsModel()->rowIsEmpty(m_pendingRow))
                return;
        }
        newRow(true);
        return;
    }
    QTableView::keyPressEvent(e);
}

// The removal is queued, so it runs after this handler returns. It then reads the current cell
// again and moves it up one if it lay below the removed row.
void EditableGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Leaving a new row that was never typed into cancels it.
    if (m_pendingRow >= 0 && previous.isValid() && previous.row() == m_pendingRow && current.row() != m_pendingRow) {
        const int row = m_pendingRow;
        m_pendingRow = -1;
        if (rowsModel()->rowIsEmpty(row)) {
            const QModelIndex keep = current;
            QMetaObject::invokeMethod(
                this,
                [this, row, keep] {
                    const int col = std::max(0, currentIndex().column());
                    int target = currentIndex().row();
                    rowsModel()->removeDataRow(row);
                    if (target > row)
                        --target;
                    if (target >= 0 && target < rowsModel()->rowCount())
                        setCurrentIndex(rowsModel()->index(target, col));
                },
                Qt::QueuedConnection);
        }
    }
}

// --- window ----------------------------------------------------------------

EditableDemoWindow::EditableDemoWindow(const QString &id, ReportContext &ctx, QWidget *parent)
    : ReportWindow(reports::Registry::create(id), ctx, parent)
{
    // Only modules derived from editable::Module are accepted. Any other id throws before the
    // window is built.
    if (!dynamic_cast<editable::Module *>(&module()))
        throw AppError(QStringLiteral("Relatório não disponível."));
    const editable::Description &d = definition();
    if (!dataFolder().isEmpty())
        editableModule().setDataFolder(dataFolder());

    if (!d.headerTexts.isEmpty()) {
        auto *form = new QFormLayout();
        for (const editable::HeaderText &h : d.headerTexts) {
            auto *ed = new QLineEdit(body());
            ed->setObjectName(h.edit);
            headerEdits << ed;
            form->addRow(h.caption, ed);
        }
        bodyLayout()->addLayout(form);
    }

    wwDBGrid1 = new EditableGrid(body());
    wwDBGrid1->setWordWrap(d.wordWrap);
    bodyLayout()->addWidget(wwDBGrid1, 1);
    for (const QString &hint : d.hints) {
        auto *l = new QLabel(hint, body());
        l->setWordWrap(true);
        l->setObjectName(QStringLiteral("lblDica"));
        bodyLayout()->addWidget(l);
    }

    // "&Ok" goes first among the buttons.
    btnOK = new QPushButton(QStringLiteral("&Ok"), BtnImprimir->parentWidget());
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // The button is placed before Imprimir only when that bar is a QHBoxLayout.
    if (auto *bl = qobject_cast<QHBoxLayout *>(BtnImprimir->parentWidget()->layout()))
        bl->insertWidget(bl->indexOf(BtnImprimir), btnOK);
    connect(btnOK, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { btnOKClick(); }); });

    FormShow();

    // Each column's width is added to a margin of 60, then the total is clamped: three columns of
    // 82 pixels give 306, which becomes 520.
    int width = 60;
    for (const editable::GridColumn &c : d.grid)
        width += charsWidth(wwDBGrid1->fontMetrics(), c.chars);
    resize(std::clamp(width, 520, 1100), 520);
}

WindowRegistry::Factory EditableDemoWindow::factory(const QString &id)
{
    return [id](ReportContext &ctx, QWidget *parent) -> QWidget * { return new EditableDemoWindow(id, ctx, parent); };
}

void EditableDemoWindow::setDataFolder(const QString &folder) { dataFolder() = folder; }
QString EditableDemoWindow::dataFolderSetting() { return dataFolder(); }

// The order matters: column widths are set before setFixedColumns, which copies them, and the
// model is set before the current cell.
void EditableDemoWindow::FormShow()
{
    m_path = editableModule().dataPath();
    m_rows = std::make_shared<Dataset>(editableModule().open(m_path));
    auto *model = new EditableRowsModel(definition(), m_rows, wwDBGrid1);
    wwDBGrid1->setModel(model);
    const editable::Description &d = definition();
    for (int c = 0; c < d.grid.size(); ++c)
        wwDBGrid1->setColumnWidth(c, charsWidth(wwDBGrid1->fontMetrics(), d.grid.at(c).chars));
    // Titles wrap on up to three lines.
    wwDBGrid1->horizontalHeader()->setFixedHeight(wwDBGrid1->fontMetrics().height() * 3 + 8);
    wwDBGrid1->setFixedColumns(d.fixedColumns);
    wwDBGrid1->setRules(
        [this] {
            const int max = definition().maxRows;
            // A negative maxRows means no limit.
            return max < 0 || m_rows->rowCount() <= max;
        },
        [this] { return !definition().noDelete; });
    if (m_rows->rowCount() > 0) {
        // The first row, on the first column one can type into.
        int col = 0;
        // Skips read-only columns, stopping at the last column even if that one is read-only too.
        while (col < d.grid.size() - 1 && d.grid.at(col).readOnly)
            ++col;
        wwDBGrid1->setCurrentIndex(model->index(0, col));
    }
}

void EditableDemoWindow::btnOKClick()
{
    wwDBGrid1->commitEdit();
    editableModule().save(m_path, *m_rows);
    Messages::show(this, {kSaved, QString(), QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::NoButton});
    accept();
}

void EditableDemoWindow::BtnImprimirClick()
{
    wwDBGrid1->commitEdit();
    // The rows as they stand in the grid, saved or not; the grid keeps them.
    editableModule().setRows(std::make_shared<Dataset>(*m_rows));
    ReportWindow::BtnImprimirClick();
}

void EditableDemoWindow::collectOptions(ReportContext &ctx)
{
    const editable::Description &d = definition();
    // Each header edit's text goes into ctx.options under its edit name, paired with the
    // description by position.
    for (int i = 0; i < headerEdits.size() && i < d.headerTexts.size(); ++i)
        ctx.options[d.headerTexts.at(i).edit] = headerEdits.at(i)->text();
}
