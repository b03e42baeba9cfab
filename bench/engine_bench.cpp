// Figures of the report engine: a synthetic report of N detail rows in three
// nested groups with sums, laid out and rendered to PDF. No database.
#include "benchcommon.h"
#include "layout.h"
#include "render.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

using namespace rpt;

namespace {

const char *kUsage = "usage: engine_bench [ROWS...] [--runs N] [--file | --stream]\n"
                     "  A synthetic report of ROWS detail rows (default 10000 100000) in three\n"
                     "  nested groups, laid out and written to PDF N times (default 3); wall-clock\n"
                     "  milliseconds as min/median/max, average CPU milliseconds per run in brackets.\n"
                     "  --file: laid out whole, then written to a file (as tcecv render did);\n"
                     "  --stream: each page written to the file as it is laid out (tcecv render).\n"
                     "  Peak MB is the process's high-water mark: run one mode and size per process\n"
                     "  to compare them.\n";

// Row i falls in ORG i/20000, UNID i/2000 and CODLO i/200, zero-padded to widths 2, 3 and 7. Since
// 20000 and 2000 are multiples of 2000 and 200, each CODLO block lies inside one UNID and each
// UNID inside one ORG; e.g. i = 45678 gives "02", "022", "0000228" and FICHA 45679.
std::shared_ptr<Dataset> makeData(int rows)
{
    auto ds = std::make_shared<Dataset>(QStringLiteral("d"));
    ds->addField("ORG", FieldType::String, 2);
    ds->addField("UNID", FieldType::String, 3);
    ds->addField("CODLO", FieldType::String, 7);
    ds->addField("FICHA", FieldType::Integer);
    ds->addField("NOME", FieldType::String, 60);
    ds->addField("VALOR1", FieldType::Double);
    ds->addField("VALOR2", FieldType::Decimal, 0, 4);
    ds->addField("VALOR3", FieldType::Double);
    // Room for every row is reserved before the loop, so appending does not grow the storage step
    // by step.
    ds->reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const int org = i / 20000, unid = i / 2000, local = i / 200;
        // VALOR1 cycles through 97 values and VALOR2 through 89. VALOR3 is 0 on every 13th row and
        // otherwise -(i % 31) * 10.5, e.g. i = 14 gives -147, so the blankZero columns below meet
        // zeros.
        ds->appendRow({QStringLiteral("%1").arg(org, 2, 10, QLatin1Char('0')), QStringLiteral("%1").arg(unid, 3, 10, QLatin1Char('0')),
                       QStringLiteral("%1").arg(local, 7, 10, QLatin1Char('0')), i + 1,
                       QStringLiteral("DOTAÇÃO ORÇAMENTÁRIA NÚMERO %1").arg(i + 1), (i % 97) * 1234.56,
                       QVariant::fromValue(Decimal(qint64(i % 89) * 98765, 4)), (i % 13 == 0) ? 0.0 : -(i % 31) * 10.5});
    }
    return ds;
}

