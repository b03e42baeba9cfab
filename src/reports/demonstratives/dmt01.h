#pragma once
// Demonstrativos I and IA: the model of the mayor's message presenting the
// year's accounts (TFDMT01, TFDMT1A), a form letter filled in by hand.
#include "framework/reportmodule.h"

namespace dmt01 {

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFDMT01"); }
    QString windowTitle() const override { return QStringLiteral("   DMT 1"); }
    reports::ReportKind kind() const override { return reports::ReportKind::Demonstrative; }
    QStringList templateFiles() const override { return {QStringLiteral("T1.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void build(ReportContext &ctx, reports::ReportJob &job) override;

    // The letter as the rich-text block holds it.
    virtual QByteArray letterRtf() const;
    virtual QString numberLabel() const { return QStringLiteral("Demonstrativo Nº 01"); }
};

}

namespace dmt1a {

class Module : public dmt01::Module {
public:
    QString id() const override { return QStringLiteral("TFDMT1A"); }
    QString windowTitle() const override { return QStringLiteral("   DMT 1 A"); }
    QStringList templateFiles() const override { return {QStringLiteral("T1A.RTM")}; }
    QByteArray letterRtf() const override;
    QString numberLabel() const override { return QStringLiteral("Demonstrativo Nº 01 A"); }
};

}
