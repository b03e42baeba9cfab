/*
 * Tests turning path codes into folders, and the reading of the INI file behind them. The first
 * group runs resolvePathCode on INI text against FakeFs, whose callbacks answer from `existing`
 * and record into `created`; each row compares both the path and the recorded creations. The other
 * tests use real temporary folders through Retorna_Diretorio and readConfig. They first set the
 * global program folder, INI file and APPDATA, and reset them at the end so later tests are
 * unaffected.
 */
#include "config.h"
#include "errors.h"
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Folder operations recorded instead of performed, with "\" as the local
// separator as on the suite's workstations.
struct FakeFs {
    // Folders reported as existing; every other folder reads as absent.
    QSet<QString> existing;
    // Each creation is recorded as "all:" (every level) or "last:" (only the final level) followed
    // by the folder. The tables join them with ",".
    QStringList created;
    // When set, createFolder fails without recording anything.
    bool failCreate = false;
    PathContext context(const QString &iniText)
    {
        PathContext ctx;
        ctx.ini = IniFile::fromText(iniText);
        ctx.localSeparator = QStringLiteral("\\");
        // The callbacks capture this, so the FakeFs must outlive every use of the context it
        // returns.
        ctx.folderExists = [this](const QString &f) { return existing.contains(f); };
        ctx.createFolder = [this](const QString &f, bool all) {
            if (failCreate)
                return false;
            created << (all ? "all:" : "last:") + f;
            return true;
        };
        return ctx;
    }
};

// Servidor is set, so codes resolve in server mode. Ano=2017 gives ARQ2017, and codes for earlier
// or later years count from it.
const char *kServerIni = "[VAXO]\n"
                         "Ano=2017\n"
                         "Servidor=srv\n"
                         "ServidorFOTOS=fotosrv\n"
                         "Caminho_Base_Dados=C:\\VAXO_8\\Cidade\\\n"
                         "Caminho_Base_Fotos=D:\\Fotos\\\n"
                         "Diretorio_Servidor=\\\\srv\\c\\VAXO_8\\Cidade\\\n";

// The section and key names are in other cases than in kServerIni, so the lookup must ignore case.
// Having no Servidor makes this stand-alone mode.
const char *kStandAloneIni = "[vaxo]\n"
                             "ANO=2017\n"
                             "caminho_base_dados=C:\\VAXO_8\\Cidade\\\n";

struct Row {
    const char *code;
    const char *expected;
    // Compared with the joined `created` list, so two creations would show as a comma-separated
    // pair.
    const char *created; // "" when no folder is created
};

} // namespace

