/*
 * Implements ReportContext's month and settings helpers, the entity and fund-link filter clause,
 * and the single-quote and date helpers it uses in SQL.
 */
#include "reportcontext.h"

QString upperAsciiOnly(const QString &s)
{
    QString out = s;
    // Only ASCII a to z move by 32, so "ç" in "Março" stays lower-case.
    for (QChar &c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return out;
}

int Ultimo_Dia_Mes(int month, int year)
{
    // December rolls over to 1 January of the next year. For month 2 of 2024, 1 March minus one
    // day gives 29.
    const QDate firstOfNext = month == 12 ? QDate(year + 1, 1, 1) : QDate(year, month + 1, 1);
    return firstOfNext.addDays(-1).day();
}

QString ReportContext::monthNameForTitle() const { return upperAsciiOnly(monthName()); }

QString ReportContext::MEXER() const
{
    // Falls back to ANO when qrCli has no row or no MEXER column.
    return qrCli.isEmpty() || !qrCli.hasField("MEXER") ? ANO : qrCli.text(0, "MEXER");
}

QString ReportContext::CLNT1() const
{
    return qrCli.isEmpty() || !qrCli.hasField("CLNT1") ? QString() : qrCli.text(0, "CLNT1");
}

QString ReportContext::filterConditions(const QString &table, bool statementHasWhere, const QString &linkTable) const
{
    // Group and code are trimmed to test them and written as typed.
    const QString link = linkTable.isEmpty() ? table : linkTable;
    QStringList conds;
    if (!EmpresaSel.isEmpty())
        conds << table + ".EMPRESA ='" + sql::quote(EmpresaSel) + "' ";
    if (!VinGrupoSel.trimmed().isEmpty())
        conds << link + ".VINGRUPO = '" + sql::quote(VinGrupoSel) + "' ";
    if (!VinCodigoSel.trimmed().isEmpty())
        conds << link + ".VINCODIGO = '" + sql::quote(VinCodigoSel) + "' ";
    if (conds.isEmpty())
        return QString();
    // With EmpresaSel "01", no link selections and statementHasWhere false, table T gives " WHERE
    // T.EMPRESA ='01' ".
    return (statementHasWhere ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + conds.join(QStringLiteral(" AND "));
}

namespace sql {
QString quote(const QString &value)
{
    QString v = value;
    return v.replace(u'\'', QStringLiteral("''"));
}
QString dateMDY(const QDate &d) { return d.toString(QStringLiteral("MM/dd/yyyy")); }
}
