/*
 * A modal picker that lists the rows of TABEMPRESA in a two-column grid of code and name. The list
 * is queried afresh through the injected LookupQuery each time the program shows the window. The
 * rows are kept in m_cdsEntidade, so EMPRESA() and NOME() read the chosen row from the dataset,
 * not from the grid cells. Each button stores its Answer in m_tag before closing.
 * applyEntidadeChoice then turns that tag into the report's entity filter and the title text.
 */
#include "entidade.h"
#include "reportcontext.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

// Builds the widgets only and runs no query; the list is loaded by showEvent. CustomizeWindowHint
// with only WindowTitleHint keeps a title bar without the default window buttons.
TFrmEntidade::TFrmEntidade(LookupQuery query, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_query(std::move(query))
{
    setObjectName(QStringLiteral("FrmEntidade"));
    setWindowTitle(QStringLiteral("Entidade"));
    setModal(true);
    resize(520, 340);

    lblTitulo = new QLabel(QStringLiteral("   Selecione a Entidade"), this);
    QFont f = lblTitulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lblTitulo->setFont(f);
    lblTitulo->setFrameShape(QFrame::Panel);
    lblTitulo->setFrameShadow(QFrame::Raised);
    lblTitulo->setMinimumHeight(32);

    grid = new QTableWidget(0, 2, this);
    grid->setObjectName(QStringLiteral("grdEntidade"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Entidade")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setStretchLastSection(true);
    // The code column is fixed at 70 pixels, and the name column takes the rest because the last
    // section stretches.
    grid->setColumnWidth(0, 70);

    btnOK = new QPushButton(QStringLiteral("&Confirmar"), this);
    BitBtn1 = new QPushButton(QStringLiteral("&Todos"), this);
    btncancelar = new QPushButton(QStringLiteral("Cancela&r"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    btncancelar->setObjectName(QStringLiteral("btncancelar"));
    // Each button goes through finish with its Answer, so m_tag is set before exec() returns to
    // the caller.
    connect(btnOK, &QPushButton::clicked, this, [this] { finish(Confirmar); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { finish(Todos); });
    connect(btncancelar, &QPushButton::clicked, this, [this] { finish(Cancelar); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(btncancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitulo);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
}

void TFrmEntidade::openList()
{
    // The stored rows are emptied before the query runs. If the query throws, the emptied grid and
    // dataset still agree, and EMPRESA() and NOME() return empty strings.
    m_cdsEntidade = Dataset(QStringLiteral("cdsEntidade"));
    grid->setRowCount(0);
    // The columns EMPRESA and NOME are later read by name from these rows.
    Dataset ds = m_query(QStringLiteral("select * from TABEMPRESA"));
    ds.setName(QStringLiteral("cdsEntidade"));
    grid->setRowCount(ds.rowCount());
    for (int r = 0; r < ds.rowCount(); ++r) {
        grid->setItem(r, 0, new QTableWidgetItem(ds.text(r, "EMPRESA")));
        grid->setItem(r, 1, new QTableWidgetItem(ds.text(r, "NOME")));
    }
    m_cdsEntidade = std::move(ds);
    // Selecting row 0 means Confirmar picks the first entity when the user never clicks a row.
    if (grid->rowCount() > 0)
        grid->selectRow(0);
}

void TFrmEntidade::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only a show made by the program reloads the list. Spontaneous show events from the window
    // system keep the current list and selection.
    if (!e->spontaneous()) {
        grid->setFocus();
        openList();
    }
}

int TFrmEntidade::currentRow() const
{
    // With an empty list the result is -1, and EMPRESA() and NOME() then return empty strings.
    if (m_cdsEntidade.isEmpty())
        return -1;
    const int r = grid->currentRow();
    // With rows loaded but no current grid row, the first row is used. For example, 3 rows and a
    // grid currentRow of -1 give 0.
    return r >= 0 && r < m_cdsEntidade.rowCount() ? r : 0;
}

QString TFrmEntidade::EMPRESA() const
{
    const int r = currentRow();
    return r < 0 ? QString() : m_cdsEntidade.text(r, "EMPRESA");
}

QString TFrmEntidade::NOME() const
{
    const int r = currentRow();
    return r < 0 ? QString() : m_cdsEntidade.text(r, "NOME");
}

void TFrmEntidade::finish(int tag)
{
    m_tag = tag;
    done(tag == Cancelar ? QDialog::Rejected : QDialog::Accepted);
}

void TFrmEntidade::reject()
{
    // Closing by Esc records Cancelar, so applyEntidadeChoice changes nothing for it.
    m_tag = Cancelar;
    QDialog::reject();
}

bool applyEntidadeChoice(const TFrmEntidade &w, ReportContext &ctx, QString *titulo)
{
    // Tag 0, for a window never closed through finish or reject, falls to the default branch like
    // Cancelar.
    switch (w.Tag()) {
    // The title is the name followed by four spaces. The code is stored trimmed, but the name is
    // stored as read.
    case TFrmEntidade::Confirmar:
        *titulo = w.NOME() + QStringLiteral("    ");
        ctx.NomeEmpresaSel = w.NOME();
        ctx.EmpresaSel = w.EMPRESA().trimmed();
        return true;
    case TFrmEntidade::Todos:
        titulo->clear();
        ctx.EmpresaSel.clear();
        ctx.NomeEmpresaSel.clear();
        return true;
    default:
        return false;
    }
}
