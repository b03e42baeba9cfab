// Demonstrativos V, VI, VII and IX: statements, rows and printed totals on the
// fixture. Expected rows are joined in plain C++ from the rows the demo
// generator decided (yearmodel::generator()), never from the program's output.
#include "annexctx.h"
#include "demonstratives/dmt05.h"
#include "demonstratives/dmt06.h"
#include "demonstratives/dmt07.h"
#include "demonstratives/dmt09.h"
#include "displayformat.h"
#include "errors.h"
#include "firebird.h"
#include "layout.h"
#include "yearmodel.h"
#include <QMap>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
using yearmodel::Cents;

// A generator table read by column name.
struct Rows {
    // Holds a reference into the generator's table, so the generator must outlive the Rows.
    explicit Rows(const char *name) : t(yearmodel::generator().tableRows(QString::fromLatin1(name))) {}
    const demodata::Table &t;
    // The column is looked up by name on every call. An unknown column gives index -1, for which
    // QVariantList::value returns a null variant.
    QVariant at(size_t row, const char *col) const { return t.rows.at(row).value(t.columns.indexOf(QString::fromLatin1(col))); }
    size_t size() const { return t.rows.size(); }
    // First row whose column equals the value; -1 when none.
    long find(const char *col, const QVariant &v) const
    {
        // Linear scan using QVariant equality, so the stored and searched values must compare
        // equal across their types.
        for (size_t i = 0; i < size(); ++i)
            if (at(i, col) == v)
                return long(i);
        return -1;
    }
};
Cents cents(const QVariant &v) { return qRound64(values::toDouble(v) * 100); }
QString money(Cents c) { return DisplayFormat::formatNumber(double(c) / 100, QStringLiteral("#,0.00;-#,0.00")); }

// One asset movement with its record and sector, as the asset reports list it.
struct Movement {
    QString tipo, balco, lei, discr, setor;
    QDate data;
    Cents valor = 0;
};
std::vector<Movement> movements()
{
    const Rows mov("PT_MOVBEM"), pat("PT_CADPAT"), set("PT_CADPATS");
    std::vector<Movement> out;
    for (size_t i = 0; i < mov.size(); ++i) {
        // Each movement is joined to its asset by code, and the asset to its current sector. A
        // movement lacking either is dropped, as an inner join would drop it.
        const long p = pat.find("CODIGO_PAT", mov.at(i, "CODIGO_PAT_MOV"));
        const long s = p < 0 ? -1 : set.find("CODIGO_SET", pat.at(size_t(p), "CODIGO_SET_ATU_PAT"));
        if (s < 0)
            continue;
        out.push_back({mov.at(i, "TIPO_MOV").toString(), mov.at(i, "BALCO_MOV").toString(), pat.at(size_t(p), "LEI_PAT").toString(),
                       pat.at(size_t(p), "DISCR_PAT").toString(), set.at(size_t(s), "NOSET_SET").toString(),
                       mov.at(i, "DATA_MOV").toDate(), cents(mov.at(i, "VALOR_MOV"))});
    }
    return out;
}

// The printed lines whose first text is `first`.
QList<QStringList> linesStarting(const std::vector<rpt::Document> &docs, const QString &first)
{
    // Lines are gathered from every document, in document and then line order.
    QList<QStringList> out;
    for (const rpt::Document &d : docs)
        for (const QStringList &l : annexctx::lines(d))
            if (!l.isEmpty() && l.first() == first)
                out << l;
    return out;
}

// The whole year, as the catalogue sets it.
ReportContext wholeYear()
{
    // Starts from the month-12 context and widens the period to the whole of 2017.
    ReportContext ctx = annexctx::onFixture(12);
    ctx.dtIni = QDate(2017, 1, 1);
    ctx.DtFim = QDate(2017, 12, 31);
    return ctx;
}
}

