/*
 * The shared layout and data hook of Anexos VI, VII and VIII. Each row stacks functional code,
 * economic category, and then location and commitment on three lines at the left. The description
 * sits in a tall middle cell and the value on the first line at the right. The three modules
 * differ only in their statement and in whether the description is rich text; VI prints it as a
 * plain memo.
 */
#include "anexo_anual_vi_viii.h"
#include "framework/headers.h"

namespace anexo_anual_vi_viii {

namespace {
// Height of one text line in the detail, in the layout's units.
constexpr double kLine = 3.7;
}

rpt::Report assetLayout(const QString &roman, bool richDescription)
{
    using rpt::Align;
    reports::AnnexTable t;
    // Local and Empenho share the left block with the two lines above them.
    t.columns = {
        {32, {}},
        {18, {}},
        {121, {}},
        {32.2, QStringLiteral("VADEM"), anexo_anual::kAmountMask, Align::Right, false, true},
    };
    t.heads = {
        {0, 0, {QStringLiteral("Funcional Progrática")}, 2},
        {1, 0, {QStringLiteral("Categoria Econômica")}, 2},
        {2, 0, {QStringLiteral("Local")}},
        {2, 1, {QStringLiteral("Empenho")}},
        {0, 2, {QStringLiteral("Referência")}, 1, 3},
        {0, 3, {QStringLiteral("Valor")}, 1, 3},
    };
    // Three lines plus padding: 3 × 3.7 + 0.6 = 11.7.
    t.detailHeight = 3 * kLine + 0.6;
    t.totals = {{3, QStringLiteral("ppDBCalc1"), true}};
    rpt::Report r = anexo_anual::annualReport(roman, t);
    const reports::Columns c = t.geometry();

    rpt::Band &d = r.detail;
    d.find(QStringLiteral("lnCol1"))->visible = false; // no rule inside the left block
    // Keeps the value on the first line, level with CFPRO.
    d.find(QStringLiteral("VADEM"))->rect.setHeight(kLine);
    d.dbText(QStringLiteral("CFPRO"), c.span(0, 1, 0.3, kLine), QStringLiteral("CFPRO"));
    // blankZero prints a zero as blank rather than as a number.
    d.dbText(QStringLiteral("CATEC"), c.span(0, 1, 0.3 + kLine, kLine), QStringLiteral("CATEC")).blankZero();
    d.dbText(QStringLiteral("CODLO"), c.cell(0, 0.3 + 2 * kLine, kLine), QStringLiteral("CODLO")).blankZero();
    d.dbText(QStringLiteral("NEMPG"), c.cell(1, 0.3 + 2 * kLine, kLine), QStringLiteral("NEMPG")).blankZero().center();
    // A long description stretches its row.
    const QRectF ref = c.cell(2, 0.3, 3 * kLine);
    // Both branches read field PRODU; the rich-text one gets its field assigned after creation.
    if (richDescription)
        d.richText(QStringLiteral("PRODU"), ref, QString()).stretching().field = QStringLiteral("PRODU");
    else
        d.dbMemo(QStringLiteral("PRODU"), ref, QStringLiteral("PRODU")).stretching();

    anexo_anual::addPrejudicado(r.summary, reports::bodyWidth(r), 7);
    return r;
}

rpt::Report Base::builtInLayout(int) const { return assetLayout(roman(), richDescription()); }

void Base::prepare(rpt::Report &r, std::shared_ptr<Dataset> data) const
{
    // Must run before the bind: std::move leaves data empty, so the dataset can only be read here.
    anexo_anual::prepareRichText(r, QStringLiteral("PRODU"), *data);
    r.bind(anexo_anual::kAnalitico, std::move(data));
}

}

QString anexo_anual_vi::Module::analiticoSql() const
{
    // All three statements return the same six columns that the detail reads, ordered by
    // commitment number.
    return QStringLiteral("select dp.catec, dd.cfpro, dd.codlo, dp.nempg, dp.produ, dp.vadem from despes dp inner join desdis dd on "
                          "dd.ficha = dp.ficha where (dp.catec like '4._.__.52.__' ) and (incorpa='S') order by dp.nempg");
}

QString anexo_anual_vii::Module::analiticoSql() const
{
    return QStringLiteral("select dp.catec, dd.cfpro, dd.codlo, dp.nempg, dp.produ, dp.vadem from despes dp inner join desdis dd on "
                          "dd.ficha = dp.ficha where (dp.catec like '4._.__.51.__'  or dp.catec like '4._.__.61.__') and "
                          "(dp.incorpa='S') order by dp.nempg");
}

QString anexo_anual_viii::Module::analiticoSql() const
{
    // A null incorpa counts as not incorporated here.
    return QStringLiteral("select dp.catec, dd.cfpro, dd.codlo, dp.nempg, dp.produ, dp.vadem from despes dp inner join desdis dd on "
                          "dd.ficha = dp.ficha where (dp.catec like '4._.__.51.__' or dp.catec like '4._.__.52.__' or dp.catec "
                          "like '4._.__.61.__') and (incorpa<>'S' or incorpa is null) order by dp.nempg");
}
