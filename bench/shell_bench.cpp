// What a catalogue click and the fund-link dialog cost on a demo year:
// reopening the signatories (nineteen look-ups) and loading the link list.
//   shell_bench [small|medium|large] [repetitions]
#include "db/generator/demodb.h"
#include "errors.h"
#include "firebird.h"
#include "fundlink.h"
#include "reportcontext.h"
#include "signatories.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString size = args.value(0, "small");
    const int reps = std::max(1, args.value(1, "50").toInt());
    QTemporaryDir tmp;
    ConnectionParams c;
    c.user = "SYSDBA";
    c.database = QDir(tmp.path()).filePath("VAXO2017.FDB");
    DemoOptions o;
    o.size = size;
    try {
        createDemoDatabase(c.database, o, c);
        Database db;
        db.open(c);

        auto time = [&](const char *what, const std::function<void()> &fn) {
            fn(); // warm the page cache and the statement paths
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < reps; ++i)
                fn();
            std::printf("%-40s %8.3f ms\n", what, t.nsecsElapsed() / 1e6 / reps);
        };
        ReportContext ctx;
        ctx.db = &db;
        ctx.DATACARGO = "31/03/2017";
        int statements = 0;
        const LookupQuery counting = [&](const QString &sql) {
            ++statements;
            return db.query(sql, {}, "qraux");
        };
        reopenCdsCargos(ctx, counting);
        std::printf("demo %s, %d repetitions; %d statements per reopening without entity\n", qPrintable(size), reps,
                    statements);
        time("CdsCargos, all entities", [&] { reopenCdsCargos(ctx); });
        ctx.EmpresaSel = "1";
        time("CdsCargos, entity 1", [&] { reopenCdsCargos(ctx); });
        const LookupQuery q = lookupOn(db);
        int rows = 0;
        time("fund-link list, all", [&] { rows = fundlink::carrega(q, "", false).rowCount(); });
        std::printf("  (%d rows)\n", rows);
        time("fund-link list, with record or account", [&] { rows = fundlink::carrega(q, "", true).rowCount(); });
        std::printf("  (%d rows)\n", rows);
        const QString words = "CONV;ESCOLAR";
        time("fund-link search \"CONV;ESCOLAR\"", [&] { rows = fundlink::carrega(q, words, false).rowCount(); });
        std::printf("  (%d rows)\n", rows);
    } catch (const AppError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
