// The month's consistency check. Expected figures come from the demo
// generator's model of the year (yearmodel, bankdata) or, for the failing
// cases, from the one change each case makes to a copy of the fixture.
#include "annexctx.h"
#include "bankdata.h"
#include "check/conferencia.h"
#include "firebird.h"
#include "fixturedb.h"
#include "installation.h"
#include <QProcessEnvironment>
#include <QRegularExpression>
#include "yearmodel.h"
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include "tools.h"
#include <gtest/gtest.h>

using annexctx::Selection;
using yearmodel::Cents;

namespace {

// Turns whole cents into a Decimal with two places, so 10000 cents compares equal to a report
// figure of 100,00.
Decimal dec(Cents c) { return Decimal(c, 2); }

// Finds a line by its exact balco, so "251" and "251101" are different lines. Only the first match
// counts.
Cents xiiLine(const std::vector<yearmodel::XiiLine> &side, const QString &balco)
{
    for (const yearmodel::XiiLine &l : side)
        if (l.balco == balco)
            return l.amount;
    // An absent line counts as zero, so a difference such as "22" minus "2213" still works when
    // the sub-line is missing.
    return 0;
}

// Cash (or every account) of the selection at the month's end, from the
// generator's cash book.
Cents saldoContas(int month, const Selection &s, bool soCaixa)
{
    // Adds the balance at periodEnd(month) of each account that the selection picks. With soCaixa
    // set, only cash accounts are added.
    Cents total = 0;
    // Copies the report selection into bankdata's own Selection, field for field: entity, group,
    // code.
    const bankdata::Selection bs{s.empresa, s.grupo, s.codigo};
    for (const bankdata::Conta &c : bankdata::contas())
        if (bankdata::selected(c, bs) && (!soCaixa || bankdata::isCash(c)))
            total += bankdata::saldo(c.conta, yearmodel::periodEnd(month));
    return total;
}

// Covers no filter, each entity alone, each group alone, group with code, code alone, and mixed
// filters. Fourteen entries, so the first test makes 168 runs over twelve months.
const Selection kSelections[] = {
    {},
    {"1", "", ""},
    {"2", "", ""},
    {"3", "", ""},
    {"", "001", ""},
    {"", "002", ""},
    {"", "003", ""},
    {"", "004", ""},
    {"", "001", "001"},
    {"", "002", "002"},
    {"", "", "002"},
    {"1", "002", "002"},
    {"", "006", ""},
    {"3", "004", "003"},
};

// Gives SCOPED_TRACE a label so a failure names its case. For example, month 3 with entity "1"
// gives "month 3, entity '1', fund link '/'".
QString trace(int month, const Selection &s)
{
    return QStringLiteral("month %1, entity '%2', fund link '%3/%4'").arg(month).arg(s.empresa, s.grupo, s.codigo);
}

} // namespace

// Every check agrees on the demo data, whatever the month and selection,
// fund links included: each money line of the demo journal carries its
// account's fund link.
TEST(Conferencia, EveryCheckAgreesOnTheDemoYear)
{
    for (int month = 1; month <= 12; ++month) {
        for (const Selection &s : kSelections) {
            SCOPED_TRACE(trace(month, s).toStdString());
            // Each run reads the shared fixture through the context for that month and selection.
            ReportContext ctx = annexctx::onFixture(month, s);
            const conferencia::Resultado r = conferencia::conferir(ctx);
            // find returns a null pointer for a check that was not made. A dropped check therefore
            // fails here, not only a check that disagrees.
            for (const char *code : {"XII-RD", "XVII-XVIII", "DMT02-XII", "XVIII-XII", "III-XII", "VIII-XII", "XIII-XII", "XIV-XII"})
                EXPECT_TRUE(r.find(code)) << code;
            // No remarks are expected on consistent data.
            EXPECT_TRUE(r.observacoes.isEmpty());
            // On failure, prints both sides and the cause of each item.
            for (const conferencia::Verificacao &v : r.itens)
                EXPECT_TRUE(v.passou()) << v.codigo.toStdString() << ": " << v.a.toString().toStdString() << " vs "
                                        << v.b.toString().toStdString() << " " << v.causa.toStdString();
            // The overall flag must agree with the items.
            EXPECT_TRUE(r.ok());
        }
    }
}