TEST(Paths, ServerModeTable)
{
    // The year is counted from Ano: DA gives ARQ2016, DA3 gives ARQ2014 and DS gives ARQ2018. B
    // codes add the "srv:" prefix to the database path, while D codes use the share. An unknown
    // code such as XYZ resolves to "".
    const Row rows[] = {
        {"D", "\\\\srv\\c\\VAXO_8\\Cidade\\ARQ2017\\", ""},
        {"DF", "\\\\srv\\c\\VAXO_8\\Cidade\\FOTOS\\", ""},
        {"B", "srv:C:\\VAXO_8\\Cidade\\ARQ2017\\", ""},
        {"BF", "fotosrv:D:\\Fotos\\FOTOS\\VAXOFOTOS.FDB", ""},
        {"DA", "\\\\srv\\c\\VAXO_8\\Cidade\\ARQ2016\\", ""},
        {"DA3", "\\\\srv\\c\\VAXO_8\\Cidade\\ARQ2014\\", ""},
        {"DS", "\\\\srv\\c\\VAXO_8\\Cidade\\ARQ2018\\", ""},
        {"BA", "srv:C:\\VAXO_8\\Cidade\\ARQ2016\\", ""},
        {"BA2", "srv:C:\\VAXO_8\\Cidade\\ARQ2015\\", ""},
        {"BS", "srv:C:\\VAXO_8\\Cidade\\ARQ2018\\", ""},
        {"B2A", "srv:C:\\VAXO_8\\Cidade\\ARQ2015\\", ""},
        {"B3A", "srv:C:\\VAXO_8\\Cidade\\ARQ2014\\", ""},
        {"B4A", "srv:C:\\VAXO_8\\Cidade\\ARQ2013\\", ""},
        {"TD", "\\\\srv\\c\\VAXO_8\\GULMIR\\", "all:\\\\srv\\c\\VAXO_8\\GULMIR\\"},
        {"TB", "srv:C:\\VAXO_8\\GULMIR\\", ""},
        {"BK", "C:\\VAXO_8\\Cidade\\ARQ2017\\", ""},
        {"BKF", "D:\\Fotos\\FOTOS\\VAXOFOTOS.FDB", ""},
        {"BKA", "C:\\VAXO_8\\Cidade\\ARQ2016\\", ""},
        {"BKT", "C:\\VAXO_8\\Cidade\\ARQ2017\\TEMP\\", ""},
        {"BKAD", "\\\\srv\\c\\VAXO_8\\Cidade\\ARQ2017\\BCK\\", "all:\\\\srv\\c\\VAXO_8\\Cidade\\ARQ2017\\BCK\\"},
        {"BKAB", "C:\\VAXO_8\\Cidade\\ARQ2017\\BCK\\", "all:\\\\srv\\c\\VAXO_8\\Cidade\\ARQ2017\\BCK\\"},
        {"AP", "\\\\srv\\c\\VAXO_8\\Cidade\\", ""},
        {"TPD", "\\\\srv\\c\\VAXO_8\\Cidade\\ARQ2017\\TEMP\\", "last:\\\\srv\\c\\VAXO_8\\Cidade\\ARQ2017\\TEMP\\"},
        {"TPB", "C:\\VAXO_8\\Cidade\\ARQ2017\\TEMP\\", "last:\\\\srv\\c\\VAXO_8\\Cidade\\ARQ2017\\TEMP\\"},
        {"DE", "\\\\srv\\c\\VAXO_8\\Cidade\\ARQ2017\\EXPORTA\\", "all:\\\\srv\\c\\VAXO_8\\Cidade\\ARQ2017\\EXPORTA\\"},
        {"DI", "\\\\srv\\c\\VAXO_8\\Cidade\\ARQ2017\\IMPORTA\\", "all:\\\\srv\\c\\VAXO_8\\Cidade\\ARQ2017\\IMPORTA\\"},
        {"RTM", "\\\\srv\\c\\VAXO_8\\Cidade\\RTM\\", "last:\\\\srv\\c\\VAXO_8\\Cidade\\RTM\\"},
        {"rtm", "\\\\srv\\c\\VAXO_8\\Cidade\\RTM\\", "last:\\\\srv\\c\\VAXO_8\\Cidade\\RTM\\"},
        {"EXE", "\\\\srv\\c\\VAXO_8\\", ""},
        {"XYZ", "", ""},
    };
    // A fresh FakeFs per row, so `created` holds only that row's folders.
    for (const Row &r : rows) {
        FakeFs fs;
        EXPECT_EQ(resolvePathCode(r.code, fs.context(kServerIni)), QString::fromUtf8(r.expected)) << r.code;
        EXPECT_EQ(fs.created.join(","), QString::fromUtf8(r.created)) << r.code;
    }
}

