// Additional credits: allocation records opened without an initial
// allocation (extraordinary, special, ordinary and untyped) and decrees in
// every month that supplement them and the ordinary records, with the
// reductions that finance the annulments. Then investment commitments for
// the months the year's commitments left without one.
#include "decimal.h"
#include "demodata.h"
#include <QHash>
#include <QMap>

namespace demodata {

namespace {
QVariant money(Cents c) { return QVariant::fromValue(Decimal(c, 2)); }

struct CreditDef {
    const char *poder, *orgao, *unidade, *cfpro, *projativ, *catec, *credito, *vg, *vc;
    int emp;
};
// Ficha numbers 700.. stay clear of the budget's (1..) and the extra-budget ones (910..).
const CreditDef kCreditRecords[] = {
    {"01", "5", "001", "15.451.0006.2007.0000", "2007", "3.3.90.30.00", "EX", "001", "001", 1},
    {"01", "4", "001", "12.361.0004.2004.0000", "2004", "3.3.90.36.00", nullptr, "001", "001", 1},
    {"01", "3", "001", "10.301.0005.2006.0000", "2006", "3.3.90.36.00", "OR", "003", "002", 3},
    {"02", "1", "001", "01.031.0001.2001.0000", "2001", "4.4.90.52.00", "ES", "001", "001", 2},
};
}

void Generator::credits()
{
    auto rnd = [this](int n) { return n <= 1 ? 0 : static_cast<int>(m_creditsRng() % static_cast<quint32>(n)); };
    auto value = [&](int lo, int hi) { return Cents(lo + rnd(hi - lo + 1)) * 100 * m_scale; };

    // Ordinary records with an initial allocation, by number (m_fichas grows below).
    QList<int> ordinary;
    for (const Ficha &f : m_fichas)
        if (f.extra == "N" && f.credito == "OR" && f.dotac != 0)
            ordinary.append(f.ficha);

    QList<int> opened;
    int ficha = 700;
    for (const CreditDef &d : kCreditRecords) {
        Ficha f;
        f.ficha = ++ficha;
        f.emp = d.emp;
        f.kind = 4;
        f.poder = d.poder;
        f.orgao = d.orgao;
        f.unidade = d.unidade;
        f.codlo = f.poder + f.orgao + f.unidade;
        f.cfpro = d.cfpro;
        f.projativ = d.projativ;
        f.acao = "0000";
        f.catec = d.catec;
        f.credito = d.credito ? QString::fromLatin1(d.credito) : QString();
        f.extra = "N";
        f.vg = d.vg;
        f.vc = d.vc;
        f.conta = m_mainAccount.value(f.emp);
        m_fichas.append(f);
        opened.append(f.ficha);
        add("DESDIS", {f.ficha, f.emp, f.poder, f.orgao, f.unidade, f.codlo, f.cfpro, f.projativ, f.acao, f.catec, money(0),
                       f.credito.isNull() ? QVariant() : QVariant(f.credito), f.extra, QVariant(), f.vg, f.vc, "1",
                       f.vg == "001" ? "00" : "01", f.vc.right(2)});
    }

    int id = 0;
    for (const Alteration &a : m_alterations)
        id = std::max(id, a.id);
    auto change = [&](int ficha, int decreto, const QDate &d, int ie, Cents v) {
        add("DESALD", {++id, ficha, decreto, QDateTime(d, QTime(0, 0)), ie, money(v)});
        m_alterations.push_back({id, ficha, decreto, ie, d, v});
    };
    for (int m = 1; m <= 12; ++m) {
        const QDate d(m_year, m, 3 + rnd(23));
        const int ie = 1 + (m - 1) % 5;
        // A decree opening or supplementing a record without initial allocation,
        // now and then with an ordinary record beside it.
        int decreto = ++m_decreto;
        Cents raised = value(2000, 20000);
        change(opened.at((m - 1) % 4), decreto, d, ie, raised);
        if (m % 4 == 0) {
            const Cents v = value(1000, 8000);
            change(ordinary.at(rnd(ordinary.size())), decreto, d, ie, v);
            raised += v;
        }
        // Financed by the annulment of an ordinary allocation.
        if (ie == 1)
            change(ordinary.at(rnd(ordinary.size())), decreto, d, 1, -raised);
        // Next day, one more of the same source: one line with the first.
        if (m % 3 == 0)
            change(ordinary.at(rnd(ordinary.size())), ++m_decreto, d.addDays(1), ie, value(1000, 8000));
        // Two days later, another source.
        if (m % 2 == 0)
            change(opened.at(m % 4), ++m_decreto, d.addDays(2), ie % 5 + 1, value(1000, 8000));
    }
    // Part of the new special credit given back.
    change(opened.at(3), ++m_decreto, QDate(m_year, 11, 25), 1, -value(500, 1500));
}

void Generator::investments()
{
    auto rnd = [this](int n) { return n <= 1 ? 0 : static_cast<int>(m_creditsRng() % static_cast<quint32>(n)); };
    QHash<int, const Ficha *> fichaOf;
    for (const Ficha &f : m_fichas)
        fichaOf.insert(f.ficha, &f);
    bool invested[13] = {};
    for (const Commitment &c : m_despes) {
        const Ficha *f = fichaOf.value(c.ficha);
        if (!c.pkempa && f && f->extra == "N" && f->catec.startsWith("4.4."))
            invested[c.date.month()] = true;
    }
    // Works and equipment of the free resources, and of the credit operation
    // once it arrives (April).
    QList<Ficha> works;
    for (const Ficha &f : m_fichas)
        if (f.kind == 2)
            works.append(f);
    Table &despes = m_tables["DESPES"];
    const qsizetype incorpa = despes.columns.indexOf("INCORPA"), licit = despes.columns.indexOf("LICIT");
    QMap<QString, Cents> toClose; // "emp|vg|vc|balco"
    for (int m = 1; m <= 12; ++m) {
        if (invested[m])
            continue;
        QList<const Ficha *> open;
        for (const Ficha &f : works)
            if (f.vg == "001" || (f.vg == "006" && m >= 4))
                open.append(&f);
        const Ficha &f = *open.at(rnd(open.size()));
        const QDate d(m_year, m, 3 + rnd(24));
        // Under the limit that asks for a bidding process.
        const Cents v = Cents(3000 + rnd(4900)) * 100;
        const int nempg = ++m_nempg;
        const QString what = f.catec.startsWith("4.4.90.52") ? QStringLiteral("Aquisição de equipamentos")
                                                             : QStringLiteral("Reforma de prédio escolar");
        const int pk = newCommitment(f, d, "OR", v, m_suppliers.at(rnd(m_suppliers.size())), 0, 0, nempg,
                                     QStringLiteral("%1 para a unidade %2, conforme processo administrativo nº %3/%4.")
                                         .arg(what, f.codlo).arg(100 + rnd(800)).arg(m_year),
                                     false);
        QVariantList &row = despes.rows[size_t(m_rowOf.value(pk))];
        row[incorpa] = m % 2 ? "S" : "N";
        row[licit] = "DISPENSA";
        const QString balco = QStringLiteral("2111") + f.cfpro.left(2);
        entry(d, 20, f.emp, f.vg, f.vc, QStringLiteral("Empenho %1").arg(nempg), {{balco, v, 0, {}}, {"242101", 0, v, {}}});
        toClose[QStringLiteral("%1|%2|%3|%4").arg(f.emp).arg(f.vg, f.vc, balco)] += v;
    }
    // The year's closing already ran: these commitments close on their own.
    for (auto it = toClose.cbegin(); it != toClose.cend(); ++it) {
        const QStringList k = it.key().split('|');
        entry(QDate(m_year, 12, 31), 36, k[0].toInt(), k[1], k[2], QStringLiteral("Encerramento do exercício"),
              {{k[3], 0, it.value(), {}}, {"291201", it.value(), 0, {}}});
    }
}

}

namespace demodata {

QVariant Generator::budgetLaw(const QString &column) const
{
    const Table t = m_tables.value(QStringLiteral("PARAMORC"));
    const qsizetype col = t.columns.indexOf(column);
    return t.rows.empty() || col < 0 ? QVariant() : t.rows.front().value(col);
}

QVariant Generator::commitmentColumn(int pkemp, const QString &column) const
{
    const auto t = m_tables.constFind(QStringLiteral("DESPES"));
    if (t == m_tables.constEnd() || !m_rowOf.contains(pkemp))
        return QVariant();
    return t->rows.at(size_t(m_rowOf.value(pkemp))).value(t->columns.indexOf(column));
}

}
