// Feeds arbitrary bytes to the data-packet reader, and what it read through
// the writer and back: nothing may crash or hang, and a packet we write must
// read back with the same fields and the same values present in each row.
#include "datapacket.h"

#include <cstdio>
#include <cstdlib>

namespace {
int present(const datapacket::Row &r)
{
    int n = 0;
    for (const QVariant &v : r)
        n += v.isValid() ? 1 : 0;
    return n;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    datapacket::Packet p;
    try {
        p = datapacket::parse(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const AppError &) {
        return 0;
    }
    datapacket::Packet back;
    try {
        back = datapacket::parse(datapacket::serialize(p));
    } catch (const AppError &e) {
        std::fprintf(stderr, "what we wrote does not read: %s\n", e.what());
        std::abort();
    }
    bool same = back.fields == p.fields && back.rows.size() == p.rows.size();
    for (qsizetype i = 0; same && i < p.rows.size(); ++i)
        same = present(back.rows[i]) == present(p.rows[i]);
    if (!same) {
        std::fprintf(stderr, "round trip changed the packet\n");
        std::abort();
    }
    return 0;
}
