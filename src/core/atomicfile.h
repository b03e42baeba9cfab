#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

class QFile;
class QIODevice;

// Writes bytes to a temporary file beside path, checks that every byte
// reached the disk and renames it over path; on any failure the old file is
// left whole and AppError says which file and why, in the system's words
// ("disco cheio" when the disk is full). A run stopped by SIGINT or SIGTERM
// meanwhile leaves no temporary behind (see PartialFiles).
void writeFileAtomically(const QString &path, const QByteArray &bytes);

// Throws AppError when path exists and is not a regular file: a device, a
// pipe or a folder is never replaced by an output.
void refuseIrregularTarget(const QString &path);

// Several files put in place together: each is written whole beside its
// target ("NAME.pdf.XXXXXX"), and only commit() renames them over their
// targets. Until then the targets are untouched; a batch discarded or
// destroyed uncommitted, or a run stopped by a signal, leaves nothing.
class StagedFiles {
public:
    StagedFiles() = default;
    StagedFiles(const StagedFiles &) = delete;
    StagedFiles &operator=(const StagedFiles &) = delete;
    ~StagedFiles();
    void write(const QString &path, const QByteArray &bytes); // throws AppError
    // A file written in pieces: open() gives the temporary beside path to
    // write to; close() checks that every byte reached the disk and stages
    // it as write() does. Both throw AppError.
    QIODevice *open(const QString &path);
    void close();
    // Renames every file over its target, in the order written. Throws
    // AppError when one cannot be renamed; the ones after it are removed.
    void commit();
    void discard();
    bool isEmpty() const { return m_files.isEmpty(); }

private:
    struct Staged {
        QString target, temp;
        int slot = -1;
    };
    QList<Staged> m_files;
    std::unique_ptr<QFile> m_open; // between open() and close()
    Staged m_opened;
    QString m_openedPath;
    void dropOpened();
    [[noreturn]] void failOpened(int sysError);
};

// Files a run must not leave behind when a signal stops it. The table is
// fixed and read by the signal handler, so it needs no allocation there.
namespace PartialFiles {
int hold(const QString &path); // a file or an empty folder; a slot, or -1 when the table is full
void release(int slot);
// For a signal handler: removes every held file, then every held folder
// left empty; async-signal-safe.
void removeAllNow();
}
