#pragma once
// Anexo XVI - Quadro de Adiantamentos: the advances (commitments of type AD)
// paid in the reference month, one line per payment, with the responsible
// person, the dates of concession and accountability, the commitment and
// payment-order numbers and the value.
#include "framework/reportmodule.h"

namespace anexo_xvi {

inline const QString kSemMovimento = QStringLiteral("Sem Movimento no Período");

// F: " AND DESDIS.EMPRESA ='1'  AND DP.VINGRUPO = ..." for the selections set.
QString filtro(const ReportContext &ctx);
QString analiticoSql(const ReportContext &ctx);
// The same rows read through VIEWVAPAG, which groups every payment of the
// year before the month is chosen (slow on a large year); kept to compare.
QString analiticoViewSql(const ReportContext &ctx);

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFrmAnexo_XVI"); }
    QString windowTitle() const override { return QStringLiteral("   Mensal - Anexo XVI"); }
    reports::ReportKind kind() const override { return reports::ReportKind::MonthlyAnnex; }
    QStringList templateFiles() const override { return {QStringLiteral("MANEXO_XVI.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;
};

}
