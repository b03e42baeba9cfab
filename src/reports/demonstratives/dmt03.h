#pragma once
// Demonstrativo III: the bank conciliation (TFDMT03): per bank the book
// balance, the cheques not cashed and the real balance, then the cheques.
#include "framework/reportmodule.h"

namespace dmt03 {

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFDMT03"); }
    QString windowTitle() const override { return QStringLiteral("   DMT 03 - Conciliação Bancária"); }
    reports::ReportKind kind() const override { return reports::ReportKind::Demonstrative; }
    QStringList templateFiles() const override { return {QStringLiteral("T3.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;

    // cdsDados1: one row per bank.
    static QString banksSql(const ReportContext &ctx);
    // cdsDados: one row per outstanding cheque.
    static QString chequesSql(const ReportContext &ctx);

    // What a build sends instead: the conciliation procedure called once,
    // its book-balance, cheque and real-balance rows with each account's
    // bank; both datasets are worked out from it in memory.
    static QString conciliacaoSql(const ReportContext &ctx);

    struct Data {
        std::shared_ptr<Dataset> banks;   // cdsDados1
        std::shared_ptr<Dataset> cheques; // cdsDados, with `ID` numbered from 1
    };
    static Data openData(ReportContext &ctx);
    // The two datasets from cdsDados1's and cdsDados's own statements.
    static Data openWrittenData(ReportContext &ctx);
    // cdsDados1 and cdsDados from the rows of conciliacaoSql.
    static Data fromConciliacao(const Dataset &rows);
};

}
