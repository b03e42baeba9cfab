/*
 * Works out, for each commitment, the unpaid amounts carried into the year (restos a pagar): the
 * earlier balance, the year's processed and unprocessed registrations, what was paid of each kind,
 * cancellations and the remaining balance. The rows come from cdsDados. Paid and cancelled amounts
 * come from five other statements, each read as a lookup by PKEMP. openData sends all statements
 * together, and combine copies cdsDados, then adds calculated fields that look those amounts up
 * and pass them through calcFields. statements replaces some of the written SQL with faster text,
 * keeping the names and order. build binds the combined set and adds the header.
 */
#include "dmt08.h"
#include "firebird.h"
#include "framework/headers.h"
#include "listing.h"
#include <algorithm>
#include <cmath>

namespace dmt08 {
using namespace reports;

namespace {
// The year of every date in these statements comes from the configuration,
// as the database of that year is the one open.
QString ano(const ReportContext &ctx) { return QString::number(listing::anoNumber(ctx)); }
}

// A null cancellation counts as 0. Each shift between kinds keeps pagoP + pagoNP unchanged.
// Example: processado 100, nprocessado 50, pagoP 130, pagoNP 10; the first test moves 30, giving
// pagoP 100 and pagoNP 40; 50 < 40 fails, so that stays. Balance = 150 + saldoAnt - 140 -
// |anulado|.
Calculated calcFields(const Amounts &a)
{
    Calculated c;
    c.anulado = a.anulado.isNull() ? 0 : values::toDouble(a.anulado);
    c.pagoP = a.empPagoP + a.subPagoP;
    c.pagoNP = a.empPagoNP + a.subPagoNP;
    // What was paid beyond one kind's registration belongs to the other kind.
    if (!a.processado.isZero() || !a.nprocessado.isZero()) {
        if (a.processado < c.pagoP) {
            c.pagoNP += c.pagoP - a.processado;
            c.pagoP = a.processado;
        }
        if (a.nprocessado < c.pagoNP) {
            // The second test can move an excess back. With processado 100, nprocessado 20, pagoP
            // 130 and pagoNP 0, the result is first 100/30 and then 110/20.
            c.pagoP += c.pagoNP - a.nprocessado;
            c.pagoNP = a.nprocessado;
        }
    }
    // The absolute value is taken because the fast ANULA sums only negative VADEM amounts. The
    // cancellation is therefore subtracted whichever sign it arrives with.
    c.saldo = (a.processado + a.nprocessado + a.saldoAnt).toDouble() - (c.pagoP + c.pagoNP).toDouble() - std::abs(c.anulado);
    return c;
}

// Every statement appends this same filter text, so all reads select the same commitments.
QString Module::filterText(const ReportContext &ctx) { return ctx.filterConditions(QStringLiteral("DESDIS"), true, QStringLiteral("DESPES")); }

// The first branch gives earlier-year commitments their unpaid amount as of 1 January as SALDOANT,
// with zero registrations. The next two use the shared `registered` select list, with SALDOANT
// zero, for the configured year's commitments, read as of 1 January and as of 31 December. ORDER
// BY 3,4 sorts by year and then by creditor name.
QString Module::dadosSql(const ReportContext &ctx)
{
    const QString y = ano(ctx), f = filterText(ctx);
    const QString joins = QStringLiteral("INNER JOIN DESPES ON DESPES.PKEMP=A.PKEMP ") + QStringLiteral("INNER JOIN DESFOR ON DESFOR.CODIF=DESPES.CODIF ") +
                          QStringLiteral("INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA ");
    const QString registered = QStringLiteral("SELECT a.PKEMP, a.NEMPG, EXTRACT(YEAR FROM A.DATAE) ANO, DESFOR.NOME, cast('0' AS NUMERIC(15,2)) "
                                              "SALDOANT, a.PROCESSADO, a.NPROCESSADO ");
    return QStringLiteral("SELECT a.PKEMP, a.NEMPG, EXTRACT(YEAR FROM A.DATAE) ANO, DESFOR.NOME, a.APAGAR SALDOANT, cast('0' AS "
                          "NUMERIC(15,2)) PROCESSADO, cast('0' AS NUMERIC(15,2)) NPROCESSADO FROM CALCULA_APAGAR('01.01.") +
           y + QStringLiteral("') A ") + joins + QStringLiteral("WHERE DESDIS.BALCO LIKE '3211%'") + f +
           QStringLiteral("  AND EXTRACT(YEAR FROM DESPES.DATAE) < ") + y + QStringLiteral(" UNION ALL ") + registered +
           QStringLiteral("FROM CALCULA_APAGAR('01.01.") + y + QStringLiteral("') A ") + joins + QStringLiteral("WHERE DESDIS.BALCO LIKE '3211%'") +
           f + QStringLiteral("  AND EXTRACT(YEAR FROM DESPES.DATAE) = ") + y + QStringLiteral(" UNION ALL ") + registered +
           QStringLiteral("FROM CALCULA_APAGAR('31.12.") + y + QStringLiteral("') A ") + joins + QStringLiteral("WHERE ") +
           QStringLiteral("  EXTRACT(YEAR FROM DESPES.DATAE) =") + y + QStringLiteral(" AND DESDIS.EXTRA = 'N' ") + f + QStringLiteral(" ORDER BY 3,4");
}

// This gives paid amounts, counting cancelled payments and liquidations as paid, and the cancelled
// amount per commitment as of DtFim. It supplies BAIXAP and ANULA; statements swaps it for
// lookPagoFastSql.
QString Module::lookPagoSql(const ReportContext &ctx)
{
    return QStringLiteral("SELECT A.PKEMP, SUM(A.VAPAG + A.VAPAGANULA + VALIQANULA) VAPAG, SUM(A.VADEMANULA) ANULA FROM "
                          "CALCULA_SITUACAO_COM_ANULACAO('") +
           sql::dateMDY(ctx.DtFim) + QStringLiteral("') A ") + QStringLiteral("INNER JOIN DESPES ON DESPES.PKEMP=A.PKEMP ") +
           QStringLiteral("INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA ") + QStringLiteral("WHERE DESDIS.BALCO LIKE '3211%' ") +
           filterText(ctx) + QStringLiteral("GROUP BY A.PKEMP ");
}

// All four variants sum payments made up to DtFim for DESDIS.EXTRA = 'S', per PKEMP. Without
// parcelas they take payments on the commitment itself (SUBEM = 0), joining VIEWLIQ on PKEMP. With
// parcelas they go through DESSUB and its liquidation number. Without processados the liquidation
// date must be on or after 1 January of the year; with processados it must be before that date.
QString Module::pagoSql(const ReportContext &ctx, bool parcelas, bool processados)
{
    const QString d = sql::dateMDY(ctx.DtFim), f = filterText(ctx);
    const QString inicio = QStringLiteral("'01.01.") + ano(ctx) + QStringLiteral("'");
    if (!processados && !parcelas)
        return QStringLiteral("SELECT A.PKEMP, SUM(A.VALOR)VAPAG FROM RATEIO_PAGAMENTO A     INNER JOIN DESPES  ON DESPES.PKEMP  = "
                              "A.PKEMP     INNER JOIN VIEWLIQ ON VIEWLIQ.PKEMP = DESPES.PKEMP     INNER JOIN DESDIS  ON DESDIS.FICHA  = "
                              "DESPES.FICHA   WHERE     A.DTLAN<='") +
               d + QStringLiteral("' AND ") + QStringLiteral("    DESDIS.EXTRA='S' AND ") + QStringLiteral("    DESPES.SUBEM = 0 AND ") +
               QStringLiteral("    VIEWLIQ.DATAE >= ") + inicio + QStringLiteral(" AND DESDIS.BALCO LIKE '3211%' ") + f +
               QStringLiteral("  GROUP BY A.PKEMP ");
    if (!processados)
        return QStringLiteral("SELECT A.PKEMP, SUM(A.VALOR)VAPAG FROM RATEIO_PAGAMENTO A     INNER JOIN DESPES  ON DESPES.PKEMP = "
                              "A.PKEMP     INNER JOIN DESSUB  ON DESSUB.PKEMP = A.PKEMP AND DESSUB.NUMSUB = A.NUMSUB     INNER JOIN "
                              "VIEWLIQ ON VIEWLIQ.PKEMP = DESSUB.PKEMP AND VIEWLIQ.NUMSUB = DESSUB.NUMLIQ     INNER JOIN DESDIS  ON "
                              "DESDIS.FICHA=DESPES.FICHA  WHERE     A.DTLAN<='") +
               d + QStringLiteral("' AND ") + QStringLiteral("    DESDIS.EXTRA='S' AND ") + QStringLiteral("    VIEWLIQ.DATAE >= ") + inicio +
               QStringLiteral(" AND DESDIS.BALCO LIKE '3211%' ") + f + QStringLiteral(" GROUP BY A.PKEMP");
    if (!parcelas)
        return QStringLiteral("SELECT  A.PKEMP,  SUM(A.VALOR)VAPAG FROM RATEIO_PAGAMENTO A    INNER JOIN DESPES  ON DESPES.PKEMP  = "
                              "A.PKEMP    INNER JOIN VIEWLIQ ON VIEWLIQ.PKEMP = DESPES.PKEMP    INNER JOIN DESDIS  ON DESDIS.FICHA  = "
                              "DESPES.FICHA  WHERE    A.DTLAN<='") +
               d + QStringLiteral("' AND ") + QStringLiteral("   DESDIS.EXTRA='S' AND ") + QStringLiteral("   DESPES.SUBEM = 0 AND ") +
               QStringLiteral("   VIEWLIQ.DATAE < ") + inicio + QStringLiteral(" AND DESDIS.BALCO LIKE '3211%' ") + f +
               QStringLiteral(" GROUP BY A.PKEMP");
    return QStringLiteral("SELECT  A.PKEMP,  SUM(A.VALOR)VAPAG FROM RATEIO_PAGAMENTO A    INNER JOIN DESPES  ON DESPES.PKEMP = A.PKEMP    "
                          "INNER JOIN DESSUB  ON DESSUB.PKEMP = A.PKEMP AND DESSUB.NUMSUB = A.NUMSUB    INNER JOIN VIEWLIQ ON "
                          "VIEWLIQ.PKEMP = DESSUB.PKEMP AND VIEWLIQ.NUMSUB = DESSUB.NUMLIQ    INNER JOIN DESDIS  ON "
                          "DESDIS.FICHA=DESPES.FICHA  WHERE    A.DTLAN<='") +
           d + QStringLiteral("' AND ") + QStringLiteral("   DESDIS.EXTRA='S' AND ") + QStringLiteral("   VIEWLIQ.DATAE < ") + inicio +
           QStringLiteral(" AND DESDIS.BALCO LIKE '3211%' ") + f + QStringLiteral("GROUP BY A.PKEMP");
}

QString Module::lookPagoFastSql(const ReportContext &ctx)
{
    // The situation's paid and cancelled amounts of a principal commitment
    // at the end of the day (payments and liquidations are never annulled).
    // The "+ 0" keep the engine from walking every commitment in key order:
    // the few unpaid-commitment records lead.
    const QString d = sql::dateMDY(ctx.DtFim);
    // ANULA sums only negative VADEM values, so it comes out zero or negative.
    return QStringLiteral("SELECT DESPES.PKEMP, SUM((SELECT COALESCE(SUM(R.VALOR), 0) FROM RATEIO_PAGAMENTO R WHERE R.PKEMPP = "
                          "DESPES.PKEMP AND R.DTLAN <= '") +
           d + QStringLiteral("')) VAPAG, SUM((SELECT COALESCE(SUM(IIF(C.VADEM < 0, C.VADEM, 0)), 0) FROM DESPES C WHERE C.PKEMPP = "
                              "DESPES.PKEMP AND C.DATAE <= '") +
           d + QStringLiteral("')) ANULA FROM DESDIS INNER JOIN DESPES ON DESPES.FICHA=DESDIS.FICHA + 0 WHERE DESDIS.BALCO LIKE '3211%' "
                              "AND DESPES.PKEMPA + 0 IS NULL AND DESPES.DATAE <= '") +
           d + QStringLiteral("' ") + filterText(ctx) + QStringLiteral("GROUP BY DESPES.PKEMP ");
}

QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    // The indices below rely on writtenStatements' order: 0 is kQLOOKPAGO, while 1 and 3 are the
    // two variants without parcelas, the only texts that contain the searched join.
    QList<reports::Statement> st = writtenStatements(ctx);
    st[0].sql = lookPagoFastSql(ctx);
    // Payments on the commitment itself: led by the records, not by a walk
    // of every liquidation in key order.
    for (int i : {1, 3})
        st[i].sql.replace(QStringLiteral("INNER JOIN DESDIS  ON DESDIS.FICHA  = DESPES.FICHA"),
                          QStringLiteral("INNER JOIN DESDIS  ON DESDIS.FICHA + 0 = DESPES.FICHA"));
    return st;
}

