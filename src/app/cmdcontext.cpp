/*
 * Prepares what a headless verb needs before it runs: a database connection, a reporting context
 * for one month with the command-line filters, and a check on each output path. open() must run
 * first. It connects, installs the stop handlers and fills ctx. refusedTarget() then reads the
 * session's base year to find the database file it must never overwrite. Failures become exit
 * codes through Commands::fail, and an AppError is worded by worded() as its message box would
 * word it.
 */
#include "cmdcontext.h"
#include "config.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "commands.h"
#include "errormessages.h"
#include "session.h"
#include "signatories.h"

namespace CmdContext {

// The trimmed text must parse whole as an integer from 1 to 12. For example " 3" gives 3, while
// "13", "" or "3a" give 0, so 0 serves as the not-a-month value.
int toMonth(const QString &text)
{
    bool ok = false;
    const int m = text.trimmed().toInt(&ok);
    return ok && m >= 1 && m <= 12 ? m : 0;
}

// Falls back to the error's own message when ErrorMessages has no wording for it (empty text).
QString worded(const AppError &e)
{
    const ErrorMessages::ErrorBox box = ErrorMessages::messageFor(e);
    return box.text.isEmpty() ? e.message() : box.text;
}

int open(const QStringList &args, int month, Database &conexao, ReportContext &ctx, bool strictOptions)
{
    // ctx keeps a pointer to the caller's Database, so conexao must outlive every use of ctx.
    ctx.db = &conexao;
    try {
        Session::connect(conexao);
        // Installed after connect, so these handlers replace the ones the database client set up
        // while loading, rather than the other way round.
        Commands::stopOnSignals();
    } catch (const Session::StartupError &e) {
        // A StartupError carries a message ready to print, while any other AppError from
        // connecting is worded first. Either way nothing of ctx is filled.
        return Commands::fail(e.message);
    } catch (const AppError &e) {
        return Commands::fail(worded(e));
    }
    try {
        Session::openSettings(ctx);
        ctx.ANO = Session::AnoBase();
        // The month's year is MEXER when it holds more than blanks, otherwise the base year ANO.
        Session::setMonth(ctx, month, ctx.MEXER().trimmed().isEmpty() ? ctx.ANO : ctx.MEXER());
        ctx.EmpresaSel = Commands::option(args, QStringLiteral("--entity")).trimmed();
        if (!ctx.EmpresaSel.isEmpty()) {
            // Typed by the user: must be a number, and its name comes from the database.
            const int emp = toIntStrict(ctx.EmpresaSel);
            // The typed entity number is the query parameter. An unknown number exits with code 1
            // instead of leaving the name empty.
            const Dataset e = conexao.query(QStringLiteral("select NOME from TABEMPRESA where EMPRESA = ?"), {emp});
            if (e.isEmpty())
                return Commands::fail(QStringLiteral("Entidade %1 não encontrada.").arg(ctx.EmpresaSel));
            ctx.NomeEmpresaSel = e.text(0, QStringLiteral("NOME"));
        }
        ctx.VinGrupoSel = Commands::option(args, QStringLiteral("--vinc-grupo"));
        ctx.VinCodigoSel = Commands::option(args, QStringLiteral("--vinc-codigo"));
        // Each "--option NAME=VALUE" is split at its first '=', so "a=b=c" stores "a" with "b=c".
        // A text with no '=' or starting with '=' (eq 0) is skipped, or exits with code 2 under
        // strictOptions.
        for (const QString &o : Commands::options(args, QStringLiteral("--option"))) {
            const qsizetype eq = o.indexOf(u'=');
            if (eq > 0)
                ctx.options.insert(o.left(eq), o.mid(eq + 1));
            else if (strictOptions)
                return Commands::fail(QStringLiteral("Opção inválida: %1 (use NOME=VALOR)").arg(o), 2);
        }
        // As the main window does on every catalogue click.
        reopenCdsCargos(ctx);
    } catch (const AppError &e) {
        return Commands::fail(worded(e));
    }
    return 0;
}

QString refusedTarget(const QString &path, bool force)
{
    const QFileInfo target(path);
    // Only a path that exists in no form passes here. A dangling link goes on, fails isFile() and
    // is refused.
    if (!target.exists() && !target.isSymLink())
        return QString();
    const QString shown = QDir::toNativeSeparators(target.absoluteFilePath());
    if (!target.isFile())
        return QStringLiteral("O destino \"%1\" existe e não é um arquivo comum; não será gravado.").arg(shown);
    // The database may be named by its local folder or by the server's path.
    const QString canonical = target.canonicalFilePath();
    const QString file = QStringLiteral("VAXO") + Session::AnoBase().trimmed() + QStringLiteral(".FDB");
    // The directories for codes "D" and "B" are compared by canonical path, so a link or relative
    // path to the database is still refused. A code whose directory cannot be resolved (AppError)
    // is skipped.
    for (const QString &code : {QStringLiteral("D"), QStringLiteral("B")}) {
        QFileInfo db;
        try {
            db = QFileInfo(Retorna_Diretorio(code) + file);
        } catch (const AppError &) {
            continue;
        }
        if (db.exists() && db.canonicalFilePath() == canonical)
            return QStringLiteral("O destino \"%1\" é a base de dados; não será gravado.").arg(shown);
    }
    // With force, any regular file other than the database may be replaced.
    if (force)
        return QString();
    QFile f(path);
    // Without force, an existing file passes only if it can be opened for reading and is empty or
    // starts with "%PDF-". An unreadable file is refused as well.
    if (!f.open(QIODevice::ReadOnly) || (f.size() > 0 && !f.read(5).startsWith("%PDF-")))
        return QStringLiteral("O arquivo \"%1\" já existe e não é um PDF; use --force para substituí-lo.").arg(shown);
    return QString();
}

}
