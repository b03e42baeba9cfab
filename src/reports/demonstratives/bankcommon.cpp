#include "bankcommon.h"
#include "displayformat.h"

namespace reports::bank {

QString filterText(const ReportContext &ctx, const QString &alias) { return ctx.filterConditions(alias, true); }

QString longDate(const QDate &d)
{
    // Built from its parts: the words "de" would read as day codes in a mask.
    return DisplayFormat::formatDate(d, QStringLiteral("dddd")) + QStringLiteral(", ") + QString::number(d.day()) +
           QStringLiteral(" de ") + DisplayFormat::formatDate(d, QStringLiteral("mmmm")) + QStringLiteral(" de ") +
           QString::number(d.year());
}

}
