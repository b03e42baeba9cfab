#pragma once
// XML data packets of the data-access platform's client dataset: the files
// in which the editable demonstratives keep their rows, shared with the
// other tools of the suite.
//
//   <?xml version="1.0" standalone="yes"?>  <DATAPACKET Version="2.0">
//   <METADATA><FIELDS><FIELD attrname="MES" fieldtype="string" WIDTH="256"/>...
//   </FIELDS><PARAMS LCID="1046"/></METADATA>
//   <ROWDATA><ROW MES="JAN" TOTAL="1250.5"/>...</ROWDATA></DATAPACKET>
//
// A null value is an absent attribute. Files may carry an unmerged change
// log (RowState on rows, CHANGE_LOG in PARAMS): reading applies it. Text is
// read in the declared encoding (UTF-8 without one, Windows-1252 when the
// bytes are not UTF-8) with numeric character references; we write ASCII
// with references, as the platform does.
#include "dataset.h"
#include "errors.h"
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace datapacket {

struct Field {
    QString name;     // attrname
    QString type;     // fieldtype as written: "string", "i4", "r8", "date", ...
    int width = 0;    // WIDTH (strings, memos)
    QString subtype;  // SUBTYPE: "Money", "FixedChar", "Text", "Autoinc", ...
    int decimals = 0; // DECIMALS of "fixed"
    bool required = false;
    bool readonly = false;

    static Field make(const QString &name, const QString &type, int width = 0, const QString &subtype = QString())
    {
        Field f;
        f.name = name;
        f.type = type;
        f.width = width;
        f.subtype = subtype;
        return f;
    }
    static Field text(const QString &name, int width) { return make(name, QStringLiteral("string"), width); }
    static Field fixedText(const QString &name, int width) { return make(name, QStringLiteral("string"), width, QStringLiteral("FixedChar")); }
    static Field integer(const QString &name) { return make(name, QStringLiteral("i4")); }
    static Field real(const QString &name) { return make(name, QStringLiteral("r8")); }
    static Field money(const QString &name) { return make(name, QStringLiteral("r8"), 0, QStringLiteral("Money")); }
    bool operator==(const Field &) const = default;
};

using Row = QList<QVariant>; // in field order; a null QVariant is no value

struct Packet {
    QList<Field> fields;
    QList<Row> rows;
    // PARAMS attributes in file order (LCID, DEFAULT_ORDER, ...); the
    // change log is applied on reading and never kept here.
    QList<QPair<QString, QString>> params;

    int indexOf(const QString &name) const; // case-insensitive; -1 when absent
    // A file of zero bytes (or blanks only), as the platform may leave one.
    bool isBlank() const { return fields.isEmpty() && rows.isEmpty(); }
};

// The text is not a data packet, or not one we can hold. The message says
// why in the user's words, without the file (readFile adds it).
class FormatError : public AppError {
public:
    explicit FormatError(const QString &why) : AppError(why) {}
};

// Values by fieldtype: string/bin.hex/unknown -> QString; i1..i4, ui1..ui4
// -> int; i8 -> qlonglong; r8 -> double; fixed -> Decimal; date -> QDate;
// time -> QTime; dateTime -> QDateTime; boolean -> bool.
Packet parse(const QByteArray &bytes);
QByteArray serialize(const Packet &packet);

// Reads a file; on any failure AppError names the file and says that it was
// left as it is.
Packet readFile(const QString &path);
// Replaces the file atomically with the packet. Refuses (AppError naming the
// file, old file untouched) when the file is marked read-only or when the
// text about to be written would not read back with every row.
void writeFile(const QString &path, const Packet &packet);

// Fields the file lacks and fields it has beyond the expected ones
// (compared by name, without regard to case, and by kind of value); empty
// when the file holds exactly the expected fields.
QString fieldMismatch(const Packet &packet, const QList<Field> &expected);

// The packet as a dataset (fields typed, rows in file order) and back.
Dataset toDataset(const Packet &packet, const QString &name = QStringLiteral("cdsDados"));
// Takes the dataset's values for `fields` by name; params kept as given.
Packet fromDataset(const Dataset &ds, const QList<Field> &fields, const QList<QPair<QString, QString>> &params = {});
FieldType datasetType(const Field &f);

// The platform's text of a value, and back (FormatError when invalid).
QString valueText(const Field &f, const QVariant &v);
QVariant valueFromText(const Field &f, const QString &text);

}