TEST(DmtListings, StatementDatesAndYear)
{
    ReportContext ctx = annexctx::offline(1);
    // V lists incorporations ("A") up to the end of the previous year, with the date written as
    // DD.MM.YYYY.
    EXPECT_TRUE(dmt05::Module::sqlText(ctx).endsWith("WHERE M.TIPO_MOV = 'A' AND M.DATA_MOV <= '31.12.2016'"));
    // January starts on the 2nd; there is no upper bound.
    const QString vi = dmt06::Module::sqlText(ctx);
    // VI has a lower bound only: three copies with a space after ">=" and one without. January's
    // bound is the 2nd.
    EXPECT_EQ(vi.count("M.DATA_MOV >= '01/02/2017' "), 3);
    EXPECT_EQ(vi.count("M.DATA_MOV >='01/02/2017' "), 1);
    EXPECT_FALSE(vi.contains("DATA_MOV <"));
    // VI's last branch takes immovables (3312), ordered by columns 1 and 3.
    EXPECT_TRUE(vi.endsWith("AND M.BALCO_MOV LIKE '3312%' ORDER BY 1,3"));
    // Any other month starts on its first day, here 1 May.
    EXPECT_TRUE(dmt06::Module::sqlText(annexctx::offline(5)).contains("M.DATA_MOV >= '05/01/2017' "));
    // December: from its first day to the end of the year.
    EXPECT_TRUE(dmt07::Module::sqlText(annexctx::offline(12))
                    .endsWith("WHERE REQUI.DATAE >= '12/01/2017' AND REQUI.DATAE <= '12/31/2017' ORDER BY CADEST.DISC1"));
    // A year that is not a number is the conversion error.
    ctx.ANO = QStringLiteral("20X7");
    // V and VII both reject the non-numeric year.
    EXPECT_THROW(dmt05::Module::sqlText(ctx), ConversionError);
    EXPECT_THROW(dmt07::Module::sqlText(ctx), ConversionError);
}

TEST(DmtListings, CreditStatementForEachSelection)
{
    struct Case {
        annexctx::Selection sel;
        QString f;
    } cases[] = {
        {{}, ""},
        {{"1", "", ""}, " AND F.EMPRESA ='1' "},
        {{"", "002", ""}, " AND F.VINGRUPO = '002' "},
        {{"", "", " 002"}, " AND F.VINCODIGO = ' 002' "},
        {{"3", "003", "001"}, " AND F.EMPRESA ='3'  AND F.VINGRUPO = '003'  AND F.VINCODIGO = '001' "},
        {{"", "0'1", ""}, " AND F.VINGRUPO = '0''1' "},
    };
    for (const Case &c : cases) {
        // Filter terms go on F. A code keeps its leading space, and a quote inside the group is
        // doubled, as the last case shows.
        const QString sql = dmt09::Module::sqlText(annexctx::offline(3, c.sel));
        // The same WHERE prefix appears once in each branch of the UNION. The first branch takes
        // DOTAC<>0 or credito 'OR', and the branch selecting 3 takes the rest, including a null
        // credito.
        const QString first = "WHERE D.VALOR>0 " + c.f + "  AND D.DTLAN >= '03/01/2017' AND       D.DTLAN <= '03/31/2017' AND ";
        EXPECT_EQ(sql.count(first), 2) << c.f.toStdString();
        EXPECT_TRUE(sql.contains(first + "      (F.DOTAC<>0 OR  F.credito='OR')  UNION  SELECT CAST(3 AS SMALLINT), "));
        EXPECT_TRUE(sql.endsWith(first + "      F.DOTAC=0 AND (F.credito <>'OR' OR F.credito IS NULL) "));
    }
}

