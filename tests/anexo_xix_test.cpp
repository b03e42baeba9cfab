// Anexo XIX: statements of the two print types, the reconciliation of each
// account on the fixture, and the signatures.
#include "bankdata.h"
#include "displayformat.h"
#include "errors.h"
#include "firebird.h"
#include "layout.h"
#include "monthly/anexo_xix.h"
#include <gtest/gtest.h>

namespace {
// Builds the exact expected text for March, the month every case passes to bankdata::offline:
// first is the print-type condition and f the selection filters, and the closing-date clause is
// always appended, so an account closed on the month's last day still qualifies.
QString statement(const QString &first, const QString &f)
{
    return "SELECT OC.*,BC.NOME NOMEBANCO,CP.TITCO FROM  CONCILIA('03/31/2017') OC LEFT JOIN DESCON DC ON DC.CONTA=OC.CONTA "
           "LEFT JOIN BANCOS BC ON BC.BANCO=DC.BANCO LEFT JOIN CONPLA_VAXO CP ON CP.BALCO=DC.BALCO AND CP.EMPRESA = DC.EMPRESA "
           "WHERE " +
           first + f + " AND (DC.DATA_ENCERRA >= '03/31/2017' OR DC.DATA_ENCERRA IS NULL) ";
}
// Divides by 100.0 so the pattern receives currency units rather than cents, and its second
// section supplies the minus sign for negative balances.
QString money(qint64 cents) { return DisplayFormat::formatNumber(cents / 100.0, "#,0.00;-#,0.00"); }
}

TEST(AnexoXIX, StatementsOfBothTypes)
{
    // Todas keeps every account that has a CONTA, while Abertura keeps only those whose DTLAN is
    // on or before the month's end.
    const QString todas = "DC.CONTA IS NOT NULL ", abertura = "DC.DTLAN<='03/31/2017' ";
    // With all three filters the clauses come in the order entity, group, code, each with its own
    // surrounding spaces, so joining them leaves double spaces that the expected text must repeat.
    const QString all = " AND DC.EMPRESA ='1'  AND DC.VINGRUPO = '001'  AND DC.VINCODIGO = '001' ";
    struct Case {
        anexo_xix::Module::Tipo tipo;
        bankdata::Selection sel;
        QString first, f;
    } cases[] = {
        {anexo_xix::Module::Tipo::Todas, {}, todas, ""},
        {anexo_xix::Module::Tipo::Abertura, {}, abertura, ""},
        {anexo_xix::Module::Tipo::Todas, {"1", "", ""}, todas, " AND DC.EMPRESA ='1' "},
        {anexo_xix::Module::Tipo::Todas, {"", "001", ""}, todas, " AND DC.VINGRUPO = '001' "},
        {anexo_xix::Module::Tipo::Todas, {"", "", "001"}, todas, " AND DC.VINCODIGO = '001' "},
        {anexo_xix::Module::Tipo::Todas, {"1", "001", "001"}, todas, all},
        {anexo_xix::Module::Tipo::Abertura, {"1", "001", "001"}, abertura, all},
    };
    // An empty field in the selection adds no clause at all.
    for (const Case &c : cases)
        EXPECT_EQ(anexo_xix::Module::sqlText(bankdata::offline(3, c.sel), c.tipo), statement(c.first, c.f));
    // The prompt is compared character for character, including the "\r" separators between its
    // lines.
    EXPECT_EQ(anexo_xix::Module::questionText(), QString::fromUtf8("Escolha abaixo o tipo de impressão de concilicação \r1-Todas as "
                                                          "contas\r2-Só contas com data de abertura dentro do periodo"));
}

TEST(AnexoXIX, PrintTypeOption)
{
    struct Case {
        const char *value;
        bool ok;
        anexo_xix::Module::Tipo tipo;
    } cases[] = {{"", true, anexo_xix::Module::Tipo::Todas},      {"1", true, anexo_xix::Module::Tipo::Todas},
                 {"Todas", true, anexo_xix::Module::Tipo::Todas}, {"2", true, anexo_xix::Module::Tipo::Abertura},
                 {"abertura", true, anexo_xix::Module::Tipo::Abertura}, {"3", false, anexo_xix::Module::Tipo::Todas}};
    // The empty string, "1" and "Todas" all give Todas, while "2" and "abertura" give Abertura; t
    // is checked only on success because its value after a rejected input is not part of the
    // contract.
    for (const Case &c : cases) {
        anexo_xix::Module::Tipo t = anexo_xix::Module::Tipo::Todas;
        EXPECT_EQ(anexo_xix::Module::parseTipo(c.value, &t), c.ok) << c.value;
        if (c.ok) {
            EXPECT_EQ(t, c.tipo) << c.value;
        }
    }
    // An option that parseTipo rejects makes build throw AppError instead of falling back to
    // Todas.
    ReportContext ctx = bankdata::offline(3);
    ctx.options[anexo_xix::Module::kOption] = "9";
    anexo_xix::Module m;
    reports::ReportJob job(m, ctx, QString());
    EXPECT_THROW(m.build(ctx, job), AppError);
}

