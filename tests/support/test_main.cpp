#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

// Every test binary runs with a GUI application (offscreen) so that widget,
// font and printing tests share one entry point.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
