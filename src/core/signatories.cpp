/*
 * Fills the signatory fields of the CdsCargos dataset. reopenCdsCargos loads the CADCLI rows, adds
 * the ten string fields listed in CdsCargosFields, computes each value once through
 * Retorna_Autorizador or Retorna_Cargo, and copies it onto every row, cut to the field's size.
 * Every look-up goes through a LookupQuery, so any function returning a Dataset can stand in for
 * the database. Retorna_Autorizador falls back from ORDENPER to TABAUTORIZADOR, TABEMPRESA and
 * finally CADCLI. Retorna_Cargo reads from TABEMPRESA or CADCLI depending on whether the entity
 * names its own official.
 */
#include "signatories.h"
#include "errors.h"
#include "firebird.h"
#include "reportcontext.h"

// The order here is the column order of CdsCargos, and each size is both the field's length and
// the limit that values are truncated to.
const SignatoryField CdsCargosFields[10] = {
    {"AUTORIZADOR_CARGO", 80},        {"AUTORIZADOR_NOME", 80},         {"PREFEITO_NOME", 50},
    {"PREFEITO_CARGO", 50},           {"TESOUREIRO_CARGO", 50},         {"TESOUREIRO_NOME", 50},
    {"CONTADOR_CARGO", 50},           {"CONTADOR_NOME", 50},            {"SECRETARIO_FINANCAS_NOME", 50},
    {"SECRETARIO_FINANCAS_CARGO", 50},
};

LookupQuery lookupOn(const Database &db)
{
    // The lambda holds db by reference, so the returned function must not outlive that Database.
    return [&db](const QString &sql) { return db.query(sql, {}, QStringLiteral("qraux")); };
}

namespace {

// A look-up finds a value when there is a row and the value is not blank.
QString firstRowValue(const Dataset &ds, const QString &column)
{
    // An empty dataset yields a null string, which blank() treats like an empty column, so the
    // caller moves on to its next source.
    if (ds.isEmpty())
        return QString();
    return ds.text(0, column);
}

// A value of only spaces also counts as blank, letting the next source answer.
bool blank(const QString &s) { return s.trimmed().isEmpty(); }

// quoted(7) gives '7', so the entity code is compared as a quoted literal.
QString quoted(int n) { return QStringLiteral("'") + QString::number(n) + QStringLiteral("'"); }

} // namespace

QString Retorna_Autorizador(const LookupQuery &qraux, const QString &Campo, const QString &data,
                            const QString &CodLo, int Entidade)
{
    QString result;
    // The period table is searched only with an entity and a date; the date's slashes become dots,
    // so dd/mm/yyyy becomes dd.mm.yyyy.
    if (Entidade > 0 && !blank(data)) {
        QString d = data;
        d.replace(u'/', u'.');
        const Dataset ds = qraux("SELECT * FROM ORDENPER WHERE PERINICI <= '" + sql::quote(d) + "' AND PERFINAL >= '" +
                                 sql::quote(d) + "' AND EMPRESA = " + quoted(Entidade));
        // An unknown Campo leaves result empty in this stage and in the next two.
        if (Campo == "NOME")
            result = firstRowValue(ds, "AUTORIZADOR_NOME");
        else if (Campo == "CARGO")
            result = firstRowValue(ds, "AUTORIZADOR_CARGO");
        else if (Campo == "CPF")
            result = firstRowValue(ds, "CPF");
    }
    // The spending unit's authoriser is tried only when the period lookup gave nothing.
    if (blank(result) && !blank(CodLo)) {
        const Dataset ds = qraux("SELECT * FROM TABAUTORIZADOR WHERE CODLO = '" + sql::quote(CodLo) + "'");
        if (Campo == "NOME")
            result = firstRowValue(ds, "NOME");
        else if (Campo == "CARGO")
            result = firstRowValue(ds, "CARGO");
        else if (Campo == "CPF")
            result = firstRowValue(ds, "CPF");
    }
    // The entity's own ordering official comes next.
    if (blank(result) && Entidade > 0) {
        const Dataset ds = qraux("SELECT * FROM TABEMPRESA WHERE EMPRESA = " + quoted(Entidade));
        if (Campo == "NOME")
            result = firstRowValue(ds, "NOME_ORDENA");
        else if (Campo == "CARGO")
            result = firstRowValue(ds, "CARGO_ORDENA");
        else if (Campo == "CPF")
            result = firstRowValue(ds, "CPF_ORDENA");
    }
    // Last comes CADCLI's first row. It has no CPF column here, so Campo "CPF", like any unknown
    // Campo, ends empty.
    if (blank(result)) {
        const Dataset ds = qraux(QStringLiteral("SELECT * FROM CADCLI"));
        if (Campo == "NOME")
            result = firstRowValue(ds, "AUTORIZN");
        else if (Campo == "CARGO")
            result = firstRowValue(ds, "AUTORIZC");
        else
            result.clear();
    }
    return result;
}

