// Spreadsheet export: the grid of a hand-made report read back by an
// independent reader (openpyxl), the CSV form, and Anexo XV's figures in the
// workbook against the demo generator's model and the PDF's text.
#include "annexctx.h"
#include "displayformat.h"
#include "extramodel.h"
#include "layout.h"
#include "monthly/anexo_xv.h"
#include "preview/previewwindow.h"
#include "render.h"
#include "sheetexport.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QToolButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using rpt::sheets::Sheet;

namespace {

// Debian's python3 with python3-openpyxl; empty when there is none.
QString openpyxlPython()
{
    // The absolute path is tried first, then python3 from PATH. The first interpreter that can
    // import openpyxl is returned.
    for (const QString &py : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess p;
        p.start(py, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        // The interpreter is accepted only on a normal exit with code 0. One that fails to start
        // never finishes, so it is rejected.
        if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return py;
    }
    return QString();
}

// Every sheet as [name, [[kind, value, number format], ...] per row]; kind
// is "n" (number), "d" (date, value "yyyy-mm-dd"), "s" (text) or "" (empty).
QJsonArray readBack(const QString &python, const QString &xlsx)
{
    // With -c, the argument after the script reaches it as sys.argv[1], the workbook path. The
    // script prints the JSON on standard output.
    static const char *script = R"(
import json, sys, datetime, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in wb.worksheets:
    rows = []
    for row in ws.iter_rows():
        cells = []
        for c in row:
            v = c.value
            if v is None: cells.append(["", None, c.number_format])
            elif isinstance(v, datetime.datetime): cells.append(["d", v.date().isoformat(), c.number_format])
            elif isinstance(v, (int, float)): cells.append(["n", v, c.number_format])
            else: cells.append(["s", str(v), c.number_format])
        rows.append(cells)
    out.append([ws.title, rows])
print(json.dumps(out))
)";
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), xlsx});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Output that is not a JSON array yields an empty array, which the callers' size checks then
    // reject.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// The texts of a row, empty cells left out.
QStringList textsOf(const QJsonArray &row)
{
    // Only "s" cells are kept, so numbers and dates in the row are left out as well.
    QStringList out;
    for (const QJsonValue &c : row)
        if (c[0].toString() == QStringLiteral("s"))
            out << c[1].toString();
    return out;
}

// The numbers of a row, left to right, with their formats.
QList<QPair<double, QString>> numbersOf(const QJsonArray &row)
{
    QList<QPair<double, QString>> out;
    for (const QJsonValue &c : row)
        if (c[0].toString() == QStringLiteral("n"))
            out << qMakePair(c[1].toDouble(), c[2].toString());
    return out;
}

// Returns the index of the first cell whose value, read as a string, equals text, or -1. Number
// cells give an empty string here, so only text cells can match.
int columnOf(const QJsonArray &row, const QString &text)
{
    for (qsizetype i = 0; i < row.size(); ++i)
        if (row[i][1].toString() == text)
            return int(i);
    return -1;
}

