#pragma once
// Demonstrativo XXV and Quadros I to III worked out from the rows the demo
// generator loads (payments, liquidations, invoices, procurements, contracts
// and commitments), with plain joins and sums in C++ and no SQL. Amounts in
// cents.
#include "yearmodel.h"
#include <ostream>
#include <tuple>

namespace procurementmodel {

using yearmodel::Cents;
using yearmodel::Selection;

// One line of Demonstrativo XXV: a liquidation of the month, a payment order
// and its invoice, the apportioned amounts summed.
struct PaymentLine {
    int nempg = 0, numsub = 0, ordpg = 0;
    QString modlicit, proc, nome, insmf, tipodoc, nota;
    Cents valor = 0;
    auto key() const { return std::tie(nempg, numsub, ordpg, modlicit, proc, nome, insmf, tipodoc, nota, valor); }
    bool operator<(const PaymentLine &o) const { return key() < o.key(); }
    bool operator==(const PaymentLine &o) const { return key() == o.key(); }
};
std::vector<PaymentLine> dmt25(int month, const Selection &s = {}); // sorted

// One line of Quadros I and II: a contract of a procurement dated in the
// month, once per participant.
struct ContractLine {
    QString licit, proclic, processo, participante, contratado;
    QDate datae;
    Cents valcon = 0;
    auto key() const { return std::tie(licit, proclic, processo, participante, contratado, datae, valcon); }
    bool operator<(const ContractLine &o) const { return key() < o.key(); }
    bool operator==(const ContractLine &o) const { return key() == o.key(); }
};
// anteriores: procurements of earlier years (Quadro II); else of the year.
std::vector<ContractLine> quadro(int month, bool anteriores, const QString &empresa = {}); // sorted

// One line of Quadro III as at the month's last day.
struct CommitmentLine {
    int pkemp = 0, nempg = 0, ordem = 0; // ordem 0: no payment order
    QString codlo, cheque;
    QDate datae;
    Cents vadem = 0, reforco = 0, anulado = 0, valiq = 0, vapag = 0, apagar = 0;
    auto key() const { return std::tie(pkemp, nempg, ordem, codlo, cheque, datae, vadem, reforco, anulado, valiq, vapag, apagar); }
    bool operator==(const CommitmentLine &o) const { return key() == o.key(); }
};
// Principal budget commitments made up to the month's end, by unit,
// commitment number, date and row.
std::vector<CommitmentLine> quadroIII(int month, const Selection &s = {});

void PrintTo(const PaymentLine &l, std::ostream *os);
void PrintTo(const ContractLine &l, std::ostream *os);
void PrintTo(const CommitmentLine &l, std::ostream *os);

}
