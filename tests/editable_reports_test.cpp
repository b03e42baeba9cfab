// Demonstrativos XI to XVI printed from their data files (hand-made fixtures
// in tests/fixtures/datapacket, whose rows a reader can check by eye), or
// from the preset rows when the year has no file yet.
#include "annexctx.h"
#include "demonstratives/editable/contribuicoes.h"
#include "demonstratives/editable/educacao.h"
#include "demonstratives/editable/divida.h"
#include "demonstratives/editable/legislativo.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const QString kFixtures = QStringLiteral(TCECV_SOURCE_DIR "/tests/fixtures/datapacket");

struct Printed {
    QStringList texts; // of the first page
    bool landscape = false;
};

// The printed lines of the module's report, data files read from `folder`.
QList<QStringList> print(editable::Module &m, const QString &folder, Printed *out = nullptr,
                         const QMap<QString, QString> &options = {})
{
    m.setDataFolder(folder);
    ReportContext ctx = annexctx::offline(12);
    ctx.options = options;
    std::vector<rpt::Document> docs = annexctx::build(m, ctx);
    EXPECT_EQ(docs.size(), 1u);
    if (out) {
        out->texts = docs.at(0).texts(0);
        out->landscape = docs.at(0).pageSize.width() > docs.at(0).pageSize.height();
    }
    return annexctx::lines(docs.at(0));
}

QList<QStringList> from(const QList<QStringList> &lines, const QString &first)
{
    const qsizetype i = annexctx::findLine(lines, first);
    return i < 0 ? QList<QStringList>() : lines.mid(i);
}
}

// TCECVCONTPREFOLHA.XML: JAN 150000.75 / 16500 / 16500 / 2017001, the 13th
// 98000.1 / 10780.01, written with the 13th first: printed in month order.
TEST(EditableReports, Dmt12PrintsTheAmountsInMonthOrder)
{
    dmt12::Module m;
    Printed doc;
    const QList<QStringList> lines = from(print(m, kFixtures, &doc), "JAN");
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[0], (QStringList{"JAN", "$150.000,75", "$16.500,00", "$16.500,00", "$2.017.001,00"}));
    EXPECT_EQ(lines[1], QStringList{"FEV"});
    EXPECT_EQ(lines[12], (QStringList{QString::fromUtf8("13º SALÁRIO"), "$98.000,10", "$10.780,01"}));
    const QStringList texts = doc.texts;
    for (const char *t : {"Contribuição Previdenciária - Retenção em Folha", "Demonstrativo Nº 12",
                          "Instrução Normativa- TCE/CV Nº 009/2005", "ANEXO I - Demonstrativos", "IDENTIFICAÇÃO DO",
                          "(nº, espécie, etc.)"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
}

// No file yet: the thirteen month rows, and printing writes nothing.
TEST(EditableReports, Dmt11WithoutAFilePrintsThePresetRows)
{
    QTemporaryDir dir;
    dmt11::Module m;
    const QList<QStringList> lines = from(print(m, dir.path()), "JAN");
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[11], QStringList{"DEZ"});
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// Rows entered in the level order A, B, A print three groups, each with
// its heading.
TEST(EditableReports, Dmt14StartsAGroupWheneverTheLevelChanges)
{
    dmt14::Module m;
    Printed doc;
    const QList<QStringList> lines = print(m, kFixtures, &doc);
    QStringList groups;
    int headings = 0;
    for (const QStringList &l : lines) {
        if (l.first() == QString::fromUtf8("Nível de Ensino"))
            groups << l.value(1);
        headings += l.first() == "Nome";
    }
    EXPECT_EQ(groups, (QStringList{"Ensino Fundamental", QString::fromUtf8("Educação Infantil"), "Ensino Fundamental"}));
    EXPECT_EQ(headings, 3);
    EXPECT_EQ(lines[annexctx::findLine(lines, "EM Santa Rita")],
              (QStringList{"EM Santa Rita", "Rua do Sol, 10", "12", "120", "98", "6 salas, biblioteca"}));
    EXPECT_EQ(lines[annexctx::findLine(lines, QString::fromUtf8("Creche Pequeno Príncipe"))],
              (QStringList{QString::fromUtf8("Creche Pequeno Príncipe"), "Av. Central, 200", "60", "55", "3 salas"}));
    EXPECT_TRUE(doc.landscape);
}

TEST(EditableReports, Dmt15PrintsValuesWithTheirFormat)
{
    dmt15::Module m;
    const QList<QStringList> lines = print(m, kFixtures);
    EXPECT_EQ(lines[annexctx::findLine(lines, "EM Santa Rita")],
              (QStringList{"EM Santa Rita", "Rua do Sol, 10", "Reforma do telhado", "1", "12", "2", "125.000,50"}));
    EXPECT_EQ(lines[annexctx::findLine(lines, QString::fromUtf8("EM São José"))],
              (QStringList{QString::fromUtf8("EM São José"), QString::fromUtf8("Povoado São José"),
                           QString::fromUtf8("Construção de 2 salas"), "2", "15", "3", "8.900,00"}));
    // Two heading rows: "Licitação" above "Nº" and "Modalidade"; the
    // single-row titles centred between them.
    const qsizetype mid = annexctx::findLine(lines, "Nome da Escola");
    ASSERT_GE(mid, 1);
    EXPECT_EQ(lines[mid], (QStringList{"Nome da Escola", QString::fromUtf8("Endereço"), "Valor"}));
    EXPECT_EQ(lines[mid - 1], (QStringList{QString::fromUtf8("Serviço"), "Forma de", QString::fromUtf8("Licitação")}));
    EXPECT_EQ(lines[mid + 1], (QStringList{"Realizado **", QString::fromUtf8("Execução **"), QString::fromUtf8("Nº"), "Modalidade"}));
}

TEST(EditableReports, Dmt16PrintsTheCountsUnderItsBanner)
{
    dmt16::Module m;
    const QList<QStringList> lines = print(m, kFixtures);
    const qsizetype banner =
        annexctx::findLine(lines, QString::fromUtf8("DEMONSTRATIVO DO NÚMERO DE ALUNOS MATRICULADOS POR NÍVEL DE ENSINO"));
    ASSERT_GE(banner, 0);
    const QList<QStringList> rows = from(lines, QString::fromUtf8("Educação Infantil"));
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[0], (QStringList{QString::fromUtf8("Educação Infantil"), "410", "380", "362", "18"}));
    EXPECT_EQ(rows[1], (QStringList{"Ensino Fundamental", "1250", "1198", "1150", "48"}));
    EXPECT_GT(annexctx::findLine(lines, QString::fromUtf8("Educação Infantil")), banner);
}

