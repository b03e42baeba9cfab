#include "anexo_anual_ix.h"
#include "framework/headers.h"

namespace anexo_anual_ix {

// Annual Anexo IX shows a code, a rich-text reference and a value on each line, totalled on the
// value column. prepare() converts RTF in HISTO before the rows are bound.
rpt::Report Module::builtInLayout(int) const
{
    using rpt::Align;
    constexpr double kLine = 3.7;
    reports::AnnexTable t;
    t.columns = {
        {30, QStringLiteral("BALCO"), {}, Align::Center},
        {141.2, {}},
        {32, QStringLiteral("CREDI"), anexo_anual::kAmountMask, Align::Right, false, true},
    };
    t.heads = {
        {0, 0, {QStringLiteral("Código")}},
        {0, 1, {QStringLiteral("Referência")}},
        {0, 2, {QStringLiteral("Valor")}},
    };
    // 3 × 3.7 + 0.6 = 11.7, which gives room for three text lines.
    t.detailHeight = 3 * kLine + 0.6; // as the asset lists
    t.totals = {{2, QStringLiteral("ppDBCalc1"), true}};
    rpt::Report r = anexo_anual::annualReport(roman(), t);
    const reports::Columns c = t.geometry();
    rpt::Band &d = r.detail;
    // The code and value cells shrink to one line, so they sit at the top of the taller detail
    // line.
    d.find(QStringLiteral("BALCO"))->rect.setHeight(kLine);
    d.find(QStringLiteral("CREDI"))->rect.setHeight(kLine);
    // The middle column has no field of its own. HISTO fills it, three lines high, and stretches
    // when the text runs longer.
    d.richText(QStringLiteral("HISTO"), c.cell(1, 0.3, 3 * kLine), QString()).stretching().field = QStringLiteral("HISTO");
    anexo_anual::addPrejudicado(r.summary, reports::bodyWidth(r), 7);
    return r;
}

void Module::prepare(rpt::Report &r, std::shared_ptr<Dataset> data) const
{
    // This must run before binding, because it rewrites HISTO values in the dataset and may change
    // the element to Memo.
    anexo_anual::prepareRichText(r, QStringLiteral("HISTO"), *data);
    r.bind(anexo_anual::kAnalitico, std::move(data));
}

}
