// Anexos XVIII and XVII: statements, the detail and the term on the fixture,
// and the cross-checks with Anexo XII.
#include "bankdata.h"
#include "yearmodel.h"
#include "displayformat.h"
#include "errors.h"
#include "firebird.h"
#include "layout.h"
#include "monthly/anexo_xii.h"
#include "monthly/anexo_xviii.h"
#include <gtest/gtest.h>

namespace {
// Builds the expected detail query. e bounds the cash-book lines by the period's end; s requires
// the account to be open by the period's start and not closed before it. The filter f sits
// directly before "group by" with no separator, so every non-empty filter in the cases ends with a
// blank. An empty filter still works, because ") " ends with a blank.
QString analitico(const QString &e, const QString &s, const QString &f)
{
    return "select bc.banco, bc.sigla, oc.conta, dc.recur, (sum(oc.credi)-sum(oc.debit)) Total from ordcai oc inner join descon dc "
           "on oc.conta = dc.conta inner join bancos bc on bc.banco = dc.banco where oc.dtlan <= '" +
           e + "'  and dc.dtlan <= '" + s + "'  and ( dc.data_encerra >= '" + s + "' or dc.data_encerra is null ) " + f + "group by bc.banco, bc.sigla, oc.conta, dc.recur";
}
// Same account and date conditions as the detail, but with no bank join and no grouping, so the
// query returns a single signed sum of credits minus debits.
QString total(const QString &e, const QString &s, const QString &f)
{
    return "select (sum(ordcai.credi)-sum(ordcai.debit)) Total from ordcai inner join descon dc on dc.conta = ordcai.conta where "
           "ordcai.dtlan <= '" +
           e + "'  and dc.dtlan <= '" + s + "'  and ( dc.data_encerra >= '" + s + "' or dc.data_encerra is null ) " + f;
}

// Accounts of the detail, by the annex's own account conditions; an account
// without a cash-book line up to the month's end has no row.
bool inDetail(const bankdata::Conta &c, const ReportContext &ctx, const bankdata::Selection &sel)
{
    // Set if any generator cash row of this account falls on or before the month's end. The |=
    // makes the row order irrelevant.
    bool moved = false;
    for (const demodata::CashRow &r : yearmodel::generator().cash())
        moved |= r.conta == c.conta && r.date <= ctx.DtFim;
    // For example, an account opened on 15/03 is not in March's detail, because 15/03 is after
    // dtIni (01/03).
    return moved && c.opened <= ctx.dtIni &&
           (!c.closed.isValid() || c.closed >= ctx.dtIni) && bankdata::selected(c, sel);
}

// Converts integer cents to units before formatting, so -250 cents becomes -2.50, which the second
// section of the pattern prints with its minus sign.
QString money(qint64 cents) { return DisplayFormat::formatNumber(cents / 100.0, "#,0.00;-#,0.00"); }
}

TEST(AnexoXVIII, StatementsForEachSelection)
{
    // Dates in e and s are month/day/year; f is the filter text that the selection must produce
    // inside both statements.
    struct Case {
        int month;
        bankdata::Selection sel;
        QString e, s, f;
    } cases[] = {
        {3, {}, "03/31/2017", "03/01/2017", ""},
        // January's period starts on the 2nd.
        {1, {}, "01/31/2017", "01/02/2017", ""},
        {3, {"1", "", ""}, "03/31/2017", "03/01/2017", " AND dc.EMPRESA ='1' "},
        {3, {"", "004", ""}, "03/31/2017", "03/01/2017", " AND dc.VINGRUPO = '004' "},
        {3, {"", "", "002"}, "03/31/2017", "03/01/2017", " AND dc.VINCODIGO = '002' "},
        {3, {"1", "004", "002"}, "03/31/2017", "03/01/2017", " AND dc.EMPRESA ='1'  AND dc.VINGRUPO = '004'  AND dc.VINCODIGO = '002' "},
        {3, {"", "   ", ""}, "03/31/2017", "03/01/2017", ""},
    };
    for (const Case &c : cases) {
        // An offline context is enough, since only the SQL text is compared. The filter is
        // streamed on failure to tell the cases apart.
        const ReportContext ctx = bankdata::offline(c.month, c.sel);
        EXPECT_EQ(anexo_xviii::Module::analiticoSql(ctx), analitico(c.e, c.s, c.f)) << c.f.toStdString();
        EXPECT_EQ(anexo_xviii::Module::totalSql(ctx), total(c.e, c.s, c.f)) << c.f.toStdString();
    }
}

