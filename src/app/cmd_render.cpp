// tcecv render: one report built as its window would build it, written to a
// PDF; prints the page count.
#include "cmd_render.h"
#include "commands.h"
#include "errormessages.h"
#include "errors.h"
#include "firebird.h"
#include "framework/reportmodule.h"
#include "render.h"
#include "session.h"
#include "signatories.h"
#include <cstdio>

namespace {

QString worded(const AppError &e)
{
    const ErrorMessages::ErrorBox box = ErrorMessages::messageFor(e);
    return box.text.isEmpty() ? e.message() : box.text;
}

int toMonth(const QString &text)
{
    bool ok = false;
    const int m = text.trimmed().toInt(&ok);
    return ok && m >= 1 && m <= 12 ? m : 0;
}

}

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
    const QString id = Commands::option(args, QStringLiteral("--report"));
    const int month = toMonth(Commands::option(args, QStringLiteral("--month")));
    const QString out = Commands::option(args, QStringLiteral("--pdf"));
    if (id.isEmpty() || !month || out.isEmpty())
        return Commands::fail(QStringLiteral("uso: tcecv render --ini ARQUIVO --report ID --month MM [--entity N] "
                                             "[--vinc-grupo G] [--vinc-codigo C] [--option NOME=VALOR ...] --pdf SAIDA"),
                              2);
    if (!reports::Registry::has(id))
        return Commands::fail(QStringLiteral("Relatório desconhecido: %1").arg(id), 2);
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
            // Typed by the user: must be a number, and its name comes from the database.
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
            if (eq <= 0)
                return Commands::fail(QStringLiteral("Opção inválida: %1 (use NOME=VALOR)").arg(o), 2);
            ctx.options.insert(o.left(eq), o.mid(eq + 1));
        }
        // As the main window does on every catalogue click.
        reopenCdsCargos(ctx);
        QString error;
        int pages = 0;
        const int rc = renderWithContext(ctx, id, out, &error, &pages);
        if (rc != 0)
            return Commands::fail(error, rc);
        std::printf("%d\n", pages);
        return 0;
    } catch (const AppError &e) {
        return Commands::fail(worded(e));
    }
}

}

static int renderCommand(const QStringList &args) { return CmdRender::render(args); }

TCECV_REGISTER_COMMAND("render", renderCommand,
                       "tcecv render --ini FILE --report ID --month MM [--entity N] [--vinc-grupo G] [--vinc-codigo C]\n"
                       "             [--option NAME=VALUE ...] --pdf OUT     one report to PDF; prints the page count")
