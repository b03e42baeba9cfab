/*
 * Builds and runs the modal layout designer. The dialog has a design tab (a draggable field tree,
 * a band canvas under sub-report tabs, and the inspector) and a preview tab that renders the
 * report from the layout being edited. Each editing command is a QAction that forwards to the
 * shared DesignDocument. The document's changed, selectionChanged and pathChanged signals drive
 * check marks, enabled states, the status line and the sub-report tabs. The field catalog comes
 * from building the report's data once at startup, while the preview rebuilds it each time its tab
 * opens. Layout::execute runs the dialog, merges the menus to hide into the owner's list, and
 * reports whether the layout was saved or differs from the one passed in.
 */
#include "layoutdesigner.h"
#include "bandcanvas.h"
#include "config.h"
#include "inspector.h"
#include "pagesetup.h"
#include "layout.h"
#include "preview/previewwindow.h"
#include "shell/messages.h"
#include "template.h"
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace designer {

namespace {

// Clipboard format for copied elements. Paste ignores clipboard contents that lack it, so plain
// text copied elsewhere is never pasted into the layout.
const char *kClipMime = "application/x-tcecv-layout";
// Dynamic property on the owner window holding upper-cased menu object names. execute adds to it
// after each run, and the constructor hides the listed menus when a designer opens from that
// owner.
const char *kHiddenProperty = "tcecvDesignerHiddenMenus";

// Small drawn icons: the palette and the align commands read at a glance
// without an image library.
QIcon drawnIcon(const std::function<void(QPainter &)> &draw)
{
    // 20x20 matches the icon size set on the toolbar and palette. The pixmap starts transparent,
    // and the callback paints over a dark 1.2 px pen that it may replace.
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2));
    draw(p);
    return QIcon(pm);
}

QIcon textIcon(const QString &t, bool bold = false, QColor c = QColor(0x20, 0x20, 0x20))
{
    return drawnIcon([&](QPainter &p) {
        QFont f = p.font();
        // Strings longer than two characters get 9 px so that "RTF" or "n/m" fits in 20 px; single
        // glyphs and two-character strings get 13 px.
        f.setPixelSize(t.size() > 2 ? 9 : 13);
        f.setBold(bold);
        p.setFont(f);
        p.setPen(c);
        p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, t);
    });
}

QIcon paletteIcon(rpt::ElementType t)
{
    using T = rpt::ElementType;
    // Types without a case get a null icon, so their palette button shows only its text beside an
    // empty space.
    switch (t) {
    case T::Label: return textIcon(QStringLiteral("A"), true);
    case T::DBText: return textIcon(QStringLiteral("[A]"), true, QColor(0x10, 0x50, 0xb0));
    case T::Memo:
        return drawnIcon([](QPainter &p) {
            // Draws lines at y 4, 8, 12 and 16. The last one stops at x 11 instead of 17, drawing
            // a short closing line like a paragraph's.
            for (int y = 4; y <= 16; y += 4)
                p.drawLine(3, y, y == 16 ? 11 : 17, y);
        });
    case T::RichText: return textIcon(QStringLiteral("RTF"), true, QColor(0x90, 0x20, 0x20));
    case T::Image:
        return drawnIcon([](QPainter &p) {
            p.drawRect(2, 3, 16, 14);
            p.setBrush(QColor(0x40, 0x90, 0x40));
            p.drawPolygon(QPolygon({QPoint(3, 16), QPoint(9, 8), QPoint(13, 13), QPoint(17, 16)}));
        });
    case T::Line: return drawnIcon([](QPainter &p) { p.drawLine(2, 10, 18, 10); });
    case T::Rect: return drawnIcon([](QPainter &p) { p.drawRect(3, 5, 14, 10); });
    case T::SystemVar: return textIcon(QStringLiteral("n/m"), true);
    case T::Calc: return textIcon(QStringLiteral("\u03a3"), true);
    default: return QIcon();
    }
}

QIcon alignIcon(AlignOp op)
{
    // Each alignment icon draws the reference line and two bars set against it. SameWidth and
    // SameHeight draw two equal bars with no line.
    return drawnIcon([op](QPainter &p) {
        p.setBrush(QColor(0x60, 0x90, 0xd0));
        switch (op) {
        case AlignOp::Left:
            p.drawLine(3, 2, 3, 18);
            p.drawRect(4, 4, 12, 4);
            p.drawRect(4, 12, 7, 4);
            break;
        case AlignOp::Right:
            p.drawLine(17, 2, 17, 18);
            p.drawRect(4, 4, 12, 4);
            p.drawRect(9, 12, 7, 4);
            break;
        case AlignOp::Top:
            p.drawLine(2, 3, 18, 3);
            p.drawRect(4, 4, 4, 12);
            p.drawRect(12, 4, 4, 7);
            break;
        case AlignOp::Bottom:
            p.drawLine(2, 17, 18, 17);
            p.drawRect(4, 4, 4, 12);
            p.drawRect(12, 9, 4, 7);
            break;
        case AlignOp::HCenter:
            p.drawLine(10, 2, 10, 18);
            p.drawRect(3, 4, 14, 4);
            p.drawRect(6, 12, 8, 4);
            break;
        case AlignOp::VCenter:
            p.drawLine(2, 10, 18, 10);
            p.drawRect(4, 3, 4, 14);
            p.drawRect(12, 6, 4, 8);
            break;
        case AlignOp::SameWidth:
            p.drawRect(3, 4, 14, 4);
            p.drawRect(3, 12, 14, 4);
            break;
        case AlignOp::SameHeight:
            p.drawRect(4, 3, 4, 14);
            p.drawRect(12, 3, 4, 14);
            break;
        }
    });
}

// The field list: drag a field onto a band to print it there.
class FieldTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        // Only child items are fields, and only the first selected item is used. A top-level
        // pipeline item or an empty list returns no data, so no drag starts.
        if (items.isEmpty() || !items.first()->parent())
            return nullptr;
        auto *md = new QMimeData;
        const QTreeWidgetItem *it = items.first();
        // The payload is the pipeline name stored on the parent item, a tab, then the field text,
        // in UTF-8. For pipeline P and field F it is "P\tF".
        md->setData(QStringLiteral("application/x-tcecv-field"),
                    (it->parent()->data(0, Qt::UserRole).toString() + u'\t' + it->text(0)).toUtf8());
        return md;
    }
};

}


// One INI file in the program folder, shared by every designer run; loadSettings reads it and
// storeSettings writes it.
QString DesignerWindow::settingsFile() { return Environment::programFolder() + QStringLiteral("TCECVDesigner.ini"); }

