/*
 * Builds the TFDMT24 window: one tab per quadro (dmt24::kQuadros of them), each holding an
 * EditableGrid, with the first quadro's hints below the tabs and an "&Ok" button beside Imprimir.
 * FormShow opens each quadro's data file into a Dataset kept in m_rows and shared with that grid's
 * EditableRowsModel, so typing changes m_rows directly. btnOKClick writes every Dataset back to
 * its quadro's file. BtnImprimirClick instead gives each quadro module a Dataset built from the
 * current rows and then lets the base class print.
 */
#include "legislativowindow.h"
#include "shell/appexception.h"
#include "shell/messages.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFDMT24::TFDMT24(ReportContext &ctx, QWidget *parent) : ReportWindow(reports::Registry::create(QStringLiteral("TFDMT24")), ctx, parent)
{
    // legislativo() casts module() statically, so any module other than a dmt24::Module is refused
    // here with AppError before anything uses it.
    if (!dynamic_cast<dmt24::Module *>(&module()))
        throw AppError(QStringLiteral("Relatório não disponível."));
    // A data folder set for the editable windows also applies to the quadros; when it is empty,
    // the module keeps its own folder.
    const QString folder = EditableDemoWindow::dataFolderSetting();
    if (!folder.isEmpty())
        legislativo().setDataFolder(folder);

    PageControl1 = new QTabWidget(body());
    for (int i = 0; i < dmt24::kQuadros; ++i) {
        grids[i] = new EditableGrid(PageControl1);
        PageControl1->addTab(grids[i], QStringLiteral("Quadro%1").arg(i + 1));
    }
    bodyLayout()->addWidget(PageControl1, 1);
    // Only quadro 0's hints are shown, below all the tabs.
    for (const QString &hint : legislativo().quadroModule(0).definition().hints)
        bodyLayout()->addWidget(new QLabel(hint, body()));

    btnOK = new QPushButton(QStringLiteral("&Ok"), BtnImprimir->parentWidget());
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // btnOK is placed just before Imprimir only when that button row uses a QHBoxLayout.
    if (auto *bl = qobject_cast<QHBoxLayout *>(BtnImprimir->parentWidget()->layout()))
        bl->insertWidget(bl->indexOf(BtnImprimir), btnOK);
    connect(btnOK, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { btnOKClick(); }); });

    FormShow();
    resize(760, 520);
}

void TFDMT24::FormShow()
{
    for (int i = 0; i < dmt24::kQuadros; ++i) {
        editable::Module &q = legislativo().quadroModule(i);
        // Each quadro reads its own dataPath. The same shared Dataset goes to the model and to
        // m_rows[i], so saving or printing sees the grid's edits.
        m_rows[i] = std::make_shared<Dataset>(q.open(q.dataPath()));
        auto *model = new EditableRowsModel(q.definition(), m_rows[i], grids[i]);
        grids[i]->setModel(model);
        const QFontMetrics fm = grids[i]->fontMetrics();
        for (int c = 0; c < q.definition().grid.size(); ++c)
            grids[i]->setColumnWidth(c, std::min(q.definition().grid.at(c).chars, 100) * fm.horizontalAdvance(QLatin1Char('n')) + 12);
        if (m_rows[i]->rowCount() > 0)
            grids[i]->setCurrentIndex(model->index(0, 0));
    }
}

void TFDMT24::btnOKClick()
{
    for (int i = 0; i < dmt24::kQuadros; ++i) {
        // Commit first, so a cell still being typed is already in the Dataset when it is saved.
        grids[i]->commitEdit();
        editable::Module &q = legislativo().quadroModule(i);
        q.save(q.dataPath(), *m_rows[i]);
    }
    Messages::show(this, {QStringLiteral("Dados Salvos !"), QString(), QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::NoButton});
    accept();
}

void TFDMT24::BtnImprimirClick()
{
    // The rows as they stand in the grids, saved or not.
    for (int i = 0; i < dmt24::kQuadros; ++i) {
        grids[i]->commitEdit();
        // Each module gets a new Dataset made from the grid's rows, so the print uses the rows as
        // shown even if they are not stored.
        legislativo().quadroModule(i).setRows(std::make_shared<Dataset>(*m_rows[i]));
    }
    ReportWindow::BtnImprimirClick();
}
