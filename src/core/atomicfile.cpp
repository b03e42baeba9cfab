/*
 * Writes output files so that each target is either left as it was or replaced whole. StagedFiles
 * creates every file as a new temporary beside its target and syncs it to disk in close(). It
 * keeps the temporaries in m_files until commit() renames them in order, and discard() or the
 * destructor removes whatever is left. Each temporary sits in the PartialFiles slot table while it
 * exists, so the signal handler can unlink it. SignalsHeld blocks SIGINT and SIGTERM around
 * creating and registering a temporary, and around the renames.
 */
#include "atomicfile.h"
#include "errors.h"
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace PartialFiles {
namespace {
constexpr int kSlots = 1024;
// A fixed table of atomic pointers, so the signal handler only loads slots and never allocates.
// When all 1024 are taken, hold() returns -1 and that file is not tracked; release(-1) does
// nothing.
std::atomic<char *> g_held[kSlots];
}

int hold(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    // The handler cannot encode a QString, so the path is copied now in the system's file-name
    // encoding, with its terminating zero.
    char *copy = new char[size_t(p.size()) + 1];
    std::memcpy(copy, p.constData(), size_t(p.size()) + 1);
    for (int i = 0; i < kSlots; ++i) {
        char *expected = nullptr;
        // Claims the first empty slot without a lock, and never overwrites a slot already held.
        if (g_held[i].compare_exchange_strong(expected, copy))
            return i;
    }
    delete[] copy;
    return -1;
}

void release(int slot)
{
    if (slot < 0 || slot >= kSlots)
        return;
    // The slot is emptied before its copy is freed.
    delete[] g_held[slot].exchange(nullptr);
}

// unlink fails on a folder and rmdir fails on a file or a non-empty folder, so each pass runs over
// every slot and acts only on its own kind.
void removeAllNow()
{
    // Files first, then the folders they leave empty.
    for (int i = 0; i < kSlots; ++i)
        if (const char *p = g_held[i].load())
            ::unlink(p);
    for (int i = 0; i < kSlots; ++i)
        if (const char *p = g_held[i].load())
            ::rmdir(p);
}
}

