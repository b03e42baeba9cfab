/*
 * Spells a positive amount in Brazilian Portuguese words. The amount is fixed at two decimals and
 * its integer part is split into four three-digit groups (billions, millions, thousands, units)
 * plus a cents group. grupo spells each group, and the pieces are joined with ", ", " e " or " de"
 * depending on which groups are zero. Extenso keeps the text of its last value.
 */
#include "extenso.h"
#include "numutil.h"
#include <QStringList>

namespace {

// Indexed by digit. Entry 0 of each table is never read, because each table is used only for a
// nonzero digit.
const char *const kCentenas[] = {"", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos",
                                 "seiscentos", "setecentos", "oitocentos", "novecentos"};
const char *const kDezenas[] = {"", "dez", "vinte", "trinta", "quarenta", "cinquenta",
                                "sessenta", "setenta", "oitenta", "noventa"};
const char *const kDez[] = {"", "onze", "doze", "treze", "quatorze", "quinze",
                            "dezesseis", "dezessete", "dezoito", "dezenove"};
const char *const kUnidades[] = {"", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove"};

// Words of one three-digit group with its suffix; empty for zero.
QString grupo(int n, const QString &singular, const QString &plural)
{
    if (n == 0)
        return {};
    // Example: 234 gives h 2, t 3, u 4, so "duzentos e trinta e quatro". 115 gives "cento e
    // quinze". Exactly 100 is "cem", but 101 is "cento e um".
    const int h = n / 100, t = n / 10 % 10, u = n % 10;
    QStringList words;
    if (n == 100)
        words << QStringLiteral("cem");
    else if (h)
        words << QString::fromUtf8(kCentenas[h]);
    if (t == 1 && u != 0) {
        words << QString::fromUtf8(kDez[u]);
    } else {
        if (t)
            words << QString::fromUtf8(kDezenas[t]);
        if (u)
            words << QString::fromUtf8(kUnidades[u]);
    }
    // Only a group of exactly 1 takes the singular suffix, so 1 000 reads "um mil" and 2 000 000
    // reads "dois milhões".
    return words.join(QStringLiteral(" e ")) + (n == 1 ? singular : plural);
}

bool multiploDeCem(int n) { return n % 100 == 0; }
QString conector(int n) { return n >= 100 && !multiploDeCem(n) ? QStringLiteral(", ") : QStringLiteral(" e "); }

} // namespace

QString valorPorExtenso(double valor, const MoedaExtenso &moeda)
{
    if (!(valor > 0))
        return {};
    const QString fixo = fixedText(valor, 2);
    const qsizetype dot = fixo.indexOf(QLatin1Char('.'));
    const QString inteiro = fixo.left(dot);
    // Rounding may carry into a thirteenth digit (999 999 999 999.995).
    if (inteiro.size() > 12)
        return {};
    // Example: 1234.56 gives "000000001234", so nB 0, nM 0, nT 1, nU 234 and nC 56.
    const QString doze = inteiro.rightJustified(12, QLatin1Char('0'));
    const int nB = doze.mid(0, 3).toInt(), nM = doze.mid(3, 3).toInt();
    const int nT = doze.mid(6, 3).toInt(), nU = doze.mid(9, 3).toInt();
    const int nC = fixo.mid(dot + 1, 2).toInt();

    const QString wB = grupo(nB, QStringLiteral(" bilhão"), QStringLiteral(" bilhões"));
    const QString wM = grupo(nM, QStringLiteral(" milhão"), QStringLiteral(" milhões"));
    const QString wT = grupo(nT, QStringLiteral(" mil"), QStringLiteral(" mil"));
    const QString wU = grupo(nU, QString(), QString());
    const QString wC = grupo(nC, QLatin1Char(' ') + moeda.centavoSingular, QLatin1Char(' ') + moeda.centavoPlural);

    QString text = wB;
    if (!text.isEmpty() && !wM.isEmpty()) {
        if (nM >= 100 && !multiploDeCem(nM))
            text += QStringLiteral(", ");
        else
            text += (wT + wU).isEmpty() ? QStringLiteral(" e ") : QStringLiteral(", ");
    }
    text += wM;
    // After millions or billions, " de" is added when thousands and units are both zero, as in "um
    // milhão de reais". When both are nonzero a comma is added, and when only thousands are
    // present conector is used. When only units are present nothing is added here; their connector
    // is added before wU below.
    if (!text.isEmpty()) {
        if ((wT + wU).isEmpty())
            text += QStringLiteral(" de");
        else if (nT * nU != 0)
            text += QStringLiteral(", ");
        else if (!wT.isEmpty())
            text += conector(nT);
    }
    text += wT;
    // Traced for 1234.56: "um mil", then conector(234) gives ", " because 234 is over 100 and not
    // a round hundred. The result is "um mil, duzentos e trinta e quatro reais e cinquenta e seis
    // centavos".
    if (!text.isEmpty() && !wU.isEmpty())
        text += conector(nU);
    text += wU;
    // The unit word follows the amount as written, so 1.999 (two reais) is plural.
    const qint64 reais = inteiro.toLongLong();
    // An amount under one real gets no unit word, so 0.50 reads "cinquenta centavos".
    if (reais >= 2)
        text += QLatin1Char(' ') + moeda.realPlural;
    else if (reais >= 1)
        text += QLatin1Char(' ') + moeda.realSingular;
    if (!text.isEmpty() && !wC.isEmpty())
        text += QStringLiteral(" e ");
    text += wC;
    return text;
}

void Extenso::setValor(double valor)
{
    // m_valor starts at 0 with m_texto empty, which matches what valorPorExtenso returns for 0.
    // The text is built from the currency words in m_moeda at this call; the moeda setters alone
    // leave m_texto as it is.
    if (valor == m_valor)
        return;
    m_valor = valor;
    m_texto = valorPorExtenso(valor, m_moeda);
}
