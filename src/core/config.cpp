/*
 * Locates the configuration file and turns short path codes into folders and database paths taken
 * from its VAXO section. Retorna_Diretorio_Ini picks either the program folder or a per-user copy
 * under APPDATA, and readConfig reads the file found there. Retorna_Diretorio wraps that
 * configuration in a PathContext with real folder checks and passes the code to resolvePathCode.
 * resolvePathCode gathers the keys once and dispatches to the server table or the stand-alone
 * table, depending on whether Servidor is set. The folder settings and the once-only hook are
 * file-level state shared by every call.
 */
#include "config.h"
#include "errors.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Set by setProgramFolder, but it is only consulted when no configuration file path is set,
// because that path takes precedence.
QString g_programFolder;
QString g_iniFile;
std::function<void()> g_hook;
// Cleared whenever a hook is installed, so each new hook runs once, on the next
// Retorna_Diretorio_Ini call.
bool g_hookRan = false;

// Appends '/' unless the folder already ends in '/' or in the native separator. An empty string
// becomes "/".
QString withSlash(QString f)
{
    if (!f.endsWith(u'/') && !f.endsWith(QDir::separator()))
        f += u'/';
    return f;
}
}

namespace Environment {
// The folder of an explicit configuration file wins over a folder set with setProgramFolder, which
// in turn wins over the executable's folder. Every result ends in a separator.
QString programFolder()
{
    if (!g_iniFile.isEmpty())
        return withSlash(QFileInfo(g_iniFile).absolutePath());
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    return withSlash(QCoreApplication::applicationDirPath());
}
void setProgramFolder(const QString &folder) { g_programFolder = folder.isEmpty() ? QString() : withSlash(folder); }
// Stored as an absolute path, so later changes of the working directory don't move it.
void setIniFile(const QString &path) { g_iniFile = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath(); }
QString iniFileName() { return g_iniFile.isEmpty() ? QStringLiteral("VAXO.INI") : QFileInfo(g_iniFile).fileName(); }
QString localSeparator() { return QStringLiteral("/"); }
void setConfigFolderHook(std::function<void()> hook)
{
    g_hook = std::move(hook);
    g_hookRan = false;
}
}

// Example: with TERMINAL_SERVICES=S in the program folder's file and APPDATA set, the first call
// copies the file into a fixed subfolder of APPDATA and returns that subfolder. When the copy
// can't be made or isn't found afterwards, the program folder is returned. Without APPDATA or that
// setting, the result is always the program folder.
QString Retorna_Diretorio_Ini(const QString &fileName)
{
    // The flag is set before the call, so a hook that itself resolves the configuration folder
    // doesn't run a second time.
    if (g_hook && !g_hookRan) {
        g_hookRan = true;
        g_hook();
    }
    const QString program = Environment::programFolder();
    QString answer = program;
    const QString appData = qEnvironmentVariable("APPDATA");
    if (appData.trimmed().isEmpty())
        return answer;
    // The per-user path uses whichever separator APPDATA itself uses.
    const QString s = appData.contains(u'/') ? QStringLiteral("/") : QStringLiteral("\\");
    const QString perUser = appData + s + "Quendaro" + s + "VAXO_8" + s;
    const IniFile programIni(findFileNoCase(program, fileName));
    // The switch is read from the program folder's copy, not from the per-user one.
    if (programIni.value(ConfigKeys::Section, "TERMINAL_SERVICES").trimmed() != "S")
        return answer;
    const QString userCopy = findFileNoCase(perUser, fileName);
    if (!QFileInfo::exists(userCopy)) {
        // Copy once, never overwriting; any failure leaves the program folder.
        if (QDir().mkpath(perUser))
            QFile::copy(findFileNoCase(program, fileName), perUser + fileName);
    }
    // Checked again because the copy may have failed; the per-user folder is the answer only when
    // a file is actually there.
    if (QFileInfo::exists(findFileNoCase(perUser, fileName)))
        answer = perUser;
    return answer;
}

// Resolves the folder on every call, so it also triggers the hook and the per-user copy; the file
// is then looked up in that folder under the configured name.
IniFile readConfig()
{
    const QString folder = Retorna_Diretorio_Ini(Environment::iniFileName());
    return IniFile(findFileNoCase(folder, Environment::iniFileName()));
}

IniFile readProgramFolderConfig()
{
    return IniFile(findFileNoCase(Environment::programFolder(), Environment::iniFileName()));
}

QString installationRoot(const QString &path)
{
    const qsizetype i = path.indexOf(QStringLiteral("VAXO_8"), 0, Qt::CaseInsensitive);
    return i < 0 ? path : path.left(i) + QStringLiteral("VAXO_8");
}

