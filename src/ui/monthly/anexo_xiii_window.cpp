/*
 * Window shared by Anexos XIII and XIV. A " Processar: " group holds two radio buttons whose texts
 * come from anexo_xiii::kModos. The index of the checked button, 0 or 1, goes to the build as text
 * under anexo_xiii::kOption. The two subclasses differ only in their module id and in whether a
 * failed print also turns the cancel button into "&Fechar".
 */
#include "anexo_xiii_window.h"
#include "monthly/anexo_xiii.h"
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ExtraOrcamentariaWindow::ExtraOrcamentariaWindow(const QString &id, bool fecharAposErro, ReportContext &ctx, QWidget *parent)
    : ReportWindow(reports::Registry::create(id), ctx, parent), m_fecharAposErro(fecharAposErro)
{
    rgProcessar = new QGroupBox(QStringLiteral(" Processar: "), body());
    rgProcessar->setObjectName(anexo_xiii::kOption);
    auto *l = new QVBoxLayout(rgProcessar);
    rbSoInscricao = new QRadioButton(anexo_xiii::kModos[0], rgProcessar);
    rbInscricaoEBaixa = new QRadioButton(anexo_xiii::kModos[1], rgProcessar);
    l->addWidget(rbSoInscricao);
    l->addWidget(rbInscricaoEBaixa);
    // The radio buttons share a parent and so exclude each other; checking the first here means
    // exactly one is always checked.
    rbSoInscricao->setChecked(true);
    bodyLayout()->addWidget(rgProcessar);
}

// Returns 1 only when the second button is checked; any other state reads as 0.
int ExtraOrcamentariaWindow::itemIndex() const { return rbInscricaoEBaixa->isChecked() ? 1 : 0; }

// Any value other than 1, such as 2 or -1, selects the first mode.
void ExtraOrcamentariaWindow::setItemIndex(int i) { (i == 1 ? rbInscricaoEBaixa : rbSoInscricao)->setChecked(true); }

void ExtraOrcamentariaWindow::collectOptions(ReportContext &ctx) { ctx.options[anexo_xiii::kOption] = QString::number(itemIndex()); }

void ExtraOrcamentariaWindow::BtnImprimirClick()
{
    auto fechar = [this] {
        btncancelar->setText(QStringLiteral("&Fechar"));
        btncancelar->setFocus();
    };
    try {
        ReportWindow::BtnImprimirClick();
    } catch (...) {
        if (m_fecharAposErro)
            fechar();
        throw;
    }
    fechar();
}

TFrmAnexo_XIII::TFrmAnexo_XIII(ReportContext &ctx, QWidget *parent)
    : ExtraOrcamentariaWindow(QStringLiteral("TFrmAnexo_XIII"), true, ctx, parent)
{
}

TFrmAnexo_XIV::TFrmAnexo_XIV(ReportContext &ctx, QWidget *parent)
    : ExtraOrcamentariaWindow(QStringLiteral("TFrmAnexo_XIV"), false, ctx, parent)
{
}
