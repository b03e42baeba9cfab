/*
 * Anexo X, the year-end bank reconciliation. build reads cash entries and accounts as two separate
 * queries, and readRows joins them in memory into the rows analiticoSql would return. The layout
 * groups those rows by account, one page each, and sums the balance into two footer lines whose
 * captions setHeader fills with the year. statements declares the same two queries that build
 * sends.
 */
#include "anexo_anual_x.h"
#include "firebird.h"
#include "framework/headers.h"
#include <QHash>

namespace anexo_anual_x {

QString Module::analiticoSql() const
{
    // Saldo is credits minus debits for each cash-book row.
    return QStringLiteral("select oc.conta, bc.nome, cp.titco, (oc.credi-oc.debit) Saldo from ordcai oc left join descon dc on "
                          "dc.conta = oc.conta left join bancos bc on bc.banco = dc.banco left join conpla cp on cp.balco = "
                          "dc.balco order by oc.conta");
}

QString Module::lancamentosSql() const
{
    return QStringLiteral("select oc.conta, (oc.credi-oc.debit) Saldo from ordcai oc order by oc.conta");
}

QString Module::contasSql() const
{
    // No order: readRows indexes these rows by account, so their order only decides the order of
    // duplicate matches.
    return QStringLiteral("select dc.conta, bc.nome, cp.titco from descon dc left join bancos bc on bc.banco = dc.banco left "
                          "join conpla cp on cp.balco = dc.balco");
}

namespace {
// The account as the join compares it: trailing blanks do not count.
QString chave(const QVariant &conta)
{
    QString s = conta.toString();
    qsizetype n = s.size();
    // Only blanks are dropped, and only at the end; leading blanks still count.
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    s.truncate(n);
    return s;
}
}

std::shared_ptr<Dataset> Module::readRows(const Database &db) const
{
    const Dataset lanc = db.query(lancamentosSql(), {}, anexo_anual::kAnalitico);
    const Dataset contas = db.query(contasSql());
    auto out = std::make_shared<Dataset>(anexo_anual::kAnalitico);
    // The output fields in analiticoSql's order: CONTA and SALDO from the entries, NOME and TITCO
    // from the accounts.
    for (const Field *f : {&lanc.field(0), &contas.field(1), &contas.field(2), &lanc.field(1)})
        out->addField(f->name, f->type, f->size, f->scale);
    // An entry takes every account row of its code (none: no bank, no title),
    // as the left joins do; a null code matches nothing.
    QHash<QString, QList<int>> porConta;
    // Row indices per trimmed account, in the accounts' row order; an account listed twice keeps
    // both indices.
    for (int r = 0; r < contas.rowCount(); ++r)
        if (!contas.value(r, 0).isNull())
            porConta[chave(contas.value(r, 0))].append(r);
    out->reserve(lanc.rowCount());
    const QList<int> nenhuma;
    for (int r = 0; r < lanc.rowCount(); ++r) {
        const QVariant conta = lanc.value(r, 0), saldo = lanc.value(r, 1);
        // A null code goes straight to the empty list and never reaches chave.
        const QList<int> &achadas = conta.isNull() ? nenhuma : porConta.value(chave(conta));
        // An entry with no matching account still prints once, with null NOME and TITCO; one with
        // two matches prints twice, each carrying the same SALDO.
        if (achadas.isEmpty())
            out->appendRow({conta, QVariant(), QVariant(), saldo});
        for (int c : achadas)
            out->appendRow({conta, contas.value(c, 1), contas.value(c, 2), saldo});
    }
    return out;
}

void Module::build(ReportContext &ctx, reports::ReportJob &job)
{
    // The rows are read first, then the report is added and bound, and setHeader then sets the
    // heading and the two caption handlers on it.
    std::shared_ptr<Dataset> data = readRows(*ctx.db);
    rpt::Report &r = job.add();
    bind(r, data);
    setHeader(r, ctx);
}

QList<reports::Statement> Module::statements(const ReportContext &) const
{
    return {{anexo_anual::kAnalitico, lancamentosSql()}, {QStringLiteral("contas"), contasSql()}};
}

QString saldoBancario(const QString &mexer) { return QStringLiteral("Saldo Bancário em 31/12/") + mexer; }
QString saldoContabil(const QString &mexer) { return QStringLiteral("Saldo Contábil em 31/12/") + mexer; }

rpt::Report Module::builtInLayout(int) const
{
    rpt::Report r(QStringLiteral("relatorio"));
    r.font = {reports::kBodyFont, 8};
    r.pipeline = anexo_anual::kAnalitico;
    const double w = reports::bodyWidth(r);
    reports::addAnnexTitles(r.pageHeader, w, anexo_anual::numberLabel(roman()));
    r.find(reports::names::Tit)->rect.setWidth(w);
    reports::addQuendaroFooter(r);

    // The description column is 123.2 wide and the rest splits into two equal value columns. For a
    // 203.2 body, the width the annex tables' columns add up to, that gives 40 each, with Acertos
    // at 123.2 and Saldo at 163.2.
    const double cEsp = 123.2, cVal = (w - cEsp) / 2, xAcertos = cEsp, xSaldo = cEsp + cVal;
    const QString money = anexo_anual::kAmountMask;
    // Each account on a page of its own; its entries are only summed.
    rpt::Group &g = r.addGroup(QStringLiteral("grpConta"), QStringLiteral("CONTA"));
    g.newPage = true;
    rpt::Band &h = g.header;
    h.label(QStringLiteral("ppLabel1"), {0, 2, 14, 4.5}, QStringLiteral("Banco:")).setFont(reports::kBodyFont, 10, true);
    h.dbText(QStringLiteral("ppDBText1"), {15, 2, 120, 4.5}, QStringLiteral("NOME")).setFont(reports::kBodyFont, 10);
    h.label(QStringLiteral("ppLabel2"), {0, 7, 14, 4.5}, QStringLiteral("Conta:")).setFont(reports::kBodyFont, 10, true);
    h.dbText(QStringLiteral("ppDBText2"), {15, 7, 40, 4.5}, QStringLiteral("CONTA")).setFont(reports::kBodyFont, 10);
    h.dbText(QStringLiteral("ppDBText3"), {60, 7, w - 60, 4.5}, QStringLiteral("TITCO")).setFont(reports::kBodyFont, 10);
    double y = 13;
    h.hline(QStringLiteral("ppLine1"), 0, y, w);
    y += 1.5;
    h.box(QStringLiteral("ppShape1"), {0, y, w, 10}, 0.75);
    h.vline(QStringLiteral("ppLine2"), xAcertos, y, 10, 0.5);
    h.label(QStringLiteral("ppLabel3"), {1, y + 3, cEsp - 2, 4}, QStringLiteral("Especificação")).bold().center();
    h.label(QStringLiteral("ppLabel4"), {xAcertos, y + 0.5, 2 * cVal, 4}, QStringLiteral("Valores")).bold().center();
    h.hline(QStringLiteral("ppLine3"), xAcertos, y + 5, 2 * cVal, 0.5);
    h.vline(QStringLiteral("ppLine4"), xSaldo, y + 5, 5, 0.5);
    h.label(QStringLiteral("ppLabel5"), {xAcertos, y + 5.5, cVal, 4}, QStringLiteral("Acertos")).bold().center();
    h.label(QStringLiteral("ppLabel6"), {xSaldo, y + 5.5, cVal, 4}, QStringLiteral("Saldo")).bold().center();
    h.height = y + 10;

    r.detail.height = 4;
    // The detail is hidden: only the group header and footer print.
    r.detail.visible = false;

    rpt::Band &f = g.footer;
    const double line = 5.5;
    // Two footer lines, bank balance and book balance. Both sum the same SALDO field and Acertos
    // is the fixed text "0,00", so the two lines show the same amount.
    for (int i = 0; i < 2; ++i) {
        const double ly = i * line;
        const QString n = QString::number(i + 1);
        f.variable(QStringLiteral("ppVariable") + n, {2, ly + 0.8, cEsp - 4, 4}, QStringLiteral("ppVariable%1Calc").arg(i + 1));
        f.label(QStringLiteral("ppAcertos") + n, {xAcertos + 1, ly + 0.8, cVal - 2, 4}, QStringLiteral("0,00")).right();
        f.sum(QStringLiteral("ppDBCalc") + n, {xSaldo + 1, ly + 0.8, cVal - 2, 4}, QStringLiteral("SALDO")).fmt(money).right();
        f.hline(QStringLiteral("ppLineF") + n, 0, ly + line, w, 0.5);
    }
    // Two 5.5 lines plus 0.5: 11.5.
    f.height = 2 * line + 0.5;
    for (double x : {0.0, xAcertos, xSaldo, w})
        f.vline(QStringLiteral("ppLineV%1").arg(int(x)), x, 0, 2 * line, 0.5);
    return r;
}

void Module::setHeader(rpt::Report &r, const ReportContext &ctx) const
{
    anexo_anual::Module::setHeader(r, ctx);
    // The year is captured by value so each handler still has it at print time.
    const QString mexer = ctx.MEXER();
    r.on(QStringLiteral("ppVariable1Calc"), [mexer](rpt::PrintEvent &ev) { ev.text = saldoBancario(mexer); });
    r.on(QStringLiteral("ppVariable2Calc"), [mexer](rpt::PrintEvent &ev) { ev.text = saldoContabil(mexer); });
}

}
