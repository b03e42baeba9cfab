// The annual annexes I to XI: their statements, the shared header and
// "PREJUDICADO" marker, and the printed figures on the fixture's year.
#include "annexctx.h"
#include "annual/anexo_anual.h"
#include "annual/anexo_anual_i.h"
#include "annual/anexo_anual_x.h"
#include "annualmodel.h"
#include "catalogue.h"
#include "framework/reportwindow.h"
#include "windowregistry.h"
#include <QTemporaryDir>
#include <QWidget>
#include "displayformat.h"
#include "fixturedb.h"
#include "monthly/anexo_x.h"
#include <gtest/gtest.h>
#include <algorithm>

namespace {

// The eleven annual annexes in order; index i also selects sql[i] and titles[i] in the tests
// below.
const QStringList kRomans = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI"};

// Builds the module through the report registry by id and casts it. The result is null when the id
// is unknown or the module is not an anexo_anual::Module.
std::unique_ptr<anexo_anual::Module> annex(const QString &roman)
{
    std::unique_ptr<reports::ReportModule> m = reports::Registry::create("TFrmAnexo_Anual_" + roman);
    return std::unique_ptr<anexo_anual::Module>(dynamic_cast<anexo_anual::Module *>(m.release()));
}

// Amounts in the '#,0.00' pattern with a leading minus for negatives, so expected and printed
// amounts compare as text.
QString money(yearmodel::Cents c) { return DisplayFormat::formatDecimal(yearmodel::dec(c), "#,0.00;-#,0.00"); }
// Day first, as printed: 15/12/2016.
QString date(const QDate &d) { return d.toString("dd/MM/yyyy"); }

// What one fixture build leaves behind. reports keeps the report objects alive so data() can reach
// their datasets, and lines is the first document split into lines of cells.
struct Built {
    std::vector<rpt::Document> docs;
    std::vector<std::unique_ptr<rpt::Report>> reports;
    QList<QStringList> lines;
    // Requires at least one report.
    const Dataset *data() const { return reports.front()->data("cdsAnalitico"); }
};

Built buildOnFixture(const QString &roman)
{
    Built b;
    ReportContext ctx = annexctx::onFixture(12);
    auto m = annex(roman);
    // build fills b.reports through the pointer and returns the documents; only the first document
    // is split into lines.
    b.docs = annexctx::build(*m, ctx, &b.reports);
    b.lines = annexctx::lines(b.docs.front());
    return b;
}

// The annex's own statement with no row, the fields as the database gives them.
rpt::Document emptyAnnex(const QString &roman)
{
    auto m = annex(roman);
    // Wrapping the annex's statement in a select with where 1=0 returns its columns and no rows.
    // The layout therefore binds the real field names and types to an empty dataset.
    auto ds = std::make_shared<Dataset>(fixturedb::database().query("select * from (" + m->analiticoSql() + ") where 1=0"));
    // The same steps as a build, done by hand: built-in layout, bind, header, then layout into a
    // document.
    rpt::Report r = m->builtInLayout();
    m->bind(r, ds);
    ReportContext ctx = annexctx::onFixture(12);
    m->setHeader(r, ctx);
    return rpt::layout(r);
}

// Keeps, in order, the lines whose first cell is one of firsts; empty lines are skipped.
QList<QStringList> linesStartingWith(const QList<QStringList> &lines, const QStringList &firsts)
{
    QList<QStringList> out;
    for (const QStringList &l : lines)
        if (!l.isEmpty() && firsts.contains(l.first()))
            out << l;
    return out;
}

} // namespace

// ---- Statements and the shared shape ----------------------------------------