// A file another tool left with its change log prints the rows it holds
// once the log is applied; with no file, a blank table.
TEST(EditableReports, Dmt13FromAChangeLoggedFileAndWithoutOne)
{
    QTemporaryDir dir;
    dmt13::Module m;
    const int headingLines = int(print(m, dir.path()).size());
    ASSERT_TRUE(QFile::copy(kFixtures + "/povoados_changelog.xml", dir.filePath("TCECVPOVOADOS.XML")));
    const QList<QStringList> lines = print(m, dir.path());
    const QList<QStringList> rows = from(lines, "Santa Rita");
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], (QStringList{"Santa Rita", "12", QString::fromUtf8("Estrada de chão"), "Escola e posto"}));
    EXPECT_EQ(rows[1].first(), QString::fromUtf8("São José do Ribamar"));
    EXPECT_EQ(rows[3], (QStringList{"Cajazeiras", "21", "Barco"}));
    EXPECT_EQ(lines.size(), headingLines + 4);
}

// TCECVCONTVEILOCEDU2.XML: two rented school vehicles. The typed budget
// unit and teaching level go to the header; left empty, the captions stand
// alone. The owner's heading has no field beneath it.
TEST(EditableReports, Dmt17aPrintsTheVehiclesUnderTheTypedHeader)
{
    dmt17a_2::Module m;
    Printed doc;
    QList<QStringList> lines = print(m, kFixtures, &doc,
                                     {{"EdUn", QString::fromUtf8("Secretaria de Educação")}, {"EdEn", "Ensino Fundamental"}});
    EXPECT_TRUE(doc.landscape);
    EXPECT_EQ(lines[annexctx::findLine(lines, QString::fromUtf8("Unidade Orçamentária"))],
              (QStringList{QString::fromUtf8("Unidade Orçamentária"), QString::fromUtf8("Secretaria de Educação"),
                           QString::fromUtf8("Nível de Ensino"), "Ensino Fundamental"}));
    EXPECT_EQ(lines[annexctx::findLine(lines, "Kombi")],
              (QStringList{"Kombi", "NAB-1102", "00123456789", "Transporte escolar", "Lagoa Seca - Sede", "12", "Gasolina"}));
    EXPECT_EQ(from(lines, QString::fromUtf8("Micro-ônibus Volare W8")).first().size(), 7);
    for (const char *t : {"Proprietário", "(Nome e CPF)", "Identificação", "Renavam", "Demonstrativo Nº 17 A",
                          "Demonstrativo dos Veículos Locados Vinculados à Educação"})
        EXPECT_TRUE(doc.texts.contains(QString::fromUtf8(t))) << t;

    lines = print(m, kFixtures);
    EXPECT_EQ(lines[annexctx::findLine(lines, QString::fromUtf8("Unidade Orçamentária"))],
              (QStringList{QString::fromUtf8("Unidade Orçamentária"), QString::fromUtf8("Nível de Ensino")}));
}

