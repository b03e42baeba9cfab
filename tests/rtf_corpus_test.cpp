// Replays the fuzzer's corpus (and the inputs it once crashed on) through the
// RTF reader and writer: each must read without crashing, and a document
// that was read must come back with the same text after writing.
#include "engine/rtf/rtf.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

TEST(RtfCorpus, EveryInputReadsAndRoundTrips)
{
    int files = 0;
    for (const char *sub : {"fuzz/corpus", "fuzz/seeds", "fuzz/regressions"}) {
        const QDir dir(QStringLiteral(TCECV_SOURCE_DIR "/") + QString::fromLatin1(sub));
        for (const QString &name : dir.entryList(QDir::Files)) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
            const QByteArray data = f.readAll();
            QTextDocument doc;
            const rtf::ReadResult r = rtf::read(data, &doc);
            ++files;
            if (r.failed())
                continue;
            QTextDocument back;
            const rtf::ReadResult r2 = rtf::read(rtf::write(&doc), &back);
            EXPECT_TRUE(r2.ok()) << sub << "/" << name.toStdString();
            EXPECT_EQ(back.toRawText(), doc.toRawText()) << sub << "/" << name.toStdString();
        }
    }
    EXPECT_GT(files, 4);
}

} // namespace
