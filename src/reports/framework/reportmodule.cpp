/*
 * Runs one print of a report module. ReportJob collects the reports that a module's build adds,
 * picks each layout from a held layout, a template file or the built-in layout, then binds the
 * signatories and sets the PDF title and author. buildDocuments calls build and then lays out
 * every added report in the order it was added. caption and description look up the module's id in
 * the catalogue. The Registry maps ids to factories and fills itself with the built-in modules the
 * first time it is read.
 */
#include "reportmodule.h"
#include "catalogue.h"
#include "config.h"
#include "signatories.h"
#include "template.h"
#include <QFileInfo>
#include <QMap>

namespace reports {

ReportJob::ReportJob(const ReportModule &module, ReportContext &ctx, QString rtmFolder)
    : m_module(module), m_ctx(ctx), m_folder(std::move(rtmFolder))
{
}

// The template folder is looked up only when the module lists templates. Otherwise the folder
// stays empty, templatePath is empty for every index, and add uses the built-in layout.
ReportJob ReportJob::forContext(const ReportModule &module, ReportContext &ctx)
{
    const bool hasTemplates = !module.templateFiles().isEmpty();
    return ReportJob(module, ctx, hasTemplates ? Retorna_Diretorio(QStringLiteral("RTM")) : QString());
}

QString ReportJob::templatePath(int i) const
{
    const QStringList files = m_module.templateFiles();
    if (i < 0 || i >= files.size() || m_folder.isEmpty())
        return QString();
    QString f = m_folder;
    // A separator is added only when the folder lacks one. For example, folder "rtm" and file
    // "A.RTM" give "rtm/A.RTM", while a folder ending in '\' is used as it is.
    if (!f.endsWith(u'/') && !f.endsWith(u'\\'))
        f += u'/';
    return f + files.at(i);
}

void ReportJob::setHeldLayout(int i, const rpt::Report &layout) { m_held[i] = layout; }

rpt::Report &ReportJob::add(int i)
{
    // Signature blocks show the officials of the current period and entity.
    const ReportKind k = m_module.kind();
    // The reopen happens at most once per job, however many times add is called, and only for
    // annex kinds when a database is set.
    if (!m_cargosReopened && m_ctx.db && (k == ReportKind::MonthlyAnnex || k == ReportKind::AnnualAnnex)) {
        m_cargosReopened = true;
        reopenCdsCargos(m_ctx);
    }
    std::unique_ptr<rpt::Report> r;
    const auto held = m_held.find(i);
    const QString path = templatePath(i);
    bool userLayout = true;
    // The order of choice is the held layout, then the template file, then the built-in layout. A
    // template that fails to load records its notice once, skipping duplicates, and leaves r null,
    // so the built-in layout is used.
    if (held != m_held.end())
        r = std::make_unique<rpt::Report>(held->second);
    else if (m_module.loadsTemplateOnPrint() && !path.isEmpty() && QFileInfo::exists(path)) {
        try {
            r = std::make_unique<rpt::Report>(rpt::templates::load(path));
        } catch (const rpt::templates::TemplateError &e) {
            const QString notice = rpt::templates::foreignNotice(path, e);
            if (!m_notices.contains(notice))
                m_notices << notice;
        }
    }
    if (!r) {
        r = std::make_unique<rpt::Report>(m_module.builtInLayout(i));
        userLayout = false;
    }
    // A user's layout may name fields the report no longer has: those print
    // empty. Built-in layouts keep failing loudly on a missing field.
    if (userLayout)
        r->blankMissingFields = true;
    r->bind(QStringLiteral("Inf_Cargos"), &m_ctx.CdsCargos);
    // The PDF says which report and whose it is.
    const QString caption = m_module.caption(), description = m_module.description().trimmed();
    // For example, caption "ANEXO III" with description "Balancete" gives "ANEXO III - Balancete".
    // An empty description, or one equal to the caption, gives the caption alone.
    r->info.title = description.isEmpty() || description == caption ? caption : caption + QStringLiteral(" - ") + description;
    r->info.author = m_ctx.headerEntityName().trimmed();
    m_reports.push_back(std::move(r));
    // Reports are held through unique_ptr, so the returned reference stays valid when later add
    // calls grow the vector.
    return *m_reports.back();
}

std::vector<rpt::Document> buildDocuments(ReportModule &module, ReportContext &ctx, ReportJob &job)
{
    // If build adds no reports, the result is an empty vector.
    module.build(ctx, job);
    std::vector<rpt::Document> docs;
    for (auto &r : job.reports())
        docs.push_back(rpt::layout(*r));
    return docs;
}

QString ReportModule::caption() const
{
    // The first catalogue entry whose window class equals the id wins. If none matches, the
    // caption falls back to the id itself.
    for (const CatalogueEntry &e : Catalogue::allWindows())
        if (e.windowClass == id())
            return e.anexo;
    return id();
}

QString ReportModule::description() const
{
    for (const CatalogueEntry &e : Catalogue::allWindows())
        if (e.windowClass == id())
            return e.descricao;
    return QString();
}

// Defined in reportlist.cpp.
void addBuiltInModules();

namespace Registry {
// add writes to rawTable rather than table. addBuiltInModules runs inside table's one-time
// initialisation and calls add, so add must not call table again. Ids added before the first read
// are kept, but QMap::insert replaces them if a built-in module uses the same id.
static QMap<QString, Factory> &rawTable()
{
    static QMap<QString, Factory> t;
    return t;
}
static QMap<QString, Factory> &table()
{
    static const bool filled = (addBuiltInModules(), true);
    (void)filled;
    return rawTable();
}
void add(const QString &id, Factory factory) { rawTable().insert(id, std::move(factory)); }
bool has(const QString &id) { return table().contains(id); }
std::unique_ptr<ReportModule> create(const QString &id)
{
    const auto it = table().constFind(id);
    // An unknown id gives nullptr. Each call runs the factory, so each call returns a new module.
    return it == table().constEnd() ? nullptr : (*it)();
}
// QMap keys come out in ascending order.
QStringList ids() { return table().keys(); }
}

}
