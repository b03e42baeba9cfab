#pragma once
// Demonstrativo VI: movable and immovable assets incorporated and written
// off from the period's first day on (TFDMT06).
#include "framework/reportmodule.h"

namespace dmt06 {

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFDMT06"); }
    QString windowTitle() const override { return QStringLiteral("   DMT 6"); }
    reports::ReportKind kind() const override { return reports::ReportKind::Demonstrative; }
    QStringList templateFiles() const override { return {QStringLiteral("T6.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;

    static QString sqlText(const ReportContext &ctx);
};

}
