/*
 * Wraps one report module in a dialog with a title panel, a body area, Layout/Imprimir/Cancelar
 * buttons and a popup menu for editing or restoring the module's layout template files. Layouts
 * that are loaded or saved through the designer are kept in m_held under their template index, and
 * runJob hands them to every job, so later prints use them instead of re-reading the files. The
 * preview hook and the template folder are process-wide statics shared by every window.
 * registerStandardWindows adds a window factory to WindowRegistry for each report id that has none
 * yet.
 */
#include "reportwindow.h"
#include "config.h"
#include "designer/layoutdesigner.h"
#include "monthly/package.h"
#include "preview/previewwindow.h"
#include "shell/appexception.h"
#include "shell/messages.h"
#include "shell/waitwindows.h"
#include "template.h"
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Function-local static, built on first use and shared by all windows; while empty, showPreview
// opens the real preview window.
ReportWindow::PreviewHook &previewHook()
{
    static ReportWindow::PreviewHook h;
    return h;
}
// Empty means templatePath falls back to Retorna_Diretorio("RTM") and runJob builds the job with
// ReportJob::forContext.
QString &templateFolder()
{
    static QString f;
    return f;
}

const QString kConfirmRestore = QString::fromUtf8(
    "Todas as alterações efetuadas no layout serão desfeitas! Deseja realmente restaurar o Layout Padrão ?");
const QString kRestored = QString::fromUtf8("Layout Padrão Restaurado!");
const QString kCaption = QString::fromUtf8("ATENÇÃO");
}

// A null module throws AppError before any widget is created.
ReportWindow::ReportWindow(std::unique_ptr<reports::ReportModule> module, ReportContext &ctx, QWidget *parent)
    : QDialog(parent), m_module(std::move(module)), m_ctx(ctx)
{
    if (!m_module)
        throw AppError(QStringLiteral("Relatório não disponível."));
    // The object name is "T" followed by the id minus its first character, e.g. id "fAnexo" gives
    // "TAnexo".
    setObjectName(QStringLiteral("T") + m_module->id().mid(1));
    setWindowTitle(m_module->caption());
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    PnTitulo = new QLabel(m_module->windowTitle(), this);
    PnTitulo->setObjectName(QStringLiteral("PnTitulo"));
    PnTitulo->setMinimumHeight(36);
    PnTitulo->setFrameStyle(QFrame::Panel | QFrame::Raised);
    QFont f = PnTitulo->font();
    f.setBold(true);
    // Title font is 1.3 times the default size, e.g. 10 pt becomes 13 pt.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    PnTitulo->setFont(f);
    lay->addWidget(PnTitulo);

    m_body = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(8, 8, 8, 8);
    lay->addWidget(m_body, 1);

    auto *buttons = new QWidget(this);
    auto *bl = new QHBoxLayout(buttons);
    bl->setContentsMargins(8, 6, 8, 8);
    btnLayout = new QPushButton(QStringLiteral("&Layout "), buttons);
    btnLayout->setObjectName(QStringLiteral("btnLayout"));
    BtnImprimir = new QPushButton(QStringLiteral("&Imprimir"), buttons);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    BtnImprimir->setDefault(true);
    btncancelar = new QPushButton(QStringLiteral("Cancela&r"), buttons);
    btncancelar->setObjectName(QStringLiteral("btncancelar"));
    bl->addWidget(btnLayout);
    bl->addStretch(1);
    bl->addWidget(BtnImprimir);
    bl->addWidget(btncancelar);
    lay->addWidget(buttons);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    AlterarLayout1 = PopupMenu1->addAction(QStringLiteral("&Alterar Layout"));
    AlterarLayout1->setObjectName(QStringLiteral("AlterarLayout1"));
    PopupMenu1->addSeparator();
    RestaurarLayoutPadro1 = PopupMenu1->addAction(QString::fromUtf8("&Restaurar Layout Padrão"));
    RestaurarLayoutPadro1->setObjectName(QStringLiteral("RestaurarLayoutPadro1"));
    // Reports without a template file have nothing to customise.
    btnLayout->setEnabled(!m_module->templateFiles().isEmpty());

    // Errors from these actions are caught by runGuarded; Cancelar alone is connected without it.
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { BtnImprimirClick(); }); });
    connect(btnLayout, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { btnLayoutClick(); }); });
    connect(btncancelar, &QPushButton::clicked, this, [this] { btncancelarClick(); });
    connect(AlterarLayout1, &QAction::triggered, this, [this] { runGuarded(this, [this] { AlterarLayout1Click(0); }); });
    connect(RestaurarLayoutPadro1, &QAction::triggered, this,
            [this] { runGuarded(this, [this] { RestaurarLayoutPadro1Click(0); }); });
    resize(420, 200);
}

ReportWindow::~ReportWindow() = default;

void ReportWindow::setPreviewHook(PreviewHook hook) { previewHook() = std::move(hook); }
void ReportWindow::setTemplateFolder(const QString &folder) { templateFolder() = folder; }

// Returns an empty string for an index outside templateFiles(), which callers treat as "no
// template".
QString ReportWindow::templatePath(int i) const
{
    const QStringList files = m_module->templateFiles();
    if (i < 0 || i >= files.size())
        return QString();
    QString folder = templateFolder().isEmpty() ? Retorna_Diretorio(QStringLiteral("RTM")) : templateFolder();
    // Adds a separator only when missing, so "C:\rtm" plus "a.rtm" gives "C:\rtm/a.rtm" and
    // "C:\rtm\" gives "C:\rtm\a.rtm".
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    return folder + files.at(i);
}

