#pragma once
// What Demonstrativos V to IX share: the configured year as a number, and a
// listing laid out as a ruled table under the demonstratives' header.
#include "framework/columntable.h"
#include "framework/reportmodule.h"

namespace reports::listing {

inline const QString kMoney = QStringLiteral("#,0.00;-#,0.00");

// `ANO` read as a whole number; raises the conversion error when it is not one.
int anoNumber(const ReportContext &ctx);

// Paper, the header region, the table's heading in the page header (unless
// headInGroup: the caller puts it in a group header), the detail line and,
// when the table has totals, the summary with its caption.
rpt::Report tableReport(const rpt::Paper &paper, const QString &pipeline, const AnnexTable &t, bool headInGroup = false);

// Letter paper turned sideways.
rpt::Paper letterLandscape();

}