// The dataset is bound under the same name as the pipeline, "d". The page header, three groups,
// detail, summary and page footer are all placed in the paper's printable width w.
Report makeReport(std::shared_ptr<Dataset> ds)
{
    Report r;
    r.pipeline = "d";
    r.bind("d", std::move(ds));
    const double w = r.paper.printableWidth();
    r.pageHeader.height = 18;
    r.pageHeader.label("cli", {0, 0, w, 6}, "PREFEITURA MUNICIPAL DE TESTE").setFont("Roman 6cpi", 14, true).center();
    r.pageHeader.label("tit", {0, 7, 60, 5}, "ANEXO VIII").setFont("Draft 10cpi", 12, true);
    // Right-aligned page N of M in a 40-wide box whose right edge is at w.
    r.pageHeader.system("pg", {w - 40, 0, 40, 4}, SystemVarType::PageNofM).right();
    r.pageHeader.hline("l", 0, 17, w);
    // Groups are added in the order of their nesting in makeData, ORG outside UNID outside CODLO,
    // so every group break falls on a block boundary.
    const char *levels[] = {"ORG", "UNID", "CODLO"};
    for (const char *lv : levels) {
        Group &g = r.addGroup(lv, lv);
        g.header.height = 4;
        g.header.dbText("k", {0, 0, 30, 4}, lv).bold();
        g.footer.height = 4;
        g.footer.label("t", {0, 0, 60, 4}, QStringLiteral("Total %1").arg(lv)).bold();
        // Sum columns start at 110, 141 and 172, the same x as the detail's value columns, so each
        // total sits under its column.
        g.footer.sum("s1", {110, 0, 30, 4}, "VALOR1").fmt("#,0.00;-#,0.00").right();
        g.footer.sum("s2", {141, 0, 30, 4}, "VALOR2").fmt("#,0.00;-#,0.00").right();
        g.footer.sum("s3", {172, 0, 30, 4}, "VALOR3").fmt("#,0.00;-#,0.00").right();
    }
    r.detail.height = 3.5;
    r.detail.dbText("ficha", {0, 0, 15, 3.5}, "FICHA");
    r.detail.dbText("nome", {16, 0, 90, 3.5}, "NOME");
    r.detail.dbText("v1", {110, 0, 30, 3.5}, "VALOR1").fmt("#,0.00;-#,0.00").right().blankZero();
    r.detail.dbText("v2", {141, 0, 30, 3.5}, "VALOR2").fmt("#,0.00;-#,0.00").right().blankZero();
    r.detail.dbText("v3", {172, 0, 30, 3.5}, "VALOR3").fmt("#,0.00;-#,0.00").right().blankZero();
    // The vertical rule at x 108 sits between the name column (16 + 90 = 106) and the first value
    // column at 110.
    r.detail.vline("r1", 108, 0, 3.5).growWithBand();
    r.summary.height = 5;
    r.summary.label("t", {0, 0, 60, 4}, "Total Geral").bold();
    // The grand total sums VALOR1 only.
    r.summary.sum("s1", {110, 0, 30, 4}, "VALOR1").fmt("#,0.00;-#,0.00").right();
    r.pageFooter.height = 6;
    r.pageFooter.hline("l", 0, 0.5, w);
    r.pageFooter.label("q", {0, 1.2, 80, 4}, "Quendaro S/C Ltda. Software").italic();
    return r;
}

// Process CPU time of every thread in the process, in milliseconds, e.g. 2 s and 500 000 000 ns
// give 2500.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// ru_maxrss is the high-water mark of the process and never goes down. A later size in the same
// run therefore reports at least the peak of every earlier one, as the usage warns.
long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}