QList<reports::Statement> Module::writtenStatements(const ReportContext &ctx)
{
    // Names matter more than positions here: combine finds each dataset by name. Only statements
    // depends on this order.
    return {{kQLOOKPAGO, lookPagoSql(ctx)},
            {kQEMPLOOKPAGONP, pagoSql(ctx, false, false)},
            {kQSUBLOOKPAGONP, pagoSql(ctx, true, false)},
            {kQEMPLOOKPAGOP, pagoSql(ctx, false, true)},
            {kQSUBLOOKPAGOP, pagoSql(ctx, true, true)},
            {kcdsDados, dadosSql(ctx)}};
}

std::shared_ptr<Dataset> Module::openData(ReportContext &ctx)
{
    // Independent reads, sent at once; the unpaid commitments (three calls
    // of CALCULA_APAGAR) are most of the time, so they go first.
    std::vector<QueryRequest> list;
    // A temporary Module supplies statements, as this static function has no instance.
    for (const reports::Statement &s : Module().statements(ctx))
        list.push_back({s.sql, {}, s.name});
    // stable_partition moves cdsDados to the front and keeps the five lookups in their order.
    std::stable_partition(list.begin(), list.end(), [](const QueryRequest &r) { return r.name == kcdsDados; });
    std::vector<Dataset> read = ctx.db->queryAll(list);
    QHash<QString, std::shared_ptr<const Dataset>> sources;
    // read[i] is taken as the result of list[i]. Keying by name makes combine independent of the
    // order in which the statements were sent.
    for (size_t i = 0; i < list.size(); ++i)
        sources.insert(list[i].name, std::make_shared<Dataset>(std::move(read[i])));
    return combine(sources);
}

