#include "desktop.h"
#include "config.h"
#include "appexception.h"
#include "messages.h"
#include "principalcv.h"
#include "session.h"
#include <QApplication>
#include <QLocale>
#include <QTimer>

namespace Desktop {
int run(int &argc, char **argv, const QString &iniFile, const QStringList &args)
{
    TcecvApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TCE-CV"));
    // The error handler is installed when the configuration folder is first resolved.
    Environment::setConfigFolderHook(installAppExceptionHandler);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    Environment::setIniFile(iniFile);
    std::unique_ptr<TFrmPrincipalCV> main;
    try {
        main = std::make_unique<TFrmPrincipalCV>(args.value(2));
    } catch (const Session::StartupError &e) {
        Messages::error(nullptr, e.message, e.caption);
        return 1;
    }
    main->show();
    // Start-up measurement: leave as soon as the main window is on screen.
    if (qEnvironmentVariableIsSet("TCECV_QUIT_WHEN_SHOWN"))
        QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
}
