/*
 * Declares the module for Demonstrativo IX, whose rows come from a single SQL statement built from
 * the context's dates and filters. That one statement feeds both build and statements.
 */
#pragma once
// Demonstrativo IX: supplementary and special credits opened in the period (TFDMT09).
#include "framework/reportmodule.h"

namespace dmt09 {

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFDMT09"); }
    QString windowTitle() const override { return QStringLiteral("   DMT 9"); }
    reports::ReportKind kind() const override { return reports::ReportKind::Demonstrative; }
    QStringList templateFiles() const override { return {QStringLiteral("T9.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;

    static QString filterText(const ReportContext &ctx);
    // Depends on filterText for the F-alias conditions.
    static QString sqlText(const ReportContext &ctx);
};

}
