// Read access to the rows the generator loads, for the tests' models.
#include "demodata.h"

namespace demodata {

const Table &Generator::tableRows(const QString &name) const
{
    static const Table none;
    const auto t = m_tables.constFind(name);
    return t == m_tables.constEnd() ? none : *t;
}

QList<QVariantMap> Generator::rowsOf(const QString &name) const
{
    const Table &t = tableRows(name);
    QList<QVariantMap> out;
    for (const QVariantList &row : t.rows) {
        QVariantMap m;
        for (qsizetype i = 0; i < t.columns.size(); ++i)
            m.insert(t.columns.at(i), row.value(i));
        out << m;
    }
    return out;
}

}
