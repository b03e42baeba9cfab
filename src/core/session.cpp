/*
 * Opens the session's database and fills the report period. connect checks the client library,
 * reads the base year into g_anoBase, and derives the file name VAXO<year>.FDB. It opens that file
 * through the same probe Existe_Base uses and reattaches only when the wanted path or library
 * differs. connectionParams supplies credentials from the configuration with defaults. setMonth
 * and openSettings fill a ReportContext, the latter needing an open ctx.db.
 */
#include "session.h"
#include "config.h"
#include "errors.h"
#include <QStringList>

namespace Session {

const QString MsgDriverMissing = QString::fromUtf8(
    "Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado (dbxfb.dll) !!! \r\r"
    "SOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador automático e marque a opção "
    "\"Biblioteca para Conexão Nova\" .\r\rO Sistema será finalizado.");
const QString MsgDatabaseMissing =
    QString::fromUtf8("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.");

namespace {
// Empty until connect has run; AnoBase only reads it.
QString g_anoBase;
}

QString AnoBase() { return g_anoBase; }

ConnectionParams connectionParams(const QString &database, const QString &clientLibrary)
{
    const IniFile ini = readConfig();
    ConnectionParams p;
    p.database = database;
    p.user = ini.value(ConfigKeys::Section, ConfigKeys::DbUser);
    // A blank user falls back to the default. The password falls back only when it is empty, so a
    // password of blanks is kept.
    if (p.user.trimmed().isEmpty())
        p.user = ConfigKeys::DefaultDbUser;
    p.password = ini.value(ConfigKeys::Section, ConfigKeys::DbPassword);
    if (p.password.isEmpty())
        p.password = ConfigKeys::DefaultDbPassword;
    p.charset = ini.value(ConfigKeys::Section, ConfigKeys::DbCharset).trimmed();
    if (p.charset.isEmpty())
        p.charset = ConfigKeys::DefaultDbCharset;
    p.role = QStringLiteral("RoleName");
    p.clientLibrary = clientLibrary;
    p.dialect = 3;
    return p;
}

namespace {
// Opens db on the file as Existe_Base probes it: the library the
// configuration names, the folder of the code with "D" read as "B".
// False when it does not open; *library tells the library used.
bool openProbe(const QString &fileName, const QString &code, Database &db, QString *library = nullptr)
{
    QString lib = readConfig().value(ConfigKeys::Section, QStringLiteral("DLL"));
    if (lib.isEmpty())
        lib = QStringLiteral("fbclient.dll");
    if (library)
        *library = lib;
    QString c = code;
    // Only the first 'D' is replaced, so code "D" probes the folder for "B", the same folder
    // connect asks for.
    const qsizetype d = c.indexOf(u'D');
    if (d >= 0)
        c[d] = u'B';
    const QString path = Retorna_Diretorio(c) + fileName;
    // Only AppError is turned into false; any other exception propagates to the caller.
    try {
        db.open(connectionParams(path, lib));
        return true;
    } catch (const AppError &) {
        return false;
    }
}
}

bool Existe_Base(const QString &fileName, const QString &code)
{
    Database probe;
    const bool ok = openProbe(fileName, code, probe);
    probe.close();
    return ok;
}

void connect(Database &conexao)
{
    // The check is made on "fbclient.dll" whatever DLL the configuration names for the probe.
    if (!FbClient::available(QStringLiteral("fbclient.dll")))
        throw StartupError{MsgDriverMissing};
    g_anoBase = readProgramFolderConfig().value(ConfigKeys::Section, QStringLiteral("ano"));
    const QString file = QStringLiteral("VAXO") + g_anoBase + QStringLiteral(".FDB");
    QString library;
    if (!openProbe(file, QStringLiteral("D"), conexao, &library))
        throw StartupError{MsgDatabaseMissing};
    // The probe's attachment stays as the connection when it is the same
    // file through the same library: the embedded engine closes a database
    // at its last detach, so probing and attaching again read its header and
    // metadata twice (half the fixed cost of a command).
    const ConnectionParams wanted = connectionParams(Retorna_Diretorio(QStringLiteral("B")) + file);
    // Both libraries go through platformLibraryName, so names are compared as this platform's
    // files.
    if (conexao.params().database != wanted.database ||
        FbClient::platformLibraryName(library) != FbClient::platformLibraryName(wanted.clientLibrary))
        conexao.open(wanted);
}

QString monthBoxText(int month)
{
    static const char *names[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                  "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    // month must be 1 to 12 to index names; 3 gives "03 - Março".
    return QStringLiteral("%1 - ").arg(month, 2, 10, QChar(u'0')) + QString::fromUtf8(names[month - 1]);
}

void setMonth(ReportContext &ctx, int month, const QString &year)
{
    const int y = toIntStrict(year);
    const QString mm = QStringLiteral("%1").arg(month, 2, 10, QChar(u'0'));
    const int last = Ultimo_Dia_Mes(month, y);
    ctx.monthText = monthBoxText(month);
    // The period starts on the 2nd in January and the 1st otherwise: month 1 of "2024" gives
    // 02/01/2024.
    ctx.dtIni = QDate::fromString((mm == "01" ? "02/" : "01/") + mm + "/" + year.trimmed(), "dd/MM/yyyy");
    // Month 2 of "2024" gives "29/02/2024", which is also parsed as DtFim.
    ctx.DATACARGO = QStringLiteral("%1/").arg(last, 2, 10, QChar(u'0')) + mm + "/" + year.trimmed();
    ctx.DtFim = QDate::fromString(ctx.DATACARGO, "dd/MM/yyyy");
    // A year that does not form a date leaves a date invalid and throws ConversionError naming
    // DATACARGO.
    if (!ctx.dtIni.isValid() || !ctx.DtFim.isValid())
        throw ConversionError(QStringLiteral("'%1' is not a valid date").arg(ctx.DATACARGO));
}

void openSettings(ReportContext &ctx)
{
    // Replaces qrCli with every CADCLI row; the accessors read only its first row.
    ctx.qrCli = ctx.db->query(QStringLiteral("Select * From CADCLI"), {}, QStringLiteral("qrCli"));
}

}
