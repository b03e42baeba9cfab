// Replays the template, configuration and data-packet fuzzers' corpora (and
// the inputs they once failed on) through the same checks the fuzzers make.
#include "../fuzz/checks.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Walks the three subfolders in order and gives each file's bytes to check, which returns an empty
// string when the input passes. A missing folder lists no files, so the returned count is how a
// caller notices that nothing was replayed.
int replay(const QString &name, QString (*check)(const QByteArray &))
{
    int files = 0;
    for (const char *sub : {"corpus", "seeds", "regressions"}) {
        const QDir dir(QStringLiteral(TCECV_SOURCE_DIR "/fuzz/") + name + u'/' + QString::fromLatin1(sub));
        for (const QString &file : dir.entryList(QDir::Files)) {
            QFile f(dir.filePath(file));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
            const QString fault = check(f.readAll());
            EXPECT_TRUE(fault.isEmpty()) << sub << "/" << file.toStdString() << ": " << fault.toStdString();
            ++files;
        }
    }
    return files;
}

TEST(FuzzCorpus, TemplateInputsReadLayOutAndWrite)
{
    // More than two inputs must have been replayed, so a moved or emptied corpus fails instead of
    // passing with nothing checked.
    EXPECT_GT(replay(QStringLiteral("template"), fuzzchecks::checkTemplate), 2);
}

TEST(FuzzCorpus, ConfigurationInputsRead)
{
    EXPECT_GT(replay(QStringLiteral("ini"), fuzzchecks::checkIni), 2);
}

TEST(FuzzCorpus, DataPacketInputsReadOrAreRefusedAndRoundTrip)
{
    EXPECT_GT(replay(QStringLiteral("datapacket"), fuzzchecks::checkDataPacket), 2);
}

}
