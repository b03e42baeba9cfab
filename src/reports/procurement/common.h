#pragma once
// What the expenditure summary and the three procurement tables share: the
// landscape page, the header block and the modality code of a procurement.
#include "dataset.h"
#include "report.h"
#include "reportcontext.h"

namespace procurement {

inline const QString kMoney = QStringLiteral("#,0.00;-#,0.00");
inline const QString kLblMes = QStringLiteral("LblMes");
inline const QString kRuling = QStringLiteral("Tit");

// Letter, landscape, margins 6.35 mm, body in "Roman 20cpi" 7 pt; the
// pipeline "cdsDados".
rpt::Report landscapeReport();

// Logo, entity name, `Tit1`, page n of m and `LblMes` on the right, a double
// rule, `Tit2` on the left and the ruling `Tit` on the right (with
// "ANEXO III - Demonstrativos" under it when annexLine). Returns the y below.
double addHeader(rpt::Band &pageHeader, double width, const QString &ruling, bool annexLine);

// Titles, logo and entity name as the demonstratives set them, and the
// month box text in `LblMes`.
void setHeader(rpt::Report &r, ReportContext &ctx, const QString &tit1, const QString &tit2);

// The modality code of a procurement text: the first pattern that matches
// upper(column) wins ("CP", "TP", "CC", "CO", "LL", "PR", else "NA").
QString modalidadeCase(const QString &column);

// The rows of a query whose select list repeats a name: the second INSMF
// becomes INSMF_1 (and so on), as the window's fields name them.
Dataset uniqueFieldNames(const Dataset &in);
}
