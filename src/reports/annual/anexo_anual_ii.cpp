/*
 * Annual Anexo II selects material with a positive quantity and lays it out as a five-column table
 * totalled on Valor Total. A group on GRUPO heads each group's lines with its NOME, and the
 * summary ends with the marker.
 */
#include "anexo_anual_ii.h"
#include "framework/headers.h"

namespace anexo_anual_ii {

QString Module::analiticoSql() const
{
    // Ordering by grupo first keeps each group's rows together, so the GRUPO group breaks once per
    // group.
    return QStringLiteral("select cadest.grupo, cadgrupo.nome, cadest.disc1, cadest.unid1, cadest.quan3, cadest.vato4, cadest.vato3 "
                          "from cadest left join cadgrupo on cadgrupo.grupo = cadest.grupo where quan3>0 order by cadest.grupo, "
                          "cadest.disc1");
}

rpt::Report Module::builtInLayout(int) const
{
    using rpt::Align;
    const QString money = anexo_anual::kAmountMask;
    reports::AnnexTable t;
    // The widths add up to 203.2, the full width shown in the template example.
    t.columns = {
        {103.2, QStringLiteral("DISC1"), {}, Align::Left, true},
        {16, QStringLiteral("UNID1"), {}, Align::Center},
        {24, QStringLiteral("QUAN3"), QStringLiteral("#,0.###;-#,0.###"), Align::Right, false, true},
        {28, QStringLiteral("VATO4"), money, Align::Right, false, true},
        {32, QStringLiteral("VATO3"), money, Align::Right, false, true},
    };
    t.heads = {
        {0, 0, {QStringLiteral("Especificação")}},
        {0, 1, {QStringLiteral("Unidade")}},
        {0, 2, {QStringLiteral("Quantidade")}},
        {0, 3, {QStringLiteral("Valor Unitário")}},
        {0, 4, {QStringLiteral("Valor Total")}},
    };
    t.totalsCaption = QStringLiteral("TOTAL");
    // Only column 4, VATO3, gets a total.
    t.totals = {{4, QStringLiteral("ppDBCalc1"), true}};
    rpt::Report r = anexo_anual::annualReport(roman(), t);
    const reports::Columns c = t.geometry();

    rpt::Group &g = r.addGroup(QStringLiteral("grpGrupo"), QStringLiteral("GRUPO"));
    g.header.height = 4.5;
    g.header.dbText(QStringLiteral("ppDBText1"), c.cell(0, 0.4, 3.8), QStringLiteral("NOME")).bold();
    // The group header carries the column rules so it joins the table's lines.
    reports::columnRules(g.header, c, QStringLiteral("lnGrupo"));

    // The marker starts 7 below the top of the summary, under the totals, so the band becomes at
    // least 12.5 high.
    anexo_anual::addPrejudicado(r.summary, reports::bodyWidth(r), 7);
    return r;
}

}
