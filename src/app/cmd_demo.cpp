/*
 * Implements the demo command. It checks DIR and the options and refuses to replace an existing
 * configuration or database without --force. It then creates the installation's folders and writes
 * VAXO.INI atomically. Next it builds the year's database through createDemoDatabase and installs
 * the default rich-text model. The first progress callback is where stop-on-signal cleanup is
 * armed, and the INI path is printed on success.
 */
#include "commands.h"
#include "config.h"
#include "demodb.h"
#include "errors.h"
#include "firebird.h"
#include "rtf/defaultmodel.h"
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include "atomicfile.h"
#include <cstdio>

// A demo installation: configuration file, the year's folder and database,
// the layout-template and table-definitions folders, and the rich-text model.
static int createDemo(const QStringList &args)
{
    // DIR must come first, so "tcecv demo --size small" is a usage error.
    if (args.isEmpty() || args.first().startsWith("--"))
        return Commands::fail(QStringLiteral("uso: tcecv demo DIR [--size small|medium|large] [--year YYYY] [--force]"));
    // args.mid(1) leaves DIR out, so it is not taken as an unknown flag.
    if (const int rc = Commands::rejectUnknownFlags(args.mid(1), {QStringLiteral("--size"), QStringLiteral("--year")},
                                                    {QStringLiteral("--force")}))
        return rc;
    const QString dir = QFileInfo(args.first()).absoluteFilePath() + "/";
    const QString size = Commands::option(args, "--size", "medium");
    // This comparison is exact, so "Small" fails here even though createDemoDatabase would accept
    // it.
    if (size != "small" && size != "medium" && size != "large")
        return Commands::fail(QString::fromUtf8("Tamanho inválido: ") + size);
    bool ok = false;
    // The default year is the previous calendar year, and a value that is not a number fails
    // toInt. createDemoDatabase narrows the accepted range further, to 2005–2099.
    const int year = Commands::option(args, "--year", QString::number(QDate::currentDate().year() - 1)).toInt(&ok);
    if (!ok || year < 2000 || year > 2100)
        return Commands::fail(QString::fromUtf8("Ano inválido: ") + Commands::option(args, "--year"));
    const bool force = args.contains("--force");

    // For example, DIR /tmp/x and year 2016 give /tmp/x/ARQ2016/VAXO2016.FDB.
    const QString yearDir = dir + "ARQ" + QString::number(year) + "/";
    const QString fdb = yearDir + "VAXO" + QString::number(year) + ".FDB";
    // An installation's configuration holds its server and credentials.
    if (QFileInfo::exists(dir + "VAXO.INI") && !force)
        return Commands::fail(QString::fromUtf8("O arquivo de configuração já existe: ") + dir + "VAXO.INI"
                              + QString::fromUtf8(" (use --force para substituí-lo)"));
    if (QFileInfo::exists(fdb) && !force)
        return Commands::fail(QString::fromUtf8("A base de dados já existe: ") + fdb
                              + QString::fromUtf8(" (use --force para recriá-la)"));
    for (const QString &f : {dir, yearDir, dir + "RTM/", dir + "GULMIR/"}) {
        // mkpath succeeds for a folder that already exists, so the isWritable test is what catches
        // an existing folder that cannot be written.
        if (!QDir().mkpath(f) || !QFileInfo(f).isWritable())
            return Commands::fail(QString::fromUtf8("Não é possível criar o diretório: ") + f);
    }

    // Stand-alone installation on the embedded engine; "/" on this host.
    const QString ini = QStringLiteral("[VAXO]\nAno=%1\nSO_Servidor=LINUX\nCaminho_Base_Dados=%2\n"
                                       "Diretorio_Servidor=%2\nTERMINAL_SERVICES=N\n")
                            .arg(year)
                            .arg(dir);
    try {
        // The INI is written before the database is built, so a failure in createDemoDatabase
        // leaves the INI in place.
        writeFileAtomically(dir + "VAXO.INI", ini.toUtf8());
    } catch (const AppError &) {
        return Commands::fail(QString::fromUtf8("Não é possível gravar o arquivo: ") + dir + "VAXO.INI");
    }

    try {
        ConnectionParams creds;
        creds.user = QStringLiteral("SYSDBA");
        creds.charset = ConfigKeys::DefaultDbCharset;
        DemoOptions opt;
        opt.size = size;
        opt.year = year;
        opt.seed = 20050009u;
        opt.overwrite = force;
        // The first step runs with the engine loaded: its signal handlers are in place.
        const bool fresh = !QFileInfo::exists(fdb);
        bool stoppable = false;
        // The stoppable flag means arming happens on the first call only, at step 0.
        opt.progress = [&](int done, int total) {
            if (!stoppable) {
                stoppable = true;
                if (fresh || force)
                    Commands::removeIfStopped(fdb);
                Commands::stopOnSignals();
            }
            // The "\r" rewrites the same line: the six calls print 0%, 20%, 40%, 60%, 80% and
            // 100%.
            std::fprintf(stderr, "\r%3d%%", total > 0 ? done * 100 / total : 0);
        };
        createDemoDatabase(fdb, opt, creds);
        std::fprintf(stderr, "\n");
    } catch (const AppError &e) {
        return Commands::fail(e.message());
    }
    // The default model is installed only after the database was built without an AppError.
    installDefaultModel(dir + "GULMIR/");
    std::printf("%s\n", (dir + "VAXO.INI").toUtf8().constData());
    return 0;
}

TCECV_REGISTER_COMMAND("demo", createDemo,
                       "tcecv demo DIR [--size small|medium|large] [--year YYYY] [--force]\n"
                       "                              create a demo installation in DIR")
