#pragma once
#include "firebird.h"
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A small embedded database with just the shell's tables (settings record,
// entities, authoriser periods, fund links and the records that use them),
// filled by each test with the rows it needs.
namespace shelldb {

struct TempDb {
    QTemporaryDir dir;
    Database db;
};

// Creates the database; `without` names tables to leave out.
std::unique_ptr<TempDb> create(const QStringList &without = {});
void exec(Database &db, const QStringList &statements);

}
