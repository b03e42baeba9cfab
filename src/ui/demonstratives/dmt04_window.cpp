#include "dmt04_window.h"
#include "editor/ueditor.h"
#include "shell/appexception.h"
#include "shell/messages.h"
#include "shell/waitwindows.h"
#include <QFileInfo>
#include <QPushButton>

TFDMT04::TFDMT04(ReportContext &ctx, QWidget *parent)
    : ReportWindow(reports::Registry::create(QStringLiteral("TFDMT04")), ctx, parent),
      showEditor([](TfrmEditor &ed) { ed.exec(); })
{
    btnLayout->setEnabled(true);
}

bool TFDMT04::modelPresent()
{
    if (QFileInfo::exists(dmt().masterPath()))
        return true;
    Messages::show(nullptr, {dmt().missingModelMessage(), QString::fromUtf8("Atenção"), QMessageBox::Information, QMessageBox::Ok,
                             QMessageBox::NoButton});
    return false;
}

void TFDMT04::wireEditor(TfrmEditor &ed)
{
    // The editor's layout designer previews with the entity and logo.
    ed.context = &context();
    // Printed under the demonstrative header, from the file just saved.
    ed.printDocument = [this](TfrmEditor &e) {
        if (!e.save())
            return;
        rpt::Report r = dmt04::Module::printReport(context(), e.rve->document());
        // Over the editor: parented to this window it would open behind it.
        showPreview(r, &e);
    };
}

void TFDMT04::BtnImprimirClick()
{
    if (!modelPresent())
        return;
    WaitScope wait(this);
    Imprime();
}

void TFDMT04::Imprime()
{
    dmt04::Module &m = dmt();
    const dmt04::Module::Values v = m.loadValues(context());
    m.prepareWorkingCopy();
    TfrmEditor ed(this);
    ed.loadFile(m.workingPath());
    dmt04::Module::fillDocument(ed.rve->document(), v);
    ed.rveCaretMove();
    ed.grupoInserir->hide();
    wireEditor(ed);
    // The term is ready: the wait window gives way to the editor.
    delete Tfrmaguarde::current();
    showEditor(ed);
}

void TFDMT04::btnLayoutClick()
{
    if (!modelPresent())
        return;
    dmt04::Module &m = dmt();
    TfrmEditor ed(this);
    ed.loadFile(m.masterPath());
    ed.rveCaretMove();
    ed.cboInserte->clear();
    ed.cboInserte->addItems(dmt04::Module::placeholders());
    ed.grupoInserir->show();
    wireEditor(ed);
    showEditor(ed);
}