QString cargoSql(const QString &Cargo, bool fromEntity, int Entidade)
{
    // Only the TABEMPRESA branches use the entity code; the CADCLI branches ignore Entidade.
    const QString e = QString::number(Entidade);
    QString part;
    // Every branch aliases its columns as NOME, CARGO and CPF, so Retorna_Cargo can read them by
    // the same names. The CADCLI treasurer and finance rows give NULL as CPF.
    if (Cargo == "TESOUREIRO")
        part = fromEntity ? " TABEMPRESA.NOME_TESOU AS NOME, TABEMPRESA.CARGO_TESOU AS CARGO, TABEMPRESA.CPF_TESOU AS "
                            "CPF FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = '" + e + "'"
                          : QStringLiteral(" CADCLI.TESN AS NOME, CADCLI.TES AS CARGO, NULL AS CPF FROM CADCLI");
    else if (Cargo == "AUTORIDADE")
        part = fromEntity ? " TABEMPRESA.NOME_AUTORID AS NOME, TABEMPRESA.CARGO_AUTORID AS CARGO, "
                            "TABEMPRESA.CPF_AUTORID AS CPF FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = '" + e + "'"
                          : QStringLiteral(" CADCLI.PREN AS NOME, CADCLI.PRE AS CARGO, CADCLI.CPFPRE AS CPF FROM CADCLI");
    else if (Cargo == "CONTADOR")
        part = fromEntity ? " TABEMPRESA.NOME_CONT AS NOME, 'CONTADOR - '||TABEMPRESA.CRC_CONT||'/'||"
                            "TABEMPRESA.UF_CRC_CONT AS CARGO, TABEMPRESA.CPF_CONT AS CPF FROM TABEMPRESA WHERE "
                            "TABEMPRESA.EMPRESA = '" + e + "'"
                          : QStringLiteral(" CADCLI.CONN AS NOME, CADCLI.CON AS CARGO, CADCLI.CPFCON AS CPF FROM CADCLI");
    else if (Cargo == "FINANCAS")
        part = fromEntity ? " TABEMPRESA.NOME_FINAN AS NOME, TABEMPRESA.CARGO_FINAN AS CARGO, TABEMPRESA.CPF_FINAN AS "
                            "CPF FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = '" + e + "'"
                          : QStringLiteral(" CADCLI.DFIN AS NOME, CADCLI.DFI AS CARGO, NULL AS CPF FROM CADCLI");
    else
        return QString();
    // The result reads "SELECT  CADCLI.TESN AS NOME, … FROM CADCLI " for a treasurer without an
    // entity record.
    return "SELECT " + part + " ";
}

QString Retorna_Cargo(const LookupQuery &qraux, const QString &Cargo, const QString &Campo, int Entidade)
{
    const Dataset entity = qraux("SELECT * FROM TABEMPRESA WHERE EMPRESA = " + quoted(Entidade));
    QString tested;
    if (Cargo == "TESOUREIRO")
        tested = "NOME_TESOU";
    else if (Cargo == "AUTORIDADE")
        tested = "NOME_AUTORID";
    else if (Cargo == "CONTADOR")
        tested = "NOME_CONT";
    else if (Cargo == "FINANCAS")
        tested = "NOME_FINAN";
    else
        return QString();
    // own is false when the entity row is missing or its name column is blank. For example, a
    // blank NOME_CONT sends all three fields to CADCLI.CONN, CON and CPFCON.
    const bool own = !blank(firstRowValue(entity, tested));
    const Dataset ds = qraux(cargoSql(Cargo, own, Entidade));
    // Campo must be one of the aliases cargoSql writes: NOME, CARGO or CPF.
    return firstRowValue(ds, Campo);
}

