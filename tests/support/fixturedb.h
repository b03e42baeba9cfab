#pragma once
#include "firebird.h"
#include <QString>

// The "small" demo database of the fixture's year. A CTest run builds it once
// (test "fixturedb_setup", program make_fixturedb) and names the file in
// TCECV_FIXTURE_DB; each test process works on its own copy in a temporary
// folder (removed when the process ends), because the embedded engine keeps a
// database file to one process. A test binary run on its own builds the copy.
namespace fixturedb {
constexpr int kYear = 2017;
constexpr const char *kEnvironmentVariable = "TCECV_FIXTURE_DB";
// Builds the data set into `file` (replacing it); throws AppError.
void build(const QString &file);
// Path of this process's database file; made on first use.
QString path();
// Embedded-engine credentials for it (user SYSDBA).
ConnectionParams params();
// An open connection to it, shared by the process.
Database &database();
// A demo year of another size ("medium") and the fixture's year, generated on
// first use into this process's folder; the connection is shared by the process.
Database &generated(const QString &size);
// Lets the module's user read `file` (a copy of a demo year) through the
// loopback server on `port`, and gives the parameters to attach there.
ConnectionParams onLoopback(const QString &file, const QString &port);
}
