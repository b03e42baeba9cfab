#pragma once
#include <QString>
#include <QStringList>
#include <memory>

class TFrmPrincipalCV;

namespace Desktop {
// Creates the main window. When the database cannot be used, shows the
// start-up box, or the error handler's box for a failing first query, and
// returns null: the program then ends.
std::unique_ptr<TFrmPrincipalCV> createMainWindow(const QString &user);

// Loads Qt's own Portuguese (Brazil) texts, so that standard buttons and
// dialogs ("Sim", "Não", the file dialogs) speak the users' language.
// False when the translations are not installed.
bool installTranslations();

// Starts the desktop program: application, main window, event loop.
int run(int &argc, char **argv, const QString &iniFile, const QStringList &args);
}
