// Anexo VIII: statements as text, and the printed figures on the fixture.
#include "annexctx.h"
#include "monthly/anexo_viii.h"
#include "displayformat.h"
#include "fixturedb.h"
#include <QMap>
#include <gtest/gtest.h>

using annexctx::Selection;

namespace {

struct Tails {
    const char *name;
    Selection sel;
    const char *tail1;
    const char *tail2;
};

const Tails kTails[] = {
    {"none", {}, "", ""},
    {"entity", {"3", "", ""}, " AND DESDIS.EMPRESA ='3' ", " AND DESDIS.EMPRESA ='3' "},
    {"group", {"", "003", ""}, " AND DESPES.VINGRUPO = '003' ", " AND DESDIS.VINGRUPO = '003' "},
    {"code only", {"", "", "002"}, " AND DESPES.VINCODIGO = '002' ", " AND DESDIS.VINCODIGO = '002' "},
    {"all", {"3", "003", "002"}, " AND DESDIS.EMPRESA ='3'  AND DESPES.VINGRUPO = '003'  AND DESPES.VINCODIGO = '002' ",
     " AND DESDIS.EMPRESA ='3'  AND DESDIS.VINGRUPO = '003'  AND DESDIS.VINCODIGO = '002' "},
};

}

TEST(AnexoVIIISql, StatementsForEachSelection)
{
    for (const Tails &t : kTails) {
        SCOPED_TRACE(t.name);
        const ReportContext ctx = annexctx::offline(3, t.sel);
        const QString t1 = QString::fromUtf8(t.tail1), t2 = QString::fromUtf8(t.tail2);
        EXPECT_EQ(anexo_viii::tail1(ctx), t1);
        EXPECT_EQ(anexo_viii::tail2(ctx), t2);
        EXPECT_EQ(anexo_viii::realizadaSql(ctx),
                  "select DESPES.FICHA, CAST(Sum(v.VADEM) AS DOUBLE PRECISION) as Realizada from DESPES INNER JOIN DESDIS ON "
                  "DESDIS.FICHA = DESPES.FICHA inner join viewliq v on v.pkemp = despes.pkemp  where v.DATAE <= '03/31/2017'" +
                      t1 + "group by DESPES.FICHA");
        EXPECT_EQ(anexo_viii::orcaMaisSql(ctx),
                  "select desdis.ficha, sum(valor) As Alt_Mais from desald INNER join desdis On desald.ficha = desdis.ficha where "
                  "(desdis.dotac <> 0 or desdis.credito='OR') And desald.valor > 0 And desald.dtlan <= '03/31/2017'" +
                      t2 + "group by desdis.ficha");
        EXPECT_EQ(anexo_viii::orcaMenosSql(ctx),
                  "select desdis.ficha, sum(valor) As Alt_Menos from desald INNER join desdis On desald.ficha = desdis.ficha where "
                  "(desdis.dotac <> 0 or desdis.credito='OR') And desald.valor < 0 And desald.dtlan <= '03/31/2017'" +
                      t2 + "group by desdis.ficha");
        EXPECT_EQ(anexo_viii::extraMaisSql(ctx),
                  "select desdis.ficha, sum(valor) As Alt_Mais from desald INNER join desdis On desald.ficha = desdis.ficha where "
                  "desdis.dotac = 0 AND (desdis.credito <>'OR' OR desdis.credito IS NULL) And desald.valor > 0 And "
                  "desald.dtlan <= '03/31/2017'" +
                      t2 + "group by desdis.ficha");
        EXPECT_EQ(anexo_viii::extraMenosSql(ctx),
                  "select desdis.ficha, sum(valor) As Alt_Menos from desald INNER join desdis On desald.ficha = desdis.ficha where "
                  "desdis.dotac = 0 AND (desdis.credito <>'OR' OR desdis.credito IS NULL) And desald.valor < 0 And "
                  "desald.dtlan <= '03/31/2017'" +
                      t2 + "group by desdis.ficha");
        EXPECT_EQ(anexo_viii::analiticoSql(ctx),
                  "select desdis.Poder org, x.nome As Orgao, desdis.Poder||desdis.Orgao unid, o.nome As Unidade, desdis.codlo, "
                  "l.nome As Local, desdis.cfpro, p.nome As ProjAtiv, desdis.catec, c.nome As Categoria, desdis.ficha, "
                  "desdis.dotac, a.nome As Acao from desdis  left join tabcatec c On desdis.catec = c.catec left join tabprojativ "
                  "p On desdis.projativ = p.projativ left join tabunidade l On desdis.codlo = l.codlo left join taborgao o On "
                  "desdis.orgao = o.orgao And desdis.poder = o.poder left join tabpoder x On desdis.poder = x.poder left join "
                  "tabacao a On desdis.acao = a.acao And a.projativ = desdis.projativ where ((Not cfpro Is null) Or (Not cfpro = "
                  "'')) " +
                      t2 + "order by desdis.codlo, desdis.cfpro, desdis.catec");
    }
}