// Both sides of each check are the figures the model gives for the reports.
TEST(Conferencia, BothSidesAreTheReportsFigures)
{
    struct Case {
        int month;
        Selection sel;
    } cases[] = {{3, {}}, {12, {"1", "", ""}}, {6, {"", "002", "002"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(trace(c.month, c.sel).toStdString());
        ReportContext ctx = annexctx::onFixture(c.month, c.sel);
        // The figures are computed once and given to conferir. The VIII total checked below is
        // then the same value the checks compared.
        const conferencia::Figuras f = conferencia::figuras(ctx);
        const conferencia::Resultado r = conferencia::conferir(ctx, f);
        const yearmodel::XiiSides xii = yearmodel::anexoXII(c.month, c.sel);
        // Reads side a or side b through a pointer to member. A missing check gives Decimal(-1,
        // 0), which shows in the failure message instead of being dereferenced.
        auto side = [&](const char *code, Decimal conferencia::Verificacao::*field) {
            const conferencia::Verificacao *v = r.find(QString::fromLatin1(code));
            return v ? v->*field : Decimal(-1, 0);
        };
        using V = conferencia::Verificacao;
        EXPECT_EQ(side("XII-RD", &V::a), dec(xii.totalReceita));
        EXPECT_EQ(side("XII-RD", &V::b), dec(xii.totalDespesa));
        // caixa holds only cash accounts; contas holds every selected account.
        const Cents caixa = saldoContas(c.month, c.sel, true), contas = saldoContas(c.month, c.sel, false);
        EXPECT_EQ(side("DMT02-XII", &V::a), dec(caixa));
        EXPECT_EQ(side("DMT02-XII", &V::b), dec(xiiLine(xii.despesa, "251101")));
        EXPECT_EQ(side("XVII-XVIII", &V::a), dec(contas));
        EXPECT_EQ(side("XVII-XVIII", &V::b), dec(contas));
        // Side B of XVIII-XII is checked against both line "251" and the account total. This also
        // asserts that the two are equal on the demo year.
        EXPECT_EQ(side("XVIII-XII", &V::a), dec(contas));
        EXPECT_EQ(side("XVIII-XII", &V::b), dec(xiiLine(xii.despesa, "251")));
        EXPECT_EQ(side("XVIII-XII", &V::b), dec(contas));
        EXPECT_EQ(side("III-XII", &V::a), dec(yearmodel::anexoIII(c.month, c.sel).atual));
        // Collections are line "22" less its sub-line "2213"; each missing line reads as zero.
        EXPECT_EQ(side("III-XII", &V::b), dec(xiiLine(xii.receita, "22") - xiiLine(xii.receita, "2213")));
        EXPECT_EQ(side("VIII-XII", &V::b), dec(xiiLine(xii.despesa, "21") - xiiLine(xii.despesa, "2113")));
        // ASSERT, not EXPECT, because the optional is dereferenced on the next line.
        ASSERT_TRUE(f.viiiRealizada);
        EXPECT_EQ(*f.viiiRealizada, dec(yearmodel::grandTotal(yearmodel::anexoVIII(c.month, c.sel)).realizada));
        EXPECT_EQ(side("XIII-XII", &V::b), dec(xiiLine(xii.receita, "243")));
        EXPECT_EQ(side("XIV-XII", &V::b), dec(xiiLine(xii.despesa, "233")));
    }
}

// A copy of the fixture with one row changed breaks exactly the check that
// compares it, by the amount changed, and names the likely cause.
TEST(Conferencia, EachCheckFailsOnAFixtureMadeToBreakIt)
{
    struct Case {
        const char *name;
        QStringList statements;
        Selection sel;
        // The code of the one check this change must break.
        const char *failing;
        Cents diff; // A - B, in cents: the amount the change adds or takes
        // Text that must appear in the check's cause. It is matched as a substring, not as the
        // whole cause.
        const char *cause;
    } cases[] = {
        {"an unbalanced journal line",
         {"update condia set debit = debit + 100 where seq = (select min(seq) from condia where balco = '211104' and datae "
          "between '03/01/2017' and '03/31/2017')"},
         {},
         "XII-RD",
         -10000,
         "não fecha"},
        {"an account of an unknown bank",
         {"update descon set banco = '999' where conta = '23456-7'"},
         {},
         "XVII-XVIII",
         12000000,
         "23456-7"},
        {"a cash-book row without its journal line",
         {"update ordcai set credi = credi + 50 where seq = (select min(o.seq) from ordcai o where o.conta = 'CX-PREF' "
          "and o.credi > 0)"},
         {},
         "DMT02-XII",
         5000,
         "CX-PREF"},
        {"a cash entry whose entity differs from its account's",
         {"update condia set empresa = 2 where lanca = (select min(c.lanca) from condia c where c.conta = 'CX-PREF' and "
          "c.ie = 1)"},
         {"1", "", ""},
         "DMT02-XII",
         250000,
         "entidade/vínculo 2"},
        {"a bank row without its journal line",
         {"update ordcai set debit = debit + 700 where seq = (select min(o.seq) from ordcai o where o.conta = '12345-6' "
          "and o.dtlan <= '03/31/2017')"},
         {},
         "XVIII-XII",
         -70000,
         "12345-6"},
        // The cash account's line, moved earlier in the journal, is outside the
        // selection and must not be named.
        {"an opening balance journalled under another fund link than its account's",
         {"update condia set vingrupo = '009' where lanca = (select min(c.lanca) from condia c where c.conta = 'CX-PREF' "
          "and c.ie = 1)",
          "update condia set vingrupo = '001', vincodigo = '001' where lanca = (select min(c.lanca) from condia c where "
          "c.conta = '34567-8' and c.ie = 3)"},
         {"", "002", "002"},
         "XVIII-XII",
         18000000, // the account's opening balance, 180.000,00 (the generator's accounts)
         "34567-8 tem entidade/vínculo 1 001/001"},
        {"a collection without its journal line",
         {"update receit set varec = varec + 30 where id = (select min(e.id) from receit e where e.dtlan <= '03/31/2017' "
          "and e.varec > 0)"},
         {},
         "III-XII",
         3000,
         "arrecadação"},
        {"a commitment without its journal line",
         {"update despes set vadem = vadem + 40 where pkemp = (select min(d.pkemp) from despes d inner join desdis f on "
          "f.ficha = d.ficha where f.cfpro is not null and d.datae <= '03/31/2017')"},
         {},
         "VIII-XII",
         4000,
         "empenho"},
    };
    // The checks each change touches besides the one it is made to break.
    const QMap<QString, QStringList> alsoMoves = {
        {"XII-RD", {"VIII-XII"}}, {"XVII-XVIII", {"XVIII-XII"}}, {"DMT02-XII", {"XVIII-XII"}}};

    // The directory and anything left in it are removed when the test ends.
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses one file name. The old copy is removed first because QFile::copy does
        // not overwrite an existing file.
        const QString file = dir.filePath(QStringLiteral("copia.fdb"));
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(fixturedb::path(), file));
        // Gives the copy owner read and write rights so that the updates can be written to it.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        {
            // The Database lives in this block, so it is closed before the copy is removed at the
            // end of the case.
            Database db;
            ConnectionParams p = fixturedb::params();
            p.database = file;
            db.open(p);
            // The updates are committed before the check reads through the same attachment.
            db.beginWrite();
            for (const QString &s : c.statements)
                db.execute(s);
            db.commitWrite();
            // Every case checks March; the context is then pointed at the changed copy instead of
            // the fixture.
            ReportContext ctx = annexctx::onFixture(3, c.sel);
            ctx.db = &db;
            const conferencia::Resultado r = conferencia::conferir(ctx);
            ASSERT_FALSE(r.ok());
            const conferencia::Verificacao *v = r.find(QString::fromLatin1(c.failing));
            ASSERT_TRUE(v);
            EXPECT_FALSE(v->passou());
            // The difference is A − B. The first case adds 100 to a debit, which is 10000 cents,
            // and expects -10000.
            EXPECT_EQ(v->diferenca(), dec(c.diff)) << v->diferenca().toString().toStdString();
            EXPECT_TRUE(v->causa.startsWith(QStringLiteral("Provável causa: "))) << v->causa.toStdString();
            EXPECT_TRUE(v->causa.contains(QString::fromUtf8(c.cause))) << v->causa.toStdString();
            // Every other check must still pass, except those listed in alsoMoves for the failing
            // code. QMap::value gives an empty list for a code that is not listed.
            for (const conferencia::Verificacao &o : r.itens) {
                if (o.codigo != v->codigo && !alsoMoves.value(v->codigo).contains(o.codigo)) {
                    EXPECT_TRUE(o.passou()) << o.codigo.toStdString();
                }
            }
        }
        // Removed here so the next case starts from a fresh copy.
        QFile::remove(file);
    }
}