int DesignerWindow::message(const QString &text, int buttons, bool error)
{
    // The title is fixed; error selects the critical icon, otherwise a question icon. buttons is a
    // QMessageBox::StandardButtons mask, and callers compare the result with QMessageBox::Yes or
    // No.
    return Messages::show(this, {text, QString::fromUtf8("Atenção"), error ? QMessageBox::Critical : QMessageBox::Question,
                                 QMessageBox::StandardButtons(buttons), QMessageBox::NoButton});
}

DesignerWindow::DesignerWindow(const DesignRequest &req, QWidget *parent) : QDialog(parent), m_req(req)
{
    setObjectName(QStringLiteral("Layout"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);
    // The request's layout seeds the document. execute later compares request.layout with the
    // document's final root to fill DesignResult::changed.
    m_doc = new DesignDocument(req.layout, this);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    m_menuBar = new QMenuBar(this);
    // QDialog has no menu bar of its own; setMenuBar places it above the layout's contents.
    lay->setMenuBar(m_menuBar);

    m_canvas = new BandCanvas(m_doc, this);
    m_inspector = new Inspector(m_doc, this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setDocumentMode(true);

    // Design tab: fields | canvas | inspector.
    auto *designTab = new QWidget(m_tabs);
    auto *dl = new QVBoxLayout(designTab);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->setSpacing(0);
    auto *tools = new QToolBar(designTab);
    tools->setObjectName(QStringLiteral("barraFerramentas"));
    tools->setIconSize(QSize(20, 20));
    auto *palette = new QToolBar(designTab);
    palette->setObjectName(QStringLiteral("paleta"));
    palette->setOrientation(Qt::Vertical);
    palette->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    palette->setIconSize(QSize(20, 20));
    dl->addWidget(tools);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    dl->addLayout(row, 1);
    row->addWidget(palette);
    m_split = new QSplitter(Qt::Horizontal, designTab);
    row->addWidget(m_split, 1);
    m_fields = new FieldTree(m_split);
    m_fields->setObjectName(QStringLiteral("treeCampos"));
    m_fields->setHeaderLabel(tr("Campos dos dados"));
    m_fields->setDragEnabled(true);
    m_fields->setDragDropMode(QAbstractItemView::DragOnly);
    // The canvas under a tab per sub-report: the whole report first.
    auto *canvasPane = new QWidget(m_split);
    auto *cl = new QVBoxLayout(canvasPane);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(0);
    m_subTabs = new QTabBar(canvasPane);
    m_subTabs->setObjectName(QStringLiteral("tabSubrelatorios"));
    m_subTabs->setDocumentMode(true);
    m_subTabs->setExpanding(false);
    m_subTabs->setDrawBase(true);
    cl->addWidget(m_subTabs);
    m_scroll = new QScrollArea(canvasPane);
    cl->addWidget(m_scroll, 1);
    m_scroll->setObjectName(QStringLiteral("scrollCanvas"));
    m_scroll->setWidget(m_canvas);
    // The canvas keeps its own size and the scroll area scrolls it rather than stretching it to
    // the viewport.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Mid);
    auto *inspScroll = new QWidget(m_split);
    auto *il = new QVBoxLayout(inspScroll);
    il->setContentsMargins(0, 0, 0, 0);
    auto *inspTitle = new QLabel(tr("  Propriedades"), inspScroll);
    inspTitle->setStyleSheet(QStringLiteral("background: #e4e8ee; padding: 4px; font-weight: bold"));
    il->addWidget(inspTitle);
    il->addWidget(m_inspector, 1);
    m_split->addWidget(m_fields);
    m_split->addWidget(canvasPane);
    m_split->addWidget(inspScroll);
    // Only the canvas pane grows with the window. The field list and inspector keep their widths,
    // starting at 170 and 340 px, unless loadSettings restores a saved splitter state.
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_split->setStretchFactor(2, 0);
    m_split->setSizes({170, 850, 340});
    m_tabs->addTab(designTab, tr("Projeto"));

    // Preview tab.
    auto *previewTab = new QWidget(m_tabs);
    auto *pl = new QVBoxLayout(previewTab);
    pl->setContentsMargins(0, 0, 0, 0);
    m_previewMessage = new QLabel(previewTab);
    m_previewMessage->setObjectName(QStringLiteral("lblVisualizacao"));
    m_previewMessage->setWordWrap(true);
    m_previewMessage->setStyleSheet(QStringLiteral("color: #c00000; padding: 6px"));
    m_previewMessage->hide();
    pl->addWidget(m_previewMessage);
    m_preview = new PreviewWindow(previewTab);
    // Qt::Widget turns the preview dialog into a child widget embedded in the tab instead of a
    // separate window.
    m_preview->setWindowFlags(Qt::Widget);
    pl->addWidget(m_preview, 1);
    // Its "Fechar" (or Esc) closes the preview, not the designer: back to the design.
    connect(m_preview, &QDialog::finished, this, [this] {
        // Finishing a QDialog hides it, so the embedded preview is shown again before switching
        // back to the design tab.
        m_preview->show();
        m_tabs->setCurrentIndex(0);
    });
    m_tabs->addTab(previewTab, tr("Visualizar"));
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int i) {
        // Index 1 is the preview tab. It is rebuilt from the current layout each time it becomes
        // current, including through the Visualizar action and F9.
        if (i == 1)
            refreshPreview();
    });
    lay->addWidget(m_tabs, 1);

    m_status = new QStatusBar(this);
    m_statusInfo = new QLabel(m_status);
    m_status->addPermanentWidget(m_statusInfo);
    lay->addWidget(m_status);

    // ---- actions
    auto act = [this](const QString &text, const QString &name, const QKeySequence &key = QKeySequence()) {
        auto *a = new QAction(text, this);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        // Shortcuts live on the window so they keep working with a menu hidden.
        addAction(a);
        return a;
    };
    QAction *aSave = act(tr("&Salvar"), QStringLiteral("actSalvar"), QKeySequence::Save);
    aSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    QAction *aPreview = act(tr("&Visualizar"), QStringLiteral("actVisualizar"), QKeySequence(Qt::Key_F9));
    QAction *aClose = act(tr("&Fechar"), QStringLiteral("actFechar"));
    // Undo and redo come from the document's undo stack, so they enable, disable and relabel
    // themselves. They are added to the window for the same shortcut reason as the actions made by
    // act.
    QAction *aUndo = m_doc->undoStack()->createUndoAction(this, tr("&Desfazer"));
    aUndo->setObjectName(QStringLiteral("actDesfazer"));
    aUndo->setShortcut(QKeySequence::Undo);
    aUndo->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    addAction(aUndo);
    QAction *aRedo = m_doc->undoStack()->createRedoAction(this, tr("&Refazer"));
    aRedo->setObjectName(QStringLiteral("actRefazer"));
    // Redo answers both the platform's redo key and Ctrl+Y.
    aRedo->setShortcuts({QKeySequence::Redo, QKeySequence(Qt::CTRL | Qt::Key_Y)});
    aRedo->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    addAction(aRedo);
    QAction *aCut = act(tr("Recor&tar"), QStringLiteral("actRecortar"), QKeySequence::Cut);
    QAction *aCopy = act(tr("&Copiar"), QStringLiteral("actCopiar"), QKeySequence::Copy);
    QAction *aPaste = act(tr("C&olar"), QStringLiteral("actColar"), QKeySequence::Paste);
    QAction *aDelete = act(tr("&Excluir"), QStringLiteral("actExcluir"), QKeySequence::Delete);
    aDelete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    QAction *aAll = act(tr("Selecionar &tudo"), QStringLiteral("actSelecionarTudo"), QKeySequence::SelectAll);
    aCut->setIcon(textIcon(QStringLiteral("\u2702")));
    aCopy->setIcon(drawnIcon([](QPainter &p) {
        p.drawRect(3, 3, 10, 11);
        p.setBrush(Qt::white);
        p.drawRect(7, 6, 10, 11);
    }));
    aPaste->setIcon(drawnIcon([](QPainter &p) {
        p.setBrush(QColor(0xd0, 0xb0, 0x70));
        p.drawRect(3, 3, 12, 14);
        p.setBrush(Qt::white);
        p.drawRect(8, 8, 9, 10);
    }));
    aPreview->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));

    // ActionsContextMenu makes the canvas's right-click menu its own action list, filled further
    // down with the edit and alignment actions.
    for (QWidget *w : {static_cast<QWidget *>(m_canvas)})
        w->setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(aSave, &QAction::triggered, this, [this] { save(); });
    connect(aPreview, &QAction::triggered, this, [this] { m_tabs->setCurrentIndex(1); });
    connect(aClose, &QAction::triggered, this, &QDialog::close);
    connect(aDelete, &QAction::triggered, this, [this] { m_doc->deleteSelection(); });
    connect(aCopy, &QAction::triggered, this, [this] {
        const QString text = m_doc->copySelection();
        // An empty copy leaves the clipboard as it was, so an earlier copy survives a Copy with
        // nothing selected.
        if (text.isEmpty())
            return;
        auto *md = new QMimeData;
        md->setData(QString::fromLatin1(kClipMime), text.toUtf8());
        QApplication::clipboard()->setMimeData(md);
    });
    connect(aCut, &QAction::triggered, this, [this, aCopy] {
        // Cut copies first so the clipboard holds the elements before they go. The delete then
        // gets its own undo text.
        aCopy->trigger();
        m_doc->deleteSelection(tr("Recortar"));
    });
    connect(aPaste, &QAction::triggered, this, [this] {
        const QMimeData *md = QApplication::clipboard()->mimeData();
        if (!md || !md->hasFormat(QString::fromLatin1(kClipMime)))
            return;
        // Pasted elements go to the band of the current selection.
        m_doc->paste(QString::fromUtf8(md->data(QString::fromLatin1(kClipMime))), m_doc->selection().band);
    });
    connect(aAll, &QAction::triggered, this, [this] { m_doc->select(m_doc->allElements()); });

    QList<QAction *> alignActions;
    // aligns and alignNames are parallel lists: entry i of one pairs with entry i of the other, so
    // an operation added to one must be added to the other at the same position.
    const QList<QPair<AlignOp, QString>> aligns = {
        {AlignOp::Left, tr("Alinhar à &esquerda")},       {AlignOp::Right, tr("Alinhar à &direita")},
        {AlignOp::Top, tr("Alinhar ao &topo")},           {AlignOp::Bottom, tr("Alinhar à &base")},
        {AlignOp::HCenter, tr("Centralizar na &horizontal")}, {AlignOp::VCenter, tr("Centralizar na &vertical")},
        {AlignOp::SameWidth, tr("Mesma &largura")},       {AlignOp::SameHeight, tr("Mesma &altura")}};
    const QStringList alignNames = {QStringLiteral("actAlinharEsquerda"), QStringLiteral("actAlinharDireita"),
                                    QStringLiteral("actAlinharTopo"),     QStringLiteral("actAlinharBase"),
                                    QStringLiteral("actCentralizarH"),    QStringLiteral("actCentralizarV"),
                                    QStringLiteral("actMesmaLargura"),    QStringLiteral("actMesmaAltura")};
    for (int i = 0; i < aligns.size(); ++i) {
        QAction *a = act(aligns[i].second, alignNames[i]);
        a->setIcon(alignIcon(aligns[i].first));
        const AlignOp op = aligns[i].first;
        // op is captured by value so each action runs its own operation.
        connect(a, &QAction::triggered, this, [this, op] { m_doc->alignSelection(op); });
        alignActions << a;
    }

    // Menus: File and Help carry the names the report windows hide.
    QMenu *mFile = m_menuBar->addMenu(tr("&Arquivo"));
    mFile->setObjectName(QStringLiteral("mniFile"));
    mFile->addAction(aSave);
    mFile->addAction(aPreview);
    mFile->addSeparator();
    mFile->addAction(aClose);
    QMenu *mEdit = m_menuBar->addMenu(tr("&Editar"));
    mEdit->setObjectName(QStringLiteral("mniEdit"));
    mEdit->addActions({aUndo, aRedo});
    mEdit->addSeparator();
    mEdit->addActions({aCut, aCopy, aPaste, aDelete});
    mEdit->addSeparator();
    mEdit->addAction(aAll);
    QMenu *mFormat = m_menuBar->addMenu(tr("&Formatar"));
    mFormat->setObjectName(QStringLiteral("mniFormat"));
    // The first six operations are alignments and the last two are sizing, with a separator
    // between them. This split relies on the order in aligns.
    mFormat->addActions(alignActions.mid(0, 6));
    mFormat->addSeparator();
    mFormat->addActions(alignActions.mid(6));
    QMenu *mReport = m_menuBar->addMenu(tr("&Relatório"));
    mReport->setObjectName(QStringLiteral("mniReport"));
    // The fixed bands, checked when present: unchecking removes the band
    // with its elements, checking adds it empty.
    QMenu *mBands = mReport->addMenu(tr("&Bandas"));
    mBands->setObjectName(QStringLiteral("mniBands"));
    QList<QPair<QAction *, rpt::BandType>> bandActions;
    const QList<std::tuple<rpt::BandType, QString, QString>> fixedBands = {
        {rpt::BandType::Title, tr("&Título"), QStringLiteral("actBandaTitulo")},
        {rpt::BandType::PageHeader, tr("&Cabeçalho"), QStringLiteral("actBandaCabecalho")},
        {rpt::BandType::Detail, tr("&Detalhe"), QStringLiteral("actBandaDetalhe")},
        {rpt::BandType::Summary, tr("&Sumário"), QStringLiteral("actBandaSumario")},
        {rpt::BandType::PageFooter, tr("&Rodapé"), QStringLiteral("actBandaRodape")}};
    for (const auto &[type, text, name] : fixedBands) {
        QAction *a = mBands->addAction(text);
        a->setObjectName(name);
        a->setCheckable(true);
        bandActions.append({a, type});
        // Copied into a plain variable because the lambda below cannot capture a structured
        // binding before C++20.
        const rpt::BandType t = type;
        connect(a, &QAction::triggered, this, [this, a, t](bool on) {
            if (!on) {
                int index = -1;
                // If several bands have type t, the last one is used. index stays -1 when the band
                // is absent.
                for (int i = 0; i < m_doc->bandCount(); ++i)
                    if (m_doc->band(i).type == t)
                        index = i;
                // Confirmation is asked only for a band that has elements; an empty band goes
                // without asking. If the answer is not Yes, the check is put back with signals
                // blocked, and the band is kept.
                if (index >= 0 && !m_doc->band(index).elements.empty() &&
                    message(tr("Excluir a banda %1 e os seus elementos?").arg(m_doc->bandCaption(index)),
                            QMessageBox::Yes | QMessageBox::No, false) != QMessageBox::Yes) {
                    const QSignalBlocker quiet(a);
                    a->setChecked(true);
                    return;
                }
            }
            // Checking adds the band and unchecking removes it, through the document.
            m_doc->setBandPresent(t, on);
        });
    }
    // Resyncs every check mark after each document change, so undo and redo of band edits are
    // reflected. The blocker keeps setChecked from emitting signals.
    auto updateBandActions = [this, bandActions] {
        for (const auto &[a, type] : bandActions) {
            const QSignalBlocker quiet(a);
            a->setChecked(m_doc->bandPresent(type));
        }
    };
    connect(m_doc, &DesignDocument::changed, this, updateBandActions);
    updateBandActions();
    mReport->addSeparator();
    QAction *aAddGroup = mReport->addAction(tr("Inserir &grupo..."));
    aAddGroup->setObjectName(QStringLiteral("actInserirGrupo"));
    connect(aAddGroup, &QAction::triggered, this, [this] {
        // Choices come from the catalog under the upper-cased pipeline name. The combo is editable
        // (the true argument), so a field not in the list can be typed. Cancel leaves ok false and
        // adds no group.
        const QStringList fields = m_doc->catalog().fields.value(m_doc->report().pipeline.toUpper());
        bool ok = false;
        const QString field = QInputDialog::getItem(this, tr("Inserir grupo"),
                                                    tr("Quebrar o grupo quando mudar o campo:"), fields, 0, true, &ok);
        if (ok)
            m_doc->addGroup(field);
    });
    QAction *aRemoveGroup = mReport->addAction(tr("E&xcluir grupo"));
    aRemoveGroup->setObjectName(QStringLiteral("actExcluirGrupo"));
    connect(aRemoveGroup, &QAction::triggered, this, [this] {
        // Removes the group of the selected band. updateGroupActions keeps this action disabled
        // unless that band belongs to a group.
        if (message(tr("Excluir o grupo e os elementos das suas bandas?"), QMessageBox::Yes | QMessageBox::No, false) ==
            QMessageBox::Yes)
            m_doc->removeGroup(m_doc->selection().band);
    });
    mReport->addSeparator();
    QAction *aPage = mReport->addAction(tr("Configurar &página..."));
    aPage->setObjectName(QStringLiteral("actConfigurarPagina"));
    connect(aPage, &QAction::triggered, this, [this] {
        if (!m_doc->path().isEmpty())
            return; // the paper is the whole report's
        // When the hook is set, it receives the dialog instead of exec, and its paper is applied
        // without an accept check.
        PageSetupDialog d(m_doc->root().paper, this);
        if (pageSetupHook())
            pageSetupHook()(d);
        else if (d.exec() != QDialog::Accepted)
            return;
        const rpt::Paper p = d.paper();
        // The paper change is one apply call with its own undo text.
        m_doc->apply(tr("Configurar página"), [p](rpt::Report &r, Selection &) {
            r.paper = p;
            return true;
        });
    });
    auto updateGroupActions = [this, aRemoveGroup, aPage] {
        // b is checked against bandCount because the selection may point at no band (-1). Page
        // setup is enabled only on the main report, where the path is empty.
        const int b = m_doc->selection().band;
        aRemoveGroup->setEnabled(b >= 0 && b < m_doc->bandCount() && m_doc->groupOf(b));
        aPage->setEnabled(m_doc->path().isEmpty());
    };
    connect(m_doc, &DesignDocument::selectionChanged, this, updateGroupActions);
    connect(m_doc, &DesignDocument::changed, this, updateGroupActions);
    updateGroupActions();
    QMenu *mView = m_menuBar->addMenu(tr("E&xibir"));
    mView->setObjectName(QStringLiteral("mniView"));
    QAction *aGrid = mView->addAction(tr("&Grade"));
    aGrid->setObjectName(QStringLiteral("actGrade"));
    aGrid->setCheckable(true);
    QAction *aSnapGrid = mView->addAction(tr("Ajustar à g&rade"));
    aSnapGrid->setObjectName(QStringLiteral("actAjustarGrade"));
    aSnapGrid->setCheckable(true);
    QAction *aSnapEdges = mView->addAction(tr("Ajustar às &bordas dos elementos"));
    aSnapEdges->setObjectName(QStringLiteral("actAjustarBordas"));
    aSnapEdges->setCheckable(true);
    QAction *aGridSize = mView->addAction(tr("&Tamanho da grade..."));
    mView->addSeparator();
    auto *zooms = new QActionGroup(this);
    for (int z : {50, 75, 100, 125, 150, 200}) {
        QAction *a = mView->addAction(QStringLiteral("Zoom %1%").arg(z));
        a->setCheckable(true);
        // Data holds the percentage; the group handler divides by 100, so 125 sets a zoom of 1.25.
        a->setData(z);
        zooms->addAction(a);
    }
    connect(zooms, &QActionGroup::triggered, this, [this](QAction *a) { m_canvas->setZoom(a->data().toInt() / 100.0); });
    auto gridChanged = [this, aGrid, aSnapGrid, aSnapEdges] {
        // Starts from the canvas's current grid so the size, changed only through the size dialog,
        // is kept.
        GridSettings g = m_canvas->grid();
        g.show = aGrid->isChecked();
        g.snapToGrid = aSnapGrid->isChecked();
        g.snapToElements = aSnapEdges->isChecked();
        m_canvas->setGrid(g);
    };
    connect(aGrid, &QAction::toggled, this, gridChanged);
    connect(aSnapGrid, &QAction::toggled, this, gridChanged);
    connect(aSnapEdges, &QAction::toggled, this, gridChanged);
    connect(aGridSize, &QAction::triggered, this, [this] {
        bool ok = false;
        // Allows 0.1 to 20 mm with one decimal, starting from the current size; Cancel leaves the
        // grid as it is.
        const double v = QInputDialog::getDouble(this, tr("Grade"), tr("Tamanho da grade (mm):"), m_canvas->grid().size,
                                                 0.1, 20, 1, &ok);
        if (ok) {
            GridSettings g = m_canvas->grid();
            g.size = v;
            m_canvas->setGrid(g);
        }
    });
    QMenu *mHelp = m_menuBar->addMenu(tr("A&juda"));
    mHelp->setObjectName(QStringLiteral("mniHelp"));
    mHelp->addAction(tr("&Teclas e mouse"), this, [this] {
        // The step sizes come from BandCanvas and are formatted in the user's locale.
        Messages::info(
            this,
            tr("Clique num elemento para selecioná-lo; Shift+clique junta ou retira da seleção; arraste numa "
               "área vazia para selecionar vários.\r"
               "Arraste para mover (também para outra banda) e pelas alças para redimensionar.\r"
               "Setas movem %1 mm (com Shift, %2 mm); Ctrl+setas mudam o tamanho.\r"
               "Arraste a barra com o nome da banda para mudar a altura.\r"
               "Escolha um elemento na paleta e clique na banda para inseri-lo; arraste um campo da lista "
               "para criar um texto de dados.\r"
               "Duplo clique num sub-relatório abre-o para edição; as abas acima do desenho ou Esc (sem nada "
               "selecionado) voltam ao relatório principal. Duplo clique num texto rico edita-o no próprio desenho.\r"
               "As bandas fixas entram e saem pelo menu Relatório > Bandas.")
                .arg(QLocale().toString(BandCanvas::kStep), QLocale().toString(BandCanvas::kBigStep)),
            tr("Ajuda"));
    });

    // Toolbar.
    tools->addActions({aSave, aPreview});
    tools->addSeparator();
    tools->addActions({aUndo, aRedo});
    tools->addSeparator();
    tools->addActions({aCut, aCopy, aPaste, aDelete});
    tools->addSeparator();
    tools->addActions(alignActions);

    // Palette: pick, then click in a band.
    auto *group = new QActionGroup(this);
    // Exactly one palette tool is checked at a time. The pointer starts checked, meaning no insert
    // tool.
    group->setExclusive(true);
    QAction *aPointer = palette->addAction(textIcon(QStringLiteral("\u2196")), tr("Selecionar"));
    aPointer->setObjectName(QStringLiteral("palSelecionar"));
    aPointer->setCheckable(true);
    aPointer->setChecked(true);
    group->addAction(aPointer);
    const QList<QPair<rpt::ElementType, QString>> items = {
        {rpt::ElementType::Label, QStringLiteral("palRotulo")},     {rpt::ElementType::DBText, QStringLiteral("palTextoDados")},
        {rpt::ElementType::Memo, QStringLiteral("palMemo")},        {rpt::ElementType::RichText, QStringLiteral("palTextoRico")},
        {rpt::ElementType::Image, QStringLiteral("palImagem")},     {rpt::ElementType::Line, QStringLiteral("palLinha")},
        {rpt::ElementType::Rect, QStringLiteral("palRetangulo")},   {rpt::ElementType::SystemVar, QStringLiteral("palVariavel")},
        {rpt::ElementType::Calc, QStringLiteral("palSoma")}};
    for (const auto &[type, name] : items) {
        QAction *a = palette->addAction(paletteIcon(type), Inspector::typeName(type));
        a->setObjectName(name);
        a->setCheckable(true);
        // The element type is stored as an int and read back in the group's triggered handler.
        a->setData(int(type));
        group->addAction(a);
    }
    connect(group, &QActionGroup::triggered, this, [this, aPointer](QAction *a) {
        if (a == aPointer)
            m_canvas->setTool(std::nullopt);
        else
            m_canvas->setTool(rpt::ElementType(a->data().toInt()));
        if (a != aPointer)
            m_status->showMessage(tr("Clique na banda onde o elemento deve ficar (Esc cancela)."));
    });
    // setChecked does not emit triggered, so checking the pointer here does not reach the group
    // handler. The next connection clears the canvas tool itself, so each pick inserts one
    // element.
    connect(m_canvas, &BandCanvas::toolUsed, this, [aPointer] { aPointer->setChecked(true); });
    connect(m_canvas, &BandCanvas::toolUsed, m_canvas, [this] { m_canvas->setTool(std::nullopt); });
    connect(m_canvas, &BandCanvas::elementActivated, m_inspector, &Inspector::focusText);
    connect(m_canvas, &BandCanvas::status, this, [this](const QString &s) { m_status->showMessage(s); });

    // Context menu of the canvas.
    auto sep = [this] {
        // Separators are window-owned actions because the canvas menu is built from its action
        // list.
        auto *s = new QAction(this);
        s->setSeparator(true);
        return s;
    };
    m_canvas->addActions({aCut, aCopy, aPaste, aDelete, sep()});
    m_canvas->addActions(alignActions);

    // Alignment needs at least two selected elements; cut, copy and delete need at least one.
    // Paste is never disabled here.
    auto updateActions = [=, this] {
        const int n = int(m_doc->selection().elements.size());
        aCut->setEnabled(n > 0);
        aCopy->setEnabled(n > 0);
        aDelete->setEnabled(n > 0);
        for (QAction *a : alignActions)
            a->setEnabled(n > 1);
        updateStatus();
    };
    connect(m_doc, &DesignDocument::selectionChanged, this, updateActions);
    // The title's asterisk follows the undo stack's clean state.
    connect(m_doc->undoStack(), &QUndoStack::cleanChanged, this, &DesignerWindow::updateTitle);
    connect(m_doc, &DesignDocument::changed, this, &DesignerWindow::updateStatus);

    // Settings load after the view actions exist; the loop below then copies the loaded grid and
    // zoom into their check marks.
    loadSettings();
    for (auto [a, on] : {std::pair{aGrid, m_canvas->grid().show}, std::pair{aSnapGrid, m_canvas->grid().snapToGrid},
                         std::pair{aSnapEdges, m_canvas->grid().snapToElements}}) {
        // Blocked because toggled would call gridChanged. Without the blocker, checking Grade
        // first would rebuild the grid while the snap actions are still unchecked, turning
        // snapping off in the loaded grid.
        const QSignalBlocker quiet(a);
        a->setChecked(on);
    }
    for (QAction *a : zooms->actions())
        a->setChecked(a->data().toInt() == int(std::lround(m_canvas->zoom() * 100)));

    // buildFieldTree reads the catalog that loadCatalog stores in the document, so the order
    // matters.
    loadCatalog();
    buildFieldTree();
    buildSubreportTabs();
    connect(m_subTabs, &QTabBar::currentChanged, this, [this](int i) {
        // m_fillingTabs is set while buildSubreportTabs rebuilds or reselects tabs, so those
        // changes do not call setPath. i is -1 when the last tab goes away.
        if (m_fillingTabs || i < 0)
            return;
        const QVariantList v = m_subTabs->tabData(i).toList();
        SubreportPath path;
        // Tab data is a flat band, index list. For example, [2, 0, 1, 3] becomes the path {(2,0),
        // (1,3)}, and an odd trailing value is dropped.
        for (int k = 0; k + 1 < v.size(); k += 2)
            path.append({v[k].toInt(), v[k + 1].toInt()});
        m_doc->setPath(path);
        m_canvas->setFocus();
    });
    connect(m_doc, &DesignDocument::changed, this, &DesignerWindow::buildSubreportTabs);
    connect(m_doc, &DesignDocument::pathChanged, this, &DesignerWindow::buildSubreportTabs);
    updateActions();
    updateTitle();
    m_canvas->setFocus();

    // The owner window keeps the menus it hid.
    if (parent)
        hideMenus(parent->property(kHiddenProperty).toStringList());
}

