#pragma once
// Annual Anexo II - material in the store at year end, by group of material.
#include "anexo_anual.h"

namespace anexo_anual_ii {

class Module : public anexo_anual::Module {
public:
    QString roman() const override { return QStringLiteral("II"); }
    QString titleText() const override { return QStringLiteral("RELAÇÃO DE MATERIAL EXISTENTE NO ALMOXARIFADO - Exercício "); }
    QString analiticoSql() const override;
    rpt::Report builtInLayout(int templateIndex = 0) const override;
};

}
