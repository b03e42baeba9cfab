/*
 * Builds Anexo XIII from the journal table condia. The build path reads the journal once through
 * umaPassagemSql and splits that reading, in lerUmaPassagem, into the ant, mov and analitico
 * datasets that the separate statements antSql, movSql and analiticoSql would return, which ler
 * runs. ligar then adds the balance, lookup and running fields, and build binds the three datasets
 * to the report. The mode comes first because it picks both the listed accounts and the
 * arithmetic. In "Só Inscrição" the Baixa amounts stay hidden.
 */
#include "anexo_xiii.h"
#include "errors.h"
#include "firebird.h"
#include "framework/columntable.h"
#include "framework/headers.h"

namespace anexo_xiii {

namespace {
// Thousands separators and two decimals, with negatives printed with a leading minus.
const QString kAmountMask = QStringLiteral("#,0.00;-#,0.00");

// The first three names are the datasets ant, mov and analitico, then the fields in Campos order.
// CREDITO, DEBITO, INSCRICAO and BAIXA are the upper-case forms of the statements' unquoted
// aliases.
const Campos kCampos{QStringLiteral("cdsAnt"), QStringLiteral("cdsMov"), QStringLiteral("cdsAnalitico"),
                     QStringLiteral("BALCO"), QStringLiteral("TITCO"), QStringLiteral("CREDITO"), QStringLiteral("DEBITO"),
                     QStringLiteral("ANTERIOR"), QStringLiteral("INSCRICAO"), QStringLiteral("BAIXA"), QStringLiteral("ATUAL")};

// The separate statements compare datae with dates as text, while umaPassagemSql uses dataSql's
// typed literals.
QString dataS(const ReportContext &ctx) { return sql::dateMDY(ctx.dtIni); }
QString dataE(const ReportContext &ctx) { return sql::dateMDY(ctx.DtFim); }
}

const Campos &campos() { return kCampos; }

Modo modo(const ReportContext &ctx)
{
    // The value is trimmed first, so " 1 " selects InscricaoEBaixa. The text forms compare
    // case-insensitively, and anything else, such as "2", throws.
    const QString v = ctx.option(kOption).trimmed();
    if (v.isEmpty() || v == QLatin1String("0") || v.compare(kModos[0], Qt::CaseInsensitive) == 0)
        return Modo::SoInscricao;
    if (v == QLatin1String("1") || v.compare(kModos[1], Qt::CaseInsensitive) == 0)
        return Modo::InscricaoEBaixa;
    throw AppError(QStringLiteral("Modo de processamento inválido: ") + v + QStringLiteral(" (0-Só Inscrição, 1-Inscrição e Baixa)"));
}

QString filtro(const ReportContext &ctx) { return ctx.filterConditions(QStringLiteral("CONDIA"), true); }

QString antSql(const ReportContext &ctx)
{
    return QStringLiteral("select balco, titco, sum(credi) Credito, sum(debit) Debito from condia where substring(balco from 1 "
                          "for 4) not like '3211%' and datae < '") +
           dataS(ctx) + QStringLiteral("' ") + filtro(ctx) + QStringLiteral("group by balco, titco");
}

QString movSql(const ReportContext &ctx)
{
    return QStringLiteral("select balco, titco, sum(credi) as Inscricao, sum(debit) as Baixa from condia where substring(balco "
                          "from 1 for 4) not like '3211%' and datae between '") +
           dataS(ctx) + QStringLiteral("' and '") + dataE(ctx) + QStringLiteral("' ") + filtro(ctx) +
           QStringLiteral("group by balco, titco");
}

// Neither form limits the date. "Só Inscrição" lists 313 and 321 to 324 accounts that have at
// least one credit. "Inscrição e Baixa" lists 321 to 324 accounts with any entry and drops 313.
// distinct yields each account and title pair once.
QString analiticoSql(const ReportContext &ctx, Modo m)
{
    if (m == Modo::SoInscricao)
        return QStringLiteral("select distinct condia.balco, condia.titco from condia where substring(balco from 1 for 4) not "
                              "like '3211%' and (condia.credi>0) and (condia.balco like '313%' or condia.balco like '321%' or "
                              "condia.balco like '322%' or condia.balco like '323%' or condia.balco like '324%')") +
               filtro(ctx);
    return QStringLiteral("select distinct condia.balco, condia.titco from condia where substring(balco from 1 for 4) not like "
                          "'3211%' and (condia.balco like '321%' or condia.balco like '322%' or condia.balco like '323%' or "
                          "condia.balco like '324%')") +
           filtro(ctx);
}

QString dataSql(const QDate &d) { return QStringLiteral("date '") + d.toString(QStringLiteral("yyyy-MM-dd")) + u'\''; }

namespace {
const QString kListadas = QStringLiteral("balco like '313%' or balco like '321%' or balco like '322%' or balco like '323%' or "
                                         "balco like '324%'");
const QString kListadasComBaixa = QStringLiteral("balco like '321%' or balco like '322%' or balco like '323%' or balco like '324%'");
}

// One conditional aggregate per figure of the separate statements. For example, an account in 313
// whose entries are all debits gets NLINHA 0 in "Só Inscrição", just as analiticoSql's credi>0
// drops it. An account in 311 falls outside the iif and gets 0 in both modes.
QString umaPassagemSql(const ReportContext &ctx, Modo m)
{
    const QString s = dataSql(ctx.dtIni), e = dataSql(ctx.DtFim);
    const QString ant = QStringLiteral("datae < ") + s, mov = QStringLiteral("datae between ") + s + QStringLiteral(" and ") + e;
    const QString listadas = m == Modo::SoInscricao ? kListadas : kListadasComBaixa;
    // "Só Inscrição" lists an account for its credits only.
    const QString credito = QStringLiteral("credi > 0");
    // The iif over listadas is evaluated once per group, which works because balco is a grouping
    // column.
    const QString linha = m == Modo::SoInscricao ? QStringLiteral("count(iif(") + credito + QStringLiteral(", 1, null))")
                                                 : QStringLiteral("count(*)");
    QString out = QStringLiteral("select balco, titco, count(iif(") + ant + QStringLiteral(", 1, null)) as NANT, sum(iif(") + ant +
                  QStringLiteral(", credi, null)) as Credito, sum(iif(") + ant + QStringLiteral(", debit, null)) as Debito, count(iif(") +
                  mov + QStringLiteral(", 1, null)) as NMOV, sum(iif(") + mov + QStringLiteral(", credi, null)) as Inscricao, sum(iif(") +
                  mov + QStringLiteral(", debit, null)) as Baixa, iif(") + listadas + QStringLiteral(", ") + linha +
                  QStringLiteral(", 0) as NLINHA from condia");
    // Before December the entries after the month count only where they
    // list an account, and the accounts' index finds those.
    if (ctx.DtFim.month() < 12)
        out += QStringLiteral(" where (datae <= ") + e + QStringLiteral(" or ((") + listadas + u')' +
               (m == Modo::SoInscricao ? QStringLiteral(" and ") + credito : QString()) + QStringLiteral("))") + filtro(ctx);
    else
        out += ctx.filterConditions(QStringLiteral("CONDIA"), false);
    // The account test once per group: row by row it costs more than the sort.
    return out + QStringLiteral(" group by balco, titco having substring(balco from 1 for 4) not like '3211%'");
}

Dados ler(ReportContext &ctx, const Campos &c, const QString &antStmt, const QString &movStmt, const QString &rowsStmt)
{
    Dados d;
    d.ant = std::make_shared<Dataset>(ctx.db->query(antStmt, {}, c.ant));
    d.mov = std::make_shared<Dataset>(ctx.db->query(movStmt, {}, c.mov));
    d.analitico = std::make_shared<Dataset>(ctx.db->query(rowsStmt, {}, c.analitico));
    return d;
}

Dados lerUmaPassagem(ReportContext &ctx, const Campos &c, const QString &stmt)
{
    // These positions follow the select list of umaPassagemSql, and Colunas (9) is the count it
    // must return.
    enum { Balco, Titco, NAnt, Ant1, Ant2, NMov, Mov1, Mov2, NLinha, Colunas };
    const Dataset pass = ctx.db->query(stmt, {}, c.analitico);
    if (pass.fieldCount() != Colunas)
        throw AppError(QStringLiteral("Leitura do diário com %1 colunas em vez de %2").arg(pass.fieldCount()).arg(int(Colunas)));
    // Makes an empty dataset whose fields copy the name, type, size and scale of the chosen pass
    // columns. The parts therefore carry the same field names as the separate statements' aliases.
    auto parte = [&pass](const QString &name, std::initializer_list<int> cols) {
        auto ds = std::make_shared<Dataset>(name);
        for (int col : cols) {
            const Field &f = pass.field(col);
            ds->addField(f.name, f.type, f.size, f.scale);
        }
        return ds;
    };
    // Brace order follows Dados: ant, mov, analitico.
    Dados d{parte(c.ant, {Balco, Titco, Ant1, Ant2}), parte(c.mov, {Balco, Titco, Mov1, Mov2}), parte(c.analitico, {Balco, Titco})};
    // Each group goes where its written statement would have found entries
    // (a group may have none for any of them: entries after the month).
    for (int r = 0; r < pass.rowCount(); ++r) {
        const Dataset::Row &row = pass.row(r);
        // A group with entries only inside the month has NANT 0, so it gets no ant row. The
        // ANTERIOR lookup then finds nothing.
        if (row[NAnt].toLongLong() > 0)
            d.ant->appendRow({row[Balco], row[Titco], row[Ant1], row[Ant2]});
        if (row[NMov].toLongLong() > 0)
            d.mov->appendRow({row[Balco], row[Titco], row[Mov1], row[Mov2]});
        if (row[NLinha].toLongLong() > 0)
            d.analitico->appendRow({row[Balco], row[Titco]});
    }
    return d;
}

void ligar(Dados &d, const Campos &c, Modo m, bool anteriorDeDebitos, bool inscricaoDeDebitos)
{
    // The sums are converted to currency before the calculated field reads them as Decimal.
    // rescaled(4) aligns their scales before the arithmetic.
    d.ant->toCurrency({c.credito, c.debito});
    d.ant->addCalculatedField(c.anterior, FieldType::Decimal, [c, m, anteriorDeDebitos](const Dataset &ds, int row) {
        const Decimal cre = ds.decimal(row, c.credito).rescaled(4), deb = ds.decimal(row, c.debito).rescaled(4);
        // For example, with credits 500 and debits 200 the balance is 300 in "Inscrição e Baixa".
        // In the other mode it is 500, or 200 when anteriorDeDebitos is set.
        if (m == Modo::InscricaoEBaixa)
            return QVariant::fromValue(cre - deb);
        return QVariant::fromValue(anteriorDeDebitos ? deb : cre);
    });
    d.mov->toCurrency({c.inscricao, c.baixa});
    const QStringList key{c.balco, c.titco};
    // Every lookup matches on balco and titco together. ANTERIOR must already exist on ant when
    // this lookup is added.
    d.analitico->addLookupField(c.anterior, FieldType::Decimal, key, d.ant.get(), key, c.anterior);
    d.analitico->addLookupField(c.inscricao, FieldType::Decimal, key, d.mov.get(), key,
                                inscricaoDeDebitos ? c.baixa : c.inscricao);
    d.analitico->addLookupField(c.baixa, FieldType::Decimal, key, d.mov.get(), key, c.baixa);
    // A lookup that finds nothing counts as 0.
    d.analitico->addCalculatedField(c.atual, FieldType::Decimal, [c, m](const Dataset &ds, int row) {
        Decimal v = ds.decimal(row, c.anterior).rescaled(4) + ds.decimal(row, c.inscricao).rescaled(4);
        if (m == Modo::InscricaoEBaixa)
            v = v - ds.decimal(row, c.baixa).rescaled(4);
        return QVariant::fromValue(v);
    });
}

rpt::Report layout(const QString &tit, const QString &pipeline, const Campos &c, bool marker)
{
    using rpt::Align;
    reports::AnnexLayout l{tit, pipeline};
    reports::AnnexTable &t = l.table;
    // Each column gives its width and field, then optionally a mask, alignment and two flags. The
    // head entries give row, column, text and spans.
    t.columns = {
        {18, c.balco},
        {65.2, c.titco, {}, Align::Left, true},
        {30, c.anterior, kAmountMask, Align::Right, false, true},
        {30, c.inscricao, kAmountMask, Align::Right, false, true},
        {30, c.baixa, kAmountMask, Align::Right, false, true},
        {30, c.atual, kAmountMask, Align::Right, false, true},
    };
    t.heads = {
        {0, 0, {QStringLiteral("Especificação")}, 2},
        {1, 0, {QStringLiteral("Código")}},
        {1, 1, {QStringLiteral("Nome da Conta")}},
        {0, 2, {QStringLiteral("Mês Anterior")}, 1, 2},
        {0, 3, {QStringLiteral("Variação")}, 2},
        {1, 3, {QStringLiteral("Inscrição")}},
        {1, 4, {QStringLiteral("Baixa")}},
        {0, 5, {QStringLiteral("Mês Atual")}, 1, 2},
    };
    // The totals sum columns 2 to 5 (anterior to atual), each named "sum" plus its field, the name
    // build uses to hide the Baixa total.
    for (int i = 2; i <= 5; ++i)
        t.totals.push_back({i, QStringLiteral("sum") + t.columns[size_t(i)].field, true});
    rpt::Report r = reports::annexReport(l);
    // The marker adds a summary line whose text comes from the "ppVariable1Calc" event, which
    // build handles.
    if (marker) {
        r.summary.height = 13;
        r.summary.variable(QStringLiteral("ppVariable1"), {0, 7.5, reports::bodyWidth(r), 5}, QStringLiteral("ppVariable1Calc"))
            .setFont(reports::kBodyFont, 12)
            .center();
    }
    return r;
}

// Every template index gets the same layout, fed by the analitico dataset.
rpt::Report Module::builtInLayout(int) const { return layout(QStringLiteral("ANEXO XIII"), kCampos.analitico, kCampos, true); }

void Module::build(ReportContext &ctx, reports::ReportJob &job)
{
    const Modo m = modo(ctx);
    Dados d = lerUmaPassagem(ctx, kCampos, umaPassagemSql(ctx, m));
    // With both flags false, Anexo XIII takes the earlier balance from credits and the month's
    // registrations from the INSCRICAO credits.
    ligar(d, kCampos, m, false, false);

    rpt::Report &r = job.add();
    r.bind(kCampos.ant, d.ant);
    r.bind(kCampos.mov, d.mov);
    r.bind(kCampos.analitico, d.analitico);
    // The Baixa column's head stays; its amounts print only when write-offs are processed.
    const bool baixa = m == Modo::InscricaoEBaixa;
    r.setVisible(kCampos.baixa, baixa);
    r.setVisible(QStringLiteral("sum") + kCampos.baixa, baixa);
    // Emptiness is taken once, after the reading. The handler prints kSemMovimento only when no
    // account is listed and leaves the line blank otherwise.
    const bool empty = d.analitico->isEmpty();
    r.on(QStringLiteral("ppVariable1Calc"), [empty](rpt::PrintEvent &ev) { ev.text = empty ? kSemMovimento : QString(); });
    reports::setAnnexHeader(r, ctx, QStringLiteral("RELAÇÃO ANALÍTICA DE RECEITA EXTRA-ORÇAMENTÁRIA - "));
}

QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    // Exposes the same single statement that build runs, under the analitico dataset's name.
    return {{kCampos.analitico, umaPassagemSql(ctx, modo(ctx))}};
}

}
