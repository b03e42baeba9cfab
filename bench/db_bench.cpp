// Generates a demo database and times it, then runs every statement of the
// report modules on it and prints the slowest ten.
//   db_bench [small|medium|large] [folder] [--keep] [--no-statements] [--reuse] [--year Y] [--seed N]
// --reuse times the statements on a database the folder already holds.
#include "db/generator/demodb.h"
#include "errors.h"
#include "firebird.h"
#include "framework/reportmodule.h"
#include "session.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool keep = args.removeAll("--keep") > 0;
    const bool statements = args.removeAll("--no-statements") == 0;
    const bool reuse = args.removeAll("--reuse") > 0;
    auto take = [&](const QString &name, int def) {
        const int at = args.indexOf(name);
        if (at < 0)
            return def;
        const int v = args.value(at + 1).toInt();
        args.remove(at, 2);
        return v;
    };
    const int year = take("--year", 2017);
    const quint32 seed = static_cast<quint32>(take("--seed", 20170101));
    const QString size = args.value(0, "large");
    QTemporaryDir tmp;
    const QString folder = args.size() > 1 ? args.at(1) : tmp.path();
    const QString path = QDir(folder).filePath(QStringLiteral("VAXO%1_%2.FDB").arg(year).arg(size));
    tmp.setAutoRemove(!keep);

    ConnectionParams c;
    c.user = "SYSDBA";
    DemoOptions o;
    o.size = size;
    o.year = year;
    o.seed = seed;
    o.overwrite = true;
    QElapsedTimer t;
    t.start();
    qint64 last = 0;
    o.progress = [&](int done, int all) {
        const qint64 now = t.elapsed();
        std::printf("  step %d/%d  %.1f s (+%.1f s)\n", done, all, now / 1000.0, (now - last) / 1000.0);
        std::fflush(stdout);
        last = now;
    };
    if (!reuse || !QFile::exists(path)) {
        try {
            createDemoDatabase(path, o, c);
        } catch (const AppError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return 1;
        }
        std::printf("generate %s: %.1f s, file %.1f MB\n", qPrintable(size), t.elapsed() / 1000.0,
                    QFile(path).size() / 1048576.0);
        std::fflush(stdout);
    }
    c.database = path;
    Database db;
    db.open(c);
    for (const char *table : {"CONDIA", "DESPES", "ORDCAI", "RECEIT", "RATEIO_PAGAMENTO", "DESLIQ"})
        std::printf("  %-18s %d rows\n", table, db.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).value(0, 0).toInt());
    if (!statements)
        return 0;

    struct Timing {
        QString id;
        double ms;
        int rows;
    };
    std::vector<Timing> times;
    for (bool filtered : {false, true}) {
        ReportContext ctx;
        ctx.db = &db;
        ctx.ANO = QString::number(year);
        Session::setMonth(ctx, 3, ctx.ANO);
        Session::openSettings(ctx);
        if (filtered) {
            ctx.EmpresaSel = QStringLiteral("1");
            ctx.VinGrupoSel = ctx.VinCodigoSel = QStringLiteral("001");
        }
        for (const QString &id : reports::Registry::ids()) {
            for (const reports::Statement &s : reports::Registry::create(id)->statements(ctx)) {
                const QString name = id + u' ' + s.name + (filtered ? QStringLiteral(" (filtered)") : QString());
                QElapsedTimer q;
                q.start();
                int rows = -1;
                try {
                    rows = db.query(s.sql).rowCount();
                } catch (const AppError &e) {
                    std::printf("FAILED %s: %s\n", qPrintable(name), qPrintable(e.message().left(200)));
                }
                times.push_back({name, q.nsecsElapsed() / 1e6, rows});
            }
        }
    }
    std::sort(times.begin(), times.end(), [](const Timing &a, const Timing &b) { return a.ms > b.ms; });
    std::fflush(stdout);
    std::printf("slowest statements on %s (March):\n", qPrintable(size));
    for (size_t i = 0; i < std::min<size_t>(10, times.size()); ++i)
        std::printf("  %8.1f ms  %6d rows  %s\n", times[i].ms, times[i].rows, qPrintable(times[i].id));
    return 0;
}