void reopenCdsCargos(ReportContext &ctx)
{
    // This throws before anything in ctx has changed.
    if (!ctx.db)
        throw AppError(QStringLiteral("Cannot perform this operation on a closed dataset"), AppError::Kind::Database);
    reopenCdsCargos(ctx, lookupOn(*ctx.db));
}

void reopenCdsCargos(ReportContext &ctx, const LookupQuery &qraux)
{
    // The reset comes first, so a look-up or toIntStrict that throws leaves CdsCargos empty rather
    // than holding the previous entity's values.
    ctx.CdsCargos = Dataset(QStringLiteral("CdsCargos")); // closed until it opens again
    // An empty EmpresaSel gives entity 0, which skips both entity stages of Retorna_Autorizador.
    ctx.COD_EMP = ctx.EmpresaSel.isEmpty() ? 0 : toIntStrict(ctx.EmpresaSel);

    Dataset ds = qraux(QStringLiteral("SELECT * FROM CADCLI"));
    ds.setName(QStringLiteral("CdsCargos"));
    QHash<QString, int> col;
    for (const SignatoryField &f : CdsCargosFields)
        col.insert(f.name, ds.addField(f.name, FieldType::String, f.size));

    // With no CADCLI rows, nothing is looked up and the dataset keeps its added fields but has no
    // rows.
    if (!ds.isEmpty()) {
        const int e = ctx.COD_EMP;
        const QString data = ctx.DATACARGO;
        // In this order: each look-up reuses the one free query.
        const QList<std::pair<const char *, std::function<QString()>>> steps = {
            {"AUTORIZADOR_CARGO", [&] { return Retorna_Autorizador(qraux, "CARGO", data, QString(), e); }},
            {"AUTORIZADOR_NOME", [&] { return Retorna_Autorizador(qraux, "NOME", data, QString(), e); }},
            {"PREFEITO_CARGO", [&] { return Retorna_Cargo(qraux, "AUTORIDADE", "CARGO", e); }},
            {"PREFEITO_NOME", [&] { return Retorna_Cargo(qraux, "AUTORIDADE", "NOME", e); }},
            {"CONTADOR_CARGO", [&] { return Retorna_Cargo(qraux, "CONTADOR", "CARGO", e); }},
            {"CONTADOR_NOME", [&] { return Retorna_Cargo(qraux, "CONTADOR", "NOME", e); }},
            {"TESOUREIRO_CARGO", [] { return QStringLiteral("TESOUREIRO"); }},
            {"TESOUREIRO_NOME", [&] { return Retorna_Cargo(qraux, "TESOUREIRO", "NOME", e); }},
            {"SECRETARIO_FINANCAS_NOME", [&] { return Retorna_Cargo(qraux, "FINANCAS", "NOME", e); }},
            {"SECRETARIO_FINANCAS_CARGO", [&] { return Retorna_Cargo(qraux, "FINANCAS", "CARGO", e); }},
        };
        // No value depends on the row, so each one is computed once and then shared.
        QHash<QString, QString> values;
        for (const auto &[name, compute] : steps)
            values.insert(name, compute());
        // left(f.size) truncates: a 60-character name put into PREFEITO_NOME (size 50) keeps its
        // first 50 characters.
        for (int r = 0; r < ds.rowCount(); ++r)
            for (const SignatoryField &f : CdsCargosFields)
                ds.setValue(r, col.value(f.name), values.value(f.name).left(f.size));
    }
    // The finished dataset replaces the closed one only after every look-up has succeeded.
    ctx.CdsCargos = std::move(ds);
}
