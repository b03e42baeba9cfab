#include "procurementmodel.h"
#include "dataset.h"
#include <QHash>
#include <algorithm>
#include <map>

namespace procurementmodel {

namespace {

// A loaded table with its columns by name.
struct Rows {
    demodata::Table t;
    // Loads the whole named table once at construction; every later lookup reads t.
    explicit Rows(const char *name) : t(yearmodel::generator().tableRows(QString::fromLatin1(name))) {}
    size_t size() const { return t.rows.size(); }
    // Looks the column up by name on each call. A name not among the columns gives index -1, and
    // QList::value then returns an empty QVariant instead of failing.
    QVariant operator()(size_t r, const char *col) const { return t.rows.at(r).value(t.columns.indexOf(QString::fromLatin1(col))); }
};

// Amounts are brought to two decimal places and taken in integer units, so a stored 12.50 becomes
// 1250 cents.
Cents cents(const QVariant &v) { return values::toDecimal(v).rescaled(2).units(); }
// Date columns may arrive as QDateTime or QDate; both reduce to the date, so period comparisons
// ignore time of day.
QDate date(const QVariant &v) { return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate(); }

// An empty entity in the selection accepts every row; otherwise the row's entity must match it as
// text.
bool entityOk(const Selection &s, const QVariant &emp) { return s.empresa.isEmpty() || s.empresa == emp.toString(); }
bool linkOk(const Selection &s, const QVariant &vg, const QVariant &vc)
{
    // A group or code that is blank after trimming accepts any value; the row values themselves
    // are compared untrimmed.
    const QString g = s.grupo.trimmed(), c = s.codigo.trimmed();
    return (g.isEmpty() || g == vg.toString()) && (c.isEmpty() || c == vc.toString());
}

QString modalidade(const QString &licit)
{
    // Tests run in this order and the first hit wins, so a text holding both CONCORRENCIA and
    // PREGAO yields CP, and one with neither yields NA. The order matches the CASE built by
    // quoted::modlicit.
    const QString u = licit.toUpper();
    if (u.contains("CONCORRENCIA")) return "CP";
    if (u.contains("TOMADA")) return "TP";
    if (u.contains("CONVITE")) return "CC";
    if (u.contains("CONCURSO")) return "CO";
    if (u.contains("LEILAO")) return "LL";
    if (u.contains("PREGAO")) return "PR";
    return "NA";
}

// Maps a key column's integer value to its row index; with duplicate keys the last row wins,
// because insert replaces.
QHash<int, size_t> indexBy(const Rows &r, const char *col)
{
    QHash<int, size_t> out;
    for (size_t i = 0; i < r.size(); ++i)
        out.insert(r(i, col).toInt(), i);
    return out;
}

} // namespace

std::vector<PaymentLine> dmt25(int month, const Selection &s)
{
    // Payment apportionment rows drive the report. A row that reaches no sub-commitment or no
    // liquidation is dropped, as the INNER JOINs of quoted::dmt25 drop it.
    const Rows rateio("RATEIO_PAGAMENTO"), despes("DESPES"), desdis("DESDIS"), desfor("DESFOR"), dessub("DESSUB"), desliq("DESLIQ"),
        nota("NOTA");
    const QHash<int, size_t> despesAt = indexBy(despes, "PKEMP"), fichaAt = indexBy(desdis, "FICHA"), forAt = indexBy(desfor, "CODIF");
    // Sub-commitments, liquidations and invoices are keyed by commitment plus their own number;
    // NOTA is keyed by its NUMSUB but looked up below with the liquidation number.
    QHash<QPair<int, int>, size_t> subAt, liqAt, notaAt;
    for (size_t i = 0; i < dessub.size(); ++i)
        subAt.insert({dessub(i, "PKEMP").toInt(), dessub(i, "NUMSUB").toInt()}, i);
    for (size_t i = 0; i < desliq.size(); ++i)
        liqAt.insert({desliq(i, "PKEMP").toInt(), desliq(i, "NUMLIQ").toInt()}, i);
    for (size_t i = 0; i < nota.size(); ++i)
        notaAt.insert({nota(i, "PKEMP").toInt(), nota(i, "NUMSUB").toInt()}, i);
    const QDate from = yearmodel::periodStart(month), to = yearmodel::periodEnd(month);

    // The key holds every output field except tipodoc, which follows from nota, plus the
    // liquidation date. Apportioned rows that agree on all of these fold into one line with their
    // values summed.
    std::map<std::tuple<int, int, int, QString, QString, QString, QString, QString, QDate>, PaymentLine> lines;
    for (size_t z = 0; z < rateio.size(); ++z) {
        const int pk = rateio(z, "PKEMP").toInt();
        const auto sub = subAt.constFind({pk, rateio(z, "NUMSUB").toInt()});
        if (sub == subAt.constEnd())
            continue;
        // The sub-commitment's NUMLIQ, not the payment's NUMSUB, selects the liquidation.
        const auto liq = liqAt.constFind({pk, dessub(*sub, "NUMLIQ").toInt()});
        if (liq == liqAt.constEnd())
            continue;
        const QDate d = date(desliq(*liq, "DATALIQ"));
        const size_t b = despesAt.value(pk), f = fichaAt.value(despes(b, "FICHA").toInt());
        // Only liquidations dated inside the month's period count, and only on fichas with EXTRA N
        // that pass the entity and link selection.
        if (d < from || d > to || desdis(f, "EXTRA").toString() != "N" || !entityOk(s, desdis(f, "EMPRESA")) ||
            !linkOk(s, despes(b, "VINGRUPO"), despes(b, "VINCODIGO")))
            continue;
        const size_t g = forAt.value(despes(b, "CODIF").toInt());
        PaymentLine l;
        l.nempg = despes(b, "NEMPG").toInt();
        // numsub holds the liquidation number, which is also the key for the invoice lookup below.
        l.numsub = desliq(*liq, "NUMLIQ").toInt();
        l.ordpg = rateio(z, "ORDPG").toInt();
        l.modlicit = modalidade(despes(b, "LICIT").toString());
        l.proc = despes(b, "PROC").toString();
        l.nome = desfor(g, "NOME").toString();
        l.insmf = desfor(g, "INSMF").toString();
        const auto n = notaAt.constFind({pk, l.numsub});
        l.nota = n == notaAt.constEnd() ? QString() : nota(*n, "NOTA").toString();
        l.tipodoc = l.nota.isEmpty() ? QString() : QStringLiteral("NF");
        // operator[] creates a zero-valued line the first time a key appears. The fields are then
        // overwritten with this row's and the running total is kept, so rows of 100 and 250 cents
        // on one key give 350.
        PaymentLine &acc = lines[{l.nempg, l.numsub, l.ordpg, l.modlicit, l.proc, l.nome, l.insmf, l.nota, d}];
        const Cents v = acc.valor;
        acc = l;
        acc.valor = v + cents(rateio(z, "VALOR"));
    }
    std::vector<PaymentLine> out;
    for (const auto &[k, l] : lines)
        out.push_back(l);
    // The map orders by its own key, with the date last and tipodoc absent; sorting by
    // PaymentLine's key gives the order the header promises.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<ContractLine> quadro(int month, bool anteriores, const QString &empresa)
{
    const Rows cadlic("CADLIC"), cadlicitacao("CADLICITACAO"), contratos("CONTRATOS"), prolic("PROLIC"), desfor("DESFOR");
    const QHash<int, size_t> forAt = indexBy(desfor, "CODIF");
    const QDate from = yearmodel::periodStart(month), to = yearmodel::periodEnd(month);
    std::vector<ContractLine> out;
    for (size_t l = 0; l < cadlic.size(); ++l) {
        const QDate d = date(cadlic(l, "DATAE"));
        const int ano = cadlic(l, "ANO").toInt();
        // Keeps procurements dated in the month with COMP 3. With anteriores, ANO must be before
        // the date's year; otherwise ANO must equal it. A procurement of ANO 2016 dated March 2017
        // therefore appears only in Quadro II.
        if (d < from || d > to || cadlic(l, "COMP").toInt() != 3 || (anteriores ? ano >= d.year() : ano != d.year()))
            continue;
        if (!empresa.isEmpty() && cadlic(l, "EMPRESA").toString() != empresa)
            continue;
        const int numlic = cadlic(l, "NUMLIC").toInt();
        // Participants are the INSMF of every PROLIC row of the procurement, found by a full scan.
        QStringList participantes;
        for (size_t p = 0; p < prolic.size(); ++p)
            if (prolic(p, "NUMLIC").toInt() == numlic)
                participantes << desfor(forAt.value(prolic(p, "CODIF").toInt()), "INSMF").toString();
        // With no participant, one empty participant is added, so contracts are still listed once,
        // as the LEFT JOIN on PROLIC in quoted::quadroI keeps them.
        if (participantes.isEmpty())
            participantes << QString();
        // A procurement reaches contracts through CADLICITACAO, where the contract's NUMLIC equals
        // the entry's NLICITACAO; every contract is repeated once per participant.
        for (size_t i = 0; i < cadlicitacao.size(); ++i) {
            if (cadlicitacao(i, "NUMLIC").toInt() != numlic)
                continue;
            for (size_t c = 0; c < contratos.size(); ++c) {
                if (contratos(c, "NUMLIC").toInt() != cadlicitacao(i, "NLICITACAO").toInt())
                    continue;
                for (const QString &part : participantes)
                    out.push_back({cadlic(l, "LICIT").toString(), cadlic(l, "PROCLIC").toString(), cadlic(l, "PROCESSO").toString(), part,
                                   desfor(forAt.value(contratos(c, "CODIF").toInt()), "INSMF").toString(), d,
                                   cents(contratos(c, "VALCON"))});
            }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<CommitmentLine> quadroIII(int month, const Selection &s)
{
    const demodata::Generator &g = yearmodel::generator();
    const Rows rateio("RATEIO_PAGAMENTO");
    QHash<int, const demodata::Ficha *> fichas;
    for (const demodata::Ficha &f : g.fichas())
        fichas.insert(f.ficha, &f);
    QHash<int, const demodata::Commitment *> rowOf;
    for (const demodata::Commitment &c : g.commitmentRows())
        rowOf.insert(c.pkemp, &c);
    const QDate d = yearmodel::periodEnd(month);
    // The principal a row's money counts for: itself, and the one it reinforces.
    auto owners = [&](int pkemp) {
        QList<int> o{pkemp};
        const demodata::Commitment *c = rowOf.value(pkemp);
        // A zero pkempa adds nothing, so the row counts only for itself.
        if (c && c->pkempa)
            o << c->pkempa;
        return o;
    };
    QHash<int, Cents> reforco, anulado, valiq;
    // Reinforcements and annulments dated up to the month's last day are summed onto the principal
    // they point at. An annulment of -300 adds 300, so anulado is a positive amount.
    for (const demodata::Commitment &c : g.commitmentRows()) {
        if (!c.pkempa || c.date > d)
            continue;
        if (c.reforco)
            reforco[c.pkempa] += c.value;
        if (c.value < 0)
            anulado[c.pkempa] -= c.value;
    }
    // A liquidation counts for its own commitment and, when that row points at a principal, for
    // the principal too, as L1 + L2 do in quoted::quadroIII.
    for (const demodata::Liquidation &l : g.liquidations())
        if (l.date <= d)
            for (int o : owners(l.pkemp))
                valiq[o] += l.value;
    QHash<QPair<int, int>, Cents> vapag;
    QHash<QPair<int, int>, QPair<QString, int>> ultimo; // highest cheque text and its order
    // Payments are summed per owner and entity. Rows with a null entity are skipped entirely, as
    // Z.EMPRESA = B.EMPRESA in the SQL never holds for them.
    for (size_t z = 0; z < rateio.size(); ++z) {
        if (date(rateio(z, "DTLAN")) > d || rateio(z, "EMPRESA").isNull())
            continue;
        const int pk = rateio(z, "PKEMP").toInt(), emp = rateio(z, "EMPRESA").toInt();
        for (int o : owners(pk))
            vapag[{o, emp}] += cents(rateio(z, "VALOR"));
        const QString cheqn = rateio(z, "CHEQN").toString();
        // The last cheque is chosen only among the row's own pkemp, not its principal, by the
        // greatest cheque text. The comparison is textual, so "9" beats "10", as ORDER BY CHEQN
        // DESC does. Null and DESCON cheques are left out.
        if (rateio(z, "CHEQN").isNull() || cheqn.startsWith("DESCON"))
            continue;
        auto it = ultimo.find({pk, emp});
        if (it == ultimo.end() || cheqn > it->first)
            ultimo.insert({pk, emp}, {cheqn, rateio(z, "ORDPGSEQ").toInt()});
    }
    std::vector<CommitmentLine> out;
    for (const demodata::Commitment &c : g.commitmentRows()) {
        const demodata::Ficha *f = fichas.value(c.ficha);
        // Only principal commitments are listed: not reinforcements, positive value, dated by the
        // month's end, on a known ficha with EXTRA N that passes the selection.
        if (c.reforco || c.value <= 0 || c.date > d || !f || f->extra != "N" || !entityOk(s, f->emp) || !linkOk(s, c.vg, c.vc))
            continue;
        CommitmentLine l;
        l.pkemp = c.pkemp;
        l.nempg = c.nempg;
        l.datae = c.date;
        const QVariant codloAnt = g.commitmentColumn(c.pkemp, "CODLO_ANT");
        // A CODLO_ANT on the commitment overrides the ficha's unit, as COALESCE(A.CODLO_ANT,
        // B.CODLO) does in the SQL.
        l.codlo = codloAnt.isNull() ? f->codlo : codloAnt.toString();
        l.vadem = c.value;
        l.reforco = reforco.value(c.pkemp);
        l.anulado = anulado.value(c.pkemp);
        l.valiq = valiq.value(c.pkemp);
        // Payments count only under the ficha's own entity.
        l.vapag = vapag.value({c.pkemp, f->emp});
        // For example, 1000 committed, 200 reinforced, 100 annulled and 500 paid leave 600 to pay.
        l.apagar = l.vadem + l.reforco - l.anulado - l.vapag;
        const auto u = ultimo.constFind({c.pkemp, f->emp});
        if (u != ultimo.constEnd()) {
            l.cheque = u->first;
            l.ordem = u->second;
        }
        out.push_back(l);
    }
    // Sorts by unit, number, date and row, as the SQL's ORDER BY does; its final TPEM key has no
    // counterpart here.
    std::sort(out.begin(), out.end(), [](const CommitmentLine &a, const CommitmentLine &b) {
        return std::tie(a.codlo, a.nempg, a.datae, a.pkemp) < std::tie(b.codlo, b.nempg, b.datae, b.pkemp);
    });
    return out;
}

// googletest finds these overloads by argument-dependent lookup in this namespace and uses them to
// print values in failed assertions.
void PrintTo(const PaymentLine &l, std::ostream *os)
{
    *os << "{NE " << l.nempg << " liq " << l.numsub << " OB " << l.ordpg << ' ' << l.modlicit.toStdString() << ' ' << l.proc.toStdString()
        << ' ' << l.insmf.toStdString() << " [" << l.nome.toStdString() << "] [" << l.tipodoc.toStdString() << "] nota " << l.nota.toStdString() << ' ' << l.valor << '}';
}
void PrintTo(const ContractLine &l, std::ostream *os)
{
    *os << '{' << l.licit.toStdString() << ' ' << l.proclic.toStdString() << ' ' << l.participante.toStdString() << ' '
        << l.contratado.toStdString() << ' ' << l.datae.toString(Qt::ISODate).toStdString() << ' ' << l.valcon << '}';
}
void PrintTo(const CommitmentLine &l, std::ostream *os)
{
    *os << "{pk " << l.pkemp << " NE " << l.nempg << ' ' << l.codlo.toStdString() << ' ' << l.datae.toString(Qt::ISODate).toStdString()
        << " emp " << l.vadem << " ref " << l.reforco << " anu " << l.anulado << " liq " << l.valiq << " pag " << l.vapag << " apagar "
        << l.apagar << " OB " << l.ordem << ' ' << l.cheque.toStdString() << '}';
}

}
