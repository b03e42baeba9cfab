// Anexos XIII and XIV: statements as text, rows and amounts against the demo
// generator's model of the year (tests/support/extramodel), the printed page,
// and the agreement with Anexo XII's extra-budget lines.
#include "annexctx.h"
#include "displayformat.h"
#include "errors.h"
#include "extramodel.h"
#include "monthly/anexo_xii.h"
#include "monthly/anexo_xiii.h"
#include "monthly/anexo_xiv.h"
#include <gtest/gtest.h>
#include <map>

using annexctx::Selection;
using anexo_xiii::Modo;
using extramodel::ExtraRow;

// ---- Statements, written out from the report's definition ------------------

TEST(AnexoXIIISql, StatementsPerSelection)
{
    // The fields hold the case name for the trace, the selection, and the filter text expected in
    // every statement of both annexes.
    struct Case {
        const char *name;
        Selection sel;
        const char *f;
    } cases[] = {
        {"none", {}, ""},
        {"entity", {"2", "", ""}, " AND CONDIA.EMPRESA ='2' "},
        {"all", {"1", "004", "002"}, " AND CONDIA.EMPRESA ='1'  AND CONDIA.VINGRUPO = '004'  AND CONDIA.VINCODIGO = '002' "},
        // A typed quote is doubled: it cannot end the literal.
        {"quote", {"", "0'4", ""}, " AND CONDIA.VINGRUPO = '0''4' "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportContext ctx = annexctx::offline(1, c.sel); // January starts on the 2nd
        const QString f = QString::fromUtf8(c.f);
        // Balances before the period: credits and debits summed per account before the month's
        // first day, leaving out 3211 accounts. The filter sits before "group by" and supplies its
        // own trailing space; when it is empty, the date's trailing space is the one used.
        EXPECT_EQ(anexo_xiii::antSql(ctx), "select balco, titco, sum(credi) Credito, sum(debit) Debito from condia where substring(balco "
                                           "from 1 for 4) not like '3211%' and datae < '01/02/2017' " + f + "group by balco, titco");
        // The month's movement: credits as Inscricao and debits as Baixa, between the first and
        // last day of the month, both days included.
        EXPECT_EQ(anexo_xiii::movSql(ctx), "select balco, titco, sum(credi) as Inscricao, sum(debit) as Baixa from condia where "
                                           "substring(balco from 1 for 4) not like '3211%' and datae between '01/02/2017' and "
                                           "'01/31/2017' " + f + "group by balco, titco");
        // "Só Inscrição" lists the accounts with a credit greater than zero among 313 and 321 to
        // 324. "Inscrição e Baixa" drops the credit condition and the 313 prefix. Both end with
        // the filter and add nothing after it.
        EXPECT_EQ(anexo_xiii::analiticoSql(ctx, Modo::SoInscricao),
                  "select distinct condia.balco, condia.titco from condia where substring(balco from 1 for 4) not like '3211%' and "
                  "(condia.credi>0) and (condia.balco like '313%' or condia.balco like '321%' or condia.balco like '322%' or "
                  "condia.balco like '323%' or condia.balco like '324%')" + f);
        EXPECT_EQ(anexo_xiii::analiticoSql(ctx, Modo::InscricaoEBaixa),
                  "select distinct condia.balco, condia.titco from condia where substring(balco from 1 for 4) not like '3211%' and "
                  "(condia.balco like '321%' or condia.balco like '322%' or condia.balco like '323%' or condia.balco like '324%')" + f);

        // Anexo XIV keeps the 3211 accounts and casts its sums to DOUBLE PRECISION. The doubled
        // spaces in these expected texts must match exactly.
        EXPECT_EQ(anexo_xiv::antSql(ctx), "select condia.balco, condia.titco, cast(sum(debit) as DOUBLE PRECISION) as Debito, "
                                          "Cast(sum(credi) as DOUBLE PRECISION) as Credito from condia where condia.datae < "
                                          "'01/02/2017' " + f + "group by condia.balco, condia.titco");
        EXPECT_EQ(anexo_xiv::movSql(ctx), "select condia.balco, condia.titco, CAST(sum(credi) AS DOUBLE PRECISION)  as Inscricao, "
                                          "CAST(sum(debit) AS DOUBLE PRECISION) as Baixa from condia where condia.datae >= "
                                          "'01/02/2017' and condia.datae <= '01/31/2017' " + f + "group by condia.balco, condia.titco");
        // Here "Só Inscrição" asks for a debit greater than zero, and both modes keep 313.
        EXPECT_EQ(anexo_xiv::analiticoSql(ctx, Modo::SoInscricao),
                  "select distinct condia.balco, condia.titco  from condia where (condia.debit>0) and (condia.balco like '313%' or "
                  "condia.balco like '321%' or condia.balco like '322%' or condia.balco like '323%' or condia.balco like '324%')" + f);
        EXPECT_EQ(anexo_xiv::analiticoSql(ctx, Modo::InscricaoEBaixa),
                  "select distinct condia.balco, condia.titco  from condia where  (condia.balco like '313%' or condia.balco like "
                  "'321%' or condia.balco like '322%' or condia.balco like '323%' or condia.balco like '324%')" + f);
    }
}

// The mode comes from one option: left unset, "0" or its label gives Só Inscrição, "1" or its
// label gives Inscrição e Baixa, and "2" raises AppError.
TEST(AnexoXIIISql, ModeOption)
{
    ReportContext ctx = annexctx::offline(3);
    EXPECT_EQ(anexo_xiii::modo(ctx), Modo::SoInscricao);
    for (const char *v : {"0", "Só Inscrição"}) {
        // fromUtf8 is needed because the labels carry accented letters.
        ctx.options[anexo_xiii::kOption] = QString::fromUtf8(v);
        EXPECT_EQ(anexo_xiii::modo(ctx), Modo::SoInscricao) << v;
    }
    for (const char *v : {"1", "Inscrição e Baixa"}) {
        ctx.options[anexo_xiii::kOption] = QString::fromUtf8(v);
        EXPECT_EQ(anexo_xiii::modo(ctx), Modo::InscricaoEBaixa) << v;
    }
    ctx.options[anexo_xiii::kOption] = "2";
    EXPECT_THROW(anexo_xiii::modo(ctx), AppError);
}

// ---- Figures on the fixture -----------------------------------------------
// Expectations come from the generator's journal (tests/support/extramodel),
// never from the database.

namespace {

QString money(yearmodel::Cents c) { return DisplayFormat::formatDecimal(yearmodel::dec(c), "#,0.00;-#,0.00"); }

// Keeps the documents and the reports that own the dataset together. rows points into a Report
// held by a unique_ptr, and moving the vector of unique_ptrs keeps that address, so rows stays
// valid in the returned copy.
struct Built {
    std::vector<rpt::Document> docs;
    std::vector<std::unique_ptr<rpt::Report>> reports;
    const Dataset *rows = nullptr;
};

Built buildAnnex(reports::ReportModule &module, int month, Modo m, const Selection &s)
{
    Built b;
    ReportContext ctx = annexctx::onFixture(month, s);
    // The mode's number is written as the option text, the form that ModeOption shows the parser
    // reading.
    ctx.options[anexo_xiii::kOption] = QString::number(int(m));
    b.docs = annexctx::build(module, ctx, &b.reports);
    // Anexo XIII's rows are named "cdsAnalitico"; any other module's rows are read from
    // "qrAnalitico".
    b.rows = b.reports.front()->data(module.id() == "TFrmAnexo_XIII" ? "cdsAnalitico" : "qrAnalitico");
    return b;
}

// The report's rows by account, amounts in cents.
std::vector<ExtraRow> rowsOf(const Dataset &ds)
{
    // A map keyed by account sorts the rows by BALCO and exposes repeats. The model's lists must
    // follow the same order for the vector comparison to hold.
    std::map<QString, ExtraRow> byBalco;
    // Amounts become cents at scale 2, so 250,50 becomes 25050, the unit the model uses.
    auto cents = [&](int r, const char *f) { return ds.decimal(r, f).rescaled(2).units(); };
    for (int r = 0; r < ds.rowCount(); ++r) {
        const QString balco = ds.text(r, "BALCO");
        // Only an EXPECT: a repeated account is reported, and its later row replaces the earlier
        // one.
        EXPECT_FALSE(byBalco.count(balco)) << "account listed twice: " << balco.toStdString();
        EXPECT_FALSE(ds.text(r, "TITCO").isEmpty()) << balco.toStdString();
        byBalco[balco] = {balco, cents(r, "ANTERIOR"), cents(r, "INSCRICAO"), cents(r, "BAIXA"), cents(r, "ATUAL")};
    }
    std::vector<ExtraRow> out;
    for (const auto &[_, row] : byBalco)
        out.push_back(row);
    return out;
}


const int kMonths[] = {1, 3, 7, 12};
// The selections are: none, entities 1 and 3, fund link 001/001, and entity 2 with group 006 and
// no code.
const Selection kSelections[] = {{}, {"1", "", ""}, {"3", "", ""}, {"", "001", "001"}, {"2", "006", ""}};

}

TEST(AnexoXIIIFigures, RowsAndAmountsPerMonthModeAndSelection)
{
    anexo_xiii::Module xiii;
    anexo_xiv::Module xiv;
    // That makes 4 months, 5 selections and 2 modes, 40 combinations, each building both annexes.
    for (int month : kMonths) {
        for (const Selection &s : kSelections) {
            for (Modo m : {Modo::SoInscricao, Modo::InscricaoEBaixa}) {
                const bool both = m == Modo::InscricaoEBaixa;
                SCOPED_TRACE(QStringLiteral("month %1, mode %2, entity '%3', fund link '%4/%5'")
                                 .arg(month).arg(int(m)).arg(s.empresa, s.grupo, s.codigo).toStdString());
                const std::vector<ExtraRow> want13 = extramodel::anexoXIII(month, both, s);
                const std::vector<ExtraRow> want14 = extramodel::anexoXIV(month, both, s);
                // The Built returned by buildAnnex is a temporary that lasts only to the end of
                // this statement. rowsOf copies what it needs before the rows pointer dangles.
                EXPECT_EQ(rowsOf(*buildAnnex(xiii, month, m, s).rows), want13);
                EXPECT_EQ(rowsOf(*buildAnnex(xiv, month, m, s).rows), want14);
                // The data must show what the modes differ in.
                if (s.empresa.isEmpty() && s.grupo.isEmpty()) {
                    ASSERT_FALSE(want13.empty());
                    ASSERT_FALSE(want14.empty());
                }
            }
        }
    }
}

TEST(AnexoXIIIFigures, ModesListTheAccountsTheyShould)
{
    anexo_xiii::Module xiii;
    anexo_xiv::Module xiv;
    // Copies the account codes in dataset order, so the list outlives the temporary Built it was
    // read from.
    auto accounts = [](const Dataset &ds) {
        QStringList a;
        for (int r = 0; r < ds.rowCount(); ++r)
            a << ds.text(r, "BALCO");
        return a;
    };
    const QStringList so13 = accounts(*buildAnnex(xiii, 6, Modo::SoInscricao, {}).rows);
    const QStringList ib13 = accounts(*buildAnnex(xiii, 6, Modo::InscricaoEBaixa, {}).rows);
    const QStringList so14 = accounts(*buildAnnex(xiv, 6, Modo::SoInscricao, {}).rows);
    // Advances (313) are listed in "Só Inscrição" only; unpaid commitments of
    // earlier years (3211) never in Anexo XIII, but in Anexo XIV.
    EXPECT_TRUE(so13.contains("313101"));
    // This follows from the statements above: Anexo XIII's "Inscrição e Baixa" has no 313 prefix.
    EXPECT_FALSE(ib13.contains("313101"));
    for (const QStringList &l : {so13, ib13})
        for (const QString &a : l)
            EXPECT_FALSE(a.startsWith("3211")) << a.toStdString();
    // Only Anexo XIV's "Só Inscrição" is checked for 3211 accounts; its "Inscrição e Baixa" is not
    // built here.
    EXPECT_TRUE(so14.contains("321101"));
    EXPECT_TRUE(so14.contains("321102"));
    EXPECT_TRUE(so14.contains("313101"));
}

TEST(AnexoXIIIFigures, PrintedPageTotalsAndBaixaColumn)
{
    anexo_xiii::Module xiii;
    anexo_xiv::Module xiv;
    struct Case {
        reports::ReportModule *module;
        Modo m;
        int month;
        Selection sel;
        QString tit2;
    } cases[] = {
        {&xiii, Modo::SoInscricao, 3, {}, QString::fromUtf8("RELAÇÃO ANALÍTICA DE RECEITA EXTRA-ORÇAMENTÁRIA - MARçO DE 2017")},
        {&xiii, Modo::InscricaoEBaixa, 7, {"1", "", ""}, QString::fromUtf8("RELAÇÃO ANALÍTICA DE RECEITA EXTRA-ORÇAMENTÁRIA - JULHO DE 2017")},
        {&xiv, Modo::SoInscricao, 3, {}, QString::fromUtf8("RELAÇÃO ANALÍTICA DE DESPESA EXTRA-ORÇAMENTÁRIA DO MÊS DE MARçO DE 2017")},
        {&xiv, Modo::InscricaoEBaixa, 7, {"1", "", ""}, QString::fromUtf8("RELAÇÃO ANALÍTICA DE DESPESA EXTRA-ORÇAMENTÁRIA DO MÊS DE JULHO DE 2017")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tit2.toStdString() + (c.m == Modo::InscricaoEBaixa ? " (Inscrição e Baixa)" : " (Só Inscrição)"));
        const bool both = c.m == Modo::InscricaoEBaixa;
        const Built b = buildAnnex(*c.module, c.month, c.m, c.sel);
        // The module's address decides which model list the printed lines are compared with.
        const std::vector<ExtraRow> want = c.module == &xiii ? extramodel::anexoXIII(c.month, both, c.sel)
                                                              : extramodel::anexoXIV(c.month, both, c.sel);
        const QStringList texts = b.docs.front().allTexts();
        EXPECT_TRUE(texts.contains(c.tit2));
        EXPECT_TRUE(texts.contains("Baixa")); // the head stays in both modes
        const QList<QStringList> lines = annexctx::lines(b.docs.front());
        // Each account's line: blank amounts left out; Baixa only when processed.
        for (const ExtraRow &r : want) {
            const qsizetype at = annexctx::findLine(lines, r.balco);
            ASSERT_GE(at, 0) << r.balco.toStdString();
            QStringList amounts;
            // The amounts come in printed order: previous, registrations, write-offs and current.
            // Write-offs count as zero in "Só Inscrição", and zero cells are blank, so they are
            // dropped.
            for (yearmodel::Cents v : {r.anterior, r.inscricao, both ? r.baixa : 0, r.atual})
                if (v != 0)
                    amounts << money(v);
            // mid(2) skips the account code that findLine matched and the cell after it, leaving
            // only the amounts.
            EXPECT_EQ(lines[at].mid(2), amounts) << r.balco.toStdString();
        }
        ExtraRow total;
        for (const ExtraRow &r : want) {
            total.anterior += r.anterior;
            total.inscricao += r.inscricao;
            // Write-offs are summed in both modes, but the total is printed only when both is set.
            total.baixa += r.baixa;
            total.atual += r.atual;
        }
        const qsizetype t = annexctx::findLine(lines, "TOTAIS");
        ASSERT_GE(t, 0);
        // Unlike account lines, the totals line prints its zeros. In "Só Inscrição" it has four
        // cells: the label, previous, registrations and current.
        QStringList totals{"TOTAIS", money(total.anterior), money(total.inscricao)};
        if (both)
            totals << money(total.baixa);
        totals << money(total.atual);
        EXPECT_EQ(lines[t], totals);
        // The marker must not appear while the report has accounts.
        EXPECT_FALSE(texts.contains(anexo_xiii::kSemMovimento));
    }
}

TEST(AnexoXIIIFigures, NoAccountPrintsSemMovimento)
{
    // No entity 9 in the demo: no account, totals of zero and the marker.
    anexo_xiii::Module xiii;
    const Built b = buildAnnex(xiii, 3, Modo::SoInscricao, {"9", "", ""});
    EXPECT_EQ(b.rows->rowCount(), 0);
    const QList<QStringList> lines = annexctx::lines(b.docs.front());
    EXPECT_GE(annexctx::findLine(lines, anexo_xiii::kSemMovimento), 0);
    const qsizetype t = annexctx::findLine(lines, "TOTAIS");
    ASSERT_GE(t, 0);
    // Three "0,00" cells because this is "Só Inscrição", so no write-off total is printed.
    EXPECT_EQ(lines[t], QStringList({"TOTAIS", "0,00", "0,00", "0,00"}));
}

// ---- Agreement with Anexo XII ----------------------------------------------
// The same money seen from both systems of the journal: a deposit withheld is
// credited to 2431.. (Anexo XII " Depósitos", receipts) and to 3221..
// (Anexo XIII) on the same day; paying it over debits 2331.. (Anexo XII
// " Depósitos", payments) and 3221.. (Anexo XIV). Anexo XII is cumulative
// from January; Anexo XIII's opening balances of 1 January (deposits of the
// year before) have no financial counterpart, so the receipts side adds
// XIII's month registrations from January instead.

TEST(AnexoXIIIFigures, DepositsAgreeWithAnexoXII)
{
    anexo_xiii::Module xiii;
    anexo_xiv::Module xiv;
    // Returns the line's Valor2, or 0,00 when the side has no line with that account.
    auto xiiLine = [](const Dataset &side, const char *balco) {
        for (int r = 0; r < side.rowCount(); ++r)
            if (side.text(r, "balco") == balco)
                return side.decimal(r, "Valor2");
        return Decimal(0, 2);
    };
    // Sums at scale 4 across the 322 rows and rounds to 2 only at the comparison, so per-row
    // rounding cannot move the total.
    auto sumDeposits = [](const Dataset &ds, const char *field) {
        Decimal s(0, 4);
        for (int r = 0; r < ds.rowCount(); ++r)
            if (ds.text(r, "BALCO").startsWith("322"))
                s = s + ds.decimal(r, field).rescaled(4);
        return s;
    };
    for (const Selection &s : {Selection{}, Selection{"1", "", ""}, Selection{"", "001", "001"}}) {
        Decimal receivedToDate(0, 4);
        for (int month = 1; month <= 12; ++month) {
            SCOPED_TRACE(QStringLiteral("month %1, entity '%2', fund link '%3/%4'").arg(month).arg(s.empresa, s.grupo, s.codigo).toStdString());
            ReportContext ctx = annexctx::onFixture(month, s);
            const anexo_xii::Lados xii = anexo_xii::calcular(ctx);
            receivedToDate = receivedToDate + sumDeposits(*buildAnnex(xiii, month, Modo::SoInscricao, s).rows, "INSCRICAO");
            // Both sides are rounded to two places before comparing, as Valor2 and the sum may
            // differ in scale.
            EXPECT_EQ(receivedToDate.rescaled(2), xiiLine(*xii.receita, "243").rescaled(2));
            // Anexo XIV's "Só Inscrição" Mês Atual: everything paid over up to the month's end.
            const Decimal paid = sumDeposits(*buildAnnex(xiv, month, Modo::SoInscricao, s).rows, "Atual");
            EXPECT_EQ(paid.rescaled(2), xiiLine(*xii.despesa, "233").rescaled(2));
            // Checked only for the unfiltered selection after January, so that agreement is not
            // just zero equalling zero.
            if (s.empresa.isEmpty() && s.grupo.isEmpty() && month > 1) {
                EXPECT_FALSE(paid.isZero());
            }
        }
    }
}

// Unpaid commitments of earlier years: paying one debits 231101 and 3211..
// alike, but cancelling one (entry kind 38) debits 3211.. only. So Anexo
// XIV's Mês Atual of 3211 ("Só Inscrição") is Anexo XII's " Restos a Pagar"
// plus what was cancelled up to the month's end (from the generator's journal).
TEST(AnexoXIIIFigures, RestosAgreeWithAnexoXIIButForCancellations)
{
    anexo_xiv::Module xiv;
    for (const Selection &s : {Selection{}, Selection{"3", "", ""}}) {
        bool cancelledSome = false;
        for (int month : {1, 4, 8, 12}) {
            SCOPED_TRACE(QStringLiteral("month %1, entity '%2'").arg(month).arg(s.empresa).toStdString());
            ReportContext ctx = annexctx::onFixture(month, s);
            const anexo_xii::Lados xii = anexo_xii::calcular(ctx);
            // Stays 0,00 when the payments side has no "231" line.
            Decimal restos(0, 2);
            for (int r = 0; r < xii.despesa->rowCount(); ++r)
                if (xii.despesa->text(r, "balco") == "231")
                    restos = xii.despesa->decimal(r, "Valor2");
            yearmodel::Cents cancelled = 0;
            // The cancellations are taken from the generator's journal: kind 38 on 3211 accounts,
            // dated up to the period's end, and within the entity when one is selected. The fund
            // link is not filtered, and neither selection here sets one.
            for (const demodata::JLine &l : yearmodel::generator().journal())
                if (l.ie == 38 && l.balco.startsWith("3211") && l.date <= yearmodel::periodEnd(month) &&
                    (s.empresa.isEmpty() || s.empresa == QString::number(l.emp)))
                    cancelled += l.debit;
            cancelledSome = cancelledSome || cancelled != 0;
            const Built b = buildAnnex(xiv, month, Modo::SoInscricao, s);
            const Dataset &rows = *b.rows;
            // Summed at scale 4 and rounded once, as in the deposits test.
            Decimal debits(0, 4);
            for (int r = 0; r < rows.rowCount(); ++r)
                if (rows.text(r, "BALCO").startsWith("3211"))
                    debits = debits + rows.decimal(r, "Atual").rescaled(4);
            // The figures are cumulative up to each month's end, so sparse months need no running
            // sum.
            EXPECT_EQ(debits.rescaled(2), (restos.rescaled(2) + yearmodel::dec(cancelled)).rescaled(2));
        }
        // At least one checked month must include a cancellation, so the added term is really
        // exercised.
        EXPECT_TRUE(cancelledSome);
    }
}
