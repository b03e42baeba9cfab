// tcecv render: one report built as its window would build it, written to a
// PDF; prints the page count.
#include "cmd_render.h"
#include "cmdcontext.h"
#include "commands.h"
#include "errors.h"
#include "firebird.h"
#include "framework/reportmodule.h"
#include "render.h"
#include <QFileInfo>
#include <cstdio>

namespace CmdRender {

int renderWithContext(ReportContext &ctx, const QString &reportId, const QString &pdfPath, QString *error, int *pages)
{
    std::unique_ptr<reports::ReportModule> module = reports::Registry::create(reportId);
    if (!module) {
        *error = QStringLiteral("Relatório desconhecido: %1").arg(reportId);
        return 2;
    }
    const QString tag = ctx.option(QStringLiteral("Tag"));
    if (!tag.isEmpty())
        ctx.tag = toIntStrict(tag);
    reports::ReportJob job = reports::ReportJob::forContext(*module, ctx);
    const std::vector<rpt::Document> docs = reports::buildDocuments(*module, ctx, job);
    for (const QString &notice : job.notices())
        std::fprintf(stderr, "%s\n", QString(notice).replace(u'\r', u'\n').toUtf8().constData());
    std::vector<const rpt::Document *> ptrs;
    int total = 0;
    for (const rpt::Document &d : docs) {
        ptrs.push_back(&d);
        total += d.pageCount();
    }
    rpt::writePdf(ptrs, pdfPath);
    *pages = total;
    return 0;
}

int render(const QStringList &args)
{
    if (const int rc = Commands::rejectUnknownFlags(args, {QStringLiteral("--ini"), QStringLiteral("--month"), QStringLiteral("--entity"), QStringLiteral("--vinc-grupo"), QStringLiteral("--vinc-codigo"), QStringLiteral("--option"), QStringLiteral("--report"), QStringLiteral("--pdf")},
                                                    {QStringLiteral("--force")}))
        return rc;
    const QString id = Commands::option(args, QStringLiteral("--report"));
    int month = CmdContext::toMonth(Commands::option(args, QStringLiteral("--month")));
    const QString out = Commands::option(args, QStringLiteral("--pdf"));
    // The calendars are fixed documents: any month will do when none is given.
    if (!month && !args.contains(QStringLiteral("--month"))) {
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
    if (id.isEmpty() || !month || out.isEmpty())
        return Commands::fail(QStringLiteral("uso: tcecv render --ini ARQUIVO --report ID --month MM [--entity N] "
                                             "[--vinc-grupo G] [--vinc-codigo C] [--option NOME=VALOR ...] --pdf SAIDA [--force]"),
                              2);
    if (!reports::Registry::has(id))
        return Commands::fail(QStringLiteral("Relatório desconhecido: %1").arg(id), 2);
    {
        // A mistyped option would silently print the window's default.
        const QStringList known = reports::Registry::create(id)->optionNames();
        for (const QString &o : Commands::options(args, QStringLiteral("--option"))) {
            const QString name = o.left(o.indexOf(u'='));
            if (o.indexOf(u'=') > 0 && name != QStringLiteral("Tag") && !known.contains(name))
                return Commands::fail(QStringLiteral("Opção desconhecida para %1: %2 (opções: %3)")
                                          .arg(id, name, (known + QStringList{QStringLiteral("Tag")}).join(QStringLiteral(", "))),
                                      2);
        }
    }
    Database conexao;
    ReportContext ctx;
    if (const int rc = CmdContext::open(args, month, conexao, ctx, true))
        return rc;
    if (const QString refused = CmdContext::refusedTarget(out, args.contains(QStringLiteral("--force"))); !refused.isEmpty())
        return Commands::fail(refused, 2);
    // An old PDF is only ever replaced whole; a new one must not be left half-written.
    if (!QFileInfo::exists(out))
        Commands::removeIfStopped(out);
    try {
        QString error;
        int pages = 0;
        const int rc = renderWithContext(ctx, id, out, &error, &pages);
        if (rc != 0)
            return Commands::fail(error, rc);
        std::printf("%d\n", pages);
        return 0;
    } catch (const AppError &e) {
        return Commands::fail(CmdContext::worded(e));
    }
}

}

static int renderCommand(const QStringList &args) { return CmdRender::render(args); }

TCECV_REGISTER_COMMAND("render", renderCommand,
                       "tcecv render --ini FILE --report ID --month MM [--entity N] [--vinc-grupo G] [--vinc-codigo C]\n"
                       "             [--option NAME=VALUE ...] --pdf OUT [--force]\n"
                       "                              one report to PDF; prints the page count; --force replaces a file that is not a PDF")
