/*
 * Keeps a dataset's rows as lists of QVariant in field order, with a name index in upper case so
 * that lookups ignore case. Calculated and lookup fields are ordinary columns that are also
 * recorded in m_derived. recalculateRow refills those columns when a row is appended or inserted
 * and when a data field is set. The values namespace supplies the null-tolerant conversions and
 * the ordering that sortBy, locate and toCurrency rely on.
 */
#include "dataset.h"
#include "errors.h"
#include <algorithm>

int Dataset::addField(const QString &name, FieldType type, int size, int scale)
{
    m_fields.append(Field{name, type, size, scale, Field::Kind::Data});
    const int col = fieldCount() - 1;
    // A repeated name, in any case, points the index at the newest column, so the older column
    // stays reachable only by number.
    m_index.insert(name.toUpper(), col);
    // Existing rows get a null in the new column so that every row keeps exactly fieldCount()
    // entries.
    for (Row &r : m_rows)
        r.append(QVariant());
    return col;
}

int Dataset::addCalculatedField(const QString &name, FieldType type, CalcFn fn, int size)
{
    const int col = addField(name, type, size);
    m_fields[col].kind = Field::Kind::Calculated;
    // The entry is registered before the pass below so that recalculateRow fills this column in
    // every existing row. Its lookup parts stay empty, and recalculateRow reads that as a
    // calculated field.
    m_derived.append(Derived{col, std::move(fn), {}, nullptr, {}, {}});
    for (int r = 0; r < rowCount(); ++r)
        recalculateRow(r);
    return col;
}

int Dataset::addLookupField(const QString &name, FieldType type, const QStringList &keys,
                            const Dataset *source, const QStringList &sourceKeys, const QString &sourceField)
{
    QList<int> keyCols;
    for (const QString &k : keys)
        keyCols.append(fieldIndex(k));
    // Called only so that a missing source field raises DatasetError before anything is added; the
    // key columns were resolved above for the same reason.
    source->fieldIndex(sourceField);
    const int col = addField(name, type);
    m_fields[col].kind = Field::Kind::Lookup;
    m_derived.append(Derived{col, {}, keyCols, source, sourceKeys, sourceField});
    for (int r = 0; r < rowCount(); ++r)
        recalculateRow(r);
    return col;
}

int Dataset::indexOf(const QString &name) const
{
    return m_index.value(name.toUpper(), -1);
}

int Dataset::fieldIndex(const QString &name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw DatasetError(QStringLiteral("%1: Field '%2' not found").arg(m_name, name));
    return i;
}

QString Dataset::text(int row, const QString &name) const
{
    const QVariant v = value(row, name);
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    return v.isNull() ? QString() : v.toString();
}

double Dataset::number(int row, const QString &name) const { return values::toDouble(value(row, name)); }
Decimal Dataset::decimal(int row, const QString &name) const { return values::toDecimal(value(row, name)); }

int Dataset::appendRow(Row values)
{
    // Short rows are padded with nulls and long ones are cut. For example, two values given to a
    // four-field dataset leave the last two null, for recalculateRow to fill if those fields are
    // derived.
    values.resize(fieldCount());
    m_rows.append(std::move(values));
    const int r = rowCount() - 1;
    if (!m_derived.isEmpty())
        recalculateRow(r);
    return r;
}

int Dataset::insertRow(int row, Row values)
{
    values.resize(fieldCount());
    // Out-of-range positions go to the nearest end: -3 inserts first, and 99 on ten rows appends.
    row = std::clamp(row, 0, rowCount());
    m_rows.insert(row, std::move(values));
    if (!m_derived.isEmpty())
        recalculateRow(row);
    return row;
}

void Dataset::setValue(int row, int col, const QVariant &v)
{
    m_rows[row][col] = v;
    // Only a change to a data column triggers a refresh. A value written into a derived column
    // stays until the next recalculation overwrites it.
    if (!m_derived.isEmpty() && m_fields.at(col).kind == Field::Kind::Data)
        recalculateRow(row);
}

void Dataset::removeRow(int row) { m_rows.removeAt(row); }

void Dataset::toCurrency(const QStringList &fields)
{
    for (const QString &f : fields) {
        const int col = fieldIndex(f);
        for (int row = 0; row < rowCount(); ++row)
            if (!value(row, col).isNull())
                setValue(row, col, QVariant::fromValue(values::toDecimal(value(row, col)).rescaled(4)));
    }
}

