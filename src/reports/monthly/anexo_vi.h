#pragma once
// Anexo VI - Quadro de Detalhamento de Alienações de Bens: Anexo V's shape
// over the asset sales (CADCONV type 'AL').
#include "framework/reportmodule.h"

namespace anexo_vi {

QString analiticoSql(const ReportContext &ctx);

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFrmAnexo_VI"); }
    QString windowTitle() const override { return QStringLiteral("   Mensal - Anexo VI"); }
    reports::ReportKind kind() const override { return reports::ReportKind::MonthlyAnnex; }
    QStringList templateFiles() const override { return {QStringLiteral("MANEXO_VI.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;
};

}
