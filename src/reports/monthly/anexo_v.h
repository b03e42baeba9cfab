#pragma once
// Anexo V - Quadro de Detalhamento de Convênios e Contratos: per agreement
// (CADCONV type 'CO'), the receipts of the month on the revenue records of
// its fund link, with the running total of the agreement. Anexos VI and VII
// share its shape; the shared pieces are declared here.
#include "framework/columntable.h"
#include "framework/reportmodule.h"
#include <functional>

namespace anexo_v {

inline const QString kSemMovimento = QStringLiteral("Sem Movimento no Período");
inline const QString kPipeline = QStringLiteral("cdsAnalitico");

// " AND CADCONV.EMPRESA ='1'  AND ..." for the selections that are set.
QString filterTail(const ReportContext &ctx);
QString analiticoSql(const ReportContext &ctx);

// ACUMULADO of each row := the exact sum of VAREC over the rows of its
// agreement (NOME) up to it; steps progress(row, rows) as it goes.
void runningTotals(Dataset &ds, const std::function<void(int, int)> &progress = {});

// The shape of the three annexes: titles, boxed heading, detail, the group on
// NOME (not repeated on a following page) and the summary's "Sem Movimento no
// Período". hideRepeated: NOME and VALOR print on an agreement's first row only.
rpt::Report agreementsLayout(const QString &tit, const reports::AnnexTable &t, bool hideRepeated);
// Binds `cdsAnalitico` (running totals already kept) and the handlers.
void bindAgreements(rpt::Report &r, std::shared_ptr<const Dataset> analitico);
// Opens `cdsAnalitico` with sql, keeps the running totals, adds the report
// with its handlers and header texts (`cli` is always CLNT1).
rpt::Report &buildAgreements(ReportContext &ctx, reports::ReportJob &job, const QString &sql, const QString &titlePrefix);

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFrmAnexo_V"); }
    QString windowTitle() const override { return QStringLiteral("   Mensal - Anexo V"); }
    reports::ReportKind kind() const override { return reports::ReportKind::MonthlyAnnex; }
    QStringList templateFiles() const override { return {QStringLiteral("MANEXO_V.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;
};

}