TEST(AnexoAnualSql, FixedStatements)
{
    // Written out from the annexes' definitions.
    const QStringList sql = {
        "select paramorc.lei, paramorc.dtlei, desald.decreto, extract(month from desald.dtlan) as Mes, desald.ie, desald.valor, "
        "desald.ficha, desdis.dotac, desald.dtlan from paramorc, desald left join desdis on desald.ficha=desdis.ficha where "
        "desald.valor>0 order by desald.dtlan, desald.decreto",
        "select cadest.grupo, cadgrupo.nome, cadest.disc1, cadest.unid1, cadest.quan3, cadest.vato4, cadest.vato3 from cadest left "
        "join cadgrupo on cadgrupo.grupo = cadest.grupo where quan3>0 order by cadest.grupo, cadest.disc1",
        "select dc.banco, bc.sigla, oc.conta, dc.recur, (sum(oc.credi)-sum(oc.debit)) valor from ordcai oc left join descon dc on "
        "oc.conta = dc.conta left join bancos bc on dc.banco = bc.banco group by dc.banco, bc.sigla, oc.conta, dc.recur",
        "SELECT DP.FICHA, DD.CODLO, DD.CFPRO, DD.CATEC, DP.NEMPG, DF.NOME, (DP.VADEM-DP.ANULA-DP.VAPAG) VALOR FROM DESPES DP INNER "
        "JOIN DESDIS DD ON DD.FICHA = DP.FICHA INNER JOIN DESFOR DF ON DF.CODIF = DP.CODIF WHERE (DP.VADEM-DP.ANULA-DP.VAPAG)>0 ORDER "
        "BY DP.FICHA",
        "SELECT DP.NEMPG, DF.NOME, DP.VADEM FROM DESPES DP INNER JOIN DESFOR DF ON DF.CODIF = DP.CODIF WHERE DP.CATEC LIKE "
        "'_._.__.92.__' ORDER BY DP.NEMPG",
        "select dp.catec, dd.cfpro, dd.codlo, dp.nempg, dp.produ, dp.vadem from despes dp inner join desdis dd on dd.ficha = "
        "dp.ficha where (dp.catec like '4._.__.52.__' ) and (incorpa='S') order by dp.nempg",
        "select dp.catec, dd.cfpro, dd.codlo, dp.nempg, dp.produ, dp.vadem from despes dp inner join desdis dd on dd.ficha = "
        "dp.ficha where (dp.catec like '4._.__.51.__'  or dp.catec like '4._.__.61.__') and (dp.incorpa='S') order by dp.nempg",
        "select dp.catec, dd.cfpro, dd.codlo, dp.nempg, dp.produ, dp.vadem from despes dp inner join desdis dd on dd.ficha = "
        "dp.ficha where (dp.catec like '4._.__.51.__' or dp.catec like '4._.__.52.__' or dp.catec like '4._.__.61.__') and "
        "(incorpa<>'S' or incorpa is null) order by dp.nempg",
        "select * from condia where balco like '3313%' order by seq",
        "select oc.conta, bc.nome, cp.titco, (oc.credi-oc.debit) Saldo from ordcai oc left join descon dc on dc.conta = oc.conta "
        "left join bancos bc on bc.banco = dc.banco left join conpla cp on cp.balco = dc.balco order by oc.conta",
        "select * from despes where nempg is null",
    };
    for (int i = 0; i < kRomans.size(); ++i) {
        SCOPED_TRACE(kRomans[i].toStdString());
        auto m = annex(kRomans[i]);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->id(), "TFrmAnexo_Anual_" + kRomans[i]);
        EXPECT_EQ(m->caption(), "ANEXO " + kRomans[i]);
        EXPECT_EQ(m->kind(), reports::ReportKind::AnnualAnnex);
        EXPECT_TRUE(m->templateFiles().isEmpty());
        // No month, entity or fund link: the same text for any context.
        const QList<reports::Statement> st = m->statements(annexctx::offline(3, {"1", "002", "002"}));
        // The statement as written; the build may read the same rows a faster way.
        EXPECT_EQ(m->analiticoSql(), sql[i]);
        ASSERT_FALSE(st.isEmpty());
        EXPECT_EQ(st.front().name, "cdsAnalitico");
        // Anexo X is the only module with two statements. Every other annex has exactly one, equal
        // to buildSql.
        if (const auto *x = dynamic_cast<const anexo_anual_x::Module *>(m.get())) {
            // Anexo X: the entries and the accounts, joined in memory.
            ASSERT_EQ(st.size(), 2);
            EXPECT_EQ(st[0].sql, x->lancamentosSql());
            EXPECT_EQ(st[1].sql, x->contasSql());
            // Skips the single-statement checks that apply to the other annexes.
            continue;
        }
        ASSERT_EQ(st.size(), 1);
        EXPECT_EQ(st.front().sql, m->buildSql());
    }
}

