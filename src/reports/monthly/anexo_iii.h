#pragma once
// Anexo III - Balancete Orçamentário da Receita: every node of the revenue
// classification with its forecast, collected in the month, collected up to
// the month and still to collect.
#include "framework/reportmodule.h"

namespace anexo_iii {

// Entity and fund-link conditions on RECDIS: the WHERE tail (" WHERE a AND
// b") and the AND tail (" AND a AND b"); both empty with no selection.
QString whereTail(const ReportContext &ctx);
QString andTail(const ReportContext &ctx);
// The totals statement (forecast, month, to date) over the revenue records.
QString totalsSql(const ReportContext &ctx);
// The union of the seven level selects that feeds `cdsContas`.
QString contasSql(const ReportContext &ctx);

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFrmAnexo_III"); }
    QString windowTitle() const override { return QStringLiteral("   Mensal - Anexo III"); }
    reports::ReportKind kind() const override { return reports::ReportKind::MonthlyAnnex; }
    QStringList templateFiles() const override { return {QStringLiteral("MANEXO_III.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;
    bool closesAfterPrint() const override { return true; }
};

}
