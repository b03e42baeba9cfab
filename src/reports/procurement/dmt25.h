#pragma once
// Demonstrativo 25 - Quadro Sintético da Despesa Pública (TFDMT25): the
// payment apportionments of the liquidations of the month, one line per
// liquidation, payment order and supporting document.
#include "framework/reportmodule.h"

namespace dmt25 {

// The conditions for the selections, then the month on the liquidation date.
QString filtro(const ReportContext &ctx);
QString dadosSql(const ReportContext &ctx);

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFDMT25"); }
    QString windowTitle() const override { return QStringLiteral("   DMT25"); }
    reports::ReportKind kind() const override { return reports::ReportKind::Demonstrative; }
    // Monthly entries: the template file, when there is one, on every print.
    bool loadsTemplateOnPrint() const override { return true; }
    QStringList templateFiles() const override { return {QStringLiteral("T25.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override
    {
        return {{QStringLiteral("cdsDados"), dadosSql(ctx)}};
    }
};

}