namespace {

// Raw values of the configuration keys, named by their initials, plus S, the separator of the
// database server, and L, the separator for local folder paths.
struct Keys {
    QString Y, SRV, SRVF, SRVG, CBD, CBF, CBG, DS, DSF, DSG, S, L;
};

QString photoDatabase(const QString &prefix, const Keys &k)
{
    if (k.CBF.trimmed().toUpper().endsWith(".FDB"))
        return prefix + k.CBF;
    return prefix + k.CBF + "FOTOS" + k.S + "VAXOFOTOS.FDB";
}

// The year Ano minus an offset, which is rest when given and defaultBack otherwise. With Ano 2024,
// rest "3" gives "2021" and rest "-2" gives "2026".
QString yearMinus(const Keys &k, const QString &rest, int defaultBack)
{
    const int y = toIntStrict(k.Y);
    const int n = rest.isEmpty() ? defaultBack : toIntStrict(rest);
    return QString::number(y - n);
}

// Creates checked when it is missing, either all levels or just the last one, but returns folder.
// This lets a caller create a folder through one path and hand back another name for it. A failure
// throws AppError.
QString ensure(const QString &folder, const QString &checked, bool all, const PathContext &ctx)
{
    if (!ctx.folderExists(checked) && !ctx.createFolder(checked, all))
        throw AppError(QStringLiteral("Não é possível criar o diretório: ") + checked);
    return folder;
}

// Codes for an installation with a database server. D-prefixed codes are local folders under
// Diretorio_Servidor joined with L. B-prefixed codes are server:path database locations joined
// with S. An unknown code gives an empty string.
QString serverMode(const QString &c, const Keys &k, const PathContext &ctx)
{
    const QString &Y = k.Y, &L = k.L, &S = k.S;
    if (c == "D")
        return k.DS + "ARQ" + Y + L;
    if (c == "DF")
        return k.DSF + "FOTOS" + L;
    if (c == "B")
        return k.SRV + ":" + k.CBD + "ARQ" + Y + S;
    if (c == "BF")
        return photoDatabase(k.SRVF + ":", k);
    // These prefix tests come after the exact D, DF, B and BF checks. DA goes back one year by
    // default and DAn goes back n years. DS goes forward because its suffix is negated: with Ano
    // 2024, DS gives ARQ2025 and DS2 gives ARQ2026.
    if (c.startsWith("DA"))
        return k.DS + "ARQ" + yearMinus(k, c.mid(2), 1) + L;
    if (c.startsWith("DS"))
        return k.DS + "ARQ" + yearMinus(k, c.mid(2).isEmpty() ? QString() : "-" + c.mid(2), -1) + L;
    if (c.startsWith("BA"))
        return k.SRV + ":" + k.CBD + "ARQ" + yearMinus(k, c.mid(2), 1) + S;
    if (c.startsWith("BS"))
        return k.SRV + ":" + k.CBD + "ARQ" + yearMinus(k, c.mid(2).isEmpty() ? QString() : "-" + c.mid(2), -1) + S;
    // B2A, B3A and B4A go back 2, 3 and 4 years; anything after the A is ignored.
    for (int n = 2; n <= 4; ++n)
        if (c.startsWith(QStringLiteral("B%1A").arg(n)))
            return k.SRV + ":" + k.CBD + "ARQ" + yearMinus(k, QString::number(n), 0) + S;
    // The GULMIR folder under the installation root of Diretorio_Servidor_GULMIR, created with all
    // levels if it is missing.
    if (c == "TD") {
        const QString root = installationRoot(k.DSG);
        const QString f = root + (root.endsWith(L) ? QString() : L) + "GULMIR" + L;
        return ensure(f, f, true, ctx);
    }
    if (c == "TB")
        return k.SRVG + ":" + k.CBG + (k.CBG.endsWith(S) ? QString() : S) + "GULMIR" + S;
    if (c == "BK")
        return k.CBD + "ARQ" + Y + S;
    if (c == "BKF")
        return photoDatabase(QString(), k);
    if (c == "BKA")
        return k.CBD + "ARQ" + yearMinus(k, QString(), 1) + S;
    if (c == "BKT")
        return k.CBD + "ARQ" + Y + S + "TEMP" + S;
    if (c == "BKAD") {
        const QString f = k.DS + "ARQ" + Y + L + "BCK" + L;
        return ensure(f, f, true, ctx);
    }
    // The returned path is built from Caminho_Base_Dados, while the folder is checked and created
    // through Diretorio_Servidor.
    if (c == "BKAB")
        return ensure(k.CBD + "ARQ" + Y + L + "BCK" + L, k.DS + "ARQ" + Y + L + "BCK" + L, true, ctx);
    if (c == "AP")
        return k.DS;
    // Temporary folders are created one level only, so creation fails when ARQ<year> itself is
    // missing.
    if (c == "TPD") {
        const QString f = k.DS + "ARQ" + Y + L + "TEMP" + L;
        return ensure(f, f, false, ctx);
    }
    if (c == "TPB")
        return ensure(k.CBD + "ARQ" + Y + L + "TEMP" + L, k.DS + "ARQ" + Y + L + "TEMP" + L, false, ctx);
    if (c == "DE") {
        const QString f = k.DS + "ARQ" + Y + L + "EXPORTA" + L;
        return ensure(f, f, true, ctx);
    }
    if (c == "DI") {
        const QString f = k.DS + "ARQ" + Y + L + "IMPORTA" + L;
        return ensure(f, f, true, ctx);
    }
    if (c == "RTM") {
        const QString f = k.DS + "RTM" + L;
        return ensure(f, f, false, ctx);
    }
    if (c == "EXE") {
        const QString root = installationRoot(k.DS);
        return root.endsWith(L) ? root : root + L;
    }
    return QString();
}

// Codes without a server. Every folder lives under Caminho_Base_Dados and uses S throughout; D, B
// and BK are the same folder.
QString standAloneMode(const QString &c, const Keys &k, const PathContext &ctx)
{
    const QString &Y = k.Y, &S = k.S, &CBD = k.CBD;
    if (c == "B" || c == "D" || c == "BK")
        return CBD + "ARQ" + Y + S;
    if (c.startsWith("BA") || c.startsWith("DA"))
        return CBD + "ARQ" + yearMinus(k, c.mid(2), 1) + S;
    for (int n = 2; n <= 4; ++n)
        if (c.startsWith(QStringLiteral("B%1A").arg(n)))
            return CBD + "ARQ" + yearMinus(k, QString::number(n), 0) + S;
    if (c == "AP")
        return CBD;
    if (c == "BKAD" || c == "BKAB") {
        const QString f = CBD + "ARQ" + Y + S + "BCK" + S;
        return ensure(f, f, true, ctx);
    }
    if (c == "TPB" || c == "TPD") {
        const QString f = CBD + "ARQ" + Y + S + "TEMP" + S;
        return ensure(f, f, false, ctx);
    }
    if (c == "DE" || c == "DI") {
        const QString f = CBD + "ARQ" + Y + S + (c == "DE" ? "EXPORTA" : "IMPORTA") + S;
        return ensure(f, f, true, ctx);
    }
    if (c == "RTM") {
        const QString f = CBD + "RTM" + S;
        return ensure(f, f, false, ctx);
    }
    // Every code not matched above, TD and TB included, falls through to the GULMIR folder under
    // the installation root, so this mode never returns an empty string.
    const QString root = installationRoot(CBD);
    if (c == "EXE")
        return root.endsWith(S) ? root : root + S;
    return root + (root.endsWith(S) ? QString() : S) + "GULMIR" + S;
}

} // namespace

