// The designer on real reports of the fixture year, driven through its menus,
// palette, canvas and inspector: fixed bands added and removed, a group
// added to Anexo VIII, Anexo XII's sub-reports edited. Each layout is saved
// as the template the report window prints from, and the print is checked.
//
// Expected figures come from the demo generator's own model of the year
// (tests/support/yearmodel), never from the program's output.
#include "annexctx.h"
#include "bankdata.h"
#include "config.h"
#include "designer/bandcanvas.h"
#include "designer/layoutdesigner.h"
#include "displayformat.h"
#include "demonstratives/dmt03.h"
#include "monthly/anexo_viii.h"
#include "monthly/anexo_xii.h"
#include "render.h"
#include "shell/messages.h"
#include "template.h"
#include "tools.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using designer::DesignerWindow;
using designer::ElementRef;

namespace {

QString money(yearmodel::Cents c) { return DisplayFormat::formatDecimal(yearmodel::dec(c), "#,0.00;-#,0.00"); }

struct Fixture : ::testing::Test {
    QTemporaryDir tmp;
    QString rtm;

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        Environment::setProgramFolder(tmp.path() + u'/');
        rtm = tmp.path() + QStringLiteral("/RTM");
    }
    void TearDown() override { Messages::setInterceptor(nullptr); }

    designer::DesignRequest request(reports::ReportModule &m, ReportContext &ctx)
    {
        return designer::DesignRequest{&m, &ctx, 0, rtm + u'/' + m.templateFiles().value(0), m.builtInLayout(0)};
    }
    // As the report window prints: the saved template replaces the built-in layout.
    static rpt::Document printed(reports::ReportModule &m, ReportContext &ctx, const QString &folder)
    {
        reports::ReportJob job(m, ctx, folder);
        auto docs = reports::buildDocuments(m, ctx, job);
        return std::move(docs.at(0));
    }
};

int bandOf(designer::DesignDocument *doc, rpt::BandType t)
{
    for (int i = 0; i < doc->bandCount(); ++i)
        if (doc->band(i).type == t)
            return i;
    return -1;
}

ElementRef refOf(designer::DesignDocument *doc, const QString &name)
{
    for (const ElementRef &r : doc->allElements())
        if (doc->element(r)->name == name)
            return r;
    return {};
}

