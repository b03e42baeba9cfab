#pragma once
#include "firebird.h"
#include <QString>

// The "small" demo database: created once per test process in a temporary
// folder (removed when the process ends) and shared by every test of it.
namespace fixturedb {
constexpr int kYear = 2017;
// Path of the database file; creates it on first use.
QString path();
// Embedded-engine credentials for it (user SYSDBA).
ConnectionParams params();
// An open connection to it, shared by the process.
Database &database();
}