// 80 items in two units over two pages: item i is worth i * 1,25 and dated
// 2017-03-(i mod 28 + 1). By hand: unit A (1..40) 1.025,00, unit B (41..80)
// 3.025,00, the total 4.050,00.
struct HandMade {
    // The dataset's name matches both r.pipeline and the bind call below.
    std::shared_ptr<Dataset> ds = std::make_shared<Dataset>("cdsItens");
    rpt::Report r;
    HandMade()
    {
        ds->addField("UNIDADE", FieldType::String, 10);
        ds->addField("NOME", FieldType::String, 30);
        ds->addField("DATA", FieldType::Date);
        ds->addField("VALOR", FieldType::Decimal, 18, 2);
        // Decimal(i * 125, 2) is i × 1,25. For example, i = 3 gives 375, that is 3,75, dated 3 mod
        // 28 + 1 = 4 March. Unit A sums 1,25 × 820 = 1.025,00, and unit B sums 1,25 × (3240 − 820)
        // = 3.025,00.
        for (int i = 1; i <= 80; ++i)
            ds->appendRow({i <= 40 ? "A" : "B", QStringLiteral("Item %1").arg(i), QDate(2017, 3, i % 28 + 1),
                           QVariant::fromValue(Decimal(i * 125, 2))});
        r.title = rpt::Band(rpt::BandType::Title, "title");
        r.pipeline = "cdsItens";
        r.pageHeader.height = 10;
        // The captions share their x positions 0, 70 and 100 with the detail fields. The export
        // test relies on this when it expects each amount and date in its caption's column.
        r.pageHeader.label("cNome", {0, 2, 60, 4}, "Nome");
        r.pageHeader.label("cData", {70, 2, 25, 4}, "Data").center();
        r.pageHeader.label("cValor", {100, 2, 30, 4}, "Valor").center();
        rpt::Group &g = r.addGroup("gUnidade", "UNIDADE");
        g.reprintHeader = false; // one line per unit, whatever the page break
        g.header.height = 5;
        g.header.dbText("UNIDADE", {0, 0, 60, 4}, "UNIDADE").bold();
        g.footer.height = 5;
        g.footer.label("sub", {0, 0, 60, 4}, "Subtotal");
        // The group footer sums VALOR within each unit. The summary band below sums it over the
        // whole dataset.
        g.footer.sum("subValor", {100, 0, 30, 4}, "VALOR").fmt("#,0.00;-#,0.00").right();
        r.detail.height = 5;
        r.detail.dbText("NOME", {0, 0, 60, 4}, "NOME");
        r.detail.dbText("DATA", {70, 0, 25, 4}, "DATA").center();
        r.detail.dbText("VALOR", {100, 0, 30, 4}, "VALOR").fmt("#,0.00;-#,0.00").right();
        r.summary.height = 6;
        r.summary.label("tot", {0, 1, 60, 4}, "TOTAL");
        r.summary.sum("totValor", {100, 1, 30, 4}, "VALOR").fmt("#,0.00;-#,0.00").right();
        r.bind("cdsItens", ds.get());
    }
};

}

// Amounts use a dot for thousands and a comma for decimals. Parentheses or a minus sign mark a
// negative, and an "R$" prefix is allowed. Dates, misgrouped thousands such as "1.23,45",
// unbalanced parentheses, plain integers such as "2017" and empty text are all rejected.
TEST(SheetExport, AmountsAsPrinted)
{
    struct Case {
        const char *text;
        bool ok;
        double value;
    } cases[] = {
        {"1.234,56", true, 1234.56},   {"-0,50", true, -0.5},         {"(12,00)", true, -12.0},
        {"R$ 3,00", true, 3.0},        {"R$-7,25", true, -7.25},      {"12.345.678,9", true, 12345678.9},
        {"0,00", true, 0.0},           {"1.1.2", false, 0},           {"12/03/2017", false, 0},
        {"ANEXO III", false, 0},       {"1.23,45", false, 0},         {"(3,00", false, 0},
        {"2017", false, 0},            {"", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // v starts at a sentinel and is checked only when parsing succeeds.
        double v = -99;
        EXPECT_EQ(rpt::sheets::parseAmount(QString::fromUtf8(c.text), &v), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value);
        }
    }
}

