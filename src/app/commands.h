#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Verbs of the headless command line ("tcecv list", "tcecv render ...").
// Each verb registers itself from its own file.
namespace Commands {
using Fn = std::function<int(const QStringList &args)>; // args after the verb
void add(const QString &verb, Fn fn, const QString &usage);
bool has(const QString &verb);
int run(const QString &verb, const QStringList &args);
QString usage();
// True when args (after --ini) read as a command rather than the suite's
// start of the desktop: a first word in lowercase letters, or a first word
// not starting with "-" followed by "--" flags.
bool looksLikeVerb(const QStringList &args);
// Value of "--name VALUE" in args, or def.
QString option(const QStringList &args, const QString &name, const QString &def = QString());
QStringList options(const QStringList &args, const QString &name); // repeated options
// A usage error naming the first "--flag" of args that the verb does not
// know (valued flags take the next argument), or 0 when all are known.
int rejectUnknownFlags(const QStringList &args, const QStringList &valued, const QStringList &bare = {});
// SIGINT and SIGTERM end the verb (exit 130 / 143) after removing the files
// given to removeIfStopped and the temporaries of files being written
// (PartialFiles). Call once the database client is loaded: it
// installs handlers of its own that only shut the engine down.
void stopOnSignals();
void removeIfStopped(const QString &path); // a file the run creates
// Writes an error as the message box would word it and returns the exit code.
int fail(const QString &message, int code = 1);
}

#define TCECV_REGISTER_COMMAND(verb, fn, usage)                                                                \
    namespace {                                                                                                \
    const bool registered_command_##fn = (Commands::add(QStringLiteral(verb), fn, QStringLiteral(usage)), true); \
    }
