#pragma once
// The editable demonstrative window: the report window with a grid of the
// rows the user types (kept in the demonstrative's XML data file), hint
// labels, optional header texts and "&Ok", which stores the rows. One class
// serves every editable demonstrative; what differs is its Description.
#include "demonstratives/editable/editable.h"
#include "framework/reportwindow.h"
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <memory>

class QLineEdit;

// The rows of `cdsDados` as the grid shows and edits them.
class EditableRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    EditableRowsModel(const editable::Description &d, std::shared_ptr<Dataset> rows, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    const editable::GridColumn &column(int c) const { return m_grid.at(c); }
    const Field &field(int c) const { return m_rows->field(m_cols.at(c)); }
    int fieldWidth(int c) const;
    std::shared_ptr<Dataset> rows() const { return m_rows; }

    int insertEmptyRow(int before); // returns the new row
    void removeDataRow(int row);
    bool rowIsEmpty(int row) const;

    // Text the grid shows for a value, and the value of typed text (false
    // when it is not one: letters in a number column).
    static QString display(const Field &f, const QVariant &v);
    static bool parse(const Field &f, const QString &text, int width, QVariant *out);

private:
    // Copies: the grid may outlive the window's module while it goes.
    QList<editable::GridColumn> m_grid;
    QList<int> m_widths;
    std::shared_ptr<Dataset> m_rows;
    QList<int> m_cols;
    bool m_groups = false;
};

// Editors that take only what the column holds (whole numbers, amounts,
// texts up to the field's width).
class EditableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The grid: arrow keys move; moving down past the last row or Insert starts
// a new row, which goes again if left empty; Ctrl+Del deletes the row after
// asking. The window's row rules may cancel either.
class EditableGrid : public QTableView {
    Q_OBJECT
public:
    explicit EditableGrid(QWidget *parent = nullptr);
    EditableRowsModel *rowsModel() const { return static_cast<EditableRowsModel *>(model()); }
    // Finishes the cell being typed, as leaving it would.
    void commitEdit();
    QLineEdit *editor() const; // the cell editor open, if any
    void setRules(std::function<bool()> mayInsert, std::function<bool()> mayDelete);
    void newRow(bool atEnd);
    void deleteRow();
    // The first n columns stay in place while the others scroll sideways.
    void setFixedColumns(int n);
    QTableView *fixedPart() const { return m_fixed; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void resizeEvent(QResizeEvent *e) override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

private:
    void placeFixedPart();
    int fixedWidth() const;
    QTableView *m_fixed = nullptr;
    int m_fixedCount = 0;
    std::function<bool()> m_mayInsert, m_mayDelete;
    int m_pendingRow = -1; // a new row not typed into yet
};

class EditableDemoWindow : public ReportWindow {
    Q_OBJECT
public:
    // Opens the demonstrative's data file (creating it with the preset rows
    // the first time); an unreadable file raises AppError naming it.
    EditableDemoWindow(const QString &id, ReportContext &ctx, QWidget *parent = nullptr);
    static WindowRegistry::Factory factory(const QString &id);

    editable::Module &editableModule() { return static_cast<editable::Module &>(module()); }
    const editable::Description &definition() { return editableModule().definition(); }
    std::shared_ptr<Dataset> rows() const { return m_rows; }
    QString dataPath() const { return m_path; }

    // Where data files are kept (tests); empty = Retorna_Diretorio("D").
    static void setDataFolder(const QString &folder);
    static QString dataFolderSetting();

    QPushButton *btnOK = nullptr;
    EditableGrid *wwDBGrid1 = nullptr;
    QList<QLineEdit *> headerEdits; // EdUn, EdEn, ... by description order

    void FormShow();
    void btnOKClick();
    void BtnImprimirClick() override;

protected:
    void collectOptions(ReportContext &ctx) override;

private:
    std::shared_ptr<Dataset> m_rows;
    QString m_path;
};
