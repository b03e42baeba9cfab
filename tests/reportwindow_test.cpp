// The report window pattern: print flows, template loading, "Alterar Layout"
// and "Restaurar Layout Padrão", driven as a user would.
#include "framework/headers.h"
#include "framework/reportwindow.h"
#include "designer/layoutdesigner.h"
#include "layout.h"
#include "preview/previewwindow.h"
#include "shell/messages.h"
#include "template.h"
#include "windowregistry.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include "shell/waitwindows.h"
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Annex : public reports::ReportModule {
public:
    QString id() const override { return "TFrmTesteAnexo"; }
    QString caption() const override { return "ANEXO T"; }
    QString description() const override { return "Anexo de teste"; }
    QString windowTitle() const override { return "   Mensal - Anexo T"; }
    reports::ReportKind kind() const override { return reports::ReportKind::MonthlyAnnex; }
    QStringList templateFiles() const override { return {"MTESTE_T.RTM"}; }
    // closesAfterPrint reads the public closes field, so a test can set it on the module after
    // construction and before the window takes ownership of it.
    bool closesAfterPrint() const override { return closes; }
    // The int argument is ignored. The "corpo" label holds "PADRÃO", which is the text
    // writeTemplate replaces, so a preview containing "PADRÃO" shows that the built-in layout
    // printed rather than a template file.
    rpt::Report builtInLayout(int) const override
    {
        rpt::Report r;
        reports::addAnnexTitles(r.pageHeader, reports::bodyWidth(r), "ANEXO T");
        r.detail.height = 5;
        r.detail.label("corpo", {0, 0, 50, 5}, QString::fromUtf8("PADRÃO"));
        reports::addQuendaroFooter(r);
        return r;
    }
    // This adds one report and sets its annex header from ctx. With monthText "03 - Março" and ANO
    // "2017", the test below expects the header line "BALANCETE DE TESTE - MARçO DE 2017".
    void build(ReportContext &ctx, reports::ReportJob &job) override
    {
        rpt::Report &r = job.add();
        reports::setAnnexHeader(r, ctx, QString::fromUtf8("BALANCETE DE TESTE - "));
    }
    bool closes = false;
};

// Demonstrative reuses Annex's captions and built-in layout but changes the kind and the template
// file. Its build adds a report without calling setAnnexHeader.
class Demonstrative : public Annex {
public:
    QString id() const override { return "TFDMTTESTE"; }
    reports::ReportKind kind() const override { return reports::ReportKind::Demonstrative; }
    QStringList templateFiles() const override { return {"TTESTE.RTM"}; }
    // The page therefore holds only the layout's own texts, and the tests look for "PADRÃO" or a
    // template body among them.
    void build(ReportContext &, reports::ReportJob &job) override { job.add(); }
};

}
namespace {
// The comma expression calls Registry::add and then yields true, so registration runs during
// static initialisation. Only Annex is registered; Demonstrative is always constructed directly.
const bool registeredAnnex = (reports::Registry::add(Annex().id(), [] { return std::unique_ptr<reports::ReportModule>(new Annex()); }), true);
}

namespace {

// Each test gets a fresh temporary folder as the template folder. Previews are recorded instead of
// shown, and message boxes are recorded and answered without a user.
struct Fixture : ::testing::Test {
    QTemporaryDir dir;
    ReportContext ctx;
    QList<QStringList> previews; // texts of page 1 of each previewed report
    // Every intercepted message box, in the order it was raised.
    QList<Messages::Box> boxes;
    QMessageBox::StandardButton answer = QMessageBox::Yes;