TEST(AnexoAnualShape, HeaderOfEveryAnnexWhateverTheSelection)
{
    const QStringList titles = {
        "QUADRO DE DETALHAMENTO DE CRÉDITOS ADICIONAIS - Exercício 2017",
        "RELAÇÃO DE MATERIAL EXISTENTE NO ALMOXARIFADO - Exercício 2017",
        "RELAÇÃO ANALÍTICA DO ATIVO FINANCEIRO - Exercício 2017",
        "RELAÇÃO DE RESTOS À PAGAR - Exercício 2017",
        "RELAÇÃO ANALÍTICA DE DESPESAS DO EXERCÍCIO ANTERIOR - Exercício 2017",
        "RELAÇÃO ANALÍTICA DE BENS MÓVEIS - Exercício 2017",
        "RELAÇÃO ANALÍTICA DE BENS IMÓVEIS - Exercício 2017",
        "RELAÇÃO ANALÍTICA DE BENS DE USO COMUM - Exercício 2017",
        "RELAÇÃO ANALÍTICA DE BENS DE NATUREZA INDUSTRIAL - Exercício 2017",
        "RECONCILIAÇÃO BANCÁRIA - Exercício 2017",
        "CÓPIA DO BALANÇO DAS ENTIDADES AUTÁRQUICAS - Exercício 2017",
    };
    // The entity chosen in the entity window is not used: `cli` is CLNT1.
    ReportContext ctx = annexctx::onFixture(3, {"2", "", ""});
    // Without a selected entity name, the check below that the name is absent would pass whatever
    // the header held.
    ASSERT_FALSE(ctx.NomeEmpresaSel.isEmpty());
    for (int i = 0; i < kRomans.size(); ++i) {
        SCOPED_TRACE(kRomans[i].toStdString());
        auto m = annex(kRomans[i]);
        const std::vector<rpt::Document> docs = annexctx::build(*m, ctx);
        ASSERT_EQ(docs.size(), 1u);
        const rpt::Document &d = docs.front();
        ASSERT_GT(d.pageCount(), 0);
        const QStringList texts = d.allTexts();
        // The header must carry ctx.CLNT1() and must not carry the selected entity's name.
        EXPECT_TRUE(texts.contains(ctx.CLNT1()));
        EXPECT_FALSE(texts.contains(ctx.NomeEmpresaSel));
        EXPECT_TRUE(texts.contains("BALANÇO GERAL - ANEXO " + kRomans[i]));
        EXPECT_TRUE(texts.contains(titles[i]));
        EXPECT_TRUE(texts.contains("Quendaro S/C Ltda. Software"));
    }
}

TEST(AnexoAnualShape, NoRowsPrintTheMarkerOrAZeroTotal)
{
    // I, II, VI, VII, VIII, IX and XI carry the marker; III, IV and V a zero grand total.
    const struct {
        const char *roman;
        bool marker;
        const char *total;
    } cases[] = {
        {"I", true, nullptr},      {"II", true, "TOTAL"},     {"III", false, "TOTAL GERAL"}, {"IV", false, "TOTAL GERAL"},
        {"V", false, "TOTAL GERAL"}, {"VI", true, "TOTAIS"},  {"VII", true, "TOTAIS"},      {"VIII", true, "TOTAIS"},
        {"IX", true, "TOTAIS"},    {"X", false, nullptr},     {"XI", true, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.roman);
        const rpt::Document d = emptyAnnex(c.roman);
        ASSERT_GT(d.pageCount(), 0);
        const QList<QStringList> lines = annexctx::lines(d);
        // findLine gives -1 when no line matches, so >= 0 means the marker printed.
        EXPECT_EQ(annexctx::findLine(lines, "PREJUDICADO") >= 0, c.marker);
        EXPECT_TRUE(d.allTexts().contains("BALANÇO GERAL - ANEXO " + QString(c.roman)));
        if (c.total) {
            const qsizetype t = annexctx::findLine(lines, c.total);
            ASSERT_GE(t, 0);
            EXPECT_EQ(lines[t].last(), "0,00");
        }
    }
}

// ---- Anexo I -----------------------------------------------------------------
// Expectations from the generator's allocation changes (tests/support/annualmodel).

TEST(AnexoAnualI, OneLinePerRunOfMonthAndSourceOverTheYear)
{
    // The expected lines come from the generator's model; the guard keeps the test from passing on
    // an empty year.
    const annualmodel::Credits model = annualmodel::anexoI();
    ASSERT_GT(model.rows, 0);
    const Built b = buildOnFixture("I");
    EXPECT_EQ(b.data()->rowCount(), model.rows);
    QList<QStringList> expected;
    QString kind;
    // A source with a null kind keeps the kind of the line before it, the same carry-over the
    // report applies.
    for (const annualmodel::CreditLine &l : model.lines) {
        if (!anexo_x::especie(l.ie).isNull())
            kind = anexo_x::especie(l.ie);
        // Columns: law, law date, decree, entry date, kind and value, then only the non-zero ones
        // of the supplementary and special amounts, because a zero leaves a blank cell that the
        // line split drops.
        QStringList e{model.lei, date(model.dtlei), QString::number(l.decreto), date(l.dtlan), kind, money(l.valor)};
        for (yearmodel::Cents v : {l.suplementar, l.especial})
            if (v != 0)
                e << money(v);
        expected << e;
    }
    // Only lines that start with the law number are credit rows.
    EXPECT_EQ(linesStartingWith(b.lines, {model.lei}), expected);
    // Both kinds of credit occur in the year.
    yearmodel::Cents sup = 0, esp = 0;
    for (const annualmodel::CreditLine &l : model.lines) {
        sup += l.suplementar;
        esp += l.especial;
    }
    EXPECT_GT(sup, 0);
    EXPECT_GT(esp, 0);
    EXPECT_EQ(annexctx::findLine(b.lines, "TOTAL"), -1);
    EXPECT_EQ(annexctx::findLine(b.lines, "PREJUDICADO"), -1);
}

