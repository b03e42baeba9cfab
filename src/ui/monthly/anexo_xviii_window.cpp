/*
 * Renames the inherited layout entries so they refer to the detail table. It then adds a second
 * pair for the balance-check term, which calls the same base handlers with template index 1
 * instead of the default 0. The new "Alterar" entry goes right after the inherited one; the new
 * "Restaurar" entry goes at the end of the menu.
 */
#include "anexo_xviii_window.h"
#include "shell/appexception.h"
#include <QAction>
#include <QMenu>

TFrmAnexo_XVIII::TFrmAnexo_XVIII(ReportContext &ctx, QWidget *parent)
    : ReportWindow(reports::Registry::create(QStringLiteral("TFrmAnexo_XVIII")), ctx, parent)
{
    AlterarLayout1->setText(QString::fromUtf8("&Alterar Layout do Quadro de Detalhamento"));
    RestaurarLayoutPadro1->setText(QString::fromUtf8("&Restaurar Layout Padrão do Quadro de Detalhamento"));
    // The term's entries follow each of the table's.
    const QList<QAction *> acts = PopupMenu1->actions();
    // QList::value returns nullptr when AlterarLayout1 is the last action. insertAction with a
    // null "before" appends, so the new entry still lands after AlterarLayout1.
    QAction *separator = acts.value(acts.indexOf(AlterarLayout1) + 1);
    AlterarLayoutdoTermodeConfrenciadeSaldos1 = new QAction(QString::fromUtf8("A&lterar Layout do Termo de Conferência de Saldos"), PopupMenu1);
    AlterarLayoutdoTermodeConfrenciadeSaldos1->setObjectName(QStringLiteral("AlterarLayoutdoTermodeConfrenciadeSaldos1"));
    PopupMenu1->insertAction(separator, AlterarLayoutdoTermodeConfrenciadeSaldos1);
    RestaurarLayoutPadrodoTermodeConfrenciadeSaldos1 =
        PopupMenu1->addAction(QString::fromUtf8("R&estaurar Layout Padrão do Termo de Conferência de Saldos"));
    RestaurarLayoutPadrodoTermodeConfrenciadeSaldos1->setObjectName(QStringLiteral("RestaurarLayoutPadrodoTermodeConfrenciadeSaldos1"));
    // Index 1 makes the base handlers work on the second template (templatePath(1)) rather than
    // the table's.
    connect(AlterarLayoutdoTermodeConfrenciadeSaldos1, &QAction::triggered, this,
            [this] { runGuarded(this, [this] { AlterarLayout1Click(1); }); });
    connect(RestaurarLayoutPadrodoTermodeConfrenciadeSaldos1, &QAction::triggered, this,
            [this] { runGuarded(this, [this] { RestaurarLayoutPadro1Click(1); }); });
}
