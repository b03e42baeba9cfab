#include "anexo_iv.h"
#include "annexlayout.h"
#include "displayformat.h"
#include "firebird.h"
#include "framework/headers.h"
#include "signatories.h"

namespace anexo_iv {

namespace {
const QString kAmountMask = QStringLiteral("#,0.00;-#,0.00");
const QString kTotalMask = QStringLiteral(",0.00");

QString dates(const ReportContext &ctx) { return sql::dateMDY(ctx.dtIni) + QStringLiteral("','") + sql::dateMDY(ctx.DtFim); }
}

QString andTail(const ReportContext &ctx) { return ctx.filterConditions(QStringLiteral("RECDIS"), true); }

QString totalsSql(const ReportContext &ctx)
{
    const QStringList lines = {
        QStringLiteral("Select SUM(MES), SUM(ATUAL) From RECEITA_NIVEL('") + dates(ctx) + QStringLiteral("')"),
        QStringLiteral("LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA"),
        QStringLiteral("where (n2 like '11%'"),
        QStringLiteral("   or n2 like '12%'"),
        QStringLiteral("   or n2 like '13%'"),
        QStringLiteral("   or n2 like '14%'"),
        QStringLiteral("   or n2 like '15%'"),
        QStringLiteral("   or n2 like '16%')"),
        andTail(ctx),
    };
    // A statement of lines, each ended by a line break.
    QString s;
    for (const QString &l : lines)
        s += l + u'\n';
    return s;
}

QString contasSql(const ReportContext &ctx)
{
    const QString a = andTail(ctx);
    QString s;
    for (int k = 1; k <= 7; ++k) {
        const QString n = QString::number(k);
        if (k == 1)
            s += QStringLiteral("SELECT N1 NIVEL, NOME1 NOME, SUM(MES) MES, SUM(ATUAL) ATUAL FROM RECEITA_NIVEL('");
        else
            s += QStringLiteral("UNION SELECT N") + n + QStringLiteral(",NOME") + n + QStringLiteral(", SUM(MES), SUM(ATUAL) FROM RECEITA_NIVEL('");
        s += dates(ctx) + QStringLiteral("') ");
        s += QStringLiteral("LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA ");
        s += QStringLiteral("where (n2 like '11%' ");
        s += QStringLiteral("   or n2 like '12%' ");
        s += QStringLiteral("   or n2 like '13%' ");
        s += QStringLiteral("   or n2 like '14%' ");
        s += QStringLiteral("   or n2 like '15%' ");
        s += QStringLiteral("   or n2 like '16%') ");
        s += a;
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
    // Código, Título, No Mês, Até o Mês.
    const Columns c({25, 118.2, 30, 30});

    rpt::Band &h = r.pageHeader;
    double y = reports::addAnnexTitles(h, width, QStringLiteral("ANEXO IV"), 0);
    y += 1.5;
    const double top = y, line = 4;
    h.box(QStringLiteral("shpCabecalho"), {c.left(), top, c.width(), 2 * line + 1}, 0.75);
    h.hline(QStringLiteral("lnClassificacao"), c.x(0), top + line + 0.5, c.x(2) - c.x(0), 0.5);
    h.hline(QStringLiteral("lnArrecadacao"), c.x(2), top + line + 0.5, c.x(4) - c.x(2), 0.5);
    h.vline(QStringLiteral("lnCab2"), c.x(2), top, 2 * line + 1, 0.5);
    for (int i : {1, 3})
        h.vline(QStringLiteral("lnCab%1").arg(i), c.x(i), top + line + 0.5, line + 0.5, 0.5);
    auto head = [&](const QString &name, const QRectF &rc, const QString &text) {
        h.label(name, rc, text).setFont(reports::annex::bodyFont, 8, true).center();
    };
    const double y1 = top + 0.4, y2 = top + line + 0.9;
    head(QStringLiteral("lblClassificacao"), c.span(0, 1, y1, line), QStringLiteral("Classificação Orçamentária"));
    head(QStringLiteral("lblCodigo"), c.cell(0, y2, line), QStringLiteral("Código"));
    head(QStringLiteral("lblTitulo"), c.cell(1, y2, line), QStringLiteral("Título"));
    head(QStringLiteral("lblArrecadacao"), c.span(2, 3, y1, line), QStringLiteral("Arrecadação"));
    head(QStringLiteral("lblNoMes"), c.cell(2, y2, line), QStringLiteral("No Mês"));
    head(QStringLiteral("lblAteMes"), c.cell(3, y2, line), QStringLiteral("Até o Mês"));
    h.height = top + 2 * line + 1;

    rpt::Band &d = r.detail;
    d.height = 3.8;
    d.dbText(QStringLiteral("NIVEL"), c.cell(0, 0.3, 3.4), QStringLiteral("NIVEL"));
    d.dbText(QStringLiteral("NOME"), c.cell(1, 0.3, 3.4), QStringLiteral("NOME")).wrap().stretching();
    d.dbText(QStringLiteral("MES"), c.cell(2, 0.3, 3.4), QStringLiteral("MES")).fmt(kAmountMask).right();
    d.dbText(QStringLiteral("ATUAL"), c.cell(3, 0.3, 3.4), QStringLiteral("ATUAL")).fmt(kAmountMask).right();
    reports::annex::columnRules(d, c, QStringLiteral("lnCol"));

    rpt::Band &s = r.summary;
    s.height = 12;
    s.hline(QStringLiteral("lnTotais"), c.left(), 0, c.width(), 0.75);
    s.label(QStringLiteral("lblTotais"), c.span(0, 1, 1, 4), QStringLiteral("TOTAIS")).bold();
    s.label(QStringLiteral("lblSNoMes"), c.cell(2, 1, 4), QString()).bold().right();
    s.label(QStringLiteral("lblSAtual"), c.cell(3, 1, 4), QString()).bold().right();
    s.hline(QStringLiteral("lnTotaisFim"), c.left(), 5.5, c.width(), 0.75);
    s.variable(QStringLiteral("ppVariable1"), {0, 7, width, 4.5}, QStringLiteral("ppVariable1Calc"))
        .setFont(reports::annex::bodyFont, 10, true)
        .center();

    reports::addQuendaroFooter(r);
    r.setVisible(QStringLiteral("lnRodape"), false);
    return r;
}

void Module::build(ReportContext &ctx, reports::ReportJob &job)
{
    const Dataset tot = ctx.db->query(totalsSql(ctx));
    auto column = [&](int col) { return tot.isEmpty() ? Decimal(0, 2) : values::toDecimal(tot.value(0, col)); };
    const Decimal noMes = column(0), atual = column(1);

    auto contas = std::make_shared<Dataset>(ctx.db->query(contasSql(ctx), {}, QStringLiteral("cdsContas")));

    rpt::Report &r = job.add();
    r.bind(QStringLiteral("cdsContas"), contas);
    r.setText(QStringLiteral("lblSNoMes"), DisplayFormat::formatDecimal(noMes, kTotalMask));
    r.setText(QStringLiteral("lblSAtual"), DisplayFormat::formatDecimal(atual, kTotalMask));
    const bool empty = contas->isEmpty();
    r.on(QStringLiteral("ppVariable1Calc"), [empty](rpt::PrintEvent &ev) { ev.text = empty ? kSemMovimento : QString(); });
    reports::setAnnexHeader(r, ctx, QStringLiteral("QUADRO DAS RENDAS LOCAIS - "));
    reopenCdsCargos(ctx);
}

}

using AnexoIVModule = anexo_iv::Module;
TCECV_REGISTER_REPORT(AnexoIVModule)
