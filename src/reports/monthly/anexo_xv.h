#pragma once
// Anexo XV - Relação Analítica de Empenhos à Pagar: the commitments still to
// pay, one line per commitment, with the amount to pay before the month, the
// month's commitments and payments and the amount to pay at the month's end.
#include "framework/reportmodule.h"

namespace anexo_xv {

// The window's controls, as --option names.
inline const QString kCheckOrc = QStringLiteral("CHECKORC");       // "Orçamentários", ticked by default
inline const QString kCheckExtra = QStringLiteral("CHECKEXTRA");   // "Extra Orçamentários"
inline const QString kCheckRestos = QStringLiteral("CHECKRESTOS"); // "Restos a Pagar"
inline const QString kListBox = QStringLiteral("ListBox1");        // "Relatório contendo Empenhos"
inline const QStringList kListBoxItems = {QStringLiteral("Somente com Saldo à Pagar"), QStringLiteral("Todos com Movimentação")};

struct Opcoes {
    bool orc = true, extra = false, restos = false;
    bool todos = false; // "Todos com Movimentação"
};
// The window's choices from ctx.options: boxes "S"/"N" (also 1/0,
// true/false), ListBox1 the item's index or text. Throws AppError otherwise.
Opcoes opcoes(const ReportContext &ctx);

// The statement pieces.
struct Pecas {
    QString K, W1, W2, N, C;
};
Pecas pecas(const ReportContext &ctx, const Opcoes &o);

QString anteriorSql(const ReportContext &ctx, const Opcoes &o);
QString periodoSql(const ReportContext &ctx, const Opcoes &o);
QString saldoSql(const ReportContext &ctx, const Opcoes &o);
QString analiticoSql(const ReportContext &ctx, const Opcoes &o);

// An amount that rounds to 0,00 counts as none.
bool zeroAoCentavo(const QVariant &v);

// The rows kept, the lookups filled (SaldoAnterior, EmpenhadoMes, PagoMes,
// SaldoAtual): what the report prints.
struct Dados {
    std::shared_ptr<Dataset> anterior, periodo, saldo, analitico;
};
Dados calcular(ReportContext &ctx, const Opcoes &o);

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFrmAnexo_XV"); }
    QString windowTitle() const override { return QStringLiteral("   Mensal - Anexo XV"); }
    reports::ReportKind kind() const override { return reports::ReportKind::MonthlyAnnex; }
    QStringList templateFiles() const override { return {QStringLiteral("MANEXO_XV.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;
    QStringList optionNames() const override { return {kCheckOrc, kCheckExtra, kCheckRestos, kListBox}; }
};

}
