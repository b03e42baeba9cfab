// Anexo X: the statement as text, the credit split, and the printed lines on
// the fixture.
#include "annexctx.h"
#include "displayformat.h"
#include "fixturedb.h"
#include "monthly/anexo_x.h"
#include "yearmodel_expenditure.h"
#include <gtest/gtest.h>

using annexctx::Selection;

TEST(AnexoXSql, StatementForEachSelection)
{
    // Written out from the report's definition: the month as typed, each
    // condition after " AND ", "order by" right after the last one.
    const struct {
        const char *name;
        int month;
        Selection sel;
        const char *tail;
    } cases[] = {
        {"none", 3, {}, ""},
        {"entity", 3, {"3", "", ""}, " AND DESDIS.EMPRESA ='3' "},
        {"group", 12, {"", "003", ""}, " AND DESDIS.VINGRUPO = '003' "},
        {"blank group, code", 12, {"", "  ", "002"}, " AND DESDIS.VINCODIGO = '002' "},
        {"all", 1, {"1", "001", "001"}, " AND DESDIS.EMPRESA ='1'  AND DESDIS.VINGRUPO = '001'  AND DESDIS.VINCODIGO = '001' "},
        {"quote", 3, {"", "0'1", ""}, " AND DESDIS.VINGRUPO = '0''1' "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportContext ctx = annexctx::offline(c.month, c.sel);
        // The month is zero-padded to two digits, 3 giving "03", and compared with the month of
        // each change's date.
        const QString m = QStringLiteral("%1").arg(c.month, 2, 10, QChar('0'));
        EXPECT_EQ(anexo_x::analiticoSql(ctx),
                  "select paramorc.lei, paramorc.dtlei, desald.decreto, extract(month from desald.dtlan) as Mes, desald.ie, "
                  "desald.valor, desald.ficha, desdis.dotac, desald.dtlan,desdis.credito from paramorc, desald left join desdis "
                  "on desald.ficha=desdis.ficha where extract(month from desald.dtlan)<=" +
                      m + " and desald.valor>0 " + QString::fromUtf8(c.tail) + "order by desald.dtlan, desald.decreto");
    }
}

// A non-zero allocation is supplementary whatever its type. With zero or no allocation (null
// dotac), OR and EX are supplementary, while ES or a null type are special. Plain doubles are
// accepted as well as Decimal.
TEST(AnexoXSql, SupplementaryOrSpecial)
{
    // A record with an initial allocation is supplemented whatever its type;
    // without one, any type but ES is supplementary, ES or no type special.
    const struct {
        QVariant dotac, credito;
        bool suplementar;
    } cases[] = {
        {QVariant::fromValue(Decimal(150000, 2)), "ES", true},
        {QVariant::fromValue(Decimal(0, 2)), "OR", true},
        {QVariant::fromValue(Decimal(0, 2)), "EX", true},
        {QVariant::fromValue(Decimal(0, 2)), "ES", false},
        {QVariant::fromValue(Decimal(0, 2)), QVariant(), false},
        {QVariant(), QVariant(), false}, // no allocation record
        {QVariant(), "OR", true},
        {0.0, "ES", false},
        {12.5, QVariant(), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(anexo_x::isSuplementar(c.dotac, c.credito), c.suplementar) << c.dotac.toString().toStdString() << " "
                                                                            << c.credito.toString().toStdString();
    // Sources 1 to 5 have names; any other number, or null, gives a null string.
    EXPECT_EQ(anexo_x::especie(1), "Anulação");
    EXPECT_EQ(anexo_x::especie(2), "Excesso");
    EXPECT_EQ(anexo_x::especie(3), "Superávit Financeiro");
    EXPECT_EQ(anexo_x::especie(4), "Operação Crédito");
    EXPECT_EQ(anexo_x::especie(5), "Superávit de Previsão");
    EXPECT_TRUE(anexo_x::especie(6).isNull());
    EXPECT_TRUE(anexo_x::especie(QVariant()).isNull());
}

// ---- Figures on the fixture ------------------------------------------------
// Expectations come from the demo generator's model of the year
// (tests/support/yearmodel_expenditure: its allocation records and dated
// changes, and the budget law it loads), never from the database.

namespace {
QString amount(yearmodel::Cents c) { return DisplayFormat::formatDecimal(yearmodel::dec(c), "#,0.00;-#,0.00"); }
// The printed date form, day first with four-digit year.
QString date(const QDate &d) { return d.toString("dd/MM/yyyy"); }
}

TEST(AnexoXFigures, OneLinePerRunOfMonthAndSourceAndTheTotals)
{
    const struct {
        const char *name;
        int month;
        Selection sel;
    } cases[] = {
        {"January", 1, {}},
        {"March", 3, {}},
        {"December", 12, {}},
        {"June entity 3", 6, {"3", "", ""}},
        {"December fund link 003/002", 12, {"", "003", "002"}},
        {"September entity 1 and 001/001", 9, {"1", "001", "001"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const yearmodel::CreditReport model = yearmodel::anexoX(c.month, c.sel);
        ASSERT_GT(model.rows, 0);

        ReportContext ctx = annexctx::onFixture(c.month, c.sel);
        anexo_x::Module module;
        std::vector<std::unique_ptr<rpt::Report>> reports;
        const std::vector<rpt::Document> docs = annexctx::build(module, ctx, &reports);
        ASSERT_EQ(docs.size(), 1u);
        const Dataset *ds = reports.front()->data("cdsAnalitico");
        ASSERT_TRUE(ds);
        EXPECT_EQ(ds->rowCount(), model.rows);
        // Only increases: reductions of the period stay out.
        for (int i = 0; i < ds->rowCount(); ++i)
            EXPECT_LT(Decimal(0, 2), ds->decimal(i, "VALOR"));

        const QList<QStringList> lines = annexctx::lines(docs.front());
        QList<QStringList> printed, expected;
        // Detail lines are recognized by the budget law number in their first cell; headers and
        // totals do not start with it.
        for (const QStringList &l : lines)
            if (l.value(0) == model.lei)
                printed << l;
        // Each expected line holds law, law date, decree, date, source name and run value. Of the
        // supplementary and special amounts, only the non-zero ones follow, since the detail band
        // leaves zeros blank.
        for (const yearmodel::CreditLine &l : model.lines) {
            QStringList e{model.lei, date(model.dtlei), QString::number(l.decreto), date(l.dtlan),
                          anexo_x::especie(l.ie), amount(l.valor)};
            for (yearmodel::Cents v : {l.suplementar, l.especial})
                if (v != 0)
                    e << amount(v);
            expected << e;
        }
        EXPECT_EQ(printed, expected);

        const qsizetype tot = annexctx::findLine(lines, "TOTAL");
        ASSERT_GE(tot, 0);
        // The TOTAL line prints all three sums, including zeros.
        EXPECT_EQ(lines[tot], QStringList({"TOTAL", amount(model.valor), amount(model.suplementar), amount(model.especial)}));
        EXPECT_FALSE(docs.front().allTexts().contains("Sem Movimento no Período"));
    }
}

// The year's data hold every kind of record: extraordinary (EX), untyped and
// ordinary records opened without an allocation count as supplementary, the
// special ones (ES) as special.
TEST(AnexoXFigures, RecordsWithoutAllocationBothWays)
{
    // For the whole year both columns must be non-zero, so the data exercise both sides of the
    // split.
    const yearmodel::CreditReport year = yearmodel::anexoX(12);
    EXPECT_GT(year.suplementar, 0);
    EXPECT_GT(year.especial, 0);
    const demodata::Generator &g = yearmodel::generator();
    QStringList kinds;
    // Only records outside the extra flag with zero allocation are gathered, as these are the ones
    // whose type decides the column.
    for (const demodata::Ficha &f : g.fichas())
        if (f.extra == "N" && f.dotac == 0)
            kinds << (f.credito.isNull() ? QStringLiteral("null") : f.credito);
    for (const char *k : {"EX", "ES", "OR", "null"})
        EXPECT_TRUE(kinds.contains(k)) << k;

    ReportContext ctx = annexctx::onFixture(12);
    anexo_x::Module module;
    std::vector<std::unique_ptr<rpt::Report>> reports;
    annexctx::build(module, ctx, &reports);
    const Dataset *ds = reports.front()->data("cdsAnalitico");
    QHash<int, const demodata::Ficha *> fichas;
    for (const demodata::Ficha &f : g.fichas())
        fichas.insert(f.ficha, &f);
    for (int i = 0; i < ds->rowCount(); ++i) {
        const demodata::Ficha *f = fichas.value(ds->value(i, "FICHA").toInt());
        ASSERT_TRUE(f);
        // Special means zero allocation with type ES or none, the same rule isSuplementar keeps
        // for records with a zero allocation.
        const bool special = f->dotac == 0 && (f->credito.isNull() || f->credito == "ES");
        // Each row's value lands in one column only: the other is null, not zero.
        EXPECT_EQ(ds->value(i, special ? "SUPLEMENTAR" : "ESPECIAL").isNull(), true) << f->ficha;
        EXPECT_EQ(ds->decimal(i, special ? "ESPECIAL" : "SUPLEMENTAR"), ds->decimal(i, "VALOR")) << f->ficha;
    }
}

TEST(AnexoXFigures, NothingInThePeriodPrintsZeroTotalsAndTheNotice)
{
    // The chamber (entity 2) has no credit in January in the model.
    const Selection camara{"2", "", ""};
    // The model having no January credit for entity 2 is a precondition: without it the notice
    // check would test nothing.
    ASSERT_EQ(yearmodel::anexoX(1, camara).rows, 0);
    ReportContext ctx = annexctx::onFixture(1, camara);
    anexo_x::Module module;
    const std::vector<rpt::Document> docs = annexctx::build(module, ctx);
    const QList<QStringList> lines = annexctx::lines(docs.front());
    // Even with no rows, the totals line prints all three sums as zero.
    EXPECT_EQ(lines.value(annexctx::findLine(lines, "TOTAL")), QStringList({"TOTAL", "0,00", "0,00", "0,00"}));
    EXPECT_GE(annexctx::findLine(lines, "Sem Movimento no Período"), 0);
    const QStringList texts = docs.front().allTexts();
    EXPECT_TRUE(texts.contains("QUADRO DE DETALHAMENTO DE CRÉDITOS ADICIONAIS - JANEIRO DE 2017"));
    EXPECT_TRUE(texts.contains(ctx.headerEntityName()));
}

// A hand-made month of four increases: the sums below are those of the rows.
TEST(AnexoXLayout, RunsOfMonthAndSourceOnHandMadeRows)
{
    // The fields are the statement's columns in its order, so the layout reads them as it would
    // from the database.
    auto ds = std::make_shared<Dataset>("cdsAnalitico");
    ds->addField("LEI", FieldType::String, 8);
    ds->addField("DTLEI", FieldType::DateTime);
    ds->addField("DECRETO", FieldType::Integer);
    ds->addField("MES", FieldType::Integer);
    ds->addField("IE", FieldType::Integer);
    ds->addField("VALOR", FieldType::Decimal);
    ds->addField("FICHA", FieldType::Integer);
    ds->addField("DOTAC", FieldType::Decimal);
    ds->addField("DTLAN", FieldType::DateTime);
    ds->addField("CREDITO", FieldType::String, 2);
    const QDateTime law(QDate(2016, 12, 15), QTime(0, 0));
    // Every row is record 1 under the same law; only decree, month, source, value, allocation,
    // type and date vary.
    auto add = [&](int decreto, int mes, int ie, qint64 cents, QVariant dotac, QVariant credito, QDate d) {
        ds->appendRow({"12/2016", law, decreto, mes, ie, QVariant::fromValue(Decimal(cents, 2)), 1, dotac, QDateTime(d, QTime(0, 0)), credito});
    };
    const QVariant withAllocation = QVariant::fromValue(Decimal(500000, 2)), none = QVariant::fromValue(Decimal(0, 2));
    add(10, 1, 2, 10000, withAllocation, "OR", QDate(2017, 1, 5)); // supplementary
    add(11, 1, 2, 4000, none, "ES", QDate(2017, 1, 6));            // special
    add(12, 1, 9, 2550, none, "EX", QDate(2017, 1, 7));            // unknown source, supplementary
    add(13, 2, 2, 1000, QVariant(), QVariant(), QDate(2017, 2, 1)); // no record: special

    anexo_x::Module module;
    // The built-in layout is filled with the hand-made rows directly, with no database.
    rpt::Report r = module.builtInLayout();
    anexo_x::prepare(r, ds);
    const QList<QStringList> lines = annexctx::lines(rpt::layout(r));
    QList<QStringList> printed;
    for (const QStringList &l : lines)
        if (l.value(0) == "12/2016")
            printed << l;
    // One line per run, with the run's last decree and date; the unknown
    // source keeps the text printed before it.
    EXPECT_EQ(printed, QList<QStringList>({
                           {"12/2016", "15/12/2016", "11", "06/01/2017", "Excesso", "140,00", "100,00", "40,00"},
                           {"12/2016", "15/12/2016", "12", "07/01/2017", "Excesso", "25,50", "25,50"},
                           {"12/2016", "15/12/2016", "13", "01/02/2017", "Excesso", "10,00", "10,00"},
                       }));
    // Worked totals: the runs hold 140,00, 25,50 and 10,00, making 175,50. Supplementary is 100,00
    // + 25,50 = 125,50, and special is 40,00 + 10,00 = 50,00.
    EXPECT_EQ(lines.value(annexctx::findLine(lines, "TOTAL")), QStringList({"TOTAL", "175,50", "125,50", "50,00"}));
    // The notice prints only when the period has no rows.
    EXPECT_EQ(annexctx::findLine(lines, "Sem Movimento no Período"), -1);
}