QAction *action(QWidget &w, const char *name)
{
    auto *a = w.findChild<QAction *>(QString::fromLatin1(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
}

void chooseField(DesignerWindow &w, const QString &field)
{
    const auto items = w.fieldTree()->findItems(field, Qt::MatchRecursive | Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << field.toStdString();
    w.fieldTree()->setCurrentItem(items.first());
}

// Arms a palette entry and clicks the band at (x, y) mm.
void place(DesignerWindow &w, const char *palette, int band, double x, double y)
{
    designer::BandCanvas *c = w.canvas();
    action(w, palette)->trigger();
    const double k = c->pxPerMm();
    QTest::mouseClick(c, Qt::LeftButton, {},
                      QPoint(designer::BandCanvas::kGutter + int(std::lround(x * k)), c->bandTop(band) + int(std::lround(y * k)) + 1));
}

void typeText(DesignerWindow &w, const QString &text)
{
    auto *e = w.findChild<QLineEdit *>(QStringLiteral("edtTexto"));
    ASSERT_TRUE(e);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

int count(const QStringList &texts, const QString &t) { return int(texts.count(t)); }

} // namespace

// Summary removed with its totals and added back with a closing label;
// the page footer removed from every page; each step undoable and printed
// from the saved template.
TEST_F(Fixture, FixedBandsAreRemovedAndAddedFromTheReportMenu)
{
    ReportContext ctx = annexctx::onFixture(12);
    anexo_viii::Module module;
    const rpt::Document before = printed(module, ctx, QString());
    ASSERT_GT(before.pageCount(), 1);
    const QString footer = QStringLiteral("Quendaro S/C Ltda. Software");
    ASSERT_EQ(count(before.allTexts(), footer), before.pageCount());
    ASSERT_EQ(count(before.allTexts(), QString::fromUtf8("Total Orçamentário")), 1);

    DesignerWindow w(request(module, ctx));
    w.resize(1400, 950);
    w.show();
    designer::DesignDocument *doc = w.document();
    QAction *summary = action(w, "actBandaSumario"), *pageFooter = action(w, "actBandaRodape"),
            *title = action(w, "actBandaTitulo");
    EXPECT_TRUE(summary->isChecked());
    EXPECT_TRUE(pageFooter->isChecked());
    EXPECT_FALSE(title->isChecked()); // Anexo VIII has none

    // Removing a band with elements asks first; No keeps it.
    QStringList asked;
    QMessageBox::StandardButton answer = QMessageBox::No;
    Messages::setInterceptor([&](const Messages::Box &b) {
        asked << b.text;
        return answer;
    });
    summary->trigger();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QString::fromUtf8("Sumário"))) << asked[0].toStdString();
    EXPECT_TRUE(summary->isChecked());
    EXPECT_TRUE(doc->bandPresent(rpt::BandType::Summary));
    answer = QMessageBox::Yes;
    summary->trigger();
    EXPECT_FALSE(summary->isChecked());
    EXPECT_FALSE(doc->bandPresent(rpt::BandType::Summary));
    // Undo brings it back with its totals, redo takes it away again.
    doc->undoStack()->undo();
    EXPECT_TRUE(summary->isChecked());
    EXPECT_FALSE(doc->band(bandOf(doc, rpt::BandType::Summary)).elements.empty());
    doc->undoStack()->redo();
    EXPECT_FALSE(summary->isChecked());

    // Added again: empty, with a starting height, selected; a label goes in.
    summary->trigger();
    const int s = bandOf(doc, rpt::BandType::Summary);
    EXPECT_TRUE(doc->band(s).elements.empty());
    EXPECT_GT(doc->band(s).height, 0);
    EXPECT_EQ(doc->selection().band, s);
    place(w, "palRotulo", s, 10, 2);
    ASSERT_EQ(doc->band(s).elements.size(), 1u);
    typeText(w, QStringLiteral("FIM DO BALANCETE"));

    // The page footer goes (its elements without asking again: Yes stays the answer).
    pageFooter->trigger();
    EXPECT_FALSE(doc->bandPresent(rpt::BandType::PageFooter));
    const QString shot = QDir::temp().filePath(QStringLiteral("tcecv_designer_bands.png"));
    EXPECT_TRUE(w.grab().save(shot));
    ASSERT_TRUE(w.save());
    w.close();

    // The template as written: summary with the one label, empty page footer.
    const rpt::Report saved = rpt::templates::load(rtm + QStringLiteral("/MANEXO_VIII.RTM"));
    ASSERT_EQ(saved.summary.elements.size(), 1u);
    EXPECT_EQ(saved.summary.elements[0].text, "FIM DO BALANCETE");
    EXPECT_TRUE(saved.pageFooter.elements.empty());

    const rpt::Document after = printed(module, ctx, rtm);
    const QStringList texts = after.allTexts();
    EXPECT_EQ(count(texts, footer), 0);
    EXPECT_EQ(count(texts, QString::fromUtf8("Total Orçamentário")), 0);
    EXPECT_EQ(count(texts, QStringLiteral("FIM DO BALANCETE")), 1);
    // Once, at the end: on the last page, below everything else there.
    const int last = after.pageCount() - 1;
    const rpt::Item *fim = after.findText(last, QStringLiteral("FIM DO BALANCETE"));
    ASSERT_NE(fim, nullptr);
    for (const rpt::Item &it : after.pages[size_t(last)].items) {
        if (it.kind == rpt::Item::Text && &it != fim) {
            EXPECT_LT(it.y, fim->y) << after.text(it, last).toStdString();
        }
    }
}

// The accountant's task: a copy of Anexo VIII with a group on the budget
// category, a header naming it and a footer summing its total, made with the
// designer's commands and printed on the fixture year.
TEST_F(Fixture, GroupAddedToAnexoVIIIPrintsItsHeadersAndSums)
{
    const int month = 12;
    ReportContext ctx = annexctx::onFixture(month);
    anexo_viii::Module module;
    DesignerWindow w(request(module, ctx));
    w.resize(1400, 950);
    w.show();
    designer::DesignDocument *doc = w.document();
    const size_t groupsBefore = doc->report().groups.size();

    // Relatório > Inserir grupo..., the break field chosen in its dialog.
    QStringList offered;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        offered = d->comboBoxItems();
        d->setTextValue(QStringLiteral("CATEC"));
        d->accept();
    });
    action(w, "actInserirGrupo")->trigger();
    EXPECT_TRUE(offered.contains(QStringLiteral("CATEGORIA")));
    ASSERT_EQ(doc->report().groups.size(), groupsBefore + 1);
    EXPECT_EQ(doc->report().groups.back().field, "CATEC");
    const int header = doc->selection().band;
    ASSERT_EQ(doc->band(header).type, rpt::BandType::GroupHeader);
    // One header per category: not repeated on a page where it continues.
    w.findChild<QCheckBox *>(QStringLiteral("chkRepetir"))->setChecked(false);
    EXPECT_FALSE(doc->report().groups.back().reprintHeader);

    // Header: a caption and the category's name.
    place(w, "palRotulo", header, 0.8, 0.5);
    typeText(w, QStringLiteral("Categoria:"));
    chooseField(w, QStringLiteral("CATEGORIA"));
    place(w, "palTextoDados", header, 20, 0.5);
    w.findChild<QDoubleSpinBox *>(QStringLiteral("spnLargura"))->setValue(120);
    EXPECT_EQ(doc->band(header).elements.size(), 2u);

    // Footer: its height from the inspector, a caption and the sum of the total.
    int footer = -1;
    for (int i = 0; i < doc->bandCount(); ++i)
        if (doc->band(i).type == rpt::BandType::GroupFooter && doc->groupOf(i) == &doc->report().groups.back())
            footer = i;
    ASSERT_GE(footer, 0);
    doc->selectBand(footer);
    w.findChild<QDoubleSpinBox *>(QStringLiteral("spnAlturaBanda"))->setValue(5);
    EXPECT_DOUBLE_EQ(doc->band(footer).height, 5);
    place(w, "palRotulo", footer, 0.8, 0.5);
    typeText(w, QStringLiteral("Total da categoria"));
    w.findChild<QDoubleSpinBox *>(QStringLiteral("spnLargura"))->setValue(40);
    chooseField(w, QStringLiteral("Total"));
    place(w, "palSoma", footer, 120, 0.5);
    ASSERT_EQ(doc->band(footer).elements.size(), 2u);
    EXPECT_EQ(doc->band(footer).elements[1].field, "Total");
    EXPECT_TRUE(w.grab().save(QDir::temp().filePath(QStringLiteral("tcecv_designer_group.png"))));
    ASSERT_TRUE(w.save());
    w.close();

    // The model: the records in print order; a category group runs while the
    // power, organ-unit, spending unit, functional code and category stay the
    // same (an outer break closes it).
    const std::vector<yearmodel::AllocationRow> rows = yearmodel::anexoVIII(month);
    ASSERT_FALSE(rows.empty());
    struct Run {
        QString categoria;
        yearmodel::Cents total = 0;
    };
    std::vector<Run> runs;
    QString key;
    for (const yearmodel::AllocationRow &r : rows) {
        const QString k = QStringList{r.org, r.unid, r.codlo, r.cfpro, r.catec}.join(u'|');
        if (runs.empty() || k != key)
            runs.push_back({r.categoria, 0});
        key = k;
        runs.back().total += r.a.total;
    }

    const rpt::Document d = printed(module, ctx, rtm);
    const QList<QStringList> lines = annexctx::lines(d);
    qsizetype at = 0;
    for (const Run &run : runs) {
        SCOPED_TRACE(run.categoria.toStdString());
        const qsizetype h = annexctx::findLine(lines, QStringLiteral("Categoria:"), at);
        ASSERT_GE(h, 0);
        EXPECT_EQ(lines[h].mid(1), QStringList{run.categoria});
        // The first row under it is of that category; the footer closes it.
        EXPECT_TRUE(run.categoria.startsWith(lines.value(h + 1).value(1))) << lines.value(h + 1).join(u' ').toStdString();
        const qsizetype f = annexctx::findLine(lines, QStringLiteral("Total da categoria"), h);
        ASSERT_GE(f, 0);
        EXPECT_EQ(lines[f].mid(1), QStringList{money(run.total)});
        const qsizetype next = annexctx::findLine(lines, QStringLiteral("Categoria:"), h + 1);
        EXPECT_TRUE(next < 0 || f < next);
        at = f + 1;
    }
    EXPECT_EQ(annexctx::findLine(lines, QStringLiteral("Categoria:"), at), -1);
    // The annex's own totals are still there and still right.
    const qsizetype tot = annexctx::findLine(lines, QString::fromUtf8("Total Orçamentário"));
    ASSERT_GE(tot, 0);
    EXPECT_EQ(lines[tot].value(3), money(yearmodel::grandTotal(rows).total));
}

