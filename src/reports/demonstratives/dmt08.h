#pragma once
// Demonstrativo VIII: unpaid commitments brought forward, registered, paid
// and cancelled in the year (TFDMT08).
#include "decimal.h"
#include "framework/reportmodule.h"
#include <QVariant>

namespace dmt08 {

// cdsDados and its lookup sources, opened in this order before it.
inline const QString kQLOOKPAGO = QStringLiteral("QLOOKPAGO");
inline const QString kQEMPLOOKPAGONP = QStringLiteral("QEMPLOOKPAGONP");
inline const QString kQSUBLOOKPAGONP = QStringLiteral("QSUBLOOKPAGONP");
inline const QString kQEMPLOOKPAGOP = QStringLiteral("QEMPLOOKPAGOP");
inline const QString kQSUBLOOKPAGOP = QStringLiteral("QSUBLOOKPAGOP");
inline const QString kcdsDados = QStringLiteral("cdsDados");

// One row's amounts, as cdsDadosCalcFields works them out.
struct Amounts {
    Decimal processado, nprocessado, saldoAnt;
    QVariant anulado; // null when the commitment has no situation row
    Decimal empPagoP, subPagoP, empPagoNP, subPagoNP;
};
struct Calculated {
    Decimal pagoP, pagoNP;
    double anulado = 0; // the lookup value, 0 when null
    double saldo = 0;
};
Calculated calcFields(const Amounts &a);

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFDMT08"); }
    QString windowTitle() const override { return QStringLiteral("   DMT 8"); }
    reports::ReportKind kind() const override { return reports::ReportKind::Demonstrative; }
    QStringList templateFiles() const override { return {QStringLiteral("T8.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    // The lookup sources and then cdsDados, in the order they open, as the
    // build sends them.
    QList<reports::Statement> statements(const ReportContext &ctx) const override;
    // The same as first written; statements() gives the same rows faster.
    static QList<reports::Statement> writtenStatements(const ReportContext &ctx);

    static QString filterText(const ReportContext &ctx);
    static QString dadosSql(const ReportContext &ctx);
    static QString lookPagoSql(const ReportContext &ctx);
    // QLOOKPAGO worked out for the commitments of unpaid-commitment records
    // only, instead of the situation of every commitment of the database.
    static QString lookPagoFastSql(const ReportContext &ctx);
    // Payments on the commitment itself (emp) or on its parcels, on
    // liquidations of earlier years (processed) or of the year.
    static QString pagoSql(const ReportContext &ctx, bool parcelas, bool processados);

    // cdsDados with its lookup and calculated fields.
    static std::shared_ptr<Dataset> openData(ReportContext &ctx);
    // The same over datasets already read (name -> rows of its statement).
    static std::shared_ptr<Dataset> combine(const QHash<QString, std::shared_ptr<const Dataset>> &sources);
};

}