    void SetUp() override
    {
        // Windows and jobs look for templates here, so files written by writeTemplate or writeFile
        // are the ones they find. TearDown resets the folder to an empty string.
        ReportWindow::setTemplateFolder(dir.path());
        // The hook and the interceptor capture this, so TearDown must clear both before the
        // fixture is destroyed.
        ReportWindow::setPreviewHook([this](rpt::Report &r) { previews << rpt::layout(r).texts(0); });
        Messages::setInterceptor([this](const Messages::Box &b) {
            boxes << b;
            // A box offering Yes gets the current answer, and any other box gets Ok. Confirmations
            // therefore follow answer, while warnings and notices are simply acknowledged.
            return b.buttons & QMessageBox::Yes ? answer : QMessageBox::Ok;
        });
        ctx.monthText = QString::fromUtf8("03 - Março");
        ctx.ANO = "2017";
        // The first column of the single row ("PREFEITURA MUNICIPAL DE TESTE") is the first text
        // of a preview. A later test sets NomeEmpresaSel and expects that value to take its place.
        ctx.qrCli.addField("CLNT1", FieldType::String);
        ctx.qrCli.addField("MEXER", FieldType::String);
        ctx.qrCli.appendRow({"PREFEITURA MUNICIPAL DE TESTE", "2017"});
    }
    void TearDown() override
    {
        ReportWindow::setPreviewHook(nullptr);
        ReportWindow::setTemplateFolder(QString());
        Messages::setInterceptor(nullptr);
    }
    // The template starts from the module's built-in layout, so the file is in the program's own
    // format. Only the "corpo" text differs, which lets a preview show which source was printed.
    void writeTemplate(const reports::ReportModule &m, const QString &file, const QString &body)
    {
        rpt::Report r = m.builtInLayout(0);
        r.setText("corpo", body);
        rpt::templates::save(r, dir.filePath(file));
    }
};

}

TEST_F(Fixture, WindowShapeAndStandardRegistration)
{
    // This module registered itself after the program's libraries loaded.
    ReportWindow::registerStandardWindows();
    EXPECT_TRUE(WindowRegistry::has("TFrmTesteAnexo"));
    // create returns a plain QWidget. The dynamic_cast confirms that the registered factory builds
    // a ReportWindow.
    std::unique_ptr<QWidget> w(WindowRegistry::create("TFrmTesteAnexo", ctx, nullptr));
    auto *rw = dynamic_cast<ReportWindow *>(w.get());
    ASSERT_TRUE(rw);
    EXPECT_EQ(rw->PnTitulo->text(), "   Mensal - Anexo T");
    EXPECT_EQ(rw->btnLayout->text(), "&Layout ");
    EXPECT_EQ(rw->BtnImprimir->text(), "&Imprimir");
    EXPECT_EQ(rw->btncancelar->text(), "Cancela&r");
    EXPECT_EQ(rw->AlterarLayout1->text(), "&Alterar Layout");
    EXPECT_EQ(rw->RestaurarLayoutPadro1->text(), QString::fromUtf8("&Restaurar Layout Padrão"));
    // The popup holds three actions, and the one at index 1 is a separator.
    ASSERT_EQ(rw->PopupMenu1->actions().size(), 3);
    EXPECT_TRUE(rw->PopupMenu1->actions().at(1)->isSeparator());
}

// The preview is titled with the catalogue's caption and description and
// proposes a PDF name with the month and year.
TEST_F(Fixture, PreviewTitleAndPdfNameComeFromTheCatalogue)
{
    // "TFrmAnexo_III" and "TFDMT02" come from the program's own registry, not from this file. The
    // expected title and file name derive from their catalogue entries together with ctx.
    std::unique_ptr<QWidget> w(WindowRegistry::create("TFrmAnexo_III", ctx, nullptr));
    auto *rw = dynamic_cast<ReportWindow *>(w.get());
    ASSERT_TRUE(rw);
    EXPECT_EQ(rw->previewTitle(), QString::fromUtf8("ANEXO III - Balancete Orçamentário da Receita"));
    EXPECT_EQ(rw->pdfName(), "ANEXO_III_03_2017.pdf");
    ctx.monthText.clear();
    // This window is created after monthText is cleared, and its expected PDF name carries only
    // the year.
    std::unique_ptr<QWidget> d(WindowRegistry::create("TFDMT02", ctx, nullptr));
    EXPECT_EQ(dynamic_cast<ReportWindow *>(d.get())->pdfName(), "Demonst_II_2017.pdf");
}