std::shared_ptr<Dataset> Module::combine(const QHash<QString, std::shared_ptr<const Dataset>> &sources)
{
    // A copy is made, so the shared cdsDados result is left as read.
    auto ds = std::make_shared<Dataset>(*sources.value(kcdsDados));
    ds->setName(kcdsDados);

    // Lookups by PKEMP: the first row of the source with the key, as a
    // lookup field finds it.
    struct Source {
        std::shared_ptr<const Dataset> data;
        QHash<int, int> rowOf;
        QVariant value(int pkemp, const QString &field) const
        {
            const auto it = rowOf.constFind(pkemp);
            return it == rowOf.constEnd() ? QVariant() : data->value(*it, field);
        }
    };
    auto source = [&](const QString &name) {
        auto s = std::make_shared<Source>();
        s->data = sources.value(name);
        // Rows are walked from last to first, so an earlier row overwrites a later one. If PKEMP 7
        // is at rows 2 and 5, the map ends at 2. A key that is not found yields a null QVariant.
        for (int r = s->data->rowCount() - 1; r >= 0; --r)
            s->rowOf.insert(s->data->value(r, QStringLiteral("PKEMP")).toInt(), r);
        return s;
    };
    const auto pago = source(kQLOOKPAGO);
    const auto empP = source(kQEMPLOOKPAGOP), empNP = source(kQEMPLOOKPAGONP);
    const auto subP = source(kQSUBLOOKPAGOP), subNP = source(kQSUBLOOKPAGONP);
    const int pk = ds->fieldIndex(QStringLiteral("PKEMP"));
    auto lookup = [&](const QString &name, FieldType type, std::shared_ptr<Source> s, const QString &field) {
        // The field function copies the Source pointer, so the lookup data outlive combine.
        ds->addCalculatedField(name, type, [s, pk, field](const Dataset &d, int row) { return s->value(d.value(row, pk).toInt(), field); });
    };
    auto currency = [&](const QString &name, std::shared_ptr<Source> s) {
        ds->addCalculatedField(name, FieldType::Decimal, [s, pk](const Dataset &d, int row) {
            const QVariant v = s->value(d.value(row, pk).toInt(), QStringLiteral("VAPAG"));
            // A found amount is rescaled to four decimals; a missing one stays null.
            return v.isNull() ? v : QVariant::fromValue(values::toDecimal(v).rescaled(4));
        });
    };
    lookup(QStringLiteral("BAIXAP"), FieldType::Double, pago, QStringLiteral("VAPAG"));
    currency(QStringLiteral("EMPPAGOP"), empP);
    currency(QStringLiteral("EMPPAGONP"), empNP);
    currency(QStringLiteral("SUBPAGOP"), subP);
    currency(QStringLiteral("SUBPAGONP"), subNP);

    // calc reads EMPPAGOP to SUBPAGONP, the calculated fields added just above. It reads ANULA
    // directly from the kQLOOKPAGO source. Each of the four fields below runs it again for its
    // row.
    auto calc = [pago, pk](const Dataset &d, int row) {
        Amounts a;
        a.processado = d.decimal(row, QStringLiteral("PROCESSADO"));
        a.nprocessado = d.decimal(row, QStringLiteral("NPROCESSADO"));
        a.saldoAnt = d.decimal(row, QStringLiteral("SALDOANT"));
        a.anulado = pago->value(d.value(row, pk).toInt(), QStringLiteral("ANULA"));
        a.empPagoP = d.decimal(row, QStringLiteral("EMPPAGOP"));
        a.subPagoP = d.decimal(row, QStringLiteral("SUBPAGOP"));
        a.empPagoNP = d.decimal(row, QStringLiteral("EMPPAGONP"));
        a.subPagoNP = d.decimal(row, QStringLiteral("SUBPAGONP"));
        return calcFields(a);
    };
    // A missing cancellation prints as 0, as the calculation sets it.
    ds->addCalculatedField(QStringLiteral("ANULADO"), FieldType::Double, [calc](const Dataset &d, int row) { return QVariant(calc(d, row).anulado); });
    ds->addCalculatedField(QStringLiteral("PAGOP"), FieldType::Decimal,
                           [calc](const Dataset &d, int row) { return QVariant::fromValue(calc(d, row).pagoP.rescaled(4)); });
    ds->addCalculatedField(QStringLiteral("PAGONP"), FieldType::Decimal,
                           [calc](const Dataset &d, int row) { return QVariant::fromValue(calc(d, row).pagoNP.rescaled(4)); });
    ds->addCalculatedField(QStringLiteral("SALDO"), FieldType::Double, [calc](const Dataset &d, int row) { return QVariant(calc(d, row).saldo); });
    ds->recalculate();
    return ds;
}

