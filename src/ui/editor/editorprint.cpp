#include "editorprint.h"
#include "engine/rtf/rtf.h"
#include "errors.h"
#include "framework/headers.h"

#include <QTextDocument>

rpt::Report EditorPrintModule::builtInLayout(int) const
{
    rpt::Report r(QStringLiteral("relatorio")); // Letter, margins 6.35 mm
    const double w = reports::bodyWidth(r);
    const double y = reports::addDemonstrativeHeader(r.pageHeader, w);
    r.pageHeader.height = y + 2;
    r.detail.height = 12;
    r.detail.richText(kRichElement, {0, 2, w, 10}, QString())
        .setFont(QStringLiteral("Times New Roman"), 12)
        .stretching();
    return r;
}

void EditorPrintModule::build(ReportContext &ctx, reports::ReportJob &job)
{
    // The report element is emptied and loaded from the file just written.
    QTextDocument doc;
    const rtf::ReadResult read = rtf::readFile(m_path, &doc);
    if (read.failed())
        throw AppError(read.message);
    rpt::Report &r = job.add();
    // As RTF (7-bit text): HTML would lose the paragraph borders.
    r.setText(kRichElement, QString::fromLatin1(rtf::write(&doc)));
    reports::setDemonstrativeHeader(r, ctx, kTit1, kTit2);
}