// Anexo XII's two sides are sub-reports: the receipts side opened by a
// double click, a heading added in a title band of its own and the account
// names moved; saved, printed on the fixture year, figures unchanged.
TEST_F(Fixture, AnexoXIISubreportIsEditedInTheDesignerAndPrinted)
{
    const int month = 12;
    ReportContext ctx = annexctx::onFixture(month);
    anexo_xii::Module module;
    DesignerWindow w(request(module, ctx));
    w.resize(1400, 950);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    designer::DesignDocument *doc = w.document();
    designer::BandCanvas *canvas = w.canvas();

    // A tab for the whole report and one per side.
    QTabBar *tabs = w.subreportTabs();
    ASSERT_TRUE(tabs);
    EXPECT_TRUE(tabs->isVisible());
    EXPECT_GT(tabs->height(), 0);
    // The sides' data are offered as the sub-reports spell them.
    QStringList pipes;
    for (int i = 0; i < w.fieldTree()->topLevelItemCount(); ++i)
        pipes << w.fieldTree()->topLevelItem(i)->data(0, Qt::UserRole).toString();
    EXPECT_TRUE(pipes.contains("qrReceita") && pipes.contains("qrDespesa")) << pipes.join(u',').toStdString();
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i)
        names << tabs->tabText(i);
    EXPECT_EQ(names.join(u','), QString::fromUtf8("Relatório principal,Sub-relatório subReceita,Sub-relatório subDespesa"));

    // Double click on the receipts box opens it.
    const ElementRef box = refOf(doc, QStringLiteral("subReceita"));
    ASSERT_TRUE(box.valid());
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, canvas->elementRectPx(box).center());
    ASSERT_EQ(doc->path().size(), 1);
    EXPECT_EQ(doc->report().name, "qrReceita");
    EXPECT_EQ(tabs->currentIndex(), 1);
    const double sideWidth = rpt::Report(doc->root()).find(QStringLiteral("subReceita"))->rect.width();
    EXPECT_DOUBLE_EQ(doc->bodyWidth(), sideWidth);

    // Its account names one millimetre to the right with the arrow keys.
    const ElementRef nome = [&] {
        for (const ElementRef &r : doc->allElements())
            if (doc->element(r)->field == "Nome_Conta")
                return r;
        return ElementRef{};
    }();
    ASSERT_TRUE(nome.valid());
    const double nomeX = doc->element(nome)->rect.x();
    doc->select({nome});
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(doc->element(nome)->rect.x(), nomeX + 2 * designer::BandCanvas::kStep);

    // A title band of its own with a heading.
    action(w, "actBandaTitulo")->trigger();
    const int title = bandOf(doc, rpt::BandType::Title);
    ASSERT_TRUE(doc->bandPresent(title));
    place(w, "palRotulo", title, 1, 1);
    typeText(w, QStringLiteral("RECEITAS DO PERIODO"));
    auto receitaTitle = [&] { return rpt::Report(doc->root()).find(QStringLiteral("subReceita"))->subreport->title.elements; };
    ASSERT_EQ(receitaTitle().size(), 1u);
    EXPECT_EQ(receitaTitle()[0].text, "RECEITAS DO PERIODO");
    EXPECT_TRUE(doc->root().title.elements.empty()); // the main report's title untouched
    EXPECT_TRUE(w.grab().save(QDir::temp().filePath(QStringLiteral("tcecv_designer_subreport.png"))));

    // Undo from the main report goes back to where the step was taken.
    tabs->setCurrentIndex(0);
    EXPECT_TRUE(doc->path().isEmpty());
    doc->undoStack()->undo();
    EXPECT_EQ(doc->path().size(), 1);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(receitaTitle()[0].text, QString::fromUtf8("Rótulo")); // the typing undone
    doc->undoStack()->redo();
    EXPECT_EQ(receitaTitle()[0].text, "RECEITAS DO PERIODO");
    // Esc: first the selection goes, then back to the main report.
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Escape);
    EXPECT_EQ(doc->path().size(), 1);
    QTest::keyClick(canvas, Qt::Key_Escape);
    EXPECT_TRUE(doc->path().isEmpty());
    EXPECT_EQ(tabs->currentIndex(), 0);
    ASSERT_TRUE(w.save());
    w.close();

    // Printed from the template, to a PDF read back with pdftotext.
    const rpt::Document d = printed(module, ctx, rtm);
    const QString pdf = tmp.filePath(QStringLiteral("anexo_xii.pdf"));
    rpt::writePdf(d, pdf);
    if (tools::have(QStringLiteral("pdftotext"))) {
        const QString text = tools::output(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_EQ(text.count(QStringLiteral("RECEITAS DO PERIODO")), 1);
    }
    EXPECT_EQ(count(d.allTexts(), QStringLiteral("RECEITAS DO PERIODO")), 1);

    // The figures: every line of both sides and the two totals, from the model.
    const yearmodel::XiiSides model = yearmodel::anexoXII(month);
    const double left = 6.35, half = left + (215.9 - 2 * 6.35) / 2;
    auto expectSide = [&](const QList<QStringList> &printedLines, const std::vector<yearmodel::XiiLine> &lines) {
        qsizetype at = 0;
        for (const yearmodel::XiiLine &l : lines) {
            while (at < printedLines.size() && !(printedLines[at].value(0).size() > 2 && l.caption.startsWith(printedLines[at].value(0))))
                ++at;
            ASSERT_LT(at, printedLines.size()) << l.caption.toStdString();
            EXPECT_EQ(printedLines[at].mid(1), l.amount == 0 ? QStringList{} : QStringList{money(l.amount)}) << l.caption.toStdString();
            ++at;
        }
    };
    expectSide(annexctx::lines(d, 0, half), model.receita);
    expectSide(annexctx::lines(d, half), model.despesa);
    const QStringList texts = d.allTexts();
    const qsizetype total = texts.indexOf("TOTAL");
    ASSERT_GE(total, 0);
    EXPECT_EQ(texts.mid(total, 4), QStringList({"TOTAL", money(model.totalReceita), "TOTAL", money(model.totalDespesa)}));

    // The receipts' names moved by 1 mm, the payments' not: the first
    // caption of each side, found on its half of the first page.
    auto xOf = [&](const QString &text, double from, double to) {
        for (const rpt::Item &it : d.pages[0].items)
            if (it.kind == rpt::Item::Text && it.x >= from && it.x < to && d.text(it, 0) == text)
                return double(it.x);
        return -1.0;
    };
    rpt::Report builtIn = module.builtInLayout(0);
    EXPECT_NEAR(xOf(model.receita.front().caption, 0, half), left + builtIn.find(QStringLiteral("subReceita"))->rect.x() + nomeX + 1.0, 0.05);
    EXPECT_NEAR(xOf(model.despesa.front().caption, half, 1e9), left + builtIn.find(QStringLiteral("subDespesa"))->rect.x() + nomeX, 0.05);
}

