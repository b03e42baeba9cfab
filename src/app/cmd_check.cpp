// tcecv check: the month's cross-report checks, listed with both amounts and
// the difference, optionally printed as a one-page PDF. Exit code 0 only when
// every check agrees.
#include "check/conferencia.h"
#include "cmdcontext.h"
#include "commands.h"
#include <QFileInfo>
#include "displayformat.h"
#include "errors.h"
#include "firebird.h"
#include "render.h"
#include <cstdio>

namespace {

int checkCommand(const QStringList &args)
{
    // The first list holds the flags that take a value and the second holds --force, which stands
    // alone. A nonzero rc is returned as the exit code.
    if (const int rc = Commands::rejectUnknownFlags(args, {QStringLiteral("--ini"), QStringLiteral("--month"), QStringLiteral("--entity"), QStringLiteral("--vinc-grupo"), QStringLiteral("--vinc-codigo"), QStringLiteral("--option"), QStringLiteral("--pdf")}, {QStringLiteral("--force")}))
        return rc;
    // toMonth gives 0 both when --month is absent and when its value cannot be read; the contains
    // test below tells the two cases apart.
    const int month = CmdContext::toMonth(Commands::option(args, QStringLiteral("--month")));
    if (args.contains(QStringLiteral("--month")) && !month) {
        // Name the value typed, not only the form.
        const QString typed = Commands::option(args, QStringLiteral("--month"));
        return Commands::fail(QStringLiteral("Mês inválido: \"%1\" (use 01 a 12)").arg(typed), 2);
    }
    if (!month)
        return Commands::fail(QStringLiteral("uso: tcecv check --ini ARQUIVO --month MM [--entity N] [--vinc-grupo G] "
                                             "[--vinc-codigo C] [--pdf SAIDA [--force]]"),
                              2);
    const QString pdf = Commands::option(args, QStringLiteral("--pdf"));
    Database conexao;
    ReportContext ctx;
    // A nonzero rc from opening the database and context is returned unchanged as the exit code.
    if (const int rc = CmdContext::open(args, month, conexao, ctx, false))
        return rc;
    // The PDF target is refused before any check runs. Only a file that does not exist yet is
    // marked for removal if the command is stopped, so an older file is never deleted.
    if (!pdf.isEmpty()) {
        if (const QString refused = CmdContext::refusedTarget(pdf, args.contains(QStringLiteral("--force"))); !refused.isEmpty())
            return Commands::fail(refused, 2);
        if (!QFileInfo::exists(pdf))
            Commands::removeIfStopped(pdf);
    }
    try {
        const conferencia::Resultado r = conferencia::conferir(ctx);
        const QString mask = QStringLiteral("#,0.00;-#,0.00");
        for (const conferencia::Verificacao &v : r.itens) {
            // Each check prints one tab-separated line: its status, code and title, both amounts
            // and their difference. The amounts use grouped thousands and two decimals.
            std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", v.passou() ? "OK" : "DIVERGENTE", v.codigo.toUtf8().constData(),
                        v.titulo.toUtf8().constData(), DisplayFormat::formatDecimal(v.a, mask).toUtf8().constData(),
                        DisplayFormat::formatDecimal(v.b, mask).toUtf8().constData(),
                        DisplayFormat::formatDecimal(v.diferenca(), mask).toUtf8().constData());
            if (!v.passou() && !v.causa.isEmpty())
                std::printf("\t%s\n", v.causa.toUtf8().constData());
        }
        // Observations and omitted checks are printed as "--" lines and do not change the exit
        // code.
        for (const QString &o : r.observacoes)
            std::printf("--\t%s\n", o.toUtf8().constData());
        for (const QString &o : r.omitidas)
            std::printf("--\t%s: não conferido (relatório ainda não disponível)\n", o.toUtf8().constData());
        if (!pdf.isEmpty())
            rpt::writePdf(conferencia::pagina(ctx, r), pdf);
        // The exit code is 1 when r.ok() is false; usage errors give 2 and an AppError gives 3.
        return r.ok() ? 0 : 1;
    } catch (const AppError &e) {
        return Commands::fail(CmdContext::worded(e), 3);
    }
}

}

TCECV_REGISTER_COMMAND("check", checkCommand,
                       "tcecv check --ini FILE --month MM [--entity N] [--vinc-grupo G] [--vinc-codigo C] [--pdf OUT [--force]]\n"
                       "                              the month's cross-report checks; exit code 0 only if all pass")