TEST_F(Fixture, AnnexPrintsBuiltInLayoutOrTheTemplateFileWithItsHeader)
{
    // m serves only writeTemplate; the window owns a separate Annex instance.
    Annex m;
    ReportWindow w(std::make_unique<Annex>(), ctx);
    // The temporary folder is still empty, so this print uses the built-in layout. The expected
    // list gives the five page-1 texts in order.
    w.BtnImprimirClick();
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(previews[0], QStringList({"PREFEITURA MUNICIPAL DE TESTE", "ANEXO T",
                                        QString::fromUtf8("BALANCETE DE TESTE - MARçO DE 2017"), QString::fromUtf8("PADRÃO"),
                                        "Quendaro S/C Ltda. Software"}));
    // The template is written after the window exists, and the same window prints it next, so an
    // annex reads its template file on each print.
    writeTemplate(m, "MTESTE_T.RTM", "PERSONALIZADO");
    ctx.NomeEmpresaSel = "CAMARA MUNICIPAL";
    w.BtnImprimirClick();
    ASSERT_EQ(previews.size(), 2);
    EXPECT_EQ(previews[1].value(0), "CAMARA MUNICIPAL");
    EXPECT_TRUE(previews[1].contains("PERSONALIZADO"));
}

// Anexo XII's "Aguarde... / Calculando" box gives way to the preview.
TEST_F(Fixture, CalculationBoxDoesNotCoverThePreview)
{
    Tfrmcal cal;
    cal.showNow();
    ASSERT_TRUE(cal.isVisible());
    bool visibleAtPreview = true;
    // This replaces the fixture hook for this test only. It records whether the calculation box
    // was still visible at the moment the preview started.
    ReportWindow::setPreviewHook([&](rpt::Report &) { visibleAtPreview = cal.isVisible(); });
    ReportWindow w(std::make_unique<Annex>(), ctx);
    w.BtnImprimirClick();
    EXPECT_FALSE(visibleAtPreview);
}

TEST_F(Fixture, AnnexThatClosesItselfAfterThePreview)
{
    auto m = std::make_unique<Annex>();
    // This is set before the move, since the window owns the module afterwards.
    m->closes = true;
    ReportWindow w(std::move(m), ctx);
    // -1 marks "finished never emitted", which no QDialog result code uses.
    int finished = -1;
    QObject::connect(&w, &QDialog::finished, [&](int r) { finished = r; });
    w.show();
    w.BtnImprimirClick();
    EXPECT_EQ(previews.size(), 1);
    EXPECT_EQ(finished, int(QDialog::Accepted));
    EXPECT_FALSE(w.isVisible());
}