TEST(AnexoVIIISql, FunctionalCaptionFollowsTheActionCode)
{
    EXPECT_EQ(anexo_viii::funcionalCaption("12.361.0004.2004.0000", "ENSINO", "ACAO"), "ENSINO");
    EXPECT_EQ(anexo_viii::funcionalCaption("12.361.0004.2004.0001", "ENSINO", "TRANSPORTE"), "TRANSPORTE");
    EXPECT_EQ(anexo_viii::funcionalCaption("12.361", "ENSINO", "ACAO"), "ACAO");
}

// ---- Figures on the fixture (db/EXPECTED.md, "Anexo VIII") ------------------

namespace {

// The allocation records with a functional code, in the report's order
// (codlo, cfpro, catec): allocation changes (increases, reductions) and
// liquidations up to the end of January and of December.
struct Ficha {
    int ficha;
    const char *empresa, *codlo, *cfpro, *catec, *dotac, *credito, *vg, *vc;
    const char *maisJan, *menosJan, *liqJan, *maisDez, *menosDez, *liqDez;
};
const Ficha kFichas[] = {
    {2, "1", "011001", "04.122.0002.2002.0000", "3.1.90.11.00", "757200.00", "OR", "001", "001", "0.00", "0.00", "58894.00", "36000.00", "0.00", "716945.00"},
    {1, "1", "011001", "04.122.0002.2002.0000", "3.3.90.39.00", "504800.00", "OR", "001", "001", "0.00", "0.00", "0.00", "0.00", "0.00", "412858.00"},
    {3, "1", "012001", "04.123.0003.2003.0000", "3.1.90.11.00", "1514400.00", "OR", "001", "001", "0.00", "0.00", "117788.00", "0.00", "0.00", "1443506.00"},
    {4, "1", "012001", "04.123.0003.2003.0000", "3.3.90.30.00", "757200.00", "OR", "001", "001", "0.00", "0.00", "3000.00", "36000.00", "0.00", "18000.00"},
    {5, "1", "012001", "04.123.0003.2003.0000", "3.3.90.36.00", "378600.00", "OR", "001", "001", "0.00", "0.00", "93749.00", "0.00", "0.00", "261417.00"},
    {6, "1", "012001", "04.126.0003.1003.0000", "4.4.90.52.00", "504800.00", "OR", "006", "001", "0.00", "0.00", "0.00", "0.00", "0.00", "687499.00"},
    {8, "1", "012002", "04.122.0003.2003.0000", "3.3.90.92.00", "126200.00", "OR", "001", "001", "0.00", "0.00", "0.00", "0.00", "0.00", "91345.00"},
    {7, "1", "012002", "28.843.0000.0001.0000", "4.6.90.71.00", "378600.00", "OR", "001", "001", "0.00", "0.00", "0.00", "0.00", "0.00", "326530.00"},
    {9, "3", "013001", "10.301.0005.2006.0000", "3.1.90.11.00", "945000.00", "OR", "003", "002", "0.00", "0.00", "76500.00", "0.00", "0.00", "912750.00"},
    {10, "3", "013001", "10.301.0005.2006.0000", "3.3.90.30.00", "630000.00", "OR", "003", "002", "0.00", "0.00", "0.00", "30000.00", "0.00", "450000.00"},
    {11, "3", "013001", "10.301.0005.2006.0000", "3.3.90.39.00", "787500.00", "OR", "003", "001", "0.00", "0.00", "0.00", "0.00", "0.00", "671250.00"},
    {14, "1", "014001", "12.361.0004.1001.0000", "4.4.90.51.00", "504800.00", "OR", "001", "001", "0.00", "0.00", "0.00", "0.00", "0.00", "236377.00"},
    {12, "1", "014001", "12.361.0004.2004.0000", "3.3.90.39.00", "1009600.00", "OR", "001", "001", "0.00", "0.00", "0.00", "0.00", "0.00", "960468.00"},
    {13, "1", "014001", "12.361.0004.2004.0001", "3.3.90.39.00", "631000.00", "OR", "001", "001", "0.00", "0.00", "0.00", "30000.00", "0.00", "381610.00"},
    {15, "1", "014002", "12.361.0004.2005.0000", "3.1.90.11.00", "3281200.00", "OR", "002", "002", "0.00", "0.00", "265624.00", "0.00", "-30000.00", "3122390.00"},
    {16, "1", "014002", "12.361.0004.2005.0000", "3.3.90.30.00", "504800.00", "OR", "002", "002", "0.00", "0.00", "0.00", "0.00", "0.00", "324518.00"},
    {18, "1", "015001", "15.451.0006.1002.0000", "4.4.90.51.00", "883400.00", "OR", "004", "002", "0.00", "0.00", "0.00", "42000.00", "0.00", "754406.00"},
    {19, "1", "015001", "15.451.0006.1004.0000", "4.4.90.61.00", "0.00", "ES", "001", "001", "0.00", "0.00", "0.00", "264400.00", "-24000.00", "219687.00"},
    {17, "1", "015001", "15.451.0006.2007.0000", "3.3.90.39.00", "757200.00", "OR", "001", "001", "0.00", "0.00", "0.00", "0.00", "0.00", "786056.00"},
    {20, "1", "015001", "26.782.0006.2007.0000", "3.3.90.30.00", "378600.00", "OR", "001", "001", "0.00", "0.00", "0.00", "0.00", "0.00", "396633.00"},
    {21, "2", "021001", "01.031.0001.2001.0000", "3.1.90.11.00", "475900.00", "OR", "001", "001", "0.00", "0.00", "38155.00", "0.00", "0.00", "450304.00"},
    {23, "2", "021001", "01.031.0001.2001.0000", "3.3.90.14.00", "39600.00", "OR", "001", "001", "0.00", "0.00", "9000.00", "0.00", "0.00", "18000.00"},
    {22, "2", "021001", "01.031.0001.2001.0000", "3.3.90.39.00", "198300.00", "OR", "001", "001", "0.00", "0.00", "0.00", "0.00", "0.00", "216277.00"},
};

Decimal dec(const char *s) { return Decimal::fromString(QString::fromLatin1(s)); }
QString amount(const Decimal &d) { return DisplayFormat::formatDecimal(d, "#,0.00;-#,0.00"); }

struct Amounts {
    Decimal v[5]; // Orcamentario, Extraorcamentario, Total, Realizada, Diferenca
    Amounts &operator+=(const Amounts &o)
    {
        for (int i = 0; i < 5; ++i)
            v[i] += o.v[i];
        return *this;
    }
    QStringList printed(bool blankZero) const
    {
        QStringList out;
        for (const Decimal &d : v)
            if (!blankZero || !d.isZero())
                out << amount(d);
        return out;
    }
};

Amounts expected(const Ficha &f, int month)
{
    const Decimal mais = dec(month == 1 ? f.maisJan : f.maisDez), menos = dec(month == 1 ? f.menosJan : f.menosDez);
    const bool ordinary = !dec(f.dotac).isZero() || QLatin1String(f.credito) == QLatin1String("OR");
    Amounts a;
    a.v[0] = ordinary ? dec(f.dotac) + mais + menos : dec(f.dotac);
    a.v[1] = ordinary ? Decimal(0, 2) : mais - menos; // a reduction of a special credit raises it
    a.v[2] = a.v[0] + a.v[1];
    a.v[3] = dec(month == 1 ? f.liqJan : f.liqDez);
    a.v[4] = a.v[2] - a.v[3];
    return a;
}

bool selected(const Ficha &f, const Selection &s)
{
    return (s.empresa.isEmpty() || s.empresa == f.empresa) && (s.grupo.isEmpty() || s.grupo == f.vg) &&
           (s.codigo.isEmpty() || s.codigo == f.vc);
}

struct FigureCase {
    const char *name;
    int month;
    Selection sel;
    int rows;
    const char *total[5]; // "Total Orçamentário"
};

const FigureCase kFigures[] = {
    {"January", 1, {}, 23, {"15.948.700,00", "0,00", "15.948.700,00", "662.710,00", "15.285.990,00"}},
    {"December", 12, {}, 23, {"16.092.700,00", "288.400,00", "16.381.100,00", "13.858.826,00", "2.522.274,00"}},
    {"December entity 3", 12, {"3", "", ""}, 3, {"2.392.500,00", "0,00", "2.392.500,00", "2.034.000,00", "358.500,00"}},
    {"December fund link 001/001", 12, {"", "001", "001"}, 16, {"8.514.000,00", "288.400,00", "8.802.400,00", "6.936.013,00", "1.866.387,00"}},
    {"January entity 1 and 002/002", 1, {"1", "002", "002"}, 2, {"3.786.000,00", "0,00", "3.786.000,00", "265.624,00", "3.520.376,00"}},
};

}

