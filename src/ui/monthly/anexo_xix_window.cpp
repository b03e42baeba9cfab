#include "anexo_xix_window.h"
#include "shell/appexception.h"
#include <QMessageBox>
#include <QPushButton>

TFrmAnexo_XIX::TFrmAnexo_XIX(ReportContext &ctx, QWidget *parent)
    : ReportWindow(reports::Registry::create(QStringLiteral("TFrmAnexo_XIX")), ctx, parent), perguntaTipo(&TFrmAnexo_XIX::perguntar)
{
    // The question comes before the build.
    BtnImprimir->disconnect(this);
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { Imprimir(); }); });
}

TFrmAnexo_XIX::Resposta TFrmAnexo_XIX::perguntar(QWidget *parent)
{
    QString text = reports::AnexoXIX::questionText();
    text.replace(u'\r', u'\n');
    QMessageBox box(QMessageBox::Question, reports::AnexoXIX::kQuestionCaption, text, QMessageBox::NoButton, parent);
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

void TFrmAnexo_XIX::Imprimir()
{
    m_resposta = perguntaTipo ? perguntaTipo(this) : Todas;
    if (m_resposta == Cancelar)
        return;
    BtnImprimirClick();
}

void TFrmAnexo_XIX::collectOptions(ReportContext &ctx)
{
    ctx.options[reports::AnexoXIX::kOption] = QString::number(int(m_resposta));
}

TCECV_REGISTER_WINDOW(TFrmAnexo_XIX, [](ReportContext &c, QWidget *p) -> QWidget * { return new TFrmAnexo_XIX(c, p); })
