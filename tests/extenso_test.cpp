#include "extenso.h"
#include <gtest/gtest.h>

namespace {

struct Caso {
    double valor;
    const char *texto;
};

TEST(Extenso, ExemplosDoTermo)
{
    const Caso casos[] = {
        {1, "um real"},
        {0.01, "um centavo"},
        {0.5, "cinquenta centavos"},
        {1.5, "um real e cinquenta centavos"},
        {11, "onze reais"},
        {21, "vinte e um reais"},
        {100, "cem reais"},
        {101, "cento e um reais"},
        {1000, "um mil reais"},
        {1001, "um mil e um reais"},
        {1100, "um mil e cem reais"},
        {1234.56, "um mil, duzentos e trinta e quatro reais e cinquenta e seis centavos"},
        {1000000, "um milhão de reais"},
        {1000001, "um milhão e um reais"},
        {2500000, "dois milhões e quinhentos mil reais"},
        {1250000, "um milhão, duzentos e cinquenta mil reais"},
        {2005003, "dois milhões, cinco mil e três reais"},
        {1000000000, "um bilhão de reais"},
        {0, ""},
        {1000000000000.0, ""},
        // Teens, tens, hundreds and groups that meet in every connector.
        {10, "dez reais"},
        {14, "quatorze reais"},
        {19.19, "dezenove reais e dezenove centavos"},
        {110, "cento e dez reais"},
        {999, "novecentos e noventa e nove reais"},
        {2000, "dois mil reais"},
        {1000100, "um milhão e cem reais"},
        {1000101, "um milhão, cento e um reais"},
        {1001000, "um milhão e um mil reais"},
        {3000000000.0, "três bilhões de reais"},
        {2001000000.0, "dois bilhões e um milhão de reais"},
        {2150000000.0, "dois bilhões, cento e cinquenta milhões de reais"},
        {2000000001.0, "dois bilhões e um reais"},
        {1000000000.01, "um bilhão de reais e um centavo"},
        {0.99, "noventa e nove centavos"},
        // Limits: below half a centavo nothing is said; the largest amount said in full.
        {0.004, ""},
        {0.005, "um centavo"},
        {999999999999.99, "novecentos e noventa e nove bilhões, novecentos e noventa e nove milhões, "
                          "novecentos e noventa e nove mil, novecentos e noventa e nove reais e noventa e "
                          "nove centavos"},
        // Rounding up to a trillion is past the limit, not a thirteen-digit number.
        {999999999999.996, ""},
        // The unit word follows the amount as written: 1.999 is two reais.
        {1.999, "dois reais"},
        {0.999, "um real"},
        // Negative amounts are refused; the callers pass the absolute value.
        {-1234.56, ""},
        {-0.01, ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(valorPorExtenso(c.valor), QString::fromUtf8(c.texto)) << c.valor;
}

TEST(Extenso, PalavrasDaMoeda)
{
    MoedaExtenso dolar{QStringLiteral("dólar"), QStringLiteral("dólares"), QStringLiteral("cent"),
                       QStringLiteral("cents")};
    EXPECT_EQ(valorPorExtenso(2.01, dolar), QStringLiteral("dois dólares e um cent"));
    EXPECT_EQ(valorPorExtenso(1.02, dolar), QStringLiteral("um dólar e dois cents"));
}

TEST(Extenso, ComponenteSoRecalculaQuandoOValorMuda)
{
    Extenso ext;
    EXPECT_EQ(ext.valor(), 0.0);
    EXPECT_TRUE(ext.texto().isEmpty());
    ext.setValor(1.5);
    EXPECT_EQ(ext.texto(), QStringLiteral("um real e cinquenta centavos"));

    // New words with the same value keep the text, as the component always did.
    ext.setRealSingular(QStringLiteral("REAL"));
    ext.setValor(1.5);
    EXPECT_EQ(ext.texto(), QStringLiteral("um real e cinquenta centavos"));
    ext.setValor(1);
    EXPECT_EQ(ext.texto(), QStringLiteral("um REAL"));

    ext.setValor(0);
    EXPECT_TRUE(ext.texto().isEmpty());
}

} // namespace
