#pragma once
// The month's consistency check ("Conferir"): before the package goes to the
// court, the figures that two reports both state must agree. Each check runs
// only when the reports it compares are in the registry; the figures of each
// report are built once and shared by every check that reads them.
#include "decimal.h"
#include "pagemodel.h"
#include "reportcontext.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace conferencia {

struct Verificacao {
    QString codigo;     // short key, stable for tests ("XII-RD")
    QString titulo;     // "Anexo XII: receita = despesa"
    QString explicacao; // one line: where each side comes from
    QString rotuloA, rotuloB;
    Decimal a{0, 2}, b{0, 2};
    QString causa; // likely cause, filled only when the check fails

    Decimal diferenca() const { return a - b; }
    bool passou() const { return a == b; }
};

struct Resultado {
    QList<Verificacao> itens;
    QStringList omitidas;    // checks left out because a report is not available yet
    QStringList observacoes; // checks that do not apply to the selection, and why
    bool ok() const;
    const Verificacao *find(const QString &codigo) const;
};

// The figures the checks compare, each read the way its report reads it.
// Absent when the report is not in the registry.
struct Figuras {
    // Anexo XII (both sides, lines by code)
    std::optional<Decimal> xiiReceita, xiiDespesa;
    Decimal xiiOrcamentariaRec{0, 2}, xiiTransfRecebidas{0, 2};
    Decimal xiiOrcamentariaDesp{0, 2}, xiiTransfConcedidas{0, 2};
    Decimal xiiCaixa{0, 2}, xiiDisponivel{0, 2};
    // Anexos XVIII and XVII
    std::optional<Decimal> xviiiTotalGeral, xviiTermo;
    // Demonstrativo II
    std::optional<Decimal> dmt02Saldo;
    // Anexo III, collected up to the month
    std::optional<Decimal> iiiAteMes;
    // Anexo VIII, liquidated up to the month, and what its records have
    // committed and not yet liquidated by then
    std::optional<Decimal> viiiRealizada;
    Decimal viiiALiquidar{0, 2};
    // Deposits withheld (322): Anexo XIII's registrations from January to
    // the month, Anexo XIV's paid over up to the month ("Só Inscrição"), and
    // Anexo XII's " Depósitos" lines of both sides (243, 233)
    std::optional<Decimal> xiiiDepositos, xivDepositos;
    Decimal xiiDepositosRec{0, 2}, xiiDepositosDesp{0, 2};
};

Figuras figuras(ReportContext &ctx);
// Runs every check whose reports exist; failing checks get their likely cause.
Resultado conferir(ReportContext &ctx);
Resultado conferir(ReportContext &ctx, const Figuras &f);

// The one-page listing (Letter, portrait): heading, one block per check with
// both amounts, the difference and "OK" / "DIVERGENTE", and the explanations.
rpt::Document pagina(const ReportContext &ctx, const Resultado &r);

}
