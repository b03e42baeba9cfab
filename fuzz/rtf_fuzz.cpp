// Feeds arbitrary bytes to the RTF reader, and what it read through the
// writer and back: nothing may crash or hang, and writing never loses text.
#include "engine/rtf/rtf.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTextDocument doc;
    const rtf::ReadResult r = rtf::read(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)), &doc);
    if (r.failed())
        return 0;
    const QByteArray written = rtf::write(&doc);
    QTextDocument back;
    const rtf::ReadResult r2 = rtf::read(written, &back);
    if (!r2.ok() || back.toRawText() != doc.toRawText()) {
        std::fprintf(stderr, "round trip changed the text\n");
        std::abort();
    }
    return 0;
}