TEST(Paths, StandAloneModeTable)
{
    // Without a server, B, D and BK are all the database folder. TD, DS and unknown codes fall
    // back to the GULMIR folder under the root.
    const Row rows[] = {
        {"B", "C:\\VAXO_8\\Cidade\\ARQ2017\\", ""},
        {"D", "C:\\VAXO_8\\Cidade\\ARQ2017\\", ""},
        {"BK", "C:\\VAXO_8\\Cidade\\ARQ2017\\", ""},
        {"BA", "C:\\VAXO_8\\Cidade\\ARQ2016\\", ""},
        {"DA2", "C:\\VAXO_8\\Cidade\\ARQ2015\\", ""},
        {"B2A", "C:\\VAXO_8\\Cidade\\ARQ2015\\", ""},
        {"B3A", "C:\\VAXO_8\\Cidade\\ARQ2014\\", ""},
        {"B4A", "C:\\VAXO_8\\Cidade\\ARQ2013\\", ""},
        {"AP", "C:\\VAXO_8\\Cidade\\", ""},
        {"BKAD", "C:\\VAXO_8\\Cidade\\ARQ2017\\BCK\\", "all:C:\\VAXO_8\\Cidade\\ARQ2017\\BCK\\"},
        {"BKAB", "C:\\VAXO_8\\Cidade\\ARQ2017\\BCK\\", "all:C:\\VAXO_8\\Cidade\\ARQ2017\\BCK\\"},
        {"TPB", "C:\\VAXO_8\\Cidade\\ARQ2017\\TEMP\\", "last:C:\\VAXO_8\\Cidade\\ARQ2017\\TEMP\\"},
        {"TPD", "C:\\VAXO_8\\Cidade\\ARQ2017\\TEMP\\", "last:C:\\VAXO_8\\Cidade\\ARQ2017\\TEMP\\"},
        {"DE", "C:\\VAXO_8\\Cidade\\ARQ2017\\EXPORTA\\", "all:C:\\VAXO_8\\Cidade\\ARQ2017\\EXPORTA\\"},
        {"DI", "C:\\VAXO_8\\Cidade\\ARQ2017\\IMPORTA\\", "all:C:\\VAXO_8\\Cidade\\ARQ2017\\IMPORTA\\"},
        {"RTM", "C:\\VAXO_8\\Cidade\\RTM\\", "last:C:\\VAXO_8\\Cidade\\RTM\\"},
        {"EXE", "C:\\VAXO_8\\", ""},
        {"TD", "C:\\VAXO_8\\GULMIR\\", ""},
        {"DS", "C:\\VAXO_8\\GULMIR\\", ""},
        {"XYZ", "C:\\VAXO_8\\GULMIR\\", ""},
    };
    for (const Row &r : rows) {
        FakeFs fs;
        EXPECT_EQ(resolvePathCode(r.code, fs.context(kStandAloneIni)), QString::fromUtf8(r.expected)) << r.code;
        EXPECT_EQ(fs.created.join(","), QString::fromUtf8(r.created)) << r.code;
    }
}

TEST(Paths, SeparatorsDefaultsAndRoots)
{
    // Shared by several contexts; its creations are not checked.
    FakeFs fs;
    // Exactly "LINUX" selects "/" for the server; lower case does not.
    const QString linuxIni = "[VAXO]\nAno=2017\nServidor=srv\nSO_Servidor=LINUX\nCaminho_Base_Dados=/vaxo_8/cid/\n"
                          "Diretorio_Servidor=\\\\srv\\c\\VAXO_8\\Cidade\\\n";
    // With LINUX, the server path is joined with "/", while D still uses the "\\" share separator.
    EXPECT_EQ(resolvePathCode("B", fs.context(linuxIni)), "srv:/vaxo_8/cid/ARQ2017/");
    EXPECT_EQ(resolvePathCode("TB", fs.context(linuxIni)), "srv:/VAXO_8/GULMIR/");
    EXPECT_EQ(resolvePathCode("D", fs.context(linuxIni)), "\\\\srv\\c\\VAXO_8\\Cidade\\ARQ2017\\");
    QString lower = linuxIni;
    lower.replace("LINUX", "linux");
    // "linux" is not recognised, so the final separator stays the local "\\".
    EXPECT_EQ(resolvePathCode("B", fs.context(lower)), "srv:/vaxo_8/cid/ARQ2017\\");
    // "D" without a server is the database folder, not the share.
    EXPECT_EQ(resolvePathCode("D", fs.context("[VAXO]\nAno=2017\nCaminho_Base_Dados=/dados/\n")), "/dados/ARQ2017\\");
    // A server of spaces counts as a server; only quotes keep them, as on the host.
    EXPECT_EQ(resolvePathCode("B", fs.context("[VAXO]\nAno=2017\nServidor=\" \"\nCaminho_Base_Dados=C:\\x\\\n")),
              " :C:\\x\\ARQ2017\\");
    // An unquoted blank is trimmed to nothing, leaving no server and no prefix.
    EXPECT_EQ(resolvePathCode("B", fs.context("[VAXO]\nAno=2017\nServidor= \nCaminho_Base_Dados=C:\\x\\\n")),
              "C:\\x\\ARQ2017\\");
    // TD with the table-definitions share absent and the share in lower case.
    FakeFs fs2;
    // The lower-case share still yields the root in the upper-case form that installationRoot
    // gives.
    EXPECT_EQ(resolvePathCode("TD", fs2.context("[VAXO]\nAno=2017\nServidor=s\nDiretorio_Servidor=\\\\srv\\c\\vaxo_8\\cidade\\\n")),
              "\\\\srv\\c\\VAXO_8\\GULMIR\\");
    FakeFs fs3;
    // The GULMIR folder already exists, so TD must not create it again.
    fs3.existing.insert("\\\\srv\\c\\VAXO_8\\GULMIR\\");
    resolvePathCode("TD", fs3.context("[VAXO]\nServidor=s\nDiretorio_Servidor=\\\\srv\\c\\VAXO_8\\x\\\n"));
    EXPECT_TRUE(fs3.created.isEmpty());
    // A photo database given as a file is used as it stands.
    EXPECT_EQ(resolvePathCode("BKF", fs.context("[VAXO]\nServidor=s\nCaminho_Base_Fotos= D:\\f\\fotos.fdb \n")),
              "D:\\f\\fotos.fdb");
    // The root is cut after the VAXO_8 segment and upper-cased. A path without that segment is
    // returned unchanged.
    EXPECT_EQ(installationRoot("\\\\srv\\c\\vaxo_8\\cidade\\"), "\\\\srv\\c\\VAXO_8");
    EXPECT_EQ(installationRoot("C:\\outro\\"), "C:\\outro\\");
}

