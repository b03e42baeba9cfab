// Time and peak memory of the monthly Anexos III to XVI on a
// database: their statements alone, then the whole build + render to PDF.
#include "benchcommon.h"
#include "monthly/anexo_xii.h"
#include "render.h"
#include "signatories.h"
#include <QApplication>
#include <QFile>

namespace {
// Usage text that --help prints with bench::kTargetHelp appended, and that bench::start prints
// when MONTH falls outside 1 to 12.
const char *kUsage = "usage: annexes_bench [WHERE] [MONTH] [RUNS] [--year YYYY]\n"
                     "  Anexos III to XVI (IX cumulative) of MONTH (default 12) of the database's year:\n"
                     "  their statements alone and build + PDF, RUNS times each (default 3),\n"
                     "  in milliseconds as min/median/max. WHERE defaults to large.\n";


// One row of the results table: the printed name, a factory that gives a fresh module on each
// call, and a callable that sends the module's statements without building anything.
struct Annex {
    const char *name;
    std::function<std::unique_ptr<reports::ReportModule>()> make;
    std::function<void(ReportContext &)> statements; // what the build sends, alone
};
}

int main(int argc, char **argv)
{
    // Checked on the raw argv before QApplication exists, so --help prints and exits with status 0
    // without opening any database.
    if (bench::help(argc, argv, (std::string(kUsage) + bench::kTargetHelp).c_str()))
        return 0;
    // Must run before QApplication is constructed, because it only sets QT_QPA_PLATFORM, and only
    // when that variable is empty.
    bench::headless();
    QApplication app(argc, argv);
    bench::Run run;
    // The true flag makes start read MONTH from the second positional argument; a nonzero status
    // (2 for a bad month, 1 when the target fails to open) is returned as the program's exit code.
    if (const int rc = bench::start(app.arguments().mid(1), "annexes_bench", kUsage, true, run))
        return rc;
    // References into run, which owns the opened target and the month's context for the rest of
    // main.
    std::unique_ptr<bench::Target> &target = run.target;
    ReportContext &ctx = run.ctx;
    const int runs = run.runs;
    const int month = run.month;
    Database &db = target->db;
    // Each row count is its own COUNT(*) query; value(0, 0) reads the first column of the first
    // row.
    std::printf("%s, %02d/%s: RECEIT %d, DESPES %d, CONDIA %d rows; %d runs, ms as min/median/max\n",
                qPrintable(target->description), month, qPrintable(target->year),
                db.query("SELECT COUNT(*) FROM RECEIT").value(0, 0).toInt(), db.query("SELECT COUNT(*) FROM DESPES").value(0, 0).toInt(),
                db.query("SELECT COUNT(*) FROM CONDIA").value(0, 0).toInt(), runs);

    // An annex timed through what its module says it sends (a test holds
    // that list to what the build sends).
    auto registered = [&](const char *name, const char *id) {
        // The factory creates the module from its id on every call, so each timed build starts
        // from a new module; id is a string literal, so capturing the pointer by value stays
        // valid.
        return Annex{name, [id] { return reports::Registry::create(QString::fromLatin1(id)); },
                     [&db, id](ReportContext &x) {
                         // Creates its own module, asks it for the statements of the given
                         // context, sends each one and discards the result, so the SQL time
                         // includes creating the module and producing its statements.
                         for (const reports::Statement &st : reports::Registry::create(QString::fromLatin1(id))->statements(x))
                             db.query(st.sql);
                     }};
    };
    // Annexes are timed and printed in this order.
    const Annex annexes[] = {
        registered("Anexo III", "TFrmAnexo_III"),
        registered("Anexo IV", "TFrmAnexo_IV"),
        registered("Anexo V", "TFrmAnexo_V"),
        registered("Anexo VI", "TFrmAnexo_VI"),
        registered("Anexo VII", "TFrmAnexo_VII"),
        registered("Anexo VIII", "TFrmAnexo_VIII"),
        registered("Anexo IX", "TFrmAnexo_IX"),
        registered("Anexo X", "TFrmAnexo_X"),
        registered("Anexo XI", "TFrmAnexo_XI"),
        registered("Anexo XII", "TFrmAnexo_XII"),
        registered("Anexo XIII", "TFrmAnexo_XIII"),
        registered("Anexo XIV", "TFrmAnexo_XIV"),
        registered("Anexo XV", "TFrmAnexo_XV"),
        registered("Anexo XVI", "TFrmAnexo_XVI"),
    };

    // The widths here match the row format printed for each annex.
    std::printf("%-11s %22s %22s %7s %9s %8s\n", "annex", "SQL ms", "build+PDF ms", "pages", "PDF KB", "peak MB");
    for (const Annex &a : annexes) {
        try {
            // SQL runs come before resetPeak, so the peak MB column covers only the build+PDF
            // runs, counted from the memory already resident at that point.
            const bench::Stats sql = bench::timed(runs, [&] { a.statements(ctx); });
            bench::resetPeak();
            // Overwritten by every run, so the printed pages and KB are those of the last run.
            int pages = 0;
            qsizetype bytes = 0;
            const bench::Stats all = bench::timed(runs, [&] {
                std::unique_ptr<reports::ReportModule> m = a.make();
                reports::ReportJob job(*m, ctx, QString());
                // Only the first of the returned documents is paged and rendered to PDF.
                std::vector<rpt::Document> docs = reports::buildDocuments(*m, ctx, job);
                pages = docs.front().pageCount();
                bytes = rpt::pdfBytes(docs.front()).size();
            });
            // bytes / 1024 is an integer division, so a 1500-byte PDF prints as 1 KB.
            std::printf("%-11s %22s %22s %7d %9lld %8.0f\n", a.name, bench::mmm(sql, 0).constData(), bench::mmm(all, 0).constData(), pages,
                        static_cast<long long>(bytes / 1024), bench::peakMb());
            // Flushed row by row so progress shows even when the output is piped.
            std::fflush(stdout);
        } catch (const AppError &e) {
            std::fprintf(stderr, "%s: %s\n", a.name, qPrintable(e.message()));
            return 1;
        }
    }
    // Anexo XII's line statements as written (the build reads the journal
    // once instead), one by one: where their time would go.
    {
        // Computed once from ctx and shared by every line statement below.
        const QDate fim = anexo_xii::fimDoMes(ctx);
        std::vector<std::pair<double, QString>> each;
        // This run shadows the outer bench::Run inside the block; it times one query per line and
        // labels it with the side and the line code, e.g. "receita " followed by the codigo.
        auto run = [&](const std::vector<anexo_xii::Linha> &lines, anexo_xii::Lado lado, const char *side) {
            for (const anexo_xii::Linha &l : lines) {
                QElapsedTimer e;
                e.start();
                // Each line statement runs once; its rows are discarded.
                db.query(anexo_xii::incluirContaSql(ctx, l.filtro, l.codigo, fim, lado));
                each.push_back({e.nsecsElapsed() / 1e6, QString::fromLatin1(side) + u' ' + l.codigo});
            }
        };
        run(anexo_xii::linhasReceita(), anexo_xii::Lado::Receita, "receita");
        run(anexo_xii::linhasDespesa(), anexo_xii::Lado::Despesa, "despesa");
        // Sorting through reverse iterators gives descending order; pairs compare the milliseconds
        // first and the label only on ties.
        std::sort(each.rbegin(), each.rend());
        std::printf("slowest Anexo XII lines (one run each):\n");
        // At most eight are printed, fewer when there are fewer lines.
        for (size_t i = 0; i < std::min<size_t>(8, each.size()); ++i)
            std::printf("  %8.0f ms  %s\n", each[i].first, qPrintable(each[i].second));
    }
    return 0;
}
