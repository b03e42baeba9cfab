#pragma once
// The calendars catalogue: the documents list of the chamber's president
// (TFCANX2) and the two calendars of municipal obligations (TFCANX3,
// TFCANX4), printed as blank ruled forms the user fills in by hand. None of
// them reads accounting data: only the heading (entity name and logo).
#include "framework/reportmodule.h"

namespace calendarios {

// The framed heading block: logo (shown by setHeading when `mostra` is "S"),
// `CLNT1` (bold 12 pt), `Tit1` (bold 10 pt, centred) and, on the right, the
// page number over "Instrução Normativa- TCE/CV Nº 009/2005" and the anexo
// caption. Returns the y below the frame.
double addHeading(rpt::Band &pageHeader, double width, const QString &anexo);
// `Tit1`, logo and entity name, as `Imprime` sets them.
void setHeading(rpt::Report &r, ReportContext &ctx, const QString &tit1);
// The heading's two statements, the only ones these reports send.
QList<reports::Statement> headingStatements();

}

namespace fcanx2 {

// The document list: one entry per printed line, items opening with ten
// blanks and their Roman numeral, continuation lines with three blanks,
// sub-items further in, an empty line between items.
QStringList linhas();

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFCANX2"); }
    QString windowTitle() const override { return QStringLiteral("   Anexo II"); }
    reports::ReportKind kind() const override { return reports::ReportKind::Calendar; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &) const override { return calendarios::headingStatements(); }
};

}

namespace fcanx3 {

// The blank calendar grid (landscape A4): PRAZO (MÊS, DIA), COMPROMISSO,
// BASE LEGAL, OBRIGADOS, with ruled empty rows.
rpt::Report gridLayout();

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFCANX3"); }
    QString windowTitle() const override { return QStringLiteral("   Anexo III"); }
    reports::ReportKind kind() const override { return reports::ReportKind::Calendar; }
    rpt::Report builtInLayout(int = 0) const override { return gridLayout(); }
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &) const override { return calendarios::headingStatements(); }
};

}

namespace fcanx4 {

class Module : public fcanx3::Module {
public:
    QString id() const override { return QStringLiteral("TFCANX4"); }
    QString windowTitle() const override { return QStringLiteral("   Anexo IV"); }
};

}
