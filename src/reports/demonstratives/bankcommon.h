#pragma once
// Pieces the cash and bank reports share: the filter text of the entity and
// fund-link selections, and the amount in figures and words.
#include "reportcontext.h"
#include <QString>

namespace reports::bank {

// " AND alias.EMPRESA ='e' " + " AND alias.VINGRUPO = 'g' " + ... for the
// selections that are set (the fund-link values tested after trimming and
// written as typed); empty when none is set. Typed values are escaped.
QString filterText(const ReportContext &ctx, const QString &alias);

// The month's last day as it goes into SQL: 'MM/DD/YYYY' without the quotes.
inline QString dateLiteral(const QDate &d) { return sql::dateMDY(d); }

// "dd de março de yyyy" style long date of the host's Brazilian settings:
// "sexta-feira, 31 de março de 2017".
QString longDate(const QDate &d);

}