int main(int argc, char **argv)
{
    if (bench::help(argc, argv, kUsage))
        return 0;
    bench::headless();
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 3;
    // Runs are at least 1: "--runs 0" or a value that is not a number gives 1.
    if (const QString r = bench::takeOption(args, "--runs"); !r.isNull())
        runs = std::max(1, r.toInt());
    // Both flags are removed so they are not read as sizes; when both are given, the streaming
    // branch is taken.
    const bool toFile = args.removeAll("--file") > 0;
    const bool stream = args.removeAll("--stream") > 0;
    QList<int> sizes;
    // Any remaining argument that parses to a positive integer is a row count; anything else is
    // ignored.
    for (const QString &a : args)
        if (a.toInt() > 0)
            sizes << a.toInt();
    if (sizes.isEmpty())
        sizes = {10000, 100000};
    bench::banner("engine_bench");
    // The file modes print their own table and return, so the in-memory timings below run only
    // without --file and --stream.
    if (toFile || stream) {
        // Every run and every size overwrites the same bench.pdf; the directory and file are
        // deleted when dir leaves scope.
        QTemporaryDir dir;
        const QString path = dir.filePath("bench.pdf");
        std::printf("%d runs, %s; wall-clock ms as min/median/max, average CPU ms per run in brackets.\n", runs,
                    stream ? "pages streamed to the file" : "document laid out whole, then written to the file");
        std::printf("%8s %7s %9s %26s %9s %8s\n", "rows", "pages", "data ms", "layout+pdf ms [cpu]", "pages/s", "peak MB");
        for (int rows : sizes) {
            QElapsedTimer t;
            t.start();
            auto ds = makeData(rows);
            const qint64 dataMs = t.elapsed();
            Report r = makeReport(ds);
            std::vector<double> ms;
            double cpu = 0;
            int pages = 0;
            for (int i = 0; i < runs; ++i) {
                QElapsedTimer wt;
                wt.start();
                const double c0 = cpuMs();
                if (stream) {
                    // layoutToPdf takes a list of reports and returns one page count per report;
                    // front() is this report's.
                    pages = layoutToPdf({&r}, path).front();
                } else {
                    Document doc = layout(r);
                    writePdf(doc, path);
                    pages = doc.pageCount();
                }
                ms.push_back(wt.nsecsElapsed() / 1e6);
                cpu += cpuMs() - c0;
            }
            const bench::Stats st = bench::stats(ms);
            // Pages per second use the median wall time, floored at 1 ms so a sub-millisecond
            // median cannot divide by zero; e.g. 5000 pages in 2500 ms gives 2000.
            std::printf("%8d %7d %9lld %17s [%6.0f] %9.0f %8.1f\n", rows, pages, dataMs, bench::mmm(st, 0).constData(), cpu / runs,
                        pages * 1000.0 / std::max(1.0, st.median), peakKb() / 1024.0);
            std::fflush(stdout);
        }
        return 0;
    }
    std::printf("%d runs; wall-clock ms as min/median/max, average CPU ms per run in brackets (the machine may be shared).\n", runs);
    std::printf("%8s %7s %9s %26s %26s %9s %12s %14s %8s\n", "rows", "pages", "data ms", "layout ms [cpu]", "pdf ms [cpu]",
                "pages/s", "first pg ms", "preview 1st ms", "peak MB");
    for (int rows : sizes) {
        QElapsedTimer t;
        t.start();
        auto ds = makeData(rows);
        const qint64 dataMs = t.elapsed();

        Report r = makeReport(ds);
        std::vector<double> layoutMs, pdfMs, firstMs, previewMs;
        double layoutCpu = 0, pdfCpu = 0;
        int pages = 0;
        for (int i = 0; i < runs; ++i) {
            qint64 firstPageMs = -1;
            LayoutOptions opt;
            QElapsedTimer lt;
            // Called as pages finish; only page 0 records the milliseconds since lt started. If
            // page 0 is never reported, -1 is what gets recorded.
            opt.pageFinished = [&](const Document &, int page) {
                if (page == 0)
                    firstPageMs = lt.elapsed();
            };
            lt.start();
            const double c0 = cpuMs();
            Document doc = layout(r, opt);
            layoutMs.push_back(lt.nsecsElapsed() / 1e6);
            layoutCpu += cpuMs() - c0;
            // The preview draws page 1 (at screen size) as soon as the layout
            // pass has finished it, while the rest is still being laid out.
            QElapsedTimer pt;
            pt.start();
            // Page 1 is drawn at 96 dpi only after the whole layout. The preview figure is
            // therefore estimated as the time page 0 finished plus this drawing time, not measured
            // in a real preview.
            QImage first = pageImage(doc, 0, 96);
            firstMs.push_back(double(firstPageMs));
            previewMs.push_back(firstPageMs + pt.nsecsElapsed() / 1e6);

            QElapsedTimer wt;
            wt.start();
            const double c1 = cpuMs();
            // The PDF is built in memory, so this column has no file I/O, unlike the --file mode.
            const QByteArray pdf = pdfBytes(doc);
            pdfMs.push_back(wt.nsecsElapsed() / 1e6);
            pdfCpu += cpuMs() - c1;
            pages = doc.pageCount();
            (void)first;
            (void)pdf;
        }
        const bench::Stats lay = bench::stats(layoutMs), pdf = bench::stats(pdfMs);
        // Pages per second here divide by the sum of the layout and PDF medians, again floored at
        // 1 ms.
        std::printf("%8d %7d %9lld %17s [%6.0f] %17s [%6.0f] %9.0f %12.0f %14.0f %8.1f\n", rows, pages, dataMs,
                    bench::mmm(lay, 0).constData(), layoutCpu / runs, bench::mmm(pdf, 0).constData(), pdfCpu / runs,
                    pages * 1000.0 / std::max(1.0, lay.median + pdf.median), bench::stats(firstMs).median,
                    bench::stats(previewMs).median, peakKb() / 1024.0);
        std::fflush(stdout);
    }
    return 0;
}
