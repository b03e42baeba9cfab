// Every statement the report modules send, built by the modules themselves,
// runs on the small database with and without the entity and fund-link
// selections, and the data gives each one rows in some month of the year.
#include "annexctx.h"
#include "demonstratives/dmt04.h"
#include "rtf/defaultmodel.h"
#include "errors.h"
#include "fixturedb.h"
#include "framework/reportmodule.h"
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const QList<annexctx::Selection> kSelections = {
    {}, {"1", "", ""}, {"2", "", ""}, {"", "002", ""}, {"", "", "002"}, {"1", "002", "002"}, {"3", "003", "002"}};

// A build sends the statements of its options: each module with a choice
// is run once more with the other one.
struct OtherOption {
    const char *id, *name, *value;
};
const OtherOption kOtherOptions[] = {{"TFrmAnexo_IX", "msg", "Mes"},
                                     {"TFrmAnexo_XIII", "rgProcessar", "1"},
                                     {"TFrmAnexo_XIV", "rgProcessar", "1"},
                                     {"TFrmAnexo_XIX", "TipoImpressao", "2"}};

QList<QMap<QString, QString>> optionSets(const QString &id)
{
    QList<QMap<QString, QString>> sets{{}};
    for (const OtherOption &o : kOtherOptions)
        if (id == QLatin1String(o.id))
            sets.append({{QString::fromLatin1(o.name), QString::fromLatin1(o.value)}});
    return sets;
}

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
        for (const auto &options : optionSets(id)) {
            for (int month : {1, 3, 12}) {
                for (const annexctx::Selection &sel : kSelections) {
                    ReportContext ctx = annexctx::onFixture(month, sel);
                    ctx.options = options;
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
        for (const auto &options : optionSets(id)) {
            auto context = [&](int month, const annexctx::Selection &sel) {
                ReportContext ctx = annexctx::onFixture(month, sel);
                ctx.options = options;
                return ctx;
            };
            const QList<reports::Statement> names = module->statements(context(1, {}));
            for (qsizetype i = 0; i < names.size(); ++i) {
                bool rows = false;
                for (int month = 1; month <= 12 && !rows; ++month)
                    for (const annexctx::Selection &sel : {annexctx::Selection{"", "002", "002"}, annexctx::Selection{}})
                        if (!rows)
                            rows = hasRows(db.query(module->statements(context(month, sel)).at(i).sql));
                EXPECT_TRUE(rows) << id.toStdString() << " " << names[i].name.toStdString() << " "
                                  << options.values().join(' ').toStdString();
            }
        }
    }
}

// The list is what a build sends (benchmarks time it as the report's SQL):
// every statement of the list is sent, and nothing else is. The shared
// heading's and signatories' reads of one settings table (the entity, its
// officers and their terms, the logo) are the kit's, listed or not.
TEST(ModuleStatements, TheListIsWhatTheBuildSends)
{
    Database &db = fixturedb::database();
    static const QRegularExpression kit(
        QStringLiteral(R"(^\s*SELECT\s[^()]*\sFROM\s+(CADCLI|TABEMPRESA|ORDENPER|TABAUTORIZADOR|LOGO)\b(?!.*\bJOIN\b)[^()]*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    auto ours = [](QStringList &l) { l.removeIf([](const QString &q) { return kit.match(q).hasMatch(); }); };
    QTemporaryDir models;
    ASSERT_TRUE(installDefaultModel(models.path()));
    for (const QString &id : reports::Registry::ids()) {
        for (const auto &[month, sel] : {std::pair{3, annexctx::Selection{}}, std::pair{12, annexctx::Selection{"1", "002", "002"}}}) {
            for (const auto &options : optionSets(id)) {
                const auto module = reports::Registry::create(id);
                if (auto *d4 = dynamic_cast<dmt04::Module *>(module.get()))
                    d4->tdFolder = models.path();
                ReportContext ctx = annexctx::onFixture(month, sel);
                ctx.options = options;
                QStringList sent;
                db.setQueryLog(&sent);
                try {
                    annexctx::build(*module, ctx);
                } catch (const AppError &e) {
                    ADD_FAILURE() << id.toStdString() << " month " << month << " " << options.values().join(' ').toStdString() << ": "
                                  << e.message().toStdString();
                }
                db.setQueryLog(nullptr);
                QStringList listed;
                for (const reports::Statement &s : module->statements(ctx))
                    listed.append(s.sql);
                ours(sent);
                ours(listed);
                sent.sort();
                listed.sort();
                if (sent == listed)
                    continue;
                QString diff;
                for (const QString &q : sent)
                    if (sent.count(q) > listed.count(q))
                        diff += "\n  sent, not listed: " + q.left(300);
                for (const QString &q : listed)
                    if (listed.count(q) > sent.count(q))
                        diff += "\n  listed, not sent: " + q.left(300);
                ADD_FAILURE() << id.toStdString() << " month " << month << " " << options.values().join(' ').toStdString()
                              << diff.toStdString();
            }
        }
    }
}
