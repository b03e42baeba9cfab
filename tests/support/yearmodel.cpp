/*
 * Recomputes the annex reports from the demo generator's in-memory model, built once and shared by
 * every function. Each report filters the generator's records by the entity and fund-link
 * selection, then sums them: Anexos III and IV per revenue-classification level, Anexo VIII per
 * allocation record with run-based grouping helpers, and Anexo XII per journal-account line from
 * two static tables of line definitions. The requested month's periodStart and periodEnd limit
 * each sum by date.
 */
#include "yearmodel.h"
#include "db/generator/demodb.h"
#include "fixturedb.h"
#include <QHash>
#include <algorithm>
#include <functional>
#include <set>
#include <tuple>

namespace yearmodel {

// A function-local static, so the generator is built on the first call and every later call
// returns the same object; the record pointers the reports keep rely on it living until exit.
const demodata::Generator &generator()
{
    // Built as createDemoDatabase builds the fixture (tests/support/fixturedb.cpp).
    static const demodata::Generator g = [] {
        demodata::Generator gen(QStringLiteral("small"), fixturedb::kYear, DemoOptions().seed);
        gen.build();
        return gen;
    }();
    return g;
}

// January's period starts on the 2nd, every other month on the 1st.
QDate periodStart(int month) { return QDate(fixturedb::kYear, month, month == 1 ? 2 : 1); }

// The last day comes from daysInMonth of the month's first day, e.g. 30 for April.
QDate periodEnd(int month)
{
    const QDate first(fixturedb::kYear, month, 1);
    return QDate(fixturedb::kYear, month, first.daysInMonth());
}

namespace {

// An empty entity selection accepts every entity; otherwise the trimmed text must equal the entity
// number in decimal, so " 3" selects entity 3.
bool entitySelected(const Selection &s, int emp) { return s.empresa.isEmpty() || s.empresa.trimmed() == QString::number(emp); }

// Group and code are checked independently: an empty one accepts any value, a non-empty one must
// equal the record's value exactly, only the selection being trimmed.
bool linkSelected(const Selection &s, const QString &vg, const QString &vc)
{
    const QString g = s.grupo.trimmed(), c = s.codigo.trimmed();
    return (g.isEmpty() || g == vg) && (c.isEmpty() || c == vc);
}

// A record is selected only when both its entity and its fund link pass.
bool selected(const Selection &s, int emp, const QString &vg, const QString &vc)
{
    return entitySelected(s, emp) && linkSelected(s, vg, vc);
}

} // namespace

// ---- Anexos III and IV -----------------------------------------------------

bool RevenueRow::operator<(const RevenueRow &o) const
{
    // Comparing every field keeps two rows apart in the set unless all five are equal, matching
    // operator==.
    return std::tie(nivel, nome, previsto, mes, atual) < std::tie(o.nivel, o.nome, o.previsto, o.mes, o.atual);
}

bool RevenueRow::operator==(const RevenueRow &o) const
{
    return std::tie(nivel, nome, previsto, mes, atual) == std::tie(o.nivel, o.nome, o.previsto, o.mes, o.atual);
}

namespace {

// The classification's seven levels are codes of 1, 2, 3, 4, 6, 8 and 10 digits.
constexpr int kLevelLength[7] = {1, 2, 3, 4, 6, 8, 10};

// Level is an index 0..6 into kLevelLength. A code too short for the level gives a null string,
// e.g. "1112" is null at index 4 (six digits) and "111" at index 2.
QString levelCode(const QString &code, int level)
{
    const int len = kLevelLength[level];
    return code.size() >= len ? code.left(len) : QString();
}

// Linear search of the revenue tree for an exact code; a null code, or one with no node, gives a
// null title.
QString title(const QString &code)
{
    if (code.isNull())
        return QString();
    for (const demodata::RevenueNode &n : generator().revenueTree())
        if (n.code == code)
            return n.name;
    return QString();
}

// Scans the revenue records once to filter and sum them, then groups the survivors once per level,
// seven times, and merges all groups into one sorted set.
RevenueReport revenueReport(int month, const Selection &s, bool localOnly)
{
    const QDate from = periodStart(month), to = periodEnd(month);
    // Rec points into the generator's vector, which stays valid because the generator is a static
    // that outlives the report.
    struct Rec {
        const demodata::RevenueRecord *r;
        Cents mes = 0, atual = 0;
    };
    std::vector<Rec> recs;
    RevenueReport out;
    for (const demodata::RevenueRecord &r : generator().revenues()) {
        if (!selected(s, r.emp, r.vg, r.vc))
            continue;
        // Anexo IV keeps records whose two-digit code (level index 1) is one of 11 to 16; a code
        // shorter than two digits gives null and is dropped.
        if (localOnly) {
            static const QStringList local = {"11", "12", "13", "14", "15", "16"};
            if (!local.contains(levelCode(r.code, 1)))
                continue;
        }
        Rec rec{&r};
        // atual sums every collection up to the period's end, mes only those inside it; e.g.
        // collections of 100 on 10 February and 50 on 5 March give, for March, atual 150 and mes
        // 50.
        for (const demodata::Collection &c : r.collections) {
            if (c.date <= to)
                rec.atual += c.value;
            if (c.date >= from && c.date <= to)
                rec.mes += c.value;
        }
        recs.push_back(rec);
        // The report totals come from the records, not from the rows, so they are unaffected when
        // identical rows merge in the set.
        out.previsto += r.forecast;
        out.mes += rec.mes;
        out.atual += rec.atual;
    }
    // Each level's select groups by code and title; the union keeps distinct rows.
    std::set<RevenueRow> rows;
    for (int level = 0; level < 7; ++level) {
        // Anexo III drops records without a code at level indices 2 to 4 (3, 4 and 6 digits); at
        // the other levels, and in Anexo IV, such records form a group with null code and title.
        const bool skipNull = !localOnly && level >= 2 && level <= 4;
        // Keyed by code and title, so records sharing a code at this level add into one row.
        std::map<std::pair<QString, QString>, RevenueRow> groups;
        for (const Rec &rec : recs) {
            const QString code = levelCode(rec.r->code, level);
            if (skipNull && code.isNull())
                continue;
            const QString name = title(code);
            RevenueRow &row = groups[{code, name}];
            row.nivel = code;
            row.nome = name;
            row.previsto += rec.r->forecast;
            row.mes += rec.mes;
            row.atual += rec.atual;
        }
        // Rows equal in every field merge in the set, e.g. a seven-digit code is null at both the
        // 8- and 10-digit levels, and those two identical null groups appear once.
        for (const auto &g : groups)
            rows.insert(g.second);
    }
    // The vector takes the set's order: by code, then title, then the amounts.
    out.rows.assign(rows.begin(), rows.end());
    return out;
}

} // namespace

RevenueReport anexoIII(int month, const Selection &s) { return revenueReport(month, s, false); }
RevenueReport anexoIV(int month, const Selection &s) { return revenueReport(month, s, true); }

// ---- Anexo VIII ------------------------------------------------------------

Amounts &Amounts::operator+=(const Amounts &o)
{
    orcamentario += o.orcamentario;
    extraorcamentario += o.extraorcamentario;
    total += o.total;
    realizada += o.realizada;
    diferenca += o.diferenca;
    return *this;
}

// Builds one row per allocation record (ficha) that has a functional code, adding its changes and
// liquidations up to the month's last day, then sorts the rows into print order.
std::vector<AllocationRow> anexoVIII(int month, const Selection &s)
{
    const demodata::Generator &g = generator();
    const demodata::BudgetNames &names = g.budgetNames();
    const QDate d = periodEnd(month);

    // Lookups from ficha number and from commitment key to the generator's records; a repeated key
    // keeps the last record inserted.
    QHash<int, const demodata::Ficha *> fichaOf;
    for (const demodata::Ficha &f : g.fichas())
        fichaOf.insert(f.ficha, &f);
    // Liquidated up to the day, per record: the entity of the record and the
    // fund link of the commitment row the liquidation belongs to.
    QHash<int, const demodata::Commitment *> commitmentOf;
    for (const demodata::Commitment &c : g.commitmentRows())
        commitmentOf.insert(c.pkemp, &c);
    QHash<int, Cents> realizada;
    for (const demodata::Liquidation &l : g.liquidations()) {
        const demodata::Commitment *c = commitmentOf.value(l.pkemp);
        // Liquidations with no matching commitment row, or dated after the period, are ignored.
        if (!c || l.date > d)
            continue;
        const demodata::Ficha *f = fichaOf.value(c->ficha);
        // The entity is tested on the ficha and the fund link on the commitment row; the ficha's
        // own link is tested only when its row is built below.
        if (f && entitySelected(s, f->emp) && linkSelected(s, c->vg, c->vc))
            realizada[c->ficha] += l.value;
    }
    // Changes up to the day, split by sign.
    QHash<int, Cents> mais, menos;
    // Changes are not filtered by selection here, only looked up for fichas that pass it below;
    // zero-valued changes land in neither table.
    for (const demodata::Alteration &a : g.alterations()) {
        if (a.date > d)
            continue;
        if (a.value > 0)
            mais[a.ficha] += a.value;
        else if (a.value < 0)
            menos[a.ficha] += a.value;
    }

    std::vector<AllocationRow> rows;
    for (const demodata::Ficha &f : g.fichas()) {
        // Fichas with a null functional code never print, whatever the selection.
        if (f.cfpro.isNull() || !selected(s, f.emp, f.vg, f.vc))
            continue;
        AllocationRow r;
        r.ficha = f.ficha;
        r.org = f.poder;
        // Name lookups give an empty string for codes without an entry; organ and action names are
        // keyed by concatenated codes.
        r.orgao = names.poder.value(f.poder);
        r.unid = f.poder + f.orgao;
        r.unidade = names.orgao.value(f.poder + f.orgao);
        r.codlo = f.codlo;
        r.local = names.unidade.value(f.codlo);
        r.cfpro = f.cfpro;
        r.projativ = names.projativ.value(f.projativ);
        r.catec = f.catec;
        r.categoria = names.categoria.value(f.catec);
        r.acao = names.acao.value(f.projativ + f.acao);
        r.dotac = f.dotac;
        // Ordinary: an initial allocation, or credit type OR; special or
        // extraordinary: no initial allocation and another (or no) type.
        const bool ordinary = f.dotac != 0 || f.credito == QLatin1String("OR");
        if (ordinary) {
            r.a.orcamentario = f.dotac + mais.value(f.ficha) + menos.value(f.ficha);
        } else {
            // Here dotac is always 0, since a non-zero one makes the record ordinary; e.g. type ES
            // with changes +500 and -200 gives 0 budgetary and 300 extra-budgetary, and with 120
            // liquidated a difference of 180.
            r.a.orcamentario = f.dotac;
            r.a.extraorcamentario = mais.value(f.ficha) + menos.value(f.ficha); // reductions are negative
        }
        r.a.total = r.a.orcamentario + r.a.extraorcamentario;
        r.a.realizada = realizada.value(f.ficha);
        r.a.diferenca = r.a.total - r.a.realizada;
        rows.push_back(r);
    }
    // Ordered by spending unit, functional code, category, then ficha number, which settles every
    // tie as long as ficha numbers are distinct.
    std::sort(rows.begin(), rows.end(), [](const AllocationRow &a, const AllocationRow &b) {
        return std::tie(a.codlo, a.cfpro, a.catec, a.ficha) < std::tie(b.codlo, b.cfpro, b.catec, b.ficha);
    });
    return rows;
}

namespace {
// Walks the rows once and opens a new group whenever the key differs from the previous row's, so
// equal keys that are not adjacent form separate groups; the rows must already be in print order,
// and empty input gives no groups.
std::vector<Group> runs(const std::vector<AllocationRow> &rows, const std::function<QString(const AllocationRow &)> &key)
{
    std::vector<Group> out;
    for (const AllocationRow &r : rows) {
        const QString k = key(r);
        if (out.empty() || out.back().key != k)
            out.push_back({k, {}});
        out.back().sum += r.a;
    }
    return out;
}
}

std::vector<Group> groupsByOrg(const std::vector<AllocationRow> &rows)
{
    return runs(rows, [](const AllocationRow &r) { return r.org; });
}

std::vector<Group> groupsByLocal(const std::vector<AllocationRow> &rows)
{
    // The key chains the outer keys with '|', so a change of power or unit also opens a new group
    // even when CODLO repeats.
    return runs(rows, [](const AllocationRow &r) { return r.org + u'|' + r.unid + u'|' + r.codlo; });
}

std::vector<Group> groupsByFuncional(const std::vector<AllocationRow> &rows)
{
    return runs(rows, [](const AllocationRow &r) { return r.org + u'|' + r.unid + u'|' + r.codlo + u'|' + r.cfpro; });
}

// Sums every row field by field, the derived total and difference included.
Amounts grandTotal(const std::vector<AllocationRow> &rows)
{
    Amounts t;
    for (const AllocationRow &r : rows)
        t += r.a;
    return t;
}

// ---- Anexo XII ---------------------------------------------------------------

namespace {

// Which journal lines a side's line reads and how it turns their sums into
// its amount (db/CHART.md gives the accounts; the annex its lines).
enum class Rule {
    Nature,  // credit nature (second digit 2, 4, 6, 8): credits - debits, else debits - credits
    Credits, // credits alone
    Debits,  // debits alone
    Heading, // the sum of the extra-budget sub-lines
};
enum class Period {
    ToMonthEnd, // up to the month's end, closing entries (kind 36) left out
    Opening,    // opening entries (kinds 1, 2, 3), any day
    Closing,    // up to the month's end, every kind
};
// One printed line: its code and caption, the journal accounts it reads, how their sums become its
// amount and which entries count.
struct Def {
    const char *code;
    const char *caption;
    std::vector<const char *> accounts; // a trailing '*' is a prefix, else the whole code
    Rule rule = Rule::Nature;
    Period period = Period::ToMonthEnd;
};

const std::vector<Def> &receitaDefs()
{
    static const std::vector<Def> d = {
        {"22", "ORÇAMENTÁRIO", {"221*"}},
        {"2211", " Receitas Correntes", {"2211*"}},
        {"221101", "  Receita Tributária", {"221101"}},
        {"221102", "  Receita de Contribuições", {"221102"}},
        {"221103", "  Receita Patrimonial", {"221103"}},
        {"221104", "  Receita Agropecuária", {"221104"}},
        {"221105", "  Receita Industrial", {"221105"}},
        {"221106", "  Receita de Serviços", {"221106"}},
        {"221107", "  Transferências Correntes", {"221107"}},
        {"221109", "  Outras Receitas Correntes", {"221109"}},
        {"2212", " Receita de Capital", {"2212*"}},
        {"2213", " Transf. Financ Recebidas", {"2213*"}},
        {"2214", " Transf. Contr. Patronal", {"2214*"}},
        {"2219", " Deduções da Receita Bruta", {"2219*"}},
        {"22197", " Receita Correntes(INTRA-ORÇ)", {"2217*"}},
        {"22198", " Receita de Capital(INTRA-ORÇ)", {"2218*"}},
        {"24", "EXTRA-ORÇAMENTÁRIA", {}, Rule::Heading},
        {"241", " Restos a Pagar", {"241*"}},
        {"242", " Empenhos a Pagar", {"242*"}},
        {"243", " Depósitos", {"243*", "233*"}, Rule::Credits},
        {"244", " Outras Operações", {"244*", "234*"}, Rule::Credits},
        {"25", "SALDO DO EXERCICIO ANTERIOR", {"25*"}, Rule::Nature, Period::Opening},
        {"251", " Disponível", {"251*"}, Rule::Nature, Period::Opening},
        {"251101", "  Caixa", {"251101"}, Rule::Nature, Period::Opening},
        {"251102", "  Bancos e Correspondentes", {"251102", "251103", "251104"}, Rule::Nature, Period::Opening},
        {"251105", "  Vinculado do C/C Bancárias", {"251105"}, Rule::Nature, Period::Opening},
    };
    return d;
}

const std::vector<Def> &despesaDefs()
{
    // Expense side, built once: the budget heading, one line per function reading exactly its own
    // code, then the remaining lines appended in order.
    static const std::vector<Def> d = [] {
        std::vector<Def> l = {{"21", "ORÇAMENTÁRIO", {"211*"}}};
        // One line per government function, 211101 to 211128.
        static const char *const functions[][2] = {
            {"211101", " Legislativa"},          {"211102", " Judiciária"},         {"211103", " Essencial à Justiça"},
            {"211104", " Administração"},        {"211105", " Defesa Nacional"},    {"211106", " Segurança Pública"},
            {"211107", " Relações Exteriores"},  {"211108", " Assistência Social"}, {"211109", " Previdência Social"},
            {"211110", " Saúde"},                {"211111", " Trabalho"},           {"211112", " Educação"},
            {"211113", " Cultura"},              {"211114", " Direitos da Cidadania"}, {"211115", " Urbanismo"},
            {"211116", " Habitação"},            {"211117", " Saneamento"},         {"211118", " Gestão Ambiental"},
            {"211119", " Ciência e Tecnologia"}, {"211120", " Agricultura"},        {"211121", " Organização Agrária"},
            {"211122", " Indústria"},            {"211123", " Comércio e Serviços"}, {"211124", " Comunicações"},
            {"211125", " Energia"},              {"211126", " Transporte"},         {"211127", " Desporto e Lazer"},
            {"211128", " Encargos Especiais"},
        };
        for (const auto &f : functions)
            l.push_back({f[0], f[1], {f[0]}});
        const std::vector<Def> rest = {
            {"2113", "Transf. Financ. Concedidas", {"2113*"}},
            {"2112", "Transf. Contribuição Patronal", {"2114*"}},
            {"23", "EXTRA-ORÇAMENTÁRIA", {}, Rule::Heading},
            {"231", " Restos a Pagar", {"231*"}},
            {"232", " Empenhos a Pagar", {"232*"}},
            {"233", " Depósitos", {"233*", "243*"}, Rule::Debits},
            {"234", " Outras Operações", {"234*", "244*"}, Rule::Debits},
            {"25", "SALDO PARA O EXERCICIO SEGUINTE", {"25*"}, Rule::Nature, Period::Closing},
            {"251", " Disponível", {"251*"}, Rule::Nature, Period::Closing},
            {"251101", "  Caixa", {"251101"}, Rule::Nature, Period::Closing},
            {"251102", "  Bancos e Correspondentes", {"251102", "251103", "251104"}, Rule::Nature, Period::Closing},
            {"251105", "  Vinculado em C/C Bancárias", {"251105"}, Rule::Nature, Period::Closing},
        };
        l.insert(l.end(), rest.begin(), rest.end());
        return l;
    }();
    return d;
}

// A pattern ending in '*' matches by prefix, any other by whole code; e.g. "221*" reads 22110101,
// while "221101" reads only 221101 itself.
bool reads(const Def &def, const QString &balco)
{
    for (const char *a : def.accounts) {
        const QString p = QString::fromUtf8(a);
        if (p.endsWith(u'*') ? balco.startsWith(p.chopped(1)) : balco == p)
            return true;
    }
    return false;
}

// Detail lines (six characters) go to the first column, groups of three to
// five characters to the second, the two-character headings to the third.
int columnOf(const QString &code) { return code.size() == 2 ? 3 : (code.size() <= 5 ? 2 : 1); }

// Each definition scans the whole journal, keeping selected lines that it reads and whose date and
// kind fit its period, then turns their debit and credit sums into the amount by its rule.
std::vector<XiiLine> side(const std::vector<Def> &defs, const QString &heading, int month, const Selection &s)
{
    const QDate fim = periodEnd(month);
    std::vector<XiiLine> out;
    for (const Def &def : defs) {
        const QString code = QString::fromUtf8(def.code);
        XiiLine line{code, QString::fromUtf8(def.caption), columnOf(code), 0};
        if (def.rule != Rule::Heading) {
            Cents deb = 0, cre = 0;
            for (const demodata::JLine &j : generator().journal()) {
                if (!selected(s, j.emp, j.vg, j.vc) || !reads(def, j.balco))
                    continue;
                // Kinds 1 to 3 are opening entries: Opening lines take only those, at any date,
                // while ToMonthEnd drops kind 36 and anything after the month's end.
                const bool opening = j.ie == 1 || j.ie == 2 || j.ie == 3;
                if ((def.period == Period::ToMonthEnd && (j.date > fim || j.ie == 36)) ||
                    (def.period == Period::Opening && !opening) || (def.period == Period::Closing && j.date > fim))
                    continue;
                deb += j.debit;
                cre += j.credit;
            }
            // The sign comes from the printed line's code, not from the account: "22" has second
            // digit 2 and yields credits minus debits, "251101" has 5 and yields debits minus
            // credits.
            const QChar second = code.at(1);
            const bool credit = second == u'2' || second == u'4' || second == u'6' || second == u'8';
            line.amount = def.rule == Rule::Credits ? cre : def.rule == Rule::Debits ? deb : credit ? cre - deb : deb - cre;
        }
        // Zero lines do not print, except the extra-budget headings and their sub-lines.
        if (line.amount == 0 && !code.startsWith(QLatin1String("23")) && !code.startsWith(QLatin1String("24")))
            continue;
        out.push_back(line);
    }
    // The heading takes the sum of its sub-lines (second column).
    Cents sum = 0;
    // The heading gets the sum of the lines whose code is the heading plus one digit 1 to 4, e.g.
    // 241 to 244 under 24; those lines and the heading itself are kept even at zero, so the sum
    // always has a line to land on.
    for (const XiiLine &l : out)
        for (const char *sub : {"1", "2", "3", "4"})
            if (l.balco == heading + QLatin1String(sub))
                sum += l.amount;
    for (XiiLine &l : out)
        if (l.balco == heading)
            l.amount = sum;
    return out;
}

// Only third-column lines, the two-character codes, enter a side's total; on the revenue side
// these are 22, 24 and 25.
Cents total(const std::vector<XiiLine> &lines)
{
    Cents t = 0;
    for (const XiiLine &l : lines)
        if (l.column == 3)
            t += l.amount;
    return t;
}

} // namespace

// The revenue side sums its extra-budget heading 24 and the expense side its heading 23, both for
// the same month and selection.
XiiSides anexoXII(int month, const Selection &s)
{
    XiiSides out;
    out.receita = side(receitaDefs(), QStringLiteral("24"), month, s);
    out.despesa = side(despesaDefs(), QStringLiteral("23"), month, s);
    out.totalReceita = total(out.receita);
    out.totalDespesa = total(out.despesa);
    return out;
}

}
