#include "anexo_viii.h"
#include "annexlayout.h"
#include "firebird.h"
#include "framework/headers.h"
#include "signatories.h"

namespace anexo_viii {

namespace {
const QString kAmountMask = QStringLiteral("#,0.00;-#,0.00");
const char *const kAmounts[] = {"Orcamentario", "Extraorcamentario", "Total", "Realizada", "Diferenca"};

QString tail(const ReportContext &ctx, const QString &linkTable)
{
    QString t;
    if (!ctx.EmpresaSel.isEmpty())
        t += QStringLiteral(" AND DESDIS.EMPRESA ='") + sql::quote(ctx.EmpresaSel) + QStringLiteral("' ");
    const QString grupo = ctx.VinGrupoSel.trimmed(), codigo = ctx.VinCodigoSel.trimmed();
    if (!grupo.isEmpty())
        t += QStringLiteral(" AND ") + linkTable + QStringLiteral(".VINGRUPO = '") + sql::quote(grupo) + QStringLiteral("' ");
    if (!codigo.isEmpty())
        t += QStringLiteral(" AND ") + linkTable + QStringLiteral(".VINCODIGO = '") + sql::quote(codigo) + QStringLiteral("' ");
    return t;
}

QString dateD(const ReportContext &ctx) { return sql::dateMDY(ctx.DtFim); }

QString desaldSql(const ReportContext &ctx, const QString &alias, const QString &kind, const QString &sign)
{
    return QStringLiteral("select desdis.ficha, sum(valor) As ") + alias +
           QStringLiteral(" from desald INNER join desdis On desald.ficha = desdis.ficha where ") + kind +
           QStringLiteral(" And desald.valor ") + sign + QStringLiteral(" 0 And desald.dtlan <= '") + dateD(ctx) +
           QStringLiteral("'") + tail2(ctx) + QStringLiteral("group by desdis.ficha");
}

const QString kOrdinary = QStringLiteral("(desdis.dotac <> 0 or desdis.credito='OR')");
const QString kExtra = QStringLiteral("desdis.dotac = 0 AND (desdis.credito <>'OR' OR desdis.credito IS NULL)");
}

QString tail1(const ReportContext &ctx) { return tail(ctx, QStringLiteral("DESPES")); }
QString tail2(const ReportContext &ctx) { return tail(ctx, QStringLiteral("DESDIS")); }

QString realizadaSql(const ReportContext &ctx)
{
    return QStringLiteral("select DESPES.FICHA, CAST(Sum(v.VADEM) AS DOUBLE PRECISION) as Realizada from DESPES "
                          "INNER JOIN DESDIS ON DESDIS.FICHA = DESPES.FICHA inner join viewliq v on v.pkemp = despes.pkemp  "
                          "where v.DATAE <= '") +
           dateD(ctx) + QStringLiteral("'") + tail1(ctx) + QStringLiteral("group by DESPES.FICHA");
}

QString orcaMaisSql(const ReportContext &ctx) { return desaldSql(ctx, QStringLiteral("Alt_Mais"), kOrdinary, QStringLiteral(">")); }
QString orcaMenosSql(const ReportContext &ctx) { return desaldSql(ctx, QStringLiteral("Alt_Menos"), kOrdinary, QStringLiteral("<")); }
QString extraMaisSql(const ReportContext &ctx) { return desaldSql(ctx, QStringLiteral("Alt_Mais"), kExtra, QStringLiteral(">")); }
QString extraMenosSql(const ReportContext &ctx) { return desaldSql(ctx, QStringLiteral("Alt_Menos"), kExtra, QStringLiteral("<")); }

QString analiticoSql(const ReportContext &ctx)
{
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
    return cfpro.mid(17, 4) == QLatin1String("0000") ? projAtiv : acao;
}

rpt::Report Module::builtInLayout(int) const
{
    using reports::annex::Columns;
    const QString font = reports::annex::bodyFont;
    rpt::Report r(QStringLiteral("relatorio"));
    r.font = {font, 8};
    r.pipeline = QStringLiteral("cdsAnalitico");
    const double width = reports::bodyWidth(r);
    // Código, Título, Orçamentário, Extraorçamentário, Total, Realizada, Diferença.
    const Columns c({18, 75.2, 22, 22, 22, 22, 22});

    rpt::Band &h = r.pageHeader;
    double y = reports::addAnnexTitles(h, width, QStringLiteral("ANEXO VIII"), 0, true);
    y += 1.5;
    const double top = y, line = 3.5, hh = 3 * line + 1.5;
    h.box(QStringLiteral("shpCabecalho"), {c.left(), top, c.width(), hh}, 0.75);
    for (int i = 1; i <= 6; ++i)
        if (i != 3)
            h.vline(QStringLiteral("lnCab%1").arg(i), c.x(i), top, hh, 0.5);
    h.vline(QStringLiteral("lnCab3"), c.x(3), top + line + 0.5, hh - line - 0.5, 0.5);
    h.hline(QStringLiteral("lnAutorizada"), c.x(2), top + line + 0.5, c.x(4) - c.x(2), 0.5);
    auto head = [&](const QString &name, const QRectF &rc, const QString &text, double pt = 8) {
        h.label(name, rc, text).setFont(font, pt, true).center();
    };
    const double mid = top + (hh - line) / 2;
    head(QStringLiteral("lblCodigo"), c.cell(0, mid, line), QStringLiteral("Código"));
    head(QStringLiteral("lblTitulo"), c.cell(1, mid, line), QStringLiteral("Título"));
    head(QStringLiteral("lblAutorizada"), c.span(2, 3, top + 0.4, line), QStringLiteral("Autorizada"));
    const double y2 = top + line + 0.9, y3 = y2 + line;
    head(QStringLiteral("lblOrcamentario1"), c.cell(2, y2, line), QStringLiteral("Orçamentário e"), 6.5);
    head(QStringLiteral("lblOrcamentario2"), c.cell(2, y3, line), QStringLiteral("Suplementares"), 6.5);
    head(QStringLiteral("lblExtra1"), c.cell(3, y2, line), QStringLiteral("Especiais e"), 6.5);
    head(QStringLiteral("lblExtra2"), c.cell(3, y3, line, 0.3), QStringLiteral("Extraorçamentário"), 6.5);
    head(QStringLiteral("lblTotal"), c.cell(4, mid, line), QStringLiteral("Total"));
    head(QStringLiteral("lblRealizada"), c.cell(5, mid, line), QStringLiteral("Realizada"));
    head(QStringLiteral("lblDiferenca"), c.cell(6, mid, line), QStringLiteral("Diferença"));
    h.height = top + hh + 0.5;

    // Group header: code and name on one line; footer: caption and the five sums.
    auto group = [&](const QString &name, const QString &field, const QString &codeField, const QString &nameField,
                     const QString &footerCaption) -> rpt::Group & {
        rpt::Group &g = r.addGroup(name, field);
        g.header.height = 4.2;
        g.header.dbText(QStringLiteral("gh") + name + QStringLiteral("Codigo"), {c.x(0) + 0.8, 0.5, 42, 3.5}, codeField).bold();
        if (!nameField.isEmpty())
            g.header.dbText(QStringLiteral("gh") + name + QStringLiteral("Nome"), {c.x(0) + 44, 0.5, c.right() - 45, 3.5}, nameField).bold();
        g.footer.height = 5;
        g.footer.hline(QStringLiteral("gf") + name + QStringLiteral("Linha"), c.x(2), 0.4, c.right() - c.x(2), 0.5);
        g.footer.label(QStringLiteral("gf") + name + QStringLiteral("Titulo"), c.span(0, 1, 0.8, 3.6), footerCaption).bold();
        for (int i = 0; i < 5; ++i) {
            const QString f = QString::fromLatin1(kAmounts[i]);
            g.footer.sum(QStringLiteral("gf") + name + f, c.cell(2 + i, 0.8, 3.6), f).fmt(kAmountMask).right();
        }
        return g;
    };
    group(QStringLiteral("org"), QStringLiteral("ORG"), QStringLiteral("ORG"), QStringLiteral("ORGAO"), QStringLiteral("Total Orgão"))
        .reprintHeader = false;
    group(QStringLiteral("unid"), QStringLiteral("UNID"), QStringLiteral("UNID"), QStringLiteral("UNIDADE"), QStringLiteral("Total Unidade"))
        .footer.visible = false;
    group(QStringLiteral("codlo"), QStringLiteral("CODLO"), QStringLiteral("CODLO"), QStringLiteral("LOCAL"), QStringLiteral("Total Local"));
    rpt::Group &fn = group(QStringLiteral("cfpro"), QStringLiteral("CFPRO"), QStringLiteral("CFPRO"), QString(),
                           QStringLiteral("Total Funcional (Projeto/Atividade)"));
    fn.header.variable(QStringLiteral("ppVariable1"), {c.x(0) + 44, 0.5, c.right() - 45, 3.5}, QStringLiteral("ppVariable1Calc")).bold();

    rpt::Band &d = r.detail;
    d.height = 3.8;
    d.dbText(QStringLiteral("CATEC"), c.cell(0, 0.2, 3.4), QStringLiteral("CATEC"));
    d.dbText(QStringLiteral("CATEGORIA"), c.cell(1, 0.2, 3.4), QStringLiteral("CATEGORIA")).wrap().stretching();
    for (int i = 0; i < 5; ++i) {
        const QString f = QString::fromLatin1(kAmounts[i]);
        d.dbText(f, c.cell(2 + i, 0.2, 3.4), f).fmt(kAmountMask).right().blankZero();
    }

    rpt::Band &s = r.summary;
    s.height = 6;
    s.hline(QStringLiteral("lnTotal"), c.left(), 0.4, c.width(), 0.75);
    s.label(QStringLiteral("lblTotalOrcamentario"), c.span(0, 1, 1, 4), QStringLiteral("Total Orçamentário")).bold();
    for (int i = 0; i < 5; ++i) {
        const QString f = QString::fromLatin1(kAmounts[i]);
        s.sum(QStringLiteral("sum") + f, c.cell(2 + i, 1, 4), f).fmt(kAmountMask).right();
    }
    s.hline(QStringLiteral("lnTotalFim"), c.left(), 5.5, c.width(), 0.75);

    reports::addQuendaroFooter(r);
    return r;
}

void Module::build(ReportContext &ctx, reports::ReportJob &job)
{
    // Lookup sources first; amounts kept in fixed point ("currency").
    auto open = [&](const QString &name, const QString &sql, const QString &valueField) {
        auto ds = std::make_shared<Dataset>(ctx.db->query(sql, {}, name));
        const int col = ds->fieldIndex(valueField);
        for (int row = 0; row < ds->rowCount(); ++row)
            ds->setValue(row, col, QVariant::fromValue(values::toDecimal(ds->value(row, col)).rescaled(4)));
        return ds;
    };
    auto realizada = open(QStringLiteral("cdsRealizada"), realizadaSql(ctx), QStringLiteral("REALIZADA"));
    auto orcaMais = open(QStringLiteral("cdsOrcaMais"), orcaMaisSql(ctx), QStringLiteral("ALT_MAIS"));
    auto orcaMenos = open(QStringLiteral("cdsOrcaMenos"), orcaMenosSql(ctx), QStringLiteral("ALT_MENOS"));
    auto extraMais = open(QStringLiteral("cdsExtraMais"), extraMaisSql(ctx), QStringLiteral("ALT_MAIS"));
    auto extraMenos = open(QStringLiteral("cdsExtraMenos"), extraMenosSql(ctx), QStringLiteral("ALT_MENOS"));

    auto analitico = std::make_shared<Dataset>(ctx.db->query(analiticoSql(ctx), {}, QStringLiteral("cdsAnalitico")));
    const QStringList key{QStringLiteral("FICHA")};
    analitico->addLookupField(QStringLiteral("Realizada"), FieldType::Decimal, key, realizada.get(), key, QStringLiteral("REALIZADA"));
    analitico->addLookupField(QStringLiteral("OrcaMais"), FieldType::Decimal, key, orcaMais.get(), key, QStringLiteral("ALT_MAIS"));
    analitico->addLookupField(QStringLiteral("OrcaMenos"), FieldType::Decimal, key, orcaMenos.get(), key, QStringLiteral("ALT_MENOS"));
    analitico->addLookupField(QStringLiteral("ExtraMais"), FieldType::Decimal, key, extraMais.get(), key, QStringLiteral("ALT_MAIS"));
    analitico->addLookupField(QStringLiteral("ExtraMenos"), FieldType::Decimal, key, extraMenos.get(), key, QStringLiteral("ALT_MENOS"));
    // Computed in the order of the fields; a lookup that finds nothing counts as 0.
    auto dec = [](const Dataset &ds, int row, const char *f) { return ds.decimal(row, QString::fromLatin1(f)).rescaled(4); };
    analitico->addCalculatedField(QStringLiteral("Orcamentario"), FieldType::Decimal, [dec](const Dataset &ds, int row) {
        return QVariant::fromValue(dec(ds, row, "OrcaMais") + dec(ds, row, "OrcaMenos") + dec(ds, row, "DOTAC"));
    });
    // A subtraction, where the ordinary column adds its (negative) reductions.
    analitico->addCalculatedField(QStringLiteral("Extraorcamentario"), FieldType::Decimal, [dec](const Dataset &ds, int row) {
        return QVariant::fromValue(dec(ds, row, "ExtraMais") - dec(ds, row, "ExtraMenos"));
    });
    analitico->addCalculatedField(QStringLiteral("Total"), FieldType::Decimal, [dec](const Dataset &ds, int row) {
        return QVariant::fromValue(dec(ds, row, "Orcamentario") + dec(ds, row, "Extraorcamentario"));
    });
    analitico->addCalculatedField(QStringLiteral("Diferenca"), FieldType::Decimal, [dec](const Dataset &ds, int row) {
        return QVariant::fromValue(dec(ds, row, "Total") - dec(ds, row, "Realizada"));
    });

    reopenCdsCargos(ctx);

    rpt::Report &r = job.add();
    // The lookup sources live as long as the report that prints their values.
    r.bind(QStringLiteral("cdsRealizada"), realizada);
    r.bind(QStringLiteral("cdsOrcaMais"), orcaMais);
    r.bind(QStringLiteral("cdsOrcaMenos"), orcaMenos);
    r.bind(QStringLiteral("cdsExtraMais"), extraMais);
    r.bind(QStringLiteral("cdsExtraMenos"), extraMenos);
    r.bind(QStringLiteral("cdsAnalitico"), analitico);
    r.on(QStringLiteral("ppVariable1Calc"), [](rpt::PrintEvent &ev) {
        ev.text = funcionalCaption(ev.fieldText(QStringLiteral("CFPRO")), ev.fieldText(QStringLiteral("PROJATIV")),
                                   ev.fieldText(QStringLiteral("ACAO")));
    });
    reports::setAnnexHeader(r, ctx, QStringLiteral("BALANCETE ORÇAMENTÁRIO DE DESPESA - "));
}

}

using AnexoVIIIModule = anexo_viii::Module;
TCECV_REGISTER_REPORT(AnexoVIIIModule)
