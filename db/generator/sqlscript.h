#pragma once
#include <QString>
#include <QStringList>

class Database;

namespace sqlscript {
// Splits a script into statements the way isql does: ';' ends a statement
// unless SET TERM chose another terminator; comments and quoted text never
// end one. SET TERM lines themselves are not returned; comments are dropped.
QStringList split(const QString &script);
// Runs every statement of the script in one transaction, committed at the end.
void run(Database &db, const QString &script);
// Text of a compiled-in schema file (":/db/schema/<name>").
QString resource(const QString &name);
}