// Empty Diretorio_Servidor_GULMIR and Diretorio_Servidor_FOTOS fall back to Diretorio_Servidor. An
// empty GULMIR server falls back to Servidor, and an empty GULMIR database path to the
// installation root of Caminho_Base_Dados. The code is matched case-insensitively.
QString resolvePathCode(const QString &code, const PathContext &ctx)
{
    const IniFile &ini = ctx.ini;
    auto key = [&](const char *name) { return ini.value(ConfigKeys::Section, QString::fromLatin1(name)); };
    Keys k;
    k.Y = key("Ano");
    k.SRV = key("Servidor");
    k.SRVF = key("ServidorFOTOS");
    k.SRVG = key("ServidorGULMIR");
    k.CBD = key("Caminho_Base_Dados");
    k.CBF = key("Caminho_Base_Fotos");
    k.CBG = key("Caminho_Base_Dados_GULMIR");
    k.DS = key("Diretorio_Servidor");
    k.DSF = key("Diretorio_Servidor_FOTOS");
    k.DSG = key("Diretorio_Servidor_GULMIR");
    if (k.DSG.trimmed().isEmpty())
        k.DSG = k.DS;
    if (k.DSF.trimmed().isEmpty())
        k.DSF = k.DS;
    if (k.CBG.isEmpty())
        k.CBG = installationRoot(k.CBD);
    if (k.SRVG.isEmpty())
        k.SRVG = k.SRV;
    // Any SO_Servidor value other than LINUX, including an empty one that is present, gives
    // backslashes; a missing key counts as WINDOWS.
    const QString so = ini.contains(ConfigKeys::Section, "SO_Servidor") ? key("SO_Servidor") : QStringLiteral("WINDOWS");
    k.S = so == "LINUX" ? QStringLiteral("/") : QStringLiteral("\\");
    k.L = ctx.localSeparator;
    const QString c = code.toUpper();
    // An empty Servidor key selects stand-alone mode.
    return k.SRV.isEmpty() ? standAloneMode(c, k, ctx) : serverMode(c, k, ctx);
}

// Reads the configuration afresh on each call and creates missing folders with QDir: mkpath for
// all levels, mkdir for one.
QString Retorna_Diretorio(const QString &code)
{
    PathContext ctx;
    ctx.ini = readConfig();
    ctx.localSeparator = Environment::localSeparator();
    ctx.folderExists = [](const QString &f) { return QFileInfo(f).isDir(); };
    ctx.createFolder = [](const QString &f, bool all) {
        QDir d;
        return all ? d.mkpath(f) : d.mkdir(f);
    };
    return resolvePathCode(code, ctx);
}
