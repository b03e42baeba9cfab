#include "inifile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

IniFile::IniFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    *this = fromBytes(f.readAll());
}

IniFile IniFile::fromBytes(const QByteArray &bytes)
{
    // The suite writes its files in the Windows code page; accept UTF-8 too.
    QString text = QString::fromUtf8(bytes);
    if (text.contains(QChar::ReplacementCharacter))
        text = QString::fromLatin1(bytes);
    return fromText(text);
}

IniFile IniFile::fromText(const QString &text)
{
    IniFile ini;
    ini.parse(text);
    return ini;
}

void IniFile::parse(const QString &text)
{
    QString section;
    // A carriage return alone also ends a line: a value never holds one.
    QString flat = text;
    flat.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList lines = flat.split(u'\n');
    for (QString line : lines) {
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(u';'))
            continue;
        if (t.startsWith(u'[')) {
            const qsizetype end = t.indexOf(u']');
            section = (end < 0 ? t.mid(1) : t.mid(1, end - 1)).trimmed().toUpper();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed().toUpper();
        const QString k = section + u'\n' + key;
        // As the host's reader: blanks around the value dropped, then one
        // pair of matching quotes around it.
        QString v = line.mid(eq + 1).trimmed();
        if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        if (!m_values.contains(k)) // the first occurrence wins, as on the host
            m_values.insert(k, v);
    }
}

QString IniFile::value(const QString &section, const QString &key, const QString &def) const
{
    return m_values.value(section.toUpper() + u'\n' + key.toUpper(), def);
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return m_values.contains(section.toUpper() + u'\n' + key.toUpper());
}

QString findFileNoCase(const QString &folder, const QString &name)
{
    QDir dir(folder);
    if (QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return dir.filePath(name);
}
