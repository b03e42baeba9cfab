/*
 * Copies the bundled RTF model from the Qt resource into a folder under its fixed file name,
 * leaving any file already there as it is.
 */
#include "defaultmodel.h"
#include <QDir>
#include <QFile>
#include "atomicfile.h"
#include "errors.h"

QString defaultModelResource() { return QStringLiteral(":/db/Quadro4TCECVanual.rtf"); }

bool installDefaultModel(const QString &folder)
{
    const QDir dir(folder);
    const QString target = dir.filePath(kNomeModeloQuadro4);
    // An existing file counts as success and is never overwritten.
    if (QFile::exists(target))
        return true;
    QFile src(defaultModelResource());
    if (!src.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = src.readAll();
    if (!dir.exists() && !QDir().mkpath(dir.absolutePath()))
        return false;
    // writeFileAtomically reports failure by throwing AppError, which becomes false here.
    try {
        writeFileAtomically(target, data);
    } catch (const AppError &) {
        return false;
    }
    return true;
}
