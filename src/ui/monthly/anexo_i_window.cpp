/*
 * Builds the covering-letter form: three line edits for the letter's number, date and addressee,
 * each named with its anexo_i key and laid out in the report window's body. Each programmatic show
 * fills the date with today's date. Before a build, collectOptions copies the three texts into
 * ctx.options under those same keys. After the base print returns, the cancel button reads
 * "&Fechar" and takes the focus.
 */
#include "anexo_i_window.h"
#include "displayformat.h"
#include "monthly/anexo_i.h"
#include <QDate>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

TFrmAnexo_I::TFrmAnexo_I(ReportContext &ctx, QWidget *parent)
    : ReportWindow(reports::Registry::create(QStringLiteral("TFrmAnexo_I")), ctx, parent)
{
    auto *form = new QFormLayout;
    Edit2 = new QLineEdit(body());
    Edit2->setObjectName(anexo_i::kNumero);
    MaskEdit1 = new QLineEdit(body());
    MaskEdit1->setObjectName(anexo_i::kData);
    // dd/mm/yyyy with the separators kept in the text.
    MaskEdit1->setInputMask(QStringLiteral("99/99/0000;_"));
    Edit1 = new QLineEdit(body());
    Edit1->setObjectName(anexo_i::kPresidente);
    form->addRow(QStringLiteral("Nº do Ofício"), Edit2);
    form->addRow(QStringLiteral("Data"), MaskEdit1);
    form->addRow(QStringLiteral("Exmo. Sr. Presidente do TCE-CV"), Edit1);
    bodyLayout()->addLayout(form);
    // The title bar loses its close button, so the window is left through its own buttons.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    resize(271, 160);
}

void TFrmAnexo_I::FormShow() { MaskEdit1->setText(DisplayFormat::formatDate(QDate::currentDate())); }

void TFrmAnexo_I::showEvent(QShowEvent *e)
{
    ReportWindow::showEvent(e);
    // Spontaneous show events come from the window system, for example when the window is restored
    // from minimised, so only an explicit show resets the date and a date the user typed survives.
    if (!e->spontaneous())
        FormShow();
}

void TFrmAnexo_I::collectOptions(ReportContext &ctx)
{
    ctx.options[anexo_i::kNumero] = Edit2->text();
    // With an input mask, displayText includes the mask's '_' blanks in positions the user left
    // empty, so the build receives all ten characters.
    ctx.options[anexo_i::kData] = MaskEdit1->displayText();
    ctx.options[anexo_i::kPresidente] = Edit1->text();
}

void TFrmAnexo_I::BtnImprimirClick()
{
    // If the base print throws, the exception leaves before the rename, so after a failed print
    // the button keeps its old text.
    ReportWindow::BtnImprimirClick();
    btncancelar->setText(QStringLiteral("&Fechar"));
    btncancelar->setFocus();
}
