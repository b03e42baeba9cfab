/*
 * Before every print, asks whether the summary is cumulative or for the month only. The answer is
 * stored in msg, and collectOptions passes it to the build under anexo_ix::kOption. An empty
 * answer makes confirmPrint abandon the print. collectOptions only reads msg, so it depends on
 * confirmPrint having set msg first.
 */
#include "anexo_ix_window.h"
#include <QMessageBox>
#include <QPushButton>

TFrmAnexo_IX::TFrmAnexo_IX(ReportContext &ctx, QWidget *parent)
    : ReportWindow(reports::Registry::create(QStringLiteral("TFrmAnexo_IX")), ctx, parent), perguntaOpcao(&TFrmAnexo_IX::perguntar)
{
}

QString TFrmAnexo_IX::perguntar(QWidget *parent)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("TCE/CV"), QStringLiteral("Escolha uma das opções para o Relatório..."),
                    QMessageBox::NoButton, parent);
    QPushButton *acumulado = box.addButton(QStringLiteral("&Acumulado"), QMessageBox::YesRole);
    QPushButton *mes = box.addButton(QStringLiteral("Apenas do &Mês"), QMessageBox::NoRole);
    QPushButton *cancelar = box.addButton(QStringLiteral("&Cancelar"), QMessageBox::RejectRole);
    for (QPushButton *b : {acumulado, mes, cancelar}) {
        b->setFixedWidth(80);
        b->setCursor(Qt::PointingHandCursor);
    }
    box.setDefaultButton(acumulado);
    box.setEscapeButton(cancelar);
    // Escape maps to the Cancelar button, so it ends in the empty string just as Cancelar does.
    box.exec();
    if (box.clickedButton() == acumulado)
        return anexo_ix::kAcumulado;
    if (box.clickedButton() == mes)
        return anexo_ix::kMes;
    return QString();
}

bool TFrmAnexo_IX::confirmPrint()
{
    // If perguntaOpcao has been cleared, no question is shown and the print goes ahead as
    // cumulative.
    msg = perguntaOpcao ? perguntaOpcao(this) : anexo_ix::kAcumulado;
    return !msg.isEmpty();
}

void TFrmAnexo_IX::collectOptions(ReportContext &ctx) { ctx.options[anexo_ix::kOption] = msg; }
