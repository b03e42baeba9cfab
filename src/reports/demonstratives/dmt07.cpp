/*
 * Lists consumable items reached through requisitions dated from the period's first day to 31
 * December of the configured year. It shows quantity, description, the sector in charge and value
 * on a landscape letter page. The layout puts a caption line in the page header and moves the
 * table head below it. build binds the rows as cdsDados and adds the demonstrative header, and
 * statements returns the same SQL.
 */
#include "dmt07.h"
#include "firebird.h"
#include "framework/headers.h"
#include "listing.h"

namespace dmt07 {
using namespace reports;

QString Module::sqlText(const ReportContext &ctx)
{
    // The upper bound is always the year's last day, not ctx.DtFim; for example, year 2024 gives
    // 2024-12-31.
    const QDate fimAno(listing::anoNumber(ctx), 12, 31);
    // The joins are LEFT joins, but the WHERE on REQUI.DATAE rejects rows whose requisition date
    // is null. So only items with a requisition in range remain, each once per matching ICADREQ
    // row.
    return QStringLiteral("SELECT  CADEST.QUAN1, CADEST.DISC1, DESTINO.DESTI, CADEST.VATO1  FROM CADEST  LEFT JOIN ICADREQ     ON "
                          "ICADREQ.CADPRO = CADEST.CADPRO  LEFT JOIN REQUI       ON REQUI.REQUI = ICADREQ.REQUI  LEFT JOIN "
                          "CENTROCUSTO ON CENTROCUSTO.CODCCUSTO = ICADREQ.CODCCUSTO  LEFT JOIN DESTINO     ON DESTINO.COD = "
                          "CENTROCUSTO.DESTINO  WHERE REQUI.DATAE >= '") +
           sql::dateMDY(ctx.dtIni) + QStringLiteral("'") + QStringLiteral(" AND REQUI.DATAE <= '") + sql::dateMDY(fimAno) +
           QStringLiteral("'") + QStringLiteral(" ORDER BY CADEST.DISC1");
}

rpt::Report Module::builtInLayout(int) const
{
    AnnexTable t;
    t.columns = {
        {28, "QUAN1", QStringLiteral("#,0.###;-#,0.###"), rpt::Align::Center},
        {136.7, "DISC1", {}, rpt::Align::Left, true},
        {70, "DESTI", {}, rpt::Align::Left, true},
        {32, "VATO1", listing::kMoney, rpt::Align::Right},
    };
    t.heads = {{0, 0, {"Quantidade"}}, {0, 1, {"Especificação"}}, {0, 2, {"Setor Responsável pela guarda"}}, {0, 3, {"Valor"}}};
    t.headLine = 5;
    t.detailHeight = 4.2;
    rpt::Report r = listing::tableReport(listing::letterLandscape(), QStringLiteral("cdsDados"), t, true);
    rpt::Band &h = r.pageHeader;
    const double w = bodyWidth(r);
    // Everything is placed below the header's current height. With a height of 30, the caption
    // fills 31 to 36 and the table head starts at 37. The height addTableHead returns becomes the
    // new header height, so the detail rows start under the head.
    const double y = h.height;
    h.label(QStringLiteral("ppLabel1"), {0, y + 1, w, 5},
            QStringLiteral("Inventário dos Bens de Consumo existentes em almoxarifado no início e no final do exercício."))
        .bold()
        .fontSize(10);
    h.height = addTableHead(h, t, y + 7);
    return r;
}

void Module::build(ReportContext &ctx, ReportJob &job)
{
    auto data = std::make_shared<Dataset>(ctx.db->query(sqlText(ctx), {}, QStringLiteral("cdsDados")));
    rpt::Report &r = job.add();
    r.bind(QStringLiteral("cdsDados"), data);
    setDemonstrativeHeader(r, ctx,
                           QStringLiteral("Inventário dos Bens de Consumo existentes em almoxarifado no Início e no Final do Exercício"),
                           QStringLiteral("Demonstrativo Nº 07"));
}

QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    return {{QStringLiteral("cdsDados"), sqlText(ctx)}};
}

}
