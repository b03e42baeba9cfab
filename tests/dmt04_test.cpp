// Demonstrativo IV: statements, the accounts paragraph, the filled model and
// the missing-model message.
#include "bankdata.h"
#include "demonstratives/dmt04.h"
#include "displayformat.h"
#include "errors.h"
#include "firebird.h"
#include "layout.h"
#include "rtf/defaultmodel.h"
#include "rtf/rtf.h"
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {
// Turns whole cents into the display text of the amount in reais, with thousands grouping and two
// decimals. For example, 123456 is formatted as 1234.56 under the "#,0.00" pattern.
QString money(qint64 cents) { return DisplayFormat::formatNumber(cents / 100.0, "#,0.00"); }

// The accounts paragraph worked out from the generator's cash book: banks
// in name order, each selected bank account with a positive balance.
QString expectedContas(const QDate &d, const bankdata::Selection &sel = {})
{
    // Bank codes and names in the order the paragraph lists them, which is the order of their
    // names. Only banks that end up with at least one qualifying account are numbered.
    const std::pair<const char *, const char *> banks[] = {
        {"237", "BANCO BRADESCO S.A."}, {"001", "BANCO DO BRASIL S.A."}, {"104", "CAIXA ECONÔMICA FEDERAL"}};
    QString text;
    // Running ordinal across banks. It is bumped only when a bank's first qualifying account is
    // written, so a bank with no positive account uses up no number.
    int n = 0;
    for (const auto &[code, name] : banks) {
        QStringList contas;
        // An account qualifies when it belongs to this bank, passes the entity/group/code
        // selection and has a balance above zero at the day. Zero and negative balances drop out.
        for (const bankdata::Conta &c : bankdata::contas())
            if (c.banco == code && bankdata::selected(c, sel) && bankdata::saldo(c.conta, d) > 0)
                contas << c.conta;
        // Within a bank, accounts are listed in the text order of their numbers.
        contas.sort();
        for (int i = 0; i < contas.size(); ++i) {
            const qint64 s = bankdata::saldo(contas[i], d);
            // The first account of a bank opens the bank's clause with the ordinal and the bank's
            // name. Later accounts only append their own ", na conta nº" part, and only the first
            // carries the phrase about the account opened in the Prefeitura's name.
            if (i == 0)
                text += QString::number(++n) + QString::fromUtf8("º) que agência local do Banco ") + QString::fromUtf8(name) + " informou existir";
            text += QString::fromUtf8(", na conta nº ") + contas[i] + (i == 0 ? " aberta em nome da Prefeitura, " : "") +
                    " um saldo de R$ " + money(s) + " (" + valorPorExtenso(s / 100.0) + ") ";
        }
        // The closing phrase and a blank line end each bank's clause. The filled-copy test splits
        // the paragraphs on that "\n\n".
        if (!contas.isEmpty())
            text += QString::fromUtf8(" no dia, mês e ano acima mencidados;\n\n");
    }
    return text;
}
}

// For every selection, the three statements are compared with literal SQL built from one head, the
// selection's filter and the date bound.
TEST(Dmt04, Statements)
{
    const QString head = QStringLiteral(
        "SELECT (SELECT CADCLI.CID FROM CADCLI) CIDADE, (SELECT CADCLI.CLNT1 FROM CADCLI) NOME, (SELECT CADCLI.TESN FROM CADCLI) "
        "TESO, (SELECT CADCLI.SECN FROM CADCLI) SEC1, (SELECT CADCLI.MEXER FROM CADCLI) ANO, SUM(ORDCAI.CREDI)-SUM(ORDCAI.DEBIT) "
        "SALDO FROM ORDCAI INNER JOIN DESCON ON DESCON.CONTA=ORDCAI.CONTA WHERE DESCON.BALCO NOT LIKE '3111%' ");
    // For month 12, the upper date bound is the last day of the year, written as MM/DD/YYYY.
    const QString tail = QStringLiteral("  AND ORDCAI.DTLAN<='12/31/2017'");
    // Each case pairs a selection (entity, group, code) with the filter text mainSql puts between
    // the head and the date bound. The last case shows the three terms joined in entity, group,
    // code order, each with its own surrounding spaces.
    struct Case {
        bankdata::Selection sel;
        QString filter;
    } cases[] = {
        {{}, ""},
        {{"3", "", ""}, " AND DESCON.EMPRESA ='3' "},
        {{"", "003", ""}, " AND DESCON.VINGRUPO = '003' "},
        {{"", "", "002"}, " AND DESCON.VINCODIGO = '002' "},
        {{"3", "003", "002"}, " AND DESCON.EMPRESA ='3'  AND DESCON.VINGRUPO = '003'  AND DESCON.VINCODIGO = '002' "},
    };
    for (const Case &c : cases) {
        const ReportContext ctx = bankdata::offline(12, c.sel);
        EXPECT_EQ(dmt04::Module::mainSql(ctx), head + c.filter + tail);
        // The banks and their accounts take the same selections as the total.
        QString f = c.filter;
        // banksSql and accountsSql alias DESCON as B, so the same filter is expected with that
        // prefix.
        f.replace("DESCON.", "B.");
        EXPECT_EQ(dmt04::Module::banksSql(ctx),
                  "SELECT DISTINCT C.NOME, B.BANCO FROM ORDCAI A INNER JOIN DESCON B ON B.CONTA = A.CONTA INNER JOIN BANCOS C ON "
                  "C.BANCO = B.BANCO WHERE A.DTLAN <= '12/31/2017' AND B.BALCO NOT LIKE '3111%' " + f + "ORDER BY C.NOME");
        EXPECT_EQ(dmt04::Module::accountsSql(ctx, "001"),
                  "SELECT C.BANCO, A.CONTA, SUM((A.CREDI - A.DEBIT)) AS SALDO FROM ORDCAI A INNER JOIN DESCON B ON B.CONTA = "
                  "A.CONTA INNER JOIN BANCOS C ON C.BANCO = B.BANCO WHERE A.DTLAN <= '12/31/2017' AND B.BALCO NOT LIKE '3111%' "
                  "AND B.BANCO = '001' " + f + "GROUP BY C.BANCO, A.CONTA HAVING SUM((A.CREDI - A.DEBIT)) > 0 ORDER BY C.BANCO");
    }
}

