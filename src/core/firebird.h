#pragma once
#include "dataset.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

// Firebird access over the client library's own API, loaded at run time so
// that a missing library is a message and not a failed start. A path without
// "server:" opens the file with the embedded engine.
struct ConnectionParams {
    QString database;
    QString user;
    QString password;
    QString role;
    QString charset = QStringLiteral("WIN1252");
    QString clientLibrary; // empty: the platform's fbclient
    int dialect = 3;
};

namespace FbClient {
// Maps the suite's library names ("fbclient.dll") to this platform's file.
QString platformLibraryName(const QString &configured);
// True when the library loads and has the entry points we use.
bool available(const QString &library, QString *error = nullptr);
}

class PreparedStatement;

// One statement of a list run at once (Database::queryAll).
struct QueryRequest {
    QString sql;
    QVariantList params;
    QString name; // the dataset's name
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void open(const ConnectionParams &params);
    // Creates a new database file (fails when it exists) and leaves it open.
    void create(const ConnectionParams &params, int pageSize = 8192);
    void close();
    bool isOpen() const;
    const ConnectionParams &params() const;

    // Runs a statement in its own read-only, read-committed transaction.
    Dataset query(const QString &sql, const QVariantList &params = {}, const QString &name = QString()) const;
    // Runs a statement and fetches every row, keeping none: what the
    // database alone costs, for benchmarks. Returns the number of rows.
    qint64 scan(const QString &sql) const;
    // When set, every statement read through query() or scan() is appended
    // to the list (tests compare what a build sends with what it declares).
    void setQueryLog(QStringList *log) { m_queryLog = log; }

    // Runs statements that do not depend on each other at the same time,
    // each on an attachment of its own: this one and up to parallelism() - 1
    // more, opened on first use with the same parameters and kept for the
    // next call until close(). Returns the datasets in the order given and
    // logs the statements in that order. When any fails, throws what query()
    // throws for the first failing one in that order.
    std::vector<Dataset> queryAll(const std::vector<QueryRequest> &requests) const;
    // Statements queryAll runs at once: the machine's cores unless set; with
    // 1 (or a one-statement list) it runs them one after another here.
    void setParallelism(int statements);
    int parallelism() const;

    // Writing is for schema creation and the demo generator only; the
    // program itself never writes the accounting database.
    void execute(const QString &sql, const QVariantList &params = {});
    void beginWrite();
    void commitWrite();
    void rollbackWrite();
    std::unique_ptr<PreparedStatement> prepareWrite(const QString &sql);

    struct Impl;

private:
    Dataset run(const QString &sql, const QVariantList &params, const QString &name, qint64 *countOnly) const;
    std::unique_ptr<Impl> d;
    QStringList *m_queryLog = nullptr;
    int m_parallelism = 0; // 0: the machine's cores
};

class PreparedStatement {
public:
    ~PreparedStatement();
    void execute(const QVariantList &params);

private:
    friend class Database;
    struct Impl;
    std::unique_ptr<Impl> d;
    PreparedStatement();
};
