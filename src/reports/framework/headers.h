#pragma once
// Header and footer blocks shared by the reports: the monthly/annual annex
// titles, the footer "Quendaro S/C Ltda. Software", and the demonstratives'
// header block. Layout builders add elements to a band; the set* functions
// fill them at build time (what `relatorioPreviewFormCreate` did).
#include "report.h"
#include "reportcontext.h"

namespace reports {

// Element names used by the blocks below (report modules and templates use them).
namespace names {
inline const QString cli = QStringLiteral("cli");
inline const QString Tit = QStringLiteral("Tit");
inline const QString Tit1 = QStringLiteral("Tit1");
inline const QString Tit2 = QStringLiteral("Tit2");
inline const QString CLNT1 = QStringLiteral("CLNT1");
inline const QString logo = QStringLiteral("imgLogo");
inline const QString anexoLabel = QStringLiteral("lblAnexoDemonstrativos");
inline const QString pageNumber = QStringLiteral("lblPagina");
}

// Printable width of a report's paper (mm).
double bodyWidth(const rpt::Report &r);

// --- Monthly and annual annexes -------------------------------------------

// `cli` (bold 14 pt, centred), `Tit` (e.g. "ANEXO III", bold 12 pt) and
// `Tit2` (bold 10 pt, centred, wrapping) at y in pageHeader; with
// pageNumber, the page number at the top right. Returns the y below them.
double addAnnexTitles(rpt::Band &pageHeader, double width, const QString &tit, double y = 0, bool pageNumber = false);
// A rule and "Quendaro S/C Ltda. Software" (italic 8 pt) as the page footer.
void addQuendaroFooter(rpt::Report &r);

// prefix + month name (MARçO rule) + " DE " + `MEXER`:
// "BALANCETE ORÇAMENTÁRIO DAS RECEITAS - MARçO DE 2017".
QString monthlyTitle(const ReportContext &ctx, const QString &prefix);
// `cli` := NomeEmpresaSel, else CLNT1; `Tit2` := monthlyTitle(prefix).
void setAnnexHeader(rpt::Report &r, const ReportContext &ctx, const QString &titlePrefix);
// Annual annexes: `cli` := CLNT1; `Tit2` := the given text.
void setAnnualHeader(rpt::Report &r, const ReportContext &ctx, const QString &tit2);

// --- Demonstratives and calendars -----------------------------------------

// Logo (`LOGO` of pipeline "qrLogo", hidden until setDemonstrativeHeader
// shows it), entity name (`CLNT1` of "qrCliente"), `Tit1`, page n of m, a
// double rule, `Tit2` on the left, "Instrução Normativa- TCE/CV Nº 009/2005"
// on the right and "ANEXO I - Demonstrativos" below it. Returns the y below.
double addDemonstrativeHeader(rpt::Band &pageHeader, double width, double y = 0);
// Sets `Tit1` and `Tit2`, binds "qrLogo" ("select * from logo") and
// "qrCliente" ("select * from cadcli") from ctx.db unless given, and shows the
// logo only when `mostra` is "S".
void setDemonstrativeHeader(rpt::Report &r, ReportContext &ctx, const QString &tit1, const QString &tit2,
                            std::shared_ptr<const Dataset> qrLogo = nullptr,
                            std::shared_ptr<const Dataset> qrCliente = nullptr);

}
