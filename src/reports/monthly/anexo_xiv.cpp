#include "anexo_xiv.h"
#include "firebird.h"
#include "framework/headers.h"

namespace anexo_xiv {

namespace {
const anexo_xiii::Campos kCampos{QStringLiteral("qrAnt"), QStringLiteral("qrMov"), QStringLiteral("qrAnalitico"),
                                 QStringLiteral("balco"), QStringLiteral("titco"), QStringLiteral("Credito"),
                                 QStringLiteral("Debito"), QStringLiteral("Anterior"), QStringLiteral("Inscricao"),
                                 QStringLiteral("Baixa"), QStringLiteral("Atual")};
const QString kContas = QStringLiteral("(condia.balco like '313%' or condia.balco like '321%' or condia.balco like '322%' or "
                                       "condia.balco like '323%' or condia.balco like '324%')");
}

QString filtro(const ReportContext &ctx) { return anexo_xiii::filtro(ctx); }

QString antSql(const ReportContext &ctx)
{
    return QStringLiteral("select condia.balco, condia.titco, cast(sum(debit) as DOUBLE PRECISION) as Debito, Cast(sum(credi) "
                          "as DOUBLE PRECISION) as Credito from condia where condia.datae < '") +
           sql::dateMDY(ctx.dtIni) + QStringLiteral("' ") + filtro(ctx) + QStringLiteral("group by condia.balco, condia.titco");
}

QString movSql(const ReportContext &ctx)
{
    return QStringLiteral("select condia.balco, condia.titco, CAST(sum(credi) AS DOUBLE PRECISION)  as Inscricao, CAST(sum(debit) "
                          "AS DOUBLE PRECISION) as Baixa from condia where condia.datae >= '") +
           sql::dateMDY(ctx.dtIni) + QStringLiteral("' and condia.datae <= '") + sql::dateMDY(ctx.DtFim) + QStringLiteral("' ") +
           filtro(ctx) + QStringLiteral("group by condia.balco, condia.titco");
}

QString analiticoSql(const ReportContext &ctx, Modo m)
{
    if (m == Modo::SoInscricao)
        return QStringLiteral("select distinct condia.balco, condia.titco  from condia where (condia.debit>0) and ") + kContas +
               filtro(ctx);
    return QStringLiteral("select distinct condia.balco, condia.titco  from condia where  ") + kContas + filtro(ctx);
}

rpt::Report Module::builtInLayout(int) const
{
    return anexo_xiii::layout(QStringLiteral("ANEXO XIV"), kCampos.analitico, kCampos, false);
}

void Module::build(ReportContext &ctx, reports::ReportJob &job)
{
    const Modo m = anexo_xiii::modo(ctx);
    // The month's statement puts credits in Inscricao; a payments report that
    // counts debits before the month counts the month's debits too.
    const anexo_xiii::Dados d =
        anexo_xiii::abrir(ctx, kCampos, anexo_xiv::antSql(ctx), anexo_xiv::movSql(ctx), anexo_xiv::analiticoSql(ctx, m), m, true, m == Modo::SoInscricao);

    rpt::Report &r = job.add();
    r.bind(kCampos.ant, d.ant);
    r.bind(kCampos.mov, d.mov);
    r.bind(kCampos.analitico, d.analitico);
    const bool baixa = m == Modo::InscricaoEBaixa;
    r.setVisible(kCampos.baixa, baixa);
    r.setVisible(QStringLiteral("sum") + kCampos.baixa, baixa);
    // Always the settings record's name, even with an entity chosen.
    reports::setAnnexHeader(r, ctx, QStringLiteral("RELAÇÃO ANALÍTICA DE DESPESA EXTRA-ORÇAMENTÁRIA DO MÊS DE "));
    r.setText(reports::names::cli, ctx.CLNT1());
}

QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    return {{kCampos.ant, anexo_xiv::antSql(ctx)},
            {kCampos.mov, anexo_xiv::movSql(ctx)},
            {kCampos.analitico, anexo_xiv::analiticoSql(ctx, anexo_xiii::modo(ctx))}};
}

}