DesignerWindow::~DesignerWindow() = default;

void DesignerWindow::updateTitle()
{
    // For example "Layout - X (y.ext) *": the module caption (or the report name without a
    // module), the template file name if any, and an asterisk when modified.
    const QString file = QFileInfo(m_req.templatePath).fileName();
    setWindowTitle(tr("Layout - %1%2%3")
                       .arg(m_req.module ? m_req.module->caption() : m_doc->root().name,
                            file.isEmpty() ? QString() : QStringLiteral(" (") + file + QStringLiteral(")"),
                            m_doc->modified() ? QStringLiteral(" *") : QString()));
}

void DesignerWindow::updateStatus()
{
    const auto missing = m_doc->missingFieldElements();
    QString s;
    // Elements whose field is missing from the data take priority and show in red. A data error
    // comes next, showing only its first line. Otherwise the selection count or the band caption
    // is shown.
    if (!missing.isEmpty()) {
        QStringList names;
        for (const ElementRef &r : missing)
            names << m_doc->element(r)->name + QStringLiteral(" (") + m_doc->element(r)->field + u')';
        s = tr("Campos inexistentes nos dados, impressos em branco: %1").arg(names.join(QStringLiteral(", ")));
    } else if (!m_dataError.isEmpty()) {
        s = tr("Dados do relatório indisponíveis: %1").arg(m_dataError.section(u'\n', 0, 0));
    } else {
        const int n = int(m_doc->selection().elements.size());
        // With nothing selected, the current band's caption is shown.
        s = n ? tr("%1 selecionado(s)").arg(n) : m_doc->bandCaption(m_doc->selection().band);
        if (!m_doc->path().isEmpty())
            s = tr("Sub-relatório %1: %2").arg(m_doc->pathCaption(), s);
    }
    m_statusInfo->setText(s);
    // Red is used only for the missing-field case; a data error keeps the default color.
    m_statusInfo->setStyleSheet(missing.isEmpty() ? QString() : QStringLiteral("color: #c00000"));
}

