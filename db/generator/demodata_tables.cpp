// Read access to the rows the generator loads, for the tests' models.
#include "demodata.h"

namespace demodata {

Table Generator::loadedTable(const QString &name) const
{
    Table t = m_tables.value(name);
    t.name = name;
    return t;
}

}
