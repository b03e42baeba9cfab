#pragma once
// Anexo VIII - Balancete Orçamentário de Despesa: every allocation record with
// its authorised amounts (ordinary with supplements, special and
// extraordinary credits), the expenditure liquidated up to the month and the
// difference, grouped by power, organ-unit, spending unit and functional code.
#include "framework/reportmodule.h"

namespace anexo_viii {

// Conditions of the selections, each preceded by " AND ": tail 1 tests the
// fund link of the commitment (DESPES), tail 2 that of the allocation record.
QString tail1(const ReportContext &ctx);
QString tail2(const ReportContext &ctx);

QString realizadaSql(const ReportContext &ctx);
// What a build sends: the same rows, led by the budget lines' commitments.
QString realizadaPorFichaSql(const ReportContext &ctx);
QString orcaMaisSql(const ReportContext &ctx);
QString orcaMenosSql(const ReportContext &ctx);
QString extraMaisSql(const ReportContext &ctx);
QString extraMenosSql(const ReportContext &ctx);
QString analiticoSql(const ReportContext &ctx);

// The functional group's caption: the project/activity name when the action
// part of CFPRO (4 characters from the 18th) is "0000", else the action name.
QString funcionalCaption(const QString &cfpro, const QString &projAtiv, const QString &acao);

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFrmAnexo_VIII"); }
    QString windowTitle() const override { return QStringLiteral("   Mensal - Anexo VIII"); }
    reports::ReportKind kind() const override { return reports::ReportKind::MonthlyAnnex; }
    QStringList templateFiles() const override { return {QStringLiteral("MANEXO_VIII.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;
};

}
