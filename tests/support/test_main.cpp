#include "config.h"
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdio>

// Every test binary runs with a GUI application (offscreen) so that widget,
// font and printing tests share one entry point.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // What the program writes next to itself (the designer's settings) or
    // relative to the working folder (folders of an unconfigured
    // installation) goes to a scratch folder of this process instead of the
    // build tree. The working folder is not restored, so that nothing written
    // while the process winds down lands anywhere either.
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/tcecv-test-XXXXXX"));
    if (!scratch.isValid() || !QDir::setCurrent(scratch.path())) {
        std::fprintf(stderr, "test_main: no scratch folder in %s\n", qPrintable(QDir::tempPath()));
        return 1;
    }
    Environment::setProgramFolder(scratch.path());
    return RUN_ALL_TESTS();
}
