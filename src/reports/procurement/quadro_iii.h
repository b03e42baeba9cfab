#pragma once
// Quadro III - Empenhos por Unidade Orçamentária (TFDMT25Q3): every
// commitment of the year up to the month's end (reinforcements excepted), by
// budget unit, with what was committed, reinforced, annulled, liquidated and
// paid on it up to that day.
//
// The report reads a base select (the commitments), the rows that hang from
// a commitment (reinforcements, annulments) and two grouped statements
// (liquidations; payments with the last cheque) and merges them in memory:
// the same rows as one statement with sixteen correlated sub-selects per
// commitment, in a fraction of the time on a large year.
#include "framework/reportmodule.h"

namespace quadro_iii {

QString filtro(const ReportContext &ctx);
// The whole table as one statement, the amounts by correlated sub-selects.
QString completoSql(const ReportContext &ctx);
// The commitments, the computed columns as typed nulls.
QString baseSql(const ReportContext &ctx);
QString reforcosSql(const ReportContext &ctx);   // PKEMP, PKEMPA, REFORCO, VADEM, DATAE of rows under another
QString liquidacoesSql(const ReportContext &ctx); // PKEMP, VALOR
// PKEMP, EMPRESA, CHEQN, VALOR, ORDPGSEQ, E_CHEQUE (1: a cheque, not a withholding)
QString pagamentosSql(const ReportContext &ctx);

// cdsDados as the report prints it.
std::shared_ptr<Dataset> openData(ReportContext &ctx);

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFDMT25Q3"); }
    QString windowTitle() const override { return QStringLiteral("   QDR03"); }
    reports::ReportKind kind() const override { return reports::ReportKind::Demonstrative; }
    bool loadsTemplateOnPrint() const override { return true; }
    QStringList templateFiles() const override { return {QStringLiteral("T25Q3.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;
};

}
