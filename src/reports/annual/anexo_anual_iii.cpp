#include "anexo_anual_iii.h"
#include "framework/headers.h"
#include "monthly/anexo_xviii.h"

namespace anexo_anual_iii {

QString Module::analiticoSql() const
{
    return QStringLiteral("select dc.banco, bc.sigla, oc.conta, dc.recur, (sum(oc.credi)-sum(oc.debit)) valor from ordcai oc "
                          "left join descon dc on oc.conta = dc.conta left join bancos bc on dc.banco = bc.banco group by "
                          "dc.banco, bc.sigla, oc.conta, dc.recur");
}

// Grouped by the account alone, the engine walks ORDCAI's CONTA index and
// sums each account's entries as they come instead of sorting the joined
// rows; CONTA is DESCON's key, so the joins add one bank and fund per account.
QString Module::buildSql() const
{
    return QStringLiteral("select dc.banco, bc.sigla, oc.conta, dc.recur, oc.credi - oc.debit valor from (select conta, sum(credi) "
                          "credi, sum(debit) debit from ordcai group by conta) oc left join descon dc on oc.conta = dc.conta left "
                          "join bancos bc on dc.banco = bc.banco");
}

rpt::Report Module::builtInLayout(int) const
{
    // Anexo XVIII's layout, with the year's VALOR for the month's TOTAL.
    rpt::Report r = anexo_xviii::Module().builtInLayout(0);
    for (const char *name : {"ppDBText5", "ppDBCalc1", "ppDBCalc2"})
        r.find(QLatin1String(name))->field = QStringLiteral("VALOR");
    rpt::Element *tit = r.find(reports::names::Tit);
    tit->text = anexo_anual::numberLabel(roman());
    tit->rect.setWidth(reports::bodyWidth(r));
    return r;
}

void Module::prepare(rpt::Report &r, std::shared_ptr<Dataset> data) const
{
    // The statement has no ORDER BY: the bank group needs a bank's rows together.
    data->sortBy(QStringLiteral("BANCO;CONTA"));
    r.bind(anexo_anual::kAnalitico, std::move(data));
}

}
