// The layout designer driven as a user would: mouse, keys, inspector,
// palette, undo, save; then the report printed from the saved template.
#include "designer/bandcanvas.h"
#include "config.h"
#include "framework/reportmodule.h"
#include "framework/reportwindow.h"
#include "preview/previewwindow.h"
#include "designer/inspector.h"
#include "designer/layoutdesigner.h"
#include "designer/richtextfield.h"
#include "designer/pagesetup.h"
#include <QRadioButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>
#include <QPushButton>
#include "shell/messages.h"
#include "template.h"
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using designer::DesignerWindow;
using designer::ElementRef;

namespace {

// A small report with a title label, a detail of two fields, a sum and the
// signatories' block: enough for every designer action.
class DesignerTestReport : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFrmDesignerTeste"); }
    QString caption() const override { return QStringLiteral("TESTE"); }
    QString description() const override { return QStringLiteral("Relatório de teste do designer"); }
    QString windowTitle() const override { return QStringLiteral("   Teste"); }
    reports::ReportKind kind() const override { return reports::ReportKind::MonthlyAnnex; }
    QStringList templateFiles() const override { return {QStringLiteral("MTESTE.RTM")}; }
    rpt::Report builtInLayout(int) const override
    {
        rpt::Report r(QStringLiteral("relatorio"));
        r.pipeline = QStringLiteral("cdsDados");
        r.pageHeader.height = 20;
        r.pageHeader.label(QStringLiteral("Tit"), {10, 2, 60, 6}, QStringLiteral("TITULO ORIGINAL")).bold().fontSize(12);
        r.detail.height = 5;
        r.detail.dbText(QStringLiteral("NOME"), {0, 0, 60, 4}, QStringLiteral("NOME"));
        r.detail.dbText(QStringLiteral("VALOR"), {70, 0, 30, 4}, QStringLiteral("VALOR")).fmt(QStringLiteral("#,0.00;-#,0.00")).right();
        r.summary.height = 20;
        r.summary.sum(QStringLiteral("Total"), {70, 1, 30, 4}, QStringLiteral("VALOR")).fmt(QStringLiteral("#,0.00;-#,0.00")).right();
        r.summary.dbText(QStringLiteral("Prefeito"), {0, 10, 60, 4}, QStringLiteral("PREFEITO"), QStringLiteral("Inf_Cargos"));
        return r;
    }
    void build(ReportContext &, reports::ReportJob &job) override
    {
        auto ds = std::make_shared<Dataset>(QStringLiteral("cdsDados"));
        ds->addField(QStringLiteral("NOME"), FieldType::String, 40);
        ds->addField(QStringLiteral("VALOR"), FieldType::Double);
        ds->addField(QStringLiteral("CIDADE"), FieldType::String, 30);
        ds->appendRow({QStringLiteral("Escola Municipal"), 1500.25, QStringLiteral("Vila Nova")});
        ds->appendRow({QStringLiteral("Posto de Saúde"), 320.0, QStringLiteral("Centro")});
        rpt::Report &r = job.add();
        r.bind(QStringLiteral("cdsDados"), ds);
    }
};
namespace {
const bool registeredDesignerTestReport = (reports::Registry::add(DesignerTestReport().id(), [] { return std::unique_ptr<reports::ReportModule>(new DesignerTestReport()); }), true);
}

struct Fixture : ::testing::Test {
    QTemporaryDir tmp;
    QString rtm;
    QString path;
    ReportContext ctx;
    DesignerTestReport module;

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        Environment::setProgramFolder(tmp.path() + u'/'); // the designer's settings file goes here
        rtm = tmp.path() + QStringLiteral("/RTM");         // not there yet: saving creates it
        path = rtm + QStringLiteral("/MTESTE.RTM");
        ctx.CdsCargos.addField(QStringLiteral("PREFEITO"), FieldType::String, 40);
        ctx.CdsCargos.addField(QStringLiteral("CARGO_PREFEITO"), FieldType::String, 40);
        ctx.CdsCargos.appendRow({QStringLiteral("JOSE DA SILVA"), QStringLiteral("Prefeito Municipal")});
    }
    void TearDown() override { Messages::setInterceptor(nullptr); }

    designer::DesignRequest request(const rpt::Report &layout)
    {
        return designer::DesignRequest{&module, &ctx, 0, path, layout};
    }
    // The report as the report window prints it (template rule included).
    rpt::Document printed()
    {
        reports::ReportJob job(module, ctx, rtm);
        auto docs = reports::buildDocuments(module, ctx, job);
        return std::move(docs.at(0));
    }
};

int bandIndex(DesignerWindow &w, rpt::BandType t)
{
    for (int i = 0; i < w.document()->bandCount(); ++i)
        if (w.document()->band(i).type == t)
            return i;
    return -1;
}

