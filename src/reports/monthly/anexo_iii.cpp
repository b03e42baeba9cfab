#include "anexo_iii.h"
#include "annexlayout.h"
#include "displayformat.h"
#include "firebird.h"
#include "framework/headers.h"
#include "signatories.h"

namespace anexo_iii {

namespace {
const QString kRecdis = QStringLiteral("RECDIS");
const QString kJoin = QStringLiteral("LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA ");
const QString kTotalMask = QStringLiteral(",0.00");

QString dates(const ReportContext &ctx)
{
    return sql::dateMDY(ctx.dtIni) + QStringLiteral("', '") + sql::dateMDY(ctx.DtFim);
}
}

QString whereTail(const ReportContext &ctx) { return ctx.filterConditions(kRecdis, false); }
QString andTail(const ReportContext &ctx) { return ctx.filterConditions(kRecdis, true); }

QString totalsSql(const ReportContext &ctx)
{
    // No blank between the procedure's parenthesis and LEFT: the statement as the suite sends it.
    return QStringLiteral("Select SUM(ORCADA_ATUAL),SUM(MES), SUM(ATUAL) From RECEITA_NIVEL('") + dates(ctx) +
           QStringLiteral("')") + kJoin + whereTail(ctx);
}

QString contasSql(const ReportContext &ctx)
{
    const QString w = whereTail(ctx);
    const QString a = andTail(ctx);
    QString s;
    for (int k = 1; k <= 7; ++k) {
        const QString n = QString::number(k);
        if (k == 1)
            s += QStringLiteral("SELECT N1 NIVEL, NOME1 NOME, SUM(ORCADA_ATUAL) PREVISTO, SUM(MES) MES, SUM(ATUAL) ATUAL, "
                                "SUM(DIF_MAIS) DIFMAIS, SUM(DIF_MENOS) DIFMENOS FROM RECEITA_NIVEL('");
        else
            s += QStringLiteral("UNION SELECT N") + n + QStringLiteral(",NOME") + n +
                 QStringLiteral(", SUM(ORCADA_ATUAL), SUM(MES), SUM(ATUAL), SUM(DIF_MAIS), SUM(DIF_MENOS) FROM RECEITA_NIVEL('");
        s += dates(ctx) + QStringLiteral("') ") + kJoin;
        // Levels 3 to 5 leave out records without a code at that level.
        if (k >= 3 && k <= 5)
            s += QStringLiteral("WHERE NOT N") + n + QStringLiteral(" IS NULL ") + a;
        else
            s += w;
        s += QStringLiteral("GROUP BY N") + n + QStringLiteral(",NOME") + n;
        if (k < 7)
            s += u' ';
    }
    return s;
}

rpt::Report Module::builtInLayout(int) const
{
    using reports::annex::Columns;
    rpt::Report r(QStringLiteral("relatorio"));
    r.font = {reports::annex::bodyFont, 8};
    r.pipeline = QStringLiteral("cdsContas");
    const double width = reports::bodyWidth(r);
    // Código, Título, Prevista, No Mês, Até o Mês, Por Arrecadar.
    const Columns c({22, 81.2, 25, 25, 25, 25});

    r.title.height = 7.7;

    rpt::Band &h = r.pageHeader;
    double y = reports::addAnnexTitles(h, width, QStringLiteral("ANEXO III"), 0);
    y += 1.5;
    const double top = y, line = 4;
    h.box(QStringLiteral("shpCabecalho"), {c.left(), top, c.width(), 2 * line + 1}, 0.75);
    h.hline(QStringLiteral("lnClassificacao"), c.x(0), top + line + 0.5, c.x(2) - c.x(0), 0.5);
    h.hline(QStringLiteral("lnArrecadacao"), c.x(3), top + line + 0.5, c.x(5) - c.x(3), 0.5);
    // Full-height rules between the heads; half rules under the spanning ones.
    for (int i : {2, 3, 5})
        h.vline(QStringLiteral("lnCab%1").arg(i), c.x(i), top, 2 * line + 1, 0.5);
    for (int i : {1, 4})
        h.vline(QStringLiteral("lnCab%1").arg(i), c.x(i), top + line + 0.5, line + 0.5, 0.5);
    auto head = [&](const QString &name, const QRectF &rc, const QString &text) {
        h.label(name, rc, text).setFont(reports::annex::bodyFont, 8, true).center();
    };
    const double y1 = top + 0.4, y2 = top + line + 0.9;
    head(QStringLiteral("lblClassificacao"), c.span(0, 1, y1, line), QStringLiteral("Classificação Orçamentária"));
    head(QStringLiteral("lblCodigo"), c.cell(0, y2, line), QStringLiteral("Código"));
    head(QStringLiteral("lblTitulo"), c.cell(1, y2, line), QStringLiteral("Título"));
    head(QStringLiteral("lblReceita"), c.cell(2, y1, line), QStringLiteral("Receita"));
    head(QStringLiteral("lblPrevista"), c.cell(2, y2, line), QStringLiteral("Prevista"));
    head(QStringLiteral("lblArrecadacao"), c.span(3, 4, y1, line), QStringLiteral("Arrecadação"));
    head(QStringLiteral("lblNoMes"), c.cell(3, y2, line), QStringLiteral("No Mês"));
    head(QStringLiteral("lblAteMes"), c.cell(4, y2, line), QStringLiteral("Até o Mês"));
    head(QStringLiteral("lblPor"), c.cell(5, y1, line), QStringLiteral("Por"));
    head(QStringLiteral("lblArrecadar"), c.cell(5, y2, line), QStringLiteral("Arrecadar"));
    h.height = top + 2 * line + 1;

    rpt::Band &d = r.detail;
    d.height = 3.8;
    d.dbText(QStringLiteral("NIVEL"), c.cell(0, 0.3, 3.4), QStringLiteral("NIVEL"));
    d.dbText(QStringLiteral("NOME"), c.cell(1, 0.3, 3.4), QStringLiteral("NOME")).wrap().stretching();
    const char *amounts[] = {"PREVISTO", "MES", "ATUAL", "ARRECADAR"};
    for (int i = 0; i < 4; ++i)
        d.dbText(QString::fromLatin1(amounts[i]), c.cell(2 + i, 0.3, 3.4), QString::fromLatin1(amounts[i])).fmt(kTotalMask).right();
    reports::annex::columnRules(d, c, QStringLiteral("lnCol"));

    rpt::Band &s = r.summary;
    s.height = 6;
    s.hline(QStringLiteral("lnTotais"), c.left(), 0, c.width(), 0.75);
    s.label(QStringLiteral("lblTotais"), c.span(0, 1, 1, 4), QStringLiteral("TOTAIS")).bold();
    const char *totals[] = {"lblSPrevisto", "lblSNoMes", "lblSAteMes", "lblSArrecadar"};
    for (int i = 0; i < 4; ++i)
        s.label(QString::fromLatin1(totals[i]), c.cell(2 + i, 1, 4), QString()).bold().right();
    s.hline(QStringLiteral("lnTotaisFim"), c.left(), 5.5, c.width(), 0.75);

    reports::addQuendaroFooter(r);
    return r;
}

void Module::build(ReportContext &ctx, reports::ReportJob &job)
{
    // Summary totals come from the records, not from the printed rows (which
    // repeat each amount once per level).
    const Dataset tot = ctx.db->query(totalsSql(ctx));
    auto column = [&](int col) { return tot.isEmpty() ? Decimal(0, 2) : values::toDecimal(tot.value(0, col)); };
    const Decimal previsto = column(0), noMes = column(1), ateMes = column(2);

    auto contas = std::make_shared<Dataset>(ctx.db->query(contasSql(ctx), {}, QStringLiteral("cdsContas")));
    contas->addCalculatedField(QStringLiteral("ARRECADAR"), FieldType::Decimal, [](const Dataset &ds, int row) {
        return QVariant::fromValue(ds.decimal(row, QStringLiteral("PREVISTO")) - ds.decimal(row, QStringLiteral("ATUAL")));
    });

    reopenCdsCargos(ctx);

    rpt::Report &r = job.add();
    r.bind(QStringLiteral("cdsContas"), contas);
    r.setText(QStringLiteral("lblSPrevisto"), DisplayFormat::formatDecimal(previsto, kTotalMask));
    r.setText(QStringLiteral("lblSNoMes"), DisplayFormat::formatDecimal(noMes, kTotalMask));
    r.setText(QStringLiteral("lblSAteMes"), DisplayFormat::formatDecimal(ateMes, kTotalMask));
    r.setText(QStringLiteral("lblSArrecadar"), DisplayFormat::formatDecimal(previsto - ateMes, kTotalMask));
    reports::setAnnexHeader(r, ctx, QStringLiteral("BALANCETE ORÇAMENTÁRIO DAS RECEITAS - "));
}

}

using AnexoIIIModule = anexo_iii::Module;
TCECV_REGISTER_REPORT(AnexoIIIModule)
