// Anexos V, VI and VII (agreements, asset sales, credit operations): the
// statements as text, the running total on a hand-made dataset, and the
// printed figures on the fixture.
#include "annexctx.h"
#include "displayformat.h"
#include "fixturedb.h"
#include "framework/reportwindow.h"
#include "layout.h"
#include "monthly/anexo_v.h"
#include "monthly/anexo_vi.h"
#include "monthly/anexo_vii.h"
#include "yearmodel.h"
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using annexctx::Selection;

// ---- Statements, written out from the reports' definitions -----------------

namespace {

const QString kJoins = "from cadconv left join recdis on cadconv.vingrupo=recdis.vingrupo and "
                       "cadconv.vincodigo=recdis.vincodigo left join receit on recdis.ficha=receit.ficha ";

QString sqlV(const QString &w)
{
    return "select cadconv.nome, cadconv.valor, recdis.ficha, receit.dtlan, receit.varec, cast(0 as Float) ACUMULADO " +
           kJoins + "where cadconv.tipo='CO' and receit.dtlan is not null and receit.dtlan between '03/01/2017' and "
                    "'03/31/2017' " + w + " order by cadconv.nome, receit.dtlan ";
}

QString sqlVI(const QString &w)
{
    return "select cadconv.nome, cadconv.valor, recdis.ficha, receit.dtlan, receit.varec, Cast(0 as Float) as Acumulado " +
           kJoins + "where cadconv.tipo='AL' and receit.dtlan is not null " + w +
           " and dtlan between '03/01/2017' and '03/31/2017' order by cadconv.nome, receit.dtlan ";
}

QString sqlVII(const QString &w)
{
    return "select cadconv.nome, cadconv.valor, cadconv.agente, cadconv.prazo, cadconv.tpem, recdis.ficha, receit.dtlan, "
           "receit.varec, Cast(0 as Float) as Acumulado " +
           kJoins + "where cadconv.tipo='OC' and receit.dtlan is not null " + w +
           " and receit.dtlan between '03/01/2017' and '03/31/2017' order by cadconv.nome, receit.dtlan ";
}

struct StatementCase {
    const char *name;
    Selection sel;
    const char *tail;
};

const StatementCase kStatements[] = {
    {"no selection", {}, ""},
    {"entity", {"1", "", ""}, " AND CADCONV.EMPRESA ='1' "},
    // Tested trimmed, written as typed.
    {"group", {"", "004 ", ""}, " AND CADCONV.VINGRUPO = '004 ' "},
    {"blank group, code", {"", "  ", "003"}, " AND CADCONV.VINCODIGO = '003' "},
    {"all", {"3", "004", "003"}, " AND CADCONV.EMPRESA ='3'  AND CADCONV.VINGRUPO = '004'  AND CADCONV.VINCODIGO = '003' "},
    // A typed quote is doubled: it cannot end the literal.
    {"quote", {"", "0'4", ""}, " AND CADCONV.VINGRUPO = '0''4' "},
};

}

TEST(AnexosVaVIISql, StatementsForEachSelection)
{
    for (const StatementCase &c : kStatements) {
        SCOPED_TRACE(c.name);
        const ReportContext ctx = annexctx::offline(3, c.sel);
        const QString w = QString::fromUtf8(c.tail);
        EXPECT_EQ(anexo_v::filterTail(ctx), w);
        EXPECT_EQ(anexo_v::analiticoSql(ctx), sqlV(w));
        EXPECT_EQ(anexo_vi::analiticoSql(ctx), sqlVI(w));
        EXPECT_EQ(anexo_vii::analiticoSql(ctx), sqlVII(w));
    }
}

// ---- The running total "Até a Data" ------------------------------------------