// Hand-made rows: the sums below are those of the rows.
TEST(AnexoAnualI, RunsKindsAndCreditSplitOnHandMadeRows)
{
    auto ds = std::make_shared<Dataset>("cdsAnalitico");
    ds->addField("LEI", FieldType::String, 8);
    ds->addField("DTLEI", FieldType::DateTime);
    ds->addField("DECRETO", FieldType::Integer);
    ds->addField("MES", FieldType::Integer);
    ds->addField("IE", FieldType::Integer);
    ds->addField("VALOR", FieldType::Double);
    ds->addField("FICHA", FieldType::Integer);
    ds->addField("DOTAC", FieldType::Decimal);
    ds->addField("DTLAN", FieldType::DateTime);
    const QDateTime law(QDate(2016, 12, 15), QTime(0, 0));
    auto add = [&](int decreto, int mes, int ie, double valor, QVariant dotac, QDate d) {
        ds->appendRow({"12/2016", law, decreto, mes, ie, valor, 1, dotac, QDateTime(d, QTime(0, 0))});
    };
    const QVariant allocation = QVariant::fromValue(Decimal(500000, 2)), zero = QVariant::fromValue(Decimal(0, 2));
    add(10, 1, 2, 100.0, allocation, QDate(2017, 1, 5)); // supplementary
    add(11, 1, 2, 40.0, zero, QDate(2017, 1, 6));        // special, same run
    add(12, 2, 2, 25.5, QVariant(), QDate(2017, 2, 1));  // a new month starts a line; no record: special
    add(0, 2, 0, 10.0, allocation, QDate(2017, 2, 3));   // unknown source keeps the kind before; decree 0 blank
    add(13, 2, 7, 5.0, allocation, QDate(2017, 2, 4));   // another unknown source, its own run

    anexo_anual_i::Module m;
    rpt::Report r = m.builtInLayout();
    m.bind(r, ds);
    const QList<QStringList> lines = annexctx::lines(rpt::layout(r));
    // Decrees 10 and 11 share month 1 and source 2, so they fold into one line. That line shows
    // the last decree and date, 100,00 + 40,00 = 140,00, split into 100,00 supplementary and 40,00
    // special. Each later row starts its own line and shows only its non-zero column; decree 0
    // leaves its cell empty.
    EXPECT_EQ(linesStartingWith(lines, {"12/2016"}), QList<QStringList>({
                                                        {"12/2016", "15/12/2016", "11", "06/01/2017", "Excesso", "140,00", "100,00", "40,00"},
                                                        {"12/2016", "15/12/2016", "12", "01/02/2017", "Excesso", "25,50", "25,50"},
                                                        {"12/2016", "15/12/2016", "03/02/2017", "Excesso", "10,00", "10,00"},
                                                        {"12/2016", "15/12/2016", "13", "04/02/2017", "Excesso", "5,00", "5,00"},
                                                    }));
    EXPECT_EQ(annexctx::findLine(lines, "PREJUDICADO"), -1);
    // The split itself: a record's allocation decides, the credit type does not count here.
    EXPECT_TRUE(anexo_anual_i::isSuplementar(allocation));
    // Both a Decimal and a plain double are accepted; a null variant counts as no allocation.
    EXPECT_TRUE(anexo_anual_i::isSuplementar(12.5));
    EXPECT_FALSE(anexo_anual_i::isSuplementar(zero));
    EXPECT_FALSE(anexo_anual_i::isSuplementar(QVariant()));
    EXPECT_FALSE(anexo_anual_i::isSuplementar(0.0));
}

// ---- Anexo II: the generator's store items (CADEST and CADGRUPO rows) ----------

TEST(AnexoAnualII, ItemsWithStockByGroupAndTheTotal)
{
    const std::vector<annualmodel::StockItem> model = annualmodel::anexoII();
    ASSERT_FALSE(model.empty());
    const Built b = buildOnFixture("II");
    QList<QStringList> expected;
    QString group;
    yearmodel::Cents total = 0;
    for (const annualmodel::StockItem &s : model) {
        // A group's name prints once, as a line of its own, before the group's first item.
        if (s.grupo != group)
            expected << QStringList{s.nome};
        group = s.grupo;
        // Quantity with up to three decimals, unit value with two, then the item's total as money.
        expected << QStringList{s.disc1, s.unid1, DisplayFormat::format(s.quan3, "#,0.###;-#,0.###"),
                                DisplayFormat::format(s.vato4, "#,0.00;-#,0.00"), money(s.vato3)};
        total += s.vato3;
    }
    QList<QStringList> printed;
    // The block runs from the first group's name up to the TOTAL line; mid takes exactly those
    // lines.
    const qsizetype first = annexctx::findLine(b.lines, model.front().nome);
    const qsizetype tot = annexctx::findLine(b.lines, "TOTAL");
    ASSERT_GE(first, 0);
    ASSERT_GT(tot, first);
    EXPECT_EQ(b.lines.mid(first, tot - first), expected);
    EXPECT_EQ(b.lines[tot], QStringList({"TOTAL", money(total)}));
    EXPECT_EQ(annexctx::findLine(b.lines, "PREJUDICADO"), -1);
}

