#pragma once
// Anexo XVIII (bank-account detail, `relatorio`) and, in the same run, the
// balance-conference term Anexo XVII (`Termo`): TFrmAnexo_XVIII.
#include "extenso.h"
#include "framework/reportmodule.h"
#include <functional>

namespace anexo_xviii {

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFrmAnexo_XVIII"); }
    QString windowTitle() const override { return QStringLiteral("   Mensal - Anexo XVIII"); }
    reports::ReportKind kind() const override { return reports::ReportKind::MonthlyAnnex; }
    // 0: `relatorio`, 1: `Termo`.
    QStringList templateFiles() const override { return {QStringLiteral("MANEXO_XVIII.RTM"), QStringLiteral("MTERMO.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;

    static QString filterText(const ReportContext &ctx); // F, alias "dc"
    static QString analiticoSql(const ReportContext &ctx);
    static QString totalSql(const ReportContext &ctx);
    // What a build sends instead: the accounts' cash book read once,
    // grouped by account, and the banks; the detail and its total are
    // worked out in memory.
    static QString contasSql(const ReportContext &ctx);
    static QString bancosSql();
    struct Data {
        std::shared_ptr<Dataset> analitico; // BANCO, SIGLA, CONTA, RECUR, TOTAL, by bank and account
        QVariant total;                     // credits less debits of every account, null without entries
    };
    static Data openData(ReportContext &ctx);
    static Data openWrittenData(ReportContext &ctx); // analiticoSql and totalSql
    // The sentence of `ppMemo1` for a total (the words come from valor_Ext).
    QString termoText(const ReportContext &ctx, double total);
    // "CV, sexta-feira, 31 de março de 2017".
    static QString dataText(const QDate &dtFim);

    struct Signatories {
        QString contabn, contabc, autorizn, autorizc;
    };
    // The two blocks of the term: the accountant, then the authoriser of
    // tabautorizador or, without one (or on any error), of cadcli.
    using Query = std::function<Dataset(const QString &sql)>;
    static Signatories signatories(const Query &query);

    Extenso valor_Ext; // lives with the window: its value is set once per run
};

}
