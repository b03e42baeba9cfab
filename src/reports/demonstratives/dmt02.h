#pragma once
// Demonstrativo II: the cash verification term (TFDMT02).
#include "extenso.h"
#include "framework/reportmodule.h"

namespace dmt02 {

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFDMT02"); }
    QString windowTitle() const override { return QStringLiteral("   DMT 02 - Termo de Verificação de Saldo em Caixa"); }
    reports::ReportKind kind() const override { return reports::ReportKind::Demonstrative; }
    QStringList templateFiles() const override { return {QStringLiteral("T2.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;

    // The one-row statement of CDSDADOS.
    static QString sqlText(const ReportContext &ctx);
    // `EXTENSO` of a cash balance: "R$1.234,56 (um mil, ... centavos)",
    // negatives "-R$... (... negativos)", zero "R$0,00 (zero reais)".
    static QString extensoText(double saldo, Extenso &valorExt);
    // CDSDADOS over the rows of the statement, with `EXTENSO` calculated.
    std::shared_ptr<Dataset> openData(ReportContext &ctx);

    Extenso valor_Ext; // the window's amount-in-words component
};

}
