/*
 * A modal search over fund links. The search text and the checkbox go to fundlink::carrega, whose
 * dataset is kept in m_cds and drawn as a tree of group nodes with their code nodes beneath. Each
 * change of the tree's current item runs PEGA, which finds the matching dataset row and moves
 * m_cursor there. value() reads fields from that row, and applyVinculoChoice copies group and code
 * into the report filter. The search runs on the first program-made show, on Procurar, on Enter in
 * the box and on each click of the checkbox.
 */
#include "localizavinculo.h"
#include "fundlink.h"
#include "messages.h"
#include "reportcontext.h"
#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

QColor TFrmPesquisaVinculo::groupBackground() { return QColor(0x33, 0x62, 0x73); }
QColor TFrmPesquisaVinculo::selectedBackground() { return QColor(0xF7, 0xDE, 0x9C); }

TFrmPesquisaVinculo::TFrmPesquisaVinculo(LookupQuery query, QWidget *parent)
    : QDialog(parent), m_query(std::move(query))
{
    setObjectName(QStringLiteral("FrmPesquisaVinculo"));
    setWindowTitle(QStringLiteral("Pesquisa de Vínculos"));
    setModal(true);
    resize(538, 363);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    btnprocura = new QPushButton(QStringLiteral("&Procurar"), this);
    btnprocura->setObjectName(QStringLiteral("btnprocura"));

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TreeView1->setAllColumnsShowFocus(true);
    // The user cannot collapse groups; CARREGA expands every node after building.
    TreeView1->setItemsExpandable(false);
    TreeView1->setExpandsOnDoubleClick(false);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setIndentation(18);
    QPalette pal = TreeView1->palette();
    // The same highlight is set for the active and inactive groups, so the chosen code looks the
    // same when focus is elsewhere.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::Highlight, selectedBackground());
        pal.setColor(g, QPalette::HighlightedText, Qt::black);
    }
    TreeView1->setPalette(pal);
    // The filter lets Enter in the tree press Confirmar; see eventFilter.
    TreeView1->installEventFilter(this);

    CHECK = new QCheckBox(QStringLiteral("Mostrar somente Vinculos com ficha ou conta"), this);
    CHECK->setObjectName(QStringLiteral("CHECK"));
    BtnOk = new QPushButton(QStringLiteral("&Confirmar"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    btncancel = new QPushButton(QStringLiteral("Cancela&r"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    // Enter belongs to the search box and the tree, never to a default button.
    for (QPushButton *b : {btnprocura, BtnOk, btncancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto *top = new QHBoxLayout;
    top->addWidget(Edit1, 1);
    top->addWidget(btnprocura);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(CHECK);
    bottom->addStretch();
    bottom->addWidget(BtnOk);
    bottom->addWidget(btncancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(TreeView1, 1);
    layout->addLayout(bottom);

    connect(btnprocura, &QPushButton::clicked, this, [this] { CARREGA(); });
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { CARREGA(); });
    // Uses clicked, not toggled, so only a user's click reloads; setChecked from code does not.
    connect(CHECK, &QCheckBox::clicked, this, [this] { CARREGA(); });
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
    // Fires on every move of the current item, keyboard moves included, so m_cursor follows the
    // tree.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { PEGA(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { TreeView1Click(item); });
    // On a group, the preceding single click has already moved the current item to the group's
    // first code, so the double click confirms that code.
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { BtnOk->click(); });
}

void TFrmPesquisaVinculo::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Later shows, and shows coming from the window system, keep the last search and tree.
    if (e->spontaneous() || m_loaded)
        return;
    // Centres the dialog on its screen's available area once, before the first load.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    m_loaded = true;
    CARREGA();
}

void TFrmPesquisaVinculo::CARREGA()
{
    // The destructor turns painting back on at every exit of CARREGA, including when the query
    // throws.
    struct Frozen {
        QWidget *w;
        ~Frozen() { w->setUpdatesEnabled(true); }
    } frozen{this};
    setUpdatesEnabled(false);

    // The query runs before the tree is cleared, so a failing query leaves the old tree and m_cds
    // in place.
    Dataset ds = fundlink::carrega(m_query, Edit1->text(), CHECK->isChecked());
    // Without the blocker, clear() would change the current item to null and run PEGA, which would
    // show its "double-click" box during every reload.
    const QSignalBlocker block(TreeView1);
    TreeView1->clear();
    // m_cds must hold the new rows before buildTree reads them.
    m_cds = std::move(ds);
    QFont groupFont(QStringLiteral("Arial"));
    groupFont.setBold(true);
    for (const fundlink::TreeGroup &g : fundlink::buildTree(m_cds)) {
        auto *root = new QTreeWidgetItem(TreeView1, {g.text});
        root->setFont(0, groupFont);
        root->setForeground(0, Qt::white);
        root->setBackground(0, groupBackground());
        for (const QString &code : g.codes)
            new QTreeWidgetItem(root, {code});
    }
    TreeView1->expandAll();
    // The walk over the rows ends on the last one.
    m_cursor = m_cds.rowCount() - 1;
    TreeView1->setFocus();
}

void TFrmPesquisaVinculo::PEGA()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    // There is no current item, for example after a search with no results.
    if (!node) {
        Messages::show(this, Messages::Box{QStringLiteral("Clique duas vezes sobre o grupo e escolha o vínculo!"),
                                           QStringLiteral("Atenção"), QMessageBox::NoIcon, QMessageBox::Ok,
                                           QMessageBox::NoButton});
        TreeView1->setFocus();
        return;
    }
    if (!node->parent())
        return; // a group node changes nothing
    // The item above is the group node for a group's first code and the preceding code node for
    // later ones. Its text goes to groupOfCodeNode as it is.
    QTreeWidgetItem *above = TreeView1->itemAbove(node);
    const QString group = fundlink::groupOfCodeNode(above ? above->text(0) : QString());
    const QString code = fundlink::codeOfCodeNode(node->text(0));
    // When either part cannot be found, the cursor keeps its previous row.
    if (group.isEmpty() || code.isEmpty())
        return;
    const int r = fundlink::locate(m_cds, group, code);
    // A pair missing from m_cds (r < 0) also keeps the previous row.
    if (r >= 0)
        m_cursor = r;
}

void TFrmPesquisaVinculo::TreeView1Click(QTreeWidgetItem *item)
{
    // Clicking a group that has codes moves the current item to its first code, which runs PEGA
    // through currentItemChanged.
    if (item && !item->parent() && item->childCount() > 0)
        TreeView1->setCurrentItem(item->child(0));
}

bool TFrmPesquisaVinculo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TreeView1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Both the main Return key and the keypad Enter are consumed here, so the tree never acts
        // on them.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BtnOk->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString TFrmPesquisaVinculo::value(const QString &field) const
{
    // One check covers both -1 and a cursor past the end of a reloaded, shorter list.
    if (m_cursor < 0 || m_cursor >= m_cds.rowCount())
        return QString();
    return m_cds.text(m_cursor, field);
}

VinculoChoice applyVinculoChoice(const TFrmPesquisaVinculo &w, ReportContext &ctx)
{
    // The four values fill editvincpre, editvinccod, LGRUPO and LCODIGO in that order. The field
    // names are read exactly as written, in mixed case.
    VinculoChoice c{w.value("vingrupo"), w.value("vincodigo"), w.value("VINGRUPONOME"), w.value("VINCODIGONOME")};
    // Only group and code go into the context; the two names are only returned for the labels.
    ctx.VinGrupoSel = c.editvincpre;
    ctx.VinCodigoSel = c.editvinccod;
    return c;
}
