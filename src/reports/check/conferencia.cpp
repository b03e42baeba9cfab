/*
 * Cross-checks the monthly and annual annexes against each other. figuras runs each registered
 * report's own statements, or builds the deposit annexes outright, and reduces them to a set of
 * amounts. conferir compares pairs of those amounts rounded to cents. For a pair that differs, and
 * only when a database is at hand, it runs one of the cause look-ups to name a likely culprit.
 * pagina lays the Resultado out as a single printed page; checks whose reports are not registered
 * are skipped and listed as omitted.
 */
#include "conferencia.h"
#include "dataset.h"
#include "displayformat.h"
#include "firebird.h"
#include "fontmap.h"
#include "framework/reportmodule.h"
#include "demonstratives/dmt02.h"
#include "monthly/anexo_iii.h"
#include "monthly/anexo_viii.h"
#include "monthly/anexo_xii.h"
#include "monthly/anexo_xiii.h"
#include "session.h"
#include "monthly/anexo_xviii.h"
#include <QFontMetricsF>
#include <QHash>
#include <QMap>
#include <QSet>

namespace conferencia {

namespace {

// Thousands grouping, two decimals, a minus sign for negatives.
const QString kMoney = QStringLiteral("#,0.00;-#,0.00");

// Whether the report with this id is registered; every figure block and every check is gated on
// it.
bool disponivel(const char *id) { return reports::Registry::has(QString::fromLatin1(id)); }

// Brings a value to two decimals, so every comparison below happens at cent precision.
Decimal cents(const Decimal &d) { return d.rescaled(2); }
Decimal centsOf(double v) { return Decimal::fromDouble(v, 2); }
QString money(const Decimal &d) { return DisplayFormat::formatDecimal(d, kMoney); }

// The amount a line of Anexo XII prints (0 when the line does not print).
Decimal linhaXii(const Dataset &d, const QString &balco)
{
    // The column follows the account code's length: "22" reads Valor3, "2213" Valor2, "251101"
    // Valor1; any length other than 2, up to 5, reads Valor2.
    const QString col = balco.size() == 2 ? QStringLiteral("Valor3")
                        : balco.size() <= 5 ? QStringLiteral("Valor2")
                                            : QStringLiteral("Valor1");
    // The first row with exactly that code wins; no match gives 0.00.
    for (int r = 0; r < d.rowCount(); ++r)
        if (d.text(r, QStringLiteral("balco")) == balco)
            return cents(d.decimal(r, col));
    return Decimal(0, 2);
}

bool temSelecao(const ReportContext &ctx)
{
    // The entity is tested as given; the two link fields are trimmed first, so blanks alone mean
    // no selection.
    return !ctx.EmpresaSel.isEmpty() || !ctx.VinGrupoSel.trimmed().isEmpty() || !ctx.VinCodigoSel.trimmed().isEmpty();
}

QString dataBr(const QVariant &v) { return v.toDate().toString(QStringLiteral("dd/MM/yyyy")); }

// ---- likely causes, looked up only when a check fails ----------------------

// A money line of the journal whose entity or fund link is not its account's:
// the journal then counts it under one selection and the cash book under another.
QString vinculoDivergente(const ReportContext &ctx)
{
    // Only the dimensions the selection splits by, and only lines that the
    // selection takes on one side and not on the other.
    QStringList diff;
    // Each dimension adds a clause: the line's value and the account's differ ("is distinct from"
    // also counts a null against a value), and one of the two equals the selected value.
    auto dimension = [&](const QString &column, const QString &value) {
        const QString v = sql::quote(value);
        diff << QStringLiteral("(c.%1 is distinct from d.%1 and (c.%1 = '%2' or d.%1 = '%2'))").arg(column, v);
    };
    if (!ctx.EmpresaSel.isEmpty())
        dimension(QStringLiteral("empresa"), ctx.EmpresaSel);
    if (!ctx.VinGrupoSel.trimmed().isEmpty())
        dimension(QStringLiteral("vingrupo"), ctx.VinGrupoSel.trimmed());
    if (!ctx.VinCodigoSel.trimmed().isEmpty())
        dimension(QStringLiteral("vincodigo"), ctx.VinCodigoSel.trimmed());
    // With no active selection there is nothing to compare and no query is sent.
    if (diff.isEmpty())
        return {};
    // Only money lines (2511) up to the period's end, the earliest by date and then by entry
    // number.
    const QString sql =
        QStringLiteral("select first 1 c.lanca, c.datae, c.conta, c.empresa, c.vingrupo, c.vincodigo, d.empresa emp_conta, "
                       "d.vingrupo vg_conta, d.vincodigo vc_conta from condia c inner join descon d on d.conta = c.conta "
                       "where c.balco like '2511%' and c.datae <= '%1' and (%2) order by c.datae, c.lanca")
            .arg(sql::dateMDY(ctx.DtFim), diff.join(QStringLiteral(" or ")));
    const Dataset d = ctx.db->query(sql);
    if (d.isEmpty())
        return {};
    // The link fields are trimmed for display only; the query compared them as stored.
    return QStringLiteral("o lançamento nº %1 de %2 na conta %3 tem entidade/vínculo %4 %5/%6, e a conta %7 %8/%9")
        .arg(d.text(0, QStringLiteral("LANCA")), dataBr(d.value(0, QStringLiteral("DATAE"))), d.text(0, QStringLiteral("CONTA")),
             d.text(0, QStringLiteral("EMPRESA")), d.text(0, QStringLiteral("VINGRUPO")).trimmed(),
             d.text(0, QStringLiteral("VINCODIGO")).trimmed(), d.text(0, QStringLiteral("EMP_CONTA")),
             d.text(0, QStringLiteral("VG_CONTA")).trimmed(), d.text(0, QStringLiteral("VC_CONTA")).trimmed());
}

// The first account whose money lines in the journal (2511..) and rows in the
// cash book (ORDCAI) do not add up to the same balance by the month's end.
QString livroCaixaDivergente(const ReportContext &ctx, bool soCaixa)
{
    const QString fim = sql::dateMDY(ctx.DtFim);
    // soCaixa limits both sides to accounts whose ledger code starts with 3111.
    const QString onde = soCaixa ? QStringLiteral(" and d.balco like '3111%'") : QString();
    // The journal's balance is debits minus credits, while the cash book's below is credits minus
    // debits, so the two can be compared directly.
    const Dataset diario = ctx.db->query(
        QStringLiteral("select c.conta, sum(c.debit) - sum(c.credi) saldo from condia c inner join descon d on d.conta = c.conta "
                       "where c.balco like '2511%' and c.datae <= '%1'%2 group by c.conta")
            .arg(fim, onde));
    const Dataset caixa = ctx.db->query(
        QStringLiteral("select o.conta, sum(o.credi) - sum(o.debit) saldo from ordcai o inner join descon d on d.conta = o.conta "
                       "where o.dtlan <= '%1'%2 group by o.conta")
            .arg(fim, onde));
    // Keyed by trimmed account; QMap keeps keys sorted, so the reported account is the lowest
    // divergent code. An account found on one side only is compared against the default value on
    // the other.
    QMap<QString, std::pair<Decimal, Decimal>> porConta;
    for (int r = 0; r < diario.rowCount(); ++r)
        porConta[diario.text(r, QStringLiteral("CONTA")).trimmed()].first = cents(diario.decimal(r, QStringLiteral("SALDO")));
    for (int r = 0; r < caixa.rowCount(); ++r)
        porConta[caixa.text(r, QStringLiteral("CONTA")).trimmed()].second = cents(caixa.decimal(r, QStringLiteral("SALDO")));
    for (auto it = porConta.cbegin(); it != porConta.cend(); ++it) {
        const Decimal a = cents(it->first), b = cents(it->second);
        if (!(a == b))
            return QStringLiteral("a conta %1 tem saldo %2 no diário e %3 no livro caixa").arg(it.key(), money(a), money(b));
    }
    return {};
}

QString lancamentoSemFechamento(const ReportContext &ctx)
{
    // Entries under ledger codes starting with 2, up to the period's end, excluding ie 36 and
    // restricted by Anexo XII's filter. having keeps entries whose debits and credits differ, and
    // "order by 2, 1" takes the earliest date, then the lowest number.
    const QString sql = QStringLiteral("select first 1 lanca, min(datae) datae, sum(debit) deb, sum(credi) cre from condia where "
                                       "balco like '2%' and datae <= '%1' and ie <> 36%2 group by lanca having sum(debit) <> "
                                       "sum(credi) order by 2, 1")
                            .arg(sql::dateMDY(ctx.DtFim), anexo_xii::filterTail(ctx));
    const Dataset d = ctx.db->query(sql);
    if (d.isEmpty())
        return {};
    return QStringLiteral("o lançamento nº %1 de %2 não fecha (débitos %3, créditos %4)")
        .arg(d.text(0, QStringLiteral("LANCA")), dataBr(d.value(0, QStringLiteral("DATAE"))),
             money(cents(d.decimal(0, QStringLiteral("DEB")))), money(cents(d.decimal(0, QStringLiteral("CRE")))));
}

QString contaSemBanco(const ReportContext &ctx)
{
    // The left join leaves bc.banco null for an account whose bank is not registered, including
    // one with no bank code at all.
    const Dataset d = ctx.db->query(QStringLiteral(
        "select first 1 dc.conta, dc.banco from descon dc left join bancos bc on bc.banco = dc.banco where bc.banco is null"));
    if (d.isEmpty())
        return {};
    return QStringLiteral("a conta %1 é do banco %2, que não está no cadastro de bancos")
        .arg(d.text(0, QStringLiteral("CONTA")).trimmed(), d.text(0, QStringLiteral("BANCO")).trimmed());
}

QString provavel(const QString &achado, const QString &geral)
{
    // Example: a finding "x" gives "Provável causa: x."; no finding gives the general text, which
    // carries its own full stop.
    return QStringLiteral("Provável causa: ") + (achado.isEmpty() ? geral : achado + QStringLiteral("."));
}

// What the commitments of Anexo VIII's records add up to by the month's end,
// with the annex's own conditions on the commitment (tail 1).
QString empenhadaSql(const ReportContext &ctx)
{
    // tail1 is spliced right after the date's closing quote and right before "group by", with no
    // blanks added on either side.
    return QStringLiteral("select DESPES.FICHA, Sum(DESPES.VADEM) as Empenhada from DESPES INNER JOIN DESDIS ON DESDIS.FICHA = "
                          "DESPES.FICHA where DESPES.DATAE <= '")
           + sql::dateMDY(ctx.DtFim) + u'\'' + anexo_viii::tail1(ctx) + QStringLiteral("group by DESPES.FICHA");
}

} // namespace

// An empty Resultado counts as ok.
bool Resultado::ok() const
{
    for (const Verificacao &v : itens)
        if (!v.passou())
            return false;
    return true;
}

// Returns a pointer into itens, or null when no check has that code.
const Verificacao *Resultado::find(const QString &codigo) const
{
    for (const Verificacao &v : itens)
        if (v.codigo == codigo)
            return &v;
    return nullptr;
}

Figuras figuras(ReportContext &ctx)
{
    Figuras f;
    // Each block runs only for a registered report. A skipped block leaves its figures at their
    // defaults, and conferir skips any check whose tested figure is absent.
    if (disponivel("TFrmAnexo_XII")) {
        // The two totals and every selected line are cut to cents as they are stored.
        const anexo_xii::Lados l = anexo_xii::calcular(ctx);
        f.xiiReceita = cents(l.totalReceita);
        f.xiiDespesa = cents(l.totalDespesa);
        f.xiiOrcamentariaRec = linhaXii(*l.receita, QStringLiteral("22"));
        f.xiiTransfRecebidas = linhaXii(*l.receita, QStringLiteral("2213"));
        f.xiiOrcamentariaDesp = linhaXii(*l.despesa, QStringLiteral("21"));
        f.xiiTransfConcedidas = linhaXii(*l.despesa, QStringLiteral("2113"));
        f.xiiCaixa = linhaXii(*l.despesa, QStringLiteral("251101"));
        f.xiiDisponivel = linhaXii(*l.despesa, QStringLiteral("251"));
        f.xiiDepositosRec = linhaXii(*l.receita, QStringLiteral("243"));
        f.xiiDepositosDesp = linhaXii(*l.despesa, QStringLiteral("233"));
    }
    if (disponivel("TFrmAnexo_XVIII")) {
        // TOTAL GERAL adds the printed rows; the term states its own total.
        const Dataset rows = ctx.db->query(anexo_xviii::Module::analiticoSql(ctx));
        // Rows are summed at four decimals and rounded to cents only at the end.
        Decimal total(0, 4);
        for (int r = 0; r < rows.rowCount(); ++r)
            total += Decimal::fromDouble(rows.number(r, QStringLiteral("TOTAL")), 4);
        f.xviiiTotalGeral = cents(total);
        const Dataset term = ctx.db->query(anexo_xviii::Module::totalSql(ctx));
        // An empty term result counts as 0.00.
        f.xviiTermo = term.isEmpty() ? Decimal(0, 2) : centsOf(term.number(0, QStringLiteral("TOTAL")));
    }
    if (disponivel("TFDMT02")) {
        const Dataset d = ctx.db->query(dmt02::Module::sqlText(ctx));
        f.dmt02Saldo = d.isEmpty() ? Decimal(0, 2) : centsOf(d.number(0, QStringLiteral("SALDO")));
    }
    if (disponivel("TFrmAnexo_III")) {
        const Dataset tot = ctx.db->query(anexo_iii::totalsSql(ctx));
        // The third column of the totals row, with an empty result counting as 0.00.
        f.iiiAteMes = tot.isEmpty() ? Decimal(0, 2) : cents(values::toDecimal(tot.value(0, 2)));
    }
    if (disponivel("TFrmAnexo_VIII")) {
        // Only the records the annex prints (those with a functional code).
        const Dataset rows = ctx.db->query(anexo_viii::analiticoSql(ctx));
        // Each FICHA once, however many rows the annex prints for it.
        QSet<int> fichas;
        for (int r = 0; r < rows.rowCount(); ++r)
            fichas.insert(rows.value(r, QStringLiteral("FICHA")).toInt());
        // Maps FICHA to campo's amount at four decimals; a FICHA repeated in the result keeps its
        // last row.
        auto porFicha = [&](const QString &sql, const QString &campo) {
            QHash<int, Decimal> out;
            const Dataset d = ctx.db->query(sql);
            for (int r = 0; r < d.rowCount(); ++r)
                out[d.value(r, QStringLiteral("FICHA")).toInt()] = Decimal::fromDouble(d.number(r, campo), 4);
            return out;
        };
        const QHash<int, Decimal> realizada = porFicha(anexo_viii::realizadaSql(ctx), QStringLiteral("REALIZADA"));
        const QHash<int, Decimal> empenhada = porFicha(empenhadaSql(ctx), QStringLiteral("EMPENHADA"));
        Decimal liq(0, 4), aLiq(0, 4);
        // A record missing from a map counts as zero, and only the printed records are summed. A
        // liquidar is committed minus realised: committed 1,000.00 and realised 600.00 add 600.00
        // to realizada and 400.00 to a liquidar.
        for (int ficha : fichas) {
            const Decimal r = realizada.value(ficha, Decimal(0, 4));
            liq += r;
            aLiq += empenhada.value(ficha, Decimal(0, 4)) - r;
        }
        f.viiiRealizada = cents(liq);
        f.viiiALiquidar = cents(aLiq);
    }
    if (disponivel("TFrmAnexo_XIII") && disponivel("TFrmAnexo_XIV")) {
        // The deposit accounts' amounts of a month's build, "Só Inscrição".
        auto depositos = [&](const QString &id, int month, const QString &pipeline, const QString &campo) {
            // The build runs on a copy, so the caller's month and options stay as they were.
            ReportContext c = ctx;
            Session::setMonth(c, month, ctx.ANO);
            c.options[anexo_xiii::kOption] = QStringLiteral("0");
            const auto module = reports::Registry::create(id);
            reports::ReportJob job(*module, c, QString());
            module->build(c, job);
            // Reads the named pipeline of the job's first report; a missing pipeline sums to zero.
            const Dataset *rows = job.reports().front()->data(pipeline);
            Decimal sum(0, 4);
            for (int r = 0; rows && r < rows->rowCount(); ++r)
                if (rows->text(r, QStringLiteral("BALCO")).startsWith(QLatin1String("322")))
                    sum += rows->decimal(r, campo).rescaled(4);
            return sum;
        };
        // Anexo XII is cumulative; Anexo XIII's opening balances of 1 January
        // have no financial counterpart, so its registrations are added up.
        const int month = ctx.monthNumber().toInt();
        Decimal inscritos(0, 4);
        for (int m = 1; m <= month; ++m)
            inscritos += depositos(QStringLiteral("TFrmAnexo_XIII"), m, QStringLiteral("cdsAnalitico"), QStringLiteral("INSCRICAO"));
        f.xiiiDepositos = cents(inscritos);
        f.xivDepositos = cents(depositos(QStringLiteral("TFrmAnexo_XIV"), month, QStringLiteral("qrAnalitico"), QStringLiteral("Atual")));
    }
    return f;
}

// Figures are read from the database first, then compared.
Resultado conferir(ReportContext &ctx) { return conferir(ctx, figuras(ctx)); }

Resultado conferir(ReportContext &ctx, const Figuras &f)
{
    Resultado res;
    // Both amounts are cut to cents before passou is tested. The cause look-up runs only for a
    // failing check with a database, and immediately inside add, so the lambdas' reference
    // captures of ctx are still valid.
    auto add = [&](Verificacao v, const std::function<QString()> &causa) {
        v.a = cents(v.a);
        v.b = cents(v.b);
        if (!v.passou() && ctx.db)
            v.causa = causa();
        res.itens << v;
    };

    // Every check except XVII-XVIII needs Anexo XII's figures; without them, Anexo XII alone is
    // listed as omitted.
    if (f.xiiReceita) {
        add({QStringLiteral("XII-RD"), QStringLiteral("Anexo XII: total da receita = total da despesa"),
             QStringLiteral("Os dois lados do balancete financeiro somam os mesmos lançamentos de partidas dobradas."),
             QStringLiteral("Receita (TOTAL)"), QStringLiteral("Despesa (TOTAL)"), *f.xiiReceita, *f.xiiDespesa, {}},
            [&] {
                return provavel(lancamentoSemFechamento(ctx),
                                QStringLiteral("lançamento do diário cujas partidas têm entidade ou vínculo diferentes entre si."));
            });
    } else {
        res.omitidas << QStringLiteral("Anexo XII");
    }

    // The term and the table both come from the XVIII block, which sets them together.
    if (f.xviiiTotalGeral) {
        add({QStringLiteral("XVII-XVIII"), QStringLiteral("Anexo XVII: saldo do termo = Anexo XVIII: TOTAL GERAL"),
             QStringLiteral("O termo declara o total dos saldos que o quadro detalha conta a conta."),
             QStringLiteral("Termo (Anexo XVII)"), QStringLiteral("TOTAL GERAL (Anexo XVIII)"), *f.xviiTermo, *f.xviiiTotalGeral, {}},
            [&] { return provavel(contaSemBanco(ctx), QStringLiteral("conta bancária cujo banco não está cadastrado.")); });
    }

    if (f.dmt02Saldo && f.xiiReceita) {
        add({QStringLiteral("DMT02-XII"), QStringLiteral("Demonstrativo II: saldo em caixa = Anexo XII: Caixa"),
             QStringLiteral("O livro caixa das contas de caixa (3111) e o saldo para o exercício seguinte em Caixa (251101) do diário."),
             QStringLiteral("Saldo em caixa (Dem. II)"), QStringLiteral("Caixa (Anexo XII)"), *f.dmt02Saldo, f.xiiCaixa, {}},
            [&] {
                // The cash-book look-up goes first; only when it finds nothing and a selection is
                // active is the entity/link mismatch searched.
                QString achado = livroCaixaDivergente(ctx, true);
                if (achado.isEmpty() && temSelecao(ctx))
                    achado = vinculoDivergente(ctx);
                return provavel(achado, QStringLiteral("lançamento em conta de caixa sem o registro correspondente no livro caixa."));
            });
    }

    if (f.xviiiTotalGeral && f.xiiReceita) {
        add({QStringLiteral("XVIII-XII"), QStringLiteral("Anexo XVIII: TOTAL GERAL = Anexo XII: Disponível"),
             QStringLiteral("Os saldos das contas no livro caixa e o disponível (251) do saldo para o exercício seguinte."),
             QStringLiteral("TOTAL GERAL (Anexo XVIII)"), QStringLiteral("Disponível (Anexo XII)"), *f.xviiiTotalGeral, f.xiiDisponivel, {}},
            [&] {
                // Both the book and the bank register feed this one.
                QStringList achados{livroCaixaDivergente(ctx, false), contaSemBanco(ctx)};
                // Empty findings are dropped so the join leaves no stray separators; both findings
                // can print together.
                achados.removeAll(QString());
                QString achado = achados.join(QStringLiteral("; "));
                if (achado.isEmpty() && temSelecao(ctx))
                    achado = vinculoDivergente(ctx);
                return provavel(achado, QStringLiteral("conta aberta ou encerrada fora do período, ou lançamento sem registro no livro caixa."));
            });
    }

    if (f.iiiAteMes && f.xiiReceita) {
        add({QStringLiteral("III-XII"), QStringLiteral("Anexo III: arrecadado até o mês = Anexo XII: orçamentária menos transferências"),
             QStringLiteral("A receita arrecadada das fichas de receita e a receita orçamentária (22) do diário sem as transferências recebidas (2213)."),
             QStringLiteral("Até o Mês (Anexo III)"), QStringLiteral("Orçamentária - Transf. (Anexo XII)"), *f.iiiAteMes,
             f.xiiOrcamentariaRec - f.xiiTransfRecebidas, {}},
            [] {
                // This check runs no query and only names a general cause.
                return provavel({}, QStringLiteral("arrecadação sem lançamento no diário, ou lançada com entidade ou vínculo diferentes "
                                                   "dos da ficha de receita."));
            });
    }

    if (f.viiiRealizada && f.xiiReceita) {
        add({QStringLiteral("VIII-XII"),
             QStringLiteral("Anexo VIII: realizada + empenhada a liquidar = Anexo XII: orçamentária menos transferências"),
             QStringLiteral("O diário reconhece a despesa no empenho (2111); a diferença para o liquidado são os empenhos ainda não liquidados."),
             QStringLiteral("Realizada + a liquidar (Anexo VIII)"), QStringLiteral("Orçamentária - Transf. (Anexo XII)"),
             *f.viiiRealizada + f.viiiALiquidar, f.xiiOrcamentariaDesp - f.xiiTransfConcedidas, {}},
            [] {
                return provavel({}, QStringLiteral("empenho sem lançamento no diário, ou lançado com entidade ou vínculo diferentes "
                                                   "dos da ficha de despesa."));
            });
    }

    // Shared cause text for both deposit checks; it runs no query.
    const auto retencao = [] {
        return provavel({}, QStringLiteral("retenção ou recolhimento lançado num só dos sistemas do diário (financeiro 243/233 ou "
                                           "patrimonial 322), ou com entidade ou vínculo diferentes."));
    };
    // The two deposit checks are added or skipped together, as figuras fills both figures in one
    // block.
    if (f.xiiiDepositos && f.xiiReceita) {
        add({QStringLiteral("XIII-XII"), QStringLiteral("Anexo XIII: depósitos inscritos até o mês = Anexo XII: Depósitos (receita)"),
             QStringLiteral("As inscrições nas contas de depósitos (322) de janeiro ao mês e os depósitos (243) da receita extra-orçamentária."),
             QStringLiteral("Inscrição jan. ao mês (Anexo XIII)"), QStringLiteral("Depósitos (Anexo XII, receita)"), *f.xiiiDepositos,
             f.xiiDepositosRec, {}},
            retencao);
        add({QStringLiteral("XIV-XII"), QStringLiteral("Anexo XIV: depósitos baixados até o mês = Anexo XII: Depósitos (despesa)"),
             QStringLiteral("O recolhido até o mês nas contas de depósitos (322) e os depósitos (233) da despesa extra-orçamentária."),
             QStringLiteral("Mês Atual (Anexo XIV)"), QStringLiteral("Depósitos (Anexo XII, despesa)"), *f.xivDepositos, f.xiiDepositosDesp, {}},
            retencao);
    } else if (!disponivel("TFrmAnexo_XIII") || !disponivel("TFrmAnexo_XIV")) {
        res.omitidas << QStringLiteral("Anexos XIII e XIV");
    }
    // These omissions depend on the registry alone, not on the figures.
    if (!disponivel("TFrmAnexo_XVIII"))
        res.omitidas << QStringLiteral("Anexos XVII e XVIII");
    if (!disponivel("TFDMT02"))
        res.omitidas << QStringLiteral("Demonstrativo II");
    if (!disponivel("TFrmAnexo_III"))
        res.omitidas << QStringLiteral("Anexo III");
    if (!disponivel("TFrmAnexo_VIII"))
        res.omitidas << QStringLiteral("Anexo VIII");
    return res;
}

// ---- the printed page -------------------------------------------------------

namespace {

// Appends text and line items to the page it was given, with positions in the document's
// millimetres.
struct Pen {
    rpt::Document &doc;
    rpt::Page &page;
    void text(double x, double y, double w, const QString &s, quint16 font, rpt::Align align = rpt::Align::Left)
    {
        rpt::Item it;
        it.kind = rpt::Item::Text;
        it.x = float(x);
        it.y = float(y);
        it.w = float(w);
        // Every text item is 5 high whatever its font.
        it.h = 5;
        it.font = font;
        it.align = align;
        it.value = s;
        page.items.push_back(it);
    }
    void line(double x, double y, double w, float pen = 0.5f)
    {
        rpt::Item it;
        it.kind = rpt::Item::Line;
        it.x = float(x);
        it.y = float(y);
        it.w = float(w);
        it.pen = pen;
        page.items.push_back(it);
    }
};

rpt::FontSpec font(const QString &family, double size, bool bold = false, bool italic = false)
{
    rpt::FontSpec f;
    f.family = rpt::fonts::resolveFamily(family);
    f.size = size;
    f.bold = bold;
    f.italic = italic;
    return f;
}

// Breaks a text into lines that fit `width` mm in the font.
QStringList wrap(const QString &s, const rpt::FontSpec &face, double width)
{
    const QFontMetricsF fm(rpt::fonts::qfont(face));
    QStringList out;
    QString cur;
    // Greedy: words are added while the line fits; repeated blanks collapse, and empty text gives
    // no lines.
    for (const QString &w : s.split(u' ', Qt::SkipEmptyParts)) {
        const QString next = cur.isEmpty() ? w : cur + u' ' + w;
        // horizontalAdvance is in pixels at the font's DPI, and × 25.4 / dpi converts it to mm. A
        // word wider than width still gets a line of its own, since an empty line always takes the
        // next word.
        if (!cur.isEmpty() && fm.horizontalAdvance(next) * 25.4 / fm.fontDpi() > width) {
            out << cur;
            cur = w;
        } else {
            cur = next;
        }
    }
    if (!cur.isEmpty())
        out << cur;
    return out;
}

} // namespace

rpt::Document pagina(const ReportContext &ctx, const Resultado &r)
{
    rpt::Document doc;
    doc.title = QStringLiteral("Conferência dos anexos");
    // US Letter in millimetres, 8.5 × 11 inches.
    doc.pageSize = QSizeF(215.9, 279.4);
    doc.printedAt = QDateTime::currentDateTime();
    doc.pages.emplace_back();
    // Everything below goes onto this one page, with y only growing.
    Pen p{doc, doc.pages.back()};

    const rpt::FontSpec fCli = font(QStringLiteral("Roman 6cpi"), 14, true);
    const rpt::FontSpec fTit = font(QStringLiteral("Draft 10cpi"), 10, true);
    const rpt::FontSpec fHead = font(QStringLiteral("Arial"), 8.5, true);
    const rpt::FontSpec fBody = font(QStringLiteral("Arial"), 9);
    const rpt::FontSpec fNote = font(QStringLiteral("Arial"), 8, false, true);
    // Each spec is registered in the document and items refer to it by index.
    const quint16 iCli = doc.fontIndex(fCli), iTit = doc.fontIndex(fTit), iHead = doc.fontIndex(fHead),
                  iBody = doc.fontIndex(fBody), iNote = doc.fontIndex(fNote);

    // 12 mm margins each side: 215.9 − 24 = 191.9 of width.
    const double left = 12, width = 215.9 - 24;
    double y = 12;
    p.text(left, y, width, ctx.headerEntityName(), iCli, rpt::Align::Center);
    y += 8;
    p.text(left, y, width,
           QStringLiteral("CONFERÊNCIA DOS ANEXOS - ") + ctx.monthNameForTitle().trimmed() + QStringLiteral(" DE ") + ctx.MEXER().trimmed(),
           iTit, rpt::Align::Center);
    y += 6;
    QStringList sel;
    if (!ctx.EmpresaSel.isEmpty())
        sel << QStringLiteral("Entidade: ") + ctx.EmpresaSel + (ctx.NomeEmpresaSel.isEmpty() ? QString() : QStringLiteral(" - ") + ctx.NomeEmpresaSel);
    if (!ctx.VinGrupoSel.trimmed().isEmpty())
        sel << QStringLiteral("Grupo de vínculo: ") + ctx.VinGrupoSel.trimmed();
    if (!ctx.VinCodigoSel.trimmed().isEmpty())
        sel << QStringLiteral("Código de vínculo: ") + ctx.VinCodigoSel.trimmed();
    p.text(left, y, width, sel.isEmpty() ? QStringLiteral("Todas as entidades e vínculos") : sel.join(QStringLiteral("   ")), iBody,
           rpt::Align::Center);
    y += 7;
    p.line(left, y, width, 1);
    y += 2;

    // Column heads of the amounts.
    const double xA = left + 76, wAmt = 30, xB = xA + wAmt + 2, xD = xB + wAmt + 2, wD = 26, xR = xD + wD + 2;
    const double wR = left + width - xR;
    p.text(left, y, 80, QStringLiteral("Verificação"), iHead);
    p.text(xA, y, wAmt, QStringLiteral("Valor A"), iHead, rpt::Align::Right);
    p.text(xB, y, wAmt, QStringLiteral("Valor B"), iHead, rpt::Align::Right);
    p.text(xD, y, wD, QStringLiteral("Diferença"), iHead, rpt::Align::Right);
    p.text(xR, y, wR, QStringLiteral("Resultado"), iHead, rpt::Align::Right);
    y += 5;
    p.line(left, y, width);
    y += 2;

    // Each check takes a title line, then A and B lines with the amounts on A's line, then the
    // wrapped explanation; only a failing check adds its wrapped cause in body type.
    for (const Verificacao &v : r.itens) {
        p.text(left, y, width, v.titulo, iHead);
        y += 5;
        p.text(left + 4, y, 72, QStringLiteral("A: ") + v.rotuloA, iNote);
        p.text(xA, y, wAmt, money(v.a), iBody, rpt::Align::Right);
        p.text(xB, y, wAmt, money(v.b), iBody, rpt::Align::Right);
        p.text(xD, y, wD, money(v.diferenca()), iBody, rpt::Align::Right);
        p.text(xR, y, wR, v.passou() ? QStringLiteral("OK") : QStringLiteral("DIVERGENTE"), iHead, rpt::Align::Right);
        y += 4;
        p.text(left + 4, y, 72, QStringLiteral("B: ") + v.rotuloB, iNote);
        y += 4.5;
        for (const QString &l : wrap(v.explicacao, fNote, width - 4)) {
            p.text(left + 4, y, width - 4, l, iNote);
            y += 4;
        }
        if (!v.passou())
            for (const QString &l : wrap(v.causa, fBody, width - 4)) {
                p.text(left + 4, y, width - 4, l, iBody);
                y += 4.5;
            }
        y += 1.5;
        p.line(left, y, width, 0.25f);
        y += 2;
    }
    y += 2;
    int falhas = 0;
    for (const Verificacao &v : r.itens)
        falhas += v.passou() ? 0 : 1;
    // Three outcomes: no checks, all passing with their count, or failures out of the total, e.g.
    // "2 de 7 verificações divergem.".
    p.text(left, y, width,
           r.itens.isEmpty()    ? QStringLiteral("Nenhuma verificação disponível.")
           : falhas == 0        ? QStringLiteral("Todas as %1 verificações conferem.").arg(r.itens.size())
           : QStringLiteral("%1 de %2 verificações divergem.").arg(falhas).arg(r.itens.size()),
           iHead);
    y += 6;
    // Observations print as given, wrapped to the full width; conferir itself adds none.
    for (const QString &o : r.observacoes)
        for (const QString &l : wrap(o, fNote, width)) {
            p.text(left, y, width, l, iNote);
            y += 4;
        }
    if (!r.omitidas.isEmpty())
        for (const QString &l :
             wrap(QStringLiteral("Não conferidos (relatórios ainda não disponíveis): ") + r.omitidas.join(QStringLiteral(", ")) + u'.', fNote, width)) {
            p.text(left, y, width, l, iNote);
            y += 4;
        }

    // A fixed footer rule 14 mm above the page's bottom edge, at 265.4, wherever the content
    // ended.
    const double foot = 279.4 - 14;
    p.line(left, foot, width);
    p.text(left, foot + 1, width, QStringLiteral("Quendaro S/C Ltda. Software"), iNote);
    return doc;
}

}
