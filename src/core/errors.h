#pragma once
#include <QString>
#include <QStringList>
#include <exception>

// Every error that may reach the user. The kind tells the application error
// handler which of its message tables applies.
class AppError : public std::exception {
public:
    enum class Kind {
        Database,     // dataset and field problems of our own data layer
        Conversion,   // text to number or date failed
        MemoryAccess, // never shown
        Other         // everything else, the database server's errors included
    };
    explicit AppError(QString message, Kind kind = Kind::Other)
        : m_message(std::move(message)), m_kind(kind), m_utf8(m_message.toUtf8()) {}
    const QString &message() const { return m_message; }
    Kind kind() const { return m_kind; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    Kind m_kind;
    QByteArray m_utf8;
};

class ConversionError : public AppError {
public:
    explicit ConversionError(const QString &message) : AppError(message, Kind::Conversion) {}
};

class DatasetError : public AppError {
public:
    explicit DatasetError(const QString &message) : AppError(message, Kind::Database) {}
};

// An error reported by the Firebird client or server: the full text with its
// line breaks, the SQLCODE and the status vector's error codes.
class FirebirdError : public AppError {
public:
    FirebirdError(const QString &message, int sqlCode, QList<long> gdsCodes)
        : AppError(message, Kind::Other), m_sqlCode(sqlCode), m_gdsCodes(std::move(gdsCodes)) {}
    int sqlCode() const { return m_sqlCode; }
    const QList<long> &gdsCodes() const { return m_gdsCodes; }
    // The link to the server broke (network down, server stopped or killed):
    // the connection is useless until it is opened again.
    bool connectionLost() const;

private:
    int m_sqlCode;
    QList<long> m_gdsCodes;
};

// Converts text to an integer as the host's conversion does, raising a
// conversion error with the host's wording when it is not one.
int toIntStrict(const QString &text);