TEST(Dmt04, AccountsParagraphOnFixture)
{
    // The months cover the start, middle and end of the year, plus July, where one bank's only
    // account is empty.
    for (int month : {1, 3, 6, 7, 12}) {
        ReportContext ctx = bankdata::onFixture(month);
        dmt04::Module m;
        EXPECT_EQ(m.CARREGASALDOCONTAS(ctx), expectedContas(ctx.DtFim)) << month;
    }
    // Bradesco's account holds nothing at the end of July: it adds no text
    // and takes no ordinal.
    ReportContext ctx = bankdata::onFixture(7);
    dmt04::Module m;
    const QString t = m.CARREGASALDOCONTAS(ctx);
    EXPECT_FALSE(t.contains("BRADESCO"));
    // With the first bank of the list gone, ordinal 1 goes to the next bank in name order and the
    // numbering stays continuous.
    EXPECT_TRUE(t.startsWith(QString::fromUtf8("1º) que agência local do Banco BANCO DO BRASIL S.A.")));
    EXPECT_TRUE(t.contains(QString::fromUtf8("2º) que agência local do Banco CAIXA ECONÔMICA FEDERAL")));
}

TEST(Dmt04, ExtensoOfTheTotal)
{
    // extensoText spells the amount in words. It puts a comma after the thousands, names "reais"
    // and "centavos", appends "negativos" for negative amounts and gives "zero reais" for zero.
    dmt04::Module m;
    EXPECT_EQ(m.extensoText(1234.56), QString::fromUtf8("um mil, duzentos e trinta e quatro reais e cinquenta e seis centavos"));
    EXPECT_EQ(m.extensoText(-2), QString::fromUtf8("dois reais negativos"));
    EXPECT_EQ(m.extensoText(0), QString::fromUtf8("zero reais"));
}

