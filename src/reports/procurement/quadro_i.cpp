#include "quadro_i.h"
#include "common.h"
#include "firebird.h"
#include "framework/columntable.h"
#include "framework/headers.h"

namespace quadro_i {
using namespace reports;

namespace {
// Every date of the table reads day first, as the rest of the document.
const QString kDate = QStringLiteral("dd/mm/yyyy");

AnnexTable table()
{
    AnnexTable t;
    // The widths add up to 266.7, the same body width as Demonstrativo 25's table.
    t.columns = {
        {18, "PROCLIC", {}, rpt::Align::Center},
        {22, "PROCESSO", {}, rpt::Align::Center},
        {18, "DATAE", kDate, rpt::Align::Center},
        {30, "INSMF", {}, rpt::Align::Center},
        {30, "INSMF_1", {}, rpt::Align::Center},
        {70, "DISCR", {}, rpt::Align::Left, true},
        {24, "VALCON", procurement::kMoney, rpt::Align::Right},
        {20, "DTHOM", kDate, rpt::Align::Center},
        {17, "DTASSI", kDate, rpt::Align::Center},
        {17.7, "DTPUBL", kDate, rpt::Align::Center},
    };
    const char *heads[] = {"Nº", "Proc.", "Data", "Participantes", "Contratado(s)", "Objeto", "Vl. Contrato", "Homologação", "Assinatura", "Publicação"};
    // There is one heading row, and head i sits over column i; the bound of 10 matches both
    // arrays.
    for (int i = 0; i < 10; ++i)
        t.heads.push_back({0, i, {QString::fromUtf8(heads[i])}});
    t.headLine = 4;
    t.headFontSize = 8;
    t.fontSize = 7;
    t.detailHeight = 3.6;
    return t;
}
}

QString filtro(const ReportContext &ctx)
{
    // Only the entity: procurements have no fund link.
    if (ctx.EmpresaSel.isEmpty())
        return QString();
    // An empty entity adds no condition. Otherwise the name is quoted and the clause ends in a
    // space, so the ORDER BY can follow it directly.
    return QStringLiteral(" AND L.EMPRESA ='") + sql::quote(ctx.EmpresaSel) + QStringLiteral("' ");
}

QString dadosSql(const ReportContext &ctx, Exercicio e)
{
    // A procurement with ano 2016 that is dated 10 March 2017 fails the Atual test and passes
    // Anteriores, so it prints in Quadro II.
    const QString ano = e == Exercicio::Atual ? QStringLiteral("AND L.ano = EXTRACT(YEAR FROM L.datae) ")
                                              : QStringLiteral("AND L.ano < EXTRACT(YEAR FROM L.datae) ");
    // The LEFT JOINs keep procurements without participants, with R.insmf empty. A procurement
    // with several participants repeats each contract once per participant.
    return QStringLiteral("SELECT L.licit, L.proclic, L.processo, L.datae, R.insmf, F.insmf, L.discr, C.valcon, L.dthom, C.dtassi, "
                          "C.dtpubl FROM cadlic L INNER JOIN cadlicitacao I ON I.numlic = L.numlic INNER JOIN contratos C ON "
                          "C.numlic = I.nlicitacao INNER JOIN desfor F ON F.codif = C.codif LEFT JOIN prolic P ON p.numlic = "
                          "L.numlic LEFT JOIN desfor R ON r.codif = p.codif WHERE L.datae >= '") +
           sql::dateMDY(ctx.dtIni) + QStringLiteral("' and L.datae <= '") + sql::dateMDY(ctx.DtFim) + QStringLiteral("' AND L.comp = 3 ") +
           ano + filtro(ctx) + QStringLiteral("ORDER BY L.licit, L.proclic ");
}

rpt::Report layout()
{
    rpt::Report r = procurement::landscapeReport();
    const double w = bodyWidth(r);
    const AnnexTable t = table();
    procurement::addHeader(r.pageHeader, w, QStringLiteral("Decisão Normativa Nº 019 de 05 de Dezembro de 2012"), false);

    // Ordering the query by L.licit keeps each modality's rows together for this group.
    rpt::Group &g = r.addGroup(QStringLiteral("grpModalidade"), QStringLiteral("LICIT"));
    g.keepTogether = true;
    rpt::Band &h = g.header;
    h.label(QStringLiteral("lblModalidade"), {0, 1.5, 22, 5}, QStringLiteral("Modalidade:")).fontSize(10);
    h.dbText(QStringLiteral("LICIT"), {22, 1.5, 120, 5}, QStringLiteral("LICIT")).fontSize(10).bold();
    // The head starts at 7, below the modality line, which ends at 6.5.
    addTableHead(h, t, 7);
    addTableDetail(r.detail, t);
    g.footer.height = 2;
    // Each modality's table is closed by its own rule.
    g.footer.hline(QStringLiteral("lnFimGrupo"), 0, 0, t.geometry().right(), 0.75);
    return r;
}

void build(ReportContext &ctx, ReportJob &job, Exercicio e)
{
    // The renamed INSMF_1 is the name that table() gives the contractor column.
    auto data = std::make_shared<Dataset>(procurement::uniqueFieldNames(ctx.db->query(dadosSql(ctx, e), {}, QStringLiteral("cdsDados"))));
    rpt::Report &r = job.add();
    r.bind(QStringLiteral("cdsDados"), data);
    // The title decides whether this is Quadro 01 or 02, because both print the same layout.
    if (e == Exercicio::Atual)
        procurement::setHeader(r, ctx, QStringLiteral("Licitações do Exercício por Unidade Orçamentária e Modalidade"),
                               QStringLiteral("Quadro Nº 01"));
    else
        procurement::setHeader(
            r, ctx,
            QStringLiteral("Licitações de Exercícios Anteriores com Execução no Exercício por Unidade Orçamentária e Modalidade"),
            QStringLiteral("Quadro Nº 02"));
}

}
