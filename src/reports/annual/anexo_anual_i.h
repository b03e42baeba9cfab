#pragma once
// Annual Anexo I - additional credits opened in the year: one line per run of
// increases of the same month and source of funds, supplementary when the
// record had an initial allocation, special otherwise.
#include "anexo_anual.h"

namespace anexo_anual_i {

// DOTAC not null and not zero.
bool isSuplementar(const QVariant &dotac);

class Module : public anexo_anual::Module {
public:
    QString roman() const override { return QStringLiteral("I"); }
    QString titleText() const override { return QStringLiteral("QUADRO DE DETALHAMENTO DE CRÉDITOS ADICIONAIS - Exercício "); }
    QString analiticoSql() const override;
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void prepare(rpt::Report &r, std::shared_ptr<Dataset> data) const override;
};

}
