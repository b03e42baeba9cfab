#pragma once
#include "dataset.h"
#include "signatories.h"
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct ReportContext;

// The fund-link search dialog: groups and their codes in a tree; the answer
// is the current row of cdsLocVinculo when the dialog closes with Ok.
class TFrmPesquisaVinculo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPesquisaVinculo(LookupQuery query, QWidget *parent = nullptr);

    void CARREGA(); // builds the tree
    void PEGA();    // puts cdsLocVinculo on the chosen code

    const Dataset &cdsLocVinculo() const { return m_cds; }
    int cursor() const { return m_cursor; } // current row, -1 when none
    // A field of the current row; empty when the list is empty.
    QString value(const QString &field) const;

    QLineEdit *Edit1 = nullptr;
    QPushButton *btnprocura = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QCheckBox *CHECK = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *btncancel = nullptr;

    // Colours of the nodes (as the host writes them: $736233 and $9CDEF7).
    static QColor groupBackground();
    static QColor selectedBackground();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void TreeView1Click(QTreeWidgetItem *item);
    LookupQuery m_query;
    Dataset m_cds{QStringLiteral("cdsLocVinculo")};
    int m_cursor = -1;
    bool m_loaded = false;
};

// The main window's side of an Ok answer: the current row's group and code
// become the filter, and their names the labels.
struct VinculoChoice {
    QString editvincpre, editvinccod, LGRUPO, LCODIGO;
};
VinculoChoice applyVinculoChoice(const TFrmPesquisaVinculo &w, ReportContext &ctx);
