// Anexo IV: statements as text, and the printed figures on the fixture.
#include "annexctx.h"
#include "monthly/anexo_iv.h"
#include "displayformat.h"
#include "fixturedb.h"
#include <QMap>
#include <gtest/gtest.h>

using annexctx::Selection;

namespace {

struct Tail {
    const char *name;
    Selection sel;
    const char *andTail;
};

const Tail kTails[] = {
    {"none", {}, ""},
    {"entity", {"1", "", ""}, " AND RECDIS.EMPRESA ='1' "},
    {"group", {"", " 001", ""}, " AND RECDIS.VINGRUPO = '001' "},
    {"code only", {"", "", "001"}, " AND RECDIS.VINCODIGO = '001' "},
    {"all", {"1", "001", "001"}, " AND RECDIS.EMPRESA ='1'  AND RECDIS.VINGRUPO = '001'  AND RECDIS.VINCODIGO = '001' "},
};

QString expectedUnion(const QString &a)
{
    QString s;
    for (int k = 1; k <= 7; ++k) {
        const QString n = QString::number(k);
        s += k == 1 ? QString("SELECT N1 NIVEL, NOME1 NOME, SUM(MES) MES, SUM(ATUAL) ATUAL FROM RECEITA_NIVEL('")
                    : "UNION SELECT N" + n + ",NOME" + n + ", SUM(MES), SUM(ATUAL) FROM RECEITA_NIVEL('";
        s += "03/01/2017','03/31/2017') LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA where (n2 like '11%'    or n2 "
             "like '12%'    or n2 like '13%'    or n2 like '14%'    or n2 like '15%'    or n2 like '16%') " +
             a + "GROUP BY N" + n + ",NOME" + n + (k < 7 ? " " : "");
    }
    return s;
}

}

TEST(AnexoIVSql, StatementsForEachSelection)
{
    for (const Tail &t : kTails) {
        SCOPED_TRACE(t.name);
        const ReportContext ctx = annexctx::offline(3, t.sel);
        const QString a = QString::fromUtf8(t.andTail);
        EXPECT_EQ(anexo_iv::andTail(ctx), a);
        EXPECT_EQ(anexo_iv::totalsSql(ctx), "Select SUM(MES), SUM(ATUAL) From RECEITA_NIVEL('03/01/2017','03/31/2017')\n"
                                            "LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA\n"
                                            "where (n2 like '11%'\n"
                                            "   or n2 like '12%'\n"
                                            "   or n2 like '13%'\n"
                                            "   or n2 like '14%'\n"
                                            "   or n2 like '15%'\n"
                                            "   or n2 like '16%')\n" +
                                                a + "\n");
        EXPECT_EQ(anexo_iv::contasSql(ctx), expectedUnion(a));
    }
}

// ---- Figures on the fixture (db/EXPECTED.md, "Anexo IV") --------------------

namespace {

struct Node {
    Decimal mes, atual;
};

// Nodes above the selected local revenues (level-2 code 11 to 16).
QMap<QString, Node> expectedNodes(int month, const Selection &s)
{
    QMap<QString, Node> nodes;
    for (const annexctx::RevenueRecord &r : annexctx::kRevenue) {
        const QString code = QString::fromLatin1(r.code);
        const int n2 = code.left(2).toInt();
        if (n2 < 11 || n2 > 16)
            continue;
        if ((!s.empresa.isEmpty() && s.empresa != r.empresa) || (!s.grupo.isEmpty() && s.grupo != r.vg) ||
            (!s.codigo.isEmpty() && s.codigo != r.vc))
            continue;
        for (int len : {1, 2, 3, 4, 6, 8, 10}) {
            Node &n = nodes[code.left(len)];
            n.mes += Decimal::fromString(month == 1 ? r.mesJan : r.mesDez);
            n.atual += Decimal::fromString(month == 1 ? r.ateJan : r.ateDez);
        }
    }
    return nodes;
}

QString amount(const Decimal &d) { return DisplayFormat::formatDecimal(d, "#,0.00;-#,0.00"); }

struct FigureCase {
    const char *name;
    int month;
    Selection sel;
    int rows;
    const char *noMes, *atual;
    bool semMovimento;
};

const FigureCase kFigures[] = {
    {"January", 1, {}, 37, "74.657,45", "74.657,45", false},
    {"December", 12, {}, 37, "70.885,37", "1.322.948,91", false},
    {"December entity 1 and 001/001", 12, {"1", "001", "001"}, 37, "70.885,37", "1.322.948,91", false},
    // The health fund collects only transfers (level-2 code 17): nothing local.
    {"January entity 3", 1, {"3", "", ""}, 0, "0,00", "0,00", true},
    {"December fund link 004/001", 12, {"", "004", "001"}, 0, "0,00", "0,00", true},
};

}

TEST(AnexoIVFigures, EveryRowTheSummaryAndTheEmptyMessage)
{
    for (const FigureCase &c : kFigures) {
        SCOPED_TRACE(c.name);
        ReportContext ctx = annexctx::onFixture(c.month, c.sel);
        anexo_iv::Module module;
        std::vector<std::unique_ptr<rpt::Report>> reports;
        const std::vector<rpt::Document> docs = annexctx::build(module, ctx, &reports);
        ASSERT_EQ(docs.size(), 1u);
        const Dataset *contas = reports.front()->data("cdsContas");
        ASSERT_TRUE(contas);
        const QMap<QString, Node> nodes = expectedNodes(c.month, c.sel);
        ASSERT_EQ(nodes.size(), c.rows);
        ASSERT_EQ(contas->rowCount(), c.rows);
        const QStringList texts = docs.front().allTexts();
        const QList<QStringList> printed = annexctx::lines(docs.front());
        qsizetype at = 0;
        for (int row = 0; row < contas->rowCount(); ++row) {
            const QString nivel = contas->text(row, "NIVEL");
            ASSERT_TRUE(nodes.contains(nivel)) << nivel.toStdString();
            const Node &n = nodes[nivel];
            EXPECT_EQ(contas->decimal(row, "MES"), n.mes) << nivel.toStdString();
            EXPECT_EQ(contas->decimal(row, "ATUAL"), n.atual) << nivel.toStdString();
            at = annexctx::findLine(printed, nivel, at);
            ASSERT_GE(at, 0) << nivel.toStdString();
            EXPECT_EQ(printed[at].mid(2), QStringList({amount(n.mes), amount(n.atual)})) << nivel.toStdString();
        }
        const qsizetype tot = annexctx::findLine(printed, "TOTAIS");
        ASSERT_GE(tot, 0);
        EXPECT_EQ(printed[tot].mid(1), QStringList({c.noMes, c.atual}));
        EXPECT_EQ(texts.contains(anexo_iv::kSemMovimento), c.semMovimento);
        EXPECT_TRUE(texts.contains("QUADRO DAS RENDAS LOCAIS - " + QString(c.month == 1 ? "JANEIRO" : "DEZEMBRO") + " DE 2017"));
    }
}
