/*
 * Builds Anexo VII on anexo_v's shared pieces over CADCONV rows of type 'OC', adding AGENTE, PRAZO
 * and TPEM to the statement. Unlike Anexos V and VI, the agreement's name, term and value move
 * into the NOME group header, so the layout is built without hiding repeated fields. build
 * registers ppVariable2Calc on the report returned by buildAgreements, turning TPEM into the unit
 * printed after PRAZO.
 */
#include "anexo_vii.h"
#include "anexo_v.h"
#include "firebird.h"

namespace anexo_vii {

QString analiticoSql(const ReportContext &ctx)
{
    // Credit operations have a type of their own ('OC'); 'AL' marks asset sales.
    return QStringLiteral("select cadconv.nome, cadconv.valor, cadconv.agente, cadconv.prazo, cadconv.tpem, recdis.ficha, "
                          "receit.dtlan, receit.varec, Cast(0 as Float) as Acumulado from cadconv left join recdis on "
                          "cadconv.vingrupo=recdis.vingrupo and cadconv.vincodigo=recdis.vincodigo left join receit on "
                          "recdis.ficha=receit.ficha where cadconv.tipo='OC' and receit.dtlan is not null ") +
           anexo_v::filterTail(ctx) + QStringLiteral(" and receit.dtlan between '") + sql::dateMDY(ctx.dtIni) +
           QStringLiteral("' and '") + sql::dateMDY(ctx.DtFim) + QStringLiteral("' order by cadconv.nome, receit.dtlan ");
}

// Exact, case-sensitive match on three stored units; any other TPEM, the empty string included,
// prints nothing.
QString unidadePrazo(const QString &tpem)
{
    if (tpem == QLatin1String("Dia"))
        return QStringLiteral("( Dia(s) )");
    if (tpem == QLatin1String("Mes"))
        return QStringLiteral("( Mes(es) )");
    if (tpem == QLatin1String("Ano"))
        return QStringLiteral("( Ano(s) )");
    return QString();
}

rpt::Report Module::builtInLayout(int) const
{
    using rpt::Align;
    const QString amount = QStringLiteral("#,0.00;-#,0.00");
    reports::AnnexTable t;
    // Columns 2 and 3 have no field: the detail leaves them blank, while the group header fills
    // them with the term and the value.
    t.columns = {
        {48, QStringLiteral("DTLAN"), QStringLiteral("dd/mm/yyyy"), Align::Center},
        {53.2, QStringLiteral("AGENTE"), {}, Align::Left, true},
        {30, QString()},
        {24, QString()},
        {24, QStringLiteral("VAREC"), amount, Align::Right, false, true},
        {24, QStringLiteral("ACUMULADO"), amount, Align::Right, false, true},
    };
    t.heads = {
        {0, 0, {QStringLiteral("AUTORIZAÇÃO")}, 2},
        {1, 0, {QStringLiteral("LEI No. e Data")}},
        {1, 1, {QStringLiteral("Agente Financeiro")}},
        {0, 2, {QStringLiteral("Prazo de"), QStringLiteral("Amortização")}, 1, 2},
        {0, 3, {QStringLiteral("Valor da"), QStringLiteral("Emissão")}, 1, 2},
        {0, 4, {QStringLiteral("Movimentação do Mês")}, 2},
        {1, 4, {QStringLiteral("Emissão")}},
        {1, 5, {QStringLiteral("Resgate")}},
    };
    // false: NOME and VALOR are not detail fields here, so there is nothing to hide on repeated
    // rows.
    rpt::Report r = anexo_v::agreementsLayout(QStringLiteral("ANEXO VII"), t, false);
    const reports::Columns c = t.geometry();
    // Looked up by the name agreementsLayout gave the group. The header is raised to 4.2 to hold
    // the name, which may wrap and stretch.
    rpt::Band &h = r.group(QStringLiteral("nome"))->header;
    h.height = 4.2;
    h.dbText(QStringLiteral("nome"), c.cell(0, 0.4, 3.5), QStringLiteral("NOME")).bold().wrap().stretching();
    // PRAZO and its unit share column 2: PRAZO takes 9 from x + 0.8, and the unit runs from x +
    // 10.5 to x + w - 0.8, so both edges keep a 0.8 margin.
    h.dbText(QStringLiteral("prazo"), {c.x(2) + 0.8, 0.4, 9, 3.5}, QStringLiteral("PRAZO")).right();
    h.variable(QStringLiteral("ppVariable2"), {c.x(2) + 10.5, 0.4, c.w(2) - 11.3, 3.5}, QStringLiteral("ppVariable2Calc"));
    // A zero VALOR prints blank.
    h.dbText(QStringLiteral("valor"), c.cell(3, 0.4, 3.5), QStringLiteral("VALOR")).fmt(amount).blankZero().right();
    return r;
}

void Module::build(ReportContext &ctx, reports::ReportJob &job)
{
    rpt::Report &r = anexo_v::buildAgreements(ctx, job, analiticoSql(ctx), QStringLiteral("QUADRO DE OPERAÇÕES DE CRÉDITO - "));
    // This handler belongs to this annex only, so it is added to the report buildAgreements
    // returns; TPEM is read from the row being printed.
    r.on(QStringLiteral("ppVariable2Calc"), [](rpt::PrintEvent &ev) { ev.text = unidadePrazo(ev.fieldText(QStringLiteral("TPEM"))); });
}

QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    return {{anexo_v::kPipeline, analiticoSql(ctx)}};
}

}