TEST(DmtListings, AssetsOfEarlierYears)
{
    ReportContext ctx = annexctx::onFixture(3);
    // Keyed by the four fields and counting repeats, so duplicate movements must appear as often
    // in both maps.
    QMap<QString, int> expected; // lei|discr|setor|valor -> rows
    Cents total = 0;
    for (const Movement &m : movements())
        if (m.tipo == "A" && m.data <= QDate(2016, 12, 31)) {
            ++expected[m.lei + '|' + m.discr + '|' + m.setor + '|' + QString::number(m.valor)];
            total += m.valor;
        }
    ASSERT_FALSE(expected.isEmpty());
    dmt05::Module module;
    // The statement runs directly on the fixture database, apart from the build.
    const Dataset ds = ctx.db->query(dmt05::Module::sqlText(ctx));
    QMap<QString, int> got;
    for (int i = 0; i < ds.rowCount(); ++i)
        ++got[ds.text(i, "LEI_PAT") + '|' + ds.text(i, "DISCR_PAT") + '|' + ds.text(i, "NOSET_SET") + '|' +
              QString::number(cents(ds.value(i, "VALOR_MOV")))];
    EXPECT_EQ(got, expected);

    const auto docs = annexctx::build(module, ctx);
    // The whole output has a single total line, and its last cell is the sum of all values.
    const auto totals = linesStarting(docs, "Total dos Béns Patrimonias");
    ASSERT_EQ(totals.size(), 1);
    EXPECT_EQ(totals[0].last(), money(total));
    // The demonstrative's heading appears once on every page.
    EXPECT_EQ(linesStarting(docs, "Demonstrativo Nº 05").size(), qsizetype(docs.front().pageCount()));
}

TEST(DmtListings, AssetMovementsByGroup)
{
    // Month 0 stands for the whole-year context.
    for (int month : {1, 3, 7, 0}) {
        ReportContext ctx = month ? annexctx::onFixture(month) : wholeYear();
        struct G {
            Cents sum = 0;
            int rows = 0;
        };
        // QMap orders its keys as strings, so "IMÓVEIS" comes before "MÓVEIS" because 'I' precedes
        // 'M'.
        QMap<QString, G> expected; // IMÓVEIS before MÓVEIS, as the order puts them
        for (const Movement &m : movements()) {
            const bool movel = m.balco.startsWith("3311"), imovel = m.balco.startsWith("3312");
            // Kept: types A or B, BALCO starting with 3311 or 3312, dated on or after the period's
            // start, with no upper bound.
            if ((m.tipo != "A" && m.tipo != "B") || (!movel && !imovel) || m.data < ctx.dtIni)
                continue;
            // BALCO 3311 goes to the MÓVEIS group and 3312 to the IMÓVEIS group.
            G &g = expected[movel ? QStringLiteral("MÓVEIS") : QStringLiteral("IMÓVEIS")];
            g.sum += m.valor;
            ++g.rows;
        }
        ASSERT_FALSE(expected.isEmpty()) << month;

        const Dataset ds = ctx.db->query(dmt06::Module::sqlText(ctx));
        QMap<QString, G> got;
        for (int i = 0; i < ds.rowCount(); ++i) {
            G &g = got[ds.text(i, "GRUPO")];
            g.sum += cents(ds.value(i, "VALOR_MOV"));
            ++g.rows;
            // Written off rows are "B", incorporations "I".
            EXPECT_TRUE(ds.text(i, "TIPO") == "I" || ds.text(i, "TIPO") == "B");
            // Within a group, consecutive rows must be ordered by description.
            if (i > 0 && ds.text(i, "GRUPO") == ds.text(i - 1, "GRUPO")) {
                EXPECT_LE(ds.text(i - 1, "DISCR_PAT"), ds.text(i, "DISCR_PAT"));
            }
        }
        // Both sides must have the same set of groups before their counts and sums are compared.
        ASSERT_EQ(got.keys(), expected.keys()) << month;
        for (const QString &k : expected.keys()) {
            EXPECT_EQ(got[k].rows, expected[k].rows) << month << k.toStdString();
            EXPECT_EQ(got[k].sum, expected[k].sum) << month << k.toStdString();
        }

        // Printed: one group per page, its total in the group footer.
        dmt06::Module module;
        const auto docs = annexctx::build(module, ctx);
        ASSERT_EQ(docs.size(), 1u);
        const auto totals = linesStarting(docs, "Total do Grupo");
        ASSERT_EQ(totals.size(), expected.size()) << month;
        // The footers are matched one to one, in the QMap's key order.
        int i = 0;
        for (const G &g : expected)
            EXPECT_EQ(totals[i++].last(), money(g.sum)) << month;
        // Each group starts its own page, so there are at least as many pages as groups.
        EXPECT_GE(docs.front().pageCount(), int(expected.size()));
    }
}

