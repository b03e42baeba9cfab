#include "commands.h"
#include "config.h"
#include "shell/desktop.h"
#include <QApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // --ini FILE names the configuration file; otherwise VAXO.INI next to the program.
    const qsizetype ini = args.indexOf(QStringLiteral("--ini"));
    QString iniFile;
    if (ini >= 0 && ini + 1 < args.size()) {
        iniFile = args.at(ini + 1);
        args.remove(ini, 2);
    }
    if (!args.isEmpty() && (args.first() == "--help" || args.first() == "-h")) {
        std::printf("%s", Commands::usage().toUtf8().constData());
        return 0;
    }
    if (!args.isEmpty() && Commands::has(args.first())) {
        // Headless verbs need fonts and painting but no screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        Environment::setIniFile(iniFile);
        const QString verb = args.takeFirst();
        if (!iniFile.isEmpty())
            args << QStringLiteral("--ini") << iniFile;
        return Commands::run(verb, args);
    }
    // The suite passes positional ARGS (the third is the user's name); a
    // lowercase word, or a word followed by "--" flags, is a mistyped verb,
    // which must not start a window that waits with the database open.
    if (!args.isEmpty() && args.first() == QStringLiteral("--")) {
        args.removeFirst();
    } else if (!args.isEmpty() && Commands::looksLikeVerb(args)) {
        std::fprintf(stderr, "%s\n%s", QStringLiteral("Comando desconhecido: %1").arg(args.first()).toUtf8().constData(),
                     Commands::usage().toUtf8().constData());
        return 2;
    }
    return Desktop::run(argc, argv, iniFile, args);
}
