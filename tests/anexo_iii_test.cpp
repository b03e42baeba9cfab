// Anexo III: statements as text, and the printed figures on the fixture.
#include "annexctx.h"
#include "monthly/anexo_iii.h"
#include "displayformat.h"
#include "fixturedb.h"
#include <QMap>
#include <gtest/gtest.h>

using annexctx::Selection;

namespace {

struct Tails {
    const char *name;
    Selection sel;
    const char *where;
    const char *andTail;
};

const Tails kTails[] = {
    {"none", {}, "", ""},
    {"entity", {"1", "", ""}, " WHERE RECDIS.EMPRESA ='1' ", " AND RECDIS.EMPRESA ='1' "},
    {"group", {"", "004", ""}, " WHERE RECDIS.VINGRUPO = '004' ", " AND RECDIS.VINGRUPO = '004' "},
    {"code only", {"", "  ", " 002 "}, " WHERE RECDIS.VINCODIGO = '002' ", " AND RECDIS.VINCODIGO = '002' "},
    {"all", {"1", "004", "002"},
     " WHERE RECDIS.EMPRESA ='1'  AND RECDIS.VINGRUPO = '004'  AND RECDIS.VINCODIGO = '002' ",
     " AND RECDIS.EMPRESA ='1'  AND RECDIS.VINGRUPO = '004'  AND RECDIS.VINCODIGO = '002' "},
    // A typed quote cannot end the literal.
    {"quote", {"", "0'1", ""}, " WHERE RECDIS.VINGRUPO = '0''1' ", " AND RECDIS.VINGRUPO = '0''1' "},
};

QString expectedUnion(const QString &w, const QString &a)
{
    const QString from = "FROM RECEITA_NIVEL('03/01/2017', '03/31/2017') LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA ";
    return "SELECT N1 NIVEL, NOME1 NOME, SUM(ORCADA_ATUAL) PREVISTO, SUM(MES) MES, SUM(ATUAL) ATUAL, SUM(DIF_MAIS) DIFMAIS, "
           "SUM(DIF_MENOS) DIFMENOS " + from + w + "GROUP BY N1,NOME1 UNION "
           "SELECT N2,NOME2, SUM(ORCADA_ATUAL), SUM(MES), SUM(ATUAL), SUM(DIF_MAIS), SUM(DIF_MENOS) " + from + w + "GROUP BY N2,NOME2 UNION "
           "SELECT N3,NOME3, SUM(ORCADA_ATUAL), SUM(MES), SUM(ATUAL), SUM(DIF_MAIS), SUM(DIF_MENOS) " + from + "WHERE NOT N3 IS NULL " + a + "GROUP BY N3,NOME3 UNION "
           "SELECT N4,NOME4, SUM(ORCADA_ATUAL), SUM(MES), SUM(ATUAL), SUM(DIF_MAIS), SUM(DIF_MENOS) " + from + "WHERE NOT N4 IS NULL " + a + "GROUP BY N4,NOME4 UNION "
           "SELECT N5,NOME5, SUM(ORCADA_ATUAL), SUM(MES), SUM(ATUAL), SUM(DIF_MAIS), SUM(DIF_MENOS) " + from + "WHERE NOT N5 IS NULL " + a + "GROUP BY N5,NOME5 UNION "
           "SELECT N6,NOME6, SUM(ORCADA_ATUAL), SUM(MES), SUM(ATUAL), SUM(DIF_MAIS), SUM(DIF_MENOS) " + from + w + "GROUP BY N6,NOME6 UNION "
           "SELECT N7,NOME7, SUM(ORCADA_ATUAL), SUM(MES), SUM(ATUAL), SUM(DIF_MAIS), SUM(DIF_MENOS) " + from + w + "GROUP BY N7,NOME7";
}

}

TEST(AnexoIIISql, StatementsForEachSelection)
{
    for (const Tails &t : kTails) {
        SCOPED_TRACE(t.name);
        const ReportContext ctx = annexctx::offline(3, t.sel);
        EXPECT_EQ(anexo_iii::whereTail(ctx), QString::fromUtf8(t.where));
        EXPECT_EQ(anexo_iii::andTail(ctx), QString::fromUtf8(t.andTail));
        EXPECT_EQ(anexo_iii::totalsSql(ctx),
                  "Select SUM(ORCADA_ATUAL),SUM(MES), SUM(ATUAL) From RECEITA_NIVEL('03/01/2017', '03/31/2017')"
                  "LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA " + QString::fromUtf8(t.where));
        EXPECT_EQ(anexo_iii::contasSql(ctx), expectedUnion(QString::fromUtf8(t.where), QString::fromUtf8(t.andTail)));
    }
}

TEST(AnexoIIISql, JanuaryStartsOnTheSecond)
{
    const ReportContext ctx = annexctx::offline(1);
    EXPECT_TRUE(anexo_iii::totalsSql(ctx).contains("RECEITA_NIVEL('01/02/2017', '01/31/2017')"));
}

// ---- Figures on the fixture (db/EXPECTED.md, "Anexo III") -------------------

