#include "desktop.h"
#include "config.h"
#include "appexception.h"
#include "messages.h"
#include "principalcv.h"
#include "session.h"
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QLocale>
#include <QTimer>
#include <optional>

namespace Desktop {
std::unique_ptr<TFrmPrincipalCV> createMainWindow(const QString &user)
{
    std::unique_ptr<TFrmPrincipalCV> main;
    std::optional<Session::StartupError> startup;
    // Any other error (a table missing from a valid database) goes to the
    // error handler like every error of the run, not out of main().
    runGuarded(nullptr, [&] {
        try {
            main = std::make_unique<TFrmPrincipalCV>(user);
        } catch (const Session::StartupError &e) {
            startup = e;
        }
    });
    if (startup) {
        Messages::error(nullptr, startup->message, startup->caption);
        return nullptr;
    }
    return main;
}

bool installTranslations()
{
    static QTranslator *qtbase = nullptr;
    if (qtbase)
        return true;
    auto *t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    qtbase = t;
    return true;
}

int run(int &argc, char **argv, const QString &iniFile, const QStringList &args)
{
    TcecvApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TCE-CV"));
    // The error handler is installed when the configuration folder is first resolved.
    Environment::setConfigFolderHook(installAppExceptionHandler);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    installTranslations();
    Environment::setIniFile(iniFile);
    std::unique_ptr<TFrmPrincipalCV> main = createMainWindow(args.value(2));
    if (!main)
        return 1;
    main->show();
    // Start-up measurement: leave as soon as the main window is on screen.
    if (qEnvironmentVariableIsSet("TCECV_QUIT_WHEN_SHOWN"))
        QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
}
