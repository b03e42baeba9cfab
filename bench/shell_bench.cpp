// What a catalogue click and the fund-link dialog cost on a database:
// reopening the signatories (nineteen look-ups) and loading the link list.
#include "benchcommon.h"
#include "fundlink.h"
#include "signatories.h"
#include <QCoreApplication>

namespace {
const char *kUsage = "usage: shell_bench [WHERE] [REPETITIONS] [--year YYYY]\n"
                     "  Signatories and fund-link look-ups on the last day of March of the\n"
                     "  database's year, REPETITIONS times each (default 50) after one warm-up\n"
                     "  run, in milliseconds as min/median/max. WHERE defaults to small.\n";
}

int main(int argc, char **argv)
{
    // The shared target help is appended to this tool's usage. The temporary string lives until
    // the end of the full expression, so the pointer from c_str stays valid during the call.
    if (bench::help(argc, argv, (std::string(kUsage) + bench::kTargetHelp).c_str()))
        return 0;
    bench::headless();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int demoYear = 0;
    // The year option is taken before the positional arguments are read; a non-numeric value gives
    // 0, the same as no option.
    if (const QString y = bench::takeOption(args, "--year"); !y.isNull())
        demoYear = y.toInt();
    const QString where = args.value(0, "small");
    const int reps = std::max(1, args.value(1, "50").toInt());
    bench::banner("shell_bench");
    // The whole measurement runs inside the lambda; when bench::reported returns false the program
    // exits with status 1.
    if (!bench::reported([&] {
        std::unique_ptr<bench::Target> target = bench::open(where, demoYear);
        Database &db = target->db;
        // Each measurement runs once untimed and then reps timed times, and the min/median/max of
        // the timed runs is printed.
        auto time = [&](const char *what, const std::function<void()> &fn) {
            fn(); // warm the page cache and the statement paths
            std::printf("%-40s %s ms\n", what, bench::mmm(bench::timed(reps, fn), 3).constData());
        };
        ReportContext ctx;
        ctx.db = &db;
        // The look-ups are made as of 31 March of the target's year: "31/03/" followed by
        // target->year.
        ctx.DATACARGO = QStringLiteral("31/03/") + target->year;
        int statements = 0;
        // Wraps the query so that the one untimed reopening below can count the statements it
        // issues. That run happens before EmpresaSel is set, so the count is for no selected
        // entity.
        const LookupQuery counting = [&](const QString &sql) {
            ++statements;
            return db.query(sql, {}, "qraux");
        };
        reopenCdsCargos(ctx, counting);
        std::printf("%s, %s; %d repetitions, ms as min/median/max; %d statements per reopening without entity\n",
                    qPrintable(target->description), qPrintable(ctx.DATACARGO), reps, statements);
        time("CdsCargos, all entities", [&] { reopenCdsCargos(ctx); });
        // From here on the signatory look-ups are limited to entity 1.
        ctx.EmpresaSel = "1";
        time("CdsCargos, entity 1", [&] { reopenCdsCargos(ctx); });
        const LookupQuery q = lookupOn(db);
        int rows = 0;
        // rows keeps the row count of the last timed run, and the next line prints it.
        time("fund-link list, all", [&] { rows = fundlink::carrega(q, "", false).rowCount(); });
        std::printf("  (%d rows)\n", rows);
        time("fund-link list, with record or account", [&] { rows = fundlink::carrega(q, "", true).rowCount(); });
        std::printf("  (%d rows)\n", rows);
        const QString words = "CONV;ESCOLAR";
        time("fund-link search \"CONV;ESCOLAR\"", [&] { rows = fundlink::carrega(q, words, false).rowCount(); });
        std::printf("  (%d rows)\n", rows);
    }))
        return 1;
    return 0;
}