void ReportWindow::btnLayoutClick()
{
    // Opens just under the button, at its lower-left corner.
    PopupMenu1->popup(btnLayout->mapToGlobal(QPoint(0, btnLayout->height())));
}

// An empty path returns before the designer opens. An existing file replaces the held layout; a
// file that fails to load leaves m_held as it was and only warns.
void ReportWindow::AlterarLayout1Click(int i)
{
    Tfrmcal::hideCurrent();
    const QString path = templatePath(i);
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path)) {
        try {
            m_held[i] = rpt::templates::load(path);
        } catch (const rpt::templates::TemplateError &e) {
            // Not ours: design from the built-in layout; saving keeps a copy of the file.
            Messages::warning(this, rpt::templates::foreignNotice(path, e), kCaption);
        }
    }
    // The designer starts from the held layout when there is one, otherwise from the module's
    // built-in layout.
    const auto held = m_held.find(i);
    const designer::DesignResult res = designer::Layout::execute(
        this, {m_module.get(), &m_ctx, i, path, held != m_held.end() ? held->second : m_module->builtInLayout(i)});
    // Prints use what is in the file: a change the user declined to save
    // must not print.
    if (res.saved)
        m_held[i] = res.savedLayout;
}

// Nothing is removed, and no message is shown, when the user declines, the index has no template
// or the file does not exist.
void ReportWindow::RestaurarLayoutPadro1Click(int i)
{
    if (!Messages::askYesNo(this, kConfirmRestore, kCaption))
        return;
    const QString path = templatePath(i);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QFile::remove(path); // a failed deletion still reports the restore
    // Dropping the held layout makes the next print fall back to the built-in layout; the window
    // then closes with reject.
    m_held.erase(i);
    Messages::show(this, {kRestored, kCaption, QMessageBox::Information, QMessageBox::Ok, QMessageBox::NoButton});
    reject();
}

// confirmPrint can cancel the print; Demonstrative and Calendar kinds take the path with the wait
// window, every other kind the annex path.
void ReportWindow::BtnImprimirClick()
{
    if (!confirmPrint())
        return;
    const reports::ReportKind k = m_module->kind();
    if (k == reports::ReportKind::Demonstrative || k == reports::ReportKind::Calendar)
        printDemonstrative();
    else
        printAnnex();
}

// collectOptions must write the window's options into the context before the job is built from it.
void ReportWindow::runJob()
{
    collectOptions(m_ctx);
    QString folder = templateFolder().isEmpty() ? QString() : templateFolder();
    reports::ReportJob job = folder.isEmpty() ? reports::ReportJob::forContext(*m_module, m_ctx)
                                              : reports::ReportJob(*m_module, m_ctx, folder);
    for (const auto &[i, layout] : m_held)
        job.setHeldLayout(i, layout);
    m_module->build(m_ctx, job);
    // The wait window is deleted and the calendar hidden before notices and previews so that those
    // dialogs are not covered; each report of the job is previewed in order.
    delete Tfrmaguarde::current();
    Tfrmcal::hideCurrent();
    for (const QString &notice : job.notices())
        Messages::warning(this, notice, kCaption);
    for (auto &r : job.reports())
        showPreview(*r);
}

// Only modules whose closesAfterPrint() is true close the window, with accept.
void ReportWindow::printAnnex()
{
    runJob();
    if (m_module->closesAfterPrint())
        accept();
}

// The wait window opened here is deleted inside runJob after build.
void ReportWindow::printDemonstrative()
{
    // On an error the wait window stays until this window goes.
    Tfrmaguarde::showNow(this);
    runJob();
}

QString ReportWindow::previewTitle() const
{
    const QString d = m_module->description();
    return d.isEmpty() ? m_module->caption() : m_module->caption() + QStringLiteral(" - ") + d;
}

// Builds base_month_year.pdf: the ".pdf" returned by fileNameFor is chopped and appended again at
// the end, and each part is skipped when empty.
QString ReportWindow::pdfName() const
{
    QString name = reports::package::fileNameFor(m_module->caption());
    name.chop(4); // ".pdf"
    // The annual annexes cover the year: no month in their name.
    if (!m_ctx.monthText.isEmpty() && m_module->kind() != reports::ReportKind::AnnualAnnex)
        name += u'_' + m_ctx.monthNumber();
    // A non-blank MEXER() takes precedence over ANO as the year part.
    const QString year = m_ctx.MEXER().trimmed().isEmpty() ? m_ctx.ANO.trimmed() : m_ctx.MEXER().trimmed();
    if (!year.isEmpty())
        name += u'_' + year;
    return name + QStringLiteral(".pdf");
}

// A set hook receives the report and no preview window is opened; annexes open at page width,
// other kinds at percent zoom, over this window unless another parent is given.
void ReportWindow::showPreview(rpt::Report &report, QWidget *over)
{
    if (previewHook()) {
        previewHook()(report);
        return;
    }
    const reports::ReportKind k = m_module->kind();
    const bool annex = k == reports::ReportKind::MonthlyAnnex || k == reports::ReportKind::AnnualAnnex;
    PreviewWindow::preview(report, over ? over : this, annex ? PreviewWindow::Zoom::PageWidth : PreviewWindow::Zoom::Percent, previewTitle(),
                           pdfName());
}

// Ids already in WindowRegistry are skipped, so a window registered earlier keeps its place; each
// factory captures its id by value.
void ReportWindow::registerStandardWindows()
{
    for (const QString &id : reports::Registry::ids()) {
        if (WindowRegistry::has(id))
            continue;
        WindowRegistry::add(id, [id](ReportContext &ctx, QWidget *parent) -> QWidget * {
            return new ReportWindow(reports::Registry::create(id), ctx, parent);
        });
    }
}
