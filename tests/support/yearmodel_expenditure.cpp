/*
 * Recomputes the expenditure annexes from the same generator model: Anexo IX lists investment
 * commitments with committed and paid amounts, Anexo X lists credit additions in date order
 * gathered into runs of month and kind, and Anexo XI sums commitments per spending unit and per
 * functional and project code. All three look fichas up by number and apply the entity and
 * fund-link selection by the same rules as the other annexes.
 */
#include "yearmodel_expenditure.h"
#include <QHash>
#include <algorithm>
#include <map>
#include <tuple>

namespace yearmodel {

namespace {

bool entityOk(const Selection &s, int emp) { return s.empresa.isEmpty() || s.empresa.trimmed() == QString::number(emp); }
bool linkOk(const Selection &s, const QString &vg, const QString &vc)
{
    const QString g = s.grupo.trimmed(), c = s.codigo.trimmed();
    return (g.isEmpty() || g == vg) && (c.isEmpty() || c == vc);
}

// Pointers into the generator's static vector; a repeated ficha number keeps the last ficha.
QHash<int, const demodata::Ficha *> fichasByNumber()
{
    QHash<int, const demodata::Ficha *> out;
    for (const demodata::Ficha &f : generator().fichas())
        out.insert(f.ficha, &f);
    return out;
}

} // namespace

std::vector<InvestmentRow> anexoIX(int month, bool monthOnly, const Selection &s)
{
    const demodata::Generator &g = generator();
    const QHash<int, const demodata::Ficha *> fichas = fichasByNumber();
    const QDate d = periodEnd(month);
    // Paid up to the day: the cash leaving for each commitment row (investments keep nothing withheld).
    QHash<int, Cents> paidRow;
    // Cash rows with a zero commitment key are ignored; each key gets debits minus credits up to
    // the day.
    for (const demodata::CashRow &c : g.cash())
        if (c.pkemp && c.date <= d)
            paidRow[c.pkemp] += c.debit - c.credi;
    QHash<int, Cents> committed, paid;
    // Both sums are keyed by pkempp and read below by a row's own pkemp, so a row's committed
    // value gathers the rows dated up to the day whose pkempp equals its pkemp.
    for (const demodata::Commitment &c : g.commitmentRows()) {
        if (c.date <= d)
            committed[c.pkempp] += c.value;
        paid[c.pkempp] += paidRow.value(c.pkemp);
    }
    std::vector<InvestmentRow> rows;
    for (const demodata::Commitment &c : g.commitmentRows()) {
        const demodata::Ficha *f = fichas.value(c.ficha);
        // Kept only when pkempa is zero, the row is dated up to the day, its ficha exists, is
        // marked "N" as extra and has a category beginning 4.4.
        if (c.pkempa || c.date > d || !f || f->extra != "N" || !f->catec.startsWith("4.4."))
            continue;
        if ((monthOnly && c.date.month() != month) || !entityOk(s, f->emp) || !linkOk(s, c.vg, c.vc))
            continue;
        InvestmentRow r;
        r.pkemp = c.pkemp;
        r.nempg = c.nempg;
        const QVariant catec = g.commitmentColumn(c.pkemp, "CATEC");
        r.catec = catec.isNull() ? f->catec : catec.toString();
        r.cfpro = f->cfpro;
        r.codlo = f->codlo;
        r.datae = c.date;
        r.vadem = committed.value(c.pkemp);
        const Cents p = paid.value(c.pkemp);
        (g.commitmentColumn(c.pkemp, "INCORPA").toString() == "S" ? r.incorporavel : r.usoComum) = p;
        r.apagar = r.vadem - p;
        rows.push_back(r);
    }
    return rows;
}

CreditReport anexoX(int month, const Selection &s)
{
    const demodata::Generator &g = generator();
    const QHash<int, const demodata::Ficha *> fichas = fichasByNumber();
    CreditReport out;
    out.lei = g.budgetLaw("LEI").toString();
    out.dtlei = g.budgetLaw("DTLEI").toDateTime().date();
    std::vector<const demodata::Alteration *> rows;
    for (const demodata::Alteration &a : g.alterations()) {
        const demodata::Ficha *f = fichas.value(a.ficha);
        // Only additions (positive values) dated in a month up to the requested one.
        if (a.value > 0 && a.date.month() <= month && f && entityOk(s, f->emp) && linkOk(s, f->vg, f->vc))
            rows.push_back(&a);
    }
    // Stable, so changes with the same date and decree keep the generator's order.
    std::stable_sort(rows.begin(), rows.end(), [](const demodata::Alteration *a, const demodata::Alteration *b) {
        return std::tie(a->date, a->decreto) < std::tie(b->date, b->decreto);
    });
    for (const demodata::Alteration *a : rows) {
        const demodata::Ficha *f = fichas.value(a->ficha);
        // Supplementary: an initial allocation, or a credit type other than ES.
        const bool suplementar = f->dotac != 0 || (!f->credito.isNull() && f->credito != "ES");
        // A new line opens whenever the month or kind differs from the previous change's, so each
        // line's decree and date are those of its last change.
        if (out.lines.empty() || out.lines.back().month != a->date.month() || out.lines.back().ie != a->ie) {
            CreditLine l;
            l.month = a->date.month();
            l.ie = a->ie;
            out.lines.push_back(l);
        }
        CreditLine &l = out.lines.back();
        l.decreto = a->decreto;
        l.dtlan = a->date;
        l.valor += a->value;
        (suplementar ? l.suplementar : l.especial) += a->value;
        out.valor += a->value;
        (suplementar ? out.suplementar : out.especial) += a->value;
        ++out.rows;
    }
    return out;
}

std::vector<Unit> anexoXI(int month, const Selection &s)
{
    const demodata::Generator &g = generator();
    const demodata::BudgetNames &names = g.budgetNames();
    const QHash<int, const demodata::Ficha *> fichas = fichasByNumber();
    std::map<QString, std::map<std::tuple<QString, QString>, UnitRow>> units;
    for (const demodata::Commitment &c : g.commitmentRows()) {
        const demodata::Ficha *f = fichas.value(c.ficha);
        if (c.date.month() > month || !f || f->extra == "S" || !entityOk(s, f->emp) || !linkOk(s, c.vg, c.vc))
            continue;
        // Nested ordered maps give units sorted by CODLO and rows by functional and project code,
        // each row summing its commitments.
        UnitRow &r = units[f->codlo][{f->cfpro, f->projativ}];
        r.cfpro = f->cfpro;
        r.projativ = f->projativ;
        r.nome = names.projativ.value(f->projativ);
        r.vadem += c.value;
    }
    std::vector<Unit> out;
    for (const auto &[codlo, rows] : units) {
        Unit u;
        u.codlo = codlo;
        u.local = names.unidade.value(codlo);
        for (const auto &[key, row] : rows) {
            // A row's whole amount counts as project when its code starts with an odd digit, else
            // as activity; e.g. 1001 is a project, 2001 an activity, and an empty code an
            // activity.
            UnitRow r = row;
            // Projects: codes beginning with an odd digit.
            const bool projeto = !r.projativ.isEmpty() && QString("13579").contains(r.projativ.at(0));
            (projeto ? r.projeto : r.atividade) = r.vadem;
            u.projeto += r.projeto;
            u.atividade += r.atividade;
            u.vadem += r.vadem;
            u.rows.push_back(r);
        }
        out.push_back(u);
    }
    return out;
}

}
