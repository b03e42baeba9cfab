// Time and peak memory of the bank reports (Demonstrativos II to IV, Anexos
// XVIII/XVII and XIX), build and render to PDF, on a database.
#include "benchcommon.h"
#include "demonstratives/dmt04.h"
#include "framework/reportmodule.h"
#include "render.h"
#include "rtf/defaultmodel.h"
#include "signatories.h"
#include <QApplication>
#include <QFile>

namespace {
// Usage text, printed by --help and by bench::start when the month is out of range.
const char *kUsage = "usage: bank_bench [WHERE] [MONTH] [RUNS] [--year YYYY]\n"
                     "  The bank reports of MONTH (default 12) of the database's year, built and\n"
                     "  rendered to PDF RUNS times each (default 3), in milliseconds as\n"
                     "  min/median/max. WHERE defaults to large.\n";
}

int main(int argc, char **argv)
{
    if (bench::help(argc, argv, (std::string(kUsage) + bench::kTargetHelp).c_str()))
        return 0;
    bench::headless();
    QApplication app(argc, argv);
    bench::Run run;
    if (const int rc = bench::start(app.arguments().mid(1), "bank_bench", kUsage, true, run))
        return rc;
    std::unique_ptr<bench::Target> &target = run.target;
    ReportContext &ctx = run.ctx;
    const int runs = run.runs;
    const int month = run.month;
    QTemporaryDir tmp; // the term's default model
    installDefaultModel(tmp.path());
    std::printf("%s, %02d/%s: ORDCAI %d rows; %d runs, ms as min/median/max\n", qPrintable(target->description), month,
                qPrintable(target->year), target->db.query("SELECT COUNT(*) FROM ORDCAI").value(0, 0).toInt(), runs);
    std::printf("%-16s %22s %22s %22s %7s %9s %8s\n", "report", "SQL ms", "build ms", "render ms", "pages", "PDF KB", "peak MB");

    // Five reports; only TFrmAnexo_XIX is run with both print types, so six rows are printed in
    // all.
    const char *ids[] = {"TFDMT02", "TFDMT03", "TFDMT04", "TFrmAnexo_XVIII", "TFrmAnexo_XIX"};
    for (const char *id : ids) {
        for (const char *tipo : {"1", "2"}) {
            // Every report other than TFrmAnexo_XIX runs only with TipoImpressao "1".
            if (QString(id) != "TFrmAnexo_XIX" && QString(tipo) == "2")
                continue;
            // Set in the shared context before both the SQL and the build timings, so both see the
            // same print type.
            ctx.options["TipoImpressao"] = tipo;
            // What the build sends, alone.
            std::vector<double> sql;
            // Timed by hand rather than with bench::timed; each run includes creating the module
            // and producing its statements.
            for (int i = 0; i < runs; ++i) {
                QElapsedTimer t;
                t.start();
                for (const reports::Statement &st : reports::Registry::create(id)->statements(ctx))
                    target->db.query(st.sql);
                sql.push_back(t.nsecsElapsed() / 1e6);
            }
            // Reset after the SQL runs, so the peak MB column covers the build and render runs.
            bench::resetPeak();
            std::vector<double> build, render;
            int pages = 0;
            qint64 bytes = 0;
            try {
                for (int i = 0; i < runs; ++i) {
                    auto m = reports::Registry::create(id);
                    // dynamic_cast yields null for every other module type, so only the dmt04
                    // module gets the folder.
                    if (auto *d = dynamic_cast<dmt04::Module *>(m.get()))
                        d->tdFolder = tmp.path();
                    // The timer starts after the module is created and the folder is set, so build
                    // time spans only ReportJob and buildDocuments.
                    QElapsedTimer t;
                    t.start();
                    reports::ReportJob job(*m, ctx, QString());
                    std::vector<rpt::Document> docs = reports::buildDocuments(*m, ctx, job);
                    build.push_back(t.nsecsElapsed() / 1e6);
                    // Restarted so that render time covers pdfBytes of every returned document.
                    t.restart();
                    // Zeroed on each run, so the printed figures are the last run's totals summed
                    // over all of its documents.
                    pages = 0;
                    bytes = 0;
                    for (const rpt::Document &d : docs) {
                        bytes += rpt::pdfBytes(d).size();
                        pages += d.pageCount();
                    }
                    render.push_back(t.nsecsElapsed() / 1e6);
                }
            } catch (const AppError &e) {
                std::fprintf(stderr, "%s: %s\n", id, qPrintable(e.message()));
                return 1;
            }
            QString name = id;
            if (name == "TFrmAnexo_XIX")
                name += QString(" (%1)").arg(tipo);
            // mmm uses its default of one decimal here; KB is bytes / 1024.0 printed without
            // decimals, and peak MB is printed with one.
            std::printf("%-16s %22s %22s %22s %7d %9.0f %8.1f\n", qPrintable(name), bench::mmm(bench::stats(sql)).constData(),
                        bench::mmm(bench::stats(build)).constData(),
                        bench::mmm(bench::stats(render)).constData(), pages, bytes / 1024.0, bench::peakMb());
            std::fflush(stdout);
        }
    }
    return 0;
}
