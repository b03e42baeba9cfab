/*
 * Builds Anexo XI: the commitments of DESPES from January to the chosen month, summed per spending
 * unit and functional code and split into projects and activities by the first character of
 * PROJATIV. build sends analiticoPorFichaSql, and prepare adds the two split columns and binds the
 * rows as cdsAnalitico. The layout groups the rows by CODLO, with a unit total in each footer and
 * a grand total in the summary.
 */
#include "anexo_xi.h"
#include "firebird.h"
#include "framework/columntable.h"
#include "framework/headers.h"

namespace anexo_xi {

namespace {
const QString kAmountMask = QStringLiteral("#,0.00;-#,0.00");
const QString kSemMovimento = QStringLiteral("Sem Movimento no Período");
}

// Budget-line conditions take the DD prefix and commitment conditions the DP prefix, matching the
// aliases of the statements below.
QString andTail(const ReportContext &ctx) { return ctx.filterConditions(QStringLiteral("DD"), true, QStringLiteral("DP")); }

QString analiticoSql(const ReportContext &ctx)
{
    // A budget line whose EXTRA is null is dropped as well, since <>'S' is not true for null.
    return QStringLiteral("SELECT DD.CODLO, TU.NOME LOCAL, DD.CFPRO, TP.NOME, TP.PROJATIV, SUM(DP.VADEM) VADEM FROM DESPES DP "
                          "LEFT JOIN DESDIS DD ON DP.FICHA = DD.FICHA LEFT JOIN TABUNIDADE TU ON TU.CODLO = DD.CODLO LEFT JOIN "
                          "TABPROJATIV TP ON TP.PROJATIV = DD.PROJATIV WHERE EXTRACT(MONTH FROM DP.DATAE)<=") +
           ctx.monthNumber() + QStringLiteral("AND DD.EXTRA<>'S' ") + andTail(ctx) +
           QStringLiteral("GROUP BY DD.CODLO, TU.NOME, DD.CFPRO, TP.NOME, TP.PROJATIV");
}

QString analiticoPorFichaSql(const ReportContext &ctx)
{
    // The commitments' selections apply before their sum, the budget line's after.
    QString despes, desdis;
    // Example: EmpresaSel "1" and VinGrupoSel "02" put the fund-link test inside the per-line sum
    // and the company test on DESDIS outside it.
    if (!ctx.EmpresaSel.isEmpty())
        desdis = QStringLiteral(" AND DD.EMPRESA ='") + sql::quote(ctx.EmpresaSel) + QStringLiteral("' ");
    if (!ctx.VinGrupoSel.trimmed().isEmpty())
        despes += QStringLiteral(" AND DP.VINGRUPO = '") + sql::quote(ctx.VinGrupoSel) + QStringLiteral("' ");
    if (!ctx.VinCodigoSel.trimmed().isEmpty())
        despes += QStringLiteral(" AND DP.VINCODIGO = '") + sql::quote(ctx.VinCodigoSel) + QStringLiteral("' ");
    // Summed per budget line first: the engine walks DESPES by its FICHA
    // index without sorting, and the joins and the wide grouping see one
    // row per line instead of one per commitment.
    return QStringLiteral("SELECT DD.CODLO, TU.NOME LOCAL, DD.CFPRO, TP.NOME, TP.PROJATIV, SUM(DP.VADEM) VADEM FROM (SELECT DP.FICHA, "
                          "SUM(DP.VADEM) VADEM FROM DESPES DP WHERE EXTRACT(MONTH FROM DP.DATAE)<=") +
           ctx.monthNumber() + despes +
           QStringLiteral(" GROUP BY DP.FICHA) DP INNER JOIN DESDIS DD ON DP.FICHA = DD.FICHA LEFT JOIN TABUNIDADE TU ON TU.CODLO = "
                          "DD.CODLO LEFT JOIN TABPROJATIV TP ON TP.PROJATIV = DD.PROJATIV WHERE DD.EXTRA<>'S' ") +
           desdis + QStringLiteral("GROUP BY DD.CODLO, TU.NOME, DD.CFPRO, TP.NOME, TP.PROJATIV");
}

bool isProjeto(const QString &projativ)
{
    // Example: "1023" and "9001" are projects; "2015", "A100" and "" are activities.
    return !projativ.isEmpty() && QStringLiteral("13579").contains(projativ.at(0));
}

rpt::Report Module::builtInLayout(int) const
{
    using rpt::Align;
    reports::AnnexLayout l{QStringLiteral("ANEXO XI"), QStringLiteral("cdsAnalitico")};
    reports::AnnexTable &t = l.table;
    t.columns = {
        {34, QStringLiteral("CFPRO")},
        {79.2, QStringLiteral("NOME"), {}, Align::Left, true},
        {30, QStringLiteral("PROJETO"), kAmountMask, Align::Right, false, true},
        {30, QStringLiteral("ATIVIDADE"), kAmountMask, Align::Right, false, true},
        {30, QStringLiteral("VADEM"), kAmountMask, Align::Right, false, true},
    };
    t.heads = {
        {0, 0, {QStringLiteral("CÓDIGO")}},    {0, 1, {QStringLiteral("TÍTULO")}},
        {0, 2, {QStringLiteral("PROJETOS")}},  {0, 3, {QStringLiteral("ATIVIDADES")}},
        {0, 4, {QStringLiteral("TOTAL")}},
    };
    t.headLine = 5;
    t.totalsCaption = QStringLiteral("TOTAL GERAL");
    // Grand totals for PROJETO, ATIVIDADE and VADEM, named TotalPROJETO, TotalATIVIDADE and
    // TotalVADEM.
    for (int i = 2; i <= 4; ++i)
        t.totals.push_back({i, QStringLiteral("Total") + t.columns[size_t(i)].field, true});
    rpt::Report r = reports::annexReport(l);
    const reports::Columns c = t.geometry();

    // The unit's header is not repeated on a following page.
    rpt::Group &g = r.addGroup(QStringLiteral("codlo"), QStringLiteral("CODLO"));
    // The group breaks on each change of CODLO between consecutive rows.
    g.reprintHeader = false;
    g.header.height = 5;
    g.header.label(QStringLiteral("lblUnidade"), {c.x(0) + 0.8, 0.8, 14, 3.8}, QStringLiteral("Unidade:")).bold();
    g.header.dbText(QStringLiteral("ghCodlo"), {c.x(0) + 15, 0.8, 20, 3.8}, QStringLiteral("CODLO")).bold();
    // The unit name runs from past the code to one unit short of the PROJETO column.
    g.header.dbText(QStringLiteral("ghLocal"), {c.x(0) + 36, 0.8, c.x(2) - c.x(0) - 37, 3.8}, QStringLiteral("LOCAL")).bold();
    reports::addTableTotals(g.footer, t, QStringLiteral("TOTAL UNIDADE"), QStringLiteral("gfUnidade"));
    // Like the rows, a unit's zero amounts stay blank; the summary prints its zeros.
    for (int i = 2; i <= 4; ++i)
        g.footer.find(QStringLiteral("gfUnidade") + t.columns[size_t(i)].field)->blankZero();

    r.summary.height = 13;
    r.summary.variable(QStringLiteral("ppVariable1"), {0, 7.5, reports::bodyWidth(r), 4.5}, QStringLiteral("ppVariable1Calc"))
        .setFont(reports::kBodyFont, 10, true)
        .center();
    return r;
}

void prepare(rpt::Report &r, std::shared_ptr<Dataset> data)
{
    // cdsAnaliticoCalcFields: the committed amount goes to one column.
    auto split = [](bool projeto) {
        return [projeto](const Dataset &ds, int row) {
            // Example: VADEM 800 on PROJATIV "2001" gives ATIVIDADE 800 at four decimals and a
            // null PROJETO, so the VADEM column always equals whichever of the two is filled.
            return isProjeto(ds.text(row, QStringLiteral("PROJATIV"))) == projeto
                       ? QVariant::fromValue(values::toDecimal(ds.value(row, QStringLiteral("VADEM"))).rescaled(4))
                       : QVariant();
        };
    };
    data->addCalculatedField(QStringLiteral("PROJETO"), FieldType::Decimal, split(true));
    data->addCalculatedField(QStringLiteral("ATIVIDADE"), FieldType::Decimal, split(false));
    r.bind(QStringLiteral("cdsAnalitico"), data);
    // Captured when prepare runs: "Sem Movimento no Período" prints only when the statement
    // returned no rows.
    const bool empty = data->isEmpty();
    r.on(QStringLiteral("ppVariable1Calc"), [empty](rpt::PrintEvent &ev) { ev.text = empty ? kSemMovimento : QString(); });
}

void Module::build(ReportContext &ctx, reports::ReportJob &job)
{
    auto data = std::make_shared<Dataset>(ctx.db->query(analiticoPorFichaSql(ctx), {}, QStringLiteral("cdsAnalitico")));
    rpt::Report &r = job.add();
    prepare(r, data);
    reports::setAnnexHeader(r, ctx, QStringLiteral("DETALHAMENTO DAS DESPESAS POR UNIDADE ORÇAMENTÁRIAS - "));
}

QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    return {{QStringLiteral("cdsAnalitico"), analiticoPorFichaSql(ctx)}};
}

}
