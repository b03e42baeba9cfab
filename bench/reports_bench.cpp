// Every registered report module on one installation and month: the time of
// the statements it says it sends, the time of its whole build + PDF, their
// ratio, its pages and the peak memory of the build. The ratio shows what the
// program adds to what the database must do.
#include "benchcommon.h"
#include "demonstratives/dmt04.h"
#include "framework/reportmodule.h"
#include "render.h"
#include "rtf/defaultmodel.h"
#include <QApplication>

namespace {
const char *kUsage = "usage: reports_bench [WHERE] [MONTH] [RUNS] [--year YYYY] [--only ID[,ID...]] [--threads N]\n"
                     "  Every report module of the registry (or those named by --only) for MONTH\n"
                     "  (default 12) of the database's year: its statements alone (SQL), its build +\n"
                     "  PDF of every layout it prints (all), RUNS times each (default 3), in\n"
                     "  milliseconds as min/median/max; ratio = all / SQL (minimums); pages; peak MB\n"
                     "  of the build runs. Goals flagged: all <= 1000 ms and ratio <= 1.3.\n"
                     "  --threads N: statements a build sends together run N at once (default:\n"
                     "  the cores; 1 runs them one after another).\n"
                     "  WHERE defaults to large.\n";
}

int main(int argc, char **argv)
{
    if (bench::help(argc, argv, (std::string(kUsage) + bench::kTargetHelp).c_str()))
        return 0;
    bench::headless();
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // Without --only, the option is empty and so is this list, which keeps every module in the
    // registry.
    const QStringList only = bench::takeOption(args, "--only").split(u',', Qt::SkipEmptyParts);
    // A missing or non-numeric --threads gives 0, which leaves the database's parallelism as it
    // is.
    const int threads = bench::takeOption(args, "--threads").toInt();
    bench::Run run;
    if (const int rc = bench::start(args, "reports_bench", kUsage, true, run))
        return rc;
    ReportContext &ctx = run.ctx;
    Database &db = run.target->db;
    if (threads > 0)
        db.setParallelism(threads);
    QTemporaryDir tmp; // Demonstrativo IV's default model, as bank_bench uses it
    // tmp lives until main returns, so every Demonstrativo IV build below finds the model in it.
    installDefaultModel(tmp.path());
    std::printf("%s, %02d/%s; %d runs, ms as min/median/max; statements sent together: %d at once\n",
                qPrintable(run.target->description), run.month, qPrintable(run.target->year), run.runs, db.parallelism());
    std::printf("%-20s %4s %20s %20s %6s %6s %8s  %s\n", "report", "stmt", "SQL ms", "all ms", "ratio", "pages", "peak MB", "goal");
    double sumSql = 0, sumAll = 0;
    int failed = 0, missed = 0;
    for (const QString &id : reports::Registry::ids()) {
        if (!only.isEmpty() && !only.contains(id))
            continue;
        try {
            // The statement list comes from a throwaway module once, outside the timing.
            const QList<reports::Statement> statements = reports::Registry::create(id)->statements(ctx);
            const bench::Stats sql = bench::timed(run.runs, [&] {
                for (const reports::Statement &s : statements)
                    db.query(s.sql);
            });
            // Reset before the build runs, so the peak printed covers this module's builds and not
            // its SQL runs or earlier modules.
            bench::resetPeak();
            int pages = 0;
            const bench::Stats all = bench::timed(run.runs, [&] {
                std::unique_ptr<reports::ReportModule> m = reports::Registry::create(id);
                // Only Demonstrativo IV is pointed at the temporary model folder.
                if (auto *d = dynamic_cast<dmt04::Module *>(m.get()))
                    d->tdFolder = tmp.path();
                reports::ReportJob job(*m, ctx, QString());
                // Every document the build prints goes into one PDF. The pointers address elements
                // of docs, which stays alive until the end of the lambda.
                const std::vector<rpt::Document> docs = reports::buildDocuments(*m, ctx, job);
                std::vector<const rpt::Document *> ptrs;
                pages = 0;
                for (const rpt::Document &d : docs) {
                    ptrs.push_back(&d);
                    pages += d.pageCount();
                }
                (void)rpt::pdfBytes(ptrs);
            });
            const double peak = bench::peakMb();
            // Modules without statements of their own (kept rows, fixed texts): no ratio.
            const bool hasSql = !statements.isEmpty();
            // The ratio compares minimums and is 0 when there are no statements or the SQL minimum
            // is 0.
            const double ratio = hasSql && sql.min > 0 ? all.min / sql.min : 0;
            // A module that reaches 1000 ms misses whatever its ratio. With SQL 400 ms and all 560
            // ms the ratio is 1.4 and the difference 160 ms, so it misses; with 100 ms and 140 ms
            // the ratio is also 1.4, but the difference is only 40 ms, so it passes.
            const bool ok = all.min <= 1000 && (!hasSql || ratio <= 1.3 || all.min - sql.min < 50);
            missed += ok ? 0 : 1;
            sumSql += sql.min;
            sumAll += all.min;
            std::printf("%-20s %4lld %20s %20s %6s %6d %8.0f  %s\n", qPrintable(id), static_cast<long long>(statements.size()),
                        hasSql ? bench::mmm(sql, 0).constData() : "-", bench::mmm(all, 0).constData(),
                        hasSql ? QByteArray::number(ratio, 'f', 2).constData() : "-", pages, peak, ok ? "ok" : "MISSED");
        } catch (const AppError &e) {
            // A failure is counted and printed, and the loop goes on to the next module; the
            // message is cut to 200 characters with carriage returns turned into spaces.
            ++failed;
            std::printf("%-20s FAILED: %s\n", qPrintable(id), qPrintable(e.message().left(200).replace(u'\r', u' ')));
        }
        std::fflush(stdout);
    }
    std::printf("sum of minimums: SQL %.0f ms, all %.0f ms; %d missed a goal, %d failed\n"
                "(goal: all <= 1000 ms, and all <= 1.3 x SQL unless the difference is under 50 ms)\n",
                sumSql, sumAll, missed, failed);
    // Only failures set status 1; missed goals show in the table but do not change the exit
    // status.
    return failed ? 1 : 0;
}