ElementRef refOf(DesignerWindow &w, const QString &name)
{
    for (const ElementRef &r : w.document()->allElements())
        if (w.document()->element(r)->name == name)
            return r;
    return {};
}

// A drag with the left button held, in small steps as a hand would.
void drag(QWidget *wgt, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {})
{
    QTest::mousePress(wgt, Qt::LeftButton, mods, from);
    for (int i = 1; i <= 5; ++i) {
        const QPoint p = from + (to - from) * i / 5;
        QMouseEvent ev(QEvent::MouseMove, p, wgt->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, mods);
        QApplication::sendEvent(wgt, &ev);
    }
    QTest::mouseRelease(wgt, Qt::LeftButton, mods, to);
}

template <typename T> T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

void typeInto(QLineEdit *e, const QString &text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

} // namespace

TEST_F(Fixture, UserEditsTheBuiltInLayoutSavesItAndThePrintShowsTheChanges)
{
    const rpt::Report builtIn = module.builtInLayout(0);
    DesignerWindow w(request(builtIn));
    w.resize(1400, 950);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    designer::BandCanvas *canvas = w.canvas();
    designer::DesignDocument *doc = w.document();
    const double k = canvas->pxPerMm();

    // The report's data, signatories included, are offered as fields.
    QStringList pipes;
    for (int i = 0; i < w.fieldTree()->topLevelItemCount(); ++i)
        pipes << w.fieldTree()->topLevelItem(i)->data(0, Qt::UserRole).toString();
    EXPECT_EQ(pipes.join(u','), "cdsDados,Inf_Cargos");
    EXPECT_TRUE(doc->missingFieldElements().isEmpty());

    // Mouse: drag the title 20 mm right and 5 mm down (snapped to the 1 mm grid).
    ElementRef tit = refOf(w, "Tit");
    ASSERT_TRUE(tit.valid());
    const QPoint c = canvas->elementRectPx(tit).center();
    drag(canvas, c, c + QPoint(int(std::lround(20 * k)), int(std::lround(5 * k))));
    EXPECT_EQ(doc->selection().elements, QList<ElementRef>{tit});
    EXPECT_DOUBLE_EQ(doc->element(tit)->rect.x(), 30.0);
    EXPECT_DOUBLE_EQ(doc->element(tit)->rect.y(), 7.0);
    EXPECT_EQ(doc->undoStack()->count(), 1); // one drag, one step

    // Keys: right by the small step, down by the large one with shift.
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(doc->element(tit)->rect.x(), 30.0 + designer::BandCanvas::kStep);
    EXPECT_DOUBLE_EQ(doc->element(tit)->rect.y(), 7.0 + designer::BandCanvas::kBigStep);
    // The inspector shows the position in mm.
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(w, "spnEsquerda")->value(), 30.5);

    // Inspector: text, face, size, italic.
    typeInto(child<QLineEdit>(w, "edtTexto"), QStringLiteral("TITULO ALTERADO"));
    auto *font = child<QComboBox>(w, "cmbFonte");
    typeInto(font->lineEdit(), QStringLiteral("Times New Roman"));
    auto *size = child<QDoubleSpinBox>(w, "spnTamanho");
    size->setFocus();
    size->selectAll();
    QTest::keyClicks(size, QStringLiteral("14"));
    QTest::keyClick(size, Qt::Key_Return);
    QTest::mouseClick(child<QCheckBox>(w, "chkItalico"), Qt::LeftButton);
    const rpt::Element *t = doc->element(tit);
    EXPECT_EQ(t->text, "TITULO ALTERADO");
    EXPECT_EQ(t->font.family, "Times New Roman");
    EXPECT_DOUBLE_EQ(t->font.size, 14);
    EXPECT_TRUE(t->font.bold);
    EXPECT_TRUE(t->font.italic);

    // Palette: a data text bound to the field chosen in the field list.
    QTreeWidgetItem *cidade = nullptr;
    for (QTreeWidgetItem *it : w.fieldTree()->findItems("CIDADE", Qt::MatchRecursive))
        cidade = it;
    ASSERT_NE(cidade, nullptr);
    w.fieldTree()->setCurrentItem(cidade);
    child<QAction>(w, "palTextoDados")->trigger();
    const int detail = bandIndex(w, rpt::BandType::Detail);
    QTest::mouseClick(canvas, Qt::LeftButton, {},
                      QPoint(designer::BandCanvas::kGutter + int(std::lround(110.2 * k)), canvas->bandTop(detail) + 1));
    ASSERT_EQ(doc->band(detail).elements.size(), 3u);
    const rpt::Element &added = doc->band(detail).elements.back();
    EXPECT_EQ(added.type, rpt::ElementType::DBText);
    EXPECT_EQ(added.field, "CIDADE");
    EXPECT_TRUE(added.pipeline.isEmpty()); // the report's own data
    EXPECT_DOUBLE_EQ(added.rect.x(), 110.0);
    EXPECT_FALSE(canvas->tool().has_value()); // back to the pointer

    // Undo everything: the built-in layout again; redo everything: the edits again.
    const QString edited = rpt::templates::write(doc->report());
    QUndoStack *undo = doc->undoStack();
    const int steps = undo->count();
    EXPECT_GE(steps, 8);
    while (undo->canUndo())
        undo->undo();
    EXPECT_EQ(rpt::templates::write(doc->report()), rpt::templates::write(builtIn));
    EXPECT_FALSE(doc->modified());
    while (undo->canRedo())
        undo->redo();
    EXPECT_EQ(rpt::templates::write(doc->report()), edited);
    EXPECT_TRUE(doc->modified());

    // The preview tab lays out the edited layout with the real data.
    w.tabs()->setCurrentIndex(1);
    EXPECT_FALSE(w.previewMessage()->isVisible()) << w.previewMessage()->text().toStdString();
    EXPECT_TRUE(w.preview()->document().allTexts().contains("TITULO ALTERADO"));
    EXPECT_TRUE(w.grab().save(QDir::temp().filePath(QStringLiteral("tcecv_designer_preview.png"))));
    w.preview()->reject(); // its close button goes back to the design, the preview stays usable
    EXPECT_EQ(w.tabs()->currentIndex(), 0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.preview()->isHidden());

    // Screenshot for a look by eye.
    doc->select({tit});
    const QString shot = QDir::temp().filePath(QStringLiteral("tcecv_designer.png"));
    EXPECT_TRUE(w.grab().save(shot));

    // Save: the RTM folder is created and the template written.
    ASSERT_FALSE(QFileInfo::exists(rtm));
    child<QAction>(w, "actSalvar")->trigger();
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(doc->modified());
    EXPECT_EQ(rpt::templates::write(rpt::templates::load(path)), edited);

    // Printed from the template: the moved, reworded, restyled title and the new column.
    const rpt::Document pd = printed();
    const rpt::Paper paper;
    const rpt::Item *title = pd.findText(0, "TITULO ALTERADO");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->x, paper.marginLeft + 30.5, 1e-3);
    EXPECT_NEAR(title->y, paper.marginTop + 12.0, 1e-3);
    const rpt::FontSpec &tf = pd.fonts[title->font];
    EXPECT_EQ(tf.family, "Liberation Serif");
    EXPECT_DOUBLE_EQ(tf.size, 14);
    EXPECT_TRUE(tf.bold && tf.italic);
    const rpt::Item *city = pd.findText(0, "Vila Nova");
    ASSERT_NE(city, nullptr);
    EXPECT_NEAR(city->x, paper.marginLeft + 110, 1e-3);
    EXPECT_TRUE(pd.allTexts().contains("Centro"));
    EXPECT_TRUE(pd.allTexts().contains("1.820,25"));
    EXPECT_TRUE(pd.allTexts().contains("JOSE DA SILVA"));
    EXPECT_FALSE(pd.allTexts().contains("TITULO ORIGINAL"));

    // The designer's own settings file, in the program folder.
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + QStringLiteral("/TCECVDesigner.ini")));
}

