// Time from program start to the main window shown, on an installation.
#include "benchcommon.h"
#include "inifile.h"
#include <QCoreApplication>
#include <QProcess>

namespace {
// Usage text. Without an argument the tool builds a demo installation first by running the program
// with "demo".
const char *kUsage = "usage: startup_bench [INI | DIR] [RUNS]\n"
                     "  Starts the program RUNS times (default 7) on the installation's\n"
                     "  configuration file (or the folder holding VAXO.INI) until its main window\n"
                     "  is shown, in milliseconds as min/median/max. The program opens the year\n"
                     "  the installation names. Without one, a small demo installation is made\n"
                     "  first with `tcecv demo`.\n";
}

int main(int argc, char **argv)
{
    if (bench::help(argc, argv, kUsage))
        return 0;
    bench::headless();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int runs = std::max(1, args.value(1, "7").toInt());
    bench::banner("startup_bench");
    // The demo installation is made in this directory, which QTemporaryDir removes when main
    // returns.
    QTemporaryDir tmp;
    QString ini = args.value(0);
    if (ini.isEmpty()) {
        QProcess demo;
        // Waits with no timeout. A demo that crashes or exits non-zero stops the benchmark and
        // prints its error output.
        demo.start(TCECV_BINARY, {"demo", tmp.path(), "--size", "small"});
        demo.waitForFinished(-1);
        if (demo.exitStatus() != QProcess::NormalExit || demo.exitCode() != 0) {
            std::fprintf(stderr, "demo failed: %s\n", demo.readAllStandardError().constData());
            return 1;
        }
        ini = tmp.path() + "/VAXO.INI";
    } else if (QFileInfo(ini).isDir()) {
        ini = QDir(ini).filePath("VAXO.INI");
    }
    if (!QFileInfo(ini).isFile()) {
        std::fprintf(stderr, "%s: no configuration file\n", qPrintable(ini));
        return 1;
    }
    // The year is read from the configuration only to label the output.
    const QString year = IniFile(ini).value(ConfigKeys::Section, QStringLiteral("Ano"));
    auto env = QProcessEnvironment::systemEnvironment();
    // Environment given to every child run. The printed label describes each run as lasting from
    // process start to the exit that follows showing the main window.
    env.insert("TCECV_QUIT_WHEN_SHOWN", "1");
    env.insert("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM")); // offscreen unless set
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        // The timing covers launching the process, its start-up and its exit; nanoseconds divided
        // by 1e6 keep fractions of a millisecond.
        t.start();
        p.start(TCECV_BINARY, {"--ini", ini});
        p.waitForFinished(-1);
        ms.push_back(t.nsecsElapsed() / 1e6);
        // Any failed run ends the benchmark with status 1 and no summary.
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            std::fprintf(stderr, "program failed: %s\n", p.readAllStandardError().constData());
            return 1;
        }
    }
    std::printf("%s (year %s): start-up to main window shown (process start to exit right after show), %d runs:\n"
                "  min/median/max %s ms\n",
                qPrintable(ini), qPrintable(year), runs, bench::mmm(bench::stats(ms)).constData());
    return 0;
}
