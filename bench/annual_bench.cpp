// Time and peak memory of the annual Anexos I to XI on a database: each
// one's statement alone, then the whole build + render to PDF.
#include "benchcommon.h"
#include "annual/anexo_anual.h"
#include "render.h"
#include "signatories.h"
#include <QApplication>
#include <QFile>

namespace {
const char *kUsage = "usage: annual_bench [WHERE] [RUNS] [--year YYYY]\n"
                     "  the annual Anexos I to XI of the database's year: their statement alone and\n"
                     "  build + PDF, RUNS times each (default 3), in milliseconds as min/median/max.\n"
                     "  WHERE defaults to large.\n";

double peakMb()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
void resetPeak()
{
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
}

int main(int argc, char **argv)
{
    if (bench::help(argc, argv, (std::string(kUsage) + bench::kTargetHelp).c_str()))
        return 0;
    bench::headless();
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int demoYear = 0;
    if (const qsizetype at = args.indexOf("--year"); at >= 0) {
        demoYear = args.value(at + 1).toInt();
        args.remove(at, 2);
    }
    const QString where = args.value(0, "large");
    const int runs = std::max(1, args.value(1, "3").toInt());
    bench::banner("annual_bench");
    std::unique_ptr<bench::Target> target;
    ReportContext ctx;
    if (!bench::reported([&] {
        target = bench::open(where, demoYear);
        bench::monthContext(*target, ctx, 12);
        reopenCdsCargos(ctx);
    }))
        return 1;
    Database &db = target->db;
    std::printf("%s, %s: DESPES %d, ORDCAI %d, CONDIA %d, CADEST %d rows; %d runs, ms as min/median/max\n",
                qPrintable(target->description), qPrintable(target->year), db.query("SELECT COUNT(*) FROM DESPES").value(0, 0).toInt(),
                db.query("SELECT COUNT(*) FROM ORDCAI").value(0, 0).toInt(), db.query("SELECT COUNT(*) FROM CONDIA").value(0, 0).toInt(),
                db.query("SELECT COUNT(*) FROM CADEST").value(0, 0).toInt(), runs);

    std::printf("%-17s %22s %22s %7s %9s %8s\n", "annex", "SQL ms", "build+PDF ms", "pages", "PDF KB", "peak MB");
    for (const char *roman : {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI"}) {
        const QString id = QStringLiteral("TFrmAnexo_Anual_") + QLatin1String(roman);
        try {
            const std::unique_ptr<reports::ReportModule> probe = reports::Registry::create(id);
            const bench::Stats sql = bench::timed(runs, [&] {
                for (const reports::Statement &s : probe->statements(ctx))
                    db.query(s.sql);
            });
            resetPeak();
            int pages = 0;
            qsizetype bytes = 0;
            const bench::Stats all = bench::timed(runs, [&] {
                std::unique_ptr<reports::ReportModule> m = reports::Registry::create(id);
                reports::ReportJob job(*m, ctx, QString());
                std::vector<rpt::Document> docs = reports::buildDocuments(*m, ctx, job);
                pages = docs.front().pageCount();
                bytes = rpt::pdfBytes(docs.front()).size();
            });
            std::printf("Anexo Anual %-5s %22s %22s %7d %9lld %8.0f\n", roman, bench::mmm(sql, 0).constData(), bench::mmm(all, 0).constData(),
                        pages, static_cast<long long>(bytes / 1024), peakMb());
            std::fflush(stdout);
        } catch (const AppError &e) {
            std::fprintf(stderr, "%s: %s\n", roman, qPrintable(e.message()));
            return 1;
        }
    }
    return 0;
}
