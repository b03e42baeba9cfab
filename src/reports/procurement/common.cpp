/*
 * Supplies the pieces that the procurement reports share: a letter landscape report on the
 * pipeline "cdsDados", a page header block, the header texts, a SQL CASE that turns a procurement
 * text into a modality code, and a dataset copy whose repeated field names get numbered. A layout
 * calls landscapeReport, then addHeader, and places its table head at the y that addHeader
 * returns. After the data is bound, setHeader fills the labels that addHeader placed.
 */
#include "common.h"
#include "framework/columntable.h"
#include "framework/headers.h"

namespace procurement {
using namespace reports;

namespace {
struct Pattern {
    const char *like, *code;
};
// Order matters: "TOMADA ... PREGAO" is a TP.
const Pattern kPatterns[] = {{"CONCORRENCIA", "CP"}, {"TOMADA", "TP"}, {"CONVITE", "CC"},
                             {"CONCURSO", "CO"},     {"LEILAO", "LL"}, {"PREGAO", "PR"}};
}

rpt::Report landscapeReport()
{
    rpt::Report r(QStringLiteral("relatorio"));
    r.paper = rpt::Paper::letter();
    r.paper.landscape = true;
    r.font = {kBodyFont, 7};
    r.pipeline = QStringLiteral("cdsDados");
    return r;
}

double addHeader(rpt::Band &h, double width, const QString &ruling, bool annexLine)
{
    const QString roman17 = QStringLiteral("Roman 17cpi");
    // This is the width of the right-hand column for the page number and month. The entity name
    // and Tit1 take the rest, after the 26 used by the logo.
    const double right = 60;
    h.dbImage(names::logo, {0, 0, 24, 18}, QStringLiteral("LOGO"), QStringLiteral("qrLogo")).hidden();
    h.dbText(names::CLNT1, {26, 1, width - 26 - right, 6}, QStringLiteral("CLNT1"), QStringLiteral("qrCliente"))
        .setFont(roman17, 12, true)
        .center();
    h.label(names::Tit1, {26, 8.5, width - 26 - right, 5}, QString()).setFont(roman17, 10, true).center().wrap().stretching();
    h.system(names::pageNumber, {width - right + 2, 1, right - 2, 4}, rpt::SystemVarType::PageNofM)
        .setFont(kBodyFont, 8)
        .right();
    h.label(kLblMes, {width - right + 2, 6, right - 2, 4}, QString()).setFont(kBodyFont, 8, true).right();
    // Traced: the rule sits at 19.5 and Tit2 at 21.3. With annexLine the annex line sits at 25.8
    // and the result is 31.8; without it the result is 27.3.
    double y = 19.5;
    h.hline(QStringLiteral("lnCabecalho"), 0, y, width, 0.75).doubled();
    y += 1.8;
    h.label(names::Tit2, {0, y, 100, 5}, QString()).setFont(kBodyFont, 10, true);
    h.label(kRuling, {width - 150, y, 150, 4.5}, ruling).setFont(kBodyFont, 9, true).right();
    y += 4.5;
    if (annexLine) {
        h.label(names::anexoLabel, {width - 150, y, 150, 4.5}, QStringLiteral("ANEXO III - Demonstrativos")).setFont(kBodyFont, 9).right();
        y += 4.5;
    }
    y += 1.5;
    // The band only grows, so a page header already taller than the block keeps its height.
    if (h.height < y)
        h.height = y;
    return y;
}

void setHeader(rpt::Report &r, ReportContext &ctx, const QString &tit1, const QString &tit2)
{
    setDemonstrativeHeader(r, ctx, tit1, tit2);
    // Fills the label that addHeader placed under the page number, so a layout without addHeader
    // has no label to fill.
    r.setText(kLblMes, ctx.monthText);
}

QString modalidadeCase(const QString &column)
{
    QString s = QStringLiteral("CASE");
    // SQL tries the WHEN branches in order, so kPatterns' order decides ties. The surrounding %
    // are LIKE wildcards, giving for example WHEN upper(B.licit) LIKE '%TOMADA%' THEN 'TP'.
    for (const Pattern &p : kPatterns)
        s += QStringLiteral(" WHEN upper(%1) LIKE '%%2%' THEN '%3'").arg(column, QLatin1String(p.like), QLatin1String(p.code));
    return s + QStringLiteral(" ELSE 'NA' END");
}

Dataset uniqueFieldNames(const Dataset &in)
{
    Dataset out(in.name());
    QHash<QString, int> seen;
    for (const Field &f : in.fields()) {
        // The counter is keyed on the upper-cased name, so "insmf" after "INSMF" also counts. The
        // first keeps its name and the second becomes "insmf_1", keeping its own case.
        const int n = seen[f.name.toUpper()]++;
        out.addField(n ? f.name + u'_' + QString::number(n) : f.name, f.type, f.size, f.scale);
    }
    out.reserve(in.rowCount());
    // Rows are copied unchanged and in order; only the names change, so the field positions still
    // match.
    for (int r = 0; r < in.rowCount(); ++r)
        out.appendRow(in.row(r));
    return out;
}
}