// The page lists each check with its amounts, difference and result.
TEST(Conferencia, PageListsEachCheckWithItsResult)
{
    // March with no selection filter.
    ReportContext ctx = annexctx::onFixture(3);
    conferencia::Resultado r = conferencia::conferir(ctx);
    const qsizetype n = r.itens.size();
    // At least six items are needed for the counts below to mean anything.
    ASSERT_GE(n, 6);
    // Adds one cent to side B of the first item. That item then diverges by -0,01 and all others
    // stay OK.
    r.itens[0].b = r.itens[0].b + Decimal(1, 2);
    r.itens[0].causa = QStringLiteral("Provável causa: teste.");
    const rpt::Document doc = conferencia::pagina(ctx, r);
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList t = doc.texts(0);
    EXPECT_TRUE(t.contains(QStringLiteral("CONFERÊNCIA DOS ANEXOS - MARçO DE 2017")));
    // Exactly one row loses its OK, so n − 1 remain.
    EXPECT_EQ(t.count(QStringLiteral("OK")), n - 1);
    EXPECT_EQ(t.count(QStringLiteral("DIVERGENTE")), 1);
    EXPECT_TRUE(t.contains(QStringLiteral("-0,01")));
    EXPECT_TRUE(t.contains(QStringLiteral("Provável causa: teste.")));
    // The summary line counts the divergent checks against the total.
    EXPECT_TRUE(t.contains(QStringLiteral("1 de %1 verificações divergem.").arg(n)));
    // March's cash from the generator's cash book: 3.800,00 on both sides.
    EXPECT_GE(t.count(QStringLiteral("3.800,00")), 2);
}