namespace {

Decimal dec(const char *s) { return Decimal::fromString(QString::fromLatin1(s)); }
QString money(const Decimal &d) { return DisplayFormat::formatDecimal(d, ",0.00"); }

struct Node {
    Decimal previsto, mes, atual;
};

// Every node of the classification above the selected records, with its sums.
QMap<QString, Node> expectedNodes(int month, const Selection &s)
{
    QMap<QString, Node> nodes;
    for (const annexctx::RevenueRecord &r : annexctx::kRevenue) {
        if ((!s.empresa.isEmpty() && s.empresa != r.empresa) || (!s.grupo.isEmpty() && s.grupo != r.vg) ||
            (!s.codigo.isEmpty() && s.codigo != r.vc))
            continue;
        const QString code = QString::fromLatin1(r.code);
        for (int len : {1, 2, 3, 4, 6, 8, 10}) {
            Node &n = nodes[code.left(len)];
            n.previsto += dec(r.orcada);
            n.mes += dec(month == 1 ? r.mesJan : r.mesDez);
            n.atual += dec(month == 1 ? r.ateJan : r.ateDez);
        }
    }
    return nodes;
}

struct FigureCase {
    const char *name;
    int month;
    Selection sel;
    int rows;
    const char *previsto, *noMes, *ateMes, *arrecadar; // the summary, as printed
};

const FigureCase kFigures[] = {
    {"January", 1, {}, 98, "16.710.000,00", "1.185.117,45", "1.185.117,45", "15.524.882,55"},
    {"December", 12, {}, 98, "16.710.000,00", "1.163.085,37", "16.952.528,91", "-242.528,91"},
    {"January entity 1", 1, {"1", "", ""}, 95, "15.510.000,00", "1.089.117,45", "1.089.117,45", "14.420.882,55"},
    {"December entity 3", 12, {"3", "", ""}, 7, "1.200.000,00", "109.000,00", "1.209.000,00", "-9.000,00"},
    {"December fund link 004/001", 12, {"", "004", "001"}, 7, "180.000,00", "0,00", "183.600,00", "-3.600,00"},
    {"January entity 1 and 004/001", 1, {"1", "004", "001"}, 7, "180.000,00", "0,00", "0,00", "180.000,00"},
    {"December entity 1 and 001/001", 12, {"1", "001", "001"}, 67, "10.740.000,00", "816.585,37", "10.865.128,91", "-125.128,91"},
    {"entity without revenue", 12, {"2", "", ""}, 0, "0,00", "0,00", "0,00", "0,00"},
};

}

TEST(AnexoIIIFigures, EveryRowAndTheSummaryOnTheFixture)
{
    for (const FigureCase &c : kFigures) {
        SCOPED_TRACE(c.name);
        ReportContext ctx = annexctx::onFixture(c.month, c.sel);
        anexo_iii::Module module;
        std::vector<std::unique_ptr<rpt::Report>> reports;
        const std::vector<rpt::Document> docs = annexctx::build(module, ctx, &reports);
        ASSERT_EQ(docs.size(), 1u);
        const Dataset *contas = reports.front()->data("cdsContas");
        ASSERT_TRUE(contas);

        const QMap<QString, Node> nodes = expectedNodes(c.month, c.sel);
        ASSERT_EQ(nodes.size(), c.rows);
        ASSERT_EQ(contas->rowCount(), c.rows);
        const QList<QStringList> printed = annexctx::lines(docs.front());
        qsizetype at = 0;
        for (int row = 0; row < contas->rowCount(); ++row) {
            const QString nivel = contas->text(row, "NIVEL");
            ASSERT_TRUE(nodes.contains(nivel)) << nivel.toStdString();
            const Node &n = nodes[nivel];
            EXPECT_EQ(contas->decimal(row, "PREVISTO"), n.previsto) << nivel.toStdString();
            EXPECT_EQ(contas->decimal(row, "MES"), n.mes) << nivel.toStdString();
            EXPECT_EQ(contas->decimal(row, "ATUAL"), n.atual) << nivel.toStdString();
            EXPECT_EQ(contas->decimal(row, "ARRECADAR"), n.previsto - n.atual) << nivel.toStdString();
            // Printed in the dataset's order: code, title, the four amounts.
            at = annexctx::findLine(printed, nivel, at);
            ASSERT_GE(at, 0) << nivel.toStdString();
            EXPECT_EQ(printed[at].mid(2), QStringList({money(n.previsto), money(n.mes), money(n.atual), money(n.previsto - n.atual)}))
                << nivel.toStdString();
        }
        // Totals of the records, not of the printed rows.
        const qsizetype tot = annexctx::findLine(printed, "TOTAIS");
        ASSERT_GE(tot, 0);
        EXPECT_EQ(printed[tot].mid(1), QStringList({c.previsto, c.noMes, c.ateMes, c.arrecadar}));
    }
}

TEST(AnexoIIIFigures, HeaderTitlesAndFooter)
{
    ReportContext ctx = annexctx::onFixture(3, {"3", "", ""});
    anexo_iii::Module module;
    const std::vector<rpt::Document> docs = annexctx::build(module, ctx);
    const QStringList first = docs.front().texts(0);
    EXPECT_EQ(first.value(0), QString("FUNDO MUNICIPAL DE SAÚDE DE SANTA LUZIA DO ALVARIM"));
    EXPECT_TRUE(first.contains("ANEXO III"));
    EXPECT_TRUE(first.contains("BALANCETE ORÇAMENTÁRIO DAS RECEITAS - MARçO DE 2017"));
    EXPECT_TRUE(first.contains("Quendaro S/C Ltda. Software"));
    EXPECT_TRUE(module.closesAfterPrint());

    ReportContext all = annexctx::onFixture(4);
    const std::vector<rpt::Document> docs2 = annexctx::build(module, all);
    EXPECT_EQ(docs2.front().texts(0).value(0), "PREFEITURA MUNICIPAL DE SANTA LUZIA");
    EXPECT_TRUE(docs2.front().texts(0).contains("BALANCETE ORÇAMENTÁRIO DAS RECEITAS - ABRIL DE 2017"));
}
