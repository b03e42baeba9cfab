// Time and peak memory of the annual Anexos I to XI on a database: each
// one's statement alone, then the whole build + render to PDF.
#include "benchcommon.h"
#include "annual/anexo_anual.h"
#include "render.h"
#include "signatories.h"
#include <QApplication>
#include <QFile>

namespace {
// Usage text; unlike the monthly benchmarks it takes no MONTH argument.
const char *kUsage = "usage: annual_bench [WHERE] [RUNS] [--year YYYY]\n"
                     "  the annual Anexos I to XI of the database's year: their statement alone and\n"
                     "  build + PDF, RUNS times each (default 3), in milliseconds as min/median/max.\n"
                     "  WHERE defaults to large.\n";
}

int main(int argc, char **argv)
{
    if (bench::help(argc, argv, (std::string(kUsage) + bench::kTargetHelp).c_str()))
        return 0;
    bench::headless();
    QApplication app(argc, argv);
    bench::Run run;
    // false means no MONTH is read, so run.month stays at its default of 12 and the context is
    // December of the year; RUNS then comes from the second positional argument.
    if (const int rc = bench::start(app.arguments().mid(1), "annual_bench", kUsage, false, run))
        return rc;
    std::unique_ptr<bench::Target> &target = run.target;
    ReportContext &ctx = run.ctx;
    const int runs = run.runs;
    Database &db = target->db;
    std::printf("%s, %s: DESPES %d, ORDCAI %d, CONDIA %d, CADEST %d rows; %d runs, ms as min/median/max\n",
                qPrintable(target->description), qPrintable(target->year), db.query("SELECT COUNT(*) FROM DESPES").value(0, 0).toInt(),
                db.query("SELECT COUNT(*) FROM ORDCAI").value(0, 0).toInt(), db.query("SELECT COUNT(*) FROM CONDIA").value(0, 0).toInt(),
                db.query("SELECT COUNT(*) FROM CADEST").value(0, 0).toInt(), runs);

    std::printf("%-17s %22s %22s %7s %9s %8s\n", "annex", "SQL ms", "build+PDF ms", "pages", "PDF KB", "peak MB");
    // Eleven annexes; the id is the prefix plus the numeral, so "VIII" gives TFrmAnexo_Anual_VIII.
    for (const char *roman : {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI"}) {
        const QString id = QStringLiteral("TFrmAnexo_Anual_") + QLatin1String(roman);
        try {
            // One probe module, created outside the timed lambda, serves every SQL run, so its
            // creation is not timed; statements(ctx) is still called on each run.
            const std::unique_ptr<reports::ReportModule> probe = reports::Registry::create(id);
            const bench::Stats sql = bench::timed(runs, [&] {
                for (const reports::Statement &s : probe->statements(ctx))
                    db.query(s.sql);
            });
            // Reset after the SQL runs so the peak MB column reflects the build+PDF runs.
            bench::resetPeak();
            int pages = 0;
            qsizetype bytes = 0;
            const bench::Stats all = bench::timed(runs, [&] {
                // Created inside the timed lambda, so creating the module counts in the build+PDF
                // time.
                std::unique_ptr<reports::ReportModule> m = reports::Registry::create(id);
                reports::ReportJob job(*m, ctx, QString());
                std::vector<rpt::Document> docs = reports::buildDocuments(*m, ctx, job);
                // Only the first document is counted, and the printed values are those of the last
                // run.
                pages = docs.front().pageCount();
                bytes = rpt::pdfBytes(docs.front()).size();
            });
            // %-5s pads the numeral so that the longest one, "VIII", still aligns the columns.
            std::printf("Anexo Anual %-5s %22s %22s %7d %9lld %8.0f\n", roman, bench::mmm(sql, 0).constData(), bench::mmm(all, 0).constData(),
                        pages, static_cast<long long>(bytes / 1024), bench::peakMb());
            std::fflush(stdout);
        } catch (const AppError &e) {
            // The error names only the numeral and stops the whole benchmark with status 1.
            std::fprintf(stderr, "%s: %s\n", roman, qPrintable(e.message()));
            return 1;
        }
    }
    return 0;
}
