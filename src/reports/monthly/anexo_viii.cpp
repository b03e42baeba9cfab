/*
 * Builds Anexo VIII, a spending balance per allocation record (FICHA) grouped by branch, unit,
 * local and functional code. It first opens five per-FICHA statements: the realised liquidations
 * up to DtFim, and the positive and negative DESALD changes split into ordinary and
 * extra-budgetary allocations. The main DESDIS statement gets a lookup field into each source by
 * FICHA. Calculated fields then derive the authorised amounts, their total and the difference from
 * the realised amount. All six datasets are bound to the report, and statements lists them in the
 * order build opens them.
 */
#include "anexo_viii.h"
#include "framework/columntable.h"
#include "firebird.h"
#include "framework/headers.h"

namespace anexo_viii {

namespace {
const QString kAmountMask = QStringLiteral("#,0.00;-#,0.00");
// The five printed amounts, columns 2 to 6; Realizada is a lookup and the other four are
// calculated fields of cdsAnalitico, so none come from its statement.
const char *const kAmounts[] = {"Orcamentario", "Extraorcamentario", "Total", "Realizada", "Diferenca"};

// DtFim in month-day-year form, the cut-off for every statement here.
QString dateD(const ReportContext &ctx) { return sql::dateMDY(ctx.DtFim); }

// Sums desald.valor per FICHA up to DtFim under the given alias, for fichas meeting kind and
// keeping only values of the given sign; build reads the sum back as ALT_MAIS or ALT_MENOS.
QString desaldSql(const ReportContext &ctx, const QString &alias, const QString &kind, const QString &sign)
{
    return QStringLiteral("select desdis.ficha, sum(valor) As ") + alias +
           QStringLiteral(" from desald INNER join desdis On desald.ficha = desdis.ficha where ") + kind +
           QStringLiteral(" And desald.valor ") + sign + QStringLiteral(" 0 And desald.dtlan <= '") + dateD(ctx) +
           QStringLiteral("'") + tail2(ctx) + QStringLiteral("group by desdis.ficha");
}

// A FICHA with a non-null DOTAC meets exactly one of the two clauses: a non-zero allocation or
// credit 'OR' makes it ordinary, and a zero allocation with any other credit or none makes it
// extra-budgetary.
const QString kOrdinary = QStringLiteral("(desdis.dotac <> 0 or desdis.credito='OR')");
const QString kExtra = QStringLiteral("desdis.dotac = 0 AND (desdis.credito <>'OR' OR desdis.credito IS NULL)");
}

// tail1 serves the realised statement, whose FROM starts at DESPES; tail2 serves the DESALD and
// DESDIS statements.
QString tail1(const ReportContext &ctx) { return ctx.filterConditions(QStringLiteral("DESDIS"), true, QStringLiteral("DESPES")); }
QString tail2(const ReportContext &ctx) { return ctx.filterConditions(QStringLiteral("DESDIS"), true); }

QString realizadaSql(const ReportContext &ctx)
{
    // Sums viewliq's VADEM for each commitment FICHA up to DtFim as double precision; build then
    // turns it into currency.
    return QStringLiteral("select DESPES.FICHA, CAST(Sum(v.VADEM) AS DOUBLE PRECISION) as Realizada from DESPES "
                          "INNER JOIN DESDIS ON DESDIS.FICHA = DESPES.FICHA inner join viewliq v on v.pkemp = despes.pkemp  "
                          "where v.DATAE <= '") +
           dateD(ctx) + QStringLiteral("'") + tail1(ctx) + QStringLiteral("group by DESPES.FICHA");
}

QString realizadaPorFichaSql(const ReportContext &ctx)
{
    // The "+ 0" keeps the engine from walking every liquidation and sorting
    // the joined rows: the commitments come by DESPES_FICHA, already in the
    // grouping's order, and their liquidations by DESLIQ's key.
    return realizadaSql(ctx).replace(QStringLiteral("v.pkemp = despes.pkemp "), QStringLiteral("v.pkemp = despes.pkemp + 0 "));
}

// Ordinary increases (> 0) and reductions (< 0), then the same pair for extra-budgetary fichas.
QString orcaMaisSql(const ReportContext &ctx) { return desaldSql(ctx, QStringLiteral("Alt_Mais"), kOrdinary, QStringLiteral(">")); }
QString orcaMenosSql(const ReportContext &ctx) { return desaldSql(ctx, QStringLiteral("Alt_Menos"), kOrdinary, QStringLiteral("<")); }
QString extraMaisSql(const ReportContext &ctx) { return desaldSql(ctx, QStringLiteral("Alt_Mais"), kExtra, QStringLiteral(">")); }
QString extraMenosSql(const ReportContext &ctx) { return desaldSql(ctx, QStringLiteral("Alt_Menos"), kExtra, QStringLiteral("<")); }

QString analiticoSql(const ReportContext &ctx)
{
    // The names come through left joins, so a FICHA with a missing name row is still listed. Rows
    // are sorted by local, functional code and category.
    return QStringLiteral(
               "select desdis.Poder org, x.nome As Orgao, desdis.Poder||desdis.Orgao unid, o.nome As Unidade, desdis.codlo, "
               "l.nome As Local, desdis.cfpro, p.nome As ProjAtiv, desdis.catec, c.nome As Categoria, desdis.ficha, "
               "desdis.dotac, a.nome As Acao from desdis  left join tabcatec c On desdis.catec = c.catec left join "
               "tabprojativ p On desdis.projativ = p.projativ left join tabunidade l On desdis.codlo = l.codlo left join "
               "taborgao o On desdis.orgao = o.orgao And desdis.poder = o.poder left join tabpoder x On desdis.poder = "
               "x.poder left join tabacao a On desdis.acao = a.acao And a.projativ = desdis.projativ where ((Not cfpro Is "
               "null) Or (Not cfpro = '')) ") +
           tail2(ctx) + QStringLiteral("order by desdis.codlo, desdis.cfpro, desdis.catec");
}

QString funcionalCaption(const QString &cfpro, const QString &projAtiv, const QString &acao)
{
    // Characters 17 to 20 of CFPRO decide: "0000" shows the project/activity name and anything
    // else shows the action's. A CFPRO too short to hold four characters there never equals "0000"
    // and so shows ACAO.
    return cfpro.mid(17, 4) == QLatin1String("0000") ? projAtiv : acao;
}

rpt::Report Module::builtInLayout(int) const
{
    using rpt::Align;
    reports::AnnexLayout l{QStringLiteral("ANEXO VIII"), QStringLiteral("cdsAnalitico")};
    l.pageNumber = true;
    reports::AnnexTable &t = l.table;
    t.columns = {{18, QStringLiteral("CATEC")}, {75.2, QStringLiteral("CATEGORIA"), {}, Align::Left, true}};
    for (const char *f : kAmounts)
        t.columns.push_back({22, QString::fromLatin1(f), kAmountMask, Align::Right, false, true});
    t.heads = {
        {0, 0, {QStringLiteral("Código")}, 1, 3},
        {0, 1, {QStringLiteral("Título")}, 1, 3},
        {0, 2, {QStringLiteral("Autorizada")}, 2},
        {1, 2, {QStringLiteral("Orçamentário e"), QStringLiteral("Suplementares")}, 1, 2, 6.5},
        {1, 3, {QStringLiteral("Especiais e"), QStringLiteral("Extraorçamentário")}, 1, 2, 6.5},
        {0, 4, {QStringLiteral("Total")}, 1, 3},
        {0, 5, {QStringLiteral("Realizada")}, 1, 3},
        {0, 6, {QStringLiteral("Diferença")}, 1, 3},
    };
    t.headLine = 3.5;
    t.totalsCaption = QStringLiteral("Total Orçamentário");
    // The sums of columns 2 to 6 are named sumOrcamentario to sumDiferenca and printed under
    // "Total Orçamentário".
    for (int i = 2; i <= 6; ++i)
        t.totals.push_back({i, QStringLiteral("sum") + t.columns[size_t(i)].field, true});
    t.boldTotals = false;
    rpt::Report r = reports::annexReport(l);
    const reports::Columns c = t.geometry();

    // Group header: code and name on one line; footer: caption and the five sums.
    auto group = [&](const QString &name, const QString &field, const QString &nameField,
                     const QString &footerCaption) -> rpt::Group & {
        // Each group header shows the code in bold at the left and, when nameField is set, the
        // name 44 further in. The footer repeats the table totals, with element names prefixed by
        // gf and the group name.
        rpt::Group &g = r.addGroup(name, field);
        g.header.height = 4.2;
        g.header.dbText(QStringLiteral("gh") + name + QStringLiteral("Codigo"), {c.x(0) + 0.8, 0.5, 42, 3.5}, field).bold();
        if (!nameField.isEmpty())
            g.header.dbText(QStringLiteral("gh") + name + QStringLiteral("Nome"), {c.x(0) + 44, 0.5, c.right() - 45, 3.5}, nameField).bold();
        reports::addTableTotals(g.footer, t, footerCaption, QStringLiteral("gf") + name);
        return g;
    };
    // Groups are added branch first and functional code last. The branch header is not repeated on
    // a new page, and the unit footer is hidden, so units print no subtotal line.
    group(QStringLiteral("org"), QStringLiteral("ORG"), QStringLiteral("ORGAO"), QStringLiteral("Total Orgão")).reprintHeader = false;
    group(QStringLiteral("unid"), QStringLiteral("UNID"), QStringLiteral("UNIDADE"), QStringLiteral("Total Unidade")).footer.visible = false;
    group(QStringLiteral("codlo"), QStringLiteral("CODLO"), QStringLiteral("LOCAL"), QStringLiteral("Total Local"));
    rpt::Group &fn = group(QStringLiteral("cfpro"), QStringLiteral("CFPRO"), QString(), QStringLiteral("Total Funcional (Projeto/Atividade)"));
    // The functional group has no name field; ppVariable1 fills that place with funcionalCaption.
    fn.header.variable(QStringLiteral("ppVariable1"), {c.x(0) + 44, 0.5, c.right() - 45, 3.5}, QStringLiteral("ppVariable1Calc")).bold();
    return r;
}

void Module::build(ReportContext &ctx, reports::ReportJob &job)
{
    // Lookup sources first; amounts kept in fixed point ("currency").
    auto open = [&](const QString &name, const QString &sql, const QString &valueField) {
        auto ds = std::make_shared<Dataset>(ctx.db->query(sql, {}, name));
        ds->toCurrency({valueField});
        return ds;
    };
    auto realizada = open(QStringLiteral("cdsRealizada"), realizadaPorFichaSql(ctx), QStringLiteral("REALIZADA"));
    auto orcaMais = open(QStringLiteral("cdsOrcaMais"), orcaMaisSql(ctx), QStringLiteral("ALT_MAIS"));
    auto orcaMenos = open(QStringLiteral("cdsOrcaMenos"), orcaMenosSql(ctx), QStringLiteral("ALT_MENOS"));
    auto extraMais = open(QStringLiteral("cdsExtraMais"), extraMaisSql(ctx), QStringLiteral("ALT_MAIS"));
    auto extraMenos = open(QStringLiteral("cdsExtraMenos"), extraMenosSql(ctx), QStringLiteral("ALT_MENOS"));

    auto analitico = std::make_shared<Dataset>(ctx.db->query(analiticoSql(ctx), {}, QStringLiteral("cdsAnalitico")));
    const QStringList key{QStringLiteral("FICHA")};
    // Each lookup matches FICHA to FICHA and reads one column of its source, named upper-case as
    // the statement returns it.
    analitico->addLookupField(QStringLiteral("Realizada"), FieldType::Decimal, key, realizada.get(), key, QStringLiteral("REALIZADA"));
    analitico->addLookupField(QStringLiteral("OrcaMais"), FieldType::Decimal, key, orcaMais.get(), key, QStringLiteral("ALT_MAIS"));
    analitico->addLookupField(QStringLiteral("OrcaMenos"), FieldType::Decimal, key, orcaMenos.get(), key, QStringLiteral("ALT_MENOS"));
    analitico->addLookupField(QStringLiteral("ExtraMais"), FieldType::Decimal, key, extraMais.get(), key, QStringLiteral("ALT_MAIS"));
    analitico->addLookupField(QStringLiteral("ExtraMenos"), FieldType::Decimal, key, extraMenos.get(), key, QStringLiteral("ALT_MENOS"));
    // Computed in the order of the fields; a lookup that finds nothing counts as 0.
    auto dec = [](const Dataset &ds, int row, const char *f) { return ds.decimal(row, QString::fromLatin1(f)).rescaled(4); };
    // DOTAC 1000, OrcaMais 200 and OrcaMenos -50 give Orcamentario 1150.
    analitico->addCalculatedField(QStringLiteral("Orcamentario"), FieldType::Decimal, [dec](const Dataset &ds, int row) {
        return QVariant::fromValue(dec(ds, row, "OrcaMais") + dec(ds, row, "OrcaMenos") + dec(ds, row, "DOTAC"));
    });
    // Reductions are stored negative: added, as in the ordinary column.
    analitico->addCalculatedField(QStringLiteral("Extraorcamentario"), FieldType::Decimal, [dec](const Dataset &ds, int row) {
        return QVariant::fromValue(dec(ds, row, "ExtraMais") + dec(ds, row, "ExtraMenos"));
    });
    // Total reads the two fields defined above, so they must be added first: with
    // Extraorcamentario 300 + (-100) = 200, Total is 1150 + 200 = 1350.
    analitico->addCalculatedField(QStringLiteral("Total"), FieldType::Decimal, [dec](const Dataset &ds, int row) {
        return QVariant::fromValue(dec(ds, row, "Orcamentario") + dec(ds, row, "Extraorcamentario"));
    });
    // With Realizada 900, Diferenca is 1350 - 900 = 450; a FICHA with no liquidation shows its
    // whole Total.
    analitico->addCalculatedField(QStringLiteral("Diferenca"), FieldType::Decimal, [dec](const Dataset &ds, int row) {
        return QVariant::fromValue(dec(ds, row, "Total") - dec(ds, row, "Realizada"));
    });

    rpt::Report &r = job.add();
    // The lookup sources live as long as the report that prints their values.
    r.bind(QStringLiteral("cdsRealizada"), realizada);
    r.bind(QStringLiteral("cdsOrcaMais"), orcaMais);
    r.bind(QStringLiteral("cdsOrcaMenos"), orcaMenos);
    r.bind(QStringLiteral("cdsExtraMais"), extraMais);
    r.bind(QStringLiteral("cdsExtraMenos"), extraMenos);
    r.bind(QStringLiteral("cdsAnalitico"), analitico);
    // Reads CFPRO, PROJATIV and ACAO from the current row for the functional group's header.
    r.on(QStringLiteral("ppVariable1Calc"), [](rpt::PrintEvent &ev) {
        ev.text = funcionalCaption(ev.fieldText(QStringLiteral("CFPRO")), ev.fieldText(QStringLiteral("PROJATIV")),
                                   ev.fieldText(QStringLiteral("ACAO")));
    });
    reports::setAnnexHeader(r, ctx, QStringLiteral("BALANCETE ORÇAMENTÁRIO DE DESPESA - "));
}

QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    // The same six statements, in the order build opens them.
    return {{QStringLiteral("cdsRealizada"), realizadaPorFichaSql(ctx)}, {QStringLiteral("cdsOrcaMais"), orcaMaisSql(ctx)},
            {QStringLiteral("cdsOrcaMenos"), orcaMenosSql(ctx)}, {QStringLiteral("cdsExtraMais"), extraMaisSql(ctx)},
            {QStringLiteral("cdsExtraMenos"), extraMenosSql(ctx)}, {QStringLiteral("cdsAnalitico"), analiticoSql(ctx)}};
}

}
