#pragma once
// Anexo XIX: the bank reconciliation of every account (TFrmAnexo_XIX).
#include "framework/reportmodule.h"

namespace anexo_xix {

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFrmAnexo_XIX"); }
    QString windowTitle() const override { return QStringLiteral("   Mensal - Anexo XIX"); }
    reports::ReportKind kind() const override { return reports::ReportKind::MonthlyAnnex; }
    QStringList templateFiles() const override { return {QStringLiteral("MANEXO_XIX.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    // Reads the print type from ctx.options["TipoImpressao"]: "1" (all
    // accounts, the default) or "2" (accounts opened up to the month's end).
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;
    QStringList optionNames() const override { return {QStringLiteral("TipoImpressao")}; }

    enum class Tipo { Todas = 1, Abertura = 2 };
    static inline const QString kOption = QStringLiteral("TipoImpressao");
    // The print-type question and its buttons.
    static QString questionText();
    static inline const QString kQuestionCaption = QStringLiteral("Imprimir?");

    static QString filterText(const ReportContext &ctx); // F, alias "DC"
    static QString sqlText(const ReportContext &ctx, Tipo tipo);
    // The print type of an option value; false when it names none.
    static bool parseTipo(const QString &value, Tipo *tipo);
};

}