TEST(AnexoXVIII, TermSentenceAndDate)
{
    // The head states the period's end, 31 March 2017, and every case differs only in the amount.
    const ReportContext ctx = bankdata::offline(3);
    anexo_xviii::Module m;
    const QString tail = QString::fromUtf8(
        ", conforme discriminamos no ANEXO XVIII - Quadro de Detalhamento por Conta Bancária que integra o PRESENTE TERMO.");
    const QString head = QString::fromUtf8("         Em 31 de março de 2017, procedeu-se a apuração de saldo das operações registradas "
                                           "até a data, que acusa a existência de R$ ");
    // Zero in words as Demonstrativos II and IV word it.
    EXPECT_EQ(m.termoText(ctx, 0), head + "0,00 (zero reais)" + tail);
    // A tenth of a cent rounds to 0,00 and is worded exactly like zero.
    EXPECT_EQ(m.termoText(ctx, 0.001), head + "0,00 (zero reais)" + tail);
    EXPECT_EQ(m.termoText(ctx, 1234.56),
              head + QString::fromUtf8("1.234,56 ( um mil, duzentos e trinta e quatro reais e cinquenta e seis centavos )") + tail);
    // Negative: the sign in figures, the absolute value in words.
    EXPECT_EQ(m.termoText(ctx, -2500000), head + QString::fromUtf8("-2.500.000,00 ( dois milhões e quinhentos mil reais )") + tail);
    // "CV, ", then the weekday, the day without a leading zero, the month name and the year. 1
    // January 2017 checks a Sunday and a one-digit day.
    EXPECT_EQ(anexo_xviii::Module::dataText(ctx.DtFim), QString::fromUtf8("CV, sexta-feira, 31 de março de 2017"));
    EXPECT_EQ(anexo_xviii::Module::dataText(QDate(2017, 1, 1)), QString::fromUtf8("CV, domingo, 1 de janeiro de 2017"));
}

TEST(AnexoXVIII, SignatoriesFallBack)
{
    // Fake cadcli with one row of accountant and authorizer names and roles; it is the fallback
    // source for the authorizer.
    Dataset cadcli;
    for (const char *f : {"contabn", "contabc", "autorizn", "autorizc"})
        cadcli.addField(f, FieldType::String, 30);
    cadcli.appendRow({"ANA", "CONTADORA", "JOSE", "PREFEITO"});
    Dataset autorizador;
    autorizador.addField("nome", FieldType::String, 50);
    autorizador.addField("cargo", FieldType::String, 50);
    // Each call yields a fake query function for one case. It captures the datasets by reference,
    // which stay alive for the whole loop. Any SQL other than the two known statements fails the
    // EXPECT.
    auto query = [&](bool table, bool rows) {
        return [&, table, rows](const QString &sql) -> Dataset {
            if (sql == "select * from cadcli")
                return cadcli;
            EXPECT_EQ(sql, "select nome,cargo from tabautorizador");
            // A missing table is simulated by the same error a database would raise. The third
            // case only passes if signatories handles this error itself.
            if (!table)
                throw AppError("Table unknown TABAUTORIZADOR");
            Dataset d = autorizador;
            if (rows)
                d.appendRow({"MARIA", "ORDENADORA"});
            return d;
        };
    };
    struct Case {
        bool table, rows;
        const char *nome, *cargo;
    } cases[] = {{true, true, "MARIA", "ORDENADORA"}, {true, false, "JOSE", "PREFEITO"}, {false, false, "JOSE", "PREFEITO"}};
    for (const Case &c : cases) {
        const auto s = anexo_xviii::Module::signatories(query(c.table, c.rows));
        EXPECT_EQ(s.contabn, "ANA");
        EXPECT_EQ(s.contabc, "CONTADORA");
        EXPECT_EQ(s.autorizn, c.nome);
        EXPECT_EQ(s.autorizc, c.cargo);
    }
}

