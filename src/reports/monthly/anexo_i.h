#pragma once
// Anexo I - Ofício de Encaminhamento: the covering letter with which the
// month's balance sheets go to the president of the audit court. One page,
// no data; the window's three edits fill it.
#include "framework/reportmodule.h"

namespace anexo_i {

// The window's controls, also the command line's --option names.
inline const QString kNumero = QStringLiteral("Edit2");      // "Nº do Ofício"
inline const QString kData = QStringLiteral("MaskEdit1");    // "Data", dd/mm/yyyy
inline const QString kPresidente = QStringLiteral("Edit1");  // "Exmo. Sr. Presidente do TCE-CV"

inline const QString kFecho = QStringLiteral(
    "          Aproveitamos o ensejo, para reiterar V.Exa., protestos de estima e elevada consideração.");

// `ppMemo2`: the body naming the month (characters 6 to 20 of the month box,
// as written) and the year `MEXER`.
QString corpo(const ReportContext &ctx);
// `ppLabel5`: CID + ", " + the letter's date in the long date format; a date
// that is incomplete or invalid raises ConversionError.
QString localEData(const ReportContext &ctx, const QString &data);

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFrmAnexo_I"); }
    QString windowTitle() const override { return QStringLiteral("   Anexo I"); }
    reports::ReportKind kind() const override { return reports::ReportKind::MonthlyAnnex; }
    QStringList templateFiles() const override { return {QStringLiteral("MANX01_CV.RTM")}; }
    QStringList optionNames() const override { return {kNumero, kData, kPresidente}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    // Options not given: the number and the name print empty, the date is today.
    void build(ReportContext &ctx, reports::ReportJob &job) override;
};

}
