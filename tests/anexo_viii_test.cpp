// Anexo VIII: statements as text, and the printed figures on the fixture.
#include "annexctx.h"
#include "monthly/anexo_viii.h"
#include "fixturedb.h"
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
