#pragma once
#include <QHash>
#include <QString>

// Windows initialisation file, read only. Section and key names match
// without regard to case; a file that is missing or unreadable reads as
// every key absent. Values lose the blanks around them and one pair of
// matching quotes, as the host's reader does.
class IniFile {
public:
    IniFile() = default;
    explicit IniFile(const QString &path);
    static IniFile fromText(const QString &text);
    // The bytes of a file as the constructor reads them.
    static IniFile fromBytes(const QByteArray &bytes);

    QString value(const QString &section, const QString &key, const QString &def = QString()) const;
    bool contains(const QString &section, const QString &key) const;

private:
    void parse(const QString &text);
    QHash<QString, QString> m_values; // "SECTION\nKEY" upper-cased -> value
};

// Finds a file in a folder by name without regard to case ("VAXO.INI" and
// "vaxo.ini" are the same file to the suite). Returns the existing path, or
// folder + name when none exists.
QString findFileNoCase(const QString &folder, const QString &name);
