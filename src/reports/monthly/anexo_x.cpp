/*
 * Builds Anexo X, the detail of additional credits. One statement reads the decree entries of
 * DESALD up to the chosen month, each with its budget-line record from DESDIS. prepare adds the
 * SUPLEMENTAR and ESPECIAL columns and the print handlers. The layout folds the hidden detail rows
 * into one footer line per run of equal MES and IE. build runs the statement, adds a report, calls
 * prepare and then sets the annex header; statements lists the same SQL.
 */
#include "anexo_x.h"
#include "firebird.h"
#include "framework/columntable.h"
#include "framework/headers.h"

namespace anexo_x {

namespace {
const QString kAmountMask = QStringLiteral("#,0.00;-#,0.00");
const QString kDateMask = QStringLiteral("dd/mm/yyyy");
// Printed by ppVariable2 in the summary only when the statement returned no rows.
const QString kSemMovimento = QStringLiteral("Sem Movimento no Período");

// Column 4 has no field: its text, the kind of source, comes from the ppVariable1 and ppVariable3
// handlers. The heads put two rows of captions over the eight columns.
reports::AnnexTable table()
{
    using rpt::Align;
    reports::AnnexTable t;
    t.columns = {
        {22, QStringLiteral("LEI")},
        {20, QStringLiteral("DTLEI"), kDateMask, Align::Center},
        {18, QStringLiteral("DECRETO"), {}, Align::Center},
        {20, QStringLiteral("DTLAN"), kDateMask, Align::Center},
        {39.2, {}},
        {28, QStringLiteral("VALOR"), kAmountMask, Align::Right, false, true},
        {28, QStringLiteral("SUPLEMENTAR"), kAmountMask, Align::Right, false, true},
        {28, QStringLiteral("ESPECIAL"), kAmountMask, Align::Right, false, true},
    };
    t.heads = {
        {0, 0, {QStringLiteral("AUTORIZAÇÃO LEGISLATIVA")}, 2, 1, 7},
        {0, 2, {QStringLiteral("DECRETO DE ABERTURA")}, 2, 1, 7},
        {0, 4, {QStringLiteral("FONTE DE RECURSOS")}},
        {0, 5, {QStringLiteral("VALORES")}, 3},
        {1, 0, {QStringLiteral("Número")}},
        {1, 1, {QStringLiteral("Data")}},
        {1, 2, {QStringLiteral("Número")}},
        {1, 3, {QStringLiteral("Data")}},
        {1, 4, {QStringLiteral("Espécie")}},
        {1, 5, {QStringLiteral("Valor")}},
        {1, 6, {QStringLiteral("Suplementar")}},
        {1, 7, {QStringLiteral("Especial")}},
    };
    return t;
}
}

QString andTail(const ReportContext &ctx) { return ctx.filterConditions(QStringLiteral("DESDIS"), true); }

QString analiticoSql(const ReportContext &ctx)
{
    // The month test is inclusive, so month 3 takes January to March, and only positive decree
    // values count. Ordering by date puts each month's rows together for the Mes group, while an
    // IE run ends wherever consecutive rows change kind.
    return QStringLiteral("select paramorc.lei, paramorc.dtlei, desald.decreto, extract(month from desald.dtlan) as Mes, "
                          "desald.ie, desald.valor, desald.ficha, desdis.dotac, desald.dtlan,desdis.credito from paramorc, "
                          "desald left join desdis on desald.ficha=desdis.ficha where extract(month from desald.dtlan)<=") +
           ctx.monthNumber() + QStringLiteral(" and desald.valor>0 ") + andTail(ctx) +
           QStringLiteral("order by desald.dtlan, desald.decreto");
}

bool isSuplementar(const QVariant &dotac, const QVariant &credito)
{
    // A non-zero initial allocation decides first; otherwise the credit type decides. For example,
    // DOTAC 0 with CREDITO "SU" is supplementary, while CREDITO "ES" or a null type is special.
    if (!dotac.isNull() && !values::toDecimal(dotac).isZero())
        return true;
    return !credito.isNull() && credito.toString() != QLatin1String("ES");
}

QString especie(const QVariant &ie)
{
    // The null string, not an empty one, is what setKindHandlers tests for an unknown kind.
    if (ie.isNull())
        return QString();
    switch (ie.toInt()) {
    case 1: return QStringLiteral("Anulação");
    case 2: return QStringLiteral("Excesso");
    case 3: return QStringLiteral("Superávit Financeiro");
    case 4: return QStringLiteral("Operação Crédito");
    case 5: return QStringLiteral("Superávit de Previsão");
    default: return QString();
    }
}

reports::AnnexTable creditTable() { return table(); }

void addCreditRuns(rpt::Report &r, const reports::AnnexTable &t)
{
    const reports::Columns c = t.geometry();
    // The lines print in the source-of-funds footers; the detail stays hidden.
    r.detail.variable(QStringLiteral("ppVariable1"), c.cell(4, 0.3, t.detailHeight - 0.4), QStringLiteral("ppVariable1Calc"));
    r.detail.visible = false;

    // Mes shows neither band: it only forces a break at each change of month, so a run of one IE
    // never spans two months.
    rpt::Group &mes = r.addGroup(QStringLiteral("Mes"), QStringLiteral("MES"));
    mes.header.visible = false;
    mes.footer.visible = false;
    rpt::Group &ie = r.addGroup(QStringLiteral("ie"), QStringLiteral("IE"));
    ie.header.visible = false;
    rpt::Band &f = ie.footer;
    f.height = t.detailHeight;
    // The first four columns repeat the law and decree fields, each with its column's mask and
    // alignment.
    for (int i = 0; i < 4; ++i) {
        const reports::TableColumn &col = t.columns[size_t(i)];
        rpt::Element &e = f.dbText(QStringLiteral("gf") + col.field, c.cell(i, 0.3, t.detailHeight - 0.4), col.field);
        e.fmt(col.mask);
        e.align = col.align;
    }
    f.variable(QStringLiteral("ppVariable3"), c.cell(4, 0.3, t.detailHeight - 0.4), QStringLiteral("ppVariable3Calc"));
    // The amounts sum over the run; blankZero leaves the cell empty when the run has none, so a
    // run of special credits only shows no supplementary figure.
    for (int i = 5; i < 8; ++i) {
        const reports::TableColumn &col = t.columns[size_t(i)];
        f.sum(QStringLiteral("gfSoma") + col.field, c.cell(i, 0.3, t.detailHeight - 0.4), col.field).fmt(col.mask).blankZero().right();
    }
    reports::columnRules(f, c, QStringLiteral("lnGrupo"));
}

rpt::Report Module::builtInLayout(int) const
{
    reports::AnnexLayout l{QStringLiteral("ANEXO X"), QStringLiteral("cdsAnalitico")};
    l.table = table();
    rpt::Report r = reports::annexReport(l);
    const reports::AnnexTable &t = l.table;
    const reports::Columns c = t.geometry();
    addCreditRuns(r, t);

    // The summary totals the three amount columns over all rows; without blankZero a zero total
    // still prints.
    rpt::Band &s = r.summary;
    s.height = 13;
    s.hline(QStringLiteral("lnTotais"), c.left(), 0, c.width(), 0.75);
    s.label(QStringLiteral("lblTotal"), c.span(0, 4, 1, 4.5), QStringLiteral("TOTAL")).setFont(reports::kBodyFont, 10, true).center();
    for (int i = 5; i < 8; ++i) {
        const reports::TableColumn &col = t.columns[size_t(i)];
        s.sum(QStringLiteral("Total") + col.field, c.cell(i, 1, 4), col.field).fmt(col.mask).right().bold();
    }
    s.hline(QStringLiteral("lnTotaisFim"), c.left(), 6, c.width(), 0.75);
    s.variable(QStringLiteral("ppVariable2"), {0, 7.5, reports::bodyWidth(r), 4.5}, QStringLiteral("ppVariable2Calc"))
        .setFont(reports::kBodyFont, 10, true)
        .center();
    return r;
}

void setKindHandlers(rpt::Report &r)
{
    // An unknown source keeps the text the variable had.
    for (const char *name : {"ppVariable1Calc", "ppVariable3Calc"}) {
        // Each variable gets its own buffer, shared by every copy of its lambda, so the last known
        // kind survives from one print event to the next. It starts empty, so an unknown kind on
        // the first run prints nothing.
        auto last = std::make_shared<QString>();
        r.on(QString::fromLatin1(name), [last](rpt::PrintEvent &ev) {
            const QString k = especie(ev.field(QStringLiteral("IE")));
            if (!k.isNull())
                *last = k;
            ev.text = *last;
        });
    }
}

void prepare(rpt::Report &r, std::shared_ptr<Dataset> data)
{
    // cdsAnaliticoCalcFields: the change counts in one column, the other stays empty.
    auto split = [](bool suplementar) {
        // Example: VALOR 2500 with DOTAC 0 and CREDITO "ES" gives ESPECIAL 2500 at four decimals
        // and a null SUPLEMENTAR.
        return [suplementar](const Dataset &ds, int row) {
            const bool s = isSuplementar(ds.value(row, QStringLiteral("DOTAC")), ds.value(row, QStringLiteral("CREDITO")));
            return s == suplementar ? QVariant::fromValue(values::toDecimal(ds.value(row, QStringLiteral("VALOR"))).rescaled(4))
                                    : QVariant();
        };
    };
    data->addCalculatedField(QStringLiteral("SUPLEMENTAR"), FieldType::Decimal, split(true));
    data->addCalculatedField(QStringLiteral("ESPECIAL"), FieldType::Decimal, split(false));

    r.bind(QStringLiteral("cdsAnalitico"), data);
    setKindHandlers(r);
    // Taken once, when prepare runs, so the message depends only on the rows bound here.
    const bool empty = data->isEmpty();
    r.on(QStringLiteral("ppVariable2Calc"), [empty](rpt::PrintEvent &ev) { ev.text = empty ? kSemMovimento : QString(); });
}

void Module::build(ReportContext &ctx, reports::ReportJob &job)
{
    auto data = std::make_shared<Dataset>(ctx.db->query(analiticoSql(ctx), {}, QStringLiteral("cdsAnalitico")));
    rpt::Report &r = job.add();
    prepare(r, data);
    reports::setAnnexHeader(r, ctx, QStringLiteral("QUADRO DE DETALHAMENTO DE CRÉDITOS ADICIONAIS - "));
}

QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    return {{QStringLiteral("cdsAnalitico"), analiticoSql(ctx)}};
}

}