TEST(DmtListings, StockIssuedToTheEndOfTheYear)
{
    // The tables are read once, outside the month loop.
    const Rows req("REQUI"), item("ICADREQ"), est("CADEST"), cc("CENTROCUSTO"), dest("DESTINO");
    for (int month : {3, 12, 0}) {
        ReportContext ctx = month ? annexctx::onFixture(month) : wholeYear();
        // Each item issued lists the stock record it came from.
        QMap<QString, int> expected;
        Cents total = 0;
        for (size_t i = 0; i < item.size(); ++i) {
            // Each issued item is joined to its requisition, and the date is that requisition's
            // DATAE taken as a date.
            const long r = req.find("REQUI", item.at(i, "REQUI"));
            const QDate d = req.at(size_t(r), "DATAE").toDateTime().date();
            // Items are kept from the period's start to 31 December, whatever the month.
            if (d < ctx.dtIni || d > QDate(2017, 12, 31))
                continue;
            const long e = est.find("CADPRO", item.at(i, "CADPRO"));
            const long c = cc.find("CODCCUSTO", item.at(i, "CODCCUSTO"));
            // The destination is reached through the cost centre. When either is missing, DESTI is
            // empty text.
            const long s = c < 0 ? -1 : dest.find("COD", cc.at(size_t(c), "DESTINO"));
            const QString desti = s < 0 ? QString() : dest.at(size_t(s), "DESTI").toString();
            // Each item is counted at its stock record's VATO1, not at any value on the issue
            // itself.
            ++expected[est.at(size_t(e), "DISC1").toString() + '|' + desti + '|' + QString::number(cents(est.at(size_t(e), "VATO1")))];
            total += cents(est.at(size_t(e), "VATO1"));
        }
        ASSERT_FALSE(expected.isEmpty());
        const Dataset ds = ctx.db->query(dmt07::Module::sqlText(ctx));
        QMap<QString, int> got;
        Cents sum = 0;
        for (int i = 0; i < ds.rowCount(); ++i) {
            ++got[ds.text(i, "DISC1") + '|' + ds.text(i, "DESTI") + '|' + QString::number(cents(ds.value(i, "VATO1")))];
            sum += cents(ds.value(i, "VATO1"));
        }
        EXPECT_EQ(got, expected) << month;
        EXPECT_EQ(sum, total) << month;
    }
    // Printed: every row, quantity without decimals it does not have.
    ReportContext ctx = annexctx::onFixture(12);
    dmt07::Module module;
    const auto docs = annexctx::build(module, ctx);
    const Dataset ds = ctx.db->query(dmt07::Module::sqlText(ctx));
    ASSERT_GT(ds.rowCount(), 0);
    // The printed quantity is the first row's QUAN1 rounded to a whole number.
    const QString q = QString::number(qRound(ds.number(0, "QUAN1")));
    bool found = false;
    for (const QStringList &l : annexctx::lines(docs.front()))
        found |= l.size() == 4 && l[0] == q && l[1] == ds.text(0, "DISC1") && l[3] == money(cents(ds.value(0, "VATO1")));
    EXPECT_TRUE(found);
    // The inventory heading appears once on every page.
    EXPECT_EQ(linesStarting(docs, "Inventário dos Bens de Consumo existentes em almoxarifado no início e no final do exercício.").size(),
              qsizetype(docs.front().pageCount()));
}

