#pragma once
// What every benchmark shares: running headless, its --help, the database it
// is pointed at (and that database's own year), and min/median/max figures.
#include "config.h"
#include "db/generator/demodb.h"
#include "errors.h"
#include "firebird.h"
#include "reportcontext.h"
#include "session.h"
#include "signatories.h"
#include <QFile>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#ifndef TCECV_BENCH_BUILD
#define TCECV_BENCH_BUILD "unknown"
#endif

namespace bench {

// Before the application object: fonts and painting without a screen.
inline void headless()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// True (after printing usage) when the command line asks for help.
inline bool help(int argc, char **argv, const char *usage)
{
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::printf("%s", usage);
            return true;
        }
    return false;
}

// Takes "NAME VALUE" out of the arguments; the value, or null when absent.
inline QString takeOption(QStringList &args, const char *name)
{
    const qsizetype at = args.indexOf(QLatin1String(name));
    if (at < 0)
        return QString();
    const QString value = args.value(at + 1, QStringLiteral(""));
    args.remove(at, std::min<qsizetype>(2, args.size() - at));
    return value;
}

// The libraries' build type, so that figures of a debug tree are not taken
// for real ones.
inline void banner(const char *name)
{
    std::printf("%s (libraries built as %s)\n", name, TCECV_BENCH_BUILD);
}

struct Stats {
    double min = 0, median = 0, max = 0;
    int runs = 0;
};

inline Stats stats(std::vector<double> v)
{
    Stats s;
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    s.min = v.front();
    s.max = v.back();
    s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    s.runs = int(v.size());
    return s;
}

// Milliseconds of each of runs calls of fn.
inline Stats timed(int runs, const std::function<void()> &fn)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        fn();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return stats(ms);
}

// "12.3/14.0/20.1" (min/median/max), each number fitting width w.
inline QByteArray mmm(const Stats &s, int decimals = 1)
{
    return QString("%1/%2/%3").arg(s.min, 0, 'f', decimals).arg(s.median, 0, 'f', decimals).arg(s.max, 0, 'f', decimals).toUtf8();
}

// The database a benchmark measures and its financial year.
struct Target {
    Database db;
    ConnectionParams conn;
    QString year;           // from the database's settings record, else the installation
    QString description;
    std::unique_ptr<QTemporaryDir> tmp; // a generated database lives here
};

inline const char *kTargetHelp =
    "  WHERE is one of:\n"
    "    an installation's configuration file (VAXO.INI) or its folder, as made by\n"
    "      `tcecv demo DIR`: the year's database it names is opened as the program does;\n"
    "    a database file (.FDB), opened with the embedded engine;\n"
    "    small | medium | large: a demo database generated first in a temporary folder\n"
    "      (its year: --year YYYY, default the generator's).\n"
    "  The year measured is the database's own (MEXER of its settings record CADCLI),\n"
    "  or the installation's Ano when that record has none.\n";

namespace detail {
inline QString settingsYear(Database &db)
{
    try {
        const Dataset d = db.query(QStringLiteral("select MEXER from CADCLI"));
        const QString y = d.isEmpty() ? QString() : d.text(0, QStringLiteral("MEXER")).trimmed();
        return QRegularExpression(QStringLiteral("^\\d{4}$")).match(y).hasMatch() ? y : QString();
    } catch (const AppError &) {
        return {};
    }
}
}

