/*
 * Builds the options for Anexo XV in the window body: three check boxes for the kinds of
 * commitment, a two-choice group for which commitments to list, and a progress bar. collectOptions
 * turns each check box into "S" or "N" and the group into "0" or "1". Printing points the
 * context's progress callback at this bar for the length of the base print, then puts the previous
 * callback back. On success the cancel button reads "&Fechar".
 */
#include "anexo_xv_window.h"
#include "monthly/anexo_xv.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFrmAnexo_XV::TFrmAnexo_XV(ReportContext &ctx, QWidget *parent)
    : ReportWindow(reports::Registry::create(QStringLiteral("TFrmAnexo_XV")), ctx, parent)
{
    // Creates each check box with its anexo_xv object name and initial state, and appends it to
    // the body layout.
    auto box = [this](const QString &name, const QString &text, bool checked) {
        auto *c = new QCheckBox(text, body());
        c->setObjectName(name);
        c->setChecked(checked);
        bodyLayout()->addWidget(c);
        return c;
    };
    // Defaults: only budgetary commitments are checked.
    CHECKORC = box(anexo_xv::kCheckOrc, QString::fromUtf8("Orçamentários"), true);
    CHECKEXTRA = box(anexo_xv::kCheckExtra, QString::fromUtf8("Extra Orçamentários"), false);
    CHECKRESTOS = box(anexo_xv::kCheckRestos, QStringLiteral("Restos a Pagar"), false);
    ListBox1 = new QGroupBox(QString::fromUtf8("Relatório contendo Empenhos"), body());
    ListBox1->setObjectName(anexo_xv::kListBox);
    auto *l = new QVBoxLayout(ListBox1);
    rbSomenteComSaldo = new QRadioButton(anexo_xv::kListBoxItems[0], ListBox1);
    rbTodos = new QRadioButton(anexo_xv::kListBoxItems[1], ListBox1);
    l->addWidget(rbSomenteComSaldo);
    l->addWidget(rbTodos);
    rbSomenteComSaldo->setChecked(true);
    bodyLayout()->addWidget(ListBox1);
    pgbr = new QProgressBar(body());
    pgbr->setValue(0);
    bodyLayout()->addWidget(pgbr);
}

void TFrmAnexo_XV::collectOptions(ReportContext &ctx)
{
    auto sn = [](QCheckBox *c) { return c->isChecked() ? QStringLiteral("S") : QStringLiteral("N"); };
    ctx.options[anexo_xv::kCheckOrc] = sn(CHECKORC);
    ctx.options[anexo_xv::kCheckExtra] = sn(CHECKEXTRA);
    ctx.options[anexo_xv::kCheckRestos] = sn(CHECKRESTOS);
    // "1" only when the second choice (all) is checked; the first choice is the default.
    ctx.options[anexo_xv::kListBox] = rbTodos->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

void TFrmAnexo_XV::BtnImprimirClick()
{
    // The build advances this window's bar; the context gets its own back after.
    struct Restore {
        ReportContext &ctx;
        std::function<void(int, int)> saved;
        // The destructor puts back the callback saved before the swap, even when the base print
        // throws. Without it the context would keep a callback that captures this window.
        ~Restore() { ctx.progress = saved; }
    } restore{context(), context().progress};
    context().progress = [this](int value, int maximum) {
        // The maximum is set before the value, because QProgressBar ignores values outside its
        // range. With an old maximum of 100, a report of (250, 500) would drop 250 if the value
        // came first.
        pgbr->setMaximum(maximum);
        pgbr->setValue(value);
    };
    ReportWindow::BtnImprimirClick();
    // Reached only when the base print returns normally; on an exception the button text stays as
    // it was.
    btncancelar->setText(QStringLiteral("&Fechar"));
    btncancelar->setFocus();
}
