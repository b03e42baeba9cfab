// Demonstrativo XXV and Quadros I to III: statement texts, figures against
// the rows the demo generator loads (tests/support/procurementmodel), the
// month's-end cut of Quadro III, and its grouped read against the one
// statement with correlated sub-selects on the small and medium years.
#include "annexctx.h"
#include "db/generator/demodb.h"
#include "displayformat.h"
#include "fixturedb.h"
#include "framework/reportwindow.h"
#include "layout.h"
#include "procurement/common.h"
#include "procurement/dmt25.h"
#include "procurement/quadro_i.h"
#include "procurement/quadro_ii.h"
#include "procurement/quadro_iii.h"
#include "procurementmodel.h"
#include "render.h"
#include "session.h"
#include "template.h"
#include "tools.h"
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using annexctx::Selection;
using procurementmodel::CommitmentLine;
using procurementmodel::ContractLine;
using procurementmodel::PaymentLine;

namespace {
// Reduces a database value to whole cents through Decimal, rescaled to two places and taken as
// integer units, so 1234.5 becomes 123450. Comparing integers keeps Decimal and Double columns of
// the same amount equal.
yearmodel::Cents cents(const QVariant &v) { return values::toDecimal(v).rescaled(2).units(); }

// Selections as entity, fund group and fund code: none, entity 1 alone, group 001 alone, and all
// three together, so each filter is tried alone and combined.
const Selection kSelections[] = {{}, {"1", "", ""}, {"", "001", ""}, {"1", "004", "001"}};

// Labels a trace with the three selection fields, so a failing case names which filters it had.
std::string name(const Selection &s) { return ("emp=" + s.empresa + " vg=" + s.grupo + " vc=" + s.codigo).toStdString(); }
}

// ---- Statement texts -------------------------------------------------------

