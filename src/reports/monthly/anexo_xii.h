#pragma once
// Anexo XII - Balancete Financeiro de Receita e Despesa: receipts on the left
// and payments on the right, each a fixed list of account groups summed from
// the journal from the start of the year to the end of the month, with the
// opening and closing cash balances.
#include "framework/reportmodule.h"
#include <QDate>
#include <vector>

namespace anexo_xii {

// One line of a side: the journal filter (patterns joined by
// "' or balco like '"), the account code and the caption.
struct Linha {
    QString filtro;
    QString codigo;
    QString titulo;
};
const std::vector<Linha> &linhasReceita();
const std::vector<Linha> &linhasDespesa();

enum class Lado { Receita, Despesa };

// " AND CONDIA.EMPRESA ='1'  AND ..." for the selections that are set.
QString filterTail(const ReportContext &ctx);
// The sum query `Incluir_Conta` runs for one line (Fim is the month's last day).
QString incluirContaSql(const ReportContext &ctx, const QString &filtro, const QString &codigo, const QDate &fim, Lado lado);
// Fund-link names for the header lines.
QString vinGrupoSql(const QString &grupo);
QString vinCodigoSql(const QString &grupo, const QString &codigo);

// The last day of the month box's month in the year `MEXER`.
QDate fimDoMes(const ReportContext &ctx);

// The amount of a line from the journal sums and the column it goes to
// (1, 2 or 3 for `Valor1`..`Valor3`).
struct Valor {
    Decimal amount;
    int column = 1;
};
Valor valorDaConta(const QString &codigo, const Decimal &deb, const Decimal &cre);

// The two sides built as `Imprimir` builds them (fields balco, Nome_Conta,
// Valor1..Valor3), with the extra-budget headings recomputed.
struct Lados {
    std::shared_ptr<Dataset> receita;
    std::shared_ptr<Dataset> despesa;
    Decimal totalReceita;
    Decimal totalDespesa;
};
// Leitura::PorLinha sends each line's own statement (incluirContaSql);
// Leitura::UmaPassagem reads the journal once, grouped by account and entry
// kind (journalSumsSql), and sums each line from that: the same figures, one
// statement.
enum class Leitura { UmaPassagem, PorLinha };
Lados calcular(const ReportContext &ctx, Leitura leitura = Leitura::UmaPassagem);

// The journal grouped for the one-pass reading: up to the month's end by
// account and entry kind (PARTE 1), and the opening entries of any date
// (PARTE 2).
QString journalSumsSql(const ReportContext &ctx, const QDate &fim);
class JournalSums {
public:
    JournalSums(const ReportContext &ctx, const QDate &fim);
    // Debits and credits of a line, as its own statement would sum them.
    std::pair<Decimal, Decimal> sums(const QString &filtro, const QString &codigo, Lado lado) const;

private:
    struct Row {
        QString balco;
        bool abertura = false; // an opening entry (PARTE 2), else an entry up to the month's end
        int ie = -1;           // -1 when null
        Decimal deb, cre;
        Decimal debSemCredito; // debits of the entries that credit nothing
    };
    std::vector<Row> m_rows;
};

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFrmAnexo_XII"); }
    QString windowTitle() const override { return QStringLiteral("   Mensal - Anexo XII"); }
    reports::ReportKind kind() const override { return reports::ReportKind::MonthlyAnnex; }
    QStringList templateFiles() const override { return {QStringLiteral("MANEXO_XII.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;
};

}