// Builds the report's data once to learn its pipelines and fields.
void DesignerWindow::loadCatalog()
{
    FieldCatalog cat;
    m_dataError.clear();
    // This returns before setCatalog, so without a module or context the document keeps the
    // catalog it already had.
    if (!m_req.module || !m_req.ctx)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The job works in the template's folder and holds the layout being edited at
        // templateIndex, so the build uses the current edits.
        reports::ReportJob job(*m_req.module, *m_req.ctx, QFileInfo(m_req.templatePath).absolutePath());
        job.setHeldLayout(m_req.templateIndex, m_doc->root());
        m_req.module->build(*m_req.ctx, job);
        // The report is matched by name to the layout's root. Failing that, templateIndex is
        // clamped to the last report: index 3 with two reports picks index 1.
        rpt::Report *mine = nullptr;
        for (auto &r : job.reports())
            if (!mine && r->name == m_doc->root().name)
                mine = r.get();
        if (!mine && !job.reports().empty())
            mine = job.reports()[std::min<size_t>(size_t(m_req.templateIndex), job.reports().size() - 1)].get();
        if (mine) {
            // Names as the layout spells them where it names them.
            QMap<QString, QString> spelled;
            const rpt::Report &lay = m_doc->root();
            spelled.insert(lay.pipeline.toUpper(), lay.pipeline);
            for (const SubreportEntry &sub : m_doc->subreports())
                if (!sub.pipeline.isEmpty())
                    spelled.insert(sub.pipeline.toUpper(), sub.pipeline);
            for (const ElementRef &ref : m_doc->allElements())
                if (const QString p = m_doc->element(ref)->pipeline; !p.isEmpty())
                    spelled.insert(p.toUpper(), p);
            // The signatories' pipeline is always spelled Inf_Cargos, as in buildFieldTree's
            // fallback.
            spelled.insert(QStringLiteral("INF_CARGOS"), QStringLiteral("Inf_Cargos"));
            for (const QString &p : mine->pipelineNames()) {
                const Dataset *ds = mine->data(p);
                if (!ds)
                    continue;
                // Pipelines the layout never names keep the spelling the report gives them.
                const QString name = spelled.value(p, p);
                cat.pipelines << name;
                QStringList fs;
                for (const Field &f : ds->fields())
                    fs << f.name;
                cat.fields.insert(p, fs);
            }
            // The report's own data first.
            const int main = int(cat.pipelines.indexOf(lay.pipeline));
            if (main > 0)
                cat.pipelines.move(main, 0);
        }
    } catch (const std::exception &e) {
        // Any build failure empties the catalog and keeps the message, which updateStatus shows.
        m_dataError = QString::fromUtf8(e.what());
        cat = FieldCatalog();
    }
    // Reached on both paths because the catch does not rethrow, so the wait cursor never stays.
    QApplication::restoreOverrideCursor();
    m_doc->setCatalog(cat);
}