TEST_F(Fixture, RestoringTheDefaultLayoutBringsBackTheBuiltInPageModel)
{
    rpt::Report changed = module.builtInLayout(0);
    changed.setText(QStringLiteral("Tit"), QStringLiteral("OUTRO TITULO"));
    changed.find(QStringLiteral("Tit"))->rect.moveLeft(80);
    QDir().mkpath(rtm);
    rpt::templates::save(changed, path);
    EXPECT_TRUE(printed().allTexts().contains("OUTRO TITULO"));

    ReportWindow::setTemplateFolder(rtm);
    ReportWindow win(std::make_unique<DesignerTestReport>(), ctx);
    QStringList asked;
    Messages::setInterceptor([&](const Messages::Box &b) {
        asked << b.text;
        return b.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
    win.RestaurarLayoutPadro1->trigger();
    ReportWindow::setTemplateFolder(QString());
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1], QString::fromUtf8("Layout Padrão Restaurado!"));
    EXPECT_FALSE(QFileInfo::exists(path));

    rpt::Report builtIn = module.builtInLayout(0);
    reports::ReportJob direct(module, ctx, QString());
    auto expectedDocs = reports::buildDocuments(module, ctx, direct);
    const rpt::Document &expected = expectedDocs.at(0);
    const rpt::Document restored = printed();
    ASSERT_EQ(restored.pageCount(), expected.pageCount());
    ASSERT_EQ(restored.pages[0].items.size(), expected.pages[0].items.size());
    for (size_t i = 0; i < expected.pages[0].items.size(); ++i) {
        const rpt::Item &a = restored.pages[0].items[i], &b = expected.pages[0].items[i];
        EXPECT_EQ(restored.text(a, 0), expected.text(b, 0));
        EXPECT_EQ(a.rect(), b.rect());
    }
    const rpt::Item *tit = restored.findText(0, "TITULO ORIGINAL");
    ASSERT_NE(tit, nullptr);
    EXPECT_NEAR(tit->x, 6.35 + 10, 1e-3);
}