// ---- Anexos III and X: the generator's cash book, every entry of the year -------

TEST(AnexoAnualIII, AccountsByBankWithBankTotalsAndGrandTotal)
{
    std::vector<annualmodel::Balance> model = annualmodel::balances();
    ASSERT_FALSE(model.empty());
    // Sorted by bank, then account, which is the order the printed block is expected in.
    std::stable_sort(model.begin(), model.end(), [](auto &a, auto &b) { return std::tie(a.banco, a.conta) < std::tie(b.banco, b.conta); });
    const Built b = buildOnFixture("III");
    QList<QStringList> expected;
    yearmodel::Cents bank = 0, total = 0;
    for (size_t i = 0; i < model.size(); ++i) {
        const annualmodel::Balance &a = model[i];
        // A header precedes each bank's first account and a total follows its last. bank resets
        // after each total, so accounts of 10,00 and 20,00 in one bank give a bank total of 30,00.
        if (i == 0 || model[i - 1].banco != a.banco)
            expected << QStringList{"Banco:", a.banco, a.sigla};
        expected << QStringList{a.conta, a.recur, money(a.valor)};
        bank += a.valor;
        total += a.valor;
        if (i + 1 == model.size() || model[i + 1].banco != a.banco) {
            expected << QStringList{"Total:", a.sigla, money(bank)};
            bank = 0;
        }
    }
    expected << QStringList{"TOTAL GERAL", money(total)};
    const qsizetype first = annexctx::findLine(b.lines, "Banco:");
    ASSERT_GE(first, 0);
    // Compares exactly as many lines as expected, starting at the first bank header, so any text
    // after the block is ignored.
    EXPECT_EQ(b.lines.mid(first, expected.size()), expected);
    // The account closed in June is still listed, with nothing left in it.
    EXPECT_TRUE(b.docs.front().allTexts().contains("67890-1"));
}

TEST(AnexoAnualX, OnePagePerAccountWithBothBalances)
{
    const std::vector<annualmodel::Balance> model = annualmodel::balances();
    const Built b = buildOnFixture("X");
    const rpt::Document &d = b.docs.front();
    // One page per account; page p is checked against model[p], so the pages must follow the
    // model's order.
    ASSERT_EQ(d.pageCount(), int(model.size()));
    for (int p = 0; p < d.pageCount(); ++p) {
        const annualmodel::Balance &a = model[size_t(p)];
        SCOPED_TRACE(a.conta.toStdString());
        QStringList texts;
        // Only text items of this page count.
        for (const rpt::Item &it : d.pages[size_t(p)].items)
            if (it.kind == rpt::Item::Text)
                texts << d.text(it, p);
        EXPECT_TRUE(texts.contains(a.conta));
        EXPECT_TRUE(texts.contains(a.titco));
        // The bank name is checked only when the account has one.
        if (!a.nomeBanco.isEmpty()) {
            EXPECT_TRUE(texts.contains(a.nomeBanco));
        }
    }
    // Both footer lines show the account's sum, the adjustments always 0,00.
    QList<QStringList> expected;
    for (const annualmodel::Balance &a : model) {
        // Both footer lines of every account carry the adjustment 0,00 and the account's sum.
        expected << QStringList{"Saldo Bancário em 31/12/2017", "0,00", money(a.valor)};
        expected << QStringList{"Saldo Contábil em 31/12/2017", "0,00", money(a.valor)};
    }
    EXPECT_EQ(linesStartingWith(b.lines, {"Saldo Bancário em 31/12/2017", "Saldo Contábil em 31/12/2017"}), expected);
}

