// Time of Demonstrativos I, IA and V to IX on a database: their statements
// alone, the build and the render to PDF; for VIII also each statement, as
// written and as the program sends it.
#include "benchcommon.h"
#include "demonstratives/dmt08.h"
#include "framework/reportmodule.h"
#include "render.h"
#include "signatories.h"
#include <QApplication>

namespace {
const char *kUsage = "usage: demonstratives_bench [WHERE] [MONTH] [RUNS] [--year YYYY]\n"
                     "  Demonstrativos I, IA and V to IX for MONTH (default 12) of the database's\n"
                     "  year: statements alone, build, render to PDF, RUNS times each (default 3),\n"
                     "  in milliseconds as min/median/max; then each statement of VIII. WHERE\n"
                     "  defaults to large.\n";
}

int main(int argc, char **argv)
{
    // A true result from bench::help ends the program with status 0, before any application object
    // or database connection exists.
    if (bench::help(argc, argv, (std::string(kUsage) + bench::kTargetHelp).c_str()))
        return 0;
    bench::headless();
    // A full QApplication rather than a QCoreApplication, since the render to PDF draws text, and
    // Qt's font and painting classes need a GUI application object.
    QApplication app(argc, argv);
    bench::Run run;
    // The program name is dropped from the arguments; any nonzero code from bench::start becomes
    // the exit status, and on zero run holds the target, context, month and run count used below.
    if (const int rc = bench::start(app.arguments().mid(1), "demonstratives_bench", kUsage, true, run))
        return rc;
    std::unique_ptr<bench::Target> &target = run.target;
    ReportContext &ctx = run.ctx;
    const int runs = run.runs;
    const int month = run.month;
    // Each COUNT(*) is a separate query whose first cell is read, printed only as context for the
    // timings; they are not part of any timed figure.
    std::printf("%s, %02d/%s: DESPES %d, PT_MOVBEM %d, ICADREQ %d, DESALD %d rows; %d runs, ms as min/median/max\n",
                qPrintable(target->description), month, qPrintable(target->year),
                target->db.query("SELECT COUNT(*) FROM DESPES").value(0, 0).toInt(),
                target->db.query("SELECT COUNT(*) FROM PT_MOVBEM").value(0, 0).toInt(),
                target->db.query("SELECT COUNT(*) FROM ICADREQ").value(0, 0).toInt(),
                target->db.query("SELECT COUNT(*) FROM DESALD").value(0, 0).toInt(), runs);
    std::printf("%-9s %22s %22s %22s %7s %9s\n", "report", "SQL ms", "build ms", "render ms", "pages", "PDF KB");

    for (const char *id : {"TFDMT01", "TFDMT1A", "TFDMT05", "TFDMT06", "TFDMT07", "TFDMT08", "TFDMT09"}) {
        std::vector<double> sql, build, render;
        int pages = 0;
        qint64 bytes = 0;
        // A false result from bench::reported ends the program with status 1, so the first report
        // that fails stops the remaining ones.
        if (!bench::reported([&] {
            for (int i = 0; i < runs; ++i) {
                // Each run creates a new module; the SQL phase sends every statement the module
                // lists and discards each result, so it measures the database alone.
                auto m = reports::Registry::create(id);
                QElapsedTimer t;
                t.start();
                for (const reports::Statement &s : m->statements(ctx))
                    target->db.query(s.sql);
                // Nanoseconds divided by 1e6 keep the fraction, e.g. 1 234 567 ns is recorded as
                // 1.234567 ms.
                sql.push_back(t.nsecsElapsed() / 1e6);
                t.restart();
                // The build phase repeats the module's queries itself, so build time includes the
                // database work already timed above.
                reports::ReportJob job(*m, ctx, QString());
                std::vector<rpt::Document> docs = reports::buildDocuments(*m, ctx, job);
                build.push_back(t.nsecsElapsed() / 1e6);
                t.restart();
                // Reset on every run, so the printed pages and size are those of the last run, not
                // a total over all runs.
                pages = 0;
                bytes = 0;
                for (const rpt::Document &d : docs) {
                    bytes += rpt::pdfBytes(d).size();
                    pages += d.pageCount();
                }
                render.push_back(t.nsecsElapsed() / 1e6);
            }
        }))
            return 1;
        // Bytes are shown in KB with no decimals, e.g. 153 600 bytes prints as 150.
        std::printf("%-9s %22s %22s %22s %7d %9.0f\n", id, bench::mmm(bench::stats(sql)).constData(),
                    bench::mmm(bench::stats(build)).constData(), bench::mmm(bench::stats(render)).constData(), pages, bytes / 1024.0);
        std::fflush(stdout);
    }

    // VIII statement by statement: as written, and as sent.
    std::printf("\nTFDMT08 statements   %22s %22s %7s\n", "as written ms", "as sent ms", "rows");
    // Both lists are read with the same index, so sent must have at least as many statements as
    // written, in the same order, for each row to compare the same statement.
    const QList<reports::Statement> written = dmt08::Module::writtenStatements(ctx), sent = dmt08::Module().statements(ctx);
    for (qsizetype i = 0; i < written.size(); ++i) {
        int rows = 0;
        if (!bench::reported([&] {
            // The row count is taken from the written form only; the sent form's result is
            // discarded.
            const bench::Stats a = bench::timed(runs, [&] { rows = target->db.query(written[i].sql).rowCount(); });
            const bench::Stats b = bench::timed(runs, [&] { target->db.query(sent[i].sql); });
            std::printf("%-20s %22s %22s %7d\n", qPrintable(written[i].name), bench::mmm(a).constData(), bench::mmm(b).constData(), rows);
        }))
            return 1;
    }
    return 0;
}