TEST(Paths, FailuresRaiseTheirErrors)
{
    FakeFs fs;
    // DAX has no year offset in digits; an Ano of "20x7" and a missing Ano also fail, as they
    // cannot give a year folder.
    EXPECT_THROW(resolvePathCode("DAX", fs.context(kServerIni)), ConversionError);
    EXPECT_THROW(resolvePathCode("DA", fs.context("[VAXO]\nAno=20x7\nServidor=s\n")), ConversionError);
    EXPECT_THROW(resolvePathCode("BKA", fs.context("[VAXO]\nServidor=s\n")), ConversionError);
    // A failed creation is reported as an AppError that names the folder.
    fs.failCreate = true;
    try {
        resolvePathCode("RTM", fs.context(kStandAloneIni));
        FAIL();
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Não é possível criar o diretório: C:\\VAXO_8\\Cidade\\RTM\\"));
    }
}

TEST(Config, IniReaderAndRealFolders)
{
    QTemporaryDir dir;
    const QString base = dir.path() + "/";
    {
        QFile f(base + "vaxo.ini"); // any case finds it
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Uses CRLF line ends and a "[Vaxo]" section, so the reader must accept both.
        f.write("[Vaxo]\r\nano=2017\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=" + base.toUtf8() + "\r\n");
    }
    // Sets no explicit INI file, points the program folder at base and unsets APPDATA, so a value
    // left by another test cannot redirect the lookup.
    Environment::setIniFile(QString());
    Environment::setProgramFolder(base);
    qunsetenv("APPDATA");
    EXPECT_EQ(Retorna_Diretorio_Ini(), base);
    EXPECT_EQ(readConfig().value("VAXO", "ANO"), "2017");
    EXPECT_EQ(Retorna_Diretorio("B"), base + "ARQ2017/");
    const QString rtm = Retorna_Diretorio("RTM");
    // RTM is really created on disk.
    EXPECT_EQ(rtm, base + "RTM/");
    EXPECT_TRUE(QDir(rtm).exists());
    // "TPD" creates only the last level: without the year folder it fails.
    try {
        Retorna_Diretorio("TPD");
        FAIL();
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Não é possível criar o diretório: ") + base + "ARQ2017/TEMP/");
    }
    // BKAD creates every level, ARQ2017 included. Only after that can TPD create its last level,
    // so the order of these calls matters.
    EXPECT_TRUE(QDir(Retorna_Diretorio("BKAD")).exists()); // all levels
    EXPECT_TRUE(QDir(Retorna_Diretorio("TPD")).exists());
    // A missing file reads as every key absent.
    Environment::setProgramFolder(base + "nada/");
    // A missing INI reads as empty values.
    EXPECT_EQ(readConfig().value("VAXO", "Ano"), "");
    // With no year and no folder, D is left as "ARQ" and the separator.
    EXPECT_EQ(Retorna_Diretorio("D"), "ARQ\\");
    // Resets the global program folder for later tests.
    Environment::setProgramFolder(QString());
}

