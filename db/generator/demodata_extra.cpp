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

}
