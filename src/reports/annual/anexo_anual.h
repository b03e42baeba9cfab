#pragma once
// The shape the eleven annexes of the year-end general balance share: never
// shown, run straight from the annual list, one fixed statement into
// `cdsAnalitico`, the entity and title header (`cli`, `Tit`, `Tit2`), the
// "PREJUDICADO" marker of the annexes that print one, the "Quendaro" footer
// and the built-in layout only (no template files). Each annex is a Module
// giving its number, title text, statement and layout.
#include "framework/columntable.h"
#include "framework/reportmodule.h"

namespace anexo_anual {

inline const QString kAmountMask = QStringLiteral("#,0.00;-#,0.00");
inline const QString kDateMask = QStringLiteral("dd/mm/yyyy");
inline const QString kPrejudicado = QStringLiteral("PREJUDICADO");
inline const QString kAnalitico = QStringLiteral("cdsAnalitico");

// "BALANÇO GERAL - ANEXO IV".
QString numberLabel(const QString &roman);
// The annex's title text followed by the year: "RELAÇÃO DE RESTOS À PAGAR - Exercício 2017".
QString title(const ReportContext &ctx, const QString &titleText);

// Titles, the table's heading and detail line, its totals (if any) and the
// footer, on Letter portrait over `cdsAnalitico`.
rpt::Report annualReport(const QString &roman, const reports::AnnexTable &table);
// The marker at y of the summary (centred over the width, "Roman 20cpi" 10 pt);
// returns the y below it.
double addPrejudicado(rpt::Band &summary, double width, double y);
// A rich-text element (`PRODU`, `HISTO`): values kept as RTF become the
// engine's rich text; when no row holds rich text the element prints as
// wrapped plain text: it looks the same, and the PDF keeps the direct
// writer, with the package's bookmarks.
void prepareRichText(rpt::Report &r, const QString &element, Dataset &data);
// "PREJUDICADO" when the annex has no row, else empty.
QString prejudicado(const Dataset &data);

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFrmAnexo_Anual_") + roman(); }
    QString windowTitle() const override { return QStringLiteral("   Anual - Anexo ") + roman(); }
    reports::ReportKind kind() const override { return reports::ReportKind::AnnualAnnex; }
    // Always the built-in layout.
    bool loadsTemplateOnPrint() const override { return false; }
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;
    // The rows into the layout: the marker's handler, then prepare().
    void bind(rpt::Report &r, std::shared_ptr<Dataset> data) const;

    virtual QString roman() const = 0;      // "IV"
    virtual QString titleText() const = 0;  // "RELAÇÃO DE RESTOS À PAGAR - Exercício "
    virtual QString analiticoSql() const = 0;
    // What the build sends: analiticoSql, or the same rows read a faster way.
    virtual QString buildSql() const { return analiticoSql(); }
    // Binds the rows (with the annex's calculated fields and handlers).
    virtual void prepare(rpt::Report &r, std::shared_ptr<Dataset> data) const;
    // `relatorioPreviewFormCreate`: `cli` and `Tit2`.
    virtual void setHeader(rpt::Report &r, const ReportContext &ctx) const;
};

}