TEST_F(Fixture, TemplateNamingFieldsTheReportNoLongerHasOpensMarkedAndPrintsThemEmpty)
{
    rpt::Report old = module.builtInLayout(0);
    old.detail.dbText(QStringLiteral("Antigo"), {110, 0, 30, 4}, QStringLiteral("CAMPO_REMOVIDO"));
    old.summary.dbText(QStringLiteral("Cargo"), {0, 14, 60, 4}, QStringLiteral("SECRETARIO"), QStringLiteral("Inf_Cargos"));
    old.summary.sum(QStringLiteral("TotalAntigo"), {110, 1, 30, 4}, QStringLiteral("VALOR_ANTIGO"));
    QDir().mkpath(rtm);
    rpt::templates::save(old, path);

    DesignerWindow w(request(rpt::templates::load(path)));
    w.show();
    QStringList marked;
    for (const ElementRef &r : w.document()->missingFieldElements())
        marked << w.document()->element(r)->name;
    EXPECT_EQ(marked.join(u','), "Antigo,Cargo,TotalAntigo");
    w.document()->select({refOf(w, "Antigo")});
    EXPECT_TRUE(child<QLabel>(w, "lblAviso")->text().contains("CAMPO_REMOVIDO"));
    w.tabs()->setCurrentIndex(1);
    EXPECT_FALSE(w.previewMessage()->isVisible()) << w.previewMessage()->text().toStdString();

    // Printing: the rest of the report as usual, the missing ones empty.
    rpt::Document pd;
    ASSERT_NO_THROW(pd = printed());
    EXPECT_TRUE(pd.allTexts().contains("Escola Municipal"));
    EXPECT_TRUE(pd.allTexts().contains("1.820,25"));
    EXPECT_TRUE(pd.allTexts().contains("JOSE DA SILVA"));
    for (const QString &s : pd.allTexts())
        EXPECT_FALSE(s.contains("CAMPO_REMOVIDO") || s.contains("SECRETARIO")) << s.toStdString();

    // The built-in layouts keep failing loudly on a field that is not there.
    rpt::Report bad = module.builtInLayout(0);
    bad.detail.dbText(QStringLiteral("X"), {110, 0, 30, 4}, QStringLiteral("CAMPO_REMOVIDO"));
    auto ds = std::make_shared<Dataset>(QStringLiteral("cdsDados"));
    ds->addField(QStringLiteral("NOME"), FieldType::String);
    ds->addField(QStringLiteral("VALOR"), FieldType::Double);
    ds->appendRow({QStringLiteral("a"), 1.0});
    bad.bind(QStringLiteral("cdsDados"), ds);
    bad.bind(QStringLiteral("Inf_Cargos"), &ctx.CdsCargos);
    EXPECT_THROW(rpt::layout(bad), AppError);
}