TEST(AnexoAnualX, AnAccountWithoutBankOrLedgerStillPrints)
{
    // Hand-made: one entry of an account the joins did not find.
    auto ds = std::make_shared<Dataset>("cdsAnalitico");
    ds->addField("CONTA", FieldType::String, 12);
    ds->addField("NOME", FieldType::String, 40);
    ds->addField("TITCO", FieldType::String, 50);
    ds->addField("SALDO", FieldType::Double);
    ds->appendRow({"99999-9", QVariant(), QVariant(), 150.25});
    // The two entries of one account sum to 150,25 - 50,00 = 100,25, and that sum is what both
    // footer lines print.
    ds->appendRow({"99999-9", QVariant(), QVariant(), -50.0});
    anexo_anual_x::Module m;
    rpt::Report r = m.builtInLayout();
    m.bind(r, ds);
    ReportContext ctx = annexctx::offline(12);
    m.setHeader(r, ctx);
    const QList<QStringList> lines = annexctx::lines(rpt::layout(r));
    EXPECT_EQ(lines.value(annexctx::findLine(lines, "Conta:")), QStringList({"Conta:", "99999-9"}));
    // A null bank name leaves only the label on its line.
    EXPECT_EQ(lines.value(annexctx::findLine(lines, "Banco:")), QStringList({"Banco:"}));
    // The labels are built by the module from ctx.MEXER(), so the dates in them follow the
    // context.
    EXPECT_EQ(linesStartingWith(lines, {anexo_anual_x::saldoBancario(ctx.MEXER()), anexo_anual_x::saldoContabil(ctx.MEXER())}),
              QList<QStringList>({{anexo_anual_x::saldoBancario(ctx.MEXER()), "0,00", "100,25"},
                                  {anexo_anual_x::saldoContabil(ctx.MEXER()), "0,00", "100,25"}}));
}

// ---- Anexo IV: commitment rows, annulments and payments of the generator -------

