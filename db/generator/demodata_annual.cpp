// Data the annual annexes need beyond the year's ordinary flow, added after
// everything else so that the rows above keep their keys and values.
#include "demodata.h"

namespace demodata {

// The autarchy's balance kept beside the commitments: a record without a
// commitment number and without value, on the last day of the year, so
// that it moves no amount of any other report.
void Generator::autarchies()
{
    const Ficha *budget = nullptr;
    for (const Ficha &f : m_fichas)
        if (!budget && f.emp == 1 && f.extra == "N" && f.kind == 0)
            budget = &f;
    if (!budget)
        return;
    const Ficha f = *budget;
    const int pk = newCommitment(f, QDate(m_year, 12, 31), QStringLiteral("OR"), 0, 0, 0, 0, 0,
                                 QStringLiteral("Balanço da autarquia municipal de água e esgoto - exercício %1").arg(m_year), false);
    Table &despes = m_tables["DESPES"];
    QVariantList &row = despes.rows[size_t(m_rowOf.value(pk))];
    for (const char *column : {"NEMPG", "CODIF", "CATEC", "PROC", "EVGRUPO", "EVCODIGO"})
        row[despes.columns.indexOf(QLatin1String(column))] = QVariant();
    m_despes[m_despesAt.value(pk)].nempg = 0;
}

}