namespace {
using tools::Outcome;
using tools::tcecv;
}

// tcecv check: one line per check, the page as PDF, exit 0 only when all agree.
TEST(Conferencia, CommandLine)
{
    // An installation for the fixture's year, with the fixture copied in as its database and made
    // writable.
    TestInstallation inst(QString::number(fixturedb::kYear));
    ASSERT_TRUE(QFile::copy(fixturedb::path(), inst.databasePath()));
    QFile::setPermissions(inst.databasePath(), QFile::ReadOwner | QFile::WriteOwner);
    QTemporaryDir out;
    const QString pdf = out.filePath("conferencia.pdf");
    // Runs the command-line tool, which returns its exit code and output.
    const Outcome ok = tcecv({"check", "--ini", inst.iniPath(), "--month", "03", "--pdf", pdf});
    ASSERT_EQ(ok.code, 0) << ok.err.toStdString() << ok.out.toStdString();
    // MultilineOption lets ^ match at each line start, so this counts the lines that begin with
    // "OK" and a tab.
    EXPECT_GE(ok.out.count(QRegularExpression("^OK\t", QRegularExpression::MultilineOption)), 6) << ok.out.toStdString();
    EXPECT_FALSE(ok.out.contains("DIVERGENTE")) << ok.out.toStdString();
    EXPECT_TRUE(ok.out.contains("OK\tDMT02-XII\t")) << ok.out.toStdString();
    // The page count is read with the external pdfinfo tool, waiting up to 30 seconds.
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+1\\b")));

    // Month 13 is refused with exit code 2, distinct from 1 for a divergence.
    EXPECT_EQ(tcecv({"check", "--ini", inst.iniPath(), "--month", "13"}).code, 2);

    {
        // Breaks XVII-XVIII in the installation's own database. The block closes the attachment
        // before the tool runs.
        Database db;
        ConnectionParams p = fixturedb::params();
        p.database = inst.databasePath();
        db.open(p);
        db.beginWrite();
        db.execute("update descon set banco = '999' where conta = '23456-7'");
        db.commitWrite();
    }
    const Outcome bad = tcecv({"check", "--ini", inst.iniPath(), "--month", "03"});
    // Exit code 1 means the check ran and found a divergence; the output names the account at
    // fault.
    EXPECT_EQ(bad.code, 1) << bad.err.toStdString();
    EXPECT_TRUE(bad.out.contains("DIVERGENTE\tXVII-XVIII\t")) << bad.out.toStdString();
    EXPECT_TRUE(bad.out.contains("23456-7")) << bad.out.toStdString();
}

