// Anexo IX: the statements of both options as text, the printed
// investments on the fixture, and the windows of Anexos IX to XI.
#include "annexctx.h"
#include "displayformat.h"
#include "fixturedb.h"
#include "framework/reportwindow.h"
#include "layout.h"
#include "monthly/anexo_ix.h"
#include "monthly/anexo_ix_window.h"
#include "yearmodel_expenditure.h"
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using annexctx::Selection;

// Each expected statement is the shared head plus a tail holding the month's last day of 2017 as
// day.month.year. Any selection opens a WHERE with two spaces before it, and selections are joined
// by "  AND ". The month option adds the month test after them, or puts it alone after WHERE.
// Comparisons are exact, so a change in spacing or in the CRLF inside the head fails.
TEST(AnexoIXSql, StatementsOfBothOptions)
{
    // Written out from the report's definition: the day as day.month.year,
    // the month test after the selections (or alone after WHERE).
    const QString head = "Select CATEC, CFPRO, CODLO, NEMPG, DATAE,\r\nINCORPORAVEL, USOCOMUM, VADEM, APAGAR, PRODU\r\n"
                         "from SUMARIO_INVESTIMENTOS('";
    // One row per case: the month and selection go in, and the two tails are expected after the
    // head for the accumulated and month options.
    const struct {
        const char *name;
        int month;
        Selection sel;
        const char *acumulado;
        const char *mes;
    } cases[] = {
        {"none", 3, {}, "31.03.2017') ", "31.03.2017')  WHERE EXTRACT(MONTH FROM DATAE) = '03'"},
        {"February", 2, {}, "28.02.2017') ", "28.02.2017')  WHERE EXTRACT(MONTH FROM DATAE) = '02'"},
        {"entity", 12, {"1", "", ""}, "31.12.2017')  WHERE SUMARIO_INVESTIMENTOS.EMPRESA ='1' ",
         "31.12.2017')  WHERE SUMARIO_INVESTIMENTOS.EMPRESA ='1'  AND EXTRACT(MONTH FROM DATAE) = '12'"},
        {"all", 6, {"1", "004", "002"},
         "30.06.2017')  WHERE SUMARIO_INVESTIMENTOS.EMPRESA ='1'  AND SUMARIO_INVESTIMENTOS.VINGRUPO = '004'  AND "
         "SUMARIO_INVESTIMENTOS.VINCODIGO = '002' ",
         "30.06.2017')  WHERE SUMARIO_INVESTIMENTOS.EMPRESA ='1'  AND SUMARIO_INVESTIMENTOS.VINGRUPO = '004'  AND "
         "SUMARIO_INVESTIMENTOS.VINCODIGO = '002'  AND EXTRACT(MONTH FROM DATAE) = '06'"},
        {"quote in the code", 1, {"", "", "'1"}, "31.01.2017')  WHERE SUMARIO_INVESTIMENTOS.VINCODIGO = '''1' ",
         "31.01.2017')  WHERE SUMARIO_INVESTIMENTOS.VINCODIGO = '''1'  AND EXTRACT(MONTH FROM DATAE) = '01'"},
    };
    // SCOPED_TRACE names the case on failure, since all cases share the same two expectations.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both options are built from the same context, so only the tail may differ between them.
        const ReportContext ctx = annexctx::offline(c.month, c.sel);
        EXPECT_EQ(anexo_ix::analiticoSql(ctx, anexo_ix::kAcumulado), head + QString::fromUtf8(c.acumulado));
        EXPECT_EQ(anexo_ix::analiticoSql(ctx, anexo_ix::kMes), head + QString::fromUtf8(c.mes));
    }
}

// ---- Figures on the fixture ------------------------------------------------
// Expectations come from the demo generator's model of the year
// (tests/support/yearmodel_expenditure: its commitment rows with their
// INCORPA flag, allocation records and the payments of its cash book),
// never from the database.

namespace {
// Formats cents for comparison with printed text, e.g. 12000 cents gives "120,00"; the section
// after ';' covers negative amounts.
QString amount(yearmodel::Cents c) { return DisplayFormat::formatDecimal(yearmodel::dec(c), "#,0.00;-#,0.00"); }
}

