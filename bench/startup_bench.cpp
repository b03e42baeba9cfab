// Time from program start to the main window shown, on a demo installation.
// Usage: startup_bench [INI]   (without INI a small demo installation is created)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    QString ini = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (ini.isEmpty()) {
        QProcess demo;
        demo.start(TCECV_BINARY, {"demo", tmp.path(), "--size", "small", "--year", "2025"});
        demo.waitForFinished(-1);
        if (demo.exitCode() != 0) {
            std::fprintf(stderr, "demo failed: %s\n", demo.readAllStandardError().constData());
            return 1;
        }
        ini = tmp.path() + "/VAXO.INI";
    }
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("TCECV_QUIT_WHEN_SHOWN", "1");
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    std::vector<double> ms;
    for (int i = 0; i < 7; ++i) {
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(TCECV_BINARY, {"--ini", ini});
        p.waitForFinished(-1);
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (p.exitCode() != 0) {
            std::fprintf(stderr, "program failed: %s\n", p.readAllStandardError().constData());
            return 1;
        }
    }
    std::sort(ms.begin(), ms.end());
    std::printf("start-up to main window shown (process start to exit right after show), 7 runs:\n"
                "  min %.1f ms  median %.1f ms  max %.1f ms\n",
                ms.front(), ms[ms.size() / 2], ms.back());
    return 0;
}
