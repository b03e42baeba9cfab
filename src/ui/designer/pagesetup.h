/*
 * Declares the dialog that edits an rpt::Paper; its widgets are public so code can fill them
 * without showing the dialog, as the designer's page setup hook does, and paper() returns what
 * they hold.
 */
#pragma once
// Page setup of a layout: paper, orientation and margins.
#include "report.h"
#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace designer {

class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(const rpt::Paper &paper, QWidget *parent = nullptr);
    rpt::Paper paper() const;

    QComboBox *cmbPapel = nullptr;
    QDoubleSpinBox *spnLargura = nullptr, *spnAltura = nullptr;
    QRadioButton *rbRetrato = nullptr, *rbPaisagem = nullptr;
    QDoubleSpinBox *spnEsquerda = nullptr, *spnDireita = nullptr, *spnTopo = nullptr, *spnBase = nullptr;

private:
    void paperChosen();
};

}
