// RTF reading and writing speed on the word-processor fixtures and on a
// large generated document, and whether memory stays flat over many reads.
#include "benchcommon.h"
#include "engine/rtf/rtf.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextDocument>
#include <cstdio>

namespace {

// Text handed to bench::help; when that call reports it handled the arguments, main returns 0
// before any Qt object exists. It states the 200-round default, a fortieth of it for the generated
// document and the 2 000 reads of the memory pass.
const char *kUsage = "usage: rtf_bench [ROUNDS]\n"
                     "  Reads and writes the word-processor fixtures ROUNDS times each (default\n"
                     "  200; ROUNDS/40 for the 5 000-paragraph one), in milliseconds per document as\n"
                     "  min/median/max; then hostile 8 MB inputs once each and the memory over\n"
                     "  2 000 reads. No database.\n";

// The word-processor samples of the tests.
QString fixturesDir() { return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../tests/fixtures"); }

// Resident size in kB from this process's Linux status file. The "VmRSS:" label is cut off by
// mid(6), the blanks are trimmed and the first word is taken, so "VmRSS:    52140 kB" gives 52140.
// Returns -1 when the file cannot be opened or has no such line, as on systems without /proc.
long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Times rounds reads of rtf and then rounds writes of the document those reads filled. It prints
// one line with the size, the paragraph count, both timings and the read throughput at the median.
// 2 000 000 bytes read in a median of 10 ms gives 200 MB/s.
void measure(const char *what, const QByteArray &rtf, int rounds)
{
    // One document receives every read round and is then the source of every write round, so the
    // writes serialise what the last read produced.
    QTextDocument doc;
    const bench::Stats read = bench::timed(rounds, [&] { rtf::read(rtf, &doc); });
    QByteArray out;
    const bench::Stats write = bench::timed(rounds, [&] { out = rtf::write(&doc); });
    std::printf("%-34s %9lld bytes %6d paragraphs  read %s ms (%6.1f MB/s at the median)  write %s ms\n", what,
                qlonglong(rtf.size()), doc.blockCount(), bench::mmm(read, 3).constData(), rtf.size() / 1e6 / (read.median / 1e3),
                bench::mmm(write, 3).constData());
}

} // namespace

int main(int argc, char **argv)
{
    if (bench::help(argc, argv, kUsage))
        return 0;
    bench::headless();
    QGuiApplication app(argc, argv);
    // A missing, non-numeric or zero argument gives 0 or less and is raised to 1, so at least one
    // round runs.
    const int rounds = std::max(1, app.arguments().value(1, "200").toInt());
    bench::banner("rtf_bench");
    std::printf("read and write times per document as min/median/max of the rounds\n");
    for (const char *base : {"termo-conferencia", "caracteres", "tabela-figura", "paragrafos"}) {
        QFile f(fixturesDir() + QStringLiteral("/rtf/") + QString::fromLatin1(base) + QStringLiteral(".rtf"));
        // A missing sample is reported and skipped, so the other fixtures and the later sections
        // still run.
        if (!f.open(QIODevice::ReadOnly)) {
            std::printf("missing fixture %s\n", base);
            continue;
        }
        measure(base, f.readAll(), rounds);
    }

    // A long term: 5 000 formatted paragraphs with accents, as a filled
    // model with many bank accounts would be.
    QByteArray big = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Arial;}}{\\colortbl;\\red192\\green0\\blue0;}\n";
    // Every paragraph repeats the same justified, indented text with a bold coloured run and two
    // accented letters written as Unicode escapes with a one-byte fallback. Each one carries its
    // number i.
    for (int i = 0; i < 5000; ++i)
        big += "\\pard\\qj\\li567 {\\f0\\fs24 Conta n\\u186\\'ba " + QByteArray::number(i) +
               " aberta em nome da Prefeitura, }{\\b\\cf1 saldo de R$ 1.234,56} (um mil, duzentos e trinta e quatro reais"
               " e cinquenta e seis centavos) no dia, m\\u234\\'eas e ano acima mencionados;\\par\n";
    big += "}";
    // The default 200 rounds give 5 here, and anything under 80 gives 1.
    measure("5 000 paragraphs", big, std::max(1, rounds / 40));

    // Hostile 8 MB inputs: how long before the reader gives up or finishes.
    struct Hostile {
        const char *name;
        QByteArray unit;
    };
    for (const Hostile &h : {Hostile{"8 MB of alternating runs", "{\\b a}{\\i b}"}, Hostile{"8 MB of empty paragraphs", "\\par "},
                             Hostile{"8 MB of \\u escapes", "\\u8805?"}, Hostile{"8 MB of empty groups", "{}"}}) {
        QByteArray data = "{\\rtf1 ";
        // Whole units are appended until the size reaches 8 000 000 bytes, so the input can
        // overshoot by less than one unit.
        while (data.size() < 8000000)
            data += h.unit;
        data += "}";
        // The timer starts before the document is constructed, so the figure includes its
        // creation.
        QElapsedTimer t;
        t.start();
        QTextDocument d;
        const rtf::ReadResult r = rtf::read(data, &d);
        std::printf("%-34s read %6lld ms (one run), %s, %d paragraphs\n", h.name, t.elapsed(),
                    r.ok() ? "complete" : "stopped at a limit", d.blockCount());
    }

    // Memory over many reads of the same documents.
    QTextDocument doc;
    // Reads only the first 20 000 bytes of the generated document 2 000 times into one document;
    // comparing the RSS before and after shows whether repeated reads keep growing it. Either
    // figure is -1 when rssKb cannot read it.
    const long before = rssKb();
    for (int i = 0; i < 2000; ++i)
        rtf::read(big.left(20000), &doc);
    const long after = rssKb();
    std::printf("RSS before/after 2 000 reads: %ld kB / %ld kB\n", before, after);
    return 0;
}
