/*
 * Produces the Anexo XIV monthly annex from the condia journal by reusing anexo_xiii's reading,
 * linking and layout helpers with its own dataset and field names and its own account filter.
 * build takes the print mode and reads the three datasets in one grouped statement. It links them
 * through anexo_xiii::ligar and binds them to a report laid out by anexo_xiii::layout. antSql,
 * movSql and analiticoSql give the same datasets as separate statements, but build and statements
 * use only the single-pass one.
 */
#include "anexo_xiv.h"
#include "firebird.h"
#include "framework/headers.h"

namespace anexo_xiv {

namespace {
// Dataset and field names handed to every anexo_xiii helper; build binds the report's datasets by
// the ant, mov and analitico members and shows or hides columns by the baixa member.
const anexo_xiii::Campos kCampos{QStringLiteral("qrAnt"), QStringLiteral("qrMov"), QStringLiteral("qrAnalitico"),
                                 QStringLiteral("balco"), QStringLiteral("titco"), QStringLiteral("Credito"),
                                 QStringLiteral("Debito"), QStringLiteral("Anterior"), QStringLiteral("Inscricao"),
                                 QStringLiteral("Baixa"), QStringLiteral("Atual")};
// The five balco prefixes are ORed inside one pair of parentheses, so the condition can be spliced
// after another condition or inside an iif without changing precedence.
const QString kContas = QStringLiteral("(condia.balco like '313%' or condia.balco like '321%' or condia.balco like '322%' or "
                                       "condia.balco like '323%' or condia.balco like '324%')");
}

// Returns the file-level constant, so the reference stays valid for the whole run.
const anexo_xiii::Campos &campos() { return kCampos; }

QString filtro(const ReportContext &ctx) { return anexo_xiii::filtro(ctx); }

// Totals per account of every entry dated strictly before dtIni, with debits in Debito and credits
// in Credito.
QString antSql(const ReportContext &ctx)
{
    return QStringLiteral("select condia.balco, condia.titco, cast(sum(debit) as DOUBLE PRECISION) as Debito, Cast(sum(credi) "
                          "as DOUBLE PRECISION) as Credito from condia where condia.datae < '") +
           sql::dateMDY(ctx.dtIni) + QStringLiteral("' ") + filtro(ctx) + QStringLiteral("group by condia.balco, condia.titco");
}

// Totals per account from dtIni to DtFim, both days included, with credits in Inscricao and debits
// in Baixa.
QString movSql(const ReportContext &ctx)
{
    return QStringLiteral("select condia.balco, condia.titco, CAST(sum(credi) AS DOUBLE PRECISION)  as Inscricao, CAST(sum(debit) "
                          "AS DOUBLE PRECISION) as Baixa from condia where condia.datae >= '") +
           sql::dateMDY(ctx.dtIni) + QStringLiteral("' and condia.datae <= '") + sql::dateMDY(ctx.DtFim) + QStringLiteral("' ") +
           filtro(ctx) + QStringLiteral("group by condia.balco, condia.titco");
}

// Lists each account once; in SoInscricao mode only accounts with at least one debit row are
// listed.
QString analiticoSql(const ReportContext &ctx, Modo m)
{
    if (m == Modo::SoInscricao)
        return QStringLiteral("select distinct condia.balco, condia.titco  from condia where (condia.debit>0) and ") + kContas +
               filtro(ctx);
    return QStringLiteral("select distinct condia.balco, condia.titco  from condia where  ") + kContas + filtro(ctx);
}

QString umaPassagemSql(const ReportContext &ctx, Modo m)
{
    const QString s = anexo_xiii::dataSql(ctx.dtIni), e = anexo_xiii::dataSql(ctx.DtFim);
    const QString ant = QStringLiteral("condia.datae < ") + s,
                  mov = QStringLiteral("condia.datae >= ") + s + QStringLiteral(" and condia.datae <= ") + e;
    // "Só Inscrição" lists an account for its debits only.
    const QString debito = QStringLiteral("condia.debit > 0");
    // NLINHA counts only an account's debit rows in SoInscricao and every row otherwise;
    // iif(kContas, ..., 0) is valid in the grouped select because kContas depends only on balco, a
    // grouping column.
    const QString linha = m == Modo::SoInscricao ? QStringLiteral("count(iif(") + debito + QStringLiteral(", 1, null))")
                                                 : QStringLiteral("count(*)");
    // Conditional aggregates split one scan into the before-month columns (NANT, Debito, Credito)
    // and the month columns (NMOV, Inscricao, Baixa); count over iif(..., 1, null) counts only the
    // matching rows, because count skips nulls.
    QString out = QStringLiteral("select condia.balco, condia.titco, count(iif(") + ant +
                  QStringLiteral(", 1, null)) as NANT, cast(sum(iif(") + ant +
                  QStringLiteral(", debit, null)) as DOUBLE PRECISION) as Debito, cast(sum(iif(") + ant +
                  QStringLiteral(", credi, null)) as DOUBLE PRECISION) as Credito, count(iif(") + mov +
                  QStringLiteral(", 1, null)) as NMOV, cast(sum(iif(") + mov +
                  QStringLiteral(", credi, null)) as DOUBLE PRECISION) as Inscricao, cast(sum(iif(") + mov +
                  QStringLiteral(", debit, null)) as DOUBLE PRECISION) as Baixa, iif(") + kContas + QStringLiteral(", ") + linha +
                  QStringLiteral(", 0) as NLINHA from condia");
    // Before December the entries after the month count only where they
    // list an account, and the accounts' index finds those.
    if (ctx.DtFim.month() < 12)
        return out + QStringLiteral(" where (condia.datae <= ") + e + QStringLiteral(" or (") + kContas +
               (m == Modo::SoInscricao ? QStringLiteral(" and ") + debito : QString()) + QStringLiteral("))") + filtro(ctx) +
               QStringLiteral(" group by condia.balco, condia.titco");
    // From December on, no date bound is added here and ctx.filterConditions on CONDIA supplies
    // the whole condition; for example, a DtFim in March takes the branch above and a DtFim in
    // December takes this one.
    return out + ctx.filterConditions(QStringLiteral("CONDIA"), false) + QStringLiteral(" group by condia.balco, condia.titco");
}

rpt::Report Module::builtInLayout(int) const
{
    // Uses the layout shared with Anexo XIII, titled ANEXO XIV and driven by the analitico
    // dataset.
    return anexo_xiii::layout(QStringLiteral("ANEXO XIV"), kCampos.analitico, kCampos, false);
}

void Module::build(ReportContext &ctx, reports::ReportJob &job)
{
    const Modo m = anexo_xiii::modo(ctx);
    // The month's statement puts credits in Inscricao; a payments report that
    // counts debits before the month counts the month's debits too.
    anexo_xiii::Dados d = anexo_xiii::lerUmaPassagem(ctx, kCampos, anexo_xiv::umaPassagemSql(ctx, m));
    // The last flag is true only in SoInscricao, matching the debit-only NLINHA and where clause
    // that umaPassagemSql builds for that mode.
    anexo_xiii::ligar(d, kCampos, m, true, m == Modo::SoInscricao);

    rpt::Report &r = job.add();
    r.bind(kCampos.ant, d.ant);
    r.bind(kCampos.mov, d.mov);
    r.bind(kCampos.analitico, d.analitico);
    // The Baixa column and its sum show only in InscricaoEBaixa; SoInscricao hides both.
    const bool baixa = m == Modo::InscricaoEBaixa;
    r.setVisible(kCampos.baixa, baixa);
    r.setVisible(QStringLiteral("sum") + kCampos.baixa, baixa);
    // Always the settings record's name, even with an entity chosen.
    reports::setAnnexHeader(r, ctx, QStringLiteral("RELAÇÃO ANALÍTICA DE DESPESA EXTRA-ORÇAMENTÁRIA DO MÊS DE "));
    r.setText(reports::names::cli, ctx.CLNT1());
}

QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    // Lists the same single-pass statement that build reads, under the analitico dataset's name.
    return {{kCampos.analitico, anexo_xiv::umaPassagemSql(ctx, anexo_xiii::modo(ctx))}};
}

}