namespace {
// Always throws. ENOSPC or Qt's ResourceError is reported as a full disk. Otherwise an empty or
// "Unknown error" text from Qt is replaced by the system's text for a nonzero sysError.
[[noreturn]] void failed(const QString &path, const QFileDevice &f, int sysError)
{
    QString why = f.errorString();
    // Qt reports a failed flush on a full disk as "Unknown error".
    if (sysError == ENOSPC || f.error() == QFileDevice::ResourceError)
        why = QStringLiteral("disco cheio (%1)").arg(QString::fromLocal8Bit(std::strerror(ENOSPC)));
    else if ((why.isEmpty() || why == QStringLiteral("Unknown error")) && sysError != 0)
        why = QString::fromLocal8Bit(std::strerror(sysError));
    throw AppError(QStringLiteral("Não foi possível gravar o arquivo \"%1\":\r%2").arg(QFileInfo(path).absoluteFilePath(), why));
}

// SIGINT and SIGTERM wait while a temporary is created and held, and while
// a batch is renamed, so a stop never falls between the two halves.
class SignalsHeld {
public:
    SignalsHeld()
    {
#ifndef Q_OS_WIN
        sigset_t s;
        sigemptyset(&s);
        sigaddset(&s, SIGINT);
        sigaddset(&s, SIGTERM);
        // The whole previous mask is saved and restored, so a nested SignalsHeld leaves an outer
        // block in place. The mask is per thread.
        pthread_sigmask(SIG_BLOCK, &s, &m_old);
#endif
    }
    ~SignalsHeld()
    {
#ifndef Q_OS_WIN
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
#endif
    }

private:
#ifndef Q_OS_WIN
    sigset_t m_old;
#endif
};

bool renameOver(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t *>(from.utf16()), reinterpret_cast<const wchar_t *>(to.utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

QString randomSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString s(6, u'x');
    for (QChar &c : s)
        c = QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return s;
}
}

StagedFiles::~StagedFiles() { discard(); }

void StagedFiles::write(const QString &path, const QByteArray &bytes)
{
    QIODevice *f = open(path);
    // errno is cleared so failOpened reports the error of this write and not an earlier one.
    errno = 0;
    if (f->write(bytes) != bytes.size())
        failOpened(errno);
    close();
}

void StagedFiles::failOpened(int sysError)
{
    try {
        failed(m_openedPath, *m_open, sysError);
    } catch (...) {
        dropOpened();
        throw;
    }
}

QIODevice *StagedFiles::open(const QString &path)
{
    // One file is open at a time: a previous one that was never closed is dropped.
    if (m_open)
        dropOpened();
    // Through a link, as an editor would save: the link stays a link.
    QString target = path;
    if (const QFileInfo fi(path); fi.isSymLink())
        target = fi.symLinkTarget();
    Staged s{target, QString(), -1};
    auto f = std::make_unique<QFile>();
    for (int attempt = 0;; ++attempt) {
        s.temp = target + u'.' + randomSuffix();
        f->setFileName(s.temp);
        // Held from the file's creation until hold() has recorded it, so a stop can never find a
        // temporary that exists but is untracked.
        SignalsHeld held;
        errno = 0;
        // NewOnly makes open fail when the name already exists, so an existing file is never
        // reused. Unbuffered sends each write straight to the file, so errors surface at write().
        if (f->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            s.slot = PartialFiles::hold(s.temp);
            break;
        }
        // A failure with the temporary absent is a real error and is reported at once. A name
        // clash retries with a new suffix, up to 22 tries (attempts 0 to 21). The message names
        // the given path, not the link target.
        if (!QFileInfo::exists(s.temp) || attempt > 20)
            failed(path, *f, errno);
    }
    m_open = std::move(f);
    m_opened = s;
    m_openedPath = path;
    return m_open.get();
}

void StagedFiles::dropOpened()
{
    if (!m_open)
        return;
    m_open->close();
    QFile::remove(m_opened.temp);
    PartialFiles::release(m_opened.slot);
    m_open.reset();
}

void StagedFiles::close()
{
    if (!m_open)
        return;
    QFile &f = *m_open;
    const Staged s = m_opened;
    // A write refused on the way (a full disk) left its mark on the file.
    if (f.error() != QFileDevice::NoError)
        failOpened(0);
    errno = 0;
#ifdef Q_OS_WIN
    const bool synced = _commit(f.handle()) == 0;
#else
    // The data must be on disk before the rename, or a crash could leave the target replaced by an
    // incomplete file.
    const bool synced = ::fsync(f.handle()) == 0;
#endif
    if (!synced)
        failOpened(errno);
    f.close();
    m_open.reset();
    // A replaced file keeps who may read it.
    if (QFileInfo::exists(s.target))
        QFile::setPermissions(s.temp, QFile::permissions(s.target));
    // Staging the same target twice keeps only the newer temporary. The older one is removed and
    // its slot released, and the newer one moves to the end of the order.
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        if (m_files[i].target == s.target) {
            QFile::remove(m_files[i].temp);
            PartialFiles::release(m_files[i].slot);
            m_files.removeAt(i);
            break;
        }
    }
    m_files << s;
}

void StagedFiles::commit()
{
    // Signals wait until the whole batch is renamed.
    SignalsHeld held;
    while (!m_files.isEmpty()) {
        const Staged s = m_files.takeFirst();
        errno = 0;
        const bool ok = renameOver(s.temp, s.target);
        // Saved before QFile::remove and release can change errno.
        const int e = errno;
        if (!ok)
            QFile::remove(s.temp);
        PartialFiles::release(s.slot);
        if (!ok) {
            // The remaining temporaries are removed; targets already renamed in this batch stay
            // replaced.
            discard();
            throw AppError(QStringLiteral("Não foi possível gravar o arquivo \"%1\":\r%2")
                               .arg(QFileInfo(s.target).absoluteFilePath(), QString::fromLocal8Bit(std::strerror(e))));
        }
    }
}

void StagedFiles::discard()
{
    dropOpened();
    for (const Staged &s : std::as_const(m_files)) {
        QFile::remove(s.temp);
        PartialFiles::release(s.slot);
    }
    m_files.clear();
}

void refuseIrregularTarget(const QString &path)
{
    // exists() and isFile() follow links, so a link to a folder is refused too. A missing path
    // passes.
    if (const QFileInfo target(path); target.exists() && !target.isFile())
        throw AppError(QStringLiteral("Não foi possível gravar o arquivo \"%1\":\rO destino existe e não é um arquivo comum.").arg(target.absoluteFilePath()));
}

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    // If write or commit throws, the destructor of files discards whatever is still staged.
    StagedFiles files;
    files.write(path, bytes);
    files.commit();
}
