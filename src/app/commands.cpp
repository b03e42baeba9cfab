/*
 * Holds the registry of headless verbs and the argument helpers they share. Each verb file adds
 * itself through TCECV_REGISTER_COMMAND during static initialisation, into a map created on first
 * use inside verbs(). Because of that, the order in which files initialise does not matter, and
 * main() later asks has() and run(). The stop handler is tied to PartialFiles: every file held
 * there is removed before the process exits.
 */
#include "commands.h"
#include "atomicfile.h"
#include <QMap>
#include <algorithm>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <signal.h>
#include <unistd.h>

namespace {
struct Verb {
    Commands::Fn fn;
    QString usage;
};
QMap<QString, Verb> &verbs()
{
    static QMap<QString, Verb> v;
    return v;
}
}

namespace {
// Does only async-signal-safe work. _exit ends the process without running destructors or atexit
// handlers, so nothing else touches the files after removeAllNow.
extern "C" void stopNow(int sig)
{
    PartialFiles::removeAllNow();
    // The process ends here: the embedded engine's locks go with it.
    ::_exit(128 + sig);
}
}

namespace Commands {
void stopOnSignals()
{
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = stopNow;
    sigemptyset(&sa.sa_mask);
    // Both signals are masked while the handler runs, so a SIGTERM arriving during a SIGINT
    // cleanup waits instead of re-entering it.
    sigaddset(&sa.sa_mask, SIGINT);
    sigaddset(&sa.sa_mask, SIGTERM);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

void removeIfStopped(const QString &path) { PartialFiles::hold(path); }

void add(const QString &verb, Fn fn, const QString &usage) { verbs().insert(verb, Verb{std::move(fn), usage}); }
bool has(const QString &verb) { return verbs().contains(verb); }
// Callers check has() first, as main() does, because value() on an unknown verb gives an empty
// Verb.
int run(const QString &verb, const QStringList &args) { return verbs().value(verb).fn(args); }

QString usage()
{
    QString u = QStringLiteral(
        "tcecv [--ini FILE] [ARGS...]   the desktop program, as the suite starts it: ARGS are positional\n"
        "                              and the third is the user's name; a first ARG in lowercase letters,\n"
        "                              or followed by --flags, is read as a command (start with\n"
        "                              \"tcecv [--ini FILE] -- ARGS...\" to pass such ARGS to the desktop)\n");
    // Verbs follow in the map's key order, that is, sorted by verb name after the desktop line.
    for (const Verb &v : verbs())
        u += v.usage + u'\n';
    return u;
}

bool looksLikeVerb(const QStringList &args)
{
    if (args.isEmpty() || args.first().isEmpty() || args.first().startsWith(u'-'))
        return false;
    const QString &w = args.first();
    // A first word made only of a to z reads as a verb: "lst" is one. "Lst" or "lst2" count only
    // when a later argument starts with "--".
    if (std::all_of(w.begin(), w.end(), [](QChar c) { return c >= u'a' && c <= u'z'; }))
        return true;
    return std::any_of(args.begin() + 1, args.end(), [](const QString &a) { return a.startsWith(QStringLiteral("--")); });
}

QString option(const QStringList &args, const QString &name, const QString &def)
{
    // Only the first occurrence counts. A name given as the last argument has no value and yields
    // def.
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : def;
}

QStringList options(const QStringList &args, const QString &name)
{
    QStringList out;
    for (qsizetype i = 0; i + 1 < args.size(); ++i)
        if (args.at(i) == name)
            out << args.at(i + 1);
    return out;
}

int rejectUnknownFlags(const QStringList &args, const QStringList &valued, const QStringList &bare)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // A valued flag skips its value, so in "--entity --x" the "--x" is taken as the value, not
        // as an unknown flag. Positional words and single-dash words are not checked.
        if (valued.contains(a))
            ++i;
        else if (a.startsWith(QStringLiteral("--")) && !bare.contains(a))
            return fail(QStringLiteral("Opção desconhecida: %1").arg(a), 2);
    }
    return 0;
}

int fail(const QString &message, int code)
{
    QString m = message;
    // Messages use \r as a line break for the message box; on the terminal it becomes \n.
    m.replace(u'\r', u'\n');
    std::fprintf(stderr, "%s\n", m.toUtf8().constData());
    return code;
}
}
