// tcecv package: the month's monthly reports as PDFs, one per annex, and one
// combined PDF with a bookmark per annex, the consistency check's page in front;
// with --annual, the year's annual annexes and demonstratives the same way.
#include "cmdcontext.h"
#include "commands.h"
#include "config.h"
#include "errors.h"
#include "firebird.h"
#include "monthly/package.h"
#include "reportcontext.h"
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

int packageCommand(const QStringList &args)
{
    // Value flags are in the first list; --force, --annual and --pdfa stand alone.
    if (const int rc = Commands::rejectUnknownFlags(args, {QStringLiteral("--ini"), QStringLiteral("--month"), QStringLiteral("--entity"), QStringLiteral("--vinc-grupo"), QStringLiteral("--vinc-codigo"), QStringLiteral("--option"), QStringLiteral("--out"), QStringLiteral("--max-mb")}, {QStringLiteral("--force"), QStringLiteral("--annual"), QStringLiteral("--pdfa")}))
        return rc;
    reports::package::Options options;
    options.pdfA = args.contains(QStringLiteral("--pdfa"));
    if (args.contains(QStringLiteral("--max-mb"))) {
        const QString typed = Commands::option(args, QStringLiteral("--max-mb"));
        bool ok = false;
        // A comma decimal is accepted, so "2,5" reads as 2.5. The !(x > 0) form also refuses a
        // NaN, which the comparison x <= 0 would let through.
        options.maxMb = QString(typed).replace(u',', u'.').toDouble(&ok);
        if (!ok || !(options.maxMb > 0) || options.maxMb > 1e6)
            return Commands::fail(QStringLiteral("Tamanho inválido: \"%1\" (use um número de MB maior que zero)").arg(typed), 2);
    }
    const bool annual = args.contains(QStringLiteral("--annual"));
    // The annual set takes no month: December's signatories, the whole year.
    const int month = annual ? 12 : CmdContext::toMonth(Commands::option(args, QStringLiteral("--month")));
    const QString out = Commands::option(args, QStringLiteral("--out"));
    if (!annual && args.contains(QStringLiteral("--month")) && !month) {
        // Name the value typed, not only the form.
        const QString typed = Commands::option(args, QStringLiteral("--month"));
        return Commands::fail(QStringLiteral("Mês inválido: \"%1\" (use 01 a 12)").arg(typed), 2);
    }
    if (!month || out.isEmpty())
        return Commands::fail(QStringLiteral("uso: tcecv package --ini ARQUIVO --month MM [--entity N] [--vinc-grupo G] "
                                             "[--vinc-codigo C] [--option NOME=VALOR ...] --out PASTA [--max-mb N] [--pdfa] [--force]\n"
                                             "     tcecv package --ini ARQUIVO --annual --out PASTA [--max-mb N] [--pdfa] [--force]"),
                              2);
    Database conexao;
    ReportContext ctx;
    if (const int rc = CmdContext::open(args, month, conexao, ctx, false))
        return rc;
    {
        // Every file the package will write, checked before anything is built.
        const QDir target(out);
        const bool force = args.contains(QStringLiteral("--force"));
        // The combined file goes first, so files.front() below is the name that the cut parts are
        // derived from.
        QStringList files{annual ? reports::package::annualCombinedFileName(ctx) : reports::package::combinedFileName(ctx)};
        for (const reports::package::Part &p : annual ? reports::package::annualParts() : reports::package::monthlyParts())
            files << p.fileName;
        // With --max-mb the combined PDF may be cut into numbered files. It is not known yet how
        // many there will be, so all names from 1 to 99 are checked.
        if (options.maxMb > 0)
            for (int n = 1; n <= 99; ++n)
                files << reports::package::partFileName(files.front(), n);
        // The first refused name ends the command with code 2, before any report is built.
        for (const QString &f : files)
            if (const QString refused = CmdContext::refusedTarget(target.filePath(f), force); !refused.isEmpty())
                return Commands::fail(refused, 2);
    }
    try {
        const QString rtm = Retorna_Diretorio(QStringLiteral("RTM"));
        // A line per report on standard error, as it starts; the files go to standard output.
        const QList<reports::package::Part> planned = annual ? reports::package::annualParts() : reports::package::monthlyParts();
        // done counts the parts already started, and the line names the one now starting. For
        // example, done 0 of 12 prints "[1/12]" and the first caption. Once done reaches all, or
        // goes past the planned list, the closing line is printed.
        const auto progress = [&planned](int done, int all) {
            if (done < all && done < planned.size())
                std::fprintf(stderr, "[%d/%d] %s\n", done + 1, all, planned[done].caption.toUtf8().constData());
            else
                std::fprintf(stderr, "[%d/%d] %s\n", all, all, "concluído");
            std::fflush(stderr);
        };
        const reports::package::Result res = annual ? reports::package::buildAnnual(ctx, out, rtm, options, progress)
                                                    : reports::package::build(ctx, out, rtm, options, progress);
        const QDir dir(out);
        int failed = 0;
        // A failed part is reported and the rest still print; the count of failures decides exit
        // code 1.
        for (const reports::package::Part &p : res.parts) {
            for (const QString &notice : p.notices)
                std::fprintf(stderr, "%s\n", QString(notice).replace(u'\r', u'\n').toUtf8().constData());
            if (p.error.isEmpty()) {
                std::printf("%s\t%d\n", QDir::toNativeSeparators(dir.filePath(p.fileName)).toUtf8().constData(), p.pages);
            } else {
                ++failed;
                Commands::fail(p.caption + QStringLiteral(": ") + p.error);
            }
        }
        // The check's page opens the combined file; a divergence is told, not fatal.
        if (!res.checkError.isEmpty())
            Commands::fail(QStringLiteral("Conferência: ") + res.checkError);
        else if (!res.divergent.isEmpty())
            Commands::fail(QStringLiteral("Conferência: divergente em ") + res.divergent.join(QStringLiteral("; ")));
        // When the combined file was cut, its pieces are listed in its place; otherwise the single
        // combined file is listed if there is one.
        if (!res.combinedParts.isEmpty()) {
            for (const auto &[path, pages] : res.combinedParts)
                std::printf("%s\t%d\n", QDir::toNativeSeparators(path).toUtf8().constData(), pages);
        } else if (!res.combinedPath.isEmpty()) {
            std::printf("%s\t%d\n", QDir::toNativeSeparators(res.combinedPath).toUtf8().constData(), res.combinedPages);
        }
        // Having no parts at all is an error, even though nothing failed.
        if (res.parts.isEmpty())
            return Commands::fail(annual ? QStringLiteral("Nenhum relatório anual disponível.")
                                         : QStringLiteral("Nenhum relatório mensal disponível."));
        return failed ? 1 : 0;
    } catch (const AppError &e) {
        // An AppError here gives the default exit code of Commands::fail, not 2.
        return Commands::fail(CmdContext::worded(e));
    }
}

}

TCECV_REGISTER_COMMAND("package", packageCommand,
                       "tcecv package --ini FILE --month MM [--entity N] [--vinc-grupo G] [--vinc-codigo C] [--option NAME=VALUE ...] --out DIR\n"
                       "              [--max-mb N] [--pdfa] [--force]\n"
                       "                              every monthly report of the month: one PDF each and a combined PDF\n"
                       "                              (cut into files of at most N MB; PDF/A-1b)\n"
                       "tcecv package --ini FILE --annual --out DIR [--max-mb N] [--pdfa] [--force]\n"
                       "                              the year's annual annexes and demonstratives: one PDF each and a combined PDF\n"
                       "                              (cut and PDF/A-1b as for the month)")
