#pragma once
#include <QByteArray>
#include <QString>

// Windows-1252, the code page of the suite's databases and RTF files.
namespace cp1252 {
QString decode(const QByteArray &bytes);
QString decode(const char *bytes, qsizetype size);
QChar decodeByte(unsigned char b);
QByteArray encode(const QString &text, char replacement = '?');
bool canEncode(QChar c);
}
