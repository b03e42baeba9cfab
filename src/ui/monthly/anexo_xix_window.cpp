/*
 * Before every print, asks whether to reconcile all accounts or only the opening ones. The answer
 * is kept in m_resposta, and its numeric value goes to the build under anexo_xix::Module::kOption.
 * A Cancelar answer makes confirmPrint abandon the print.
 */
#include "anexo_xix_window.h"
#include <QMessageBox>
#include <QPushButton>

TFrmAnexo_XIX::TFrmAnexo_XIX(ReportContext &ctx, QWidget *parent)
    : ReportWindow(reports::Registry::create(QStringLiteral("TFrmAnexo_XIX")), ctx, parent), perguntaTipo(&TFrmAnexo_XIX::perguntar)
{
}

TFrmAnexo_XIX::Resposta TFrmAnexo_XIX::perguntar(QWidget *parent)
{
    QString text = anexo_xix::Module::questionText();
    // Turns each carriage return into a line break for the box; a "\r\n" pair therefore becomes
    // two breaks, which shows as a blank line.
    text.replace(u'\r', u'\n');
    QMessageBox box(QMessageBox::Question, anexo_xix::Module::kQuestionCaption, text, QMessageBox::NoButton, parent);
    QPushButton *todas = box.addButton(QStringLiteral("&1-Todas"), QMessageBox::YesRole);
    QPushButton *abertura = box.addButton(QStringLiteral("&2-Abertura"), QMessageBox::NoRole);
    QPushButton *cancelar = box.addButton(QStringLiteral("&Cancelar"), QMessageBox::RejectRole);
    box.setDefaultButton(todas);
    box.setEscapeButton(cancelar);
    box.exec();
    if (box.clickedButton() == todas)
        return Todas;
    if (box.clickedButton() == abertura)
        return Abertura;
    return Cancelar;
}

bool TFrmAnexo_XIX::confirmPrint()
{
    // If perguntaTipo has been cleared, the print proceeds as Todas without asking.
    m_resposta = perguntaTipo ? perguntaTipo(this) : Todas;
    return m_resposta != Cancelar;
}

void TFrmAnexo_XIX::collectOptions(ReportContext &ctx)
{
    // The enum values give the text "1" for Todas and "2" for Abertura.
    ctx.options[anexo_xix::Module::kOption] = QString::number(int(m_resposta));
}
