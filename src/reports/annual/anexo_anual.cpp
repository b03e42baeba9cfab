/*
 * Helpers and a build path shared by the annual annexes. build() queries buildSql() into a
 * dataset, adds a report to the job, then bind() registers the marker handler and calls prepare()
 * before setHeader() writes the header. The layout helpers build the annex table from annexReport
 * and widen the title. They can also add the marker to the summary and, for a rich-text element,
 * turn RTF values into HTML or drop the element to Memo.
 */
#include "anexo_anual.h"
#include "firebird.h"
#include "framework/headers.h"
#include "cp1252.h"
#include "rtf/rtf.h"
#include <QTextDocument>

namespace anexo_anual {

QString numberLabel(const QString &roman) { return QStringLiteral("BALANÇO GERAL - ANEXO ") + roman; }

QString title(const ReportContext &ctx, const QString &titleText) { return titleText + ctx.MEXER(); }

rpt::Report annualReport(const QString &roman, const reports::AnnexTable &table)
{
    reports::AnnexLayout l{numberLabel(roman), kAnalitico};
    l.table = table;
    rpt::Report r = reports::annexReport(l);
    // The number label is longer than the monthly annexes' "ANEXO IV".
    if (rpt::Element *tit = r.find(reports::names::Tit))
        tit->rect.setWidth(reports::bodyWidth(r));
    return r;
}

// Sets the summary's height to at least y + 5.5 and never shrinks it. For example, y = 7 returns
// 12.5 and makes the band at least 12.5 high.
double addPrejudicado(rpt::Band &s, double width, double y)
{
    s.variable(QStringLiteral("ppPrejudicado"), {0, y, width, 5}, QStringLiteral("PrejudicadoCalc"))
        .setFont(reports::kBodyFont, 10)
        .center();
    y += 5.5;
    if (s.height < y)
        s.height = y;
    return y;
}

void prepareRichText(rpt::Report &r, const QString &element, Dataset &data)
{
    rpt::Element *e = r.find(element);
    // Leaves the report and the rows unchanged if the element is missing, is not RichText, or its
    // field is not in the dataset.
    if (!e || e->type != rpt::ElementType::RichText || !data.hasField(e->field))
        return;
    bool rich = false;
    for (int i = 0; i < data.rowCount(); ++i) {
        const QString text = data.text(i, e->field);
        if (text.startsWith(QLatin1String("{\\rtf"))) {
            QTextDocument doc;
            // The value is encoded to cp1252 before parsing. A value that fails to parse keeps its
            // RTF text and does not count as rich.
            if (!rtf::read(cp1252::encode(text), &doc).failed()) {
                data.setValue(i, e->field, doc.toHtml());
                rich = true;
            }
        } else if (Qt::mightBeRichText(text)) {
            rich = true;
        }
    }
    // Only a column in which no row converted or looked rich becomes Memo. An empty dataset also
    // ends here.
    if (!rich)
        e->type = rpt::ElementType::Memo;
}

QString prejudicado(const Dataset &data) { return data.isEmpty() ? kPrejudicado : QString(); }

void Module::prepare(rpt::Report &r, std::shared_ptr<Dataset> data) const { r.bind(kAnalitico, std::move(data)); }

void Module::bind(rpt::Report &r, std::shared_ptr<Dataset> data) const
{
    // The marker is worked out once, from whether the rows are empty at bind time, and the handler
    // keeps its own copy.
    const QString marker = prejudicado(*data);
    r.on(QStringLiteral("PrejudicadoCalc"), [marker](rpt::PrintEvent &ev) { ev.text = marker; });
    // prepare() runs last because it takes ownership of the dataset pointer.
    prepare(r, std::move(data));
}

void Module::build(ReportContext &ctx, reports::ReportJob &job)
{
    auto data = std::make_shared<Dataset>(ctx.db->query(buildSql(), {}, kAnalitico));
    rpt::Report &r = job.add();
    bind(r, data);
    setHeader(r, ctx);
}

void Module::setHeader(rpt::Report &r, const ReportContext &ctx) const { reports::setAnnualHeader(r, ctx, title(ctx, titleText())); }

QList<reports::Statement> Module::statements(const ReportContext &) const { return {{kAnalitico, buildSql()}}; }

}