void DesignerWindow::buildFieldTree()
{
    m_fields->clear();
    const FieldCatalog &cat = m_doc->catalog();
    QStringList pipes = cat.pipelines;
    QMap<QString, QStringList> fields = cat.fields;
    if (pipes.isEmpty()) {
        // No data: offer what the layout and the signatories name.
        if (m_req.ctx) {
            // Signatory fields go in only when the context has any, keyed upper-case like the
            // catalog.
            QStringList fs;
            for (const Field &f : m_req.ctx->CdsCargos.fields())
                fs << f.name;
            if (!fs.isEmpty()) {
                pipes << QStringLiteral("Inf_Cargos");
                fields.insert(QStringLiteral("INF_CARGOS"), fs);
            }
        }
        // Adds each pipeline and field pair used by the layout's elements, without
        // case-insensitive duplicates. This keeps fields draggable even when the data cannot be
        // built.
        for (const ElementRef &r : m_doc->allElements()) {
            const rpt::Element *e = m_doc->element(r);
            const QString p = m_doc->pipelineOf(*e);
            if (e->field.isEmpty() || p.isEmpty())
                continue;
            // Lists a pipeline once: the first element naming it adds it to pipes, and later ones
            // only add fields.
            if (!fields.contains(p.toUpper()))
                pipes << p;
            QStringList &fs = fields[p.toUpper()];
            if (!fs.contains(e->field, Qt::CaseInsensitive))
                fs << e->field;
        }
    }
    for (const QString &p : pipes) {
        auto *top = new QTreeWidgetItem(m_fields);
        const bool main = p.compare(m_doc->report().pipeline, Qt::CaseInsensitive) == 0;
        top->setText(0, main ? tr("%1 (principal)").arg(p) : p);
        top->setData(0, Qt::UserRole, p);
        top->setFlags(Qt::ItemIsEnabled);
        for (const QString &f : fields.value(p.toUpper())) {
            auto *it = new QTreeWidgetItem(top);
            it->setText(0, f);
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
        // Expanded when it is the main pipeline or when there are at most two pipelines.
        top->setExpanded(main || pipes.size() <= 2);
    }
    connect(m_fields, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *it) {
        // Passes the chosen field and its pipeline to the canvas. A pipeline item or no item
        // clears the canvas's field.
        if (it && it->parent())
            m_canvas->setCurrentField(it->parent()->data(0, Qt::UserRole).toString(), it->text(0));
        else
            m_canvas->setCurrentField(QString(), QString());
    });
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *it) {
        if (!it || !it->parent())
            return;
        // Double click adds a data text for the field to the selected band. The pipeline is set
        // only when it differs from the report's, so fields of the main pipeline leave it empty.
        rpt::Element e = DesignDocument::defaultElement(rpt::ElementType::DBText);
        e.field = it->text(0);
        const QString p = it->parent()->data(0, Qt::UserRole).toString();
        if (p.compare(m_doc->report().pipeline, Qt::CaseInsensitive) != 0)
            e.pipeline = p;
        m_doc->addElement(m_doc->selection().band, e);
    });
}