TEST(AnexoXIX, ReconciliationOnFixture)
{
    struct Case {
        int month;
        const char *tipo;
        bankdata::Selection sel;
    } cases[] = {{3, "1", {}}, {3, "2", {}}, {6, "1", {}}, {7, "1", {}}, {12, "2", {"3", "", ""}}, {4, "1", {}}};
    // For each case, the expected accounts come from bankdata's own account list rather than from
    // the report.
    for (const Case &c : cases) {
        ReportContext ctx = bankdata::onFixture(c.month, c.sel);
        ctx.options[anexo_xix::Module::kOption] = c.tipo;
        // Accounts: opened by the month's end, not closed before it.
        QStringList contas;
        // Cash accounts are left out, and the date test mirrors the statement's DTLAN and
        // DATA_ENCERRA clauses.
        for (const bankdata::Conta &k : bankdata::contas())
            if (!bankdata::isCash(k) && k.opened <= ctx.DtFim && (!k.closed.isValid() || k.closed >= ctx.DtFim) &&
                bankdata::selected(k, c.sel))
                contas << k.conta;
        // Sorting lets page p be checked against contas[p], which requires the report to print its
        // accounts in ascending order.
        contas.sort();
        anexo_xix::Module m;
        reports::ReportJob job(m, ctx, QString());
        auto docs = reports::buildDocuments(m, ctx, job);
        ASSERT_EQ(docs.size(), 1u);
        const rpt::Document &doc = docs[0];
        // One account per page (the fixture's accounts fit on one).
        ASSERT_EQ(doc.pageCount(), contas.size()) << c.month;
        const auto cheques = bankdata::chequesPendentes(ctx.DtFim);
        for (int p = 0; p < doc.pageCount(); ++p) {
            const QString conta = contas[p];
            const QStringList t = doc.texts(p);
            EXPECT_TRUE(t.contains(conta)) << conta.toStdString();
            EXPECT_TRUE(t.contains(QString::fromUtf8("RECONCILIAÇÃO BANCÁRIA - ") + ctx.monthNameForTitle() + " DE 2017"));
            // Both book and pending amounts are in cents, and money formats them the way the page
            // does.
            const qint64 livro = bankdata::saldo(conta, ctx.DtFim);
            qint64 pendente = 0;
            int n = 0;
            for (const auto &q : cheques)
                if (q.conta == conta) {
                    pendente += q.cents;
                    ++n;
                    EXPECT_TRUE(t.contains(money(q.cents))) << q.cheqn.toStdString();
                }
            ASSERT_TRUE(t.contains("Saldo cont\u00e1bil"));
            EXPECT_EQ(t.at(t.indexOf("Saldo cont\u00e1bil") + 1), money(livro)) << conta.toStdString();
            ASSERT_TRUE(t.contains("Saldo banc\u00e1rio"));
            // The value printed right after each label is its figure; the bank balance is the book
            // balance plus pending cheques, so 1000.00 with cheques of 150.00 and 50.00 must read
            // 1200.00.
            EXPECT_EQ(t.at(t.indexOf("Saldo banc\u00e1rio") + 1), money(livro + pendente)) << conta.toStdString();
            // Exactly one "Cheque nº " text per pending cheque of this account, no more and no
            // fewer.
            EXPECT_EQ(t.filter(QString::fromUtf8("Cheque nº ")).size(), n) << conta.toStdString();
        }
        // Signatures at the end: mayor and treasurer of the settings record.
        const QStringList last = doc.texts(doc.pageCount() - 1);
        // The signatures are looked for only on the last page.
        for (const char *s : {"JOSÉ CARLOS DA SILVA", "PREFEITO MUNICIPAL", "ANTÔNIO PEREIRA LIMA", "TESOUREIRO"})
            EXPECT_TRUE(last.contains(QString::fromUtf8(s))) << s;
    }
}