namespace {
struct Credit {
    int tipo = 0, decreto = 0, ficha = 0, ie = 0;
    QDate data;
    Cents valor = 0;
    bool operator<(const Credit &o) const
    {
        // The order runs tipo, decreto, ficha, date, value, ie, and both lists are sorted with it
        // before comparing.
        return std::tie(tipo, decreto, ficha, data, valor, ie) < std::tie(o.tipo, o.decreto, o.ficha, o.data, o.valor, o.ie);
    }
    bool operator==(const Credit &o) const = default;
};
// Supplementary (2) and special (3) credits of the period: positive changes to
// records with names for their category, body and unit.
std::vector<Credit> credits(const QDate &from, const QDate &to, const annexctx::Selection &s)
{
    const auto &g = yearmodel::generator();
    const Rows catec("TABCATEC"), orgao("TABORGAO"), unidade("TABUNIDADE");
    std::vector<Credit> out;
    for (const demodata::Alteration &a : g.alterations()) {
        // Only positive alterations dated within the period, both ends included.
        if (a.value <= 0 || a.date < from || a.date > to)
            continue;
        const auto f = std::find_if(g.fichas().begin(), g.fichas().end(), [&](const demodata::Ficha &x) { return x.ficha == a.ficha; });
        // The ficha must exist, and its category and unit must be found. The unit code is poder,
        // orgao and unidade concatenated.
        if (f == g.fichas().end() || catec.find("CATEC", f->catec) < 0 || unidade.find("CODLO", f->poder + f->orgao + f->unidade) < 0)
            continue;
        bool org = false;
        // The body is matched on both poder and orgao together.
        for (size_t i = 0; i < orgao.size(); ++i)
            org |= orgao.at(i, "PODER") == f->poder && orgao.at(i, "ORGAO") == f->orgao;
        if (!org || (!s.empresa.isEmpty() && QString::number(f->emp) != s.empresa) ||
            (!s.grupo.isEmpty() && f->vg != s.grupo) || (!s.codigo.isEmpty() && f->vc != s.codigo))
            continue;
        // Same split as the statement's UNION: a non-zero DOTAC or credito "OR" makes a
        // supplementary credit, anything else a special one.
        const bool suplementar = f->dotac != 0 || f->credito == "OR";
        out.push_back({suplementar ? 2 : 3, a.decreto, a.ficha, a.ie, a.date, a.value});
    }
    std::sort(out.begin(), out.end());
    return out;
}
}

TEST(DmtListings, CreditsOpenedInThePeriod)
{
    struct Case {
        int month;
        annexctx::Selection sel;
    } cases[] = {{3, {}}, {6, {}}, {0, {}}, {0, {"1", "", ""}}, {6, {"", "001", ""}}, {0, {"2", "", ""}}};
    bool sawSpecial = false;
    for (const Case &c : cases) {
        ReportContext ctx = c.month ? annexctx::onFixture(c.month, c.sel) : wholeYear();
        // wholeYear takes no selection, so the whole-year cases put only the entity into
        // EmpresaSel.
        if (!c.month)
            ctx.EmpresaSel = c.sel.empresa;
        const std::vector<Credit> expected = credits(ctx.dtIni, ctx.DtFim, c.sel);
        const Dataset ds = ctx.db->query(dmt09::Module::sqlText(ctx));
        std::vector<Credit> got;
        for (int i = 0; i < ds.rowCount(); ++i) {
            const int tipo = ds.value(i, "ID").toInt();
            got.push_back({tipo, ds.value(i, "DECRETO").toInt(), ds.value(i, "FICHA").toInt(), ds.value(i, "IE").toInt(),
                           ds.value(i, "DTLAN").toDateTime().date(), cents(ds.value(i, tipo == 2 ? "SUPLEMENTACAO" : "ESPECIAL"))});
            EXPECT_EQ(cents(ds.value(i, tipo == 2 ? "ESPECIAL" : "SUPLEMENTACAO")), 0);
            EXPECT_EQ(cents(ds.value(i, "CANCELAMENTO")), 0);
            sawSpecial |= tipo == 3;
        }
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected) << c.month << " " << c.sel.empresa.toStdString();
    }
    // At least one special credit must have come up across the cases.
    EXPECT_TRUE(sawSpecial);

    // Printed: a row per credit, "0,00" under "Extraordinário R$" on each.
    ReportContext ctx = wholeYear();
    const std::vector<Credit> expected = credits(ctx.dtIni, ctx.DtFim, {});
    dmt09::Module module;
    const auto docs = annexctx::build(module, ctx);
    int rows = 0;
    for (const QStringList &l : annexctx::lines(docs.front()))
        if (l.size() == 6 && QDate::fromString(l[1], "dd/MM/yyyy").isValid()) {
            ++rows;
            EXPECT_EQ(l[4], "0,00");
        }
    // Exactly one printed line per expected credit of the year.
    EXPECT_EQ(rows, int(expected.size()));
}
