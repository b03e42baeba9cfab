/*
 * Turns schema script text into statements and runs them. split walks the text one character at a
 * time: it skips comments, copies quoted text whole and cuts at the current terminator, which a
 * SET TERM statement can change. run executes the pieces inside one write transaction, and
 * resource reads a script that is compiled into the program's resources.
 */
#include "sqlscript.h"
#include "errors.h"
#include "firebird.h"
#include <QFile>
#include <QRegularExpression>

namespace sqlscript {

QStringList split(const QString &script)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString cur;
    const qsizetype n = script.size();
    qsizetype i = 0;
    // Each piece is trimmed, and empty pieces, such as the gap between two terminators in a row,
    // are dropped. For "SET TERM ^ ;" the piece is "SET TERM ^": the regex captures "^" and later
    // statements end at "^" instead of ";".
    auto flush = [&] {
        const QString s = cur.trimmed();
        cur.clear();
        if (s.isEmpty())
            return;
        static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                                QRegularExpression::CaseInsensitiveOption);
        const auto m = setTerm.match(s);
        if (m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        out.append(s);
    };
    while (i < n) {
        const QChar c = script.at(i);
        // The newline that ends a line comment is not skipped, so it is added to the statement as
        // an ordinary character.
        if (c == '-' && i + 1 < n && script.at(i + 1) == '-') {
            while (i < n && script.at(i) != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && script.at(i + 1) == '*') {
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            cur += ' ';
            continue;
        }
        // A doubled quote inside quoted text does not end it, so 'it''s' is one literal. An
        // unclosed quote runs to the end of the script, mid stops at the end of the string and i
        // moves past n.
        if (c == '\'' || c == '"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (script.at(j) == c) {
                    if (j + 1 < n && script.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            cur += script.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        // The terminator may be longer than one character, so it is compared as a substring here.
        if (script.mid(i, term.size()) == term) {
            // "SET TERM ^ ;" ends with the old terminator but names the new one.
            flush();
            i += term.size();
            continue;
        }
        cur += c;
        ++i;
    }
    flush();
    return out;
}

void run(Database &db, const QString &script)
{
    // One transaction for the whole script: a commit per statement costs a
    // disk flush each.
    db.beginWrite();
    try {
        for (const QString &stmt : split(script))
            db.execute(stmt);
        db.commitWrite();
    } catch (...) {
        // On any failure the whole script is undone; the statements that ran before it are not
        // kept.
        db.rollbackWrite();
        throw;
    }
}

QString resource(const QString &name)
{
    QFile f(QStringLiteral(":/db/schema/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Schema file %1 is missing from the program").arg(name));
    return QString::fromUtf8(f.readAll());
}

}