TEST(SheetExport, HandMadeReportReadBackByAnotherReader)
{
    const QString python = openpyxlPython();
    if (python.isEmpty())
        GTEST_SKIP() << "python3-openpyxl missing (scripts/setup.sh installs it)";
    HandMade h;
    const rpt::Document doc = rpt::layout(h.r);
    // The caption row prints on each page, yet the count at the end expects exactly one caption
    // row in the sheet.
    ASSERT_GE(doc.pageCount(), 2); // the headings print on every page
    QTemporaryDir dir;
    const QString path = dir.filePath("itens.xlsx");
    rpt::sheets::writeXlsx(rpt::sheets::fromDocuments({&doc}, {"Itens: março/2017"}), path);
    const QJsonArray book = readBack(python, path);
    ASSERT_EQ(book.size(), 1);
    EXPECT_EQ(book[0][0].toString(), QString::fromUtf8("Itens março 2017")); // ':' and '/' are not allowed in a sheet name
    const QJsonArray rows = book[0][1].toArray();

    int captions = 0, items = 0, valueCol = -1, dateCol = -1;
    double itemSum = 0;
    QList<double> subtotals;
    double total = 0;
    for (const QJsonValue &rv : rows) {
        const QJsonArray row = rv.toArray();
        const QStringList texts = textsOf(row);
        // The caption row is recognised by its three texts. Its column indexes are kept for
        // checking the item rows that follow.
        if (texts == QStringList{"Nome", "Data", "Valor"}) {
            ++captions;
            valueCol = columnOf(row, "Valor");
            dateCol = columnOf(row, "Data");
            continue;
        }
        const auto numbers = numbersOf(row);
        if (!texts.isEmpty() && texts.front().startsWith("Item ")) {
            // The item number follows the five characters of "Item ".
            const int i = texts.front().mid(5).toInt();
            ++items;
            ASSERT_EQ(numbers.size(), 1) << i;
            EXPECT_DOUBLE_EQ(numbers[0].first, i * 1.25);
            // The cell's number format must contain "0.00", so the amount displays with two
            // decimals.
            EXPECT_TRUE(numbers[0].second.contains("0.00")) << numbers[0].second.toStdString();
            EXPECT_EQ(row[valueCol][0].toString(), "n") << "the amount sits under its caption, item " << i;
            EXPECT_EQ(row[dateCol][0].toString(), "d") << i;
            EXPECT_EQ(row[dateCol][1].toString(), QDate(2017, 3, i % 28 + 1).toString(Qt::ISODate));
            itemSum += numbers[0].first;
        } else if (texts == QStringList{"Subtotal"}) {
            ASSERT_EQ(numbers.size(), 1);
            subtotals << numbers[0].first;
        } else if (texts == QStringList{"TOTAL"}) {
            ASSERT_EQ(numbers.size(), 1);
            total = numbers[0].first;
        }
    }
    EXPECT_EQ(captions, 1);
    EXPECT_EQ(items, 80);
    EXPECT_DOUBLE_EQ(itemSum, 4050.0); // the amounts add up in the sheet
    // The subtotals come in group order: unit A, then unit B.
    EXPECT_EQ(subtotals, QList<double>({1025.0, 3025.0}));
    EXPECT_DOUBLE_EQ(total, 4050.0);
    // The group rows print as they do on the page.
    int unitRows = 0;
    for (const QJsonValue &rv : rows)
        unitRows += textsOf(rv.toArray()) == QStringList{"A"} || textsOf(rv.toArray()) == QStringList{"B"};
    EXPECT_EQ(unitRows, 2);
}

TEST(SheetExport, CsvAsBrazilianSpreadsheetsOpenIt)
{
    // Rows mix text, doubles, a date, an empty value and a qlonglong. The last row is shorter than
    // the others.
    Sheet s{"Plan", {{QString("Nome"), QString("Valor"), QString("Data")},
                     {QString("Ação; \"especial\""), 1234.5, QDate(2017, 3, 9)},
                     {QString("Outro"), -0.25, QVariant()},
                     {QVariant(), QVariant(qlonglong(42))}}};
    // Fields are separated by semicolons and lines end in CRLF. Doubles get a decimal comma and
    // two places, dates print as dd/MM/yyyy, and an empty value is an empty field. A field with a
    // semicolon or quote is quoted, with its quotes doubled. The qlonglong prints as 42 without
    // decimals, and the short row is not padded.
    const QByteArray csv = rpt::sheets::csvBytes({s});
    EXPECT_EQ(csv, QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("Nome;Valor;Data\r\n"
                                                                  "\"Ação; \"\"especial\"\"\";1234,50;09/03/2017\r\n"
                                                                  "Outro;-0,25;\r\n"
                                                                  ";42\r\n").toUtf8());
    // Two sheets: each under its name, a blank line between them.
    const QByteArray two = rpt::sheets::csvBytes({Sheet{"A", {{1.0}}}, Sheet{"B", {{2.0}}}});
    // The sheet's name is written on its own line before its rows.
    EXPECT_EQ(two, QByteArray("\xEF\xBB\xBF" "A\r\n1,00\r\n\r\nB\r\n2,00\r\n"));
}

