/*
 * Builds Quadro III: each commitment up to the month's end with the amounts reinforced, annulled,
 * liquidated and paid on it by that day. There are two query forms with the same columns.
 * completoSql works out every amount in SQL with correlated sub-selects. baseSql returns the
 * commitments with typed nulls in those columns, and openData fills them in memory from three
 * grouped reads summed into hashes. Every statement is cut at the date that dateD gives. build
 * binds the filled dataset as cdsDados, and builtInLayout draws a two-line detail band for it.
 */
#include "quadro_iii.h"
#include "common.h"
#include "firebird.h"
#include "framework/columntable.h"
#include "framework/headers.h"
#include <QHash>

namespace quadro_iii {
using namespace reports;

namespace {
// The end date as an SQL literal in the form sql::dateMDY gives. Each statement compares DATAE or
// DTLAN with it using <=, so rows dated on the last day still count.
QString dateD(const ReportContext &ctx) { return sql::dateMDY(ctx.DtFim); }

// The sub-selects of the one-statement form, cut at the month's end.
struct Sub {
    // R sums the reinforcements and N the annulled amounts. L1 and L2 sum liquidations, P1 and P2
    // sum payments: each first form covers the commitment's own rows and each second form covers
    // the rows whose PKEMPA points to it.
    QString R, N, L1, L2, P1, P2;
    // Fills the %1 of lp with a column name. The result is that column of the payment row with the
    // highest CHEQN not starting with DESCON, for this commitment and entity.
    QString LP(const QString &col) const { return lp.arg(col); }
    QString lp;
};

// Every sub-select refers to A (DESPES) and B (DESDIS), so each one is only valid inside the joins
// that fromWhere writes.
Sub subs(const ReportContext &ctx)
{
    const QString d = dateD(ctx);
    Sub s;
    s.R = "(SELECT COALESCE (SUM (Z.VADEM), 0) FROM DESPES Z WHERE Z.PKEMPA = A.PKEMP AND Z.REFORCO = 'S' AND Z.DATAE <= '" + d + "')";
    // The sum of the negative amounts is negated, so an annulment reads as positive: rows of -30
    // and -20 give 50.
    s.N = "(SELECT COALESCE (SUM (Z.VADEM), 0) * -1 FROM DESPES Z WHERE Z.PKEMPA = A.PKEMP AND Z.VADEM <0 AND Z.DATAE <= '" + d + "')";
    // The join on Y.PKEMP = A.PKEMP limits the sum to the commitment's own liquidations. L2 joins
    // on Y.PKEMPA and adds the liquidations of rows hanging under it.
    s.L1 = "(SELECT COALESCE(SUM(Z.VADEM), 0) FROM VIEWLIQ Z INNER JOIN DESPES Y ON Y.PKEMP = Z.PKEMP WHERE (Y.PKEMP = A.PKEMP) AND "
           "Z.DATAE <= '" + d + "')";
    s.L2 = "(SELECT COALESCE(SUM(Z.VADEM), 0) FROM VIEWLIQ Z INNER JOIN DESPES Y ON Y.PKEMP = Z.PKEMP WHERE (Y.PKEMPA = A.PKEMP) AND "
           "Z.DATAE <= '" + d + "')";
    s.P1 = "(SELECT COALESCE (SUM (Z.VALOR), 0) FROM RATEIO_PAGAMENTO Z INNER JOIN DESPES Y ON Y.PKEMP = Z.PKEMP WHERE (Y.PKEMP = "
           "A.PKEMP) AND Z.EMPRESA=B.EMPRESA AND Z.DTLAN <= '" + d + "')";
    s.P2 = "(SELECT COALESCE (SUM (Z.VALOR), 0) FROM RATEIO_PAGAMENTO Z INNER JOIN DESPES Y ON Y.PKEMP = Z.PKEMP WHERE (Y.PKEMPA = "
           "A.PKEMP) AND Z.EMPRESA=B.EMPRESA AND Z.DTLAN <= '" + d + "')";
    // Z.EMPRESA=B.EMPRESA ties the last payment to the entity of the row's DESDIS.
    s.lp = "(SELECT FIRST 1 Z.%1 FROM RATEIO_PAGAMENTO Z WHERE Z.PKEMP = A.PKEMP AND Z.CHEQN NOT LIKE 'DESCON%' AND "
           "Z.EMPRESA=B.EMPRESA AND Z.DTLAN <= '" + d + "' ORDER BY Z.CHEQN DESC )";
    return s;
}

// The column expressions that selectList places by alias. completoSql keeps the defaults of
// completo and historico, and baseSql overrides both.
struct Computed {
    QString ordem, cheque, reforco, anulado, valiq, aliquidar, vapag, apagar;
    QString completo = QStringLiteral("A.PRODU");
    QString historico = QStringLiteral("CAST(SUBSTRING(A.PRODU FROM 1 FOR 255) AS VARCHAR (255))");
};

// openData finds the computed columns by these alias names through fieldIndex. Renaming an alias
// here breaks the in-memory fill.
QString selectList(const Computed &c)
{
    return "SELECT A.PKEMP, A.PROC, B.EMPRESA, A.NEMPG, A.TPEM, A.DATAE, C.NOME, A.VINGRUPO || '.' || A.VINCODIGO AS VINCULO, "
           "COALESCE(COALESCE (A.FRI, B.FONINDUSO), '_') || '.' ||COALESCE(COALESCE (A.FRG, B.FONGRUPO), '__') || '.' || "
           "COALESCE(COALESCE(a.frc, B.FONCODIGO), '__') AS FONTE, A.FICHA, A.CONTRATO, A.CONVENIO, A.CODOBRA, A.RESERVA, "
           "A.NUMPED, COALESCE (A.CFPRO_ANT, B.CFPRO) AS CFPRO, COALESCE (A.CODLO_ANT, B.CODLO) AS CODLO, E.NOME AS NOME_ORGAO, "
           "COALESCE (A.CATEC_ANT, A.CATEC) AS CATEC, A.LICIT, A.PROCLIC AS NUMLIC, A.NUMLICMOD, " + c.historico + " AS HISTORICO, " +
           c.completo + " AS HISTORICO_COMPLETO, " + c.ordem + " AS ORDEMPAGAMENTO, " + c.cheque +
           " AS CHEQUE, COALESCE (A.VADEM, 0) AS VADEM, " + c.reforco + " AS REFORCO, " + c.anulado + " AS VADEMANULADO, " +
           c.valiq + " AS VALIQ, " + c.aliquidar + " AS ALIQUIDAR, " + c.vapag + " AS VAPAG, " + c.apagar +
           " AS APAGAR, A.EVGRUPO || '-' || A.EVCODIGO AS CENTRO_CUSTO ";
}

// The rows are sorted by budget unit first, using the same COALESCE that joins TABUNIDADE, and
// then by commitment number, date and key.
QString fromWhere(const ReportContext &ctx)
{
    // Commitments made after the month's end do not exist yet on its last day.
    return "FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA INNER JOIN Desfor C ON C.CODIF = A.CODIF LEFT JOIN CADCONV D "
           "ON D.CONVENIO = A.CONVENIO LEFT JOIN TABUNIDADE E ON E.CODLO = COALESCE (A.CODLO_ANT, B.CODLO) WHERE A.REFORCO IS "
           "NULL AND B.EXTRA = 'N' AND A.VADEM> 0 AND A.DATAE <= '" +
           dateD(ctx) + "' " + filtro(ctx) + "ORDER BY COALESCE(A.CODLO_ANT, B.CODLO), A.NEMPG, A.DATAE, A.PKEMP, A.TPEM ";
}

// Thirteen columns in print order. The heads array below must keep the same count and order,
// because the loop pairs them by index.
AnnexTable table()
{
    AnnexTable t;
    t.columns = {
        {14, "NEMPG", {}, rpt::Align::Center},
        {9, "TPEM", {}, rpt::Align::Center},
        {17, "DATAE", QStringLiteral("dd/mm/yyyy"), rpt::Align::Center},
        {22, "CATEC", {}, rpt::Align::Center},
        {46, "NOME", {}, rpt::Align::Left, true},
        {22, "VADEM", procurement::kMoney, rpt::Align::Right},
        {20, "REFORCO", procurement::kMoney, rpt::Align::Right},
        {20, "VADEMANULADO", procurement::kMoney, rpt::Align::Right},
        {22, "VALIQ", procurement::kMoney, rpt::Align::Right},
        {22, "VAPAG", procurement::kMoney, rpt::Align::Right},
        {12, "ORDEMPAGAMENTO", {}, rpt::Align::Center},
        {16, "CHEQUE", {}, rpt::Align::Center},
        {24.7, "APAGAR", procurement::kMoney, rpt::Align::Right},
    };
    const char *heads[] = {"NE",       "Tipo",  "Data", "Nat. Desp.", "Credor", "Vl. Emp.", "Vl. Reforço", "Vl Anulação", "Vl. Líquido",
                           "Vl. Pago", "OB",    "Cheque", "Vl. a Pagar"};
    // Each title goes on head row 0, over column i.
    for (int i = 0; i < 13; ++i)
        t.heads.push_back({0, i, {QString::fromUtf8(heads[i])}});
    t.headLine = 4;
    t.headFontSize = 8;
    t.fontSize = 7;
    t.detailHeight = 3.5;
    return t;
}

// Stores the Decimal itself in the QVariant, so the cell keeps the Decimal type, not a conversion
// of it.
QVariant dec(const Decimal &d) { return QVariant::fromValue(d); }
}

QString filtro(const ReportContext &ctx) { return ctx.filterConditions(QStringLiteral("B"), true, QStringLiteral("A")); }

// Amount to liquidate = VADEM + R - N - liquidated, and amount to pay uses payments in its place.
// Example: VADEM 1000, R 200, N 50, liquidated 600 gives 550.
QString completoSql(const ReportContext &ctx)
{
    const Sub s = subs(ctx);
    // L is wrapped in parentheses so the subtraction covers both of its terms. P is left bare for
    // VAPAG and is wrapped where APAGAR subtracts it.
    const QString L = "(" + s.L1 + " + " + s.L2 + ")", P = s.P1 + " + " + s.P2;
    Computed c;
    c.ordem = s.LP("ORDPGSEQ");
    c.cheque = s.LP("CHEQN");
    c.reforco = s.R;
    c.anulado = s.N;
    c.valiq = L;
    c.aliquidar = "CAST((COALESCE (A.VADEM, 0) + " + s.R + ") - " + s.N + " - " + L + " AS NUMERIC (18,2))";
    c.vapag = P;
    c.apagar = "CAST((COALESCE (A.VADEM, 0) + " + s.R + ") - " + s.N + " - (" + P + ") AS NUMERIC (18,2))";
    return selectList(c) + fromWhere(ctx);
}

// Typed nulls give the money, order and cheque columns their SQL types, so openData can set
// Decimal and text values into them.
QString baseSql(const ReportContext &ctx)
{
    const QString money = QStringLiteral("CAST(NULL AS NUMERIC(18,2))");
    // The braces fill the members by position: ordem, cheque, then the six money columns in the
    // order Computed declares them.
    Computed c{QStringLiteral("CAST(NULL AS INTEGER)"), QStringLiteral("CAST(NULL AS VARCHAR(20))"), money, money, money, money, money, money};
    // Reading a blob costs a round of calls per row: only histories longer
    // than HISTORICO come as one; the others are HISTORICO itself.
    c.completo = QStringLiteral("CASE WHEN CHAR_LENGTH(A.PRODU) <= 255 THEN NULL ELSE A.PRODU END");
    // A short history is cast whole, cheaper for the engine than a substring.
    c.historico = "CASE WHEN CHAR_LENGTH(A.PRODU) <= 255 THEN CAST(A.PRODU AS VARCHAR (255)) ELSE " + c.historico + " END";
    return selectList(c) + fromWhere(ctx);
}

// Takes every row that has a parent, whatever its date. openData needs all parent links, while it
// tests the date itself for the amounts.
QString reforcosSql(const ReportContext &)
{
    // Few rows, read whole: the day is tested in memory.
    return QStringLiteral("SELECT Z.PKEMP, Z.PKEMPA, Z.REFORCO, Z.VADEM, Z.DATAE FROM DESPES Z WHERE Z.PKEMPA IS NOT NULL");
}

// Grouped by the liquidated row's own PKEMP. Rows under a parent are added into the parent in
// openData.
QString liquidacoesSql(const ReportContext &ctx)
{
    return "SELECT Z.PKEMP, SUM(Z.VADEM) AS VALOR FROM VIEWLIQ Z WHERE Z.DATAE <= '" + dateD(ctx) + "' GROUP BY Z.PKEMP";
}

QString pagamentosSql(const ReportContext &ctx)
{
    // One pass gives both the sums and the last cheque: the groups come by
    // cheque text within each commitment and entity, so the last group that
    // is a cheque holds the highest text (and the highest order among its
    // rows).
    return "SELECT Z.PKEMP, Z.EMPRESA, Z.CHEQN, SUM(Z.VALOR) AS VALOR, MAX(Z.ORDPGSEQ) AS ORDPGSEQ, MIN(CASE WHEN Z.CHEQN NOT "
           "LIKE 'DESCON%' THEN 1 ELSE 0 END) AS E_CHEQUE FROM RATEIO_PAGAMENTO Z WHERE Z.EMPRESA IS NOT NULL AND Z.DTLAN <= '" +
           dateD(ctx) + "' GROUP BY Z.PKEMP, Z.EMPRESA, Z.CHEQN ORDER BY Z.PKEMP, Z.EMPRESA, Z.CHEQN";
}

// Runs three grouped reads into hashes, then the base select, and writes each commitment's amounts
// into the base rows. The hashes are keyed by PKEMP, and payments by PKEMP and entity.
std::shared_ptr<Dataset> openData(ReportContext &ctx)
{
    // The grouped reads are summed into hashes and dropped before the
    // commitments are read: they never sit in memory beside them.
    // Rows under a commitment: what they reinforce or annul up to the day,
    // and whose liquidations and payments also count for that commitment.
    struct Acc {
        Decimal reforco, anulado;
    };
    QHash<int, Acc> byParent;
    QHash<int, int> parentOf;
    {
        const Dataset ref = ctx.db->query(reforcosSql(ctx));
        parentOf.reserve(ref.rowCount());
        // The end day at midnight. A row whose DATAE is later than this gives no amount, but its
        // parent link is still recorded above.
        const QDateTime fim(ctx.DtFim, QTime(0, 0));
        for (int r = 0; r < ref.rowCount(); ++r) {
            const Dataset::Row &row = ref.row(r); // PKEMP, PKEMPA, REFORCO, VADEM, DATAE
            const int parent = row.at(1).toInt();
            parentOf.insert(row.at(0).toInt(), parent);
            if (row.at(4).toDateTime() > fim)
                continue;
            const Decimal v = values::toDecimal(row.at(3));
            // operator[] creates a zeroed entry the first time a parent appears.
            Acc &a = byParent[parent];
            // The two tests are independent, as R and N are in the SQL form. A row flagged S with
            // -30 adds -30 to reforco and 30 to anulado.
            if (row.at(2).toString() == QLatin1String("S"))
                a.reforco += v;
            if (v < Decimal())
                a.anulado -= v;
        }
    }
    QHash<int, Decimal> liquidado;
    {
        const Dataset liq = ctx.db->query(liquidacoesSql(ctx));
        liquidado.reserve(liq.rowCount());
        for (int r = 0; r < liq.rowCount(); ++r) {
            const Dataset::Row &row = liq.row(r); // PKEMP, VALOR
            const int pk = row.at(0).toInt();
            const Decimal v = values::toDecimal(row.at(1));
            // The amount counts for the row itself and, when the row hangs under another, for that
            // parent too. For example, row 7 under parent 5 with 100 liquidated adds 100 to both 7
            // and 5.
            liquidado[pk] += v;
            if (const auto p = parentOf.constFind(pk); p != parentOf.constEnd())
                liquidado[*p] += v;
        }
    }
    // Packs the commitment into the high 32 bits and the entity into the low 32. The cast to
    // quint32 keeps a negative entity's sign bits out of the high half. Example: 5 and 2 give
    // 0x0000000500000002.
    auto key = [](int pkemp, int emp) { return (qint64(pkemp) << 32) | quint32(emp); };
    QHash<qint64, Decimal> pago;
    struct Cheque {
        QVariant ordem, cheque;
    };
    // insert replaces any earlier entry. Groups arrive ordered by CHEQN, so the last cheque group
    // of each commitment and entity stays. Only the row's own key is stored here, never the
    // parent's.
    QHash<qint64, Cheque> ultimo;
    {
        const Dataset pag = ctx.db->query(pagamentosSql(ctx));
        pago.reserve(pag.rowCount());
        for (int r = 0; r < pag.rowCount(); ++r) {
            const Dataset::Row &row = pag.row(r); // PKEMP, EMPRESA, CHEQN, VALOR, ORDPGSEQ, E_CHEQUE
            const int pk = row.at(0).toInt(), emp = row.at(1).toInt();
            const Decimal v = values::toDecimal(row.at(3));
            pago[key(pk, emp)] += v;
            if (const auto p = parentOf.constFind(pk); p != parentOf.constEnd())
                pago[key(*p, emp)] += v;
            // E_CHEQUE is the MIN over the group, so it is 1 only when none of its rows starts
            // with DESCON.
            if (row.at(5).toInt() == 1)
                ultimo.insert(key(pk, emp), {row.at(4), row.at(2)});
        }
    }

    // The base select is named cdsDados, the name build binds and the layout reads.
    auto data = std::make_shared<Dataset>(ctx.db->query(baseSql(ctx), {}, QStringLiteral("cdsDados")));
    const int cPk = data->fieldIndex(QStringLiteral("PKEMP")), cEmp = data->fieldIndex(QStringLiteral("EMPRESA")),
              cVadem = data->fieldIndex(QStringLiteral("VADEM")), cOrdem = data->fieldIndex(QStringLiteral("ORDEMPAGAMENTO")),
              cCheque = data->fieldIndex(QStringLiteral("CHEQUE")), cReforco = data->fieldIndex(QStringLiteral("REFORCO")),
              cAnulado = data->fieldIndex(QStringLiteral("VADEMANULADO")), cValiq = data->fieldIndex(QStringLiteral("VALIQ")),
              cAliquidar = data->fieldIndex(QStringLiteral("ALIQUIDAR")), cVapag = data->fieldIndex(QStringLiteral("VAPAG")),
              cApagar = data->fieldIndex(QStringLiteral("APAGAR")), cHist = data->fieldIndex(QStringLiteral("HISTORICO")),
              cCompleto = data->fieldIndex(QStringLiteral("HISTORICO_COMPLETO"));
    for (int r = 0; r < data->rowCount(); ++r) {
        const Dataset::Row &row = data->row(r);
        const int pk = row.at(cPk).toInt();
        const bool semEmpresa = row.at(cEmp).isNull();
        const qint64 k = key(pk, row.at(cEmp).toInt());
        const Decimal vadem = values::toDecimal(row.at(cVadem));
        // baseSql leaves HISTORICO_COMPLETO null for short histories. Copying HISTORICO back gives
        // every row with a history its full text.
        if (row.at(cCompleto).isNull() && !row.at(cHist).isNull())
            data->setValue(r, cCompleto, QVariant(row.at(cHist)));
        // value() returns zeroed amounts for a commitment with nothing under it or nothing paid on
        // it.
        const Acc a = byParent.value(pk);
        const Decimal l = liquidado.value(pk);
        // Payments of another entity's apportionment do not count (nor any
        // when the record has no entity).
        const Decimal p = semEmpresa ? Decimal() : pago.value(k);
        data->setValue(r, cReforco, dec(a.reforco));
        data->setValue(r, cAnulado, dec(a.anulado));
        data->setValue(r, cValiq, dec(l));
        data->setValue(r, cVapag, dec(p));
        // The same formulas as completoSql, so both forms print the same amounts.
        data->setValue(r, cAliquidar, dec(vadem + a.reforco - a.anulado - l));
        data->setValue(r, cApagar, dec(vadem + a.reforco - a.anulado - p));
        // A row without an entity keeps the typed nulls for order and cheque.
        if (!semEmpresa) {
            const auto it = ultimo.constFind(k);
            if (it != ultimo.constEnd()) {
                data->setValue(r, cOrdem, it->ordem);
                data->setValue(r, cCheque, it->cheque);
            }
        }
    }
    return data;
}

// Ignores the template index and builds one landscape layout.
rpt::Report Module::builtInLayout(int) const
{
    rpt::Report r = procurement::landscapeReport();
    const double w = bodyWidth(r);
    const AnnexTable t = table();
    // addHeader returns the vertical position where its header ends. The table head starts 1 unit
    // below it.
    const double y = procurement::addHeader(r.pageHeader, w, QStringLiteral("Decisão Normativa Nº 019 de 05 de Dezembro de 2012"), false);
    addTableHead(r.pageHeader, t, y + 1);

    // Two lines: the amounts, then the commitment's history across the width.
    // A long creditor wraps inside its column and pushes the history down.
    rpt::Band &d = r.detail;
    const Columns c = t.geometry();
    for (int i = 0; i < int(t.columns.size()); ++i) {
        const TableColumn &col = t.columns[size_t(i)];
        rpt::Element &e = d.dbText(col.field, c.cell(i, 0.3, t.detailHeight - 0.4), col.field);
        e.fmt(col.mask);
        e.align = col.align;
        // Only NOME is marked to wrap. Its stretching is what the history line follows through
        // shiftBelow.
        if (col.wrap)
            e.wrap().stretching();
    }
    const QString nome = QStringLiteral("NOME");
    // The history title and text start at detailHeight, below the amount line, and move down when
    // NOME grows.
    d.label(QStringLiteral("lblHistorico"), {0.8, t.detailHeight, 14, 3}, QStringLiteral("Histórico")).fontSize(6).bold().shiftBelow(nome);
    d.dbText(QStringLiteral("HISTORICO"), {15, t.detailHeight, c.right() - 15.8, 3}, QStringLiteral("HISTORICO")).fontSize(6).shiftBelow(nome);
    // The amount line plus 3 for the history and 0.4 of margin. The separator line is drawn 0.2
    // above the bottom.
    d.height = t.detailHeight + 3.4;
    d.hline(QStringLiteral("lnDetalhe"), 0, d.height - 0.2, c.right(), 0.25).shiftBelow(nome);
    return r;
}

// openData runs the four statements. The filled dataset is bound under cdsDados, the name the
// dataset and the layout share.
void Module::build(ReportContext &ctx, ReportJob &job)
{
    std::shared_ptr<Dataset> data = openData(ctx);
    rpt::Report &r = job.add();
    r.bind(QStringLiteral("cdsDados"), data);
    procurement::setHeader(r, ctx, QStringLiteral("Empenhos por Unidade Oraçamentária"), QStringLiteral("Quadro Nº 03"));
}

// Lists baseSql, not completoSql, together with the three grouped reads that openData merges into
// it.
QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    return {{QStringLiteral("cdsDados"), baseSql(ctx)},
            {QStringLiteral("reforcos"), reforcosSql(ctx)},
            {QStringLiteral("liquidacoes"), liquidacoesSql(ctx)},
            {QStringLiteral("pagamentos"), pagamentosSql(ctx)}};
}

}
