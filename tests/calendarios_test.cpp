// The calendars catalogue: the documents list of the chamber's president and
// the two blank calendar forms. Expected texts are the fixed documents'
// own, counted by hand; the heading's entity name is the fixture's CADCLI.
#include "annexctx.h"
#include "calendars/calendarios.h"
#include "catalogue.h"
#include "fixturedb.h"
#include "installation.h"
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const char *const kRomanos[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII", "XIII", "XIV"};
}

// Fourteen items, each opening with ten blanks and its numeral, continuation
// lines with three blanks, sub-items a-c under VI and a-d under XIV, and one
// empty line between items.
TEST(DocumentosCamara, ItemsIndentationAndSubItems)
{
    const QStringList l = fcanx2::linhas();
    QStringList opened;
    QMap<QString, QStringList> subs;
    QString current;
    int blanks = 0;
    static const QRegularExpression item(QStringLiteral("^ {10}([IVX]+) - \\S"));
    static const QRegularExpression sub(QStringLiteral("^ {4,}([a-z])\\) \\S"));
    for (const QString &line : l) {
        if (line.isEmpty()) {
            ++blanks;
            continue;
        }
        if (const auto m = item.match(line); m.hasMatch()) {
            current = m.captured(1);
            opened << current;
        } else if (const auto s = sub.match(line); s.hasMatch()) {
            subs[current] << s.captured(1);
        } else {
            EXPECT_TRUE(line.startsWith(QStringLiteral("   ")) && line.at(3) != u' ') << line.toStdString();
        }
    }
    QStringList expected;
    for (const char *r : kRomanos)
        expected << QString::fromLatin1(r);
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(blanks, 13);
    EXPECT_EQ(subs.value("VI"), QStringList({"a", "b", "c"}));
    EXPECT_EQ(subs.value("XIV"), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(subs.size(), 2);
    EXPECT_TRUE(l.join(u' ').contains(QStringLiteral("Lei Complementar n.º 101, de 4 de")));
}

// A4 portrait, the framed heading with the entity, the title and "ANEXO II".
TEST(DocumentosCamara, HeadingAndPaper)
{
    ReportContext ctx = annexctx::onFixture(3);
    fcanx2::Module module;
    const std::vector<rpt::Document> docs = annexctx::build(module, ctx);
    ASSERT_EQ(docs.size(), 1u);
    const rpt::Document &d = docs.front();
    EXPECT_NEAR(d.pageSize.width(), 210, 0.01);
    EXPECT_NEAR(d.pageSize.height(), 297, 0.01);
    ASSERT_GE(d.pageCount(), 1);
    const QStringList t = d.texts(0);
    EXPECT_TRUE(t.contains("PREFEITURA MUNICIPAL DE SANTA LUZIA"));
    // The title wraps inside the frame.
    EXPECT_TRUE(t.join(u' ').contains(QString::fromUtf8("Documentos que Compõem a Prestação de Contas do Presidente da Câmara de Vereadores")));
    EXPECT_TRUE(t.contains(QString::fromUtf8("Instrução Normativa- TCE/CV Nº 009/2005")));
    EXPECT_TRUE(t.contains("ANEXO II"));
}

// The calendars: landscape A4 blank forms titled with their catalogue entry.
TEST(Calendarios, BlankGridTitledWithTheEntry)
{
    struct Case {
        const char *id, *anexo, *titulo;
    } cases[] = {{"TFCANX3", "ANEXO III", "Calendário de Compromissos Municipais - Poder Executivo"},
                 {"TFCANX4", "ANEXO IV", "Calendário de Compromissos Municipais - Poder Legislativo"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        std::unique_ptr<reports::ReportModule> module = reports::Registry::create(c.id);
        ASSERT_TRUE(module);
        ReportContext ctx = annexctx::onFixture(3);
        const std::vector<rpt::Document> docs = annexctx::build(*module, ctx);
        ASSERT_EQ(docs.size(), 1u);
        const rpt::Document &d = docs.front();
        ASSERT_EQ(d.pageCount(), 1);
        EXPECT_NEAR(d.pageSize.width(), 297, 0.01);
        EXPECT_NEAR(d.pageSize.height(), 210, 0.01);
        const QStringList t = d.texts(0);
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.titulo)));
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.anexo)));
        for (const char *head : {"PRAZO", "MÊS", "DIA", "COMPROMISSO", "BASE LEGAL", "OBRIGADOS"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(head))) << head;
        // Ruled, empty rows below the heads.
        int rules = 0;
        for (const rpt::Item &it : d.pages[0].items)
            rules += it.kind == rpt::Item::Line && !(it.flags & rpt::Item::Vertical) && it.w > 250 ? 1 : 0;
        EXPECT_GE(rules, 15);
    }
    // The catalogue builds all three directly (preview only).
    for (const CatalogueEntry &e : Catalogue::entries(Catalogue::List::Calendarios))
        EXPECT_EQ(e.action, CatalogueEntry::Action::BuildDirectly) << e.windowClass.toStdString();
}

// tcecv render --report TFCANX2: an A4 PDF with the list; no month needed.
TEST(DocumentosCamara, RenderCommand)
{
    TestInstallation inst(QString::number(fixturedb::kYear));
    ASSERT_TRUE(QFile::copy(fixturedb::path(), inst.databasePath()));
    QTemporaryDir out;
    const QString pdf = out.filePath("anx2.pdf");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(TCECV_BINARY, {"render", "--ini", inst.iniPath(), "--report", "TFCANX2", "--pdf", pdf});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString t = QString::fromUtf8(text.readAllStandardOutput());
    for (const char *r : kRomanos)
        EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("\\b%1 - ").arg(QString::fromLatin1(r))))) << r;
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)?")));
}

#include "framework/reportwindow.h"
#include "shell/messages.h"
#include "shell/principalcv.h"
#include <QTreeWidget>

// The calendars list of the main window: each entry goes straight to its
// preview, with no message, and no month is asked for.
TEST(Calendarios, MainWindowEntriesPreviewDirectly)
{
    TestInstallation inst(QString::number(fixturedb::kYear));
    ASSERT_TRUE(QFile::copy(fixturedb::path(), inst.databasePath()));
    QFile::setPermissions(inst.databasePath(), QFile::ReadOwner | QFile::WriteOwner);
    inst.activate();
    int boxes = 0;
    Messages::setInterceptor([&](const Messages::Box &) {
        ++boxes;
        return QMessageBox::Ok;
    });
    QStringList titles;
    ReportWindow::setPreviewHook([&](rpt::Report &r) {
        const rpt::Element *e = r.find("Tit1");
        titles << (e ? e->text : QString());
    });
    {
        TFrmPrincipalCV w;
        w.show();
        QTreeWidget *l = w.list(Catalogue::List::Calendarios);
        ASSERT_EQ(l->topLevelItemCount(), 3);
        for (int i = 0; i < 3; ++i) {
            l->setCurrentItem(l->topLevelItem(i));
            w.lstCalenClick();
        }
    }
    ReportWindow::setPreviewHook({});
    Messages::setInterceptor({});
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(titles, QStringList({QString::fromUtf8("Documentos que Compõem a Prestação de Contas do Presidente da Câmara de Vereadores"),
                                   QString::fromUtf8("Calendário de Compromissos Municipais - Poder Executivo"),
                                   QString::fromUtf8("Calendário de Compromissos Municipais - Poder Legislativo")}));
}
