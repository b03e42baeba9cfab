#pragma once
// Demonstrativo VII: consumable stock issued from the period's first day to
// the end of the year (TFDMT07).
#include "framework/reportmodule.h"

namespace dmt07 {

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFDMT07"); }
    QString windowTitle() const override { return QStringLiteral("   DMT 7"); }
    reports::ReportKind kind() const override { return reports::ReportKind::Demonstrative; }
    QStringList templateFiles() const override { return {QStringLiteral("T7.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;

    static QString sqlText(const ReportContext &ctx);
};

}