void Dataset::sortBy(const QString &fieldList)
{
    QList<int> cols;
    // Blank parts, such as the trailing one in "A;B;", are skipped, and an unknown name throws
    // before any row moves.
    for (const QString &f : fieldList.split(u';', Qt::SkipEmptyParts))
        cols.append(fieldIndex(f.trimmed()));
    // The sort is stable, so rows equal on every listed field keep their relative order; nulls
    // sort first through values::compare.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row &a, const Row &b) {
        for (int c : cols) {
            const int d = values::compare(a.at(c), b.at(c));
            if (d != 0)
                return d < 0;
        }
        return false;
    });
}

void Dataset::recalculate()
{
    for (int r = 0; r < rowCount(); ++r)
        recalculateRow(r);
}

void Dataset::recalculateRow(int row)
{
    // Derived fields are computed in the order they were added, each written straight into the
    // row, so a later field can read an earlier one's fresh value. Writing through m_rows instead
    // of setValue keeps this method from calling itself again.
    for (const Derived &d : std::as_const(m_derived)) {
        QVariant v;
        if (d.calc) {
            v = d.calc(*this, row);
        } else {
            QVariantList keyValues;
            for (int k : d.keys)
                keyValues.append(m_rows.at(row).at(k));
            // When no source row matches, the lookup column is left null.
            const int found = d.source->locate(d.sourceKeys, keyValues);
            if (found >= 0)
                v = d.source->value(found, d.sourceField);
        }
        m_rows[row][d.col] = v;
    }
}

int Dataset::locate(const QStringList &fields, const QVariantList &vals) const
{
    QList<int> cols;
    for (const QString &f : fields)
        cols.append(fieldIndex(f));
    for (int r = 0; r < rowCount(); ++r) {
        bool all = true;
        for (int i = 0; i < cols.size() && all; ++i)
            all = values::compare(m_rows.at(r).at(cols.at(i)), vals.value(i)) == 0;
        if (all)
            return r;
    }
    return -1;
}

namespace values {

double toDouble(const QVariant &v)
{
    if (v.isNull())
        return 0.0;
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toDouble();
    return v.toDouble();
}

Decimal toDecimal(const QVariant &v)
{
    // Null counts as zero with four places, the same scale toCurrency uses.
    if (v.isNull())
        return Decimal(0, 4);
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        // Integers convert exactly at scale 0. Everything else goes through a double rounded to
        // four places, so 0.1 becomes units 1000 at scale 4.
        return Decimal(v.toLongLong(), 0);
    default:
        return Decimal::fromDouble(v.toDouble(), 4);
    }
}

bool isNullOrEmpty(const QVariant &v)
{
    return v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
}

int compare(const QVariant &a, const QVariant &b)
{
    const bool an = a.isNull(), bn = b.isNull();
    // Nulls are equal to each other and sort before any value.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const int ta = a.metaType().id(), tb = b.metaType().id();
    const bool aDec = a.metaType() == QMetaType::fromType<Decimal>();
    const bool bDec = b.metaType() == QMetaType::fromType<Decimal>();
    if (aDec && bDec) {
        const Decimal x = a.value<Decimal>(), y = b.value<Decimal>();
        return x == y ? 0 : (x < y ? -1 : 1);
    }
    auto numeric = [](int t) {
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Short
            || t == QMetaType::Double || t == QMetaType::Float;
    };
    // A Decimal compared with a native number is compared as a double, so Decimal 1.5 equals the
    // double 1.5 here.
    if ((aDec || numeric(ta)) && (bDec || numeric(tb))) {
        const double x = toDouble(a), y = toDouble(b);
        return x == y ? 0 : (x < y ? -1 : 1);
    }
    if (ta == QMetaType::QDate && tb == QMetaType::QDate)
        return a.toDate() == b.toDate() ? 0 : (a.toDate() < b.toDate() ? -1 : 1);
    if (ta == QMetaType::QDateTime && tb == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime() ? 0 : (a.toDateTime() < b.toDateTime() ? -1 : 1);
    // Every other pair, including a date against a date-time, compares as text, with case counted.
    return QString::compare(a.toString(), b.toString());
}

} // namespace values
