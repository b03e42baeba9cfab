#include "defaultmodel.h"
#include <QDir>
#include <QFile>
#include <QSaveFile>

QString defaultModelResource() { return QStringLiteral(":/db/Quadro4TCECVanual.rtf"); }

bool installDefaultModel(const QString &folder)
{
    const QDir dir(folder);
    const QString target = dir.filePath(kNomeModeloQuadro4);
    if (QFile::exists(target))
        return true;
    QFile src(defaultModelResource());
    if (!src.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = src.readAll();
    if (!dir.exists() && !QDir().mkpath(dir.absolutePath()))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(data);
    return out.commit();
}