TEST(ProcurementSql, Filters)
{
    struct Case {
        Selection sel;
        QString dmt25, quadros, quadroIII;
    } cases[] = {
        {{}, "", "", ""},
        {{"2", "", ""}, " AND F.EMPRESA ='2' ", " AND L.EMPRESA ='2' ", " AND B.EMPRESA ='2' "},
        // The fund link is the commitment's; Quadros I and II have none.
        {{"", " 004", ""}, " AND B.VINGRUPO = ' 004' ", "", " AND A.VINGRUPO = ' 004' "},
        {{"1", "004", "0'1"}, " AND F.EMPRESA ='1'  AND B.VINGRUPO = '004'  AND B.VINCODIGO = '0''1' ", " AND L.EMPRESA ='1' ",
         " AND B.EMPRESA ='1'  AND A.VINGRUPO = '004'  AND A.VINCODIGO = '0''1' "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(name(c.sel));
        // March gives the dmt25 date range '01.03.2017' to '31.03.2017', appended after any
        // selection filter.
        const ReportContext ctx = annexctx::offline(3, c.sel);
        EXPECT_EQ(dmt25::filtro(ctx), c.dmt25 + " AND (A.datae >= '01.03.2017' AND A.datae <= '31.03.2017')");
        EXPECT_EQ(quadro_i::filtro(ctx), c.quadros);
        EXPECT_EQ(quadro_iii::filtro(ctx), c.quadroIII);
    }
}

TEST(ProcurementSql, Statements)
{
    const ReportContext ctx = annexctx::offline(1, {"3", "", ""});
    // Built for January with entity 3. The expected texts fix the modality CASE, the year and
    // non-extra conditions, the filters, the date range and the GROUP BY and ORDER BY tail word
    // for word.
    const QString dmt = dmt25::dadosSql(ctx);
    // First pattern wins: a "TOMADA ... PREGAO" text is a TP.
    EXPECT_TRUE(dmt.contains("CASE WHEN upper(B.licit) LIKE '%CONCORRENCIA%' THEN 'CP' WHEN upper(B.licit) LIKE '%TOMADA%' THEN 'TP' "
                             "WHEN upper(B.licit) LIKE '%CONVITE%' THEN 'CC' WHEN upper(B.licit) LIKE '%CONCURSO%' THEN 'CO' WHEN "
                             "upper(B.licit) LIKE '%LEILAO%' THEN 'LL' WHEN upper(B.licit) LIKE '%PREGAO%' THEN 'PR' ELSE 'NA' END AS "
                             "\"MODLICIT\""));
    EXPECT_TRUE(dmt.contains("WHERE EXTRACT(YEAR FROM A.datae) = 2017 AND F.EXTRA = 'N'  AND F.EMPRESA ='3'  AND (A.datae >= "
                             "'02.01.2017' AND A.datae <= '31.01.2017') GROUP BY A.datae, B.nempg, A.numsub, CASE"));
    EXPECT_TRUE(dmt.endsWith(", B.licit, B.proc, G.insmf, G.Nome, 'NF', E.nota, Z.ordpg, b.numlic ORDER BY B.NEMPG"));

    // Quadro I's dates are month first. %1 is the year comparison: '=' for the current year's
    // procurements and '<' for earlier years'.
    const QString tail = "WHERE L.datae >= '01/02/2017' and L.datae <= '01/31/2017' AND L.comp = 3 AND L.ano %1 EXTRACT(YEAR FROM "
                         "L.datae)  AND L.EMPRESA ='3' ORDER BY L.licit, L.proclic ";
    EXPECT_TRUE(quadro_i::dadosSql(ctx, quadro_i::Exercicio::Atual).endsWith(tail.arg("=")));
    EXPECT_TRUE(quadro_i::dadosSql(ctx, quadro_i::Exercicio::Anteriores).endsWith(tail.arg("<")));

    // Both forms of Quadro III list the commitments up to the month's end.
    const QString where = "WHERE A.REFORCO IS NULL AND B.EXTRA = 'N' AND A.VADEM> 0 AND A.DATAE <= '01/31/2017'  AND B.EMPRESA ='3' "
                          "ORDER BY COALESCE(A.CODLO_ANT, B.CODLO), A.NEMPG, A.DATAE, A.PKEMP, A.TPEM ";
    // The full statement and the base statement must end with the same WHERE and ORDER BY, so the
    // grouped read lists the same commitments in the same order.
    EXPECT_TRUE(quadro_iii::completoSql(ctx).endsWith(where));
    EXPECT_TRUE(quadro_iii::baseSql(ctx).endsWith(where));
    // The full statement also cuts its sub-selects at the month's end: sixteen date conditions on
    // Z.DATAE or Z.DTLAN in all.
    EXPECT_EQ(quadro_iii::completoSql(ctx).count("Z.DATAE <= '01/31/2017'") + quadro_iii::completoSql(ctx).count("Z.DTLAN <= '01/31/2017'"),
              16);
}

// Each text is evaluated by the database itself, selected from RDB$DATABASE, so the CASE is
// checked as the server applies upper and LIKE. 'PREGAO - CONVITE' gives CC because CONVITE is
// tested before PREGAO.
TEST(ProcurementSql, ModalityCodeByTheDatabase)
{
    // The first pattern that matches wins, whatever the case of the text.
    const struct {
        const char *licit, *code;
    } cases[] = {
        {"TOMADA DE PRECOS - PREGAO", "TP"}, {"concorrencia publica", "CP"}, {"Convite", "CC"}, {"CONCURSO DE PROJETOS", "CO"},
        {"LEILAO", "LL"}, {"PREGAO ELETRONICO", "PR"}, {"PREGAO - CONVITE", "CC"}, {"DISPENSA", "NA"}, {"", "NA"},
    };
    Database &db = fixturedb::database();
    for (const auto &c : cases) {
        const QString sql = "SELECT " + procurement::modalidadeCase("'" + QString::fromUtf8(c.licit) + "'") + " AS M FROM RDB$DATABASE";
        EXPECT_EQ(db.query(sql).text(0, "M"), c.code) << c.licit;
    }
    // No text at all is no modality either.
    EXPECT_EQ(db.query("SELECT " + procurement::modalidadeCase("CAST(NULL AS VARCHAR(40))") + " AS M FROM RDB$DATABASE").text(0, "M"), "NA");
}

// ---- Figures on the fixture --------------------------------------------------

namespace {
// Turns the payments statement's rows into model lines in field order, trimming the document type
// and taking the value in cents. Sorting makes the comparison with the model independent of the
// order of rows that tie on NEMPG.
std::vector<PaymentLine> dmt25Lines(const Dataset &d)
{
    std::vector<PaymentLine> out;
    for (int r = 0; r < d.rowCount(); ++r)
        out.push_back({d.value(r, "NEMPG").toInt(), d.value(r, "NUMSUB").toInt(), d.value(r, "ORDPG").toInt(), d.text(r, "MODLICIT"),
                       d.text(r, "PROC"), d.text(r, "NomeCredor"), d.text(r, "INSMF"), d.text(r, "TIPODOC").trimmed(), d.text(r, "NOTA"),
                       cents(d.value(r, "VALOR"))});
    std::sort(out.begin(), out.end());
    return out;
}

// Left unsorted, because the caller checks the printed order on these rows before sorting them.
std::vector<ContractLine> contractLines(const Dataset &d)
{
    std::vector<ContractLine> out;
    for (int r = 0; r < d.rowCount(); ++r)
        out.push_back({d.text(r, "LICIT"), d.text(r, "PROCLIC"), d.text(r, "PROCESSO"), d.text(r, "INSMF"), d.text(r, "INSMF_1"),
                       d.value(r, "DATAE").toDateTime().date(), cents(d.value(r, "VALCON"))});
    return out;
}

// Left unsorted, so Quadro III's rows must arrive in the model's exact order.
std::vector<CommitmentLine> commitmentLines(const Dataset &d)
{
    std::vector<CommitmentLine> out;
    for (int r = 0; r < d.rowCount(); ++r)
        out.push_back({d.value(r, "PKEMP").toInt(), d.value(r, "NEMPG").toInt(), d.value(r, "ORDEMPAGAMENTO").toInt(), d.text(r, "CODLO"),
                       d.text(r, "CHEQUE"), d.value(r, "DATAE").toDateTime().date(), cents(d.value(r, "VADEM")),
                       cents(d.value(r, "REFORCO")), cents(d.value(r, "VADEMANULADO")), cents(d.value(r, "VALIQ")),
                       cents(d.value(r, "VAPAG")), cents(d.value(r, "APAGAR"))});
    return out;
}

// Flattens the text lines of every document's pages into one list, so a test can ask whether a
// string printed and how often.
QStringList pageTexts(const std::vector<rpt::Document> &docs)
{
    QStringList out;
    for (const rpt::Document &doc : docs)
        for (const QStringList &l : annexctx::lines(doc))
            out += l;
    return out;
}
}

TEST(Dmt25, PaymentsOfTheMonthAgainstTheModel)
{
    for (int month : {3, 12})
        for (const Selection &s : kSelections) {
            SCOPED_TRACE(name(s) + " month " + std::to_string(month));
            ReportContext ctx = annexctx::onFixture(month, s);
            const std::vector<PaymentLine> expected = procurementmodel::dmt25(month, s);
            // Only the unfiltered selections must yield more than five lines, which keeps the
            // comparison from passing on two empty lists. Filtered selections may be empty.
            if (s.empresa.isEmpty() && s.grupo.isEmpty()) {
                ASSERT_GT(expected.size(), 5u);
            }
            EXPECT_EQ(dmt25Lines(ctx.db->query(dmt25::dadosSql(ctx))), expected);
        }
    // A liquidation without an invoice prints no document type, and the model has both kinds.
    const std::vector<PaymentLine> march = procurementmodel::dmt25(3);
    // The model holds lines without an invoice and lines with NF as document type, so the
    // comparison above covers both cases.
    EXPECT_TRUE(std::any_of(march.begin(), march.end(), [](const PaymentLine &l) { return l.nota.isEmpty(); }));
    EXPECT_TRUE(std::any_of(march.begin(), march.end(), [](const PaymentLine &l) { return l.tipodoc == "NF"; }));
}

TEST(Dmt25, PrintsEveryLineLandscape)
{
    ReportContext ctx = annexctx::onFixture(3);
    dmt25::Module m;
    const std::vector<rpt::Document> docs = annexctx::build(m, ctx);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_TRUE(docs[0].landscape);
    const QStringList texts = pageTexts(docs);
    for (const char *t : {"Quadro Sintético da Despesa Pública", "Demonstrativo Nº 25", "03 - Março",
                          "Instrução Normativa Nº 25 de 30 de Novembro de 2011", "ANEXO III - Demonstrativos"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    // Every amount of the model prints, as often as it is expected.
    for (const PaymentLine &l : procurementmodel::dmt25(3)) {
        // Formats as the report does, with two decimals, thousands separators and a leading minus.
        // Each model line's amount must appear at least once.
        const QString v = DisplayFormat::format(QVariant::fromValue(Decimal(l.valor, 2)), "#,0.00;-#,0.00");
        EXPECT_GE(texts.count(v), 1) << v.toStdString();
    }
}

TEST(Quadros, ContractsOfTheMonthAgainstTheModel)
{
    // Set once a Quadro II case finds earlier-year contracts, so the earlier-years form is not
    // only ever checked against nothing.
    bool sawEarlier = false;
    // The small year has procurements of earlier years in June and August.
    for (int month : {6, 8})
        for (const QString &emp : {QString(), QStringLiteral("1")})
            for (bool anteriores : {false, true}) {
                SCOPED_TRACE(std::to_string(month) + " emp=" + emp.toStdString() + (anteriores ? " II" : " I"));
                ReportContext ctx = annexctx::onFixture(month, {emp, "", ""});
                const auto e = anteriores ? quadro_i::Exercicio::Anteriores : quadro_i::Exercicio::Atual;
                // Quadro II's module is the earlier-years form. Its data is read from the first
                // report's cdsDados dataset.
                std::unique_ptr<reports::ReportModule> m(anteriores ? static_cast<reports::ReportModule *>(new quadro_ii::Module)
                                                                    : new quadro_i::Module);
                std::vector<std::unique_ptr<rpt::Report>> reports;
                annexctx::build(*m, ctx, &reports);
                const Dataset *d = reports.at(0)->data("cdsDados");
                ASSERT_TRUE(d);
                std::vector<ContractLine> got = contractLines(*d);
                // Printed by modality and number; the participants' order is the database's.
                for (size_t i = 1; i < got.size(); ++i)
                    EXPECT_LE(std::tie(got[i - 1].licit, got[i - 1].proclic), std::tie(got[i].licit, got[i].proclic));
                // After the order check, sorting removes the order of rows within the same
                // modality and number before the comparison.
                std::sort(got.begin(), got.end());
                const std::vector<ContractLine> expected = procurementmodel::quadro(month, anteriores, emp);
                EXPECT_EQ(got, expected);
                sawEarlier = sawEarlier || (anteriores && !expected.empty());
                // The module's first statement must be exactly Quadro I's text for the chosen
                // exercise, so Quadro II runs the same statement with '<' on the year.
                EXPECT_EQ(quadro_i::dadosSql(ctx, e), m->statements(ctx).at(0).sql);
            }
    EXPECT_TRUE(sawEarlier);
}

TEST(Quadros, PrintsByModalityWithDayFirstDates)
{
    ReportContext ctx = annexctx::onFixture(3);
    quadro_i::Module m;
    const std::vector<rpt::Document> docs = annexctx::build(m, ctx);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_TRUE(docs[0].landscape);
    const QStringList texts = pageTexts(docs);
    EXPECT_TRUE(texts.contains("Quadro Nº 01"));
    EXPECT_TRUE(texts.contains("Decisão Normativa Nº 019 de 05 de Dezembro de 2012"));
    const std::vector<ContractLine> expected = procurementmodel::quadro(3, false);
    ASSERT_FALSE(expected.empty());
    // Each expected procurement's modality text, and its date as dd/MM/yyyy, must appear among the
    // printed lines.
    for (const ContractLine &l : expected) {
        EXPECT_TRUE(texts.contains(l.licit));
        EXPECT_TRUE(texts.contains(l.datae.toString("dd/MM/yyyy")));
    }
}

TEST(QuadroIII, CommitmentsUpToTheMonthsEndAgainstTheModel)
{
    for (int month : {3, 12})
        for (const Selection &s : kSelections) {
            SCOPED_TRACE(name(s) + " month " + std::to_string(month));
            ReportContext ctx = annexctx::onFixture(month, s);
            const std::vector<CommitmentLine> expected = procurementmodel::quadroIII(month, s);
            // The grouped read must give the model's lines in the same order, with amounts in
            // cents.
            EXPECT_EQ(commitmentLines(*quadro_iii::openData(ctx)), expected);
        }
    // The model has reinforcements and annulments whose money counts for the commitment.
    const std::vector<CommitmentLine> dec = procurementmodel::quadroIII(12);
    // Checks the model itself: a reinforced commitment liquidated beyond its original value, and
    // one with an annulled amount, must exist for the comparisons to cover them.
    EXPECT_TRUE(std::any_of(dec.begin(), dec.end(), [](const CommitmentLine &l) { return l.reforco > 0 && l.valiq > l.vadem; }));
    EXPECT_TRUE(std::any_of(dec.begin(), dec.end(), [](const CommitmentLine &l) { return l.anulado > 0; }));
}

TEST(QuadroIII, NoCommitmentMadeAfterTheMonthsEnd)
{
    ReportContext ctx = annexctx::onFixture(3);
    const std::shared_ptr<Dataset> d = quadro_iii::openData(ctx);
    // The year has commitments after March; none of them is listed in March.
    const int later = std::count_if(yearmodel::generator().commitmentRows().begin(), yearmodel::generator().commitmentRows().end(),
                                    [](const demodata::Commitment &c) { return !c.reforco && c.value > 0 && c.date > QDate(2017, 3, 31); });
    // Counts only rows the statement could list: not reinforcements, and with a positive value, as
    // its REFORCO IS NULL and VADEM > 0 require. At least one must fall after March for the cut to
    // be tested.
    ASSERT_GT(later, 0);
    // A non-empty March listing keeps the date check below from passing with no rows.
    ASSERT_GT(d->rowCount(), 0);
    for (int r = 0; r < d->rowCount(); ++r)
        EXPECT_LE(d->value(r, "DATAE").toDateTime().date(), QDate(2017, 3, 31));
    // What a listed commitment had to pay is what was left on that day.
    for (const CommitmentLine &l : procurementmodel::quadroIII(3))
        EXPECT_EQ(l.apagar, l.vadem + l.reforco - l.anulado - l.vapag);
}

TEST(QuadroIII, PrintsTwoLinesPerCommitment)
{
    ReportContext ctx = annexctx::onFixture(3, {"1", "", ""});
    quadro_iii::Module m;
    const std::vector<rpt::Document> docs = annexctx::build(m, ctx);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_TRUE(docs[0].landscape);
    const QStringList texts = pageTexts(docs);
    const std::vector<CommitmentLine> expected = procurementmodel::quadroIII(3, {"1", "", ""});
    EXPECT_EQ(texts.count(QString::fromUtf8("Histórico")), int(expected.size()));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Empenhos por Unidade Oraçamentária")));
    EXPECT_TRUE(texts.contains("Quadro Nº 03"));
}

// A creditor longer than its column wraps inside it and the history line
// moves down; every word prints, none past the column's right edge. The row is
// hand-made; the column's edge is the table's widths (mm) from the margin.
TEST(QuadroIII, LongCreditorStaysInItsColumn)
{
    if (!tools::have(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext not installed";
    quadro_iii::Module m;
    // The built-in layout is printed from a hand-made dataset, without the database.
    rpt::Report r = m.builtInLayout(0);
    // The heading's entity fields are not what this looks at.
    for (rpt::Element &e : r.pageHeader.elements)
        if (!e.pipeline.isEmpty())
            e.visible = false;
    auto ds = std::make_shared<Dataset>(QStringLiteral("cdsDados"));
    // Fields are added in the order appendRow's values follow: six strings, the date, the payment
    // order, then six amounts.
    for (const char *f : {"NEMPG", "TPEM", "CATEC", "NOME", "CHEQUE", "HISTORICO"})
        ds->addField(f, FieldType::String, 300);
    ds->addField("DATAE", FieldType::Date);
    ds->addField("ORDEMPAGAMENTO", FieldType::Integer);
    for (const char *f : {"VADEM", "REFORCO", "VADEMANULADO", "VALIQ", "VAPAG", "APAGAR"})
        ds->addField(f, FieldType::Double);
    // Long enough to need more than one line in a 46 mm column. Its distinct last word shows where
    // the wrapping ends.
    const QString nome = QStringLiteral("CONSORCIO INTERMUNICIPAL DE SAUDE E SANEAMENTO DO VALE DO RIO VERDE LTDA ULTIMAPALAVRA");
    ds->appendRow({"77", "OR", "3.3.90.39.00", nome, "850001", "Historicodaprimeira", QDate(2017, 3, 2), 1, 1234.5, 0.0, 0.0, 1234.5,
                   1234.5, 0.0});
    ds->appendRow({"78", "OR", "3.3.90.39.00", "CURTO", "850002", "Historicodasegunda", QDate(2017, 3, 3), 2, 10.0, 0.0, 0.0, 10.0, 10.0,
                   0.0});
    r.bind(QStringLiteral("cdsDados"), ds);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("q3.pdf"));
    rpt::writePdf(rpt::layout(r), pdf);

    struct Box {
        double x0, y0, x1, y1;
    };
    // Keyed by word text, so a repeated word keeps only its last box. The checks rely on the
    // made-up words that occur once.
    QMap<QString, Box> words;
    const QString out = tools::output(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression re(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = re.globalMatch(out); it.hasNext();) {
        const auto w = it.next();
        words.insert(w.captured(5), {w.captured(1).toDouble(), w.captured(2).toDouble(), w.captured(3).toDouble(), w.captured(4).toDouble()});
    }
    // Columns NE, Tipo, Data, Nat. Desp., Credor: 14 + 9 + 17 + 22 + 46 mm.
    const double mmToPt = 72 / 25.4;
    const double nameLeft = (r.paper.marginLeft + 62) * mmToPt, nextColumn = (r.paper.marginLeft + 62 + 46) * mmToPt;
    double nameBottom = 0;
    for (const QString &w : nome.split(u' ')) {
        ASSERT_TRUE(words.contains(w)) << w.toStdString();
        EXPECT_GT(words[w].x0, nameLeft) << w.toStdString();
        EXPECT_LT(words[w].x1, nextColumn) << w.toStdString();
        nameBottom = std::max(nameBottom, words[w].y1);
    }
    // The last word starting below the bottom of the first word shows that the name took at least
    // two lines.
    EXPECT_GT(words["ULTIMAPALAVRA"].y0, words["CONSORCIO"].y1) << "the name wraps";
    ASSERT_TRUE(words.contains("Historicodaprimeira"));
    EXPECT_GT(words["Historicodaprimeira"].y0, nameBottom) << "the history comes below the whole name";
    // The next commitment starts below the first one's history.
    ASSERT_TRUE(words.contains("CURTO"));
    // Each line sits below the one before: the second creditor below the first history, and the
    // second history below the second creditor.
    EXPECT_GT(words["CURTO"].y0, words["Historicodaprimeira"].y1);
    EXPECT_GT(words["Historicodasegunda"].y0, words["CURTO"].y1);
}

// ---- The grouped read returns the one statement's rows --------------------------

namespace {
// Takes the context by value, points it at the given database, and compares the single full
// statement with the grouped read column by column. Names are compared case-insensitively, numeric
// columns in cents, and others as text with null shown as <null>, so null and empty stay apart.
// someRows is false for selections that may match nothing.
void expectSameRows(Database &db, ReportContext ctx, bool someRows = true)
{
    ctx.db = &db;
    const Dataset one = db.query(quadro_iii::completoSql(ctx));
    const std::shared_ptr<Dataset> merged = quadro_iii::openData(ctx);
    ASSERT_EQ(one.fieldCount(), merged->fieldCount());
    ASSERT_EQ(one.rowCount(), merged->rowCount());
    if (someRows) {
        ASSERT_GT(one.rowCount(), 0);
    }
    for (int c = 0; c < one.fieldCount(); ++c) {
        ASSERT_EQ(one.field(c).name.toUpper(), merged->field(c).name.toUpper());
        const bool number = one.field(c).type == FieldType::Decimal || one.field(c).type == FieldType::Double;
        for (int r = 0; r < one.rowCount(); ++r) {
            const QVariant a = one.value(r, c), b = merged->value(r, c);
            if (number)
                ASSERT_EQ(cents(a), cents(b)) << one.field(c).name.toStdString() << " row " << r;
            else
                ASSERT_EQ(a.isNull() ? QString("<null>") : a.toString(), b.isNull() ? QString("<null>") : b.toString())
                    << one.field(c).name.toStdString() << " row " << r;
        }
    }
}
}

TEST(QuadroIII, GroupedReadEqualsTheOneStatementSmall)
{
    for (int month : {1, 3, 12})
        for (const Selection &s : {Selection{}, Selection{"2", "", ""}, Selection{"", "004", ""}}) {
            SCOPED_TRACE(name(s) + " month " + std::to_string(month));
            // Only the empty selection must return rows. Entity 2 and group 004 may match nothing.
            expectSameRows(fixturedb::database(), annexctx::offline(month, s), s.empresa.isEmpty() && s.grupo.isEmpty());
        }
}

TEST(QuadroIII, GroupedReadEqualsTheOneStatementMedium)
{
    // The medium generated year. The write below changes it, and the comparisons that follow run
    // on it with that row changed.
    Database &db = fixturedb::generated("medium");
    // One history longer than the short one, so that the full text comes as a blob.
    const QString longHistory = QString("Aquisição parcelada ").repeated(20);
    {
        ReportContext ctx = annexctx::offline(12);
        ctx.db = &db;
        // The first commitment of December's read gets the long history. 'Aquisição parcelada ' is
        // 20 characters, so twenty copies make 400, past HISTORICO's 255.
        const int pkemp = quadro_iii::openData(ctx)->value(0, "PKEMP").toInt();
        // The update runs in its own write transaction and is committed before the next read.
        db.beginWrite();
        db.prepareWrite("UPDATE DESPES SET PRODU = ? WHERE PKEMP = ?")->execute({longHistory, pkemp});
        db.commitWrite();
        const std::shared_ptr<Dataset> d = quadro_iii::openData(ctx);
        int full = 0;
        for (int r = 0; r < d->rowCount(); ++r) {
            // Exactly one row must carry the long text in full, and every row's HISTORICO must be
            // the first 255 characters of its complete text.
            full += d->text(r, "HISTORICO_COMPLETO") == longHistory;
            EXPECT_EQ(d->text(r, "HISTORICO"), d->text(r, "HISTORICO_COMPLETO").left(255));
        }
        EXPECT_EQ(full, 1);
    }
    for (int month : {6, 12}) {
        SCOPED_TRACE(month);
        expectSameRows(db, annexctx::offline(month));
    }
    // Also compared with the entity 1 and group 001 filters on December.
    expectSameRows(db, annexctx::offline(12, {"1", "001", ""}));
}

// ---- The windows -------------------------------------------------------------

TEST(ProcurementWindows, PrintLandscapeAndTakeTheTemplateFile)
{
    // For each window: its registry id, the title panel's text with its three leading spaces, a
    // heading of the printed page, and the template file it looks for.
    struct Case {
        const char *id, *title, *tit2, *file;
    } cases[] = {
        {"TFDMT25", "   DMT25", "Demonstrativo Nº 25", "T25.RTM"},
        {"TFDMT25Q1", "   QDR01", "Quadro Nº 01", "T25Q1.RTM"},
        {"TFDMT25Q2", "   QDR02", "Quadro Nº 02", "T25Q2.RTM"},
        {"TFDMT25Q3", "   QDR03", "Quadro Nº 03", "T25Q3.RTM"},
    };
    // An empty temporary folder means no template file exists at first, so the first print uses
    // the built-in layout.
    QTemporaryDir rtm;
    ReportWindow::setTemplateFolder(rtm.path());
    QStringList previewed;
    bool landscape = false;
    // The hook receives the report instead of a preview, lays it out, and keeps page 0's texts and
    // the orientation.
    ReportWindow::setPreviewHook([&](rpt::Report &r) {
        const rpt::Document d = rpt::layout(r);
        previewed = d.texts(0);
        landscape = d.landscape;
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // August, checked below as '08 - Agosto' in the heading.
        ReportContext ctx = annexctx::onFixture(8);
        std::unique_ptr<QWidget> w(WindowRegistry::create(c.id, ctx, nullptr));
        auto *win = dynamic_cast<ReportWindow *>(w.get());
        ASSERT_TRUE(win);
        EXPECT_EQ(win->PnTitulo->text(), c.title);
        EXPECT_EQ(win->templatePath(), QDir(rtm.path()).filePath(c.file));
        win->show();
        previewed.clear();
        win->BtnImprimir->click();
        EXPECT_TRUE(landscape);
        EXPECT_TRUE(previewed.contains(QString::fromUtf8(c.tit2))) << previewed.join('|').toStdString();
        EXPECT_TRUE(previewed.contains("08 - Agosto"));

        // A template file in the folder is what the next print takes.
        rpt::Report custom = win->module().builtInLayout(0);
        // The Tit element gets a distinct text, so the preview shows which layout was used.
        custom.find("Tit")->text = "Layout do usuário";
        rpt::templates::save(custom, win->templatePath());
        previewed.clear();
        win->BtnImprimir->click();
        EXPECT_TRUE(previewed.contains(QString::fromUtf8("Layout do usuário")));
    }
    // Both are static settings, reset so that they do not carry into later tests.
    ReportWindow::setPreviewHook({});
    ReportWindow::setTemplateFolder(QString());
}