TEST_F(Fixture, SavingToAFolderThatCannotBeWrittenKeepsTheLayoutOpenWithItsChanges)
{
    // A file where the RTM folder should be: the folder cannot be created.
    QFile blocker(tmp.path() + QStringLiteral("/RTM"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DesignerWindow w(request(module.builtInLayout(0)));
    w.show();
    w.document()->select({refOf(w, "Tit")});
    w.document()->moveSelection(5, 0);
    QStringList errors;
    Messages::setInterceptor([&](const Messages::Box &b) {
        errors << b.text;
        return b.buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok;
    });
    EXPECT_FALSE(w.save());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("não foi salvo")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QDir::toNativeSeparators(rtm))) << errors[0].toStdString();
    EXPECT_TRUE(w.document()->modified());
    EXPECT_DOUBLE_EQ(w.document()->element(refOf(w, "Tit"))->rect.x(), 15.0);

    // Closing asks; Cancel keeps the window, and Yes with a failing save too.
    w.close();
    EXPECT_TRUE(w.isVisible());
    Messages::setInterceptor([&](const Messages::Box &b) {
        errors << b.text;
        return b.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.document()->modified());
    // No: closes without writing anything.
    Messages::setInterceptor([&](const Messages::Box &b) {
        return b.buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
    });
    w.close();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Fixture, SelectionAlignClipboardAndBandsWorkTogether)
{
    DesignerWindow w(request(module.builtInLayout(0)));
    w.resize(1400, 950);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto *canvas = w.canvas();
    auto *doc = w.document();
    const int detail = bandIndex(w, rpt::BandType::Detail);
    const int summary = bandIndex(w, rpt::BandType::Summary);
    const ElementRef nome = refOf(w, "NOME"), valor = refOf(w, "VALOR");

    // Rubber band over the detail band takes both texts; shift-click takes one out again.
    const QPoint a(canvas->elementRectPx(valor).right() + 20, canvas->bandTop(detail) + 1);
    const QPoint b(designer::BandCanvas::kGutter + 1, canvas->bandBarTop(detail) - 1);
    drag(canvas, a, b);
    EXPECT_EQ(doc->selection().elements.size(), 2);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::ShiftModifier, canvas->elementRectPx(valor).center());
    EXPECT_EQ(doc->selection().elements, QList<ElementRef>{nome});
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::ShiftModifier, canvas->elementRectPx(valor).center());
    ASSERT_EQ(doc->selection().elements, (QList<ElementRef>{nome, valor}));

    // Same width and align right, to the first selected.
    child<QAction>(w, "actMesmaLargura")->trigger();
    EXPECT_DOUBLE_EQ(doc->element(valor)->rect.width(), 60);
    child<QAction>(w, "actAlinharDireita")->trigger();
    EXPECT_DOUBLE_EQ(doc->element(valor)->rect.right(), 60);

    // Copy, then paste into the summary band: new names, selected there.
    child<QAction>(w, "actCopiar")->trigger();
    doc->selectBand(summary);
    child<QAction>(w, "actColar")->trigger();
    ASSERT_EQ(doc->band(summary).elements.size(), 4u);
    EXPECT_EQ(doc->band(summary).elements[2].field, "NOME");
    EXPECT_EQ(doc->band(summary).elements[2].name, "NOME1");
    EXPECT_EQ(doc->band(summary).elements[3].name, "VALOR1");
    EXPECT_EQ(doc->selection().elements, (QList<ElementRef>{{summary, 2}, {summary, 3}}));
    // Pasting again in the same band lands 2 mm off, not on top.
    child<QAction>(w, "actColar")->trigger();
    EXPECT_EQ(doc->band(summary).elements[4].rect.topLeft(), doc->band(summary).elements[2].rect.topLeft() + QPointF(2, 2));
    // Cut removes; undo brings back.
    child<QAction>(w, "actRecortar")->trigger();
    EXPECT_EQ(doc->band(summary).elements.size(), 4u);
    doc->undoStack()->undo();
    EXPECT_EQ(doc->band(summary).elements.size(), 6u);

    // Dragging an element into another band moves it there.
    const ElementRef tot = refOf(w, "Total");
    const QPoint from = canvas->elementRectPx(tot).center();
    const QPoint to(from.x(), canvas->bandTop(detail) + 2);
    drag(canvas, from, to);
    EXPECT_FALSE(refOf(w, "Total").valid() && refOf(w, "Total").band == summary);
    EXPECT_EQ(refOf(w, "Total").band, detail);

    // The band's height by its bar.
    const int bar = canvas->bandBarTop(detail) + designer::BandCanvas::kBar / 2;
    drag(canvas, QPoint(200, bar), QPoint(200, bar + int(std::lround(10 * canvas->pxPerMm()))));
    EXPECT_DOUBLE_EQ(doc->band(detail).height, 15);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(w, "spnAlturaBanda")->value(), 15);

    // Typing a memo's text is one undo step, not one per key.
    child<QAction>(w, "palMemo")->trigger();
    QTest::mouseClick(canvas, Qt::LeftButton, {},
                      QPoint(designer::BandCanvas::kGutter + int(120 * canvas->pxPerMm()), canvas->bandTop(summary) + 5));
    ASSERT_EQ(doc->selection().elements.size(), 1);
    EXPECT_EQ(doc->element(doc->selection().elements.first())->type, rpt::ElementType::Memo);
    const int steps = doc->undoStack()->count();
    auto *memo = child<QPlainTextEdit>(w, "edtTextoLongo");
    memo->setFocus();
    memo->selectAll();
    QTest::keyClicks(memo, QStringLiteral("Observacoes gerais"));
    EXPECT_EQ(doc->undoStack()->count(), steps + 1);
    EXPECT_EQ(doc->element(doc->selection().elements.first())->text, "Observacoes gerais");
}