TEST(AnexoXVIII, DetailAndTermOnFixture)
{
    struct Case {
        int month;
        bankdata::Selection sel;
    } cases[] = {{3, {}}, {1, {}}, {5, {}}, {6, {}}, {7, {}}, {12, {}}, {3, {"3", "", ""}}, {5, {"1", "004", "002"}}};
    // 67890-1, closed on 30/06, holds money from March: listed from March to June.
    ASSERT_NE(bankdata::saldo("67890-1", bankdata::onFixture(3, {}).DtFim), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.month);
        ReportContext ctx = bankdata::onFixture(c.month, c.sel);
        // Expected figures: a subtotal per bank code, the grand total, and the account numbers
        // that must appear in the detail.
        QMap<QString, qint64> perBank;
        QStringList contas;
        qint64 grand = 0;
        for (const bankdata::Conta &k : bankdata::contas())
            if (inDetail(k, ctx, c.sel)) {
                const qint64 s = bankdata::saldo(k.conta, ctx.DtFim);
                perBank[k.banco] += s;
                grand += s;
                contas << k.conta;
            }
        anexo_xviii::Module m;
        reports::ReportJob job(m, ctx, QString());
        auto docs = reports::buildDocuments(m, ctx, job);
        // The detail is the first document and the term is the second.
        ASSERT_EQ(docs.size(), 2u);
        const QStringList det = docs[0].allTexts();
        for (const QString &k : contas) {
            EXPECT_TRUE(det.contains(k)) << k.toStdString();
            EXPECT_TRUE(det.contains(money(bankdata::saldo(k, ctx.DtFim)))) << k.toStdString();
        }
        for (auto it = perBank.begin(); it != perBank.end(); ++it)
            EXPECT_TRUE(det.contains(money(it.value()))) << it.key().toStdString();
        ASSERT_TRUE(det.contains("TOTAL GERAL"));
        // Relies on allTexts keeping the layout order, so the value printed right after the label
        // is the grand total.
        EXPECT_EQ(det.at(det.indexOf("TOTAL GERAL") + 1), money(grand)) << c.month;
        EXPECT_TRUE(det.contains(QString::fromUtf8("QUADRO DE DETALHAMENTO POR CONTA BANCÁRIA - ") +
                                 ctx.monthNameForTitle() + " DE 2017"));

        // The term states the same total: Anexo XVII = Anexo XVIII.
        const QStringList termo = docs[1].allTexts();
        // The sentence is read from the term report's memo element. This checks that the term's
        // amount in figures and in words is the detail's grand total, with the words built from
        // the absolute value.
        const QString memo = job.reports()[1]->find("ppMemo1")->text;
        EXPECT_FALSE(termo.filter("procedeu-se").isEmpty());
        EXPECT_TRUE(memo.contains("R$ " + DisplayFormat::formatNumber(grand / 100.0, ",0.00;-,0.00") + " ( " +
                                  valorPorExtenso(std::abs(grand) / 100.0) + " )"))
            << memo.toStdString();
        EXPECT_TRUE(termo.contains(QString::fromUtf8("TERMO DE CONFERÊNCIA DE SALDO")));
        EXPECT_TRUE(termo.contains(QString::fromUtf8("PREFEITURA MUNICIPAL DE SANTA LUZIA")));
        EXPECT_TRUE(termo.contains(anexo_xviii::Module::dataText(ctx.DtFim)));
        EXPECT_TRUE(termo.contains(QString::fromUtf8("ANA PAULA FERREIRA")));
        EXPECT_TRUE(termo.contains(QString::fromUtf8("JOSÉ CARLOS DA SILVA")));
        EXPECT_TRUE(termo.contains(QString::fromUtf8("PREFEITO MUNICIPAL")));
    }
}

