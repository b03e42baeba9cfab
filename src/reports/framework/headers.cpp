/*
 * Builds and fills the page-header and page-footer blocks that the reports share. The add*
 * functions place named elements on a band starting at a given y, raise the band's height to cover
 * them and return the y below them, so callers can stack more elements underneath. The set*
 * functions later write texts into those elements by name on the finished report, so each name in
 * names:: must be the same in both steps. setDemonstrativeHeader also binds the two datasets that
 * the demonstrative header's data elements read, and queries ctx.db for any dataset the caller
 * does not pass.
 */
#include "headers.h"
#include "firebird.h"

namespace reports {

double bodyWidth(const rpt::Report &r) { return r.paper.printableWidth(); }

double addAnnexTitles(rpt::Band &h, double width, const QString &tit, double y, bool pageNumber)
{
    // The cli label is created empty and gets its text from setAnnexHeader or setAnnualHeader. The
    // three rows step down by 7, 6 and 5.5 mm, so from y = 0 the Tit row sits at 7, the Tit2 row
    // at 13, and the function returns 18.5.
    h.label(names::cli, {0, y, width, 6.5}, QString()).setFont(QStringLiteral("Roman 6cpi"), 14, true).center();
    // The page number takes the rightmost 30 mm of the cli row and lies inside the box of the
    // centred cli label.
    if (pageNumber)
        h.system(names::pageNumber, {width - 30, y, 30, 4}, rpt::SystemVarType::PageNumber).fontSize(8).right();
    y += 7;
    h.label(names::Tit, {0, y, 60, 5.5}, tit).setFont(QStringLiteral("Draft 10cpi"), 12, true);
    y += 6;
    h.label(names::Tit2, {0, y, width, 5}, QString()).setFont(QStringLiteral("Draft 10cpi"), 10, true).center().wrap().stretching();
    y += 5.5;
    // The band height is only ever raised, so a band that already holds taller content keeps its
    // height.
    if (h.height < y)
        h.height = y;
    return y;
}

void addQuendaroFooter(rpt::Report &r)
{
    const double w = bodyWidth(r);
    rpt::Band &f = r.pageFooter;
    // The footer needs at least 6 mm: the rule sits at 0.5 and the label fills 1.2 to 5.2.
    if (f.height < 6)
        f.height = 6;
    f.hline(QStringLiteral("lnRodape"), 0, 0.5, w, 0.75);
    f.label(QStringLiteral("lblQuendaro"), {0, 1.2, w, 4}, QStringLiteral("Quendaro S/C Ltda. Software"))
        .setFont(QStringLiteral("Arial"), 8)
        .italic();
}

QString monthlyTitle(const ReportContext &ctx, const QString &prefix)
{
    return prefix + ctx.monthNameForTitle() + QStringLiteral(" DE ") + ctx.MEXER();
}

void setAnnexHeader(rpt::Report &r, const ReportContext &ctx, const QString &titlePrefix)
{
    r.setText(names::cli, ctx.headerEntityName());
    r.setText(names::Tit2, monthlyTitle(ctx, titlePrefix));
}

void setAnnualHeader(rpt::Report &r, const ReportContext &ctx, const QString &tit2)
{
    r.setText(names::cli, ctx.CLNT1());
    r.setText(names::Tit2, tit2);
}

// The entity name and Tit1 start at 26 mm, to the right of the 24 mm logo, and stop 42 mm before
// the right edge to leave room for the 40 mm page box. With width 190 the name spans 26 to 148 and
// the page box spans 150 to 190.
double addDemonstrativeHeader(rpt::Band &h, double width, double y)
{
    const QString roman = QStringLiteral("Roman 6cpi");
    h.dbImage(names::logo, {0, y, 24, 18}, QStringLiteral("LOGO"), QStringLiteral("qrLogo")).hidden();
    h.dbText(names::CLNT1, {26, y + 1, width - 26 - 42, 6.5}, QStringLiteral("CLNT1"), QStringLiteral("qrCliente"))
        .setFont(roman, 13, true)
        .center();
    h.system(names::pageNumber, {width - 40, y + 1, 40, 4}, rpt::SystemVarType::PageNofM).setFont(QStringLiteral("Arial"), 8).right();
    h.label(names::Tit1, {26, y + 9, width - 26 - 42, 6}, QString())
        .setFont(roman, 11, true)
        .center()
        .wrap()
        .stretching();
    // The logo block takes 19.5 mm. With the later steps of 1.8, 4.5 and 5.5, a start of y = 0
    // returns 31.3.
    y += 19.5;
    h.hline(QStringLiteral("lnCabecalho"), 0, y, width, 0.75).doubled();
    y += 1.8;
    h.label(names::Tit2, {0, y, 90, 5}, QString()).setFont(QStringLiteral("Arial"), 10, true);
    h.label(QStringLiteral("lblInstrucao"), {width - 110, y, 110, 4.5}, QStringLiteral("Instrução Normativa- TCE/CV Nº 009/2005"))
        .setFont(QStringLiteral("Arial"), 9, true)
        .right();
    y += 4.5;
    h.label(names::anexoLabel, {width - 110, y, 110, 4.5}, QStringLiteral("ANEXO I - Demonstrativos"))
        .setFont(QStringLiteral("Arial"), 9)
        .right();
    y += 5.5;
    if (h.height < y)
        h.height = y;
    return y;
}

void setDemonstrativeHeader(rpt::Report &r, ReportContext &ctx, const QString &tit1, const QString &tit2,
                            std::shared_ptr<const Dataset> qrLogo, std::shared_ptr<const Dataset> qrCliente)
{
    r.setText(names::Tit1, tit1);
    r.setText(names::Tit2, tit2);
    // A dataset is queried only when the caller passed none and a database is set. Without a
    // database, the missing dataset stays null.
    if (!qrLogo && ctx.db)
        qrLogo = std::make_shared<Dataset>(ctx.db->query(QStringLiteral("select * from logo"), {}, QStringLiteral("qrLogo")));
    if (!qrCliente && ctx.db)
        qrCliente = std::make_shared<Dataset>(ctx.db->query(QStringLiteral("select * from cadcli"), {}, QStringLiteral("qrCliente")));
    // The logo stays hidden when there is no logo dataset, when it has no rows or no `mostra`
    // field, or when the first row's value is anything other than exactly "S".
    bool show = false;
    if (qrLogo) {
        show = !qrLogo->isEmpty() && qrLogo->hasField(QStringLiteral("mostra")) &&
               qrLogo->text(0, QStringLiteral("mostra")) == QLatin1String("S");
        r.bind(QStringLiteral("qrLogo"), qrLogo);
    }
    if (qrCliente)
        r.bind(QStringLiteral("qrCliente"), qrCliente);
    r.setVisible(names::logo, show);
    // With no client dataset bound, CLNT1 is hidden because its data element has nothing to read.
    if (!qrCliente)
        r.setVisible(names::CLNT1, false);
}

}
