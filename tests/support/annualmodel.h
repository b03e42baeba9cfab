#pragma once
// The annual annexes of the fixture's year worked out from the demo
// generator's own model (its allocation changes, commitment rows, payments,
// cash book, journal and the rows it loads), with plain sums and no SQL.
// Amounts in cents.
#include "yearmodel.h"
#include <QVariant>
#include <vector>

namespace annualmodel {

using yearmodel::Cents;

// ---- Anexo I: one line per run of increases of one month and source ---------
struct CreditLine {
    int month = 0, ie = 0;
    int decreto = 0; // of the run's last row
    QDate dtlan;     // of the run's last row
    Cents valor = 0, suplementar = 0, especial = 0;
};
struct Credits {
    QString lei;
    QDate dtlei;
    std::vector<CreditLine> lines;
    int rows = 0;
};
Credits anexoI();

// ---- Anexo II: items with stock left, by group and description ------------
struct StockItem {
    QString grupo, nome, disc1, unid1;
    QVariant quan3, vato4;
    Cents vato3 = 0;
};
std::vector<StockItem> anexoII();

// ---- Anexos III and X: every account's cash entries of the year, summed -----
struct Balance {
    QString conta, banco, sigla, nomeBanco, recur, titco;
    Cents valor = 0;
};
std::vector<Balance> balances(); // by account

// ---- Anexo IV: what every commitment row has left to pay at year end -------
struct Payable {
    int ficha = 0, nempg = 0;
    QString cfpro, catec, nome;
    Cents valor = 0;
    bool operator<(const Payable &o) const;
    bool operator==(const Payable &o) const = default;
};
std::vector<Payable> anexoIV(); // sorted

// ---- Anexos V to VIII: commitment rows by economic category ---------------
struct CommitmentRow {
    int nempg = 0;
    QString nome, catec, cfpro, codlo, produ;
    Cents vadem = 0;
    bool incorporaUnknown = false; // INCORPA null
    bool operator<(const CommitmentRow &o) const;
    // The columns of the asset lists (no creditor).
    bool sameAsset(const CommitmentRow &o) const;
};
// Element 92 (Anexo V).
std::vector<CommitmentRow> anexoV();
// Anexo VI (52, incorporated), VII (51, 61, incorporated), VIII (51, 52,
// 61, not incorporated or unknown).
std::vector<CommitmentRow> assets(int annex);

// ---- Anexo IX: journal lines on the ledger accounts 3313 -------------------
struct JournalLine {
    QString balco, histo;
    Cents credi = 0;
};
std::vector<JournalLine> anexoIX(); // in the journal's order (day, entry)

// ---- Anexo XI: commitment rows without a number ---------------------------
int anexoXIRows();

}