void DesignerWindow::buildSubreportTabs()
{
    // Paths as flat lists of band and element indexes.
    auto data = [](const SubreportPath &p) {
        QVariantList v;
        for (const ElementRef &r : p)
            v << r.band << r.index;
        return v;
    };
    // Tab 0 is always the main report, with an empty path.
    QList<QPair<QString, QVariantList>> tabs = {{tr("Relatório principal"), QVariantList()}};
    for (const SubreportEntry &e : m_doc->subreports())
        tabs.append({tr("Sub-relatório %1").arg(e.caption), data(e.path)});
    const QVariantList current = data(m_doc->path());
    m_fillingTabs = true;
    // Tabs are rebuilt only when a caption or path differs. This runs on every changed signal, and
    // ordinary edits leave the tab bar as it is.
    bool same = m_subTabs->count() == tabs.size();
    for (int i = 0; same && i < tabs.size(); ++i)
        same = m_subTabs->tabText(i) == tabs[i].first && m_subTabs->tabData(i).toList() == tabs[i].second;
    if (!same) {
        while (m_subTabs->count())
            m_subTabs->removeTab(0);
        for (const auto &[text, path] : tabs)
            m_subTabs->setTabData(m_subTabs->addTab(text), path);
    }
    // Selects the tab whose path equals the document's; if none matches, the current index stays.
    for (int i = 0; i < m_subTabs->count(); ++i)
        if (m_subTabs->tabData(i).toList() == current)
            m_subTabs->setCurrentIndex(i);
    // Hidden when only the main report exists.
    m_subTabs->setVisible(tabs.size() > 1);
    m_subTabs->setMinimumHeight(m_subTabs->sizeHint().height());
    m_fillingTabs = false;
}

