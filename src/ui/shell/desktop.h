#pragma once
#include <QString>
#include <QStringList>

namespace Desktop {
// Starts the desktop program: application, main window, event loop.
int run(int &argc, char **argv, const QString &iniFile, const QStringList &args);
}
