#include "anexo_anual_i.h"
#include "firebird.h"
#include "framework/headers.h"
#include "monthly/anexo_x.h"

namespace anexo_anual_i {

QString Module::analiticoSql() const
{
    // Only rows with a positive value, ordered by launch date and then decree.
    return QStringLiteral("select paramorc.lei, paramorc.dtlei, desald.decreto, extract(month from desald.dtlan) as Mes, "
                          "desald.ie, desald.valor, desald.ficha, desdis.dotac, desald.dtlan from paramorc, desald left join "
                          "desdis on desald.ficha=desdis.ficha where desald.valor>0 order by desald.dtlan, desald.decreto");
}

// Null and zero both count as special. For example, DOTAC 1500 counts as supplementary, while 0 or
// null does not.
bool isSuplementar(const QVariant &dotac) { return !dotac.isNull() && !values::toDecimal(dotac).isZero(); }

rpt::Report Module::builtInLayout(int) const
{
    // The monthly credits table, without its totals.
    const reports::AnnexTable t = anexo_x::creditTable();
    rpt::Report r = anexo_anual::annualReport(roman(), t);
    anexo_x::addCreditRuns(r, t);
    // Skipped silently when the layout has no gfDECRETO element.
    if (rpt::Element *decreto = r.find(QStringLiteral("gfDECRETO")))
        decreto->blankZero();
    const reports::Columns c = t.geometry();
    rpt::Band &s = r.summary;
    s.hline(QStringLiteral("lnFecha"), c.left(), 0, c.width(), 0.75);
    // The marker starts 1.5 below the top of the summary, under the closing line, and the band
    // becomes at least 7 high.
    anexo_anual::addPrejudicado(s, reports::bodyWidth(r), 1.5);
    return r;
}

void Module::prepare(rpt::Report &r, std::shared_ptr<Dataset> data) const
{
    // cdsAnaliticoCalcFields: the increase counts in one column, the other stays empty.
    auto split = [](bool suplementar) {
        // One value column gets VALOR rescaled to four places and the other gets a null QVariant.
        // For example, DOTAC 0 and VALOR 100 give an empty SUPLEMENTAR and 100.0000 in ESPECIAL.
        return [suplementar](const Dataset &ds, int row) {
            return isSuplementar(ds.value(row, QStringLiteral("DOTAC"))) == suplementar
                       ? QVariant::fromValue(values::toDecimal(ds.value(row, QStringLiteral("VALOR"))).rescaled(4))
                       : QVariant();
        };
    };
    data->addCalculatedField(QStringLiteral("SUPLEMENTAR"), FieldType::Decimal, split(true));
    data->addCalculatedField(QStringLiteral("ESPECIAL"), FieldType::Decimal, split(false));
    r.bind(anexo_anual::kAnalitico, data);
    // The kind handlers are set after the rows are bound.
    anexo_x::setKindHandlers(r);
}

}