TEST(AnexoAnualIV, EveryCommitmentLeftToPayAndTheTotal)
{
    const std::vector<annualmodel::Payable> model = annualmodel::anexoIV();
    ASSERT_FALSE(model.empty());
    const Built b = buildOnFixture("IV");
    QList<QStringList> expected, printed;
    yearmodel::Cents total = 0;
    for (const annualmodel::Payable &p : model) {
        QStringList e{QString::number(p.ficha), p.cfpro, p.catec, QString::number(p.nempg), p.nome, money(p.valor)};
        e.removeAll(QString()); // a carried-forward record has no functional code or category: nothing prints there
        expected << e;
        total += p.valor;
    }
    int lastFicha = 0;
    for (const QStringList &l : b.lines) {
        bool isNumber = false;
        // A record row is a line whose first cell parses as an integer and that has at least four
        // cells. The ficha numbers must never go down, matching the ORDER BY DP.FICHA of the
        // statement.
        const int ficha = l.value(0).toInt(&isNumber);
        if (isNumber && l.size() >= 4) {
            printed << l;
            EXPECT_LE(lastFicha, ficha) << "in record order";
            lastFicha = ficha;
        }
    }
    // Rows sharing a ficha may print in any order, so both lists are sorted before comparing.
    std::sort(printed.begin(), printed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(b.lines.value(annexctx::findLine(b.lines, "TOTAL GERAL")), QStringList({"TOTAL GERAL", money(total)}));
}

// ---- Anexo V: commitment rows of element 92 ----------------------------------------

TEST(AnexoAnualV, NumberedRowsAndTheTotal)
{
    const std::vector<annualmodel::CommitmentRow> model = annualmodel::anexoV();
    // With two or more rows, the running number must go past 1.
    ASSERT_GE(model.size(), 2u);
    const Built b = buildOnFixture("V");
    QList<QStringList> rows;
    yearmodel::Cents total = 0;
    for (const annualmodel::CommitmentRow &r : model) {
        rows << QStringList{QString::number(r.nempg), r.nome, money(r.vadem)};
        total += r.vadem;
    }
    QList<QStringList> printed;
    int ordem = 0;
    for (const QStringList &l : b.lines)
        if (l.size() == 4 && l.first() == QString::number(ordem + 1)) {
            ++ordem;
            printed << l.mid(1);
        }
    EXPECT_EQ(ordem, int(model.size()));
    EXPECT_EQ(printed, rows);
    EXPECT_EQ(b.lines.value(annexctx::findLine(b.lines, "TOTAL GERAL")), QStringList({"TOTAL GERAL", money(total)}));
}

// ---- Anexos VI, VII and VIII: commitment rows by category and incorporation ------

TEST(AnexoAnualBens, RowsOfEachPatternAndTheirTotals)
{
    // Each annex is paired with the number the model uses for its asset list.
    for (const auto &[roman, number] : {std::pair{"VI", 6}, {"VII", 7}, {"VIII", 8}}) {
        SCOPED_TRACE(roman);
        const std::vector<annualmodel::CommitmentRow> model = annualmodel::assets(number);
        ASSERT_FALSE(model.empty());
        const Built b = buildOnFixture(roman);
        const Dataset *ds = b.data();
        std::vector<annualmodel::CommitmentRow> rows;
        // Rows are read back from the dataset, so the fields compared go beyond the printed ones;
        // both sides are sorted and paired by sameAsset.
        for (int i = 0; i < ds->rowCount(); ++i)
            rows.push_back({ds->value(i, "NEMPG").toInt(), {}, ds->text(i, "CATEC"), ds->text(i, "CFPRO"), ds->text(i, "CODLO"),
                            ds->text(i, "PRODU"), ds->decimal(i, "VADEM").rescaled(2).units()});
        std::sort(rows.begin(), rows.end());
        ASSERT_EQ(rows.size(), model.size());
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_TRUE(rows[i].sameAsset(model[i])) << rows[i].nempg << " " << model[i].nempg;
        // The amounts printed in the Valor column, then the total under it.
        QStringList printed, amounts;
        yearmodel::Cents total = 0;
        for (const annualmodel::CommitmentRow &r : model) {
            amounts << money(r.vadem);
            total += r.vadem;
        }
        for (const QStringList &l : annexctx::lines(b.docs.front(), 170))
            printed << l;
        amounts << money(total);
        // The last cells are the value column followed by the total. All but the total are sorted
        // on both sides, so the amounts compare without regard to order while the total stays
        // last.
        QStringList tail = printed.mid(printed.size() - amounts.size());
        std::sort(tail.begin(), tail.end() - 1);
        std::sort(amounts.begin(), amounts.end() - 1);
        EXPECT_EQ(tail, amounts);
        EXPECT_EQ(b.lines.value(annexctx::findLine(b.lines, "TOTAIS")), QStringList({"TOTAIS", money(total)}));
        EXPECT_EQ(annexctx::findLine(b.lines, "PREJUDICADO"), -1);
    }
    // Common use takes commitments whose incorporation is unknown.
    const std::vector<annualmodel::CommitmentRow> commonUse = annualmodel::assets(8);
    EXPECT_TRUE(std::any_of(commonUse.begin(), commonUse.end(), [](auto &r) { return r.incorporaUnknown; }));
    EXPECT_TRUE(std::any_of(commonUse.begin(), commonUse.end(), [](auto &r) { return !r.incorporaUnknown; }));
}

// ---- Anexo IX: the generator's journal lines on 3313 -------------------------------

TEST(AnexoAnualIX, IndustrialLedgerLinesAndTheTotal)
{
    const std::vector<annualmodel::JournalLine> model = annualmodel::anexoIX();
    ASSERT_GE(model.size(), 2u);
    const Built b = buildOnFixture("IX");
    const Dataset *ds = b.data();
    ASSERT_EQ(ds->rowCount(), int(model.size()));
    yearmodel::Cents total = 0;
    QList<QStringList> expected;
    for (size_t i = 0; i < model.size(); ++i) {
        EXPECT_EQ(ds->text(int(i), "BALCO"), model[i].balco);
        EXPECT_EQ(ds->text(int(i), "HISTO"), model[i].histo);
        // The code, and the amount unless it is 0.
        expected << (model[i].credi ? QStringList{model[i].balco, money(model[i].credi)} : QStringList{model[i].balco});
        total += model[i].credi;
    }
    QList<QStringList> printed;
    for (QStringList l : annexctx::lines(b.docs.front()))
        if (l.value(0).startsWith("3313")) {
            // The entry text prints in the middle block.
            l.removeAll(model[size_t(printed.size())].histo);
            printed << l;
        }
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(b.lines.value(annexctx::findLine(b.lines, "TOTAIS")), QStringList({"TOTAIS", money(total)}));
    // A positive total keeps the amount comparisons from all being blank.
    EXPECT_GT(total, 0);
}

// ---- Anexo XI: the autarchy's record ---------------------------------------------

TEST(AnexoAnualXI, ARowPrintsAnEmptyLineAndNoMarker)
{
    // With exactly one row the marker must be absent; NoRowsPrintTheMarkerOrAZeroTotal shows it
    // printing when there are none.
    ASSERT_EQ(annualmodel::anexoXIRows(), 1);
    const Built b = buildOnFixture("XI");
    EXPECT_EQ(b.data()->rowCount(), 1);
    EXPECT_EQ(annexctx::findLine(b.lines, "PREJUDICADO"), -1);
}

// ---- Descriptions -------------------------------------------------------------

TEST(AnexoAnualBens, ALongDescriptionStretchesItsRowAndRichTextStaysRich)
{
    // Two rows whose first description is the argument; their amounts sum to 1000,00 + 250,50 =
    // 1.250,50, the total checked below.
    auto rows = [](const QString &first) {
        auto ds = std::make_shared<Dataset>("cdsAnalitico");
        ds->addField("CATEC", FieldType::String, 12);
        ds->addField("CFPRO", FieldType::String, 21);
        ds->addField("CODLO", FieldType::String, 7);
        ds->addField("NEMPG", FieldType::Integer);
        ds->addField("PRODU", FieldType::Memo);
        ds->addField("VADEM", FieldType::Double);
        ds->appendRow({"4.4.90.51.00", "15.451.0006.1002.0000", "015001", 501, first, 1000.0});
        ds->appendRow({"4.4.90.61.00", "15.451.0006.1004.0000", "015001", 502, "Terreno urbano", 250.5});
        return ds;
    };
    QStringList words;
    // 120 distinct words make the first description run over many lines, and the last word marks
    // where it ends.
    for (int i = 1; i <= 120; ++i)
        words << QStringLiteral("palavra%1").arg(i);
    const QString longText = words.join(' ');

    auto m = annex("VII");
    rpt::Report r = m->builtInLayout();
    m->bind(r, rows(longText));
    // Plain text in a rich-text field prints as wrapped text.
    EXPECT_EQ(r.find("PRODU")->type, rpt::ElementType::Memo);
    const rpt::Document d = rpt::layout(r);
    const QList<QStringList> lines = annexctx::lines(d);
    qsizetype last = -1, second = -1;
    // last is the line holding the final word; second is the line with the next row's functional
    // code.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].join(' ').contains("palavra120"))
            last = i;
        if (lines[i].value(0) == "15.451.0006.1004.0000")
            second = i;
    }
    ASSERT_GE(last, 0);
    EXPECT_GT(second, last); // the next row starts below the whole description
    EXPECT_EQ(lines.value(annexctx::findLine(lines, "TOTAIS")), QStringList({"TOTAIS", "1.250,50"}));

    rpt::Report rich = m->builtInLayout();
    m->bind(rich, rows("<p>Obra da <b>escola</b></p>"));
    // Text with HTML tags switches the field to rich text.
    EXPECT_EQ(rich.find("PRODU")->type, rpt::ElementType::RichText);
    // A description kept as RTF prints its text, not its control words.
    rpt::Report rtfRows = m->builtInLayout();
    auto kept = rows("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs16 Pr\\'e9dio da {\\b escola} municipal\\par}");
    m->bind(rtfRows, kept);
    EXPECT_EQ(rtfRows.find("PRODU")->type, rpt::ElementType::RichText);
    // The dataset's text of the RTF row yields the plain words, and the printed page holds none of
    // the control words.
    const QString printed = rpt::layout(rtfRows).allTexts().join(' ');
    EXPECT_FALSE(printed.contains("rtf1"));
    EXPECT_TRUE(kept->text(0, "PRODU").contains(QString::fromUtf8("Prédio da")));
    // The movable assets print their description as plain text whatever it holds.
    auto vi = annex("VI");
    EXPECT_EQ(vi->builtInLayout().find("PRODU")->type, rpt::ElementType::Memo);
}

