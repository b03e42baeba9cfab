/*
 * Anexo XI's layout: a three-column table with no detail field, closed by a rule across the
 * columns at the top of the summary, followed by the PREJUDICADO marker.
 */
#include "anexo_anual_xi.h"
#include "framework/headers.h"

namespace anexo_anual_xi {

rpt::Report Module::builtInLayout(int) const
{
    reports::AnnexTable t;
    // The detail carries no field: a row prints an empty line.
    t.columns = {{139.2, {}}, {32, {}}, {32, {}}};
    t.heads = {
        {0, 0, {QStringLiteral("Especificação")}},
        {0, 1, {QStringLiteral("Valor Unitário")}},
        {0, 2, {QStringLiteral("Valor Total")}},
    };
    rpt::Report r = anexo_anual::annualReport(roman(), t);
    const reports::Columns c = t.geometry();
    r.summary.hline(QStringLiteral("lnFecha"), c.left(), 0, c.width(), 0.75);
    anexo_anual::addPrejudicado(r.summary, reports::bodyWidth(r), 1.5);
    return r;
}

}
