#pragma once
#include "dataset.h"
#include <QDate>
#include <QMap>
#include <QString>
#include <functional>

class Database;

// What the main window publishes to report modules: the reference period,
// the filters, the settings record and the signatories. Report modules read
// only this, never widgets, so they run the same under the command line.
struct ReportContext {
    Database *db = nullptr;

    QDate dtIni;
    QDate DtFim;
    QString DATACARGO; // last day of the month, dd/mm/yyyy
    QString ANO;       // year from the configuration
    QString monthText; // "03 - Março"; empty when no month is chosen
    int COD_EMP = 0;

    QString EmpresaSel;
    QString NomeEmpresaSel;
    QString VinGrupoSel;
    QString VinCodigoSel;

    Dataset qrCli{QStringLiteral("qrCli")};         // the CADCLI settings record
    Dataset CdsCargos{QStringLiteral("CdsCargos")}; // signatories ("Inf_Cargos")

    int tag = 0;                          // the window's Tag set by the catalogue
    QMap<QString, QString> options;       // a window's own choices, by control name
    std::function<void(int value, int maximum)> progress; // the main window's pgbr

    QString monthNumber() const { return monthText.left(2); }
    QString monthName() const { return monthText.mid(5, 10); }
    // Month name for titles: a to z upper-cased, accented letters kept (MARçO).
    QString monthNameForTitle() const;
    QString MEXER() const;
    QString CLNT1() const;
    // Entity name of the monthly annex header.
    QString headerEntityName() const { return NomeEmpresaSel.isEmpty() ? CLNT1() : NomeEmpresaSel; }

    // The entity and fund-link conditions for the selections that are set,
    // each starting with the table's name (linkTable, when given, for the
    // fund link); the first joined with " WHERE " or " AND " as the
    // statement needs, the others with " AND ". Typed values are escaped.
    QString filterConditions(const QString &table, bool statementHasWhere, const QString &linkTable = QString()) const;
    QString option(const QString &name, const QString &def = QString()) const { return options.value(name, def); }
};

namespace sql {
QString quote(const QString &value);   // doubles single quotes
QString dateMDY(const QDate &d);       // "mm/dd/yyyy"
}

// Month helpers of the main window.
int Ultimo_Dia_Mes(int month, int year);
QString upperAsciiOnly(const QString &s);
