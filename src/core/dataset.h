#pragma once
#include "decimal.h"
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

enum class FieldType { String, Integer, BigInt, Double, Decimal, Date, Time, DateTime, Blob, Memo };

struct Field {
    enum class Kind { Data, Calculated, Lookup };
    QString name;
    FieldType type = FieldType::String;
    int size = 0;  // characters for text
    int scale = 0; // decimal places for Decimal
    Kind kind = Kind::Data;
};

// Rows of typed values with named fields: what the reports call a client
// dataset. Field names are matched without regard to case, as in the SQL.
class Dataset {
public:
    using Row = QList<QVariant>;
    using CalcFn = std::function<QVariant(const Dataset &, int row)>;

    explicit Dataset(QString name = QStringLiteral("Dataset")) : m_name(std::move(name)) {}

    const QString &name() const { return m_name; }
    void setName(const QString &n) { m_name = n; }

    int addField(const QString &name, FieldType type, int size = 0, int scale = 0);
    // A field whose value is a function of the row, computed when rows change.
    int addCalculatedField(const QString &name, FieldType type, CalcFn fn, int size = 0);
    // A field looked up in another dataset: the first row of `source` whose
    // `sourceKeys` equal this row's `keys` gives `sourceField`. The source
    // must outlive this dataset.
    int addLookupField(const QString &name, FieldType type, const QStringList &keys,
                       const Dataset *source, const QStringList &sourceKeys, const QString &sourceField);

    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    const Field &field(int i) const { return m_fields.at(i); }
    const QList<Field> &fields() const { return m_fields; }
    int indexOf(const QString &name) const; // -1 when absent
    int fieldIndex(const QString &name) const; // raises "Field 'X' not found"
    bool hasField(const QString &name) const { return indexOf(name) >= 0; }

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const Row &row(int r) const { return m_rows.at(r); }
    QVariant value(int row, int col) const { return m_rows.at(row).at(col); }
    QVariant value(int row, const QString &name) const { return value(row, fieldIndex(name)); }
    QString text(int row, const QString &name) const;    // null as empty
    double number(int row, const QString &name) const;   // null as 0
    Decimal decimal(int row, const QString &name) const; // null as 0

    // In-memory editing. Appended rows may omit calculated and lookup values.
    int appendRow(Row values);
    int insertRow(int row, Row values); // before `row`; rowCount() appends
    void setValue(int row, int col, const QVariant &v);
    void setValue(int row, const QString &name, const QVariant &v) { setValue(row, fieldIndex(name), v); }
    void removeRow(int row);
    void clearRows() { m_rows.clear(); }
    // Holds the fields' amounts as currency (fixed point, four decimal
    // places), whatever type the database summed them in; nulls stay null.
    void toCurrency(const QStringList &fields);
    void reserve(int rows) { m_rows.reserve(rows); }

    // Client-side order over fields given as "A;B" (as an index definition).
    void sortBy(const QString &fieldList);

    void recalculate();          // every row
    void recalculateRow(int row);

    // Locate the first row whose fields equal the values; -1 when none.
    int locate(const QStringList &fields, const QVariantList &values) const;

private:
    struct Derived {
        int col;
        CalcFn calc;
        QList<int> keys;
        const Dataset *source = nullptr;
        QStringList sourceKeys;
        QString sourceField;
    };
    QString m_name;
    QList<Field> m_fields;
    QHash<QString, int> m_index; // upper-cased name -> column
    QList<Row> m_rows;
    QList<Derived> m_derived;
};

namespace values {
double toDouble(const QVariant &v);   // Decimal, numbers and numeric text; null as 0
Decimal toDecimal(const QVariant &v); // exact when the value is a Decimal
bool isNullOrEmpty(const QVariant &v);
int compare(const QVariant &a, const QVariant &b); // nulls first

// A sum worked out in memory as the database gives it: null over no value.
struct Sum {
    std::optional<Decimal> v;
    void add(const QVariant &x)
    {
        if (!x.isNull())
            v = v.value_or(Decimal(0, 2)) + toDecimal(x);
    }
    QVariant value() const { return v ? QVariant::fromValue(*v) : QVariant(); }
};
}
