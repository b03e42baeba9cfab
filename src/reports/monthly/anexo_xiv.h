#pragma once
// Anexo XIV - Relação Analítica de Despesa Extra-Orçamentária: the twin of
// Anexo XIII over the same accounts, 3211 included, read from the payments
// side (the accounts' debits).
#include "monthly/anexo_xiii.h"

namespace anexo_xiv {

using anexo_xiii::Modo;

QString filtro(const ReportContext &ctx);
QString antSql(const ReportContext &ctx);
QString movSql(const ReportContext &ctx);
QString analiticoSql(const ReportContext &ctx, Modo modo);
// The three statements' datasets from one grouped reading of the journal,
// laid out as anexo_xiii::umaPassagemSql's.
QString umaPassagemSql(const ReportContext &ctx, Modo modo);
// The names of the datasets and fields.
const anexo_xiii::Campos &campos();

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFrmAnexo_XIV"); }
    QString windowTitle() const override { return QStringLiteral("   Mensal - Anexo XIV"); }
    reports::ReportKind kind() const override { return reports::ReportKind::MonthlyAnnex; }
    QStringList templateFiles() const override { return {QStringLiteral("MANEXO_XIV.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    // "Só Inscrição": Mês Anterior is the debits before the month and
    // Inscrição the month's debits; "Inscrição e Baixa": balances (credits -
    // debits), the month's credits and debits.
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;
    QStringList optionNames() const override { return {anexo_xiii::kOption}; }
};

}
