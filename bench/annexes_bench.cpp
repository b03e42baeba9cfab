// Time and peak memory of the monthly Anexos III, IV, VIII and XII on a demo
// database: their statements alone, then the whole build + render to PDF.
//   annexes_bench [FDB path | small|medium|large] [month] [runs]
// With a size, the database is generated first in a temporary folder.
#include "db/generator/demodb.h"
#include "errors.h"
#include "firebird.h"
#include "monthly/anexo_iii.h"
#include "monthly/anexo_iv.h"
#include "monthly/anexo_viii.h"
#include "monthly/anexo_xii.h"
#include "render.h"
#include "session.h"
#include "signatories.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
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

// Median of runs, in ms.
double timed(int runs, const std::function<void()> &fn)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer e;
        e.start();
        fn();
        t.push_back(e.nsecsElapsed() / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

struct Annex {
    const char *name;
    std::function<std::unique_ptr<reports::ReportModule>()> make;
    std::function<void(ReportContext &)> statements; // what the build sends, alone
};
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString arg = args.value(0, "large");
    const int month = args.value(1, "12").toInt();
    const int runs = std::max(1, args.value(2, "3").toInt());
    QTemporaryDir tmp;
    ConnectionParams c;
    c.user = "SYSDBA";
    if (!QFileInfo::exists(arg)) {
        DemoOptions o;
        o.size = arg;
        o.overwrite = true;
        c.database = QDir(tmp.path()).filePath("VAXO2017.FDB");
        QElapsedTimer t;
        t.start();
        std::printf("generating %s database...\n", qPrintable(arg));
        std::fflush(stdout);
        try {
            createDemoDatabase(c.database, o, c);
        } catch (const AppError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return 1;
        }
        std::printf("generated in %.1f s\n", t.elapsed() / 1000.0);
    } else {
        c.database = arg;
    }
    Database db;
    db.open(c);
    ReportContext ctx;
    ctx.db = &db;
    ctx.ANO = "2017";
    Session::setMonth(ctx, month, ctx.ANO);
    Session::openSettings(ctx);
    reopenCdsCargos(ctx);
    std::printf("%s, month %02d: RECEIT %d, DESPES %d, CONDIA %d rows; median of %d runs\n", qPrintable(QFileInfo(c.database).fileName()),
                month, db.query("SELECT COUNT(*) FROM RECEIT").value(0, 0).toInt(), db.query("SELECT COUNT(*) FROM DESPES").value(0, 0).toInt(),
                db.query("SELECT COUNT(*) FROM CONDIA").value(0, 0).toInt(), runs);

    const Annex annexes[] = {
        {"Anexo III", [] { return std::make_unique<anexo_iii::Module>(); },
         [&](ReportContext &x) {
             db.query(anexo_iii::totalsSql(x));
             db.query(anexo_iii::contasSql(x));
         }},
        {"Anexo IV", [] { return std::make_unique<anexo_iv::Module>(); },
         [&](ReportContext &x) {
             db.query(anexo_iv::totalsSql(x));
             db.query(anexo_iv::contasSql(x));
         }},
        {"Anexo VIII", [] { return std::make_unique<anexo_viii::Module>(); },
         [&](ReportContext &x) {
             for (const QString &s : {anexo_viii::realizadaSql(x), anexo_viii::orcaMaisSql(x), anexo_viii::orcaMenosSql(x),
                                      anexo_viii::extraMaisSql(x), anexo_viii::extraMenosSql(x), anexo_viii::analiticoSql(x)})
                 db.query(s);
         }},
        {"Anexo XII", [] { return std::make_unique<anexo_xii::Module>(); },
         [&](ReportContext &x) {
             const QDate fim = anexo_xii::fimDoMes(x);
             for (const anexo_xii::Linha &l : anexo_xii::linhasReceita())
                 db.query(anexo_xii::incluirContaSql(x, l.filtro, l.codigo, fim, anexo_xii::Lado::Receita));
             for (const anexo_xii::Linha &l : anexo_xii::linhasDespesa())
                 db.query(anexo_xii::incluirContaSql(x, l.filtro, l.codigo, fim, anexo_xii::Lado::Despesa));
         }},
    };

    std::printf("%-11s %10s %12s %8s %7s %9s %8s\n", "annex", "SQL ms", "build+PDF ms", "ratio", "pages", "PDF KB", "peak MB");
    for (const Annex &a : annexes) {
        try {
            const double sqlMs = timed(runs, [&] { a.statements(ctx); });
            resetPeak();
            int pages = 0;
            qsizetype bytes = 0;
            const double allMs = timed(runs, [&] {
                std::unique_ptr<reports::ReportModule> m = a.make();
                reports::ReportJob job(*m, ctx, QString());
                std::vector<rpt::Document> docs = reports::buildDocuments(*m, ctx, job);
                pages = docs.front().pageCount();
                bytes = rpt::pdfBytes(docs.front()).size();
            });
            std::printf("%-11s %10.0f %12.0f %8.2f %7d %9lld %8.0f\n", a.name, sqlMs, allMs, allMs / std::max(1.0, sqlMs), pages,
                        static_cast<long long>(bytes / 1024), peakMb());
            std::fflush(stdout);
        } catch (const AppError &e) {
            std::fprintf(stderr, "%s: %s\n", a.name, qPrintable(e.message()));
            return 1;
        }
    }
    // Anexo XII's build reads the journal once; the table above times its line statements.
    std::printf("Anexo XII one reading of the journal: %.0f ms\n",
                timed(runs, [&] { anexo_xii::JournalSums(ctx, anexo_xii::fimDoMes(ctx)); }));
    // Anexo XII's statements one by one: where their time goes.
    {
        const QDate fim = anexo_xii::fimDoMes(ctx);
        std::vector<std::pair<double, QString>> each;
        auto run = [&](const std::vector<anexo_xii::Linha> &lines, anexo_xii::Lado lado, const char *side) {
            for (const anexo_xii::Linha &l : lines) {
                QElapsedTimer e;
                e.start();
                db.query(anexo_xii::incluirContaSql(ctx, l.filtro, l.codigo, fim, lado));
                each.push_back({e.nsecsElapsed() / 1e6, QString::fromLatin1(side) + u' ' + l.codigo});
            }
        };
        run(anexo_xii::linhasReceita(), anexo_xii::Lado::Receita, "receita");
        run(anexo_xii::linhasDespesa(), anexo_xii::Lado::Despesa, "despesa");
        std::sort(each.rbegin(), each.rend());
        std::printf("slowest Anexo XII lines:\n");
        for (size_t i = 0; i < std::min<size_t>(8, each.size()); ++i)
            std::printf("  %8.0f ms  %s\n", each[i].first, qPrintable(each[i].second));
    }
    return 0;
}
