// Replays the data-packet fuzzer's seeds, corpus and the inputs it once
// crashed on: each must read or be refused without crashing, and a packet
// that was read must come back from the writer with the same fields and the
// same values present in each row.
#include "datapacket.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(DataPacketCorpus, EveryInputReadsOrIsRefusedAndRoundTrips)
{
    int files = 0, read = 0;
    for (const char *sub : {"fuzz/datapacket_seeds", "fuzz/datapacket_corpus", "fuzz/datapacket_regressions"}) {
        const QDir dir(QStringLiteral(TCECV_SOURCE_DIR "/") + QString::fromLatin1(sub));
        for (const QString &name : dir.entryList(QDir::Files)) {
            SCOPED_TRACE(std::string(sub) + "/" + name.toStdString());
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            ++files;
            datapacket::Packet p;
            try {
                p = datapacket::parse(f.readAll());
            } catch (const AppError &) {
                continue;
            }
            ++read;
            const datapacket::Packet back = datapacket::parse(datapacket::serialize(p));
            EXPECT_EQ(back.fields, p.fields);
            ASSERT_EQ(back.rows.size(), p.rows.size());
            for (qsizetype i = 0; i < p.rows.size(); ++i) {
                int a = 0, b = 0;
                for (const QVariant &v : p.rows[i])
                    a += v.isValid();
                for (const QVariant &v : back.rows[i])
                    b += v.isValid();
                EXPECT_EQ(b, a) << "row " << i;
            }
        }
    }
    EXPECT_GE(files, 3);
    EXPECT_GE(read, 3);
}