// Expectations from the generator's commitments (tests/support/extramodel);
// the PDF of the same pages must show the same totals.
TEST(SheetExport, AnexoXVFiguresMatchModelAndPdf)
{
    const QString python = openpyxlPython();
    if (python.isEmpty())
        GTEST_SKIP() << "python3-openpyxl missing (scripts/setup.sh installs it)";
    ReportContext ctx = annexctx::onFixture(4, {"1", "", ""});
    ctx.options = {{"CHECKRESTOS", "S"}, {"ListBox1", "1"}};
    anexo_xv::Module module;
    const std::vector<rpt::Document> docs = annexctx::build(module, ctx);
    const std::vector<extramodel::CommitmentRow> want = extramodel::anexoXV(4, {true, false, true}, true, {"1", "", ""});
    ASSERT_FALSE(want.empty());
    // The expected totals are summed in cents and divided by 100 only for the comparison.
    yearmodel::Cents ant = 0, emp = 0, pago = 0, atual = 0;
    for (const auto &r : want) {
        ant += r.anterior;
        emp += r.empenhado;
        pago += r.pago;
        atual += r.atual;
    }

    QTemporaryDir dir;
    const QString xlsx = dir.filePath("anexo_xv.xlsx"), pdf = dir.filePath("anexo_xv.pdf");
    // The sheet is named from module.caption(), and "ANEXO XV" is expected below.
    rpt::sheets::writeXlsx(rpt::sheets::fromDocuments({&docs.front()}, {module.caption()}), xlsx);
    rpt::writePdf(docs.front(), pdf);
    const QJsonArray book = readBack(python, xlsx);
    ASSERT_EQ(book.size(), 1);
    EXPECT_EQ(book[0][0].toString(), "ANEXO XV");
    QList<double> totals;
    int lines = 0;
    for (const QJsonValue &rv : book[0][1].toArray()) {
        const QJsonArray row = rv.toArray();
        // All numbers of the TOTAIS row are collected in order, to be compared with the four
        // summed columns.
        if (textsOf(row).value(0) == "TOTAIS") {
            for (const auto &n : numbersOf(row))
                totals << n.first;
        }
        // A commitment line: its number (NEMPG, a plain number) and its balance at the end.
        const auto numbers = numbersOf(row);
        for (const auto &w : want) {
            // A row matches commitment w when its first number equals w.nempg in the "General"
            // format and, for a non-zero w.atual, its last number is within half a cent of it. For
            // example, atual 12345 cents matches 123.45. The count is taken per row and commitment
            // pair, hence the at-least check.
            if (numbers.size() >= 2 && numbers.front().first == w.nempg && numbers.front().second == "General" &&
                (w.atual == 0 || std::abs(numbers.back().first * 100 - double(w.atual)) < 0.5))
                ++lines;
        }
    }
    EXPECT_EQ(totals, QList<double>({ant / 100.0, emp / 100.0, pago / 100.0, atual / 100.0}));
    EXPECT_GE(lines, int(want.size()));

    // QProcess::execute returns a negative value when the program cannot be started or crashes.
    if (QProcess::execute("pdftotext", {"-v"}) < 0)
        GTEST_SKIP() << "pdftotext missing";
    QProcess text;
    // -layout keeps the printed columns, and "-" sends the text to standard output.
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    // The cents are formatted with the same pattern as the report's money fields, so the strings
    // can be searched in the PDF's text.
    auto money = [](yearmodel::Cents c) { return DisplayFormat::formatDecimal(yearmodel::dec(c), "#,0.00;-#,0.00"); };
    for (yearmodel::Cents c : {emp, atual})
        EXPECT_TRUE(printed.contains(money(c))) << money(c).toStdString();
}

// "Exportar planilha" in the preview: the name given picks the format.
TEST(SheetExport, FromThePreview)
{
    HandMade h;
    PreviewWindow w;
    w.setTitle(QStringLiteral("   Itens"));
    w.start(h.r);
    ASSERT_TRUE(w.findChild<QToolButton *>("btnPlanilha"));
    QTemporaryDir dir;
    // A name without an extension produces itens.xlsx. A name ending in .csv produces CSV.
    w.exportSheet(dir.filePath("itens"));
    QFile xlsx(dir.filePath("itens.xlsx"));
    ASSERT_TRUE(xlsx.open(QIODevice::ReadOnly));
    // An .xlsx file is a ZIP archive, so it starts with "PK".
    EXPECT_TRUE(xlsx.read(4).startsWith("PK"));
    w.exportSheet(dir.filePath("itens.csv"));
    QFile csv(dir.filePath("itens.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    // Hand sums of the fixture: item 3 is 3,75 on 04/03/2017; the total 4.050,00.
    EXPECT_TRUE(text.contains("Item 3;04/03/2017;3,75\r\n")) << text.left(300).toStdString();
    // In CSV the total has a decimal comma but no thousands dot. The empty middle field is the
    // Data column of the summary row.
    EXPECT_TRUE(text.contains("TOTAL;;4050,00\r\n"));
}
