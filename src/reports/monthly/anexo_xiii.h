#pragma once
// Anexo XIII - Relação Analítica de Receita Extra-Orçamentária: the
// balance-sheet accounts of extra-budget receipts (313, 321 to 324 but 3211)
// with their balance before the month, the month's registrations and
// write-offs and the balance at the month's end. Anexo XIV (anexo_xiv.h) is
// its twin and shares the layout and the lookup build.
#include "framework/reportmodule.h"
#include <memory>

namespace anexo_xiii {

inline const QString kSemMovimento = QStringLiteral("Sem Movimento no Período");
// The radio group " Processar: " and its items.
inline const QString kOption = QStringLiteral("rgProcessar");
enum class Modo { SoInscricao = 0, InscricaoEBaixa = 1 };
inline const QStringList kModos = {QStringLiteral("Só Inscrição"), QStringLiteral("Inscrição e Baixa")};
// The mode of ctx.options[rgProcessar]: the item's index ("0", "1") or its
// text; "Só Inscrição" when unset. Throws AppError for any other value.
Modo modo(const ReportContext &ctx);

// F: " AND CONDIA.EMPRESA ='1'  AND CONDIA.VINGRUPO = ..." for the selections set.
QString filtro(const ReportContext &ctx);
QString antSql(const ReportContext &ctx);
QString movSql(const ReportContext &ctx);
QString analiticoSql(const ReportContext &ctx, Modo modo);

// The three datasets tied together: `analitico` holds the rows with the
// lookups ANTERIOR, INSCRICAO, BAIXA and the calculated ATUAL.
struct Dados {
    std::shared_ptr<Dataset> ant, mov, analitico;
};
struct Campos { // the names of one report's datasets and fields
    QString ant, mov, analitico;
    QString balco, titco, credito, debito, anterior, inscricao, baixa, atual;
};

// The journal read once, grouped by account and title, for the three
// datasets: BALCO, TITCO, NANT (entries before the month), the two sums of
// `ant`, NMOV (entries of the month), the two sums of `mov`, NLINHA (entries
// that list the account). Sums are null where the written statement has no
// entry to sum.
QString umaPassagemSql(const ReportContext &ctx, Modo modo);

// The three statements as written, one dataset each.
Dados ler(ReportContext &ctx, const Campos &c, const QString &antStmt, const QString &movStmt, const QString &rowsStmt);
// The same datasets (fields, types, rows and order) from the one grouped
// reading laid out as umaPassagemSql's.
Dados lerUmaPassagem(ReportContext &ctx, const Campos &c, const QString &stmt);
// Adds the fields the report prints. anteriorDeDebitos: the balance before
// the month is the debits (Anexo XIV "Só Inscrição") instead of the
// credits; inscricaoDeDebitos: the month's registrations are its debits.
void ligar(Dados &d, const Campos &c, Modo modo, bool anteriorDeDebitos, bool inscricaoDeDebitos);

// A date as a typed literal: a conditional sum compares it on every row,
// where a text would be converted each time.
QString dataSql(const QDate &d);
// The names of Anexo XIII's datasets and fields.
const Campos &campos();

// The layout both annexes print (`tit` "ANEXO XIII" or "ANEXO XIV").
rpt::Report layout(const QString &tit, const QString &pipeline, const Campos &c, bool marker);

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFrmAnexo_XIII"); }
    QString windowTitle() const override { return QStringLiteral("   Mensal - Anexo XIII"); }
    reports::ReportKind kind() const override { return reports::ReportKind::MonthlyAnnex; }
    QStringList templateFiles() const override { return {QStringLiteral("MANEXO_XIII.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;
    QStringList optionNames() const override { return {kOption}; }
};

}