bool DesignerWindow::save()
{
    const QString path = m_req.templatePath;
    // With no template path nothing is written and false is returned. confirmClose passes that on,
    // which keeps the window open.
    if (path.isEmpty())
        return false;
    const QString folder = QFileInfo(path).absolutePath();
    QString backup;
    try {
        // The folder is created if needed; failure is reported through the same message as a
        // failed write.
        if (!QDir().mkpath(folder))
            throw AppError(tr("Não foi possível criar a pasta \"%1\".").arg(QDir::toNativeSeparators(folder)));
        // A non-empty result is where an older-format file was moved aside; the longer status
        // message reports it.
        backup = rpt::templates::save(m_doc->root(), path);
    } catch (const std::exception &e) {
        message(tr("O layout não foi salvo.\r\r%1\r\rO layout continua aberto com as suas alterações; "
                   "verifique a permissão de gravação da pasta e tente novamente.")
                    .arg(QString::fromUtf8(e.what())),
                QMessageBox::Ok, true);
        // On failure the document stays modified and open.
        return false;
    }
    m_doc->markSaved();
    // m_saved records that a save succeeded during this run. m_savedLayout is the root as last
    // saved, which execute returns with it.
    m_saved = true;
    m_savedLayout = m_doc->root();
    if (backup.isEmpty())
        m_status->showMessage(tr("Layout salvo em %1").arg(QDir::toNativeSeparators(path)), 5000);
    else
        m_status->showMessage(tr("Layout salvo em %1; o arquivo anterior, de outro formato, foi guardado em %2")
                                  .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(backup)),
                              10000);
    return true;
}