// The health vehicles keep a file of their own: the education rows above
// do not print there.
TEST(EditableReports, Dmt21aHasItsOwnFileAndNoTeachingLevel)
{
    dmt21a_2::Module m;
    Printed doc;
    const QList<QStringList> lines = print(m, kFixtures, &doc);
    EXPECT_LT(annexctx::findLine(lines, "Kombi"), 0);
    EXPECT_FALSE(doc.texts.contains(QString::fromUtf8("Nível de Ensino")));
    EXPECT_TRUE(doc.texts.contains(QString::fromUtf8("Demonstrativo Nº 21A")));
}

// TCECVCONTRATOS.XML: procurement number and modality are free texts;
// the value prints as its plain number.
TEST(EditableReports, Dmt20PrintsFreeTextProcurementAndPlainValues)
{
    dmt20::Module m;
    const QList<QStringList> lines = print(m, kFixtures);
    const QStringList row = lines.value(annexctx::findLine(lines, "015/2026"));
    ASSERT_EQ(row.size(), 8);
    EXPECT_EQ(row.mid(0, 5), (QStringList{"015/2026", "Dispensa", "Art. 24", "410", QString::fromUtf8("Clínica Vida")}));
    EXPECT_EQ(row.value(7).remove(u'.').remove(u','), "12000");
}

// TCECVDIVIDAFUNDADA.XML: 1.500.000,25 + 250.000,50 + 49.999,25 = 1.800.000,00.
TEST(EditableReports, Dmt23SumsTheFundedDebt)
{
    dmt23::Module m;
    const QList<QStringList> lines = print(m, kFixtures);
    EXPECT_EQ(lines[annexctx::findLine(lines, QString::fromUtf8("Caixa Econômica Federal"))],
              (QStringList{QString::fromUtf8("Caixa Econômica Federal"), "15/06/2030", "1.500.000,25"}));
    EXPECT_EQ(lines[annexctx::findLine(lines, QString::fromUtf8("Total da Dívida Fundada Interna"))],
              (QStringList{QString::fromUtf8("Total da Dívida Fundada Interna"), "1.800.000,00"}));
}

// The law's number and dates print on one line, as typed.
TEST(EditableReports, Dmt22PrintsTheLawAndTheLoans)
{
    dmt22::Module m;
    const QList<QStringList> lines = print(m, kFixtures, nullptr, {{"EdLei", "123"}, {"Edde1", "10 de maio"}, {"Edde2", "2026"}});
    EXPECT_EQ(lines[annexctx::findLine(lines, QString::fromUtf8("Lei Nº"))],
              (QStringList{QString::fromUtf8("Lei Nº"), "123", "de", "10 de maio", "de", "2026"}));
    const QStringList row = lines.value(annexctx::findLine(lines, "Banco do Brasil"));
    ASSERT_EQ(row.size(), 5);
    EXPECT_EQ(row[1], "20/11/2026");
    EXPECT_EQ(row[3], "4");
}

// XXIV without files: four quadros, each its own section, with the default
// rows at zero; nothing written. XXIV A (tag 1): the first two, "24A".
// A typed ISS of 1.234,50 stored in quadro 1 prints there.
TEST(EditableReports, Dmt24PrintsFourQuadrosAndXxivATwo)
{
    QTemporaryDir dir;
    dmt24::Module m;
    m.setDataFolder(dir.path());
    for (int tag : {0, 1}) {
        SCOPED_TRACE(tag);
        ReportContext ctx = annexctx::offline(12);
        ctx.tag = tag;
        std::vector<rpt::Document> docs = annexctx::build(m, ctx);
        ASSERT_EQ(docs.size(), tag ? 2u : 4u);
        const QList<QStringList> q1 = annexctx::lines(docs[0]);
        EXPECT_EQ(q1[annexctx::findLine(q1, "ISS")], (QStringList{"ISS", "0,00"}));
        EXPECT_EQ(from(q1, QString::fromUtf8("RECEITA TRIBUTÁRIA PRÓPRIA")).size(), 15);
        EXPECT_TRUE(docs[0].texts(0).contains(tag ? QString::fromUtf8("Demonstrativo Nº 24A") : QString::fromUtf8("Demonstrativo Nº 24")));
        EXPECT_TRUE(docs[1].texts(0).contains("QUADRO 2"));
        if (!tag) {
            EXPECT_GE(annexctx::findLine(annexctx::lines(docs[3]), "Limite Apurado (A/B)"), 0);
        }
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    editable::Module &q1 = m.quadroModule(0);
    Dataset rows = q1.presetDataset();
    rows.setValue(2, "VALOR", 1234.5);
    q1.save(q1.dataPath(), rows);
    ReportContext ctx = annexctx::offline(12);
    std::vector<rpt::Document> docs = annexctx::build(m, ctx);
    const QList<QStringList> lines = annexctx::lines(docs.at(0));
    EXPECT_EQ(lines[annexctx::findLine(lines, "ISS")], (QStringList{"ISS", "1.234,50"}));
}