TEST_F(Fixture, AlterarLayoutOpensTheDesignerAndHidesFileAndHelpMenusForLaterOpenings)
{
    ReportWindow::setTemplateFolder(rtm);
    ReportWindow win(std::make_unique<DesignerTestReport>(), ctx);
    QList<QStringList> visibleMenus;
    bool maximised = false, modal = false;
    auto closeDesigner = [&](bool edit) {
        QTimer::singleShot(0, [&, edit] {
            auto *d = qobject_cast<DesignerWindow *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            maximised = d->windowState().testFlag(Qt::WindowMaximized);
            modal = d->isModal();
            QStringList v;
            for (QAction *a : d->menuBar()->actions())
                if (a->isVisible())
                    v << a->menu()->objectName();
            visibleMenus << v;
            if (edit) {
                d->document()->select({refOf(*d, "Tit")});
                d->document()->moveSelection(0, 3);
                ASSERT_TRUE(d->save());
            }
            d->close();
        });
    };
    closeDesigner(true);
    win.AlterarLayout1->trigger();
    EXPECT_TRUE(maximised);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(QFileInfo::exists(path));
    closeDesigner(false);
    win.AlterarLayout1->trigger();
    ReportWindow::setTemplateFolder(QString());
    ASSERT_EQ(visibleMenus.size(), 2);
    EXPECT_EQ(visibleMenus[0].join(u','), "mniFile,mniEdit,mniFormat,mniReport,mniView,mniHelp");
    EXPECT_EQ(visibleMenus[1].join(u','), "mniEdit,mniFormat,mniReport,mniView");
    // A new window starts with them again.
    ReportWindow other(std::make_unique<DesignerTestReport>(), ctx);
    EXPECT_TRUE(other.property("tcecvDesignerHiddenMenus").toStringList().isEmpty());
    // The second opening loaded the saved template.
    EXPECT_NEAR(rpt::templates::load(path).find("Tit")->rect.y(), 5.0, 1e-9);
}

