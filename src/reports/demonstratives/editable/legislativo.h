#pragma once
// Demonstrativo XXIV (and XXIV A, the same window with tag 1): the
// legislature's total expenditure in four tables ("quadros"), each typed
// into its own grid and kept in a file of its own. XXIV A prints only the
// first two.
#include "editable.h"
#include <array>

namespace dmt24 {
constexpr int kQuadros = 4;
// Quadro n (1..4): file, fields, default rows, grid and printed columns.
editable::Description quadro(int n);

class Module : public reports::ReportModule {
public:
    Module();
    QString id() const override { return QStringLiteral("TFDMT24"); }
    QString windowTitle() const override { return QStringLiteral("   DMT 24 - Despesa Total do Poder Legislativo"); }
    reports::ReportKind kind() const override { return reports::ReportKind::Demonstrative; }
    QStringList templateFiles() const override { return {QStringLiteral("T24.RTM")}; }
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    // One section per quadro printed, each from the rows the window handed
    // over, else its file, else its default rows.
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;

    editable::Module &quadroModule(int i) { return *m_q.at(i); } // 0-based
    void setDataFolder(const QString &folder);

private:
    std::array<std::unique_ptr<editable::Module>, kQuadros> m_q;
};
}
