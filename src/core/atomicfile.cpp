#include "atomicfile.h"
#include "errors.h"
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

namespace {
[[noreturn]] void failed(const QString &path, const QSaveFile &f, int sysError)
{
    QString why = f.errorString();
    // Qt reports a failed flush on a full disk as "Unknown error".
    if (sysError == ENOSPC || f.error() == QFileDevice::ResourceError)
        why = QStringLiteral("disco cheio (%1)").arg(QString::fromLocal8Bit(std::strerror(ENOSPC)));
    else if ((why.isEmpty() || why == QStringLiteral("Unknown error")) && sysError != 0)
        why = QString::fromLocal8Bit(std::strerror(sysError));
    throw AppError(QStringLiteral("Não foi possível gravar o arquivo \"%1\":\r%2").arg(QFileInfo(path).absoluteFilePath(), why));
}
}

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    // Writing straight into a file we may not replace would defeat the point.
    f.setDirectWriteFallback(false);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly))
        failed(path, f, errno);
    errno = 0;
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        const int e = errno;
        f.cancelWriting();
        failed(path, f, e);
    }
    errno = 0;
    if (!f.commit())
        failed(path, f, errno);
}
