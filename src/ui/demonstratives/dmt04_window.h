#pragma once
// TFDMT04: fills a working copy of the bank balances term and opens it in
// the rich-text editor, from which it is printed; "&Layout " opens the
// editor on the master model with the fields to insert.
#include "demonstratives/dmt04.h"
#include "framework/reportwindow.h"
#include <functional>

class TfrmEditor;

class TFDMT04 : public ReportWindow {
    Q_OBJECT
public:
    TFDMT04(ReportContext &ctx, QWidget *parent = nullptr);

    dmt04::Module &dmt() { return static_cast<dmt04::Module &>(module()); }

    // The model is edited in the rich-text editor, not in the designer.
    void BtnImprimirClick() override;
    void btnLayoutClick() override;
    void Imprime();

    // Runs the editor modal (tests replace it to look at the editor).
    std::function<void(TfrmEditor &)> showEditor;

private:
    bool modelPresent();
    void wireEditor(TfrmEditor &ed);
};
