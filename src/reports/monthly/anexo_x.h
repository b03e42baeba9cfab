#pragma once
// Anexo X - Quadro de Detalhamento de Créditos Adicionais: the increases of
// allocations by decree from January to the month, one line per run of rows
// of the same month and source of funds, split into supplementary and
// special credits.
#include "framework/columntable.h"
#include "framework/reportmodule.h"

namespace anexo_x {

// " AND DESDIS.EMPRESA ='1'  AND ..." for the selections that are set.
QString andTail(const ReportContext &ctx);
QString analiticoSql(const ReportContext &ctx);

// Supplementary when the record has an initial allocation, or a credit type
// other than "ES"; special otherwise (no record, or "ES" or no type).
bool isSuplementar(const QVariant &dotac, const QVariant &credito);
// "Anulação", "Excesso", ... for the source of funds; null for other values.
QString especie(const QVariant &ie);

// The credit table (heads and columns) and its lines: the detail hidden,
// groups on MES and IE, each run of rows printing as one footer line.
reports::AnnexTable creditTable();
void addCreditRuns(rpt::Report &r, const reports::AnnexTable &t);
// The kind text of the runs (`ppVariable1Calc`, `ppVariable3Calc`): an
// unknown source keeps the text printed before.
void setKindHandlers(rpt::Report &r);

// Adds `SUPLEMENTAR` and `ESPECIAL` to the rows of the statement, binds them
// as "cdsAnalitico" and sets the report's handlers.
void prepare(rpt::Report &r, std::shared_ptr<Dataset> data);

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFrmAnexo_X"); }
    QString windowTitle() const override { return QStringLiteral("   Mensal - Anexo X"); }
    reports::ReportKind kind() const override { return reports::ReportKind::MonthlyAnnex; }
    QStringList templateFiles() const override { return {QStringLiteral("MANEXO_X.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;
};

}