TEST(AnexoVIIIFigures, RowsGroupTotalsAndSummary)
{
    for (const FigureCase &c : kFigures) {
        SCOPED_TRACE(c.name);
        ReportContext ctx = annexctx::onFixture(c.month, c.sel);
        anexo_viii::Module module;
        std::vector<std::unique_ptr<rpt::Report>> reports;
        const std::vector<rpt::Document> docs = annexctx::build(module, ctx, &reports);
        ASSERT_EQ(docs.size(), 1u);
        const Dataset *ds = reports.front()->data("cdsAnalitico");
        ASSERT_TRUE(ds);

        std::vector<const Ficha *> rows;
        for (const Ficha &f : kFichas)
            if (selected(f, c.sel))
                rows.push_back(&f);
        ASSERT_EQ(int(rows.size()), c.rows);
        ASSERT_EQ(ds->rowCount(), c.rows);

        const QList<QStringList> printed = annexctx::lines(docs.front());
        qsizetype at = 0;
        Amounts grand;
        QMap<QString, Amounts> byOrg, byLocal, byFuncional;
        QStringList orgs, locals, funcionais;
        for (int i = 0; i < ds->rowCount(); ++i) {
            const Ficha &f = *rows[size_t(i)];
            ASSERT_EQ(ds->value(i, "FICHA").toInt(), f.ficha);
            const Amounts a = expected(f, c.month);
            const char *fields[] = {"Orcamentario", "Extraorcamentario", "Total", "Realizada", "Diferenca"};
            for (int k = 0; k < 5; ++k)
                EXPECT_EQ(ds->decimal(i, fields[k]), a.v[k]) << f.ficha << ' ' << fields[k];
            // The row as printed: category code and name, then the non-zero amounts.
            at = annexctx::findLine(printed, QString::fromLatin1(f.catec), at);
            ASSERT_GE(at, 0) << f.ficha;
            EXPECT_EQ(printed[at].mid(2), a.printed(true)) << f.ficha;
            ++at;
            grand += a;
            const QString local = QString::fromLatin1(f.codlo), org = local.left(2), funcional = local + f.cfpro;
            auto add = [&](QStringList &keys, QMap<QString, Amounts> &sums, const QString &key) {
                if (!keys.contains(key))
                    keys << key;
                sums[key] += a;
            };
            add(orgs, byOrg, org);
            add(locals, byLocal, local);
            add(funcionais, byFuncional, funcional);
        }
        // Group footers in print order, zero printed.
        auto footers = [&](const QString &caption, const QStringList &keys, const QMap<QString, Amounts> &sums) {
            qsizetype from = 0;
            for (const QString &k : keys) {
                from = annexctx::findLine(printed, caption, from);
                ASSERT_GE(from, 0) << caption.toStdString() << ' ' << k.toStdString();
                EXPECT_EQ(printed[from].mid(1), sums[k].printed(false)) << caption.toStdString() << ' ' << k.toStdString();
                ++from;
            }
            EXPECT_EQ(annexctx::findLine(printed, caption, from), -1) << caption.toStdString();
        };
        footers("Total Funcional (Projeto/Atividade)", funcionais, byFuncional);
        footers("Total Local", locals, byLocal);
        footers("Total Orgão", orgs, byOrg);
        EXPECT_EQ(annexctx::findLine(printed, "Total Unidade"), -1);

        const qsizetype tot = annexctx::findLine(printed, "Total Orçamentário");
        ASSERT_GE(tot, 0);
        const QStringList summary = printed[tot].mid(1);
        EXPECT_EQ(summary, grand.printed(false));
        EXPECT_EQ(summary, QStringList({c.total[0], c.total[1], c.total[2], c.total[3], c.total[4]}));
    }
}