// The Demonstrativo II task: the term's wording changed in place as
// formatted text, a placeholder typed and one inserted from the list, saved,
// printed with the placeholders filled.
TEST_F(Fixture, RichTextIsEditedAsFormattedTextAndItsPlaceholdersPrintFilled)
{
    rpt::Report layout = module.builtInLayout(0);
    layout.summary.richText(QStringLiteral("Termo"), {0, 0, 150, 10},
                            QStringLiteral("<p align=\"justify\" style=\"text-indent:45px\">Sr. &lt;NOME&gt; declara "
                                           "o saldo de .</p>"))
        .stretching();
    DesignerWindow w(request(layout));
    w.show();
    w.document()->select({refOf(w, QStringLiteral("Termo"))});
    auto *rich = child<designer::RichTextField>(w, "edtTextoRicoCampo");
    ASSERT_TRUE(rich);
    EXPECT_TRUE(rich->isVisible());
    // Formatted text, not its source; the placeholder shows as typed, marked.
    EXPECT_EQ(rich->edit->toPlainText(), QStringLiteral("Sr. <NOME> declara o saldo de ."));
    EXPECT_TRUE(rich->btnJustify->isChecked());
    bool marked = false;
    for (const QTextLayout::FormatRange &r : rich->edit->document()->firstBlock().layout()->formats())
        marked = marked || (r.start == 4 && r.length == 6 && r.format.background().style() != Qt::NoBrush);
    EXPECT_TRUE(marked);
    // Placeholders offered are the report's fields.
    EXPECT_GE(rich->cboPlaceholders->findText(QStringLiteral("<VALOR>")), 0);

    QTextCursor c = rich->edit->document()->find(QStringLiteral("saldo de "));
    c.clearSelection();
    rich->edit->setTextCursor(c);
    rich->edit->setFocus();
    QTest::keyClicks(rich->edit, QStringLiteral("<VALOR> em "));
    rich->cboPlaceholders->setCurrentIndex(rich->cboPlaceholders->findText(QStringLiteral("<CIDADE>")));
    rich->btnInsert->click();
    ASSERT_TRUE(w.save());
    w.close();

    const rpt::Document d = printed();
    QString all;
    for (const auto &td : d.richTexts)
        all += td->toPlainText();
    // The summary prints after the last row of the test data (Posto de Saúde, 320, Centro).
    EXPECT_TRUE(all.contains(QStringLiteral("Sr. Posto de Saúde declara o saldo de 320")) &&
                all.contains(QStringLiteral(" em Centro.")))
        << all.toStdString();
    EXPECT_FALSE(all.contains(u'<'));
    // Still justified, and the first-line indent kept.
    ASSERT_FALSE(d.richTexts.empty());
    const QTextBlockFormat bf = d.richTexts.front()->firstBlock().blockFormat();
    EXPECT_EQ(bf.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    EXPECT_GT(bf.textIndent(), 0);
}

// A group added in the designer, with its break field and a field in its
// header, prints one header per city; removing it takes its bands away.
TEST_F(Fixture, GroupsAreAddedAndRemovedAndThePrintFollows)
{
    DesignerWindow w(request(module.builtInLayout(0)));
    w.show();
    EXPECT_TRUE(w.findChild<QAction *>(QStringLiteral("actInserirGrupo")));
    auto *remove = w.findChild<QAction *>(QStringLiteral("actExcluirGrupo"));
    ASSERT_TRUE(remove);
    EXPECT_FALSE(remove->isEnabled());
    designer::DesignDocument *doc = w.document();
    const int bandsBefore = doc->bandCount();
    ASSERT_TRUE(doc->addGroup(QStringLiteral("CIDADE")));
    EXPECT_EQ(doc->bandCount(), bandsBefore + 2);
    const int header = doc->selection().band;
    ASSERT_GE(header, 0);
    ASSERT_TRUE(doc->groupOf(header));
    EXPECT_EQ(doc->groupOf(header)->field, QStringLiteral("CIDADE"));
    EXPECT_TRUE(remove->isEnabled());
    rpt::Element cidade = designer::DesignDocument::defaultElement(rpt::ElementType::DBText);
    cidade.field = QStringLiteral("CIDADE");
    cidade.rect = {0, 0, 60, 5};
    ASSERT_TRUE(doc->addElement(header, cidade).valid());
    ASSERT_TRUE(w.save());

    // The test data: Escola Municipal in Vila Nova, Posto de Saúde in Centro.
    QStringList texts = printed().texts(0);
    EXPECT_EQ(texts.count(QStringLiteral("Vila Nova")), 1);
    EXPECT_EQ(texts.count(QStringLiteral("Centro")), 1);
    EXPECT_LT(texts.indexOf(QStringLiteral("Vila Nova")), texts.indexOf(QStringLiteral("Escola Municipal")));
    EXPECT_LT(texts.indexOf(QStringLiteral("Centro")), texts.indexOf(QString::fromUtf8("Posto de Saúde")));

    ASSERT_TRUE(doc->removeGroup(doc->bandCount() > header ? header : 0));
    EXPECT_EQ(doc->bandCount(), bandsBefore);
    EXPECT_TRUE(doc->report().groups.empty());
    doc->undoStack()->undo();
    EXPECT_EQ(doc->report().groups.size(), 1u);
    doc->undoStack()->redo();
    ASSERT_TRUE(w.save());
    texts = printed().texts(0);
    EXPECT_EQ(texts.count(QStringLiteral("Vila Nova")), 0);
    w.close();
}

// Page setup: A4 landscape with 20 mm margins, saved and printed so.
TEST_F(Fixture, PageSetupChangesPaperOrientationAndMargins)
{
    DesignerWindow w(request(module.builtInLayout(0)));
    w.show();
    DesignerWindow::pageSetupHook() = [](designer::PageSetupDialog &d) {
        // Opens on the layout's paper: Letter, portrait, 6.35 mm.
        EXPECT_EQ(d.cmbPapel->currentData().toString(), QStringLiteral("Letter"));
        EXPECT_TRUE(d.rbRetrato->isChecked());
        EXPECT_DOUBLE_EQ(d.spnEsquerda->value(), 6.35);
        d.cmbPapel->setCurrentIndex(d.cmbPapel->findData(QStringLiteral("A4")));
        EXPECT_DOUBLE_EQ(d.spnAltura->value(), 297);
        d.rbPaisagem->setChecked(true);
        for (QDoubleSpinBox *s : {d.spnEsquerda, d.spnDireita, d.spnTopo, d.spnBase})
            s->setValue(20);
    };
    auto *page = w.findChild<QAction *>(QStringLiteral("actConfigurarPagina"));
    ASSERT_TRUE(page);
    page->trigger();
    DesignerWindow::pageSetupHook() = nullptr;
    const rpt::Paper &p = w.document()->report().paper;
    EXPECT_EQ(p.name, QStringLiteral("A4"));
    EXPECT_TRUE(p.landscape);
    EXPECT_DOUBLE_EQ(p.marginTop, 20);
    ASSERT_TRUE(w.save());
    w.close();
    const rpt::Document d = printed();
    EXPECT_NEAR(d.pageSize.width(), 297, 0.01);
    EXPECT_NEAR(d.pageSize.height(), 210, 0.01);
    EXPECT_TRUE(d.landscape);
}

// Rich text typed on the canvas itself: a double click opens the formatted
// editor over the element, typing is one undo step, Esc closes it, and the
// print fills the placeholder typed there.
TEST_F(Fixture, RichTextIsTypedInPlaceOnTheCanvas)
{
    rpt::Report layout = module.builtInLayout(0);
    layout.summary.richText(QStringLiteral("Termo"), {0, 6, 150, 10}, QStringLiteral("<p>Sr. &lt;NOME&gt; declara.</p>")).stretching();
    DesignerWindow w(request(layout));
    w.resize(1400, 950);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    designer::BandCanvas *canvas = w.canvas();
    designer::DesignDocument *doc = w.document();
    const ElementRef termo = refOf(w, QStringLiteral("Termo"));
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, canvas->elementRectPx(termo).center());
    designer::RichTextField *f = canvas->inPlaceEditor();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->parentWidget(), canvas);
    // Typed where the text lies: the typing area starts at the element, the
    // placeholder list shows with it.
    const QRect er = canvas->elementRectPx(termo);
    EXPECT_EQ(f->edit->mapTo(canvas, QPoint(0, 0)), er.topLeft());
    EXPECT_TRUE(f->cboPlaceholders->isVisible());
    EXPECT_TRUE(canvas->rect().contains(f->btnInsert->mapTo(canvas, f->btnInsert->rect().bottomRight())));
    EXPECT_EQ(f->edit->toPlainText(), QStringLiteral("Sr. <NOME> declara."));
    EXPECT_GE(f->cboPlaceholders->findText(QStringLiteral("<VALOR>")), 0);

    const int steps = doc->undoStack()->count();
    f->edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(f->edit, QStringLiteral(" Saldo: <VALOR>"));
    EXPECT_EQ(doc->undoStack()->count(), steps + 1); // the typing is one step
    QTextDocument typed;
    typed.setHtml(doc->element(termo)->text);
    EXPECT_EQ(typed.toPlainText(), QStringLiteral("Sr. <NOME> declara. Saldo: <VALOR>"));
    EXPECT_TRUE(w.grab().save(QDir::temp().filePath(QStringLiteral("tcecv_designer_inplace.png"))));
    QTest::keyClick(f->edit, Qt::Key_Escape);
    EXPECT_EQ(canvas->inPlaceEditor(), nullptr);

    // Undo takes the typing back; redo brings it again.
    doc->undoStack()->undo();
    typed.setHtml(doc->element(termo)->text);
    EXPECT_EQ(typed.toPlainText(), QStringLiteral("Sr. <NOME> declara."));
    doc->undoStack()->redo();
    ASSERT_TRUE(w.save());
    w.close();
    QString all;
    for (const auto &td : printed().richTexts)
        all += td->toPlainText();
    // The summary prints after the last row of the test data (Posto de Saúde, 320).
    EXPECT_TRUE(all.contains(QString::fromUtf8("Sr. Posto de Saúde declara. Saldo: 320"))) << all.toStdString();
}