// Demonstrativo III's content is two sub-reports: the cheque list opened from
// its tab, a heading reworded in the inspector; printed as the window prints
// a demonstrative (the layout the designer saved, held by the window), with
// the cheques' count and sum from the generator's bank model.
TEST_F(Fixture, DemonstrativoIIIChequeListIsEditedFromItsTab)
{
    const int month = 12;
    ReportContext ctx = bankdata::onFixture(month);
    dmt03::Module module;
    DesignerWindow w(request(module, ctx));
    w.resize(1400, 950);
    w.show();
    designer::DesignDocument *doc = w.document();
    EXPECT_TRUE(w.grab().save(QDir::temp().filePath(QStringLiteral("tcecv_designer_dmt03.png"))));
    // Its detail is empty: the inspector starts on a band that is there.
    EXPECT_TRUE(doc->bandPresent(doc->selection().band));
    QTabBar *tabs = w.subreportTabs();
    int list = -1;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i).endsWith(QStringLiteral("ppSubReport2")))
            list = i;
    ASSERT_GE(list, 0);
    // From the inspector of the sub-report's box as well as from its tab.
    doc->select({refOf(doc, QStringLiteral("ppSubReport1"))});
    auto *open = w.findChild<QPushButton *>(QStringLiteral("btnEditarSubrelatorio"));
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->isVisible());
    open->click();
    EXPECT_EQ(doc->report().name, "ppSubReport1");
    EXPECT_EQ(tabs->currentIndex(), list - 1);
    tabs->setCurrentIndex(list);
    EXPECT_EQ(doc->report().name, "ppSubReport2");
    const ElementRef valor = refOf(doc, QStringLiteral("ppLabel9"));
    ASSERT_TRUE(valor.valid());
    doc->select({valor});
    typeText(w, QStringLiteral("Valor do cheque"));
    EXPECT_EQ(doc->element(valor)->text, "Valor do cheque");
    ASSERT_TRUE(w.save());
    const rpt::Report saved = w.savedLayout();
    w.close();

    reports::ReportJob job(module, ctx, QString());
    job.setHeldLayout(0, saved);
    const auto docs = reports::buildDocuments(module, ctx, job);
    const QStringList all = docs.at(0).allTexts();
    EXPECT_EQ(count(all, QStringLiteral("Valor do cheque")), 1);
    EXPECT_EQ(count(all, QStringLiteral("Valor")), 0);
    const auto cheques = bankdata::chequesPendentes(ctx.DtFim);
    ASSERT_FALSE(cheques.empty());
    qint64 soma = 0;
    for (const bankdata::Cheque &q : cheques)
        soma += q.cents;
    const QList<QStringList> lines = annexctx::lines(docs.at(0));
    const qsizetype s = annexctx::findLine(lines, QStringLiteral("SOMA"));
    ASSERT_GE(s, 0);
    EXPECT_EQ(lines[s].mid(1), QStringList{DisplayFormat::formatNumber(soma / 100.0, "#,0.00;-#,0.00")});
    EXPECT_TRUE(all.contains(QString::number(cheques.size())));
    EXPECT_FALSE(all.contains(QString::number(cheques.size() + 1)));
}
