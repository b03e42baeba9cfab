/*
 * Builds the demo database file. createSchema runs the five schema scripts in order on a database
 * that is already open. createDemoDatabase first checks the options, makes sure the target folder
 * can be written and clears any existing file. It then creates the file and runs the scripts
 * around the generator's load, so indexes and grants come after the data. Progress is reported as
 * five steps through the optional callback, and any exception after the file is created closes and
 * deletes it before it is rethrown.
 */
#include "demodb.h"
#include "demodata.h"
#include "errors.h"
#include "sqlscript.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

void createSchema(Database &db)
{
    // The scripts run in this order, and each one runs in its own transaction through
    // sqlscript::run.
    for (const char *f : {"01_tables.sql", "02_views.sql", "03_procedures.sql", "04_indexes.sql", "05_grants.sql"})
        sqlscript::run(db, sqlscript::resource(QString::fromLatin1(f)));
}

namespace {
void requireWritableFolder(const QString &folder)
{
    QDir dir(folder);
    // mkpath also creates missing parent folders; a folder that already exists is left alone.
    if (!dir.exists() && !QDir().mkpath(folder))
        throw AppError(QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(folder)));
    // Probe by writing: permission bits alone do not tell (read-only mounts, ACLs).
    QTemporaryFile probe(dir.filePath(QStringLiteral("probe_XXXXXX")));
    // The probe file is removed when probe goes out of scope, so the check leaves nothing in the
    // folder.
    if (!probe.open())
        throw AppError(QStringLiteral("A pasta %1 não permite gravação.").arg(QDir::toNativeSeparators(folder)));
}
}

void createDemoDatabase(const QString &fdbPath, const DemoOptions &options, const ConnectionParams &creds)
{
    // The size is compared after lowering, so "Large" is accepted and the generator receives
    // "large".
    const QString size = options.size.toLower();
    if (size != QLatin1String("small") && size != QLatin1String("medium") && size != QLatin1String("large"))
        throw AppError(QStringLiteral("Tamanho desconhecido: %1 (use small, medium ou large).").arg(options.size));
    // Both bounds are inclusive: 2005 and 2099 pass, 2004 and 2100 fail.
    if (options.year < 2005 || options.year > 2099)
        throw AppError(QStringLiteral("Ano inválido: %1.").arg(options.year));
    const QFileInfo info(fdbPath);
    requireWritableFolder(info.absolutePath());
    if (info.exists()) {
        // Without overwrite an existing file is left as it is and no file is created.
        if (!options.overwrite)
            throw AppError(QStringLiteral("O arquivo %1 já existe; nada foi alterado.").arg(QDir::toNativeSeparators(info.absoluteFilePath())));
        if (!QFile::remove(info.absoluteFilePath()))
            throw AppError(QStringLiteral("Não foi possível substituir o arquivo %1.").arg(QDir::toNativeSeparators(info.absoluteFilePath())));
    }

    ConnectionParams p = creds;
    p.database = info.absoluteFilePath();
    Database db;
    db.create(p, 16384);
    // From here on the file exists, so every exception must reach the catch below, which deletes
    // it.
    try {
        auto step = [&](int done) {
            if (options.progress)
                options.progress(done, 5);
        };
        // step(0) runs only after db.create has succeeded, so a callback that reacts to the first
        // step runs once the file exists.
        step(0);
        for (const char *f : {"01_tables.sql", "02_views.sql", "03_procedures.sql"})
            sqlscript::run(db, sqlscript::resource(QString::fromLatin1(f)));
        step(1);
        demodata::Generator gen(size, options.year, options.seed);
        gen.build();
        step(2);
        gen.load(db);
        step(3);
        // Indexes after the bulk load: building them once is faster than
        // keeping them up to date row by row.
        sqlscript::run(db, sqlscript::resource(QStringLiteral("04_indexes.sql")));
        sqlscript::run(db, sqlscript::resource(QStringLiteral("05_grants.sql")));
        step(4);
        // Closing the database is counted as part of the work: step(5) is reported only after it.
        db.close();
        step(5);
    } catch (...) {
        db.close();
        QFile::remove(p.database); // never leave half a database behind
        throw;
    }
}
