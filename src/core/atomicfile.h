#pragma once
#include <QByteArray>
#include <QString>

// Writes bytes to a temporary file beside path, checks that every byte
// reached the disk and renames it over path; on any failure the old file is
// left whole and AppError says which file and why, in the system's words
// ("disco cheio" when the disk is full).
void writeFileAtomically(const QString &path, const QByteArray &bytes);
