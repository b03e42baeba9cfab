// tcecv render: one report built as its window would build it, written to a
// PDF; prints the page count.
#include "cmd_render.h"
#include "cmdcontext.h"
#include "commands.h"
#include "errors.h"
#include "firebird.h"
#include "framework/reportmodule.h"
#include "render.h"
#include "sheetexport.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace CmdRender {

// The PDF-only form, with no sheet outputs.
int renderWithContext(ReportContext &ctx, const QString &reportId, const QString &pdfPath, QString *error, int *pages)
{
    return renderWithContext(ctx, reportId, Outputs{pdfPath, QString(), QString()}, error, pages);
}

int renderWithContext(ReportContext &ctx, const QString &reportId, const Outputs &out, QString *error, int *pages)
{
    // An unknown id is reported through *error with code 2 rather than by an exception.
    std::unique_ptr<reports::ReportModule> module = reports::Registry::create(reportId);
    if (!module) {
        *error = QStringLiteral("Relatório desconhecido: %1").arg(reportId);
        return 2;
    }
    // A "Tag" option overrides ctx.tag before the job is made from the context.
    const QString tag = ctx.option(QStringLiteral("Tag"));
    if (!tag.isEmpty())
        ctx.tag = toIntStrict(tag);
    reports::ReportJob job = reports::ReportJob::forContext(*module, ctx);
    // When sheets are also wanted, the other branch keeps every laid-out document in memory,
    // because the sheet writers read them after layout.
    if (!out.pdf.isEmpty() && out.xlsx.isEmpty() && out.csv.isEmpty()) {
        // Only the PDF: its pages go to the file as they are laid out.
        module->build(ctx, job);
        std::vector<rpt::Report *> reps;
        for (auto &r : job.reports())
            reps.push_back(r.get());
        // Notices are printed whether layout succeeds or throws, so the warnings behind a failure
        // still reach the user.
        auto notices = [&] {
            for (const QString &notice : job.notices())
                std::fprintf(stderr, "%s\n", QString(notice).replace(u'\r', u'\n').toUtf8().constData());
        };
        std::vector<int> counts;
        try {
            counts = rpt::layoutToPdf(reps, out.pdf);
        } catch (...) {
            notices();
            throw;
        }
        notices();
        *pages = 0;
        // layoutToPdf returns one page count per report, and their sum is the number printed.
        for (int n : counts)
            *pages += n;
        return 0;
    }
    // In this branch the notices are printed only after every document is built.
    const std::vector<rpt::Document> docs = reports::buildDocuments(*module, ctx, job);
    for (const QString &notice : job.notices())
        std::fprintf(stderr, "%s\n", QString(notice).replace(u'\r', u'\n').toUtf8().constData());
    std::vector<const rpt::Document *> ptrs;
    int total = 0;
    for (const rpt::Document &d : docs) {
        ptrs.push_back(&d);
        total += d.pageCount();
    }
    if (!out.pdf.isEmpty())
        rpt::writePdf(ptrs, out.pdf);
    if (!out.xlsx.isEmpty() || !out.csv.isEmpty()) {
        // Sheets named after the report ("ANEXO III", "ANEXO XVIII (2)").
        const QList<rpt::sheets::Sheet> sheets = rpt::sheets::fromDocuments(ptrs, QStringList(qsizetype(ptrs.size()), module->caption()));
        if (!out.xlsx.isEmpty())
            rpt::sheets::writeXlsx(sheets, out.xlsx);
        if (!out.csv.isEmpty())
            rpt::sheets::writeCsv(sheets, out.csv);
    }
    *pages = total;
    return 0;
}

namespace {
// As for the PDF: never a device, a folder or the database; without --force
// only a file of the same kind (by its first bytes) is replaced.
QString refusedSheet(const QString &path, const QByteArray &magic, bool force)
{
    // An empty path means this sheet was not asked for, so there is nothing to refuse.
    if (path.isEmpty())
        return QString();
    // force is passed as true so that refusedTarget only refuses what --force cannot override; the
    // check of the file's kind below handles --force.
    if (const QString refused = CmdContext::refusedTarget(path, true); !refused.isEmpty())
        return refused;
    QFile f(path);
    // The target passes when forced, when the file is missing, cannot be opened or is empty, or
    // when it begins with the given bytes. Only a readable, non-empty file with other first bytes
    // is refused.
    if (force || !f.exists() || !f.open(QIODevice::ReadOnly) || f.size() == 0 || f.read(magic.size()) == magic)
        return QString();
    return QStringLiteral("O arquivo \"%1\" já existe e não é uma planilha; use --force para substituí-lo.")
        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}
}

