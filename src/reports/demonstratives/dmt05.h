/*
 * Declares the Demonstrativo V module (TFDMT05), with its title, demonstrative kind and T5.RTM
 * template. The layout, build and statements hooks all rely on the one static sqlText, so every
 * path sends the same query.
 */
#pragma once
// Demonstrativo V: assets incorporated up to the end of the previous year (TFDMT05).
#include "framework/reportmodule.h"

namespace dmt05 {

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFDMT05"); }
    QString windowTitle() const override { return QStringLiteral("   DMT 5"); }
    reports::ReportKind kind() const override { return reports::ReportKind::Demonstrative; }
    QStringList templateFiles() const override { return {QStringLiteral("T5.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;

    static QString sqlText(const ReportContext &ctx);
};

}
