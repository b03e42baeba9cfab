#pragma once
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A throw-away stand-alone installation: configuration file, year folder and
// (optionally) the year's database created with the given statements.
class TestInstallation {
public:
    explicit TestInstallation(const QString &year = QStringLiteral("2017"), const QStringList &extraIniLines = {});
    ~TestInstallation();
    QString root() const { return m_dir.path() + QStringLiteral("/"); }
    QString iniPath() const { return root() + QStringLiteral("VAXO.INI"); }
    QString databasePath() const;
    // Creates the database with a minimal settings record, then runs `statements`.
    void createDatabase(const QStringList &statements = {});
    // Makes this installation the program's configuration.
    void activate() const;

private:
    QTemporaryDir m_dir;
    QString m_year;
};
