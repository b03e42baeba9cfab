#pragma once
// Quadros I and II (TFDMT25Q1, TFDMT25Q2): the contracts of the procurements
// dated within the month, by modality; Quadro I those of the year's
// procurements, Quadro II those of earlier years' procurements.
#include "framework/reportmodule.h"

namespace quadro_i {

enum class Exercicio { Atual, Anteriores };

QString filtro(const ReportContext &ctx);
QString dadosSql(const ReportContext &ctx, Exercicio e);
// The layout both print, titled at build time.
rpt::Report layout();
// Opens cdsDados (the contractor's tax number as INSMF_1) and binds it.
void build(ReportContext &ctx, reports::ReportJob &job, Exercicio e);

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFDMT25Q1"); }
    QString windowTitle() const override { return QStringLiteral("   QDR01"); }
    reports::ReportKind kind() const override { return reports::ReportKind::Demonstrative; }
    bool loadsTemplateOnPrint() const override { return true; }
    QStringList templateFiles() const override { return {QStringLiteral("T25Q1.RTM")}; }
    rpt::Report builtInLayout(int = 0) const override { return layout(); }
    void build(ReportContext &ctx, reports::ReportJob &job) override { quadro_i::build(ctx, job, Exercicio::Atual); }
    QList<reports::Statement> statements(const ReportContext &ctx) const override
    {
        return {{QStringLiteral("cdsDados"), dadosSql(ctx, Exercicio::Atual)}};
    }
};

}
