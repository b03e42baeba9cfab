// Builds the tests' fixture database once for a whole CTest run:
//   make_fixturedb OUT.FDB
// Written beside OUT and renamed over it, so a run that breaks off never
// leaves a half-built file for the tests to copy.
#include "errors.h"
#include "fixturedb.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: make_fixturedb ARQUIVO.FDB\n");
        return 2;
    }
    const QFileInfo out(QString::fromLocal8Bit(argv[1]));
    const QString part = out.absoluteFilePath() + QStringLiteral(".part");
    try {
        if (!QDir().mkpath(out.absolutePath()))
            throw AppError(QStringLiteral("Não foi possível criar a pasta %1.").arg(out.absolutePath()));
        fixturedb::build(part);
        QFile::remove(out.absoluteFilePath());
        if (!QFile::rename(part, out.absoluteFilePath()))
            throw AppError(QStringLiteral("Não foi possível gravar %1.").arg(out.absoluteFilePath()));
    } catch (const AppError &e) {
        QFile::remove(part);
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("%s\n", qPrintable(out.absoluteFilePath()));
    return 0;
}