// The grand total states the money that Anexo XII's closing "Disponível"
// (251) states, every month and under every selection of fund link: both
// equal the balances of the selected accounts in the generator's cash book.
// The treasury's cash is listed under bank "000", so it counts on both.
TEST(AnexoXVIII, GrandTotalEqualsAnexoXIIDisponivel)
{
    // Selections: none, entities 1 and 3, each group, each group and code pair, each distinct code
    // alone, and one mixed triple.
    std::vector<bankdata::Selection> selections{{}, {"1", "", ""}, {"3", "", ""}};
    QStringList codes;
    for (const QVariantMap &g : yearmodel::generator().rowsOf("VINGRUPO"))
        selections.push_back({"", g.value("VINGRUPO").toString(), ""});
    for (const QVariantMap &c : yearmodel::generator().rowsOf("VINCODIGO")) {
        selections.push_back({"", c.value("VINGRUPO").toString(), c.value("VINCODIGO").toString()});
        codes << c.value("VINCODIGO").toString();
    }
    // The same code can appear under several groups, so duplicates are removed to test each code
    // alone only once.
    codes.removeDuplicates();
    for (const QString &c : codes)
        selections.push_back({"", "", c});
    selections.push_back({"3", "004", "003"});
    for (const bankdata::Selection &sel : selections) {
        for (int month = 1; month <= 12; ++month) {
            SCOPED_TRACE(QStringLiteral("month %1 entity '%2' link '%3/%4'").arg(month).arg(sel.empresa, sel.grupo, sel.codigo).toStdString());
            ReportContext ctx = bankdata::onFixture(month, sel);
            // An account opened within the month has money in the journal
            // but no line in the annex until the next month.
            bool openedLater = false;
            qint64 expected = 0;
            for (const bankdata::Conta &k : bankdata::contas()) {
                // Accumulated over every account, not only the selected ones, so a month with any
                // account opened after its first day is skipped for all selections.
                openedLater |= k.opened > ctx.dtIni && k.opened <= ctx.DtFim;
                if (bankdata::selected(k, sel))
                    expected += bankdata::saldo(k.conta, ctx.DtFim);
            }
            if (openedLater)
                continue;
            anexo_xviii::Module m;
            reports::ReportJob job(m, ctx, QString());
            m.build(ctx, job);
            // The detail's rows are summed as Decimal, which avoids floating-point drift before
            // comparing in cents.
            const Dataset *det = job.reports()[0]->data("cdsAnalitico");
            ASSERT_NE(det, nullptr);
            Decimal grand;
            for (int i = 0; i < det->rowCount(); ++i)
                grand += det->decimal(i, "TOTAL");

            const anexo_xii::Lados l = anexo_xii::calcular(ctx);
            Decimal disponivel;
            bool closing = false;
            // closing turns true at the first "25" row and stays true. Only a "251" row at or
            // after it is taken, so any earlier "251" row is ignored, and the last qualifying row
            // wins.
            for (int i = 0; i < l.despesa->rowCount(); ++i) {
                const QString balco = l.despesa->text(i, "balco");
                closing |= balco == "25";
                if (closing && balco == "251")
                    disponivel = l.despesa->decimal(i, "Valor2");
            }
            // rescaled(2).units() turns the Decimal into integer cents, the unit that saldo
            // returns.
            EXPECT_EQ(grand.rescaled(2).units(), expected);
            EXPECT_EQ(disponivel.rescaled(2).units(), expected);
            EXPECT_GE(expected, 0);
        }
    }
}