// Files in the RTM folder that are not our templates: another program's
// layout, binary junk, an empty file, one of ours cut short.
const QList<QByteArray> kForeignFiles = {
    "object ppReport1: TppReport\n  Left = 0\nend\n",
    QByteArray("\x00\xff\x10TPF0\x0bTppReport\x00", 18),
    "",
    "TCECV-LAYOUT 1\nreport \"relatorio\"\n  band pageHeader\n",
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Inside a void helper, a failed ASSERT returns from writeFile only, and the test then goes on
    // to compare against a file that was never written.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened yields a marker instead of an empty array, so a deleted file is
    // told apart from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST_F(Fixture, ForeignTemplatePrintsTheBuiltInLayoutAndIsReportedOnce)
{
    const QString path = dir.filePath("MTESTE_T.RTM");
    for (const QByteArray &junk : kForeignFiles) {
        // Failures are labelled with the file content in hex, so each entry of kForeignFiles is
        // identifiable.
        SCOPED_TRACE(junk.toHex().toStdString());
        previews.clear();
        boxes.clear();
        writeFile(path, junk);
        // Headless: the built-in layout, and one notice naming the file.
        Annex m;
        // A headless job reads templates from the given folder. Two add calls below check that a
        // rejected file is reported once per job, not once per report.
        reports::ReportJob job(m, ctx, dir.path());
        job.add();
        job.add();
        ASSERT_EQ(job.reports().size(), 2u);
        EXPECT_TRUE(rpt::layout(*job.reports()[0]).texts(0).contains(QString::fromUtf8("PADRÃO")));
        ASSERT_EQ(job.notices().size(), 1);
        // The notice must name the file with native separators, which is how the user would see
        // the path.
        EXPECT_TRUE(job.notices()[0].contains(QDir::toNativeSeparators(path))) << job.notices()[0].toStdString();
        EXPECT_TRUE(job.notices()[0].contains(QString::fromUtf8("não está no formato de layout deste programa")));
        // The window: the preview shows, with one warning.
        ReportWindow w(std::make_unique<Annex>(), ctx);
        w.BtnImprimirClick();
        ASSERT_EQ(previews.size(), 1);
        EXPECT_TRUE(previews[0].contains(QString::fromUtf8("PADRÃO")));
        ASSERT_EQ(boxes.size(), 1);
        // The window shows the job's notice text unchanged, as a single warning.
        EXPECT_EQ(boxes[0].text, job.notices()[0]);
        EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
        // Neither the job nor the window rewrites or deletes the foreign file.
        EXPECT_EQ(readFile(path), junk);
    }
}

TEST_F(Fixture, SavingOverAForeignFileKeepsACopyBeside)
{
    Annex m;
    const QString path = dir.filePath("MTESTE_T.RTM");
    const QString bak = path + ".bak";
    for (const QByteArray &junk : kForeignFiles) {
        SCOPED_TRACE(junk.toHex().toStdString());
        writeFile(path, junk);
        // Removing the old backup first ensures the next check sees a copy made by this save, not
        // one left by the previous entry.
        QFile::remove(bak);
        // save returns the backup path when it replaces a file it cannot read as its own. Loading
        // afterwards must succeed, since the saved file is in the program's format.
        EXPECT_EQ(rpt::templates::save(m.builtInLayout(0), path), bak);
        EXPECT_EQ(readFile(bak), junk);
        EXPECT_NO_THROW(rpt::templates::load(path));
    }
    // Over one of ours (the file just written), or nothing: no copy.
    QFile::remove(bak);
    // The file now holds what the last loop iteration saved, so no copy is made and save returns
    // an empty string. The same holds when no file exists.
    EXPECT_EQ(rpt::templates::save(m.builtInLayout(0), path), QString());
    EXPECT_FALSE(QFile::exists(bak));
    QFile::remove(path);
    EXPECT_EQ(rpt::templates::save(m.builtInLayout(0), path), QString());
    EXPECT_FALSE(QFile::exists(bak));
}

TEST_F(Fixture, AlterarLayoutOverAForeignFileOpensTheBuiltInLayoutAndSavesWithACopy)
{
    const QString path = dir.filePath("MTESTE_T.RTM");
    writeFile(path, kForeignFiles[0]);
    ReportWindow w(std::make_unique<Annex>(), ctx);
    // The user saves in the designer and closes it.
    QTimer closer;
    // AlterarLayout1Click runs the designer modally and does not return until it closes. This
    // repeating timer plays the user: it triggers the designer's "actSalvar" action when found and
    // then closes the modal window.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            if (auto *save = modal->findChild<QAction *>("actSalvar"))
                save->trigger();
            modal->close();
        }
    });
    closer.start(50);
    w.AlterarLayout1Click();
    closer.stop();
    // The first box is the warning naming the unreadable file; further boxes, if any, are not
    // checked.
    ASSERT_GE(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.contains(QDir::toNativeSeparators(path)));
    // Saving from the designer kept the foreign bytes beside the file before overwriting it.
    EXPECT_EQ(readFile(path + ".bak"), kForeignFiles[0]);
    EXPECT_NO_THROW(rpt::templates::load(path));
}

