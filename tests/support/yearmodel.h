#pragma once
// Report figures of the fixture's year worked out from the demo generator's
// own model (what it decides before loading the database), with plain sums
// and no SQL: the expectations of the annex tests. Each function follows the
// report's definition of its rows; amounts are in cents.
#include "db/generator/demodata.h"
#include "decimal.h"
#include <QDate>
#include <QString>
#include <vector>

namespace yearmodel {

using Cents = demodata::Cents;
inline Decimal dec(Cents c) { return Decimal(c, 2); }

// The generator of the fixture database (same size, year and seed), built once.
const demodata::Generator &generator();

// The main window's selections; fund-link values are compared trimmed.
struct Selection {
    QString empresa, grupo, codigo;
};

// The reference period of a month: from its first day (2 January in
// January) to its last day.
QDate periodStart(int month);
QDate periodEnd(int month);

// ---- Anexos III and IV: nodes of the revenue classification -------------

// One row of the seven-level union: a node's code and title (null when the
// record's code is too short for the level, or the code has no title) and
// its sums over the records below it.
struct RevenueRow {
    QString nivel, nome;
    Cents previsto = 0, mes = 0, atual = 0;
    bool operator<(const RevenueRow &o) const;
    bool operator==(const RevenueRow &o) const;
};
struct RevenueReport {
    std::vector<RevenueRow> rows; // distinct, sorted (the database's order is its own)
    Cents previsto = 0, mes = 0, atual = 0; // the totals statement, over the records
};
// Anexo III: every record of the selection; levels 3 to 5 leave out records
// without a code at that level.
RevenueReport anexoIII(int month, const Selection &s = {});
// Anexo IV: the records whose level-2 code begins with 11 to 16.
RevenueReport anexoIV(int month, const Selection &s = {});

// ---- Anexo VIII: allocation records ----------------------------------------

struct Amounts {
    Cents orcamentario = 0, extraorcamentario = 0, total = 0, realizada = 0, diferenca = 0;
    Amounts &operator+=(const Amounts &o);
};
struct AllocationRow {
    int ficha = 0;
    QString org, orgao, unid, unidade, codlo, local, cfpro, projativ, catec, categoria, acao;
    Cents dotac = 0;
    Amounts a;
};
// The records with a functional code in the selection, ordered by spending
// unit, functional code, category (and record number where those tie).
std::vector<AllocationRow> anexoVIII(int month, const Selection &s = {});

// A group of consecutive rows in print order: its key and the sums of its rows.
struct Group {
    QString key;
    Amounts sum;
};
// Groups by power (ORG), spending unit (CODLO) and functional code within the
// spending unit; an outer break also closes the inner groups.
std::vector<Group> groupsByOrg(const std::vector<AllocationRow> &rows);
std::vector<Group> groupsByLocal(const std::vector<AllocationRow> &rows);
std::vector<Group> groupsByFuncional(const std::vector<AllocationRow> &rows);
Amounts grandTotal(const std::vector<AllocationRow> &rows);

// ---- Anexo XII: both sides from the journal --------------------------------

struct XiiLine {
    QString balco, caption;
    int column = 1; // 1..3 for Valor1..Valor3
    Cents amount = 0;
};
struct XiiSides {
    std::vector<XiiLine> receita, despesa; // the lines that print, in order
    Cents totalReceita = 0, totalDespesa = 0;
};
XiiSides anexoXII(int month, const Selection &s = {});

}