#include "shell/messages.h"
#include "shell/principalcv.h"
#include <QComboBox>
#include <QPushButton>

// "Conferir" on the main window: asks for the month first, then shows the page.
TEST(Conferencia, ConferirButtonOfTheMainWindow)
{
    TestInstallation inst(QString::number(fixturedb::kYear));
    ASSERT_TRUE(QFile::copy(fixturedb::path(), inst.databasePath()));
    QFile::setPermissions(inst.databasePath(), QFile::ReadOwner | QFile::WriteOwner);
    // Makes this installation the one the main window reads.
    inst.activate();
    QList<Messages::Box> boxes;
    // Records every message box and answers Ok, so no modal dialog stops the test.
    Messages::setInterceptor([&](const Messages::Box &b) {
        boxes << b;
        return QMessageBox::Ok;
    });
    QStringList shown;
    bool agreed = false;
    // Receives the page and the all-agree flag instead of showing them.
    TFrmPrincipalCV::setConferirHook([&](const rpt::Document &page, bool all) {
        shown = page.texts(0);
        agreed = all;
    });
    {
        TFrmPrincipalCV w;
        w.show();
        auto *button = w.findChild<QPushButton *>("btnConferir");
        ASSERT_TRUE(button);
        EXPECT_EQ(button->text(), "Conferir");
        // Index -1 leaves no month chosen. The click must then raise only the validation box and
        // produce no page.
        w.cboMes()->setCurrentIndex(-1);
        button->click();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].caption, QString::fromUtf8("Validação"));
        EXPECT_TRUE(shown.isEmpty());

        // Picks the third month, which the title below shows is March, and runs the window's
        // month-change handler before clicking.
        w.cboMes()->setCurrentIndex(2);
        w.cboMesChange();
        button->click();
        EXPECT_TRUE(agreed);
        EXPECT_TRUE(shown.contains(QStringLiteral("CONFERÊNCIA DOS ANEXOS - MARçO DE 2017")));
        // Exactly one summary line saying that every check agrees.
        EXPECT_TRUE(shown.filter(QRegularExpression(QString::fromUtf8("^Todas as \\d+ verificações conferem\\.$"))).size() == 1)
            << shown.join('|').toStdString();
    }
    // Empty hooks restore normal behaviour for the tests that follow.
    TFrmPrincipalCV::setConferirHook({});
    Messages::setInterceptor({});
}
