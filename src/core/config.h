#pragma once
#include "inifile.h"
#include <QString>
#include <functional>

// Where the program and its configuration file live. The configuration file
// is "VAXO.INI" in the program folder unless the command line names another.
namespace Environment {
QString programFolder();                  // with trailing separator
void setProgramFolder(const QString &folder);
void setIniFile(const QString &path);     // --ini; empty to go back to the default
QString iniFileName();                    // "VAXO.INI" or the --ini file's name
QString localSeparator();                 // the host's
// Called the first time the configuration folder is resolved (installs the
// application error handler).
void setConfigFolderHook(std::function<void()> hook);
}

// Folder of the configuration file, with trailing separator. A per-user copy
// is made under APPDATA on terminal-services installations.
QString Retorna_Diretorio_Ini(const QString &fileName = QStringLiteral("VAXO.INI"));
// The configuration file as found by Retorna_Diretorio_Ini, read afresh.
IniFile readConfig();
// The configuration file of the program folder itself, read afresh.
IniFile readProgramFolderConfig();

// Folder or database path of a path code, from the configuration.
QString Retorna_Diretorio(const QString &code);

// The resolution itself, with its surroundings injected so that both
// separator conventions and folder creation can be exercised.
struct PathContext {
    IniFile ini;
    QString localSeparator = QStringLiteral("\\");
    std::function<bool(const QString &)> folderExists;
    std::function<bool(const QString &, bool allLevels)> createFolder;
};
QString resolvePathCode(const QString &code, const PathContext &ctx);
QString installationRoot(const QString &path);

// Keys of the configuration file, section "VAXO".
namespace ConfigKeys {
inline const QString Section = QStringLiteral("VAXO");
inline const QString DbUser = QStringLiteral("Usuario_Base_Dados");
inline const QString DbPassword = QStringLiteral("Senha_Base_Dados");
inline const QString DbCharset = QStringLiteral("Charset_Base_Dados");
inline const QString DefaultDbUser = QStringLiteral("RUKJQOQ4");
inline const QString DefaultDbPassword = QStringLiteral("lumt");
inline const QString DefaultDbCharset = QStringLiteral("WIN1252");
}
