#pragma once
// The interface every report implements, and the registry of reports.
//
// A report module holds what a report window of the catalogue prints: its
// SQL builders, data, built-in layout and handlers. It reads only the
// ReportContext, so the same module runs under the window, the command line
// and the tests. Every module has one shape: a namespace named after the
// report with its statement builders and a class `Module`, listed once in
// reportlist.cpp. Caption and description come from the catalogue. An annex
// is its SQL, its column table (columntable.h) and its handlers:
//
//   namespace anexo_iv {
//   QString contasSql(const ReportContext &ctx);
//   class Module : public reports::ReportModule {
//   public:
//       QString id() const override { return "TFrmAnexo_IV"; }
//       QString windowTitle() const override { return "   Mensal - Anexo IV"; }
//       reports::ReportKind kind() const override { return reports::ReportKind::MonthlyAnnex; }
//       QStringList templateFiles() const override { return {"MANEXO_IV.RTM"}; }
//       rpt::Report builtInLayout(int) const override { return reports::annexReport({...}); }
//       QList<reports::Statement> statements(const ReportContext &ctx) const override { return {{"cdsContas", contasSql(ctx)}}; }
//       void build(ReportContext &ctx, reports::ReportJob &job) override {
//           auto data = std::make_shared<Dataset>(ctx.db->query(contasSql(ctx)));
//           rpt::Report &r = job.add();        // template file or built-in layout
//           r.bind("cdsContas", data);
//           reports::setAnnexHeader(r, ctx, "QUADRO DAS RENDAS LOCAIS - ");
//       }
//   };
//   }
#include "layout.h"
#include "report.h"
#include "reportcontext.h"
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace reports {

enum class ReportKind { MonthlyAnnex, AnnualAnnex, Demonstrative, Calendar, Other };

class ReportModule;

struct Statement {
    QString name; // the dataset it feeds ("cdsContas")
    QString sql;
};

// One print run of a module: the layouts it prints, in order, each loaded
// by the template rule and then bound by the module.
class ReportJob {
public:
    // rtmFolder: where template files live (Retorna_Diretorio("RTM") by
    // default; tests pass their own). Empty rtmFolder = built-in layouts only.
    ReportJob(const ReportModule &module, ReportContext &ctx, QString rtmFolder);
    static ReportJob forContext(const ReportModule &module, ReportContext &ctx); // folder "RTM"

    // Adds the layout of template index `templateIndex` (0 = `relatorio`):
    // a layout held by the window for it (see setHeldLayout), else the
    // template file when it exists and the module loads templates on print,
    // else the built-in layout. The signatories are bound as "Inf_Cargos";
    // for annexes the first call reopens them (CdsCargos) when a database is set.
    // A file that is not one of our templates (another program's, damaged)
    // is left as it is: the built-in layout prints and notices() names it.
    rpt::Report &add(int templateIndex = 0);

    // Messages for the user about this run (one per foreign template file).
    const QStringList &notices() const { return m_notices; }

    // A layout the window loaded by "Alterar Layout" (demonstratives keep it).
    void setHeldLayout(int templateIndex, const rpt::Report &layout);

    std::vector<std::unique_ptr<rpt::Report>> &reports() { return m_reports; }
    ReportContext &context() { return m_ctx; }
    QString templatePath(int templateIndex) const; // empty when the module has none

private:
    const ReportModule &m_module;
    ReportContext &m_ctx;
    QString m_folder;
    std::map<int, rpt::Report> m_held;
    bool m_cargosReopened = false;
    QStringList m_notices;
    std::vector<std::unique_ptr<rpt::Report>> m_reports;
};

class ReportModule {
public:
    virtual ~ReportModule() = default;
    virtual QString id() const = 0;          // window class name, "TFrmAnexo_III"
    // The catalogue's caption ("ANEXO III") and description of the id.
    virtual QString caption() const;
    virtual QString description() const;
    virtual QString windowTitle() const = 0; // `PnTitulo`, "   Mensal - Anexo III"
    virtual ReportKind kind() const = 0;
    // Template file names, one per layout printed ("MANEXO_III.RTM"); none = {}.
    virtual QStringList templateFiles() const { return {}; }
    // Built-in layout of a template index, before data are bound.
    virtual rpt::Report builtInLayout(int templateIndex = 0) const = 0;
    // Builds the data and adds the report(s) to print with job.add().
    virtual void build(ReportContext &ctx, ReportJob &job) = 0;
    // Anexo III and XI close their window after the preview.
    virtual bool closesAfterPrint() const { return false; }
    // Annexes load the template on every print; TFDMT01..24 print the layout
    // their window holds (built-in unless changed by "Alterar Layout").
    virtual bool loadsTemplateOnPrint() const { return kind() != ReportKind::Demonstrative; }
    // Options the command line passes with --option NAME=VALUE, for `tcecv list`.
    virtual QStringList optionNames() const { return {}; }
    // Every statement a build sends for the context, by dataset name, so
    // that tests run each against the database.
    virtual QList<Statement> statements(const ReportContext &ctx) const { (void)ctx; return {}; }
};

// The registry: the modules of reportlist.cpp, and any a test adds.
namespace Registry {
using Factory = std::function<std::unique_ptr<ReportModule>()>;
void add(const QString &id, Factory factory);
bool has(const QString &id);
std::unique_ptr<ReportModule> create(const QString &id); // nullptr when unknown
QStringList ids(); // sorted
}

// Builds the module into the job and lays out every report it added: the
// page models in print order (headless use: command line, tests).
std::vector<rpt::Document> buildDocuments(ReportModule &module, ReportContext &ctx, ReportJob &job);

}
