/*
 * Builds and reads the page setup dialog for a layout's paper: a paper-name combo, width and
 * height, portrait or landscape, and four margins, all in millimetres. The constructor loads an
 * rpt::Paper into the widgets, and paperChosen() then locks width and height to the chosen paper's
 * standard size unless the choice is Custom. paper() reads every widget back into a new
 * rpt::Paper. The combo's change signal is connected only after the initial values are set, so the
 * first paperChosen() call is made explicitly.
 */
#include "pagesetup.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>

namespace designer {

namespace {
// Makes a millimetre spin box with two decimals and a range of 0 to max; the object name lets the
// box be found by name.
QDoubleSpinBox *mmBox(QWidget *parent, const char *name, double max)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setDecimals(2);
    s->setRange(0, max);
    s->setSuffix(QStringLiteral(" mm"));
    return s;
}
}

PageSetupDialog::PageSetupDialog(const rpt::Paper &paper, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PageSetup"));
    setWindowTitle(tr("Configurar página"));
    auto *form = new QFormLayout(this);
    cmbPapel = new QComboBox(this);
    cmbPapel->setObjectName(QStringLiteral("cmbPapel"));
    cmbPapel->addItem(tr("Carta (215,9 x 279,4 mm)"), QStringLiteral("Letter"));
    cmbPapel->addItem(tr("A4 (210 x 297 mm)"), QStringLiteral("A4"));
    cmbPapel->addItem(tr("Ofício (215,9 x 355,6 mm)"), QStringLiteral("Legal"));
    cmbPapel->addItem(tr("Personalizado"), QStringLiteral("Custom"));
    form->addRow(tr("Papel"), cmbPapel);
    spnLargura = mmBox(this, "spnLargura", 1000);
    spnAltura = mmBox(this, "spnAltura", 2000);
    form->addRow(tr("Largura"), spnLargura);
    form->addRow(tr("Altura"), spnAltura);
    auto *orient = new QWidget(this);
    auto *ol = new QHBoxLayout(orient);
    ol->setContentsMargins(0, 0, 0, 0);
    rbRetrato = new QRadioButton(tr("Retrato"), orient);
    rbRetrato->setObjectName(QStringLiteral("rbRetrato"));
    rbPaisagem = new QRadioButton(tr("Paisagem"), orient);
    rbPaisagem->setObjectName(QStringLiteral("rbPaisagem"));
    ol->addWidget(rbRetrato);
    ol->addWidget(rbPaisagem);
    form->addRow(tr("Orientação"), orient);
    spnEsquerda = mmBox(this, "spnEsquerda", 200);
    spnDireita = mmBox(this, "spnDireita", 200);
    spnTopo = mmBox(this, "spnTopo", 200);
    spnBase = mmBox(this, "spnBase", 200);
    form->addRow(tr("Margem esquerda"), spnEsquerda);
    form->addRow(tr("Margem direita"), spnDireita);
    form->addRow(tr("Margem superior"), spnTopo);
    form->addRow(tr("Margem inferior"), spnBase);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // A paper name the combo lacks (findData gives -1) falls to the last item, Custom, so the
    // stored width and height are kept instead of being replaced by a standard size.
    int i = cmbPapel->findData(paper.name);
    cmbPapel->setCurrentIndex(i >= 0 ? i : cmbPapel->count() - 1);
    spnLargura->setValue(paper.width);
    spnAltura->setValue(paper.height);
    (paper.landscape ? rbPaisagem : rbRetrato)->setChecked(true);
    spnEsquerda->setValue(paper.marginLeft);
    spnDireita->setValue(paper.marginRight);
    spnTopo->setValue(paper.marginTop);
    spnBase->setValue(paper.marginBottom);
    // Called by hand before the signal is connected: it sets whether width and height are editable
    // and, for a named paper, replaces the loaded size with that paper's standard size.
    paperChosen();
    connect(cmbPapel, &QComboBox::currentIndexChanged, this, &PageSetupDialog::paperChosen);
}

void PageSetupDialog::paperChosen()
{
    const QString name = cmbPapel->currentData().toString();
    // Only Custom leaves width and height editable and untouched; A4 and Legal take their own
    // sizes, and Letter or any other name takes rpt::Paper::letter().
    const bool custom = name == QLatin1String("Custom");
    spnLargura->setEnabled(custom);
    spnAltura->setEnabled(custom);
    if (custom)
        return;
    const rpt::Paper p = name == QLatin1String("A4") ? rpt::Paper::a4()
                         : name == QLatin1String("Legal") ? rpt::Paper::legal() : rpt::Paper::letter();
    spnLargura->setValue(p.width);
    spnAltura->setValue(p.height);
}

// The result starts from a default rpt::Paper and takes only what the widgets hold, not anything
// from the Paper given to the constructor.
rpt::Paper PageSetupDialog::paper() const
{
    rpt::Paper p;
    p.name = cmbPapel->currentData().toString();
    p.width = spnLargura->value();
    p.height = spnAltura->value();
    // Orientation is read from the landscape button alone; width and height are stored as shown
    // and are not swapped by orientation.
    p.landscape = rbPaisagem->isChecked();
    p.marginLeft = spnEsquerda->value();
    p.marginRight = spnDireita->value();
    p.marginTop = spnTopo->value();
    p.marginBottom = spnBase->value();
    return p;
}

}
