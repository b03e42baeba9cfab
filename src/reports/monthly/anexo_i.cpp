/*
 * Builds Anexo I, the covering letter. The fixed one-page layout holds the entity name, the place
 * and date, the letter number, the body, the closing and, in the footer, the addressee lines.
 * build reads the three window options, adds the single report and writes each text into its
 * element by name. corpo and localEData compose the two texts that are derived from the context.
 */
#include "anexo_i.h"
#include "displayformat.h"
#include "errors.h"
#include "framework/headers.h"

namespace anexo_i {

QString corpo(const ReportContext &ctx)
{
    // mid(5, 15) takes up to 15 characters starting at the sixth character. A shorter month text
    // gives fewer characters, or none.
    return QStringLiteral("          Estamos encaminhando A V.Exa., os Balancetes Mensais acompanhados da Documentação "
                          "comprobatória de receita e despesa, relativo ao mês de ") +
           ctx.monthText.mid(5, 15) + QStringLiteral(" de ") + ctx.MEXER() + QStringLiteral(", para exame e parecer técnico.");
}

QString localEData(const ReportContext &ctx, const QString &data)
{
    // The date must match dd/MM/yyyy and be a real date, so "31/02/2017" raises ConversionError.
    const QDate d = QDate::fromString(data, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw ConversionError(QStringLiteral("'%1' is not a valid date").arg(data));
    // CID comes from the first row of qrCli. With no rows it is empty, and the text then begins
    // with ", ".
    const QString cid = ctx.qrCli.isEmpty() ? QString() : ctx.qrCli.text(0, QStringLiteral("CID"));
    // The host's long date format (pt-BR): "segunda-feira, 10 de abril de 2017".
    return cid + QStringLiteral(", ") + DisplayFormat::formatDate(d, QStringLiteral("dddd, d' de 'mmmm' de 'yyyy"));
}

rpt::Report Module::builtInLayout(int) const
{
    rpt::Report r(QStringLiteral("relatorio"));
    r.font = {QStringLiteral("Arial"), 12};
    const double w = reports::bodyWidth(r);
    rpt::Band &h = r.pageHeader;
    h.label(reports::names::cli, {0, 8, w, 7}, QString()).setFont(QStringLiteral("Arial"), 14, true).center();
    h.label(QStringLiteral("ppLabel5"), {20, 40, w - 40, 6}, QString()).right();
    h.label(reports::names::Tit2, {20, 60, w - 40, 6}, QString()).bold();
    h.memo(QStringLiteral("ppMemo2"), {20, 80, w - 40, 30}, QString()).justify();
    h.memo(QStringLiteral("ppMemo1"), {20, 115, w - 40, 15}, kFecho).justify().shiftBelow(QStringLiteral("ppMemo2"));
    // The 135 mm header covers the lower memo, which ends at 115 + 15 = 130.
    h.height = 135;
    rpt::Band &f = r.pageFooter;
    // The 30 mm footer holds four 6 mm lines at 0, 6, 12 and 18.
    f.height = 30;
    f.label(QStringLiteral("ppLabel1"), {20, 0, w - 40, 6}, QStringLiteral("Exmo. Sr."));
    f.label(QStringLiteral("ppLabel2"), {20, 6, w - 40, 6}, QString()).bold();
    f.label(QStringLiteral("ppLabel3"), {20, 12, w - 40, 6},
            QStringLiteral("MD. CONSELHEIRO PRESIDENTE DO TRIBUNAL DE CONTAS DO ESTADO"));
    f.label(QStringLiteral("ppLabel4"), {20, 18, w - 40, 6}, QStringLiteral("Porto Alvarim - CV"));
    return r;
}

void Module::build(ReportContext &ctx, reports::ReportJob &job)
{
    const QString data = ctx.option(kData, DisplayFormat::formatDate(QDate::currentDate()));
    // The report is added before localEData runs, so an invalid date raises its error after the
    // job already holds this report.
    rpt::Report &r = job.add();
    r.setText(QStringLiteral("ppLabel2"), ctx.option(kPresidente));
    r.setText(QStringLiteral("ppMemo2"), corpo(ctx));
    // What the preview's creation fills: the entity chosen in the entity
    // window is not used here.
    r.setText(reports::names::cli, ctx.CLNT1());
    r.setText(reports::names::Tit2, QStringLiteral("Ofício Nº ") + ctx.option(kNumero));
    r.setText(QStringLiteral("ppLabel5"), localEData(ctx, data));
}

}
