#pragma once
// Annual Anexo X - bank reconciliation at year end: one page per account
// with its cash entries summed, as bank balance and as book balance.
#include "anexo_anual.h"

namespace anexo_anual_x {

// "Saldo Bancário em 31/12/2017", "Saldo Contábil em 31/12/2017".
QString saldoBancario(const QString &mexer);
QString saldoContabil(const QString &mexer);

class Module : public anexo_anual::Module {
public:
    QString roman() const override { return QStringLiteral("X"); }
    QString titleText() const override { return QStringLiteral("RECONCILIAÇÃO BANCÁRIA - Exercício "); }
    QString analiticoSql() const override;
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void setHeader(rpt::Report &r, const ReportContext &ctx) const override;
};

}