// Hand-made rows: agreement A reaches 16.9 million, where single precision
// keeps no cents; B starts again from its own first receipt.
TEST(AnexosVaVIIRunningTotal, ExactAndRestartedForEachAgreement)
{
    Dataset ds("cdsAnalitico");
    ds.addField("NOME", FieldType::String, 50);
    ds.addField("VAREC", FieldType::Decimal, 0, 2);
    ds.addField("ACUMULADO", FieldType::Double);
    const struct {
        const char *nome;
        qint64 varec, acumulado; // cents; acumulado summed by hand
    } rows[] = {
        {"A", 12345678, 12345678}, {"A", 1, 12345679}, {"A", 1677721605, 1690067284},
        {"B", 10, 10},             {"B", 20, 30},
    };
    for (const auto &r : rows)
        ds.appendRow({QString(r.nome), QVariant::fromValue(Decimal(r.varec, 2)), 0.0});

    QList<std::pair<int, int>> steps;
    anexo_v::runningTotals(ds, [&](int value, int maximum) { steps.append({value, maximum}); });
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ds.decimal(i, "ACUMULADO"), Decimal(rows[i].acumulado, 2));
    }
    EXPECT_EQ(steps, (QList<std::pair<int, int>>{{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
}

TEST(AnexoVIIUnit, TermUnitText)
{
    EXPECT_EQ(anexo_vii::unidadePrazo("Dia"), "( Dia(s) )");
    EXPECT_EQ(anexo_vii::unidadePrazo("Mes"), "( Mes(es) )");
    EXPECT_EQ(anexo_vii::unidadePrazo("Ano"), "( Ano(s) )");
    EXPECT_EQ(anexo_vii::unidadePrazo(""), "");
    EXPECT_EQ(anexo_vii::unidadePrazo("MES"), "");
}

// ---- Figures on the fixture ------------------------------------------------
// Expectations come from the demo generator's own model of the year: its
// agreements (CADCONV) and the dated collections of the revenue records
// sharing each agreement's fund link, added up here without SQL.

namespace {

struct ModelRow {
    const demodata::Agreement *a;
    QDate date;
    yearmodel::Cents varec, acumulado;
};

// The rows of an annex in print order: agreements of the type by name, each
// agreement's receipts of the month by date, the total running within it.
std::vector<ModelRow> modelRows(const QString &tipo, int month, const Selection &s)
{
    const demodata::Generator &g = yearmodel::generator();
    std::vector<const demodata::Agreement *> agreements;
    for (const demodata::Agreement &a : g.agreements())
        if (a.tipo == tipo && (s.empresa.isEmpty() || QString::number(a.emp) == s.empresa) &&
            (s.grupo.trimmed().isEmpty() || a.vg == s.grupo) && (s.codigo.trimmed().isEmpty() || a.vc == s.codigo))
            agreements.push_back(&a);
    std::sort(agreements.begin(), agreements.end(), [](auto *x, auto *y) { return x->nome < y->nome; });
    const QDate from = yearmodel::periodStart(month), to = yearmodel::periodEnd(month);
    std::vector<ModelRow> out;
    for (const demodata::Agreement *a : agreements) {
        std::vector<ModelRow> rows;
        for (const demodata::RevenueRecord &r : g.revenues())
            if (r.vg == a->vg && r.vc == a->vc)
                for (const demodata::Collection &c : r.collections)
                    if (c.date >= from && c.date <= to)
                        rows.push_back({a, c.date, c.value, 0});
        std::sort(rows.begin(), rows.end(), [](const ModelRow &x, const ModelRow &y) { return x.date < y.date; });
        yearmodel::Cents total = 0;
        for (ModelRow &r : rows) {
            total += r.varec;
            r.acumulado = total;
            out.push_back(r);
        }
    }
    return out;
}

QString amount(yearmodel::Cents c) { return DisplayFormat::formatDecimal(yearmodel::dec(c), "#,0.00;-#,0.00"); }
QString dmy(const QDate &d) { return d.toString("dd/MM/yyyy"); }

// The printed lines that hold a date of the detail, in order.
QList<QStringList> dateLines(const rpt::Document &doc)
{
    static const QRegularExpression date("^\\d\\d/\\d\\d/\\d{4}$");
    QList<QStringList> out;
    for (const QStringList &l : annexctx::lines(doc))
        if (std::any_of(l.begin(), l.end(), [](const QString &t) { return date.match(t).hasMatch(); }))
            out << l;
    return out;
}

struct FigureCase {
    const char *name;
    int month;
    Selection sel;
    int rows[3]; // rows of V, VI and VII, from the generator's schedule (a check on the fixture)
};

const FigureCase kFigures[] = {
    // January: no receipt at all, for any agreement.
    {"January", 1, {}, {0, 0, 0}},
    // March: every kind; the paving agreement receives only from May.
    {"March", 3, {}, {5, 1, 4}},
    {"March entity 1", 3, {"1", "", ""}, {3, 1, 4}},
    {"March entity 3", 3, {"3", "", ""}, {2, 0, 0}},
    {"March fund link 004/003", 3, {"", "004", "003"}, {2, 0, 0}},
    {"March group 006", 3, {"", "006", ""}, {0, 0, 4}},
    // June: no asset sale; one agreement and one credit operation.
    {"June", 6, {}, {1, 0, 1}},
    {"August entity 1 and 004/001", 8, {"1", "004", "001"}, {1, 0, 0}},
};

struct Annex {
    const char *tipo;
    std::function<std::unique_ptr<reports::ReportModule>()> make;
    const char *title;
};

const Annex kAnnexes[] = {
    {"CO", [] { return std::make_unique<anexo_v::Module>(); }, "QUADRO DE DETALHAMENTO DE CONVÊNIOS/CONTRATOS E AJUSTES - "},
    {"AL", [] { return std::make_unique<anexo_vi::Module>(); }, "QUADRO DE DETALHAMENTO DE ALIENAÇÕES E BENS - "},
    {"OC", [] { return std::make_unique<anexo_vii::Module>(); }, "QUADRO DE OPERAÇÕES DE CRÉDITO - "},
};

const char *monthTitle(int m) { return m == 1 ? "JANEIRO" : m == 3 ? "MARçO" : m == 6 ? "JUNHO" : "AGOSTO"; }

}

// Hand-made rows: agreement A has 90 receipts of 1,00 (more than a page),
// B two. A's name and value print once, on its first row; the group head is
// not repeated on the next page; B's name shows again and its total restarts.
TEST(AnexoVLayout, NameOnceAndNotRepeatedOnTheNextPage)
{
    auto ds = std::make_shared<Dataset>("cdsAnalitico");
    ds->addField("NOME", FieldType::String, 50);
    ds->addField("VALOR", FieldType::Decimal, 0, 2);
    ds->addField("DTLAN", FieldType::Date);
    ds->addField("VAREC", FieldType::Decimal, 0, 2);
    ds->addField("ACUMULADO", FieldType::Double);
    for (int i = 0; i < 90; ++i)
        ds->appendRow({QString("CONVÊNIO A"), QVariant::fromValue(Decimal(500000, 2)), QDate(2017, 3, 1).addDays(i % 28),
                       QVariant::fromValue(Decimal(100, 2)), 0.0});
    for (int i = 0; i < 2; ++i)
        ds->appendRow({QString("CONVÊNIO B"), QVariant::fromValue(Decimal(30000, 2)), QDate(2017, 3, 10 + i),
                       QVariant::fromValue(Decimal(250, 2)), 0.0});
    anexo_v::runningTotals(*ds);

    anexo_v::Module module;
    rpt::Report r = module.builtInLayout();
    anexo_v::bindAgreements(r, ds);
    const rpt::Document doc = rpt::layout(r);
    ASSERT_GE(doc.pageCount(), 2);
    EXPECT_EQ(doc.allTexts().count("CONVÊNIO A"), 1);
    EXPECT_EQ(doc.allTexts().count("5.000,00"), 1);
    EXPECT_EQ(doc.allTexts().count("CONVÊNIO B"), 1);
    EXPECT_FALSE(doc.texts(1).contains("CONVÊNIO A"));
    const QList<QStringList> printed = dateLines(doc);
    ASSERT_EQ(printed.size(), 92);
    EXPECT_EQ(printed[0], QStringList({"CONVÊNIO A", "5.000,00", "01/03/2017", "1,00", "1,00"}));
    EXPECT_EQ(printed[89], QStringList({"06/03/2017", "1,00", "90,00"})); // row 89: day 1 + 89 % 28
    EXPECT_EQ(printed[90], QStringList({"CONVÊNIO B", "300,00", "10/03/2017", "2,50", "2,50"}));
    EXPECT_EQ(printed[91], QStringList({"11/03/2017", "2,50", "5,00"}));
    EXPECT_FALSE(doc.allTexts().contains(anexo_v::kSemMovimento));
}

TEST(AnexosVaVIIFigures, RowsRunningTotalsAndPrintedLines)
{
    int progressCalls = 0;
    for (const FigureCase &c : kFigures) {
        for (int k = 0; k < 3; ++k) {
            const Annex &annex = kAnnexes[k];
            SCOPED_TRACE(std::string(c.name) + " " + annex.tipo);
            const std::vector<ModelRow> model = modelRows(annex.tipo, c.month, c.sel);
            EXPECT_EQ(int(model.size()), c.rows[k]);

            ReportContext ctx = annexctx::onFixture(c.month, c.sel);
            int lastValue = -1;
            ctx.progress = [&](int value, int) { lastValue = value; ++progressCalls; };
            auto module = annex.make();
            std::vector<std::unique_ptr<rpt::Report>> reports;
            const std::vector<rpt::Document> docs = annexctx::build(*module, ctx, &reports);
            ASSERT_EQ(docs.size(), 1u);
            EXPECT_EQ(lastValue, 0); // the progress bar is back at 0

            const Dataset *ds = reports.front()->data("cdsAnalitico");
            ASSERT_TRUE(ds);
            ASSERT_EQ(ds->rowCount(), int(model.size()));
            for (int i = 0; i < ds->rowCount(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(ds->text(i, "NOME"), model[i].a->nome);
                EXPECT_EQ(ds->decimal(i, "VALOR").rescaled(2), yearmodel::dec(model[i].a->valor));
                EXPECT_EQ(ds->value(i, "DTLAN").toDate(), model[i].date);
                EXPECT_EQ(ds->decimal(i, "VAREC").rescaled(2), yearmodel::dec(model[i].varec));
                EXPECT_EQ(ds->decimal(i, "ACUMULADO").rescaled(2), yearmodel::dec(model[i].acumulado));
            }

            const QStringList texts = docs.front().allTexts();
            EXPECT_TRUE(texts.contains(annex.title + QString(monthTitle(c.month)) + " DE 2017"));
            // These three print the settings record's name even with an entity chosen.
            EXPECT_TRUE(texts.contains("PREFEITURA MUNICIPAL DE SANTA LUZIA"));
            EXPECT_EQ(texts.contains(anexo_v::kSemMovimento), model.empty());

            // Detail lines: V and VI show the name and value on an agreement's
            // first row only; VII heads each agreement with name, term and value.
            const QList<QStringList> printed = dateLines(docs.front());
            ASSERT_EQ(printed.size(), qsizetype(model.size()));
            const QList<QStringList> all = annexctx::lines(docs.front());
            for (size_t i = 0; i < model.size(); ++i) {
                SCOPED_TRACE(i);
                const ModelRow &m = model[i];
                const bool first = i == 0 || model[i - 1].a != m.a;
                const QStringList &l = printed[qsizetype(i)];
                if (k < 2) {
                    const QStringList tail = {dmy(m.date), amount(m.varec), amount(m.acumulado)};
                    if (first) {
                        ASSERT_EQ(l.size(), 5);
                        EXPECT_TRUE(m.a->nome.startsWith(l[0])) << l[0].toStdString();
                        EXPECT_EQ(l.mid(1), QStringList{amount(m.a->valor)} + tail);
                    } else {
                        EXPECT_EQ(l, tail);
                    }
                } else {
                    ASSERT_EQ(l.size(), 4);
                    EXPECT_EQ(l[0], dmy(m.date));
                    EXPECT_TRUE(m.a->agente.startsWith(l[1])) << l[1].toStdString();
                    EXPECT_EQ(l.mid(2), QStringList({amount(m.varec), amount(m.acumulado)}));
                    if (first) {
                        const QStringList head = {QString::number(m.a->prazo), anexo_vii::unidadePrazo(m.a->tpem),
                                                  amount(m.a->valor)};
                        const auto it = std::find_if(all.begin(), all.end(), [&](const QStringList &h) {
                            return h.size() == 4 && m.a->nome.startsWith(h[0]) && h.mid(1) == head;
                        });
                        EXPECT_NE(it, all.end()) << m.a->nome.toStdString();
                    }
                }
            }
        }
    }
    EXPECT_GT(progressCalls, 0);
}

// March's credit operations use the three units of term.
TEST(AnexosVaVIIFigures, MarchCreditOperationsShowEveryTermUnit)
{
    ReportContext ctx = annexctx::onFixture(3);
    anexo_vii::Module module;
    const QStringList texts = annexctx::build(module, ctx).front().allTexts();
    for (const char *unit : {"( Dia(s) )", "( Mes(es) )", "( Ano(s) )"})
        EXPECT_TRUE(texts.contains(unit)) << unit;
}

// The catalogue opens each in the standard window, which stays open after
// the preview; the build moves the main window's progress bar and leaves it at 0.
TEST(AnexosVaVIIWindows, PrintFromTheStandardWindow)
{
    const struct {
        const char *id, *title, *tit2;
    } cases[] = {
        {"TFrmAnexo_V", "   Mensal - Anexo V", "QUADRO DE DETALHAMENTO DE CONVÊNIOS/CONTRATOS E AJUSTES - MARçO DE 2017"},
        {"TFrmAnexo_VI", "   Mensal - Anexo VI", "QUADRO DE DETALHAMENTO DE ALIENAÇÕES E BENS - MARçO DE 2017"},
        {"TFrmAnexo_VII", "   Mensal - Anexo VII", "QUADRO DE OPERAÇÕES DE CRÉDITO - MARçO DE 2017"},
    };
    QTemporaryDir rtm;
    ReportWindow::setTemplateFolder(rtm.path());
    QStringList previewed;
    ReportWindow::setPreviewHook([&](rpt::Report &r) { previewed = rpt::layout(r).texts(0); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ReportContext ctx = annexctx::onFixture(3);
        QList<std::pair<int, int>> bar;
        ctx.progress = [&](int value, int maximum) { bar.append({value, maximum}); };
        std::unique_ptr<QWidget> w(WindowRegistry::create(c.id, ctx, nullptr));
        auto *win = dynamic_cast<ReportWindow *>(w.get());
        ASSERT_TRUE(win);
        EXPECT_EQ(win->PnTitulo->text(), c.title);
        win->show();
        win->BtnImprimir->click();
        EXPECT_TRUE(previewed.contains(QString::fromUtf8(c.tit2)));
        EXPECT_TRUE(win->isVisible());
        ASSERT_FALSE(bar.isEmpty());
        EXPECT_EQ(bar.first().first, 1);
        EXPECT_EQ(bar.last().first, 0);
    }
    ReportWindow::setPreviewHook({});
    ReportWindow::setTemplateFolder(QString());
}