TEST(Config, TerminalServicesCopiesOncePerUser)
{
    QTemporaryDir program, appdata;
    {
        QFile f(program.path() + "/VAXO.INI");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The flag's blanks are trimmed, so " S " still turns the per-user copy on.
        f.write("[VAXO]\nTERMINAL_SERVICES= S \nAno=2017\n");
    }
    Environment::setIniFile(QString());
    Environment::setProgramFolder(program.path());
    qputenv("APPDATA", appdata.path().toUtf8());
    // The per-user folder under APPDATA where the copy is expected.
    const QString perUser = appdata.path() + "/Quendaro/VAXO_8/";
    EXPECT_EQ(Retorna_Diretorio_Ini(), perUser);
    EXPECT_EQ(readConfig().value("VAXO", "Ano"), "2017");
    {
        QFile f(program.path() + "/VAXO.INI");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[VAXO]\nTERMINAL_SERVICES=S\nAno=2018\n");
    }
    // Rewriting the program folder's INI does not change the user's copy, so the copy is made only
    // once.
    EXPECT_EQ(readConfig().value("VAXO", "Ano"), "2017"); // the user's copy is kept
    // Reads the program folder's file directly and therefore sees the new year.
    EXPECT_EQ(readProgramFolderConfig().value("VAXO", "Ano"), "2018");
    // Unsets APPDATA and resets the program folder for later tests.
    qunsetenv("APPDATA");
    Environment::setProgramFolder(QString());
}

// Values read as the host's reader reads them: blanks around them dropped,
// one pair of matching quotes removed, inner blanks kept.
TEST(Config, IniValuesAreTrimmed)
{
    // Blanks and tabs around a value are dropped and matching double quotes are removed. A lone
    // quote, as in Senha_Base_Dados, is kept.
    const IniFile ini = IniFile::fromText("[VAXO]\r\n"
                                          "Ano=2025 \r\n"
                                          "Servidor = \tdbserver\t\r\n"
                                          "Caminho_Base_Dados=\"/srv/vaxo 8/\"\r\n"
                                          "Senha_Base_Dados='lumt\r\n"
                                          "Vazio=   \r\n"
                                          // An old editor's line end, a carriage return alone (found by fuzzing).
                                          "DLL=fbclient.dll\rCharset_Base_Dados=WIN1252\r\n");
    const struct {
        const char *key, *value;
    } rows[] = {{"Ano", "2025"}, {"Servidor", "dbserver"}, {"Caminho_Base_Dados", "/srv/vaxo 8/"}, {"Senha_Base_Dados", "'lumt"}, {"Vazio", ""},
                {"DLL", "fbclient.dll"}, {"Charset_Base_Dados", "WIN1252"}};
    for (const auto &r : rows)
        EXPECT_EQ(ini.value("VAXO", r.key), QString::fromUtf8(r.value)) << r.key;
    // A key with an empty value is still present, which is different from a key that is absent.
    EXPECT_TRUE(ini.contains("VAXO", "Vazio"));

    // The year with a trailing blank still finds its database folder.
    QTemporaryDir dir;
    const QString base = dir.path() + "/";
    {
        QFile f(base + "VAXO.INI");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Trailing blanks on the year, on LINUX and on the path.
        f.write("[VAXO]\nAno=2025 \nSO_Servidor=LINUX \nCaminho_Base_Dados=" + base.toUtf8() + " \n");
    }
    Environment::setIniFile(QString());
    Environment::setProgramFolder(base);
    qunsetenv("APPDATA");
    // After trimming, LINUX is recognised, so "/" is used and the year still gives ARQ2025.
    EXPECT_EQ(Retorna_Diretorio("B"), base + "ARQ2025/");
    Environment::setProgramFolder(QString());
}