int render(const QStringList &args)
{
    if (const int rc = Commands::rejectUnknownFlags(args, {QStringLiteral("--ini"), QStringLiteral("--month"), QStringLiteral("--entity"), QStringLiteral("--vinc-grupo"), QStringLiteral("--vinc-codigo"), QStringLiteral("--option"), QStringLiteral("--report"), QStringLiteral("--pdf"), QStringLiteral("--xlsx"), QStringLiteral("--csv")},
                                                    {QStringLiteral("--force")}))
        return rc;
    const QString id = Commands::option(args, QStringLiteral("--report"));
    // toMonth gives 0 for a missing or unreadable --month, and the lines below may still replace
    // that 0.
    int month = CmdContext::toMonth(Commands::option(args, QStringLiteral("--month")));
    const QString out = Commands::option(args, QStringLiteral("--pdf"));
    const QString xlsx = Commands::option(args, QStringLiteral("--xlsx"));
    const QString csv = Commands::option(args, QStringLiteral("--csv"));
    // The calendars are fixed documents: any month will do when none is given.
    if (!month && !args.contains(QStringLiteral("--month"))) {
        // The module is created only to read its kind and is then discarded.
        if (const auto m = reports::Registry::create(id); m && m->kind() == reports::ReportKind::Calendar)
            month = 12;
    }
    // The annual annexes cover the whole year: a month given is ignored.
    if (const auto m = reports::Registry::create(id); m && m->kind() == reports::ReportKind::AnnualAnnex)
        month = 12;
    if (args.contains(QStringLiteral("--month")) && !month) {
        // Name the value typed, not only the form.
        const QString typed = Commands::option(args, QStringLiteral("--month"));
        return Commands::fail(QStringLiteral("Mês inválido: \"%1\" (use 01 a 12)").arg(typed), 2);
    }
    // An id, a month and at least one of --pdf, --xlsx or --csv are required.
    if (id.isEmpty() || !month || (out.isEmpty() && xlsx.isEmpty() && csv.isEmpty()))
        return Commands::fail(QStringLiteral("uso: tcecv render --ini ARQUIVO --report ID --month MM [--entity N] "
                                             "[--vinc-grupo G] [--vinc-codigo C] [--option NOME=VALOR ...] --pdf SAIDA "
                                             "[--xlsx PLANILHA] [--csv PLANILHA] [--force]"),
                              2);
    if (!reports::Registry::has(id))
        return Commands::fail(QStringLiteral("Relatório desconhecido: %1").arg(id), 2);
    {
        // A mistyped option would silently print the window's default.
        const QStringList known = reports::Registry::create(id)->optionNames();
        for (const QString &o : Commands::options(args, QStringLiteral("--option"))) {
            // The name is the text before the first '='. An option without '=', or one that starts
            // with '=', skips this check. For example, "Tag=3" is always accepted, and any other
            // name must be one of the module's optionNames.
            const QString name = o.left(o.indexOf(u'='));
            if (o.indexOf(u'=') > 0 && name != QStringLiteral("Tag") && !known.contains(name))
                return Commands::fail(QStringLiteral("Opção desconhecida para %1: %2 (opções: %3)")
                                          .arg(id, name, (known + QStringList{QStringLiteral("Tag")}).join(QStringLiteral(", "))),
                                      2);
        }
    }
    Database conexao;
    ReportContext ctx;
    // The database and context are opened only after every argument check has passed.
    if (const int rc = CmdContext::open(args, month, conexao, ctx, true))
        return rc;
    const bool force = args.contains(QStringLiteral("--force"));
    if (!out.isEmpty()) {
        if (const QString refused = CmdContext::refusedTarget(out, force); !refused.isEmpty())
            return Commands::fail(refused, 2);
    }
    // The xlsx and csv targets are each compared with their own leading bytes.
    if (const QString refused = refusedSheet(xlsx, "PK\x03\x04", force); !refused.isEmpty())
        return Commands::fail(refused, 2);
    if (const QString refused = refusedSheet(csv, "\xEF\xBB\xBF", force); !refused.isEmpty())
        return Commands::fail(refused, 2);
    // An old file is only ever replaced whole; a new one must not be left half-written.
    for (const QString &f : {out, xlsx, csv})
        if (!f.isEmpty() && !QFileInfo::exists(f))
            Commands::removeIfStopped(f);
    try {
        QString error;
        int pages = 0;
        const int rc = renderWithContext(ctx, id, Outputs{out, xlsx, csv}, &error, &pages);
        // A nonzero rc comes with its message in error and is used as the exit code.
        if (rc != 0)
            return Commands::fail(error, rc);
        // Only the total page count goes to standard output; notices go to standard error.
        std::printf("%d\n", pages);
        return 0;
    } catch (const AppError &e) {
        return Commands::fail(CmdContext::worded(e));
    }
}

}

// A plain function for the registration macro, which forwards to CmdRender::render.
static int renderCommand(const QStringList &args) { return CmdRender::render(args); }

TCECV_REGISTER_COMMAND("render", renderCommand,
                       "tcecv render --ini FILE --report ID --month MM [--entity N] [--vinc-grupo G] [--vinc-codigo C]\n"
                       "             [--option NAME=VALUE ...] --pdf OUT [--xlsx OUT] [--csv OUT] [--force]\n"
                       "                              one report to PDF; prints the page count; --force replaces a file that is not a PDF;\n"
                       "                              --xlsx/--csv: the report's data as a spreadsheet (amounts as numbers)")
