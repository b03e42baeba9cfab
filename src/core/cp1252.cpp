/*
 * Converts between Windows-1252 bytes and QString. The 0x80..0x9F block comes from a table; every
 * other byte equals its Unicode code point.
 */
#include "cp1252.h"

namespace {
// 0x80..0x9F; 0 marks the five undefined positions, passed through as C1.
const char16_t kHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
}

namespace cp1252 {

QChar decodeByte(unsigned char b)
{
    // Undefined positions fall through and become the C1 character of the same number, which
    // encodeChar maps back to that byte.
    if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0)
        return QChar(kHigh[b - 0x80]);
    return QChar(b);
}

QString decode(const QByteArray &bytes) { return decode(bytes.constData(), bytes.size()); }

QString decode(const char *bytes, qsizetype size)
{
    // Outside 0x80..0x9F the code page is Latin-1, whose conversion Qt
    // does in bulk; database text is mostly that.
    bool latin1 = true;
    for (qsizetype i = 0; i < size; ++i)
        latin1 &= (static_cast<unsigned char>(bytes[i]) & 0xE0) != 0x80;
    if (latin1)
        return QString::fromLatin1(bytes, size);
    QString s(size, Qt::Uninitialized);
    QChar *out = s.data();
    for (qsizetype i = 0; i < size; ++i)
        out[i] = decodeByte(static_cast<unsigned char>(bytes[i]));
    return s;
}

static int encodeChar(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // Linear search of the 32-entry table.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u && u != 0)
            return 0x80 + i;
    if (u >= 0x80 && u < 0xA0)
        return u;
    return -1;
}

bool canEncode(QChar c) { return encodeChar(c.unicode()) >= 0; }

QByteArray encode(const QString &text, char replacement)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const int b = encodeChar(c.unicode());
        // Works per UTF-16 unit, so each half of a surrogate pair becomes one replacement byte.
        out.append(b < 0 ? replacement : static_cast<char>(b));
    }
    return out;
}

} // namespace cp1252
