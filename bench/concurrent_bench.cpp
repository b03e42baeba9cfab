// The statements of each report module with more than one: one after another
// on the one attachment, against all at once (Database::queryAll), which is
// what a module gains by sending them together. The slowest statement alone
// is the floor of "at once".
#include "benchcommon.h"
#include "framework/reportmodule.h"
#include <QApplication>
#include <sys/resource.h>
#include <thread>

namespace {
const char *kUsage = "usage: concurrent_bench [WHERE] [MONTH] [RUNS] [--year YYYY] [--only ID[,ID...]] [--threads N]\n"
                     "  For every report module of the registry with two statements or more (or\n"
                     "  those named by --only), month MONTH (default 12): its slowest statement\n"
                     "  alone, its statements one after another and all at once on up to N\n"
                     "  attachments (default: the cores), RUNS times each (default 3), ms as\n"
                     "  min/median/max, with the process CPU ms of the fastest run of each.\n"
                     "  The two are alternated run by run; gain = minimum one by one / minimum at\n"
                     "  once, paired = the median of the runs' own ratios. seq CPU = CPU ms one by\n"
                     "  one, busiest = CPU ms of the busier thread at once (this one or the\n"
                     "  others together; medians): bound = their ratio, the gain with a free core\n"
                     "  per thread, whatever the machine's load (exact for 2 at once).\n"
                     "  Before and after: the cores the process got while threads spun (a shared\n"
                     "  machine gives less than its cores).\n"
                     "  WHERE defaults to large.\n";

double cpuMs(int who = RUSAGE_SELF)
{
    rusage u{};
    getrusage(who, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// The cores this process gets while n threads spin for a while: on a shared
// machine, what "at once" can win at best at that moment.
double coresFor(int n)
{
    const double c0 = cpuMs();
    QElapsedTimer t;
    t.start();
    std::vector<std::thread> spin;
    for (int i = 0; i < n; ++i)
        spin.emplace_back([&t] {
            while (t.elapsed() < 400) {
            }
        });
    for (std::thread &s : spin)
        s.join();
    return (cpuMs() - c0) / t.elapsed();
}

void printCores(int n)
{
    std::printf("cores got by 1 and by %d spinning threads: %.2f, %.2f\n", n, coresFor(1), coresFor(n));
}

// The embedded engine runs a statement in the thread that sends it, so the
// CPU of this thread and of the others during "at once" is each side's
// work: with a free core each, the wall time would be the larger of the two.
struct Timing {
    std::vector<double> wall, cpu, own;
    void add(const std::function<void()> &fn)
    {
        const double c0 = cpuMs(), t0 = cpuMs(RUSAGE_THREAD);
        QElapsedTimer t;
        t.start();
        fn();
        wall.push_back(t.nsecsElapsed() / 1e6);
        own.push_back(cpuMs(RUSAGE_THREAD) - t0);
        cpu.push_back(cpuMs() - c0);
    }
    size_t fastest() const { return size_t(std::min_element(wall.begin(), wall.end()) - wall.begin()); }
    double cpuOfMin() const { return cpu[fastest()]; }
    // The busier thread's CPU, median over the runs (load-independent).
    double busiestThread() const
    {
        std::vector<double> v;
        for (size_t i = 0; i < cpu.size(); ++i)
            v.push_back(std::max(own[i], cpu[i] - own[i]));
        return bench::stats(v).median;
    }
};
}

int main(int argc, char **argv)
{
    if (bench::help(argc, argv, (std::string(kUsage) + bench::kTargetHelp).c_str()))
        return 0;
    bench::headless();
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QStringList only = bench::takeOption(args, "--only").split(u',', Qt::SkipEmptyParts);
    const int threads = bench::takeOption(args, "--threads").toInt();
    bench::Run run;
    if (const int rc = bench::start(args, "concurrent_bench", kUsage, true, run))
        return rc;
    ReportContext &ctx = run.ctx;
    Database &db = run.target->db;
    if (threads > 0)
        db.setParallelism(threads);
    std::printf("%s, %02d/%s; %d runs, %d at once, ms as min/median/max (CPU ms of the fastest run)\n",
                qPrintable(run.target->description), run.month, qPrintable(run.target->year), run.runs, db.parallelism());
    printCores(db.parallelism());
    std::printf("%-20s %4s %20s %28s %28s %6s %6s %8s %8s %6s\n", "report", "stmt", "slowest alone", "one by one", "at once",
                "gain", "paired", "seq CPU", "busiest", "bound");
    for (const QString &id : reports::Registry::ids()) {
        if (!only.isEmpty() && !only.contains(id))
            continue;
        try {
            const QList<reports::Statement> statements = reports::Registry::create(id)->statements(ctx);
            if (statements.size() < 2)
                continue;
            std::vector<QueryRequest> list;
            for (const reports::Statement &s : statements)
                list.push_back({s.sql, {}, s.name});
            double slowest = 0;
            for (const QueryRequest &r : list)
                slowest = std::max(slowest, bench::timed(run.runs, [&] { db.query(r.sql); }).min);
            // Alternated, so that a change of the machine's load falls on both.
            Timing seq, all;
            std::vector<double> gains;
            for (int i = 0; i < run.runs; ++i) {
                seq.add([&] {
                    for (const QueryRequest &r : list)
                        db.query(r.sql);
                });
                all.add([&] { db.queryAll(list); });
                gains.push_back(seq.wall.back() / all.wall.back());
            }
            const bench::Stats s = bench::stats(seq.wall), a = bench::stats(all.wall);
            const double seqCpu = bench::stats(seq.cpu).median, busiest = all.busiestThread();
            std::printf("%-20s %4zu %20.0f %20s (%5.0f) %20s (%5.0f) %6.2f %6.2f %8.0f %8.0f %6.2f\n", qPrintable(id), list.size(),
                        slowest, bench::mmm(s, 0).constData(), seq.cpuOfMin(), bench::mmm(a, 0).constData(), all.cpuOfMin(),
                        a.min > 0 ? s.min / a.min : 0, bench::stats(gains).median, seqCpu, busiest,
                        busiest > 0 ? seqCpu / busiest : 0);
        } catch (const AppError &e) {
            std::printf("%-20s FAILED: %s\n", qPrintable(id), qPrintable(e.message().left(200).replace(u'\r', u' ')));
        }
        std::fflush(stdout);
    }
    printCores(db.parallelism());
    return 0;
}
