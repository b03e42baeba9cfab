// Demonstrativo II: statement text, EXTENSO, and the cash balance on the fixture.
#include "bankdata.h"
#include "demonstratives/dmt02.h"
#include "displayformat.h"
#include "firebird.h"
#include "framework/headers.h"
#include "layout.h"
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {
// The exact expected query for month 3 with no selection: the end date is written as '03/31/2017',
// and the balance is credits minus debits. The selection filters are appended after this text.
const QString kHead = QStringLiteral(
    "SELECT (SELECT CADCLI.CID FROM CADCLI) CIDADE, (SELECT CADCLI.CLNT1 FROM CADCLI) NOME,(SELECT CADCLI.TESN FROM CADCLI) TESO,"
    "(SELECT CADCLI.SECN FROM CADCLI) SEC1,SUM(ORDCAI.CREDI)-SUM(ORDCAI.DEBIT) SALDO FROM ORDCAI INNER JOIN DESCON ON "
    "DESCON.CONTA=ORDCAI.CONTA WHERE DESCON.BALCO LIKE '3111%'   AND ORDCAI.DTLAN<='03/31/2017'");

// Joins the plain text of all the document's rich texts.
QString richText(const rpt::Document &doc)
{
    QString s;
    for (const auto &td : doc.richTexts)
        s += td->toPlainText();
    return s;
}
}

TEST(Dmt02, StatementForEachSelection)
{
    // The Selection fields are empresa, fund group and fund code, mapped to EMPRESA, VINGRUPO and
    // VINCODIGO. Each filter starts and ends with a space, so two filters show two spaces between
    // them.
    struct Case {
        bankdata::Selection sel;
        QString tail;
    } cases[] = {
        {{}, QString()},
        {{"2", "", ""}, " AND DESCON.EMPRESA ='2' "},
        {{"", "001", ""}, " AND DESCON.VINGRUPO = '001' "},
        {{"", "", "002"}, " AND DESCON.VINCODIGO = '002' "},
        {{"1", "001", "001"}, " AND DESCON.EMPRESA ='1'  AND DESCON.VINGRUPO = '001'  AND DESCON.VINCODIGO = '001' "},
        // Blank fund-link values add nothing; a typed quote cannot end the literal.
        {{"", "   ", " "}, QString()},
        {{"", "0'1", ""}, " AND DESCON.VINGRUPO = '0''1' "},
    };
    for (const Case &c : cases) {
        // An offline context builds the SQL text without touching the database.
        const ReportContext ctx = bankdata::offline(3, c.sel);
        EXPECT_EQ(dmt02::Module::sqlText(ctx), kHead + c.tail) << c.tail.toStdString();
    }
}

// Text is the R$ figure followed by the words in parentheses. A negative adds '-' before the
// figure and "negativos" at the end, and zero reads "zero reais".
TEST(Dmt02, ExtensoInFiguresAndWords)
{
    struct Case {
        double saldo;
        const char *text;
    } cases[] = {
        {1234.56, "R$1.234,56 (um mil, duzentos e trinta e quatro reais e cinquenta e seis centavos)"},
        {-1234.56, "-R$1.234,56 (um mil, duzentos e trinta e quatro reais e cinquenta e seis centavos negativos)"},
        {1, "R$1,00 (um real)"},
        {-0.5, "-R$0,50 (cinquenta centavos negativos)"},
        {0, "R$0,00 (zero reais)"},
        {2500000, "R$2.500.000,00 (dois milhões e quinhentos mil reais)"},
    };
    // One Extenso is reused for every case. The check below shows that a repeated call on the same
    // instance gives the same words.
    Extenso ext;
    for (const Case &c : cases)
        EXPECT_EQ(dmt02::Module::extensoText(c.saldo, ext), QString::fromUtf8(c.text)) << c.saldo;
    // The same value twice in a row keeps its words.
    EXPECT_EQ(dmt02::Module::extensoText(1234.56, ext), dmt02::Module::extensoText(1234.56, ext));
}

// Expected balances are summed in cents from the fixture's cash accounts at DtFim. Empresa "3"
// matches neither account, so its expected balance is 0, yet one row is still required.
TEST(Dmt02, CashBalanceOnFixture)
{
    struct Case {
        int month;
        bankdata::Selection sel;
        QStringList contas;
    } cases[] = {
        {3, {}, {"CX-PREF", "CX-CAM"}},
        {1, {}, {"CX-PREF", "CX-CAM"}},
        {12, {}, {"CX-PREF", "CX-CAM"}},
        {3, {"2", "", ""}, {"CX-CAM"}},
        {3, {"1", "001", "001"}, {"CX-PREF"}},
        {3, {"3", "", ""}, {}},
    };
    for (const Case &c : cases) {
        ReportContext ctx = bankdata::onFixture(c.month, c.sel);
        qint64 expected = 0;
        for (const QString &conta : c.contas)
            expected += bankdata::saldo(conta, ctx.DtFim);
        dmt02::Module m;
        auto data = m.openData(ctx);
        ASSERT_EQ(data->rowCount(), 1);
        // Comparing rounded cents avoids exact floating-point equality on the SQL sum.
        EXPECT_EQ(qRound64(data->number(0, "SALDO") * 100), expected) << c.month << " " << c.sel.empresa.toStdString();
        EXPECT_EQ(data->text(0, "CIDADE"), QString::fromUtf8("Santa Luzia do Alvarim"));
        EXPECT_EQ(data->text(0, "TESO"), QString::fromUtf8("ANTÔNIO PEREIRA LIMA"));
        EXPECT_EQ(data->text(0, "SEC1"), QString::fromUtf8("PAULO ROBERTO ALVES"));
        Extenso ext;
        // The EXTENSO column must match extensoText of the same balance converted back to reais.
        EXPECT_EQ(data->text(0, "EXTENSO"), dmt02::Module::extensoText(expected / 100.0, ext));
    }
}

// The term prints as one document of one page, with the balance in words spelled out by
// extensoText.
TEST(Dmt02, PrintedTerm)
{
    ReportContext ctx = bankdata::onFixture(3);
    dmt02::Module m;
    reports::ReportJob job(m, ctx, QString());
    auto docs = reports::buildDocuments(m, ctx, job);
    ASSERT_EQ(docs.size(), 1u);
    const rpt::Document &doc = docs[0];
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = doc.texts(0);
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Termo de Verificação de Saldo em Caixa")));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Demonstrativo Nº 02")));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("ANEXO II - Demonstrativos")));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Instrução Normativa- TCE/CV Nº 009/2005")));
    const qint64 cents = bankdata::saldo("CX-PREF", ctx.DtFim) + bankdata::saldo("CX-CAM", ctx.DtFim);
    Extenso ext;
    const QString term = richText(doc);
    // The space before the comma is part of the expected text.
    EXPECT_TRUE(term.contains(QString::fromUtf8("Prefeito Municipal de Santa Luzia do Alvarim , os servidores abaixo assinados "
                                                "PAULO ROBERTO ALVES e")));
    EXPECT_TRUE(term.contains(QString::fromUtf8("Sr. ANTÔNIO PEREIRA LIMA, havendo")));
    EXPECT_TRUE(term.contains(QString::fromUtf8("é da ordem de ") + dmt02::Module::extensoText(cents / 100.0, ext) + " e que"));
    EXPECT_TRUE(term.contains(QString::fromUtf8("1º Secretário: PAULO ROBERTO ALVES")));
    // No '<' in the plain text means no markup tag leaked into the printed term.
    EXPECT_FALSE(term.contains("<"));
}
