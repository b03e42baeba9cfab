// Every statement the reports send runs on the small database, with and
// without the entity and fund-link selections, and the data gives each one
// rows in some month of the year.
#include "errors.h"
#include "fixturedb.h"
#include "quotedstatements.h"
#include <QSet>
#include <gtest/gtest.h>

namespace {
const QList<quoted::Filters> kFilters = {
    {}, {"1", "", ""}, {"2", "", ""}, {"", "002", ""}, {"", "", "002"}, {"1", "002", "002"}, {"3", "003", "002"}};
}

TEST(QuotedStatements, EveryStatementRunsWithEveryFilter)
{
    Database &db = fixturedb::database();
    for (const quoted::Statement &s : quoted::statements()) {
        for (int month : {1, 3, 12}) {
            for (const quoted::Filters &f : kFilters) {
                const QString sql = s.build(quoted::Period::month(fixturedb::kYear, month), f);
                try {
                    db.query(sql);
                } catch (const AppError &e) {
                    ADD_FAILURE() << s.id.toStdString() << " month " << month << " filters [" << f.empresa.toStdString() << "|"
                                  << f.grupo.toStdString() << "|" << f.codigo.toStdString() << "]\n"
                                  << e.message().toStdString() << "\n" << sql.toStdString();
                }
            }
        }
    }
}

TEST(QuotedStatements, TheDataGivesEveryStatementRows)
{
    // Statements that are empty by design: the chamber's caption lines query
    // an empty account code and Annex XI asks for commitments without number.
    const QSet<QString> emptyByDesign = {"3.7 Anexo XII legenda", "4.2 Anual XI"};
    Database &db = fixturedb::database();
    for (const quoted::Statement &s : quoted::statements()) {
        if (emptyByDesign.contains(s.id))
            continue;
        int rows = 0;
        for (int month = 1; month <= 12 && rows == 0; ++month) {
            const Dataset ds = db.query(s.build(quoted::Period::month(fixturedb::kYear, month), {"", "002", "002"}));
            rows = ds.rowCount() > 0 && !(ds.rowCount() == 1 && ds.fieldCount() <= 3 && ds.value(0, 0).isNull()) ? ds.rowCount() : 0;
            if (rows == 0)
                rows = db.query(s.build(quoted::Period::month(fixturedb::kYear, month), {})).rowCount();
        }
        EXPECT_GT(rows, 0) << s.id.toStdString();
    }
}
