// Generates a demo database and times it, then runs every statement of the
// report modules on it (or on a database given) and prints the slowest ten.
#include "benchcommon.h"
#include "framework/reportmodule.h"
#include <QCoreApplication>
#include <QFile>

namespace {
// Usage text for both forms: generating a demo database, or opening an existing database file or
// installation.
const char *kUsage =
    "usage: db_bench [small|medium|large] [FOLDER] [--keep] [--no-statements] [--reuse] [--year Y] [--seed N] [--runs N]\n"
    "       db_bench FDB|INI|DIR [--runs N]\n"

    "  Generates a demo database of the size (default large) in FOLDER (default a\n"
    "  temporary one; --keep leaves it there) and times it; --reuse times the\n"
    "  statements on the database FOLDER already holds. Given a database file or an\n"
    "  installation, nothing is generated. Then every report module's statement runs\n"
    "  on March of the database's own year, N times (default 3), and the slowest ten\n"
    "  are printed with their milliseconds as min/median/max.\n";
}

int main(int argc, char **argv)
{
    if (bench::help(argc, argv, kUsage))
        return 0;
    bench::headless();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // Flags are removed from args so the positional arguments index from 0; removeAll counts every
    // occurrence.
    const bool keep = args.removeAll("--keep") > 0;
    // Statements are run unless --no-statements appears.
    const bool statements = args.removeAll("--no-statements") == 0;
    const bool reuse = args.removeAll("--reuse") > 0;
    // Removes a "NAME VALUE" pair and returns the value; it returns def when the name is absent,
    // and a non-numeric value gives 0 through toInt.
    auto take = [&](const QString &name, int def) {
        const int at = int(args.indexOf(name));
        if (at < 0)
            return def;
        const int v = args.value(at + 1).toInt();
        args.remove(at, 2);
        return v;
    };
    const int givenYear = take("--year", 0);
    const quint32 seed = static_cast<quint32>(take("--seed", 20170101));
    // The number of runs has a minimum of 1.
    const int runs = std::max(1, take("--runs", 3));
    bench::banner("db_bench");
    const QString size = args.value(0, "large");
    // Only the three size words generate a database; any other argument goes to bench::open as a
    // database file, configuration file or folder.
    const bool generate = size == "small" || size == "medium" || size == "large";
    QTemporaryDir tmp; // outlives the connection to a database generated in it
    // With --keep the folder and the generated file stay on disk after exit.
    tmp.setAutoRemove(!keep);
    std::unique_ptr<bench::Target> target;
    if (!bench::reported([&] {
        QString where = size;
        if (generate) {
            // FOLDER is the second positional argument; without it the temporary folder is used.
            const QString folder = args.size() > 1 ? args.at(1) : tmp.path();
            DemoOptions o;
            o.size = size;
            if (givenYear)
                o.year = givenYear;
            o.seed = seed;
            o.overwrite = true;
            where = QDir(folder).filePath(QStringLiteral("VAXO%1_%2.FDB").arg(o.year).arg(size));
            QElapsedTimer t;
            t.start();
            qint64 last = 0;
            // Prints each step's total elapsed time and the time since the previous step, then
            // records now as the new last.
            o.progress = [&](int done, int all) {
                const qint64 now = t.elapsed();
                std::printf("  step %d/%d  %.1f s (+%.1f s)\n", done, all, now / 1000.0, (now - last) / 1000.0);
                std::fflush(stdout);
                last = now;
            };
            // Generation is skipped only with --reuse and an existing file; otherwise overwrite
            // rebuilds it.
            if (!reuse || !QFile::exists(where)) {
                ConnectionParams c;
                c.user = "SYSDBA";
                createDemoDatabase(where, o, c);
                std::printf("generate %s: %.1f s (one run), file %.1f MB\n", qPrintable(size), t.elapsed() / 1000.0,
                            QFile(where).size() / 1048576.0);
                std::fflush(stdout);
            }
            if (keep)
                std::printf("kept in %s\n", qPrintable(where));
        }
        // Called without a demo year: a generated file is opened as a .FDB, so its year comes from
        // CADCLI, or else from the first four digits of its name.
        target = bench::open(where);
    }))
        return 1;
    Database &db = target->db;
    const int year = target->year.toInt();
    std::printf("%s, year %d\n", qPrintable(target->description), year);
    for (const char *table : {"CONDIA", "DESPES", "ORDCAI", "RECEIT", "RATEIO_PAGAMENTO", "DESLIQ"})
        std::printf("  %-18s %d rows\n", table, db.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).value(0, 0).toInt());
    if (!statements)
        return 0;

    struct Timing {
        QString id;
        bench::Stats ms;
        int rows;
    };
    std::vector<Timing> times;
    // Two passes, each with a fresh March context: unfiltered, then with EmpresaSel "1" and both
    // vinculation selections set to "001".
    for (bool filtered : {false, true}) {
        ReportContext ctx;
        bench::monthContext(*target, ctx, 3);
        if (filtered) {
            ctx.EmpresaSel = QStringLiteral("1");
            ctx.VinGrupoSel = ctx.VinCodigoSel = QStringLiteral("001");
        }
        for (const QString &id : reports::Registry::ids()) {
            for (const reports::Statement &s : reports::Registry::create(id)->statements(ctx)) {
                const QString name = id + u' ' + s.name + (filtered ? QStringLiteral(" (filtered)") : QString());
                // rows stays -1 when the statement fails on its first run.
                int rows = -1;
                bool failed = false;
                const bench::Stats ms = bench::timed(runs, [&] {
                    // After a failure the remaining runs return at once, so the error prints once
                    // and the statement's timing stays near zero.
                    if (failed)
                        return;
                    try {
                        rows = db.query(s.sql).rowCount();
                    } catch (const AppError &e) {
                        failed = true;
                        std::printf("FAILED %s: %s\n", qPrintable(name), qPrintable(e.message().left(200)));
                    }
                });
                // Failed statements stay in the list with their near-zero times.
                times.push_back({name, ms, rows});
            }
        }
    }
    // Sorted by median, slowest first.
    std::sort(times.begin(), times.end(), [](const Timing &a, const Timing &b) { return a.ms.median > b.ms.median; });
    std::printf("slowest statements on March %d, %d runs each, ms as min/median/max:\n", year, runs);
    // The ten slowest are printed, or fewer when there are fewer statements.
    for (size_t i = 0; i < std::min<size_t>(10, times.size()); ++i)
        std::printf("  %24s  %6d rows  %s\n", bench::mmm(times[i].ms).constData(), times[i].rows, qPrintable(times[i].id));
    return 0;
}
