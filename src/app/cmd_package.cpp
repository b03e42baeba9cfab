// tcecv package: the month's monthly reports as PDFs, one per annex, and one
// combined PDF with a bookmark per annex.
#include "commands.h"
#include "config.h"
#include "errormessages.h"
#include "errors.h"
#include "firebird.h"
#include "monthly/package.h"
#include "reportcontext.h"
#include "session.h"
#include "signatories.h"
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

int toMonth(const QString &text)
{
    bool ok = false;
    const int m = text.trimmed().toInt(&ok);
    return ok && m >= 1 && m <= 12 ? m : 0;
}

QString worded(const AppError &e)
{
    const ErrorMessages::ErrorBox box = ErrorMessages::messageFor(e);
    return box.text.isEmpty() ? e.message() : box.text;
}

int packageCommand(const QStringList &args)
{
    const int month = toMonth(Commands::option(args, QStringLiteral("--month")));
    const QString out = Commands::option(args, QStringLiteral("--out"));
    if (!month || out.isEmpty())
        return Commands::fail(QStringLiteral("uso: tcecv package --ini ARQUIVO --month MM [--entity N] [--vinc-grupo G] "
                                             "[--vinc-codigo C] [--option NOME=VALOR ...] --out PASTA"),
                              2);
    Database conexao;
    ReportContext ctx;
    ctx.db = &conexao;
    try {
        Session::connect(conexao);
    } catch (const Session::StartupError &e) {
        return Commands::fail(e.message);
    } catch (const AppError &e) {
        return Commands::fail(worded(e));
    }
    try {
        Session::openSettings(ctx);
        ctx.ANO = Session::AnoBase();
        Session::setMonth(ctx, month, ctx.MEXER().trimmed().isEmpty() ? ctx.ANO : ctx.MEXER());
        ctx.EmpresaSel = Commands::option(args, QStringLiteral("--entity")).trimmed();
        if (!ctx.EmpresaSel.isEmpty()) {
            // The entity is typed by the user: its name comes from the database, and it must be a number.
            const int emp = toIntStrict(ctx.EmpresaSel);
            const Dataset e = conexao.query(QStringLiteral("select NOME from TABEMPRESA where EMPRESA = ?"), {emp});
            if (e.isEmpty())
                return Commands::fail(QStringLiteral("Entidade %1 não encontrada.").arg(ctx.EmpresaSel));
            ctx.NomeEmpresaSel = e.text(0, QStringLiteral("NOME"));
        }
        ctx.VinGrupoSel = Commands::option(args, QStringLiteral("--vinc-grupo"));
        ctx.VinCodigoSel = Commands::option(args, QStringLiteral("--vinc-codigo"));
        for (const QString &o : Commands::options(args, QStringLiteral("--option"))) {
            const qsizetype eq = o.indexOf(u'=');
            if (eq > 0)
                ctx.options.insert(o.left(eq), o.mid(eq + 1));
        }
        reopenCdsCargos(ctx);

        const reports::package::Result res = reports::package::build(ctx, out, Retorna_Diretorio(QStringLiteral("RTM")));
        const QDir dir(out);
        int failed = 0;
        for (const reports::package::Part &p : res.parts) {
            if (p.error.isEmpty()) {
                std::printf("%s\t%d\n", QDir::toNativeSeparators(dir.filePath(p.fileName)).toUtf8().constData(), p.pages);
            } else {
                ++failed;
                Commands::fail(p.caption + QStringLiteral(": ") + p.error);
            }
        }
        if (!res.combinedPath.isEmpty())
            std::printf("%s\t%d\n", QDir::toNativeSeparators(res.combinedPath).toUtf8().constData(), res.combinedPages);
        if (res.parts.isEmpty())
            return Commands::fail(QStringLiteral("Nenhum relatório mensal disponível."));
        return failed ? 1 : 0;
    } catch (const AppError &e) {
        return Commands::fail(worded(e));
    }
}

}

TCECV_REGISTER_COMMAND("package", packageCommand,
                       "tcecv package --ini FILE --month MM [--entity N] [--vinc-grupo G] [--vinc-codigo C] [--option NAME=VALUE ...] --out DIR\n"
                       "                              every monthly report of the month: one PDF each and a combined PDF")
