// Data the extra-budget and advance annexes need beyond the year's ordinary
// flow. Each step draws from an engine of its own (seeded from the seed), so
// the rest of the year stays as it was.
#include "demodata.h"
#include "decimal.h"
#include <QDateTime>
#include <utility>

namespace demodata {

namespace {
QVariant money(Cents c) { return QVariant::fromValue(Decimal(c, 2)); }
}

// Advances of which the official gives back a part before it is paid: the
// returned part is annulled (DESPES.ANULA of the advance), the rest is paid
// and accounted for. Two a year per advance fund, in March and August.
void Generator::advanceReturns()
{
    std::mt19937 own(m_seed ^ 0x16adu);
    std::swap(m_rng, own); // rnd() and the helpers draw from `own` meanwhile
    Table &despes = m_tables["DESPES"];
    const int cAnula = static_cast<int>(despes.columns.indexOf(QStringLiteral("ANULA")));
    const int cOrdcre = static_cast<int>(despes.columns.indexOf(QStringLiteral("ORDCRE")));
    const QList<Ficha> fichas = m_fichas;
    for (const Ficha &f : fichas) {
        if (f.kind != 3 || f.extra != "N")
            continue;
        const QString fn = QStringLiteral("2111") + f.cfpro.left(2);
        for (int month : {3, 8}) {
            const QDate d0 = day(month, 5, 20);
            const Cents v = amount(1500, 3000) * m_scale;
            const Cents back = v * (20 + rnd(21)) / 100 / 100 * 100;
            const int nempg = ++m_nempg;
            const int codif = m_people.at(rnd(m_people.size()));
            const int pk = newCommitment(f, d0, "AD", v, codif, 0, 0, nempg,
                                         QStringLiteral("Adiantamento para despesas de viagem - unidade %1").arg(f.codlo), false);
            entry(d0, 20, f.emp, f.vg, f.vc, QStringLiteral("Empenho %1 (adiantamento)").arg(nempg), {{fn, v, 0, {}}, {"242101", 0, v, {}}});
            const QDate ret = d0.addDays(1);
            newCommitment(f, ret, "AD", -back, codif, pk, pk, nempg, QStringLiteral("Devolução de parte do adiantamento %1").arg(nempg), false);
            m_anula[pk] += back;
            m_tables["DESPES"].rows[m_rowOf.value(pk)][cAnula] = money(back);
            entry(ret, 22, f.emp, f.vg, f.vc, QStringLiteral("Anulação do empenho %1 (devolução)").arg(nempg),
                  {{"242101", back, 0, {}}, {fn, 0, back, {}}});
            const Cents paid = v - back;
            liquidateAndPay(f, pk, pk, nempg, ret, paid, 1, d0.addDays(2), false, codif);
            const QDate acc = day(month + 1, 5, 15);
            table("DESPESAD", "PKEMP,DTPRESTACAO,VALOR");
            add("DESPESAD", {pk, QDateTime(acc, QTime(0, 0)), money(paid)});
            const int da = newCommitment(f, acc, "DA", 0, codif, 0, 0, nempg,
                                         QStringLiteral("Prestação de contas do adiantamento %1").arg(nempg), false);
            m_tables["DESPES"].rows[m_rowOf.value(da)][cOrdcre] = 5000 + nempg;
            entry(acc, 34, f.emp, f.vg, f.vc, QStringLiteral("Prestação de contas do adiantamento %1").arg(nempg),
                  {{"391101", paid, 0, {}}, {"313101", 0, paid, {}}});
        }
    }
    std::swap(m_rng, own);
}

// Withheld ISS whose paying-over is committed late in the month and paid in
// the next one, so that an extra-budget commitment is left to pay at a
// month's end: a service of the executive paid in May and in September.
void Generator::depositsPaidLate()
{
    std::mt19937 own(m_seed ^ 0x15deu);
    std::swap(m_rng, own);
    const Ficha *service = nullptr, *iss = nullptr;
    for (const Ficha &f : m_fichas) {
        if (!service && f.emp == 1 && f.extra == "N" && f.kind == 0 && f.catec.startsWith(QLatin1String("3.3.90.39")))
            service = &f;
        if (!iss && f.emp == 1 && f.extra == "S" && f.balco == "322102")
            iss = &f;
    }
    if (service && iss) {
        const Ficha s = *service, r = *iss; // m_fichas is not changed below, but keep copies anyway
        const QString fn = QStringLiteral("2111") + s.cfpro.left(2);
        const int issCodif = m_servants.first() + 2; // the creditor deposits() pays ISS to
        for (int month : {5, 9}) {
            const QDate d0 = day(month, 18, 21);
            const Cents v = amount(4000, 9000) * m_scale;
            const int nempg = ++m_nempg;
            const int codif = m_suppliers.at(rnd(m_suppliers.size()));
            const int pk = newCommitment(s, d0, "OR", v, codif, 0, 0, nempg,
                                         QStringLiteral("Serviços de manutenção predial - unidade %1").arg(s.codlo), false);
            entry(d0, 20, s.emp, s.vg, s.vc, QStringLiteral("Empenho %1").arg(nempg), {{fn, v, 0, {}}, {"242101", 0, v, {}}});
            const QString key = QStringLiteral("%1/%2/322102").arg(s.emp).arg(month);
            const Cents before = m_withheld.value(key);
            liquidateAndPay(s, pk, pk, nempg, d0.addDays(1), v, 1, d0.addDays(2), false, codif);
            const Cents withheld = m_withheld.value(key) - before;
            m_withheld[key] = before; // paid over below, not with the month's other withholdings
            if (withheld <= 0)
                continue;
            const QDate committed = d0.addDays(4);
            const int nempgIss = ++m_nempg;
            const int pkIss = newCommitment(r, committed, "OR", withheld, issCodif, 0, 0, nempgIss,
                                            QStringLiteral("Recolhimento do ISS retido no empenho %1").arg(nempg), false);
            liquidateAndPay(r, pkIss, pkIss, nempgIss, committed, withheld, 1, day(month + 1, 4, 8), false, issCodif);
        }
    }
    std::swap(m_rng, own);
}

}
