#include "demodata.h"

namespace demodata {

const Table &Generator::tableRows(const QString &name) const
{
    static const Table none;
    const auto t = m_tables.constFind(name);
    return t == m_tables.constEnd() ? none : *t;
}

}
