/*
 * Registers Quadro II as a module of its own, with its own id, window title and template file. Its
 * layout, build and statement all come from quadro_i with Exercicio::Anteriores, so changes to
 * quadro_i's table or query reach both quadros.
 */
#pragma once
// Quadro II (TFDMT25Q2): Quadro I over the procurements of earlier years.
#include "quadro_i.h"

namespace quadro_ii {

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFDMT25Q2"); }
    QString windowTitle() const override { return QStringLiteral("   QDR02"); }
    reports::ReportKind kind() const override { return reports::ReportKind::Demonstrative; }
    bool loadsTemplateOnPrint() const override { return true; }
    QStringList templateFiles() const override { return {QStringLiteral("T25Q2.RTM")}; }
    rpt::Report builtInLayout(int = 0) const override { return quadro_i::layout(); }
    void build(ReportContext &ctx, reports::ReportJob &job) override
    {
        quadro_i::build(ctx, job, quadro_i::Exercicio::Anteriores);
    }
    QList<reports::Statement> statements(const ReportContext &ctx) const override
    {
        // Returns the same query that build runs, so the listed statement matches the printed
        // data.
        return {{QStringLiteral("cdsDados"), quadro_i::dadosSql(ctx, quadro_i::Exercicio::Anteriores)}};
    }
};

}
