#pragma once
#include "errors.h"
#include <QString>

// The words of the application error handler: which box an escaping error
// becomes. Pure, so the whole table can be checked without a window.
namespace ErrorMessages {

// The maker's site named by the structure messages.
inline const QString MakerWebAddress = QStringLiteral("www.quendaro.com.br");

enum class ErrorClass {
    DatabaseLayer, // dataset and field problems of the data layer
    Conversion,    // text to number or date
    MemoryAccess,  // never shown
    Other          // everything else, the database server's errors included
};

struct ErrorBox {
    enum class Icon { Information, Warning };
    bool show = false; // false: nothing is shown
    QString text;      // '\r' (character 13) marks a line break
    QString caption = QStringLiteral("Atenção");
    Icon icon = Icon::Information;
};

ErrorClass classOf(AppError::Kind kind);

// The box for an error of the given class and message.
ErrorBox messageFor(ErrorClass cls, const QString &message);
// A broken link to the server is a connection failure whatever the client's words.
ErrorBox messageFor(const AppError &e);

// The structure and range messages on their own.
QString structureMessageA(const QString &message);
QString structureMessageB(const QString &message);
QString structureMessageC(const QString &message);
QString structureMessageD(const QString &message);
QString rangeMessage(const QString &message);
}
