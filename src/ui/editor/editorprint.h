#pragma once
// What the editor prints: the demonstrative header ("Termo de Verificação
// de Saldos Bancários", "Demonstrativo Nº 04") over the document read back
// from the editor's file, in the layout "TQ4.RTM". A report module of its
// own, so that the layout flows of the report windows apply unchanged; it
// is not in any catalogue.
#include "framework/reportmodule.h"

class EditorPrintModule : public reports::ReportModule {
public:
    explicit EditorPrintModule(QString rtfPath = QString()) : m_path(std::move(rtfPath)) {}

    QString id() const override { return QStringLiteral("TfrmEditor"); }
    QString caption() const override { return QStringLiteral("Editor"); }
    QString description() const override { return kTit1; }
    QString windowTitle() const override { return QStringLiteral("   Editor - ") + kTit1; }
    reports::ReportKind kind() const override { return reports::ReportKind::Demonstrative; }
    QStringList templateFiles() const override { return {QStringLiteral("TQ4.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    // Reads the file (an unreadable one is an AppError) into `ppRichView1`.
    void build(ReportContext &ctx, reports::ReportJob &job) override;

    void setPath(const QString &path) { m_path = path; }
    const QString &path() const { return m_path; }

    static inline const QString kTit1 = QStringLiteral("Termo de Verificação de Saldos Bancários");
    static inline const QString kTit2 = QStringLiteral("Demonstrativo Nº 04");
    static inline const QString kRichElement = QStringLiteral("ppRichView1");

private:
    QString m_path;
};