TEST(AnexoVIIIFigures, GroupHeadersAndTitle)
{
    ReportContext ctx = annexctx::onFixture(12);
    anexo_viii::Module module;
    const std::vector<rpt::Document> docs = annexctx::build(module, ctx);
    const QStringList texts = docs.front().allTexts();
    EXPECT_TRUE(texts.contains("BALANCETE ORÇAMENTÁRIO DE DESPESA - DEZEMBRO DE 2017"));
    // Power, organ-unit, spending unit, then the functional code with the
    // project/activity name, or the action's name when the action code is not 0000.
    const QList<QStringList> printed = annexctx::lines(docs.front());
    const qsizetype org = annexctx::findLine(printed, "01");
    ASSERT_GE(org, 0);
    EXPECT_EQ(printed.mid(org, 4), QList<QStringList>({{"01", "PODER EXECUTIVO"}, {"011", "GABINETE DO PREFEITO"},
                                                       {"011001", "GABINETE DO PREFEITO"},
                                                       {"04.122.0002.2002.0000", "MANUTENÇÃO DO GABINETE DO PREFEITO"}}));
    EXPECT_EQ(printed.value(annexctx::findLine(printed, "12.361.0004.2004.0001")), QStringList({"12.361.0004.2004.0001", "TRANSPORTE ESCOLAR"}));
    EXPECT_EQ(printed.value(annexctx::findLine(printed, "12.361.0004.2004.0000")),
              QStringList({"12.361.0004.2004.0000", "MANUTENÇÃO DO ENSINO FUNDAMENTAL"}));
    EXPECT_EQ(printed.value(annexctx::findLine(printed, "02")), QStringList({"02", "PODER LEGISLATIVO"}));
    // The power's header is not repeated on the following pages.
    EXPECT_EQ(texts.count("PODER EXECUTIVO"), 1);
}
