#pragma once
// Anexo IX - Sumário de Investimentos por Unidade Orçamentária: the
// investment commitments, with what was paid for assets to incorporate and
// for assets of common use, up to the month or in the month alone.
#include "framework/reportmodule.h"

namespace anexo_ix {

// The window's `msg`: "Acumulado" (the default) or "Mes".
inline const QString kOption = QStringLiteral("msg");
inline const QString kAcumulado = QStringLiteral("Acumulado");
inline const QString kMes = QStringLiteral("Mes");

// " WHERE SUMARIO_INVESTIMENTOS.EMPRESA ='1'  AND ..." for the selections set.
QString whereTail(const ReportContext &ctx);
// The statement of `cdsAnalitico` for the option ("Mes": the month alone).
QString analiticoSql(const ReportContext &ctx, const QString &msg);

// Binds the rows as "cdsAnalitico" and sets the report's handlers.
void prepare(rpt::Report &r, std::shared_ptr<const Dataset> data);

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFrmAnexo_IX"); }
    QString windowTitle() const override { return QStringLiteral("   Mensal - Anexo IX"); }
    reports::ReportKind kind() const override { return reports::ReportKind::MonthlyAnnex; }
    QStringList templateFiles() const override { return {QStringLiteral("MANEXO_IX.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    // Reads ctx.options["msg"]; absent or empty prints the cumulative form.
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;
    QStringList optionNames() const override { return {kOption}; }
};

}
