/*
 * Builds the expected rows of Anexos XIII to XVI from the generator's journal, commitment and
 * payment rows. XIII and XIV pick their accounts from the whole year's journal and then read
 * per-account sums, split into before the month and within it, from one shared helper. XV and XVI
 * first key commitment and payment amounts by commitment and then walk the principal rows to build
 * one row each. Every filter applies the same company, group and code selection, either on journal
 * lines or on a commitment and its record.
 */
#include "extramodel.h"
#include <map>
#include <tuple>

namespace extramodel {

namespace {

// A blank group or code matches every line; otherwise the trimmed selection must equal the line's
// value.
bool selected(const Selection &s, const demodata::JLine &l)
{
    const QString g = s.grupo.trimmed(), c = s.codigo.trimmed();
    return (s.empresa.isEmpty() || s.empresa == QString::number(l.emp)) && (g.isEmpty() || g == l.vg) && (c.isEmpty() || c == l.vc);
}

// True for accounts starting 313, 321, 322, 323 or 324.
bool extraAccount(const QString &balco)
{
    for (const char *p : {"313", "321", "322", "323", "324"})
        if (balco.startsWith(QLatin1String(p)))
            return true;
    return false;
}

// Debits and credits before the month (Prev) and within it (Month).
struct Sums {
    Cents debPrev = 0, crePrev = 0, debMonth = 0, creMonth = 0;
};

// Sums per account of the lines the selection keeps, before and within the month.
std::map<QString, Sums> sums(int month, const Selection &s)
{
    const QDate start = yearmodel::periodStart(month), end = yearmodel::periodEnd(month);
    std::map<QString, Sums> out;
    for (const demodata::JLine &l : yearmodel::generator().journal()) {
        if (!selected(s, l))
            continue;
        // The entry is created before the date test, so lines after the month's end leave an
        // account with zero sums.
        Sums &x = out[l.balco];
        if (l.date < start) {
            x.debPrev += l.debit;
            x.crePrev += l.credit;
        } else if (l.date <= end) {
            x.debMonth += l.debit;
            x.creMonth += l.credit;
        }
    }
    return out;
}

} // namespace

// The two modes differ in the accounts listed, the opening balance and whether write-offs lower
// the current balance. With earlier credits 500, earlier debits 200, a month credit of 100 and a
// month debit of 50, "Inscrição e Baixa" gives 300, 100, 50, 350, and "Só Inscrição" gives 500,
// 100, 50, 600.
std::vector<ExtraRow> anexoXIII(int month, bool inscricaoEBaixa, const Selection &s)
{
    // Rows: accounts with a credit anywhere in the year ("Só Inscrição"), or
    // any line of 321 to 324 ("Inscrição e Baixa"); never 3211.
    std::map<QString, bool> listed;
    for (const demodata::JLine &l : yearmodel::generator().journal()) {
        if (!selected(s, l) || l.balco.startsWith(QLatin1String("3211")) || !extraAccount(l.balco))
            continue;
        if (inscricaoEBaixa ? !l.balco.startsWith(QLatin1String("313")) : l.credit > 0)
            listed[l.balco] = true;
    }
    const std::map<QString, Sums> sum = sums(month, s);
    std::vector<ExtraRow> rows;
    // Accounts are chosen over the whole year, so one that moves only after the month still gets a
    // row, from earlier sums or zeros.
    for (const auto &[balco, _] : listed) {
        const Sums x = sum.count(balco) ? sum.at(balco) : Sums{};
        ExtraRow r{balco};
        r.anterior = inscricaoEBaixa ? x.crePrev - x.debPrev : x.crePrev;
        r.inscricao = x.creMonth;
        r.baixa = x.debMonth;
        r.atual = r.anterior + r.inscricao - (inscricaoEBaixa ? r.baixa : 0);
        rows.push_back(r);
    }
    return rows;
}

// Unlike XIII, 3211 and 313 stay in. "Só Inscrição" lists only accounts with a debit and works on
// debits alone: earlier debits of 200 and a month debit of 50 give 200, 50, 50, 250.
std::vector<ExtraRow> anexoXIV(int month, bool inscricaoEBaixa, const Selection &s)
{
    std::map<QString, bool> listed;
    for (const demodata::JLine &l : yearmodel::generator().journal())
        if (selected(s, l) && extraAccount(l.balco) && (inscricaoEBaixa || l.debit > 0))
            listed[l.balco] = true;
    const std::map<QString, Sums> sum = sums(month, s);
    std::vector<ExtraRow> rows;
    for (const auto &[balco, _] : listed) {
        const Sums x = sum.count(balco) ? sum.at(balco) : Sums{};
        ExtraRow r{balco};
        // "Só Inscrição" counts payments: debits before and within the month.
        r.anterior = inscricaoEBaixa ? x.crePrev - x.debPrev : x.debPrev;
        r.inscricao = inscricaoEBaixa ? x.creMonth : x.debMonth;
        r.baixa = x.debMonth;
        r.atual = r.anterior + r.inscricao - (inscricaoEBaixa ? r.baixa : 0);
        rows.push_back(r);
    }
    return rows;
}

namespace {

// Linear search over the records; null when none has the number.
const demodata::Ficha *fichaOf(int ficha)
{
    for (const demodata::Ficha &f : yearmodel::generator().fichas())
        if (f.ficha == ficha)
            return &f;
    return nullptr;
}

// The company comes from the record, the group and code from the commitment row.
bool commitmentSelected(const Selection &s, const demodata::Ficha &f, const demodata::Commitment &c)
{
    const QString g = s.grupo.trimmed(), k = s.codigo.trimmed();
    return (s.empresa.isEmpty() || s.empresa == QString::number(f.emp)) && (g.isEmpty() || g == c.vg) && (k.isEmpty() || k == c.vc);
}

} // namespace

std::vector<CommitmentRow> anexoXV(int month, const Kinds &k, bool todos, const Selection &s)
{
    const demodata::Generator &g = yearmodel::generator();
    // eve is the day before the month starts.
    const QDate start = yearmodel::periodStart(month), end = yearmodel::periodEnd(month), eve = start.addDays(-1);
    std::map<int, CommitmentRow> rows;
    std::map<int, Cents> vademEve, vapagEve, vademEnd, vapagEnd;
    // Amounts are summed under pkempp, by the eve, by the month's end and within the month, and
    // are then read back under each principal's pkemp.
    for (const demodata::Commitment &c : g.commitmentRows()) {
        if (c.date <= eve)
            vademEve[c.pkempp] += c.value;
        if (c.date <= end)
            vademEnd[c.pkempp] += c.value;
        if (c.date >= start && c.date <= end)
            rows[c.pkempp].empenhado += c.value;
    }
    for (const demodata::PaymentRow &p : g.payments()) {
        if (p.date <= eve)
            vapagEve[p.pkempp] += p.value;
        if (p.date <= end)
            vapagEnd[p.pkempp] += p.value;
        if (p.date >= start && p.date <= end)
            rows[p.pkempp].pago += p.value;
    }
    std::vector<CommitmentRow> out;
    for (const demodata::Commitment &c : g.commitmentRows()) {
        if (c.pkempa != 0 || c.date > end) // principals made by the month's end
            continue;
        const demodata::Ficha *f = fichaOf(c.ficha);
        const bool restos = f->extra == "S" && f->balco.startsWith(QLatin1String("3211"));
        // With no kind ticked every record qualifies. restos is an extra-budget record on 3211, so
        // extra covers the other extra-budget records.
        const bool kind = (!k.orc && !k.extra && !k.restos) || (k.orc && f->extra == "N") || (k.restos && restos) ||
                          (k.extra && f->extra == "S" && !restos);
        if (!kind || !commitmentSelected(s, *f, c))
            continue;
        // A principal with no movement in the month gets a zero entry, which operator[] creates
        // here.
        CommitmentRow r = rows[c.pkemp];
        r.pkemp = c.pkemp;
        r.nempg = c.nempg;
        r.anterior = c.date < start ? vademEve[c.pkemp] - vapagEve[c.pkemp] : 0;
        r.atual = vademEnd[c.pkemp] - vapagEnd[c.pkemp];
        if (r.atual != 0 || (todos && r.anterior != 0))
            out.push_back(r);
    }
    return out;
}

// Advances are rows of type AD. net sums every AD row, annulments included, under its principal;
// accounted maps a commitment number to the day of its DA row, with the last one read winning.
std::vector<AdvanceRow> anexoXVI(int month, const Selection &s)
{
    const demodata::Generator &g = yearmodel::generator();
    std::map<int, const demodata::Commitment *> advance; // principal AD by pkemp
    std::map<int, QDate> accounted;                      // nempg -> day of its DA
    std::map<int, Cents> net;                            // principal -> committed less annulled
    for (const demodata::Commitment &c : g.commitmentRows()) {
        if (c.tpem == "AD") {
            net[c.pkempp] += c.value;
            if (c.pkempa == 0)
                advance[c.pkemp] = &c;
        } else if (c.tpem == "DA") {
            accounted[c.nempg] = c.date;
        }
    }
    // VIEWVAPAG: one row per commitment, parcel, order and day.
    std::map<std::tuple<QDate, int, int, int>, AdvanceRow> orders;
    // Only payments on a principal AD, made in the month's number, count. The tuple key orders the
    // rows by day, number, parcel and order, and a payment with the same key replaces the earlier
    // one.
    for (const demodata::PaymentRow &p : g.payments()) {
        const auto a = advance.find(p.pkemp);
        if (a == advance.end() || p.date.month() != month)
            continue;
        const demodata::Commitment &c = *a->second;
        if (!commitmentSelected(s, *fichaOf(c.ficha), c))
            continue;
        orders[{p.date, c.nempg, p.numsub, p.ordpg}] = {c.nempg, p.ordpg, p.date,
                                                        accounted.count(c.nempg) ? accounted[c.nempg] : QDate(), net[c.pkemp]};
    }
    std::vector<AdvanceRow> out;
    for (const auto &[_, r] : orders)
        out.push_back(r);
    return out;
}

// Each payment of the month is added once for every AD row with its pkemp that the selection
// keeps, scanning all commitment rows for each payment.
Cents advancesPaid(int month, const Selection &s)
{
    const demodata::Generator &g = yearmodel::generator();
    Cents paid = 0;
    for (const demodata::PaymentRow &p : g.payments()) {
        if (p.date.month() != month)
            continue;
        for (const demodata::Commitment &c : g.commitmentRows())
            if (c.pkemp == p.pkemp && c.tpem == "AD" && commitmentSelected(s, *fichaOf(c.ficha), c))
                paid += p.value;
    }
    return paid;
}

void PrintTo(const ExtraRow &r, std::ostream *os)
{
    *os << r.balco.toStdString() << " ant " << r.anterior << " ins " << r.inscricao << " bx " << r.baixa << " atual " << r.atual;
}

void PrintTo(const CommitmentRow &r, std::ostream *os)
{
    *os << "pk " << r.pkemp << " NE " << r.nempg << " ant " << r.anterior << " emp " << r.empenhado << " pago " << r.pago
        << " atual " << r.atual;
}

void PrintTo(const AdvanceRow &r, std::ostream *os)
{
    *os << "NE " << r.nempg << " OP " << r.ordpg << ' ' << r.concessao.toString(QStringLiteral("dd/MM")).toStdString() << ' '
        << r.comprovacao.toString(QStringLiteral("dd/MM")).toStdString() << ' ' << r.valor;
}

}
