#include "annexctx.h"
#include "fixturedb.h"
#include "session.h"
#include "signatories.h"

namespace annexctx {

namespace {
void select(ReportContext &ctx, const Selection &s)
{
    ctx.EmpresaSel = s.empresa;
    ctx.VinGrupoSel = s.grupo;
    ctx.VinCodigoSel = s.codigo;
}
}

ReportContext offline(int month, const Selection &s)
{
    ReportContext ctx;
    ctx.ANO = QString::number(fixturedb::kYear);
    Session::setMonth(ctx, month, ctx.ANO);
    select(ctx, s);
    return ctx;
}

ReportContext onFixture(int month, const Selection &s)
{
    ReportContext ctx = offline(month, s);
    ctx.db = &fixturedb::database();
    Session::openSettings(ctx);
    if (!s.empresa.isEmpty()) {
        const Dataset e = ctx.db->query(QStringLiteral("select NOME from TABEMPRESA where EMPRESA = ") + s.empresa);
        ctx.NomeEmpresaSel = e.isEmpty() ? QString() : e.text(0, QStringLiteral("NOME"));
    }
    reopenCdsCargos(ctx);
    return ctx;
}

std::vector<rpt::Document> build(reports::ReportModule &module, ReportContext &ctx, std::vector<std::unique_ptr<rpt::Report>> *reports)
{
    reports::ReportJob job(module, ctx, QString());
    std::vector<rpt::Document> docs = reports::buildDocuments(module, ctx, job);
    if (reports)
        *reports = std::move(job.reports());
    return docs;
}

}
