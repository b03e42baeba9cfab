// Data-packet reading and writing speed: a villages file of N rows with
// accents (as the editable demonstratives keep them), parsed, serialized and
// written to disk atomically. No database.
#include "benchcommon.h"
#include "datapacket.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Usage text; ROUNDS is the only argument.
const char *kUsage = "usage: datapacket_bench [ROUNDS]\n"
                     "  Parses, serializes and writes packets of 13, 1 000 and 50 000 rows ROUNDS\n"
                     "  times each (default 50; fewer for the largest), in milliseconds as\n"
                     "  min/median/max. No database.\n";

// Builds a packet of the given row count with five fields; its texts carry accented letters and an
// "&", which exercises the character handling of serialize and parse.
datapacket::Packet villages(int rows)
{
    using F = datapacket::Field;
    datapacket::Packet p;
    p.fields = {F::fixedText("POVOADO", 256), F::integer("DISTANCIA"), F::fixedText("ACESSO", 256), F::fixedText("ESTRUTURA", 256),
                F::money("VALOR")};
    p.params = {{"LCID", "1046"}};
    for (int i = 0; i < rows; ++i)
        p.rows.append({QStringLiteral("Povoado São José nº %1").arg(i), i % 90, QStringLiteral("Estrada de chão e balsa"),
                       QStringLiteral("Escola, posto de saúde & poço artesiano"), 1234.56 + i});
    return p;
}

} // namespace

int main(int argc, char **argv)
{
    if (bench::help(argc, argv, kUsage))
        return 0;
    QCoreApplication app(argc, argv);
    // ROUNDS is the first positional argument, with a minimum of 1.
    const int rounds = std::max(1, app.arguments().value(1, "50").toInt());
    bench::banner("datapacket_bench");
    std::printf("times per packet as min/median/max of the rounds\n");
    QTemporaryDir dir;
    for (int rows : {13, 1000, 50000}) {
        // Only the 50 000-row packet exceeds 10 000 rows; it gets a tenth of the rounds, with a
        // minimum of 1, so 50 rounds become 5 and 5 rounds become 1.
        const int n = rows > 10000 ? std::max(1, rounds / 10) : rounds;
        const datapacket::Packet p = villages(rows);
        QByteArray bytes;
        // Serialization is timed first; parse then reads the bytes of the last round.
        const bench::Stats ser = bench::timed(n, [&] { bytes = datapacket::serialize(p); });
        datapacket::Packet back;
        // back keeps the last parse result for the row check below.
        const bench::Stats par = bench::timed(n, [&] { back = datapacket::parse(bytes); });
        // The same path is used on every round, so each write replaces the previous one.
        const QString path = dir.filePath(QStringLiteral("TCECVPOVOADOS.XML"));
        const bench::Stats wr = bench::timed(n, [&] { datapacket::writeFile(path, p); });
        // MB/s uses the median parse time: 2 000 000 bytes at a median of 40 ms prints 50.0.
        std::printf("%6d rows %10lld bytes  parse %s ms (%5.1f MB/s)  serialize %s ms  writeFile %s ms\n", rows,
                    qlonglong(bytes.size()), bench::mmm(par, 3).constData(), bytes.size() / 1e6 / (par.median / 1e3),
                    bench::mmm(ser, 3).constData(), bench::mmm(wr, 3).constData());
        // A row-count mismatch is only reported; the benchmark continues.
        if (back.rows.size() != p.rows.size())
            std::printf("  rows read back: %lld of %d\n", qlonglong(back.rows.size()), rows);
    }
    return 0;
}
