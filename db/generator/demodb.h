#pragma once
#include "firebird.h"
#include <QString>
#include <functional>

// Runs the schema scripts (tables, views, procedures, indexes, grants) on an
// open, empty database.
void createSchema(Database &db);

struct DemoOptions {
    QString size = QStringLiteral("medium"); // small | medium | large
    int year = 2017;
    quint32 seed = 20170101;
    bool overwrite = false; // replace an existing file
    std::function<void(int, int)> progress; // (step done, steps in all)
};

// Creates the database file of a fictional municipality's financial year:
// schema, data, indexes and grants. Refuses an existing file unless
// overwrite is set; a folder that cannot be written is an error that says so.
void createDemoDatabase(const QString &fdbPath, const DemoOptions &options, const ConnectionParams &creds);
