/*
 * Recomputes the fixture year's annual annexes straight from the demo generator's in-memory model:
 * its allocation changes, commitment rows, payments, cash book and journal, plus table rows it
 * loads, read through a few lookup helpers. Each annex function walks those rows once or twice,
 * keeps what its filter accepts, sums in cents and sorts into the order the tests compare against.
 * The record and table lookups are rebuilt on every call, except the supplier table behind
 * creditor names, which is cached on first use. Nothing here touches a database.
 */
#include "annualmodel.h"
#include "bankdata.h"
#include "dataset.h"
#include <functional>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <tuple>

namespace annualmodel {

namespace {
// Every function reads the one generator yearmodel keeps, so all annexes describe the same year.
const demodata::Generator &g() { return yearmodel::generator(); }

// Turns any stored amount into an integer count of cents by fixing the decimal at two places
// before taking its units.
Cents cents(const QVariant &v) { return values::toDecimal(v).rescaled(2).units(); }

// Maps a record number to the generator's record; a repeated number keeps the last one, since
// insert replaces.
QHash<int, const demodata::Ficha *> fichas()
{
    QHash<int, const demodata::Ficha *> out;
    for (const demodata::Ficha &f : g().fichas())
        out.insert(f.ficha, &f);
    return out;
}

// Indexes a loaded table's rows by one column's text; rows sharing a key collapse to the last one
// read.
QHash<QString, QVariantMap> byKey(const QString &table, const QString &key)
{
    QHash<QString, QVariantMap> out;
    for (const QVariantMap &r : g().rowsOf(table))
        out.insert(r.value(key).toString(), r);
    return out;
}

// Creditor name of a commitment row, from its CODIF looked up in the supplier table. It is empty
// both when CODIF is null and when the code or its name is missing from the table, which anexoV
// relies on to drop rows.
QString creditor(int pkemp)
{
    static const QHash<QString, QVariantMap> desfor = byKey(QStringLiteral("DESFOR"), QStringLiteral("CODIF"));
    const QVariant codif = g().commitmentColumn(pkemp, QStringLiteral("CODIF"));
    return codif.isNull() ? QString() : desfor.value(codif.toString()).value(QStringLiteral("NOME")).toString();
}

// SQL's LIKE with '_' for one character and nothing else special.
bool like(const QString &text, const QString &pattern)
{
    // Every other character is escaped, so '%' and '.' match only themselves, and the pattern must
    // cover the whole text: "_._.__.92.__" accepts "3.3.90.92.00" but not "3.3.90.92.001".
    QString rx;
    for (QChar c : pattern)
        rx += c == u'_' ? QStringLiteral(".") : QRegularExpression::escape(QString(c));
    return QRegularExpression(QRegularExpression::anchoredPattern(rx)).match(text).hasMatch();
}
}

// Only increases (value above zero) count, stably ordered by day and then decree, so rows with the
// same day and decree keep the generator's order.
Credits anexoI()
{
    const QHash<int, const demodata::Ficha *> f = fichas();
    Credits out;
    out.lei = g().budgetLaw(QStringLiteral("LEI")).toString();
    out.dtlei = g().budgetLaw(QStringLiteral("DTLEI")).toDateTime().date();
    std::vector<const demodata::Alteration *> rows;
    for (const demodata::Alteration &a : g().alterations())
        if (a.value > 0)
            rows.push_back(&a);
    std::stable_sort(rows.begin(), rows.end(), [](auto *a, auto *b) { return std::tie(a->date, a->decreto) < std::tie(b->date, b->decreto); });
    for (const demodata::Alteration *a : rows) {
        const demodata::Ficha *ficha = f.value(a->ficha);
        // Supplementary only on a record with an initial allocation.
        const bool suplementar = ficha && ficha->dotac != 0;
        // A new line starts whenever the month or source differs from the previous line's, so
        // lines are contiguous runs and not groups: rows (March, 1), (March, 1), (March, 2),
        // (March, 1) give three lines.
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
        // Counts every increase folded into lines, not the lines.
        ++out.rows;
    }
    return out;
}

// Keeps stock items whose QUAN3 is above zero, with the group name from CADGRUPO (empty for an
// unknown group), ordered by group and description with ties left in load order.
std::vector<StockItem> anexoII()
{
    const QHash<QString, QVariantMap> grupos = byKey(QStringLiteral("CADGRUPO"), QStringLiteral("GRUPO"));
    std::vector<StockItem> out;
    for (const QVariantMap &r : g().rowsOf(QStringLiteral("CADEST"))) {
        if (!(Decimal(0, 0) < values::toDecimal(r.value(QStringLiteral("QUAN3")))))
            continue;
        StockItem s;
        s.grupo = r.value(QStringLiteral("GRUPO")).toString();
        s.nome = grupos.value(s.grupo).value(QStringLiteral("NOME")).toString();
        s.disc1 = r.value(QStringLiteral("DISC1")).toString();
        s.unid1 = r.value(QStringLiteral("UNID1")).toString();
        s.quan3 = r.value(QStringLiteral("QUAN3"));
        s.vato4 = r.value(QStringLiteral("VATO4"));
        s.vato3 = cents(r.value(QStringLiteral("VATO3")));
        out.push_back(s);
    }
    std::stable_sort(out.begin(), out.end(), [](const StockItem &a, const StockItem &b) { return std::tie(a.grupo, a.disc1) < std::tie(b.grupo, b.disc1); });
    return out;
}

// Sums credit minus debit per account over the whole cash book; the std::map hands them back
// ordered by account code. An account missing from bankdata's list keeps empty bank, source and
// title fields.
std::vector<Balance> balances()
{
    const QHash<QString, QVariantMap> bancos = byKey(QStringLiteral("BANCOS"), QStringLiteral("BANCO"));
    const QHash<QString, QVariantMap> conpla = byKey(QStringLiteral("CONPLA"), QStringLiteral("BALCO"));
    std::map<QString, Cents> sums;
    for (const demodata::CashRow &c : g().cash())
        sums[c.conta] += c.credi - c.debit;
    std::vector<Balance> out;
    for (const auto &[conta, valor] : sums) {
        Balance b;
        b.conta = conta;
        b.valor = valor;
        // The accounts as the generator opens them (tests/support/bankdata).
        for (const bankdata::Conta &a : bankdata::contas()) {
            if (a.conta != conta)
                continue;
            b.banco = a.banco;
            b.recur = a.recur;
            b.sigla = bancos.value(a.banco).value(QStringLiteral("SIGLA")).toString();
            b.nomeBanco = bancos.value(a.banco).value(QStringLiteral("NOME")).toString();
            b.titco = conpla.value(a.balco).value(QStringLiteral("TITCO")).toString();
        }
        out.push_back(b);
    }
    return out;
}

// Orders by record, then commitment number, then amount.
bool Payable::operator<(const Payable &o) const { return std::tie(ficha, nempg, valor) < std::tie(o.ficha, o.nempg, o.valor); }
bool CommitmentRow::operator<(const CommitmentRow &o) const { return std::tie(nempg, vadem) < std::tie(o.nempg, o.vadem); }
// Compares only the asset lists' columns; the creditor name and the unknown-INCORPA flag are
// ignored.
bool CommitmentRow::sameAsset(const CommitmentRow &o) const
{
    return std::tie(nempg, catec, cfpro, codlo, produ, vadem) == std::tie(o.nempg, o.catec, o.cfpro, o.codlo, o.produ, o.vadem);
}

std::vector<Payable> anexoIV()
{
    const QHash<int, const demodata::Ficha *> f = fichas();
    // annulled is keyed by the row an annulment points to (pkempa) and holds the annulled amount
    // as a positive number; paid sums payments per row.
    QHash<int, Cents> annulled, paid;
    for (const demodata::Commitment &c : g().commitmentRows())
        if (c.value < 0 && c.pkempa)
            annulled[c.pkempa] -= c.value;
    for (const demodata::PaymentRow &p : g().payments())
        paid[p.pkemp] += p.value;
    std::vector<Payable> out;
    for (const demodata::Commitment &c : g().commitmentRows()) {
        // Example: 1000 committed, 200 annulled and 500 paid leave 300. Annulment rows carry
        // negative values, so they never pass the check below.
        const Cents left = c.value - annulled.value(c.pkemp) - paid.value(c.pkemp);
        const demodata::Ficha *ficha = f.value(c.ficha);
        // The creditor is an inner join: a row without one stays out.
        if (left <= 0 || !ficha || g().commitmentColumn(c.pkemp, QStringLiteral("CODIF")).isNull())
            continue;
        out.push_back({c.ficha, c.nempg, ficha->cfpro, ficha->catec, creditor(c.pkemp), left});
    }
    std::sort(out.begin(), out.end());
    return out;
}

namespace {
// Shared walk for Anexos V to VIII: take decides from the row's CATEC and INCORPA; a row whose
// record is missing gets empty function and location codes. The result is sorted by number and
// then amount.
std::vector<CommitmentRow> commitments(const std::function<bool(const QString &catec, const QVariant &incorpa)> &take)
{
    const QHash<int, const demodata::Ficha *> f = fichas();
    std::vector<CommitmentRow> out;
    for (const demodata::Commitment &c : g().commitmentRows()) {
        const QString catec = g().commitmentColumn(c.pkemp, QStringLiteral("CATEC")).toString();
        const QVariant incorpa = g().commitmentColumn(c.pkemp, QStringLiteral("INCORPA"));
        if (!take(catec, incorpa))
            continue;
        const demodata::Ficha *ficha = f.value(c.ficha);
        out.push_back({c.nempg, creditor(c.pkemp), catec, ficha ? ficha->cfpro : QString(), ficha ? ficha->codlo : QString(),
                       g().commitmentColumn(c.pkemp, QStringLiteral("PRODU")).toString(), c.value, incorpa.isNull()});
    }
    std::sort(out.begin(), out.end());
    return out;
}
}

std::vector<CommitmentRow> anexoV()
{
    // The pattern asks for element 92 in the fourth dotted field, with any single characters
    // elsewhere.
    std::vector<CommitmentRow> rows = commitments([](const QString &catec, const QVariant &) { return like(catec, QStringLiteral("_._.__.92.__")); });
    // The creditor is an inner join.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const CommitmentRow &r) { return r.nome.isEmpty(); }), rows.end());
    return rows;
}

// Any annex number other than 6 and 7 gives the Anexo VIII list. Only INCORPA exactly "S" counts
// as incorporated, so null and any other value fall to Anexo VIII. Each pattern requires category
// 4 and puts the element in the fourth field.
std::vector<CommitmentRow> assets(int annex)
{
    auto any = [](const QString &catec, std::initializer_list<const char *> elements) {
        for (const char *e : elements)
            if (like(catec, QStringLiteral("4._.__.%1.__").arg(QLatin1String(e))))
                return true;
        return false;
    };
    return commitments([&](const QString &catec, const QVariant &incorpa) {
        const bool incorporated = incorpa.toString() == QLatin1String("S");
        switch (annex) {
        case 6: return incorporated && any(catec, {"52"});
        case 7: return incorporated && any(catec, {"51", "61"});
        default: return !incorporated && any(catec, {"51", "52", "61"});
        }
    });
}

// Journal lines on ledger accounts beginning 3313, stably ordered by day and then entry, with the
// history cut to 120 characters and only the credit kept.
std::vector<JournalLine> anexoIX()
{
    std::vector<const demodata::JLine *> lines;
    for (const demodata::JLine &j : g().journal())
        if (j.balco.startsWith(QLatin1String("3313")))
            lines.push_back(&j);
    std::stable_sort(lines.begin(), lines.end(), [](auto *a, auto *b) { return std::tie(a->date, a->lanca) < std::tie(b->date, b->lanca); });
    std::vector<JournalLine> out;
    for (const demodata::JLine *j : lines)
        out.push_back({j->balco, j->histo.left(120), j->credit});
    return out;
}

// Counts the commitment rows whose number is zero.
int anexoXIRows()
{
    int n = 0;
    for (const demodata::Commitment &c : g().commitmentRows())
        n += c.nempg == 0 ? 1 : 0;
    return n;
}

}
