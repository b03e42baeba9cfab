#pragma once
// Anexo IV - Quadro de Rendas Locais: the municipality's own revenues (level-2
// codes 11 to 16) at every level of the classification, collected in the
// month and up to the month.
#include "framework/reportmodule.h"

namespace anexo_iv {

inline const QString kSemMovimento = QStringLiteral("Sem Movimento no Período");

// " AND RECDIS.EMPRESA ='1'  AND ..." for the selections that are set.
QString andTail(const ReportContext &ctx);
// The totals statement, one line per clause as the suite sends it.
QString totalsSql(const ReportContext &ctx);
// The union of the seven level selects that feeds `cdsContas`.
QString contasSql(const ReportContext &ctx);

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFrmAnexo_IV"); }
    QString windowTitle() const override { return QStringLiteral("   Mensal - Anexo IV"); }
    reports::ReportKind kind() const override { return reports::ReportKind::MonthlyAnnex; }
    QStringList templateFiles() const override { return {QStringLiteral("MANEXO_IV.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;
};

}
