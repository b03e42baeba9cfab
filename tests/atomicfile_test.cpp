// Files written whole or not at all: a batch put in place together, and the
// temporaries a stopped run must not leave behind.
#include "atomicfile.h"
#include "errors.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList listing(const QString &dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
}

TEST(StagedFiles, NothingReachesItsNameBeforeCommitAndADiscardLeavesNoTrace)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.pdf"), b = dir.filePath("b.pdf");
    {
        QFile old(a);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("velho");
    }
    {
        StagedFiles batch;
        batch.write(a, "novo a");
        batch.write(b, "novo b");
        // Two temporaries beside the targets, named after them; the old file untouched.
        const QStringList during = listing(dir.path());
        ASSERT_EQ(during.size(), 3) << during.join(' ').toStdString();
        EXPECT_EQ(during.filter(QRegularExpression("^a\\.pdf\\.\\w{6}$")).size(), 1);
        EXPECT_EQ(during.filter(QRegularExpression("^b\\.pdf\\.\\w{6}$")).size(), 1);
        EXPECT_EQ(read(a), "velho");
        // Destroyed without a commit.
    }
    EXPECT_EQ(listing(dir.path()), QStringList{"a.pdf"});
    EXPECT_EQ(read(a), "velho");

    StagedFiles batch;
    batch.write(a, "primeiro");
    batch.write(a, "novo a"); // written again: the later bytes win, one temporary
    batch.write(b, "novo b");
    batch.commit();
    EXPECT_EQ(listing(dir.path()), (QStringList{"a.pdf", "b.pdf"}));
    EXPECT_EQ(read(a), "novo a");
    EXPECT_EQ(read(b), "novo b");
}

TEST(StagedFiles, AFailedWriteNamesTheFileAndKeepsTheOthersStaged)
{
    QTemporaryDir dir;
    StagedFiles batch;
    batch.write(dir.filePath("a.pdf"), "a");
    try {
        batch.write(dir.filePath("nao/existe/b.pdf"), "b");
        FAIL() << "wrote into a missing folder";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains("b.pdf")) << e.message().toStdString();
    }
    batch.commit();
    EXPECT_EQ(listing(dir.path()), QStringList{"a.pdf"});
}

// What the signal handler calls: every held temporary goes, then the
// folders held that are left empty; a committed file stays.
TEST(PartialFiles, RemoveAllNowTakesTheTemporariesAndEmptyFolders)
{
    QTemporaryDir dir;
    const QString scratch = dir.filePath("scratch");
    ASSERT_TRUE(QDir().mkpath(scratch));
    QFile inside(scratch + "/x.xlsx");
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();
    const int folderSlot = PartialFiles::hold(scratch);
    const int fileSlot = PartialFiles::hold(inside.fileName());
    ASSERT_GE(folderSlot, 0);
    ASSERT_GE(fileSlot, 0);
    writeFileAtomically(dir.filePath("pronto.pdf"), "pronto");
    StagedFiles batch;
    batch.write(dir.filePath("meio.pdf"), "meio");
    PartialFiles::removeAllNow();
    EXPECT_FALSE(QFileInfo::exists(scratch));
    EXPECT_EQ(listing(dir.path()), QStringList{"pronto.pdf"});
    PartialFiles::release(fileSlot);
    PartialFiles::release(folderSlot);
}
