#pragma once
#include <QString>

// Currency words of the amount in words.
struct MoedaExtenso {
    QString realSingular = QStringLiteral("real");
    QString realPlural = QStringLiteral("reais");
    QString centavoSingular = QStringLiteral("centavo");
    QString centavoPlural = QStringLiteral("centavos");
};

// Brazilian Portuguese words of an amount: "um mil, duzentos e trinta e
// quatro reais e cinquenta e seis centavos". Empty for 0, for amounts of a
// trillion or more, and for negative amounts (callers pass the absolute value
// and say "negativos" themselves).
QString valorPorExtenso(double valor, const MoedaExtenso &moeda = {});

// The amount-in-words component the terms own: currency words, a value and
// its text. Setting the value recomputes the text only when the value changes.
class Extenso {
public:
    void setMoeda(const MoedaExtenso &moeda) { m_moeda = moeda; }
    const MoedaExtenso &moeda() const { return m_moeda; }
    void setRealSingular(const QString &s) { m_moeda.realSingular = s; }
    void setRealPlural(const QString &s) { m_moeda.realPlural = s; }
    void setCentavoSingular(const QString &s) { m_moeda.centavoSingular = s; }
    void setCentavoPlural(const QString &s) { m_moeda.centavoPlural = s; }

    void setValor(double valor);
    double valor() const { return m_valor; }
    const QString &texto() const { return m_texto; }

private:
    MoedaExtenso m_moeda;
    double m_valor = 0;
    QString m_texto;
};
