#include "bankcommon.h"
#include "displayformat.h"

namespace reports::bank {

QString filterText(const ReportContext &ctx, const QString &alias)
{
    QString f;
    if (!ctx.EmpresaSel.isEmpty())
        f += QStringLiteral(" AND ") + alias + QStringLiteral(".EMPRESA ='") + sql::quote(ctx.EmpresaSel) + QStringLiteral("' ");
    if (!ctx.VinGrupoSel.trimmed().isEmpty())
        f += QStringLiteral(" AND ") + alias + QStringLiteral(".VINGRUPO = '") + sql::quote(ctx.VinGrupoSel) + QStringLiteral("' ");
    if (!ctx.VinCodigoSel.trimmed().isEmpty())
        f += QStringLiteral(" AND ") + alias + QStringLiteral(".VINCODIGO = '") + sql::quote(ctx.VinCodigoSel) + QStringLiteral("' ");
    return f;
}

QString longDate(const QDate &d)
{
    // Built from its parts: the words "de" would read as day codes in a mask.
    return DisplayFormat::formatDate(d, QStringLiteral("dddd")) + QStringLiteral(", ") + QString::number(d.day()) +
           QStringLiteral(" de ") + DisplayFormat::formatDate(d, QStringLiteral("mmmm")) + QStringLiteral(" de ") +
           QString::number(d.year());
}

}
