#pragma once
// Anexo XI - Quadro de Detalhamento de Despesas por Unidade Orçamentária: what
// was committed from January to the month, by spending unit and functional
// code, split into projects and activities.
#include "framework/reportmodule.h"

namespace anexo_xi {

// " AND DD.EMPRESA ='1'  AND DP.VINGRUPO = ..." for the selections that are set.
QString andTail(const ReportContext &ctx);
QString analiticoSql(const ReportContext &ctx);
// What a build sends: the same rows, the commitments summed per budget line
// (FICHA) before the join and the grouping by unit and functional code.
QString analiticoPorFichaSql(const ReportContext &ctx);

// A project when the code begins with an odd digit; anything else (an even
// digit, another character, no code) is an activity.
bool isProjeto(const QString &projativ);

// Adds `PROJETO` and `ATIVIDADE` to the rows of the statement, binds them as
// "cdsAnalitico" and sets the report's handlers.
void prepare(rpt::Report &r, std::shared_ptr<Dataset> data);

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFrmAnexo_XI"); }
    QString windowTitle() const override { return QStringLiteral("   Mensal - Anexo XI"); }
    reports::ReportKind kind() const override { return reports::ReportKind::MonthlyAnnex; }
    QStringList templateFiles() const override { return {QStringLiteral("MANEXO_XI.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    bool closesAfterPrint() const override { return true; }
    QList<reports::Statement> statements(const ReportContext &ctx) const override;
};

}
