/*
 * Builds Anexo XV, the commitments still to pay. opcoes turns the window's options into Opcoes,
 * and pecas turns those options and the context's selections into WHERE fragments. montar splices
 * the fragments between each statement's head, date condition and tail. calcular sends the four
 * statements together and indexes the three amount results by PKEMP. It then copies the
 * descriptive rows that still owe something into a new dataset with four amount columns. build
 * binds all four datasets to the report, and statements lists the same text, falling back to
 * default options instead of throwing.
 */
#include "anexo_xv.h"
#include "errors.h"
#include "firebird.h"
#include "framework/columntable.h"
#include "framework/headers.h"
#include "numutil.h"
#include <QHash>

namespace anexo_xv {

namespace {
const QString kAmountMask = QStringLiteral("#,0.00;-#,0.00");
// Brings in DESDIS as DD, which the kind filter in pecas and the entity condition both refer to.
const QString kJoin = QStringLiteral(" LEFT JOIN DESDIS DD ON DD.FICHA = DP.FICHA ");

// Reads a checkbox option: an empty value gives def, while S/1/TRUE and N/0/FALSE are accepted in
// any case with blanks trimmed, so ' s ' is true. Any other text throws an AppError naming the
// option.
bool caixa(const ReportContext &ctx, const QString &name, bool def)
{
    const QString v = ctx.option(name).trimmed().toUpper();
    if (v.isEmpty())
        return def;
    if (v == QLatin1String("S") || v == QLatin1String("1") || v == QLatin1String("TRUE"))
        return true;
    if (v == QLatin1String("N") || v == QLatin1String("0") || v == QLatin1String("FALSE"))
        return false;
    throw AppError(QStringLiteral("Valor inválido para ") + name + QStringLiteral(": ") + ctx.option(name) +
                   QStringLiteral(" (S ou N)"));
}

QString dataS(const ReportContext &ctx) { return sql::dateMDY(ctx.dtIni); }
QString dataE(const ReportContext &ctx) { return sql::dateMDY(ctx.DtFim); }

// The order matters: W1 opens the WHERE, W2 and N extend it, and C supplies WHERE or AND for the
// date condition depending on whether W1 or W2 already opened one.
QString montar(const ReportContext &ctx, const Opcoes &o, const QString &head, const QString &date, const QString &tail)
{
    const Pecas p = pecas(ctx, o);
    return head + p.W1 + p.W2 + p.N + p.C + date + tail;
}
}

// ListBox1 accepts the item's index or its text, compared case-insensitively; an empty value means
// the first item.
Opcoes opcoes(const ReportContext &ctx)
{
    Opcoes o;
    o.orc = caixa(ctx, kCheckOrc, true);
    o.extra = caixa(ctx, kCheckExtra, false);
    o.restos = caixa(ctx, kCheckRestos, false);
    const QString l = ctx.option(kListBox).trimmed();
    if (l.isEmpty() || l == QLatin1String("0") || l.compare(kListBoxItems[0], Qt::CaseInsensitive) == 0)
        o.todos = false;
    else if (l == QLatin1String("1") || l.compare(kListBoxItems[1], Qt::CaseInsensitive) == 0)
        o.todos = true;
    else
        throw AppError(QStringLiteral("Valor inválido para ListBox1: ") + l +
                       QStringLiteral(" (0-Somente com Saldo à Pagar, 1-Todos com Movimentação)"));
    return o;
}

Pecas pecas(const ReportContext &ctx, const Opcoes &o)
{
    Pecas p;
    QStringList k;
    if (o.orc)
        k << QStringLiteral("DD.EXTRA='N' ");
    if (o.restos)
        k << QStringLiteral("(DD.BALCO LIKE '3211%' AND DD.EXTRA='S' ) ");
    if (o.extra)
        k << QStringLiteral("(DD.BALCO NOT LIKE '3211%' AND DD.EXTRA='S' ) ");
    // Forms one OR group of the ticked kinds; for example, ticking Orçamentários and Restos gives
    // (DD.EXTRA='N' OR (DD.BALCO LIKE '3211%' AND DD.EXTRA='S')). With no box ticked, nothing
    // filters by kind.
    if (!k.isEmpty())
        p.K = QStringLiteral("  (") + k.join(QStringLiteral(" OR ")) + u')';
    if (!p.K.isEmpty())
        p.W1 = QStringLiteral(" WHERE ") + p.K;
    QStringList w;
    if (!ctx.VinGrupoSel.trimmed().isEmpty())
        w << QStringLiteral("DP.VINGRUPO = '") + sql::quote(ctx.VinGrupoSel) + QStringLiteral("' ");
    if (!ctx.VinCodigoSel.trimmed().isEmpty())
        w << QStringLiteral("DP.VINCODIGO = '") + sql::quote(ctx.VinCodigoSel) + QStringLiteral("' ");
    // Starts the WHERE itself when no kind box is ticked and otherwise continues it with AND.
    if (!w.isEmpty())
        p.W2 = (p.W1.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + w.join(QStringLiteral(" AND "));
    // Unquoted, as the entity code is a number; anything else is no entity at all.
    if (!ctx.EmpresaSel.isEmpty())
        p.N = QStringLiteral(" and DD.empresa = ") + QString::number(ctx.EmpresaSel.trimmed().toInt());
    // Connector for the date condition that montar adds after these pieces.
    p.C = (p.W1.isEmpty() && p.W2.isEmpty()) ? QStringLiteral(" where ") : QStringLiteral(" and ");
    return p;
}

QString anteriorSql(const ReportContext &ctx, const Opcoes &o)
{
    // The situation at the end of the day before the month: a payment on the
    // month's first day belongs to the month.
    const QString vespera = sql::dateMDY(ctx.dtIni.addDays(-1));
    // For example, a dtIni of 1 March reads the situation at the end of the last day of February
    // for commitments dated before 1 March; the amount per PKEMP is vadem minus vapag.
    return montar(ctx, o,
                  QStringLiteral(" select DP.pkemp, sum(DP.vadem) -sum(DP.vapag) ApagarAnterior from calcula_situacao('") +
                      vespera + QStringLiteral("') DP ") + kJoin,
                  QStringLiteral("DP.datae<'") + dataS(ctx) + QStringLiteral("' "), QStringLiteral(" group by DP.pkemp"));
}

// The union all gives each row one real side and a zero on the other, so sum(vadem) counts only
// commitment rows and sum(vapag) counts only payments. Both are then limited to the month's
// inclusive date range.
QString periodoSql(const ReportContext &ctx, const Opcoes &o)
{
    // What moved in the month on every commitment, whenever it was made: its
    // rows (commitment, reinforcements, annulments) and its payments dated in
    // the month, under the principal's record and fund link.
    return montar(ctx, o,
                  QStringLiteral(" select DP.pkemp, sum(DP.vadem)vadem, sum(DP.vapag)vapag  from (select P.PKEMP pkemp, P.FICHA "
                                 "ficha, P.VINGRUPO vingrupo, P.VINCODIGO vincodigo, C.DATAE datae, C.VADEM vadem, CAST(0 AS "
                                 "NUMERIC(15,2)) vapag from DESPES C inner join DESPES P on P.PKEMP = C.PKEMPP union all select "
                                 "P.PKEMP, P.FICHA, P.VINGRUPO, P.VINCODIGO, R.DTLAN, CAST(0 AS NUMERIC(15,2)), R.VALOR from "
                                 "RATEIO_PAGAMENTO R inner join DESPES P on P.PKEMP = R.PKEMPP) DP ") +
                      kJoin,
                  QStringLiteral(" DP.datae >= '") + dataS(ctx) + QStringLiteral("' And DP.datae <= '") + dataE(ctx) +
                      QStringLiteral("' "),
                  QStringLiteral(" group by DP.pkemp"));
}

// Same shape as anteriorSql, but taken at DtFim for commitments dated up to that day, giving the
// amount still to pay at the month's end.
QString saldoSql(const ReportContext &ctx, const Opcoes &o)
{
    return montar(ctx, o,
                  QStringLiteral(" select DP.pkemp, sum(DP.vadem) - sum(DP.vapag)apagar  from calcula_situacao('") + dataE(ctx) +
                      QStringLiteral("') DP ") + kJoin,
                  QStringLiteral("DP.DATAE<='") + dataE(ctx) + QStringLiteral("' "), QStringLiteral(" group by DP.pkemp"));
}

// One descriptive row per commitment dated up to DtFim, ordered by commitment number; the inner
// joins drop a commitment with no DESDIS or DESFOR match. calcular filters and extends these rows.
QString analiticoSql(const ReportContext &ctx, const Opcoes &o)
{
    return montar(ctx, o,
                  QStringLiteral("select dp.pkemp, dd.codlo, dd.cfpro, dd.catec, dp.nempg,  dp.codif, df.nome  from despes dp  "
                                 "inner join desdis dd On dd.ficha = dp.ficha  inner join desfor df On df.codif = dp.codif"),
                  QStringLiteral("DP.DATAE<='") + dataE(ctx) + QStringLiteral("' "), QStringLiteral("order by dp.nempg"));
}

// Null counts as zero, and calcular also gets null for a PKEMP missing from a lookup; for example,
// -0.003 rounds to 0.00 and also counts as zero.
bool zeroAoCentavo(const QVariant &v)
{
    return v.isNull() || Arredonda(values::toDecimal(v).toDouble(), 2) == 0;
}

Dados calcular(ReportContext &ctx, const Opcoes &o)
{
    Dados d;
    // Independent reads, sent at once; the two situations are most of the
    // time, so they go first, each on an attachment of its own.
    std::vector<Dataset> read = ctx.db->queryAll({{anteriorSql(ctx, o), {}, QStringLiteral("qrAnterior")},
                                                  {saldoSql(ctx, o), {}, QStringLiteral("qrsaldo")},
                                                  {periodoSql(ctx, o), {}, QStringLiteral("qrPeriodo")},
                                                  {analiticoSql(ctx, o), {}, QStringLiteral("qrAnalitico")}});
    d.anterior = std::make_shared<Dataset>(std::move(read[0]));
    d.anterior->toCurrency({QStringLiteral("APAGARANTERIOR")});
    d.saldo = std::make_shared<Dataset>(std::move(read[1]));
    d.saldo->toCurrency({QStringLiteral("APAGAR")});
    d.periodo = std::make_shared<Dataset>(std::move(read[2]));
    d.periodo->toCurrency({QStringLiteral("VADEM"), QStringLiteral("VAPAG")});
    const Dataset rows = std::move(read[3]);

    // The lookups on PKEMP through hashes: a year holds many commitments, and
    // a search through the sources per row grows with the square of them.
    auto byPkemp = [](const Dataset &src, const QString &field) {
        QHash<int, QVariant> h;
        const int k = src.fieldIndex(QStringLiteral("PKEMP")), c = src.fieldIndex(field);
        h.reserve(src.rowCount());
        for (int r = 0; r < src.rowCount(); ++r)
            h.insert(src.value(r, k).toInt(), src.value(r, c)); // one row per commitment (grouped)
        return h;
    };
    const QHash<int, QVariant> anterior = byPkemp(*d.anterior, QStringLiteral("APAGARANTERIOR"));
    const QHash<int, QVariant> empenhado = byPkemp(*d.periodo, QStringLiteral("VADEM"));
    const QHash<int, QVariant> pago = byPkemp(*d.periodo, QStringLiteral("VAPAG"));
    const QHash<int, QVariant> atual = byPkemp(*d.saldo, QStringLiteral("APAGAR"));

    // A fresh dataset with the descriptive columns copied from the rows plus four decimal columns
    // of scale 4, in the same order as the extra values appended to each row below.
    d.analitico = std::make_shared<Dataset>(QStringLiteral("qrAnalitico"));
    Dataset &a = *d.analitico;
    for (const Field &f : rows.fields())
        a.addField(f.name, f.type, f.size, f.scale);
    for (const char *f : {"SaldoAnterior", "EmpenhadoMes", "PagoMes", "SaldoAtual"})
        a.addField(QString::fromLatin1(f), FieldType::Decimal, 0, 4);

    // Only the rows kept are copied: deleting from the middle one by one
    // would move the rest every time.
    const int total = rows.rowCount();
    const int pk = rows.fieldIndex(QStringLiteral("PKEMP"));
    // Reports progress as a 1-based row count out of the total, before each row is decided.
    for (int row = 0; row < total; ++row) {
        if (ctx.progress)
            ctx.progress(row + 1, total);
        const int key = rows.value(row, pk).toInt();
        const QVariant saldoAtual = atual.value(key), saldoAnterior = anterior.value(key);
        const bool keep = !zeroAoCentavo(saldoAtual) || (o.todos && !zeroAoCentavo(saldoAnterior));
        if (!keep)
            continue;
        Dataset::Row values = rows.row(row);
        // An absent key gives a null QVariant, so a commitment with no movement in the month gets
        // null EmpenhadoMes and PagoMes.
        values << saldoAnterior << empenhado.value(key) << pago.value(key) << saldoAtual;
        a.appendRow(std::move(values));
    }
    return d;
}

rpt::Report Module::builtInLayout(int) const
{
    using rpt::Align;
    reports::AnnexLayout l{QStringLiteral("ANEXO XV"), QStringLiteral("qrAnalitico")};
    reports::AnnexTable &t = l.table;
    t.fontSize = 7;
    t.headFontSize = 6.5;
    t.detailHeight = 3.4;
    // The widths add up to 203.2: five descriptive columns, then the four amount columns, which
    // are the only ones with the money mask.
    t.columns = {
        {10, QStringLiteral("CODLO")},
        {31, QStringLiteral("CFPRO")},
        {20, QStringLiteral("CATEC")},
        {12, QStringLiteral("NEMPG"), {}, Align::Right},
        {46.2, QStringLiteral("NOME"), {}, Align::Left, true},
        {21, QStringLiteral("SaldoAnterior"), kAmountMask, Align::Right, false, true},
        {21, QStringLiteral("EmpenhadoMes"), kAmountMask, Align::Right, false, true},
        {21, QStringLiteral("PagoMes"), kAmountMask, Align::Right, false, true},
        {21, QStringLiteral("SaldoAtual"), kAmountMask, Align::Right, false, true},
    };
    t.heads = {
        {0, 0, {QStringLiteral("Local")}},
        {0, 1, {QStringLiteral("Funcional Programática")}},
        {0, 2, {QStringLiteral("Categoria Econ.")}},
        {0, 3, {QStringLiteral("Empenho")}},
        {0, 4, {QStringLiteral("Credor")}},
        {0, 5, {QStringLiteral("Saldo Anterior")}},
        {0, 6, {QStringLiteral("Empenhado Mês")}},
        {0, 7, {QStringLiteral("Baixa no Mês")}},
        {0, 8, {QStringLiteral("Saldo Atual")}},
    };
    // Totals the four amount columns under the name sum plus the field, so column 5 gives
    // sumSaldoAnterior.
    for (int i = 5; i <= 8; ++i)
        t.totals.push_back({i, QStringLiteral("sum") + t.columns[size_t(i)].field, true});
    return reports::annexReport(l);
}

void Module::build(ReportContext &ctx, reports::ReportJob &job)
{
    // Invalid options throw here, before any statement is read.
    const Opcoes o = opcoes(ctx);
    const Dados d = calcular(ctx, o);
    rpt::Report &r = job.add();
    r.bind(QStringLiteral("qrAnterior"), d.anterior);
    r.bind(QStringLiteral("qrPeriodo"), d.periodo);
    r.bind(QStringLiteral("qrsaldo"), d.saldo);
    r.bind(QStringLiteral("qrAnalitico"), d.analitico);
    reports::setAnnexHeader(r, ctx, QStringLiteral("RELAÇÃO DE EMPENHOS À PAGAR - "));
    r.setText(reports::names::cli, ctx.CLNT1());
}

QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    Opcoes o;
    // A rejected option keeps the defaults of Opcoes (Orçamentários only, Somente com Saldo à
    // Pagar), so the statements can still be listed.
    try {
        o = opcoes(ctx);
    } catch (const AppError &) {
    }
    return {{QStringLiteral("qrAnterior"), anteriorSql(ctx, o)},
            {QStringLiteral("qrPeriodo"), periodoSql(ctx, o)},
            {QStringLiteral("qrsaldo"), saldoSql(ctx, o)},
            {QStringLiteral("qrAnalitico"), analiticoSql(ctx, o)}};
}

}