TEST_F(Fixture, RestoreDeletesTheTemplateAndClosesTheWindow)
{
    Annex m;
    writeTemplate(m, "MTESTE_T.RTM", "PERSONALIZADO");
    {
        // "No": nothing happens.
        answer = QMessageBox::No;
        ReportWindow w(std::make_unique<Annex>(), ctx);
        w.RestaurarLayoutPadro1Click();
        EXPECT_TRUE(QFile::exists(dir.filePath("MTESTE_T.RTM")));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].caption, QString::fromUtf8("ATENÇÃO"));
        // With answer No, only this confirmation appears and the template stays in place.
        EXPECT_EQ(boxes[0].text, QString::fromUtf8("Todas as alterações efetuadas no layout serão desfeitas! Deseja realmente "
                                                   "restaurar o Layout Padrão ?"));
    }
    boxes.clear();
    answer = QMessageBox::Yes;
    ReportWindow w(std::make_unique<Annex>(), ctx);
    int finished = -1;
    QObject::connect(&w, &QDialog::finished, [&](int r) { finished = r; });
    w.show();
    w.RestaurarLayoutPadro1Click();
    // With Yes, the file is deleted, an information box follows the confirmation, and the window
    // closes with Rejected.
    EXPECT_FALSE(QFile::exists(dir.filePath("MTESTE_T.RTM")));
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1].text, QString::fromUtf8("Layout Padrão Restaurado!"));
    EXPECT_EQ(boxes[1].caption, QString::fromUtf8("ATENÇÃO"));
    EXPECT_EQ(boxes[1].icon, QMessageBox::Information);
    EXPECT_EQ(finished, int(QDialog::Rejected));
    // The next print uses the built-in layout again.
    ReportWindow again(std::make_unique<Annex>(), ctx);
    // A new window finds no file and prints the built-in layout again.
    again.BtnImprimirClick();
    EXPECT_TRUE(previews.last().contains(QString::fromUtf8("PADRÃO")));

    // Yes with no template file: no message, the window stays open.
    boxes.clear();
    ReportWindow third(std::make_unique<Annex>(), ctx);
    finished = -1;
    QObject::connect(&third, &QDialog::finished, [&](int r) { finished = r; });
    third.show();
    // The file is already gone, so only the confirmation box appears and the window stays open,
    // with finished still -1.
    third.RestaurarLayoutPadro1Click();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(finished, -1);
    EXPECT_TRUE(third.isVisible());
}

TEST_F(Fixture, DemonstrativeKeepsTheLayoutLoadedByAlterarLayout)
{
    Demonstrative m;
    writeTemplate(m, "TTESTE.RTM", "DO ARQUIVO");
    ReportWindow w(std::make_unique<Demonstrative>(), ctx);
    // Demonstratives do not load the template when printing...
    w.BtnImprimirClick();
    EXPECT_TRUE(previews.last().contains(QString::fromUtf8("PADRÃO")));
    // ... but print the layout "Alterar Layout" loaded, in the same window.
    // The designer opens modal: the user closes it without changes.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    // This closes the designer without changes as soon as it becomes the active modal widget.
    closer.start(20);
    w.AlterarLayout1Click();
    closer.stop();
    // The layout loaded by AlterarLayout1Click stays in this window, so the print now shows the
    // file's body. The fresh window below shows that this does not carry over to another window.
    w.BtnImprimirClick();
    EXPECT_TRUE(previews.last().contains("DO ARQUIVO"));
    ReportWindow fresh(std::make_unique<Demonstrative>(), ctx);
    fresh.BtnImprimirClick();
    EXPECT_TRUE(previews.last().contains(QString::fromUtf8("PADRÃO")));
}

