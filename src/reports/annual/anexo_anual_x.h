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
    // The statement as written: every cash entry joined to its account,
    // bank and ledger title, three look-ups per entry.
    QString analiticoSql() const override;
    // What the build sends: the entries alone, in the same order, and the
    // accounts with their bank and title once each.
    QString lancamentosSql() const;
    QString contasSql() const;
    // The rows of analiticoSql (fields, values, order) from those two,
    // joined on the account here.
    std::shared_ptr<Dataset> readRows(const Database &db) const;
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void setHeader(rpt::Report &r, const ReportContext &ctx) const override;
};

}