// Opens WHERE (see kTargetHelp). Throws AppError, or Session::StartupError
// for an installation that does not open.
inline std::unique_ptr<Target> open(const QString &where, int demoYear = 0)
{
    auto t = std::make_unique<Target>();
    QFileInfo fi(where);
    if (fi.isDir() && QFileInfo::exists(QDir(where).filePath("VAXO.INI")))
        fi = QFileInfo(QDir(where).filePath("VAXO.INI"));
    QString fallbackYear;
    if (fi.isFile() && fi.suffix().compare("fdb", Qt::CaseInsensitive) != 0) {
        Environment::setIniFile(fi.absoluteFilePath());
        Session::connect(t->db);
        fallbackYear = Session::AnoBase();
        t->description = QStringLiteral("installation %1").arg(fi.absoluteFilePath());
    } else if (fi.isFile()) {
        t->conn.user = QStringLiteral("SYSDBA");
        t->conn.database = fi.absoluteFilePath();
        t->db.open(t->conn);
        // VAXO<year>.FDB, as the program names a year's database.
        const auto m = QRegularExpression(QStringLiteral("(\\d{4})")).match(fi.fileName());
        fallbackYear = m.hasMatch() ? m.captured(1) : QString();
        t->description = fi.absoluteFilePath();
    } else if (where == "small" || where == "medium" || where == "large") {
        DemoOptions o;
        o.size = where;
        o.overwrite = true;
        if (demoYear > 0)
            o.year = demoYear;
        t->tmp = std::make_unique<QTemporaryDir>();
        t->conn.user = QStringLiteral("SYSDBA");
        t->conn.database = QDir(t->tmp->path()).filePath(QStringLiteral("VAXO%1.FDB").arg(o.year));
        QElapsedTimer e;
        e.start();
        std::printf("generating a %s demo database...\n", qPrintable(where));
        std::fflush(stdout);
        createDemoDatabase(t->conn.database, o, t->conn);
        std::printf("generated in %.1f s\n", e.elapsed() / 1000.0);
        t->db.open(t->conn);
        fallbackYear = QString::number(o.year);
        t->description = QStringLiteral("generated %1 demo").arg(where);
    } else {
        throw AppError(QStringLiteral("%1: not a configuration file, database file or demo size").arg(where));
    }
    t->year = detail::settingsYear(t->db);
    if (t->year.isEmpty())
        t->year = fallbackYear;
    if (t->year.isEmpty())
        throw AppError(QStringLiteral("%1: the year of the database is unknown (no MEXER in CADCLI)").arg(where));
    return t;
}

// The reporting context of a month of the target's year, as the main window
// publishes it after a catalogue click.
inline void monthContext(Target &t, ReportContext &ctx, int month)
{
    ctx.db = &t.db;
    ctx.ANO = t.year;
    Session::openSettings(ctx);
    Session::setMonth(ctx, month, t.year);
}

// Runs fn; an error of the database or the installation is printed as the
// program words it. False then.
inline bool reported(const std::function<void()> &fn)
{
    try {
        fn();
        return true;
    } catch (const AppError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    } catch (const Session::StartupError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message));
    }
    return false;
}

// Peak resident memory since the last resetPeak(), in MB.
inline double peakMb()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
inline void resetPeak()
{
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// What a report benchmark measures: the target opened, the context of the
// month with its signatories, and how many runs.
struct Run {
    std::unique_ptr<Target> target;
    ReportContext ctx;
    int month = 12;
    int runs = 3;
};

// Reads [WHERE] [MONTH] [RUNS] [--year YYYY] (no MONTH when takesMonth is
// false: the month is December), prints the banner and opens the target.
// Returns 0, or the exit status after saying what went wrong.
inline int start(QStringList args, const char *name, const char *usage, bool takesMonth, Run &run)
{
    int demoYear = 0;
    if (const qsizetype at = args.indexOf("--year"); at >= 0) {
        demoYear = args.value(at + 1).toInt();
        args.remove(at, 2);
    }
    const QString where = args.value(0, "large");
    if (takesMonth)
        run.month = args.value(1, "12").toInt();
    run.runs = std::max(1, args.value(takesMonth ? 2 : 1, "3").toInt());
    if (run.month < 1 || run.month > 12) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    banner(name);
    if (!reported([&] {
        run.target = open(where, demoYear);
        monthContext(*run.target, run.ctx, run.month);
        reopenCdsCargos(run.ctx);
    }))
        return 1;
    return 0;
}

}