rpt::Report Module::builtInLayout(int) const
{
    AnnexTable t;
    const QString m = listing::kMoney;
    t.columns = {
        {16, "NEMPG", {}, rpt::Align::Center},
        {12, "ANO", {}, rpt::Align::Center},
        {84.7, "NOME"},
        {22, "SALDOANT", m, rpt::Align::Right},
        {22, "PROCESSADO", m, rpt::Align::Right},
        {22, "NPROCESSADO", m, rpt::Align::Right},
        {22, "PAGOP", m, rpt::Align::Right},
        {22, "PAGONP", m, rpt::Align::Right},
        {22, "ANULADO", m, rpt::Align::Right},
        {22, "SALDO", m, rpt::Align::Right},
    };
    // There are two head rows. "Inscrição" and "Baixa" each span two columns over their
    // Processados and Não Processados heads, and the other heads span both rows.
    t.heads = {
        {0, 0, {"NE"}, 1, 2},           {0, 1, {"Exerc."}, 1, 2},         {0, 2, {"Credor"}, 1, 2},
        {0, 3, {"Saldo", "Anterior"}, 1, 2}, {0, 4, {"Inscrição"}, 2},    {1, 4, {"Processados"}},
        {1, 5, {"Não Processados"}},    {0, 6, {"Baixa"}, 2},             {1, 6, {"Processados"}},
        {1, 7, {"Não Processados"}},    {0, 8, {"Anulação"}, 1, 2},       {0, 9, {"Saldo"}, 1, 2},
    };
    t.headLine = 4.5;
    t.headFontSize = 7;
    t.detailHeight = 4.2;
    t.totalsCaption = QStringLiteral("Total");
    t.totals = {{3, "ppDBCalc1", true}, {4, "ppDBCalc2", true}, {5, "ppDBCalc3", true}, {6, "ppDBCalc4", true},
                {7, "ppDBCalc5", true}, {8, "ppDBCalc6", true}, {9, "ppDBCalc7", true}};
    return listing::tableReport(listing::letterLandscape(), kcdsDados, t);
}

void Module::build(ReportContext &ctx, ReportJob &job)
{
    // The data are read and combined before the report is added, so a failing read leaves the job
    // without this report.
    auto data = openData(ctx);
    rpt::Report &r = job.add();
    r.bind(kcdsDados, data);
    setDemonstrativeHeader(r, ctx, QStringLiteral("Restos a Pagar Inscritos e Pagos no Exercício"), QStringLiteral("Demonstrativo Nº 08"));
}

}
