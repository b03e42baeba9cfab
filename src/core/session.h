#pragma once
#include "firebird.h"
#include "reportcontext.h"
#include <QString>

// Opening the year's database as the program does at start-up, and the
// reference period of a month. Shared by the main window and the command line.
namespace Session {

// A start-up failure that ends the program: the box's text and caption.
struct StartupError {
    QString message;
    QString caption = QStringLiteral("Erro na Base de Dados");
};

extern const QString MsgDriverMissing;
extern const QString MsgDatabaseMissing;

// The year read from the program folder's configuration at connection time.
QString AnoBase();

// Credentials and connection settings from the configuration file.
ConnectionParams connectionParams(const QString &database, const QString &clientLibrary = QString());

// True when the database FileName in the folder of path code Code opens
// and closes again with a throw-away connection.
bool Existe_Base(const QString &fileName, const QString &code);

// The before-connect step and the connection itself; throws StartupError.
void connect(Database &conexao);

// The reference period for a month "01".."12" of a year: January starts on
// the 2nd; DATACARGO is the last day as dd/mm/yyyy.
void setMonth(ReportContext &ctx, int month, const QString &year);
// Month box text "03 - Março".
QString monthBoxText(int month);

// Loads the settings record qrCli ("Select * From CADCLI").
void openSettings(ReportContext &ctx);

}
