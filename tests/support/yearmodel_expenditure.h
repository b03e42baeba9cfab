#pragma once
// Anexos IX, X and XI worked out from the demo generator's model of the year
// (its allocation records, allocation changes, commitment rows, payments in
// the cash book and the columns of the rows it loads), with plain sums and no
// SQL. Amounts in cents.
#include "yearmodel.h"
#include <QVariant>

namespace yearmodel {

// ---- Anexo IX: investment commitments ----------------------------------------

struct InvestmentRow {
    int pkemp = 0, nempg = 0;
    QString catec, cfpro, codlo;
    QDate datae;
    Cents incorporavel = 0, usoComum = 0, vadem = 0, apagar = 0;
};
// Principal commitments of category 4.4 on budget records, dated up to the
// month's end (only those of the month with monthOnly), with what was
// committed (the commitment, its reinforcements and annulments) and paid up
// to that day, and the selection tested on the record's entity and the
// commitment's fund link. Ordered by commitment row.
std::vector<InvestmentRow> anexoIX(int month, bool monthOnly, const Selection &s = {});

// ---- Anexo X: increases of allocations --------------------------------------

struct CreditLine {
    int month = 0, ie = 0;
    int decreto = 0; // of the run's last row
    QDate dtlan;     // of the run's last row
    Cents valor = 0, suplementar = 0, especial = 0;
};
struct CreditReport {
    QString lei;
    QDate dtlei;
    std::vector<CreditLine> lines; // one per run of one month and source, in date and decree order
    Cents valor = 0, suplementar = 0, especial = 0;
    int rows = 0;
};
// The increases from January to the month, the selection tested on the record.
CreditReport anexoX(int month, const Selection &s = {});

// ---- Anexo XI: commitments by unit ------------------------------------------

struct UnitRow {
    QString cfpro, nome, projativ;
    Cents projeto = 0, atividade = 0, vadem = 0;
};
struct Unit {
    QString codlo, local;
    std::vector<UnitRow> rows; // by functional code, then project/activity
    Cents projeto = 0, atividade = 0, vadem = 0;
};
// Commitment rows of budget records dated up to the month, grouped by
// unit and functional code and project/activity; the entity tested on the
// record, the fund link on the commitment. Units ordered by code.
std::vector<Unit> anexoXI(int month, const Selection &s = {});

}