// For each case, checks every dataset row against the year model, then against its printed lines,
// then checks the totals and the second title line.
TEST(AnexoIXFigures, InvestmentRowsAndTotals)
{
    const struct {
        const char *name;
        int month;
        bool mes;
        Selection sel;
    } cases[] = {
        {"March", 3, false, {}},
        {"December", 12, false, {}},
        {"December, the month alone", 12, true, {}},
        {"September entity 1", 9, false, {"1", "", ""}},
        {"December fund link 004/002", 12, false, {"", "004", "002"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The expected rows come from the year model for the same month, option and selection.
        const std::vector<yearmodel::InvestmentRow> model = yearmodel::anexoIX(c.month, c.mes, c.sel);
        // An empty model would let the loop below pass without checking anything.
        ASSERT_FALSE(model.empty());

        ReportContext ctx = annexctx::onFixture(c.month, c.sel);
        // The option is set explicitly so the case's flag picks the month-only or the accumulated
        // statement.
        ctx.options[anexo_ix::kOption] = c.mes ? anexo_ix::kMes : anexo_ix::kAcumulado;
        anexo_ix::Module module;
        std::vector<std::unique_ptr<rpt::Report>> reports;
        // Passing reports keeps the built reports alive, so their dataset can be read after the
        // build.
        const std::vector<rpt::Document> docs = annexctx::build(module, ctx, &reports);
        ASSERT_EQ(docs.size(), 1u);
        const Dataset *ds = reports.front()->data("cdsAnalitico");
        ASSERT_TRUE(ds);
        // Rows whose amounts are all zero still count here, even though the layout leaves them
        // unprinted.
        ASSERT_EQ(size_t(ds->rowCount()), model.size());

        const QList<QStringList> lines = annexctx::lines(docs.front());
        yearmodel::Cents inc = 0, uso = 0, apagar = 0, vadem = 0;
        // The search cursor only moves forward, so each row's lines must follow the previous row's
        // lines in print order.
        qsizetype at = 0;
        for (int i = 0; i < ds->rowCount(); ++i) {
            const int nempg = ds->value(i, "NEMPG").toInt();
            SCOPED_TRACE(nempg);
            // Rows are matched by commitment number, so the dataset order need not match the
            // model's order.
            const auto it = std::find_if(model.begin(), model.end(), [&](const yearmodel::InvestmentRow &r) { return r.nempg == nempg; });
            ASSERT_NE(it, model.end());
            const yearmodel::InvestmentRow &r = *it;
            EXPECT_EQ(QStringList({ds->text(i, "CFPRO"), ds->text(i, "CATEC"), ds->text(i, "CODLO")}), QStringList({r.cfpro, r.catec, r.codlo}));
            EXPECT_EQ(ds->value(i, "DATAE").toDate(), r.datae);
            EXPECT_EQ(ds->decimal(i, "INCORPORAVEL"), yearmodel::dec(r.incorporavel));
            EXPECT_EQ(ds->decimal(i, "USOCOMUM"), yearmodel::dec(r.usoComum));
            EXPECT_EQ(ds->decimal(i, "VADEM"), yearmodel::dec(r.vadem));
            EXPECT_EQ(ds->decimal(i, "APAGAR"), yearmodel::dec(r.apagar));
            inc += r.incorporavel;
            uso += r.usoComum;
            apagar += r.apagar;
            vadem += r.vadem;
            // As printed: code, date, description, the amounts that are not zero; then the category; then unit and commitment.
            at = annexctx::findLine(lines, r.cfpro, at);
            // findLine gives -1 when nothing matches, as the last test shows.
            ASSERT_GE(at, 0);
            QStringList tail;
            // The printed order is incorporável, uso comum, a pagar, then vadem, which differs
            // from the field order. A row with only APAGAR of 5000 cents ends in the single cell
            // "50,00".
            for (yearmodel::Cents v : {r.incorporavel, r.usoComum, r.apagar, r.vadem})
                if (v != 0)
                    tail << amount(v);
            EXPECT_EQ(lines[at].value(1), r.datae.toString("dd/MM/yyyy"));
            // Compares only the last tail.size() cells, since the description's width varies.
            EXPECT_EQ(lines[at].mid(lines[at].size() - tail.size()), tail);
            // Both searches start on the line after the code line, so they cannot match it.
            const qsizetype catec = annexctx::findLine(lines, r.catec, at + 1), unit = annexctx::findLine(lines, r.codlo, at + 1);
            // The category must be on the very next line.
            EXPECT_EQ(catec, at + 1);
            ASSERT_GT(unit, catec);
            EXPECT_EQ(lines[unit].mid(0, 2), QStringList({r.codlo, QString::number(r.nempg)}));
            // Moving past the unit line keeps the next row's search from matching this row's
            // lines.
            at = unit + 1;
        }
        const qsizetype tot = annexctx::findLine(lines, "TOTAIS");
        ASSERT_GE(tot, 0);
        // The totals keep the same order of columns as the detail tail.
        EXPECT_EQ(lines[tot], QStringList({"TOTAIS", amount(inc), amount(uso), amount(apagar), amount(vadem)}));
        // The title follows the option, and the month name is taken from the context.
        const QString tit2 = QString(c.mes ? "SUMÁRIO DE INVESTIMENTOS - MÊS DE " : "SUMÁRIO DE INVESTIMENTOS - ACUMULADO ATÉ ") +
                             ctx.monthNameForTitle() + " DE 2017";
        EXPECT_TRUE(docs.front().allTexts().contains(tit2)) << tit2.toStdString();
    }
}

TEST(AnexoIXFigures, TheMonthAloneKeepsTheMonthsCommitments)
{
    // The accumulated rows and the month-only rows of December, from the model alone.
    const std::vector<yearmodel::InvestmentRow> all = yearmodel::anexoIX(12, false), month = yearmodel::anexoIX(12, true);
    // Strictly fewer rows, so the month filter really removes earlier months' commitments.
    ASSERT_LT(month.size(), all.size());
    for (const yearmodel::InvestmentRow &r : month)
        EXPECT_EQ(r.datae.month(), 12);
}

TEST(AnexoIXFigures, NothingToPrintGivesZeroTotalsAndTheNotice)
{
    const Selection none{"", "009", "009"};
    ASSERT_TRUE(yearmodel::anexoIX(12, false, none).empty());
    ReportContext ctx = annexctx::onFixture(12, none);
    anexo_ix::Module module;
    const std::vector<rpt::Document> docs = annexctx::build(module, ctx);
    const QList<QStringList> lines = annexctx::lines(docs.front());
    // If TOTAIS were missing, value(-1) would return an empty list, so the comparison fails
    // instead of crashing.
    EXPECT_EQ(lines.value(annexctx::findLine(lines, "TOTAIS")), QStringList({"TOTAIS", "0,00", "0,00", "0,00", "0,00"}));
    EXPECT_GE(annexctx::findLine(lines, "Sem Movimento no Período"), 0);
}

TEST(AnexoIXFigures, AnUnknownOptionIsRefused)
{
    // Only kAcumulado and kMes are accepted as the option; any other value makes the build throw.
    ReportContext ctx = annexctx::onFixture(3);
    ctx.options[anexo_ix::kOption] = "Semestre";
    anexo_ix::Module module;
    EXPECT_THROW(annexctx::build(module, ctx), AppError);
}

// ---- Windows ---------------------------------------------------------------

TEST(AnexoIXToXIWindows, OptionQuestionAndClosing)
{
    QTemporaryDir rtm; // no template files: the built-in layouts
    ReportWindow::setTemplateFolder(rtm.path());
    QStringList previewed;
    int previews = 0;
    // The hook replaces the real preview: it counts the calls and keeps the texts of page 0.
    ReportWindow::setPreviewHook([&](rpt::Report &r) {
        ++previews;
        previewed = rpt::layout(r).texts(0);
    });

    ReportContext ctx = annexctx::onFixture(3);
    {
        // Windows are made by id from the registry; the cast checks that this id gives the Anexo
        // IX window class.
        std::unique_ptr<QWidget> w(WindowRegistry::create("TFrmAnexo_IX", ctx, nullptr));
        auto *win = dynamic_cast<TFrmAnexo_IX *>(w.get());
        ASSERT_TRUE(win);
        EXPECT_EQ(win->PnTitulo->text(), "   Mensal - Anexo IX");
        win->show();
        // Cancelling the question prints nothing and keeps the window.
        win->perguntaOpcao = [](QWidget *) { return QString(); };
        win->BtnImprimir->click();
        EXPECT_EQ(previews, 0);
        EXPECT_TRUE(win->isVisible());
        // perguntaOpcao's answer picks the option, and the title checked below follows it.
        win->perguntaOpcao = [](QWidget *) { return anexo_ix::kMes; };
        win->BtnImprimir->click();
        EXPECT_EQ(previews, 1);
        EXPECT_TRUE(previewed.contains("SUMÁRIO DE INVESTIMENTOS - MÊS DE MARçO DE 2017"));
        win->perguntaOpcao = [](QWidget *) { return anexo_ix::kAcumulado; };
        win->BtnImprimir->click();
        EXPECT_TRUE(previewed.contains("SUMÁRIO DE INVESTIMENTOS - ACUMULADO ATÉ MARçO DE 2017"));
        // Anexo IX stays open after printing.
        EXPECT_TRUE(win->isVisible());
    }
    // Anexo X stays open after the preview, Anexo XI closes.
    const struct {
        const char *id, *title, *tit2;
        bool closes;
    } cases[] = {
        {"TFrmAnexo_X", "   Mensal - Anexo X", "QUADRO DE DETALHAMENTO DE CRÉDITOS ADICIONAIS - MARçO DE 2017", false},
        {"TFrmAnexo_XI", "   Mensal - Anexo XI", "DETALHAMENTO DAS DESPESAS POR UNIDADE ORÇAMENTÁRIAS - MARçO DE 2017", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::unique_ptr<QWidget> w(WindowRegistry::create(c.id, ctx, nullptr));
        // X and XI are checked only through the ReportWindow base.
        auto *win = dynamic_cast<ReportWindow *>(w.get());
        ASSERT_TRUE(win);
        EXPECT_EQ(win->PnTitulo->text(), c.title);
        win->show();
        previewed.clear();
        win->BtnImprimir->click();
        EXPECT_TRUE(previewed.contains(QString::fromUtf8(c.tit2))) << previewed.join('|').toStdString();
        // Visible exactly when the case does not close.
        EXPECT_EQ(win->isVisible(), !c.closes);
    }
    // The hook and the folder are static, so they are reset to keep them from reaching later
    // tests.
    ReportWindow::setPreviewHook({});
    ReportWindow::setTemplateFolder(QString());
}

// Hand-made rows: a commitment with every amount zero is left out of the
// lines but not of the count; the totals are the sums of the rows.
TEST(AnexoIXLayout, ARowWithNothingIsNotPrinted)
{
    // The fields are built by hand with the names the layout reads from the dataset.
    auto ds = std::make_shared<Dataset>("cdsAnalitico");
    for (const char *f : {"CATEC", "CFPRO", "CODLO"})
        ds->addField(f, FieldType::String, 21);
    ds->addField("NEMPG", FieldType::Integer);
    ds->addField("DATAE", FieldType::Date);
    for (const char *f : {"INCORPORAVEL", "USOCOMUM", "VADEM", "APAGAR"})
        ds->addField(f, FieldType::Decimal);
    ds->addField("PRODU", FieldType::Memo);
    auto add = [&](int nempg, qint64 inc, qint64 uso, qint64 vadem, qint64 apagar) {
        // The day of March equals the commitment number. Amounts are in cents at scale 2, so 12000
        // is 120,00.
        ds->appendRow({"4.4.90.51.00", "12.361.0004.1001.0000", "014001", nempg, QDate(2017, 3, nempg), QVariant::fromValue(Decimal(inc, 2)),
                       QVariant::fromValue(Decimal(uso, 2)), QVariant::fromValue(Decimal(vadem, 2)), QVariant::fromValue(Decimal(apagar, 2)),
                       "Obra"});
    };
    // All four amounts are zero: this row must not print.
    add(7, 0, 0, 0, 0);
    // Only APAGAR is set: this row prints.
    add(8, 0, 0, 0, 5000);
    add(9, 12000, 3000, 20000, 5000);

    anexo_ix::Module module;
    rpt::Report r = module.builtInLayout();
    // prepare binds the dataset to the built-in layout without any database.
    anexo_ix::prepare(r, ds);
    const QList<QStringList> lines = annexctx::lines(rpt::layout(r));
    QStringList commitments;
    for (const QStringList &l : lines)
        if (l.value(0) == "014001")
            commitments << l.value(1);
    EXPECT_EQ(commitments, QStringList({"8", "9"}));
    // Inc 12000→120,00, uso 3000→30,00, apagar 5000+5000→100,00, vadem 20000→200,00; the zero row
    // adds nothing.
    EXPECT_EQ(lines.value(annexctx::findLine(lines, "TOTAIS")), QStringList({"TOTAIS", "120,00", "30,00", "100,00", "200,00"}));
    // The notice is absent because rows exist, even though one of them is not printed.
    EXPECT_EQ(annexctx::findLine(lines, "Sem Movimento no Período"), -1);
}
