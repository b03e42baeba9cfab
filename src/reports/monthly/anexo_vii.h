#pragma once
// Anexo VII - Quadro de Operações de Crédito: Anexo V's shape over the credit
// operations (CADCONV type 'OC'), with the financial agent and the
// amortisation term; the agreement's name, term and value head its group.
#include "framework/reportmodule.h"

namespace anexo_vii {

QString analiticoSql(const ReportContext &ctx);
// `ppVariable2`: the term's unit as printed after PRAZO.
QString unidadePrazo(const QString &tpem);

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFrmAnexo_VII"); }
    QString windowTitle() const override { return QStringLiteral("   Mensal - Anexo VII"); }
    reports::ReportKind kind() const override { return reports::ReportKind::MonthlyAnnex; }
    QStringList templateFiles() const override { return {QStringLiteral("MANEXO_VII.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;
};

}