// A sub-report copied and pasted: the copy and everything inside it get
// names of their own (the reports set texts by name), and a box that
// follows the copied one follows the copy.
TEST_F(Fixture, PastedSubreportsGetNamesOfTheirOwn)
{
    rpt::Report layout = module.builtInLayout(0);
    auto inner = std::make_shared<rpt::Report>(QStringLiteral("Interno"));
    inner->detail.height = 5;
    inner->detail.label(QStringLiteral("lblInterno"), {0, 0, 30, 5}, QStringLiteral("DENTRO"));
    layout.summary.child(QStringLiteral("subA"), {0, 30, 100, 5}, inner);
    layout.summary.child(QStringLiteral("subB"), {0, 36, 100, 5}, std::make_shared<rpt::Report>(*inner)).shiftBelow(QStringLiteral("subA"));
    layout.find(QStringLiteral("subB"))->subreport->detail.elements[0].name = QStringLiteral("lblOutro");
    DesignerWindow w(request(layout));
    designer::DesignDocument *doc = w.document();
    doc->select({refOf(w, QStringLiteral("subA")), refOf(w, QStringLiteral("subB"))});
    child<QAction>(w, "actCopiar")->trigger();
    child<QAction>(w, "actColar")->trigger();
    rpt::Report root = doc->root();
    QStringList names;
    std::function<void(rpt::Report &)> walk = [&](rpt::Report &r) {
        for (rpt::Band *b : r.bands())
            for (rpt::Element &e : b->elements) {
                names << e.name;
                if (e.subreport)
                    walk(*e.subreport);
            }
    };
    walk(root);
    EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size()) << names.join(u',').toStdString();
    const rpt::Element *a1 = root.find(QStringLiteral("subA1"));
    const rpt::Element *b1 = root.find(QStringLiteral("subB1"));
    ASSERT_TRUE(a1 && b1);
    EXPECT_EQ(b1->shiftRelativeTo, "subA1");
    EXPECT_EQ(a1->subreport->detail.elements[0].name, "lblInterno1");
    EXPECT_EQ(a1->subreport->detail.elements[0].text, "DENTRO");
    EXPECT_EQ(root.find(QStringLiteral("subB"))->shiftRelativeTo, "subA"); // the originals untouched
    // Four sub-reports now, each with its own tab.
    EXPECT_EQ(w.subreportTabs()->count(), 5);
}
