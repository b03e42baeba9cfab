#pragma once
// Expectations of Anexos XIII to XVI worked out from the demo generator's own
// model of the year (its journal and commitments), with plain sums and no SQL.
// Amounts are in cents.
#include "yearmodel.h"
#include <QString>
#include <ostream>
#include <vector>

namespace extramodel {

using yearmodel::Cents;
using yearmodel::Selection;

// ---- Anexos XIII and XIV: one row per balance-sheet account ----------------

struct ExtraRow {
    QString balco;
    Cents anterior = 0, inscricao = 0, baixa = 0, atual = 0;
    bool operator==(const ExtraRow &o) const = default;
};
// Rows sorted by account (the reports print them in the database's order).
// inscricaoEBaixa: the mode "Inscrição e Baixa"; else "Só Inscrição".
std::vector<ExtraRow> anexoXIII(int month, bool inscricaoEBaixa, const Selection &s = {});
std::vector<ExtraRow> anexoXIV(int month, bool inscricaoEBaixa, const Selection &s = {});

// ---- Anexo XV: unpaid commitments ------------------------------------------

struct Kinds {
    bool orc = true, extra = false, restos = false;
};
struct CommitmentRow {
    int pkemp = 0, nempg = 0;
    Cents anterior = 0, empenhado = 0, pago = 0, atual = 0;
    bool operator==(const CommitmentRow &o) const = default;
};
// Rows sorted by commitment. Saldo Anterior is what was to pay at the end of
// the day before the month; Empenhado and Pago what moved in the month on the
// commitment (its rows and its payments); Saldo Atual what is to pay at the
// month's end. todos: "Todos com Movimentação".
std::vector<CommitmentRow> anexoXV(int month, const Kinds &k, bool todos, const Selection &s = {});

// ---- Anexo XVI: advances paid in the month ----------------------------------

struct AdvanceRow {
    int nempg = 0, ordpg = 0;
    QDate concessao, comprovacao; // comprovacao null until accounted for
    Cents valor = 0;              // the advance less what was given back
    bool operator==(const AdvanceRow &o) const = default;
};
// One row per payment order, by day paid and commitment number.
std::vector<AdvanceRow> anexoXVI(int month, const Selection &s = {});
// What the month's payment orders of advances paid out.
Cents advancesPaid(int month, const Selection &s = {});

// Readable rows in test failures.
void PrintTo(const ExtraRow &r, std::ostream *os);
void PrintTo(const CommitmentRow &r, std::ostream *os);
void PrintTo(const AdvanceRow &r, std::ostream *os);

}