TEST(Dmt04, FilledWorkingCopy)
{
    QTemporaryDir td;
    // installDefaultModel writes the master model into the temporary folder. Its bytes are read
    // back before the build so the test can show the build leaves them untouched.
    ASSERT_TRUE(installDefaultModel(td.path()));
    const QByteArray master = [&] {
        QFile f(td.filePath(dmt04::Module::kModel));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Month 12 with only entity "1" selected, so the term and its accounts are limited to that
    // entity.
    ReportContext ctx = bankdata::onFixture(12, {"1", "", ""});
    dmt04::Module m;
    // The module reads its model and writes its working copy in tdFolder, here the temporary
    // folder.
    m.tdFolder = td.path();
    reports::ReportJob job(m, ctx, QString());
    // buildDocuments runs the build and returns the printed documents. Exactly one is expected.
    auto docs = reports::buildDocuments(m, ctx, job);
    ASSERT_EQ(docs.size(), 1u);

    // The master stays as it was; the working copy holds the filled term.
    QFile f(td.filePath(dmt04::Module::kModel));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), master);
    QTextDocument doc;
    ASSERT_TRUE(rtf::readFile(td.filePath(dmt04::Module::kWorkingCopy), &doc).ok());
    const QString text = doc.toPlainText();
    // The expected total adds up the period-end balance of every entity-1 account whose BALCO does
    // not start with 3111. The statements apply the same exclusion.
    qint64 total = 0;
    for (const bankdata::Conta &c : bankdata::contas())
        if (c.emp == 1 && !c.balco.startsWith("3111"))
            total += bankdata::saldo(c.conta, ctx.DtFim);
    const QString saldo = money(total);
    // The balance must appear as "R$ amount (amount in words)", with the words from
    // valorPorExtenso of the same value in reais.
    EXPECT_TRUE(text.contains("R$ " + saldo + " (" + valorPorExtenso(total / 100.0) + ")")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("PREFEITURA MUNICIPAL DE SANTA LUZIA")));
    EXPECT_TRUE(text.contains("Santa Luzia do Alvarim, 31 de dezembro de 2017."));
    EXPECT_TRUE(text.contains(QString::fromUtf8("PAULO ROBERTO ALVES")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("ANTÔNIO PEREIRA LIMA")));
    // Entity 1's accounts only, which add up to the stated balance.
    const QString contas = expectedContas(ctx.DtFim, {"1", "", ""}).trimmed();
    // Each bank clause is searched for on its own. The clauses are split on the blank line
    // expectedContas puts after each one, and trimmed.
    for (const QString &paragraph : contas.split("\n\n"))
        EXPECT_TRUE(text.contains(paragraph.trimmed())) << paragraph.toStdString();
    // No account number of another entity may appear anywhere in the filled term.
    for (const bankdata::Conta &c : bankdata::contas())
        if (c.emp != 1) {
            EXPECT_FALSE(text.contains(c.conta)) << c.conta.toStdString();
        }
    EXPECT_FALSE(text.contains('<'));

    // The printed page: header and the term.
    const QStringList all = docs[0].allTexts();
    // allTexts gathers the page's separate texts. QStringList::contains matches whole entries, so
    // each title must be a complete text of its own.
    EXPECT_TRUE(all.contains(QString::fromUtf8("Termo de Verificação de Saldos Bancários")));
    EXPECT_TRUE(all.contains(QString::fromUtf8("Demonstrativo Nº 04")));
    ASSERT_FALSE(docs[0].richTexts.empty());
    // The first rich text of the page carries the term, recognised here by its stated balance.
    EXPECT_TRUE(docs[0].richTexts[0]->toPlainText().contains("R$ " + saldo));
}

TEST(Dmt04, MissingModel)
{
    QTemporaryDir td;
    ReportContext ctx = bankdata::onFixture(12);
    dmt04::Module m;
    m.tdFolder = td.path();
    // The expected message joins the model's path in the folder with '\r' line breaks, two of them
    // before the closing advice.
    const QString expected = QString::fromUtf8("Arquivo não Encontrado:\r") + td.path() + "/Quadro4TCECVanual.RTF" +
                             QString::fromUtf8("\r\rFaça uma Atualização do Módulo GULMIR");
    EXPECT_EQ(m.missingModelMessage(), expected);
    reports::ReportJob job(m, ctx, QString());
    // build must throw AppError with exactly this message. Reaching FAIL means it returned
    // normally.
    try {
        m.build(ctx, job);
        FAIL() << "no error";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), expected);
    }
    // A build that fails on the missing model leaves no working copy in the folder.
    EXPECT_FALSE(QFile::exists(td.filePath(dmt04::Module::kWorkingCopy)));
}

// A truncated model is not printed as far as it goes: the build stops with
// the reader's message and the model's name.
TEST(Dmt04, DamagedModelStopsTheBuild)
{
    QTemporaryDir td;
    ASSERT_TRUE(installDefaultModel(td.path()));
    QFile f(td.filePath(dmt04::Module::kModel));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray whole = f.readAll();
    // Cutting the file to half its size truncates the RTF. The reader still reads it but reports
    // Recovered, and that is the state the build must refuse.
    ASSERT_TRUE(f.resize(whole.size() / 2));
    f.close();
    QTextDocument probe;
    ASSERT_EQ(rtf::readFile(f.fileName(), &probe).status, rtf::ReadStatus::Recovered);

    ReportContext ctx = bankdata::onFixture(12);
    dmt04::Module m;
    m.tdFolder = td.path();
    reports::ReportJob job(m, ctx, QString());
    try {
        m.build(ctx, job);
        FAIL() << "a damaged model printed";
    } catch (const AppError &e) {
        // The error must name the path of the damaged model file.
        EXPECT_TRUE(e.message().contains(f.fileName())) << e.message().toStdString();
    }
}
