#pragma once
// Demonstrativo XXIV: four tab pages "Quadro1" to "Quadro4", one grid each
// over its own data file; "&Ok" stores all four. The catalogue opens it with
// tag 1 for XXIV A, which prints the first two quadros only.
#include "demonstratives/editable/legislativo.h"
#include "editabledemowindow.h"
#include <array>

class QTabWidget;

class TFDMT24 : public ReportWindow {
    Q_OBJECT
public:
    TFDMT24(ReportContext &ctx, QWidget *parent = nullptr);

    dmt24::Module &legislativo() { return static_cast<dmt24::Module &>(module()); }
    std::shared_ptr<Dataset> rows(int i) const { return m_rows.at(i); }

    QTabWidget *PageControl1 = nullptr;
    std::array<EditableGrid *, dmt24::kQuadros> grids{};
    QPushButton *btnOK = nullptr;

    void FormShow();
    void btnOKClick();
    void BtnImprimirClick() override;

private:
    std::array<std::shared_ptr<Dataset>, dmt24::kQuadros> m_rows;
};
