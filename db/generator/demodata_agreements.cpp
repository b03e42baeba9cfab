// Agreements, asset sales and credit operations added to the first five
// (revenue()): each with a fund link, revenue record and bank account of its own, so that
// Anexos V to VII list receipts in several months, several in one month, and
// leave some agreements out of a month. Runs after liquidity(): receipts only
// bring money in, so the balances decided there still hold, and before
// closing(), which closes the revenue they credit.
#include "decimal.h"
#include "demodata.h"
#include <QDateTime>
#include <algorithm>

namespace demodata {

namespace {
QVariant money(Cents c) { return QVariant::fromValue(Decimal(c, 2)); }

struct Receipts {
    int month;
    int count; // receipts in the month, small size
};

struct AgreementDef {
    const char *nome, *tipo;
    int emp;
    qint64 valor; // reais, small size
    const char *agente;
    int prazo;
    const char *tpem;
    const char *vg, *vc, *vcName;
    const char *code, *codeName, *conta;
    Receipts receipts[6]; // month 0 ends the list
};

// New classification nodes: the levels above the asset sale's record, then the records.
const char *const kNodes[][2] = {
    {"222", "ALIENAÇÃO DE BENS IMÓVEIS"},
    {"2220", "ALIENAÇÃO DE BENS IMÓVEIS"},
    {"222001", "ALIENAÇÃO DE TERRENOS"},
    {"22200100", "ALIENAÇÃO DE TERRENOS"},
    {"2220010001", "ALIENAÇÃO DE TERRENO - LOTE 12"},
    {"1761990002", "CONVÊNIO SAÚDE DA FAMÍLIA"},
    {"2471010002", "CONVÊNIO QUADRA ESPORTIVA"},
    {"2112010002", "FINANCIAMENTO DE EQUIPAMENTOS HOSPITALARES"},
    {"2112010003", "FINANCIAMENTO DE ILUMINAÇÃO PÚBLICA"},
};

// March has every kind with two or more agreements; January none at all.
const AgreementDef kAgreements[] = {
    {"CONVÊNIO SAÚDE DA FAMÍLIA - MS", "CO", 3, 240000, nullptr, 0, nullptr, "004", "003", "CONVÊNIO SAÚDE DA FAMÍLIA",
     "1761990002", "CONVÊNIO SAÚDE DA FAMÍLIA", "44444-4", {{2, 1}, {3, 2}, {5, 1}, {8, 1}, {11, 1}}},
    {"CONVÊNIO QUADRA ESPORTIVA - ESTADO", "CO", 1, 650000, nullptr, 0, nullptr, "004", "004", "CONVÊNIO QUADRA ESPORTIVA",
     "2471010002", "CONVÊNIO QUADRA ESPORTIVA", "55566-1", {{3, 2}, {6, 1}, {10, 1}}},
    {"ALIENAÇÃO DE TERRENO - LOTE 12", "AL", 1, 210000, nullptr, 0, nullptr, "005", "002", "ALIENAÇÃO DE TERRENOS",
     "2220010001", "ALIENAÇÃO DE TERRENO - LOTE 12", "66677-2", {{3, 1}, {7, 1}, {10, 1}}},
    {"FINANCIAMENTO EQUIPAMENTOS HOSPITALARES - CEF", "OC", 1, 360000, "CAIXA ECONÔMICA FEDERAL", 720, "Dia", "006", "002",
     "FINANCIAMENTO EQUIP. HOSPITALARES", "2112010002", "FINANCIAMENTO DE EQUIPAMENTOS HOSPITALARES", "77788-3",
     {{3, 2}, {4, 1}}},
    {"FINANCIAMENTO ILUMINAÇÃO PÚBLICA - BB", "OC", 1, 480000, "BANCO DO BRASIL S.A.", 10, "Ano", "006", "003",
     "FINANCIAMENTO ILUMINAÇÃO PÚBLICA", "2112010003", "FINANCIAMENTO DE ILUMINAÇÃO PÚBLICA", "77799-9",
     {{3, 1}, {6, 1}, {12, 1}}},
};
}

void Generator::agreements()
{
    // An engine of its own: the draws of the other parts stay as they were.
    std::mt19937 rng(m_seed ^ 0x13a5u);
    auto draw = [&rng](int n) { return n <= 1 ? 0 : int(rng() % quint32(n)); };
    const int extra = m_size == QLatin1String("small") ? 0 : (m_size == QLatin1String("medium") ? 1 : 3);

    for (const auto &n : kNodes) {
        const QString code = QString::fromUtf8(n[0]);
        const int len = int(code.size());
        add("TABRECEITA", {code, len <= 4 ? len : len / 2 + 1, QString::fromUtf8(n[1])});
        m_revenueTree.push_back({code, QString::fromUtf8(n[1])});
    }

    int convenio = int(m_tables[QStringLiteral("CADCONV")].rows.size());
    int ficha = int(m_tables[QStringLiteral("RECDIS")].rows.size());
    int id = int(m_tables[QStringLiteral("RECEIT")].rows.size());
    for (const AgreementDef &a : kAgreements) {
        const QString nome = QString::fromUtf8(a.nome), vg = QString::fromLatin1(a.vg), vc = QString::fromLatin1(a.vc);
        const Cents valor = a.valor * 100 * m_scale;
        ++convenio;
        add("VINCODIGO", {vg, vc, QString::fromUtf8(a.vcName)});
        add("CADCONV", {convenio, nome, money(valor), a.agente ? QVariant(QString::fromUtf8(a.agente)) : QVariant(),
                        a.prazo ? QVariant(a.prazo) : QVariant(), a.tpem ? QVariant(QString::fromLatin1(a.tpem)) : QVariant(),
                        QString::fromLatin1(a.tipo), vg, vc, a.emp, QStringLiteral("%1/%2").arg(40 + convenio).arg(m_year - 1),
                        QDate(m_year - 1, 10, 5 + convenio)});
        m_agreements.push_back({convenio, a.emp, nome, QString::fromLatin1(a.tipo),
                                a.agente ? QString::fromUtf8(a.agente) : QString(), a.tpem ? QString::fromLatin1(a.tpem) : QString(),
                                vg, vc, a.prazo, valor});

        const QString code = QString::fromLatin1(a.code);
        const QString balco = (code.at(0) == u'1' ? QStringLiteral("22110") : QStringLiteral("22120")) + code.at(1);
        const QString name = QString::fromUtf8(a.codeName), conta = QString::fromLatin1(a.conta);
        ++ficha;
        add("RECDIS", {ficha, a.emp, code, name, money(valor), balco, vg, vc, conta});
        RevenueRecord rec;
        rec.ficha = ficha;
        rec.emp = a.emp;
        rec.code = code;
        rec.name = name;
        rec.balco = balco;
        rec.vg = vg;
        rec.vc = vc;
        rec.conta = conta;
        rec.forecast = valor;

        int receipts = 0;
        for (const Receipts &r : a.receipts)
            if (r.month)
                receipts += r.count + extra;
        const Account &acct = account(conta);
        for (const Receipts &r : a.receipts) {
            if (!r.month)
                continue;
            // Distinct days: the report orders an agreement's receipts by date.
            std::vector<int> days;
            for (int d = 3; d <= 27; ++d)
                days.push_back(d);
            std::shuffle(days.begin(), days.end(), rng);
            days.resize(size_t(r.count + extra));
            std::sort(days.begin(), days.end());
            for (int d : days) {
                // Whole reais around an even share, and some cents.
                const Cents v = valor / receipts * (80 + draw(41)) / 100 / 100 * 100 + draw(100);
                const QDate date(m_year, r.month, d);
                add("RECEIT", {++id, ficha, QDateTime(date, QTime(0, 0)), money(v), conta,
                               QStringLiteral("ARRECADAÇÃO %1").arg(name).left(100), a.emp});
                rec.collections.push_back({date, v});
                entry(date, 10, a.emp, vg, vc, QStringLiteral("Receita: %1").arg(name),
                      {{acct.finBalco(), v, 0, conta}, {balco, 0, v, {}}});
            }
        }
        m_revenues.push_back(rec);
    }
}

}
