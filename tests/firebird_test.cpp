/*
 * Checks the Database layer against Firebird database files created in temporary folders. These
 * files are opened through a path with no host prefix. The tests cover exact round trips of each
 * column type, literal and bound parameters, values read back row by row when consecutive rows
 * repeat or change, the server text and codes carried by FirebirdError, the rule that query
 * refuses writes, and the failures for a missing file or client library.
 */
#include "errors.h"
#include "firebird.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Parameters that name only a file path and the user, with no host, so the file is opened
// directly.
ConnectionParams embedded(const QString &path)
{
    ConnectionParams p;
    p.database = path;
    p.user = "SYSDBA";
    return p;
}
}

TEST(Firebird, EmbeddedRoundTripKeepsTypesExact)
{
    QTemporaryDir dir;
    // Declared after the QTemporaryDir, so it is destroyed first and the database is closed before
    // the folder is removed.
    Database db;
    db.create(embedded(dir.filePath("t.fdb")));
    db.execute("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, VAL NUMERIC(15,2), QTD NUMERIC(18,4),"
               " NOME VARCHAR(30), COD CHAR(3), D DATE, TS TIMESTAMP, F DOUBLE PRECISION, S SMALLINT,"
               " B BIGINT, M BLOB SUB_TYPE TEXT)");
    db.execute("INSERT INTO T VALUES (1, 1234567890123.45, 0.0001, 'Março ção', 'AB', '2017-03-31',"
               " '2017-03-31 00:00:00', 2.5, 7, 9000000000, 'memorando º')");
    // Parameters bind to the question marks in order; Decimal(-105, 2) holds an unscaled value and
    // a scale, so it is -1.05. QTD is left out and must read back as null.
    db.execute("INSERT INTO T (ID, VAL, NOME, D) VALUES (?, ?, ?, ?)",
               {2, QVariant::fromValue(Decimal(-105, 2)), QString("Água"), QDate(2017, 1, 2)});

    const Dataset ds = db.query("SELECT * FROM T ORDER BY ID");
    ASSERT_EQ(ds.rowCount(), 2);
    EXPECT_EQ(ds.field(ds.fieldIndex("VAL")).type, FieldType::Decimal);
    // Decimal(123456789012345, 2) is 1234567890123.45; NUMERIC(15,2) must not go through a double,
    // which could lose the last digits.
    EXPECT_EQ(ds.decimal(0, "VAL"), Decimal(123456789012345, 2));
    EXPECT_EQ(ds.decimal(0, "VAL").toString(), "1234567890123.45");
    EXPECT_EQ(ds.decimal(0, "QTD").toString(), "0.0001");
    EXPECT_EQ(ds.text(0, "NOME"), "Março ção");
    EXPECT_EQ(ds.text(0, "COD"), "AB "); // fixed-length text is not trimmed
    EXPECT_EQ(ds.value(0, "D").toDate(), QDate(2017, 3, 31));
    EXPECT_EQ(ds.value(0, "TS").toDateTime(), QDateTime(QDate(2017, 3, 31), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(ds.number(0, "F"), 2.5);
    EXPECT_EQ(ds.value(0, "S").toInt(), 7);
    EXPECT_EQ(ds.value(0, "B").toLongLong(), 9000000000LL);
    EXPECT_EQ(ds.text(0, "M"), "memorando º");
    EXPECT_EQ(ds.decimal(1, "VAL").toString(), "-1.05");
    EXPECT_EQ(ds.text(1, "NOME"), "Água");
    EXPECT_TRUE(ds.value(1, "QTD").isNull());

    // The bound date 2017-01-31 is on or after row 2's date 2017-01-02, and ID = 2 selects that
    // row alone, so exactly one row comes back.
    const Dataset p = db.query("SELECT NOME FROM T WHERE D <= ? AND ID = ?", {QDate(2017, 1, 31), 2});
    ASSERT_EQ(p.rowCount(), 1);
}

// Text that repeats from one row to the next is shared, not decoded again:
// a change of one byte, of length or to null in between must still show.
TEST(Firebird, RepeatedTextsReadBackRowByRow)
{
    QTemporaryDir dir;
    Database db;
    db.create(embedded(dir.filePath("r.fdb")));
    db.execute("CREATE TABLE R (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10), COD CHAR(3))");
    // Each row differs from the one before by a single thing: the same text, one changed byte, an
    // added trailing space, null, the same value again after the null, and an empty string that is
    // not null.
    const QVariantList rows[] = {{1, "Ação", "A1"}, {2, "Ação", "A1"}, {3, "Açãp", "A2"}, {4, "Ação ", "A2"},
                                 {5, QVariant(), QVariant()}, {6, "Ação", "A2"}, {7, "", "A2"}};
    for (const QVariantList &r : rows)
        db.execute("INSERT INTO R VALUES (?, ?, ?)", r);
    const Dataset ds = db.query("SELECT NOME, COD, ID FROM R ORDER BY ID");
    ASSERT_EQ(ds.rowCount(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // A null must come back as an invalid QVariant, and an empty string as an empty QString.
        EXPECT_EQ(ds.value(i, "NOME"), rows[i][1].isNull() ? QVariant() : QVariant(rows[i][1].toString()));
        // CHAR(3) comes back padded to its length.
        EXPECT_EQ(ds.value(i, "COD"), rows[i][2].isNull() ? QVariant() : QVariant(rows[i][2].toString() + u' '));
    }
    // scan is expected to report the seven rows it read.
    EXPECT_EQ(db.scan("SELECT NOME FROM R"), 7);
}

// Timestamps are built once per distinct value and repeated dates and texts
// shared with the row before; WIN1252 text outside Latin-1 (0x80..0x9F)
// decodes by its own table. Every value must read back as it was written,
// with its type, across nulls and changes in between.
TEST(Firebird, StampsDatesAndCodePageTextReadBackRowByRow)
{
    QTemporaryDir dir;
    Database db;
    db.create(embedded(dir.filePath("s.fdb")));
    db.execute("CREATE TABLE S (ID INTEGER NOT NULL PRIMARY KEY, TS TIMESTAMP, TS2 TIMESTAMP, D DATE, NOME VARCHAR(12))");
    const QDateTime midnight(QDate(2025, 12, 1), QTime(0, 0));
    const QDateTime morning(QDate(2025, 12, 1), QTime(10, 30, 15, 250));
    const QDateTime july(QDate(2025, 7, 15), QTime(8, 0));
    const QDateTime last(QDate(2025, 12, 31), QTime(23, 59, 59, 999));
    // Row 2 repeats TS but changes TS2; row 3 is mostly null; rows 4 and 6 repeat the same
    // code-page text with a different row between them.
    const QVariantList rows[] = {
        {1, midnight, midnight, QDate(2025, 12, 1), QString("Ação")},
        {2, midnight, morning, QDate(2025, 12, 1), QString::fromUtf8("€ 5")},
        {3, QVariant(), midnight, QVariant(), QVariant()},
        {4, midnight, july, QDate(2025, 12, 2), QString::fromUtf8("Œuvre—‰")},
        {5, last, QVariant(), QDate(2025, 12, 2), QString("plain")},
        {6, morning, morning, QDate(2025, 12, 2), QString::fromUtf8("Œuvre—‰")},
    };
    for (const QVariantList &r : rows)
        db.execute("INSERT INTO S VALUES (?, ?, ?, ?, ?)", r);
    const Dataset ds = db.query("SELECT TS, TS2, D, NOME FROM S ORDER BY ID");
    ASSERT_EQ(ds.rowCount(), 6);
    // Expected type for each selected column in order; index c is offset by one in rows because
    // the ID column is not selected.
    const QMetaType types[] = {QMetaType::fromType<QDateTime>(), QMetaType::fromType<QDateTime>(),
                               QMetaType::fromType<QDate>(), QMetaType::fromType<QString>()};
    for (int i = 0; i < 6; ++i) {
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << i << " col " << c);
            const QVariant want = rows[i][c + 1], got = ds.value(i, c);
            // Asserted, so a null mismatch stops before comparing the type or the value.
            ASSERT_EQ(got.isNull(), want.isNull());
            if (want.isNull())
                continue;
            EXPECT_EQ(got.metaType(), types[c]);
            EXPECT_EQ(got, want);
            // Only the first two columns are timestamps, and they must come back in local time.
            if (c < 2) {
                EXPECT_EQ(got.toDateTime().timeSpec(), Qt::LocalTime);
            }
        }
    }
}

TEST(Firebird, ErrorsKeepServerTextLinesAndCodes)
{
    QTemporaryDir dir;
    Database db;
    db.create(embedded(dir.filePath("e.fdb")));
    try {
        db.query("SELECT * FROM NAO_EXISTE");
        FAIL() << "no error";
    } catch (const FirebirdError &e) {
        // The server's multi-line text is kept with its line breaks, which the message tables
        // split on.
        EXPECT_TRUE(e.message().contains('\n'));
        EXPECT_TRUE(e.message().toUpper().contains("TABLE UNKNOWN"));
        EXPECT_TRUE(e.message().contains("NAO_EXISTE"));
        EXPECT_EQ(e.sqlCode(), -204);
        EXPECT_FALSE(e.gdsCodes().isEmpty());
    }
}

TEST(Firebird, QueriesAreReadOnly)
{
    QTemporaryDir dir;
    Database db;
    db.create(embedded(dir.filePath("r.fdb")));
    db.execute("CREATE TABLE T (ID INTEGER)");
    // query must refuse a statement that writes; writes go through execute.
    EXPECT_THROW(db.query("INSERT INTO T VALUES (1)"), FirebirdError);
}

TEST(Firebird, MissingFileAndMissingLibraryAreErrors)
{
    Database db;
    EXPECT_THROW(db.open(embedded("/nonexistent/folder/x.fdb")), FirebirdError);
    QString err;
    EXPECT_FALSE(FbClient::available("libnao_existe_fbclient.so", &err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_TRUE(FbClient::available("fbclient.dll"));
}
