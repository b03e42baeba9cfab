// Every statement the report modules send, built by the modules themselves,
// runs on the small database with and without the entity and fund-link
// selections, and the data gives each one rows in some month of the year.
#include "annexctx.h"
#include "errors.h"
#include "fixturedb.h"
#include "framework/reportmodule.h"
#include <gtest/gtest.h>

namespace {
const QList<annexctx::Selection> kSelections = {
    {}, {"1", "", ""}, {"2", "", ""}, {"", "002", ""}, {"", "", "002"}, {"1", "002", "002"}, {"3", "003", "002"}};

bool hasRows(const Dataset &ds)
{
    // A sum over nothing answers one row of nulls.
    return ds.rowCount() > 0 && !(ds.rowCount() == 1 && ds.fieldCount() <= 3 && ds.value(0, 0).isNull());
}
}

TEST(ModuleStatements, EveryStatementRunsWithEverySelection)
{
    Database &db = fixturedb::database();
    int statements = 0;
    for (const QString &id : reports::Registry::ids()) {
        const auto module = reports::Registry::create(id);
        for (int month : {1, 3, 12}) {
            for (const annexctx::Selection &sel : kSelections) {
                const ReportContext ctx = annexctx::onFixture(month, sel);
                for (const reports::Statement &s : module->statements(ctx)) {
                    ++statements;
                    try {
                        db.query(s.sql);
                    } catch (const AppError &e) {
                        ADD_FAILURE() << id.toStdString() << " " << s.name.toStdString() << " month " << month << " ["
                                      << sel.empresa.toStdString() << "|" << sel.grupo.toStdString() << "|"
                                      << sel.codigo.toStdString() << "]\n"
                                      << e.message().toStdString() << "\n" << s.sql.toStdString();
                    }
                }
            }
        }
        // A report without data of its own (Anexo I's letter) sends none.
        if (!module->builtInLayout().pipeline.isEmpty()) {
            EXPECT_FALSE(module->statements(annexctx::onFixture(3)).isEmpty()) << id.toStdString() << " lists no statement";
        }
    }
    EXPECT_GT(statements, 0);
}

TEST(ModuleStatements, TheDataGivesEveryStatementRows)
{
    Database &db = fixturedb::database();
    for (const QString &id : reports::Registry::ids()) {
        const auto module = reports::Registry::create(id);
        const QList<reports::Statement> names = module->statements(annexctx::onFixture(1));
        for (qsizetype i = 0; i < names.size(); ++i) {
            bool rows = false;
            for (int month = 1; month <= 12 && !rows; ++month)
                for (const annexctx::Selection &sel : {annexctx::Selection{"", "002", "002"}, annexctx::Selection{}})
                    if (!rows)
                        rows = hasRows(db.query(module->statements(annexctx::onFixture(month, sel)).at(i).sql));
            EXPECT_TRUE(rows) << id.toStdString() << " " << names[i].name.toStdString();
        }
    }
}
