// Time of Demonstrativo XXV and Quadros I to III on a database: the
// statements each build sends, then the whole build + render to PDF; and
// Quadro III's rows read as one statement with correlated sub-selects, the
// form its grouped read replaces.
#include "benchcommon.h"
#include "procurement/dmt25.h"
#include "procurement/quadro_i.h"
#include "procurement/quadro_ii.h"
#include "procurement/quadro_iii.h"
#include "render.h"
#include <QApplication>

namespace {
const char *kUsage = "usage: procurement_bench [WHERE] [MONTH] [RUNS] [--year YYYY] [--one-statement]\n"
                     "  Demonstrativo XXV and Quadros I to III of MONTH (default 12) of the database's year:\n"
                     "  the statements each build sends, and build + PDF, RUNS times each (default 3),\n"
                     "  in milliseconds as min/median/max. --one-statement also times Quadro III's\n"
                     "  rows as one statement with correlated sub-selects (once). WHERE defaults to large.\n";

// A label for the table and a factory that returns a new module each time it is called.
struct Entry {
    const char *name;
    std::function<std::unique_ptr<reports::ReportModule>()> make;
};
}

int main(int argc, char **argv)
{
    if (bench::help(argc, argv, (std::string(kUsage) + bench::kTargetHelp).c_str()))
        return 0;
    bench::headless();
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // Removed before bench::start reads the remaining arguments.
    const bool oneStatement = args.removeAll("--one-statement") > 0;
    bench::Run run;
    if (const int rc = bench::start(args, "procurement_bench", kUsage, true, run))
        return rc;
    std::unique_ptr<bench::Target> &target = run.target;
    ReportContext &ctx = run.ctx;
    const int runs = run.runs;
    const int month = run.month;
    Database &db = target->db;
    std::printf("%s, %02d/%s: DESPES %d, DESLIQ %d, RATEIO_PAGAMENTO %d, CADLIC %d rows; %d runs, ms as min/median/max\n",
                qPrintable(target->description), month, qPrintable(target->year),
                db.query("SELECT COUNT(*) FROM DESPES").value(0, 0).toInt(), db.query("SELECT COUNT(*) FROM DESLIQ").value(0, 0).toInt(),
                db.query("SELECT COUNT(*) FROM RATEIO_PAGAMENTO").value(0, 0).toInt(),
                db.query("SELECT COUNT(*) FROM CADLIC").value(0, 0).toInt(), runs);

    const Entry entries[] = {
        {"Demonst. XXV", [] { return std::make_unique<dmt25::Module>(); }},
        {"Quadro I", [] { return std::make_unique<quadro_i::Module>(); }},
        {"Quadro II", [] { return std::make_unique<quadro_ii::Module>(); }},
        {"Quadro III", [] { return std::make_unique<quadro_iii::Module>(); }},
    };
    std::printf("%-12s %8s %22s %22s %7s %9s\n", "entry", "rows", "SQL ms", "build+PDF ms", "pages", "PDF KB");
    for (const Entry &e : entries) {
        try {
            // A probe module supplies the statement list once, outside the timing, so the SQL
            // column times only the queries.
            std::unique_ptr<reports::ReportModule> probe = e.make();
            const QList<reports::Statement> statements = probe->statements(ctx);
            int rows = 0;
            // Reset every run; only the statement named cdsDados sets the printed row count, so it
            // stays 0 if a module has none by that name.
            const bench::Stats sql = bench::timed(runs, [&] {
                rows = 0;
                for (const reports::Statement &s : statements) {
                    const int n = db.query(s.sql).rowCount();
                    if (s.name == QLatin1String("cdsDados"))
                        rows = n;
                }
            });
            int pages = 0;
            qsizetype bytes = 0;
            const bench::Stats all = bench::timed(runs, [&] {
                // A new module per timed run. Only the first document is measured for pages and
                // PDF size, so buildDocuments must return at least one.
                std::unique_ptr<reports::ReportModule> m = e.make();
                reports::ReportJob job(*m, ctx, QString());
                std::vector<rpt::Document> docs = reports::buildDocuments(*m, ctx, job);
                pages = docs.front().pageCount();
                bytes = rpt::pdfBytes(docs.front()).size();
            });
            std::printf("%-12s %8d %22s %22s %7d %9lld\n", e.name, rows, bench::mmm(sql, 0).constData(), bench::mmm(all, 0).constData(), pages,
                        static_cast<long long>(bytes / 1024));
            std::fflush(stdout);
        } catch (const AppError &err) {
            std::fprintf(stderr, "%s: %s\n", e.name, qPrintable(err.message()));
            return 1;
        }
    }
    // Quadro III's statements one by one, then its build, layout and PDF apart: where its time goes.
    try {
        quadro_iii::Module m;
        {
            std::shared_ptr<Dataset> data;
            // The data read is timed alone; the build below reads it again, as the printed line
            // says.
            const bench::Stats open = bench::timed(1, [&] { data = quadro_iii::openData(ctx); });
            reports::ReportJob job(m, ctx, QString());
            std::vector<rpt::Document> docs;
            const bench::Stats laid = bench::timed(1, [&] { docs = reports::buildDocuments(m, ctx, job); });
            // Uses the docs filled by the previous lambda, so it must run after it.
            const bench::Stats pdf = bench::timed(1, [&] { rpt::pdfBytes(docs.front()); });
            std::printf("  Quadro III data %s ms, build+layout %s ms (data included), PDF %s ms\n", bench::mmm(open, 0).constData(),
                        bench::mmm(laid, 0).constData(), bench::mmm(pdf, 0).constData());
        }
        // Each statement is sent once with its own time and row count, showing which one takes the
        // time.
        for (const reports::Statement &s : m.statements(ctx)) {
            int rows = 0;
            const bench::Stats t = bench::timed(1, [&] { rows = db.query(s.sql).rowCount(); });
            std::printf("  Quadro III %-16s %8d rows %10s ms\n", qPrintable(s.name), rows, bench::mmm(t, 0).constData());
        }
    } catch (const AppError &err) {
        std::fprintf(stderr, "Quadro III statements: %s\n", qPrintable(err.message()));
        return 1;
    }
    if (oneStatement) {
        try {
            int rows = 0;
            // Run once only, and only on request.
            const bench::Stats one = bench::timed(1, [&] { rows = db.query(quadro_iii::completoSql(ctx)).rowCount(); });
            std::printf("Quadro III as one statement with correlated sub-selects: %d rows, %s ms\n", rows, bench::mmm(one, 0).constData());
        } catch (const AppError &err) {
            std::fprintf(stderr, "Quadro III one statement: %s\n", qPrintable(err.message()));
            return 1;
        }
    }
    return 0;
}