bool DesignerWindow::refreshPreview()
{
    m_previewMessage->hide();
    // Without a module or context, the preview shows a message instead of rendering.
    if (!m_req.module || !m_req.ctx) {
        m_previewMessage->setText(tr("Sem dados para visualizar."));
        m_previewMessage->show();
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = true;
    try {
        reports::ReportJob job(*m_req.module, *m_req.ctx, QFileInfo(m_req.templatePath).absolutePath());
        job.setHeldLayout(m_req.templateIndex, m_doc->root());
        m_req.module->build(*m_req.ctx, job);
        rpt::Report *mine = nullptr;
        for (auto &r : job.reports())
            if (!mine && r->name == m_doc->root().name)
                mine = r.get();
        if (!mine && !job.reports().empty())
            mine = job.reports()[std::min<size_t>(size_t(m_req.templateIndex), job.reports().size() - 1)].get();
        // Unlike loadCatalog, finding no report is an error here.
        if (!mine)
            throw AppError(tr("O relatório não produziu páginas."));
        m_preview->setDocument(rpt::layout(*mine));
    } catch (const std::exception &e) {
        m_previewMessage->setText(tr("Não foi possível visualizar o relatório: %1")
                                      .arg(QString::fromUtf8(e.what()).replace(u'\r', u' ')));
        m_previewMessage->show();
        ok = false;
    }
    QApplication::restoreOverrideCursor();
    return ok;
}

void DesignerWindow::hideMenus(const QStringList &upperNames)
{
    // Compares upper-cased object names, so mniFile matches MNIFILE from menusToHideAfterClose.
    // The menu is hidden, but its actions live on the window and their shortcuts still work.
    for (QAction *a : m_menuBar->actions())
        if (a->menu() && upperNames.contains(a->menu()->objectName().toUpper()))
            a->setVisible(false);
}

QStringList DesignerWindow::menusToHideAfterClose() const
{
    QStringList out;
    for (QAction *a : m_menuBar->actions()) {
        // Only File and Help are reported. execute merges them into the owner's property, so the
        // next designer opened from that owner starts with those menus hidden.
        const QString n = a->menu() ? a->menu()->objectName().toUpper() : QString();
        if (n == QLatin1String("MNIFILE") || n == QLatin1String("MNIHELP"))
            out << n;
    }
    return out;
}

bool DesignerWindow::confirmClose()
{
    // An unfinished live drag is committed as a move first, so it counts toward the modified
    // state.
    if (m_doc->inLive())
        m_doc->endLive(tr("Mover"));
    if (!m_doc->modified())
        return true;
    const int r = message(tr("O layout foi alterado. Deseja salvar as alterações?"),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, false);
    // Yes returns save's result, so a failed save keeps the window. Cancel returns false, and No
    // closes without saving.
    if (r == QMessageBox::Yes)
        return save();
    return r == QMessageBox::No;
}

void DesignerWindow::reject()
{
    // The close box, Esc and "Fechar" all come here (QDialog's close event
    // calls reject and keeps the window when it is still visible).
    if (!confirmClose())
        return;
    // Settings are stored only when the close goes ahead.
    storeSettings();
    QDialog::reject();
}

void DesignerWindow::loadSettings()
{
    QSettings s(settingsFile(), QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Designer"));
    // Defaults when no settings exist: 1 mm grid, with grid, snap to grid and snap to edges all
    // on, zoom 1.0 and a 1100x750 window.
    GridSettings g;
    g.size = s.value(QStringLiteral("GridSize"), 1.0).toDouble();
    g.show = s.value(QStringLiteral("ShowGrid"), true).toBool();
    g.snapToGrid = s.value(QStringLiteral("SnapToGrid"), true).toBool();
    g.snapToElements = s.value(QStringLiteral("SnapToElements"), true).toBool();
    m_canvas->setGrid(g);
    m_canvas->setZoom(s.value(QStringLiteral("Zoom"), 1.0).toDouble());
    const QByteArray geo = s.value(QStringLiteral("Geometry")).toByteArray();
    if (!geo.isEmpty())
        restoreGeometry(geo);
    else
        resize(1100, 750);
    const QByteArray split = s.value(QStringLiteral("Splitter")).toByteArray();
    if (!split.isEmpty())
        m_split->restoreState(split);
}

void DesignerWindow::storeSettings()
{
    QSettings s(settingsFile(), QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Designer"));
    s.setValue(QStringLiteral("GridSize"), m_canvas->grid().size);
    s.setValue(QStringLiteral("ShowGrid"), m_canvas->grid().show);
    s.setValue(QStringLiteral("SnapToGrid"), m_canvas->grid().snapToGrid);
    s.setValue(QStringLiteral("SnapToElements"), m_canvas->grid().snapToElements);
    s.setValue(QStringLiteral("Zoom"), m_canvas->zoom());
    s.setValue(QStringLiteral("Geometry"), saveGeometry());
    s.setValue(QStringLiteral("Splitter"), m_split->saveState());
}

std::function<void(PageSetupDialog &)> &DesignerWindow::pageSetupHook()
{
    // A function-local static shared by every window. It is empty by default, so page setup runs
    // the dialog modally.
    static std::function<void(PageSetupDialog &)> hook;
    return hook;
}

DesignResult Layout::execute(QWidget *owner, const DesignRequest &request)
{
    DesignerWindow w(request, owner);
    // The designer opens maximized whatever geometry loadSettings restored.
    w.setWindowState(w.windowState() | Qt::WindowMaximized);
    w.exec();
    if (owner) {
        // Adds names without duplicates to the owner's existing list.
        QStringList hidden = owner->property(kHiddenProperty).toStringList();
        for (const QString &n : w.menusToHideAfterClose())
            if (!hidden.contains(n))
                hidden << n;
        owner->setProperty(kHiddenProperty, hidden);
    }
    DesignResult res;
    // The document's root at close, which includes unsaved edits when the user answered No.
    res.layout = w.document()->root();
    res.saved = w.everSaved();
    if (res.saved)
        res.savedLayout = w.savedLayout();
    // Compares the written forms, so edits undone back to the start report false, while any save
    // is still reported through saved.
    res.changed = rpt::templates::write(res.layout) != rpt::templates::write(request.layout);
    return res;
}

}