TEST_F(Fixture, PreviewNavigatesZoomsAndSavesPdf)
{
    rpt::Report r;
    r.detail.height = 5;
    r.pageFooter.height = 5;
    // The footer shows "Página N de M", and the last assertion checks this on page 3.
    r.pageFooter.system("pg", {0, 0, 50, 5}, rpt::SystemVarType::PageNofM);
    auto ds = std::make_shared<Dataset>("d");
    ds->addField("N", FieldType::Integer);
    for (int i = 0; i < 150; ++i)
        ds->appendRow({i});
    r.pipeline = "d";
    r.bind("d", ds);
    r.detail.dbText("n", {0, 0, 20, 5}, "N");
    PreviewWindow w;
    w.start(r);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.pageCount(), 3);
    EXPECT_EQ(w.pageIndex(), 0);
    // setPageIndex clamps its argument: 5 lands on the last page (2) and -1 on the first (0).
    w.setPageIndex(5);
    EXPECT_EQ(w.pageIndex(), 2);
    w.setPageIndex(-1);
    EXPECT_EQ(w.pageIndex(), 0);
    // Page keys turn pages also where the page area has the focus (it would scroll).
    QWidget *area = w.findChild<QScrollArea *>();
    ASSERT_TRUE(area);
    // Keys sent to the scroll area must turn pages instead of scrolling: PageDown moves to the
    // next page, Ctrl+End to the last, and PageUp back one. Ctrl+Home also works on the window
    // itself.
    QTest::keyClick(area, Qt::Key_PageDown);
    EXPECT_EQ(w.pageIndex(), 1);
    QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w.pageIndex(), 2);
    QTest::keyClick(area, Qt::Key_PageUp);
    EXPECT_EQ(w.pageIndex(), 1);
    QTest::keyClick(&w, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(w.pageIndex(), 0);
    // The preview opens at page-width zoom, and setting a percentage replaces that mode.
    EXPECT_EQ(w.zoomMode(), PreviewWindow::Zoom::PageWidth);
    w.setZoomPercent(100);
    EXPECT_DOUBLE_EQ(w.zoomPercent(), 100);
    EXPECT_EQ(w.document().texts(2).last(), QString::fromUtf8("Página 3 de 3"));
    const QString pdf = dir.filePath("saida.pdf");
    w.saveToPdf(pdf);
    EXPECT_TRUE(QFile::exists(pdf));
}

// A change the user declines to save ("Deseja salvar as alterações?" → No)
// never prints: the next print shows what the file holds.
TEST_F(Fixture, DeclinedDesignerChangesDoNotPrint)
{
    struct Case {
        const char *name;
        bool demonstrative;
        // When true, the case saves "SALVO" before making the declined change.
        bool saveFirst;     // saves "SALVO" before the declined change
        const char *expect; // what the next print shows
    };
    const Case cases[] = {
        {"annex, declined", false, false, "DO ARQUIVO"},
        {"annex, saved then declined", false, true, "SALVO"},
        {"demonstrative, declined", true, false, "DO ARQUIVO"},
        {"demonstrative, saved then declined", true, true, "SALVO"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<reports::ReportModule> m;
        if (c.demonstrative)
            m = std::make_unique<Demonstrative>();
        else
            m = std::make_unique<Annex>();
        writeTemplate(*m, m->templateFiles().first(), "DO ARQUIVO");
        ReportWindow w(std::move(m), ctx);
        // This answers No to any Yes prompt, including the designer's save question raised on
        // close.
        answer = QMessageBox::No;
        // The edit goes through the designer document's apply, like a user change, so the designer
        // sees the document as modified.
        auto setBody = [](designer::DesignerWindow *d, const QString &text) {
            d->document()->apply("texto", [text](rpt::Report &r, designer::Selection &) {
                r.setText("corpo", text);
                return true;
            });
        };
        // The timer keeps firing while the designer is open, and done makes the edit-and-close
        // sequence run only once per case.
        bool done = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto *d = qobject_cast<designer::DesignerWindow *>(QApplication::activeModalWidget());
            if (!d || done)
                return;
            done = true;
            if (c.saveFirst) {
                setBody(d, "SALVO");
                // A failed ASSERT here returns from the lambda only; the test continues with the
                // designer open.
                ASSERT_TRUE(d->save());
            }
            setBody(d, "DESCARTADO");
            d->close(); // asks to save: No
        });
        closer.start(20);
        w.AlterarLayout1Click();
        closer.stop();
        w.BtnImprimirClick();
        // On failure, the preview texts are printed joined by '|'.
        EXPECT_TRUE(previews.last().contains(c.expect)) << previews.last().join('|').toStdString();
        // Whether or not "SALVO" was saved first, the discarded body never reaches a print.
        EXPECT_FALSE(previews.last().contains("DESCARTADO"));
    }
}