// ---- From the annual list -------------------------------------------------------

// The annual list creates the entry's window and calls its build directly:
// only the preview shows.
TEST(AnexoAnualShape, TheAnnualEntryBuildsStraightToThePreview)
{
    QTemporaryDir rtm;
    ReportWindow::setTemplateFolder(rtm.path());
    QStringList previewed;
    int previews = 0;
    // The hook receives the report when the preview would show. It records the texts of page 0 and
    // counts calls, so exactly one preview can be asserted.
    ReportWindow::setPreviewHook([&](rpt::Report &r) {
        previewed = rpt::layout(r).texts(0);
        ++previews;
    });
    ReportContext ctx = annexctx::onFixture(5);
    // Index 3 is the fourth annual entry; the next line asserts it is Anexo IV.
    const CatalogueEntry &e = Catalogue::entries(Catalogue::List::Anuais).at(3);
    ASSERT_EQ(e.windowClass, "TFrmAnexo_Anual_IV");
    EXPECT_EQ(e.action, CatalogueEntry::Action::BuildDirectly);
    std::unique_ptr<QWidget> w(WindowRegistry::create(e.windowClass, ctx, nullptr));
    // A BuildDirectly entry's window must implement DirectlyBuiltWindow, whose build leads only to
    // the preview.
    auto *built = dynamic_cast<DirectlyBuiltWindow *>(w.get());
    ASSERT_TRUE(built);
    built->buildAndPreview();
    EXPECT_EQ(previews, 1);
    // The window itself is never shown.
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(previewed.contains(QString::fromUtf8("RELAÇÃO DE RESTOS À PAGAR - Exercício 2017")));
    EXPECT_TRUE(previewed.contains(QString::fromUtf8("BALANÇO GERAL - ANEXO IV")));
    // The file the preview proposes names the year only.
    EXPECT_EQ(dynamic_cast<ReportWindow *>(w.get())->pdfName(), "ANEXO_IV_2017.pdf");
    // The hook and the template folder are shared by every report window, so both are reset before
    // the test ends.
    ReportWindow::setPreviewHook({});
    ReportWindow::setTemplateFolder(QString());
}
