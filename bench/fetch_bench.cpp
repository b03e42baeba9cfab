// What the dataset layer adds to the database: the statements of the report
// modules that return the most values, each fetched bare (rows read, none
// kept) and into a Dataset, on one installation and month.
#include "benchcommon.h"
#include "framework/reportmodule.h"
#include <QCoreApplication>
#include <ctime>

namespace {
const char *kUsage = "usage: fetch_bench [WHERE] [MONTH] [RUNS] [--year YYYY] [--top N]\n"
                     "  Runs every statement of every report module once for MONTH (default 12) of\n"
                     "  the database's year, then times the N (default 6) that return the most values\n"
                     "  (rows x columns): a bare fetch of every row, and the fetch into a Dataset, RUNS\n"
                     "  times each (default 3, alternated), wall-clock milliseconds as min/median/max\n"
                     "  and the minimum CPU milliseconds of the process; added = Dataset CPU / bare\n"
                     "  CPU - 1, and per value. WHERE defaults to large.\n";

// Process CPU time in milliseconds, as in engine_bench.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// Wall-clock and CPU milliseconds of each run of fn (the embedded engine
// runs in this process: its CPU counts, other programs' does not).
std::pair<bench::Stats, bench::Stats> timedCpu(int runs, const std::function<void()> &fn)
{
    // Each run reads both clocks around fn alone. With the engine in this process, CPU includes
    // its query work.
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const double c = cpuMs();
        fn();
        cpu.push_back(cpuMs() - c);
        wall.push_back(t.nsecsElapsed() / 1e6);
    }
    return {bench::stats(wall), bench::stats(cpu)};
}

// One statement found by the probe pass: "module id, space, statement name", its SQL, and the row
// and column counts from that single run.
struct Candidate {
    QString name, sql;
    int rows = 0, cols = 0;
};
}

int main(int argc, char **argv)
{
    if (bench::help(argc, argv, (std::string(kUsage) + bench::kTargetHelp).c_str()))
        return 0;
    bench::headless();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int top = 6;
    // Top is at least 1; "--top 0" or a value that is not a number gives 1.
    if (const QString n = bench::takeOption(args, "--top"); !n.isNull())
        top = std::max(1, n.toInt());
    bench::Run run;
    if (const int rc = bench::start(args, "fetch_bench", kUsage, true, run))
        return rc;
    Database &db = run.target->db;
    std::vector<Candidate> all;
    for (const QString &id : reports::Registry::ids()) {
        // Every statement of every module runs once. Any that throw AppError are dropped silently
        // and never become candidates.
        for (const reports::Statement &s : reports::Registry::create(id)->statements(run.ctx)) {
            try {
                const Dataset d = db.query(s.sql);
                all.push_back({id + u' ' + s.name, s.sql, d.rowCount(), d.fieldCount()});
            } catch (const AppError &) {
            }
        }
    }
    // Descending by rows × columns in 64 bits, since e.g. 100 000 rows × 25 000 columns is 2.5e9,
    // past the int limit.
    std::sort(all.begin(), all.end(), [](const Candidate &a, const Candidate &b) {
        return qint64(a.rows) * a.cols > qint64(b.rows) * b.cols;
    });
    std::printf("%s, %02d/%s; %d runs, ms as min/median/max\n", qPrintable(run.target->description), run.month,
                qPrintable(run.target->year), run.runs);
    std::printf("%-36s %8s %5s %18s %18s %11s %11s %7s %9s\n", "statement", "rows", "cols", "bare ms", "Dataset ms", "bare cpu",
                "Dataset cpu", "added", "ns/value");
    // At most top rows; fewer if fewer statements succeeded.
    for (size_t i = 0; i < std::min<size_t>(size_t(top), all.size()); ++i) {
        const Candidate &c = all[i];
        // Alternated, so that neither always runs on the cache the other warmed.
        std::vector<double> bw, bc, fw, fc;
        for (int r = 0; r < run.runs; ++r) {
            // Each call times a single run, so its min is just that run. Bare and Dataset fetches
            // alternate within every r, and the per-run values are gathered in bw, bc, fw and fc.
            const auto b = timedCpu(1, [&] { db.scan(c.sql); });
            const auto f = timedCpu(1, [&] { db.query(c.sql); });
            bw.push_back(b.first.min);
            bc.push_back(b.second.min);
            fw.push_back(f.first.min);
            fc.push_back(f.second.min);
        }
        const bench::Stats bare = bench::stats(bw), full = bench::stats(fw), bareCpu = bench::stats(bc), fullCpu = bench::stats(fc);
        // Computed in double so large products do not overflow.
        const double values = double(c.rows) * c.cols;
        // Added is the Dataset CPU over the bare CPU, minus 1, as a percentage: bare 200 ms and
        // Dataset 260 ms give 30%. Per value, the 60 ms difference × 1e6 over 1 000 000 values
        // gives 60 ns; with zero values it prints 0.
        std::printf("%-36s %8d %5d %18s %18s %11.0f %11.0f %6.0f%% %9.0f\n", qPrintable(c.name.left(36)), c.rows, c.cols,
                    bench::mmm(bare, 0).constData(), bench::mmm(full, 0).constData(), bareCpu.min, fullCpu.min,
                    (fullCpu.min / bareCpu.min - 1) * 100, values > 0 ? (fullCpu.min - bareCpu.min) * 1e6 / values : 0.0);
        std::fflush(stdout);
    }
    return 0;
}
