#pragma once
#include "dataset.h"
#include <QString>
#include <functional>

class Database;
struct ReportContext;

// Officials who sign the reports, looked up per entity and per period with
// fall-backs to the suite's settings record CADCLI.

// One look-up statement run as the main window's free query qraux runs it.
using LookupQuery = std::function<Dataset(const QString &sql)>;
LookupQuery lookupOn(const Database &db);

// Campo "NOME", "CARGO" or "CPF"; data "dd/mm/yyyy"; CodLo the spending unit
// (always empty here); Entidade the entity code, 0 for none.
QString Retorna_Autorizador(const LookupQuery &qraux, const QString &Campo, const QString &data,
                            const QString &CodLo, int Entidade);
// Cargo "AUTORIDADE", "TESOUREIRO", "CONTADOR" or "FINANCAS".
QString Retorna_Cargo(const LookupQuery &qraux, const QString &Cargo, const QString &Campo, int Entidade);

// The statement Retorna_Cargo runs for the official, from the entity's own
// record or from CADCLI.
QString cargoSql(const QString &Cargo, bool fromEntity, int Entidade);

// Closes and reopens CdsCargos ("SELECT * FROM CADCLI" plus the signatory
// fields) for ctx.DATACARGO and ctx.EmpresaSel; sets ctx.COD_EMP. On an error
// CdsCargos stays closed (empty) and the error goes on to the handler.
void reopenCdsCargos(ReportContext &ctx);
void reopenCdsCargos(ReportContext &ctx, const LookupQuery &qraux);

// The computed fields of CdsCargos, in their declared order, with lengths.
struct SignatoryField {
    const char *name;
    int size;
};
extern const SignatoryField CdsCargosFields[10];
