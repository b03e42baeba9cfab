/*
 * Produces the bank conciliation from the CONCILIACAO procedure called at the end date. openData
 * runs one joined query, and fromConciliacao splits its rows in memory into the cheque list
 * (cdsDados) and the per-bank summary (cdsDados1). openWrittenData instead runs the two separate
 * statements banksSql and chequesSql. The layout prints nothing per main row; its summary band
 * holds the bank block and then the cheque list. build binds both datasets, puts the end date into
 * two labels and blanks-to-zero the cheque total of banks without cheques.
 */
#include "dmt03.h"
#include "bankcommon.h"
#include "displayformat.h"
#include "firebird.h"
#include "framework/headers.h"
#include <map>

namespace dmt03 {
using namespace reports;

namespace {
// Shared by every amount in the layout; the part after the semicolon formats negatives.
const QString kMoney = QStringLiteral("#,0.00;-#,0.00");
}

// One row per bank over the group 1 rows. CHEQUEN sums group 2 and 3 debits, and SALDOCNT sums
// group 6 balances, in correlated subqueries matched on the bank code; each subquery calls the
// procedure again.
QString Module::banksSql(const ReportContext &ctx)
{
    // The one date literal is used by all three procedure calls, so they reconcile at the same
    // date.
    const QString date = bank::dateLiteral(ctx.DtFim);
    const QString filter = bank::filterText(ctx, QStringLiteral("DC"));
    // The subqueries take the same selections on their own alias.
    const QString filterY = bank::filterText(ctx, QStringLiteral("Y"));
    // The inner join on BANCOS keeps only banks that are registered, while the subqueries match
    // Y.BANCO to DC.BANCO without that join.
    return QStringLiteral("SELECT DC.BANCO||' - '||BC.NOME NBANCO, sum(CC.SALDO) SALDOBCO, (SELECT SUM(X.DEBIT) FROM CONCILIACAO('") +
           date + QStringLiteral("') X ") + QStringLiteral("INNER JOIN DESCON Y ON Y.CONTA = X.CONTA ") +
           QStringLiteral("WHERE X.GRUPO IN (2,3) ") + QStringLiteral("AND Y.BANCO = DC.BANCO") + filterY +
           QStringLiteral(") CHEQUEN, ") + QStringLiteral("(SELECT sum(X.SALDO) ") + QStringLiteral("FROM CONCILIACAO('") + date +
           QStringLiteral("') X ") + QStringLiteral("INNER JOIN DESCON Y ON  Y.CONTA = X.CONTA ") +
           QStringLiteral("WHERE X.GRUPO = 6 ") + QStringLiteral("AND Y.BANCO = DC.BANCO") + filterY + QStringLiteral(") SALDOCNT ") +
           QStringLiteral("FROM CONCILIACAO('") + date + QStringLiteral("') CC ") +
           QStringLiteral("INNER JOIN DESCON DC ON DC.CONTA = CC.CONTA ") + QStringLiteral("INNER JOIN BANCOS BC ON DC.BANCO = BC.BANCO ") +
           QStringLiteral("WHERE CC.GRUPO = 1 ") + filter + QStringLiteral(" ") + QStringLiteral("GROUP BY DC.BANCO, BC.NOME ");
}

QString Module::chequesSql(const ReportContext &ctx)
{
    // Group 2 and 3 rows, listed by bank and then by cheque; this order is what numberCheques
    // turns into ID.
    return QStringLiteral("SELECT DC.BANCO, CONCILIACAO.CHEQUE, CONCILIACAO.CREDIT, CONCILIACAO.DEBIT FROM CONCILIACAO('") +
           bank::dateLiteral(ctx.DtFim) + QStringLiteral("') ") +
           QStringLiteral("INNER JOIN DESCON DC ON DC.CONTA = CONCILIACAO.CONTA ") +
           QStringLiteral("WHERE CONCILIACAO.GRUPO IN (2,3)") + bank::filterText(ctx, QStringLiteral("DC")) +
           QStringLiteral("ORDER BY DC.BANCO, CONCILIACAO.CHEQUE");
}

QString Module::conciliacaoSql(const ReportContext &ctx)
{
    // The LEFT JOIN keeps accounts whose bank is not in BANCOS, leaving BANCO_CADASTRADO and NOME
    // null. fromConciliacao uses that null to tell registered banks apart.
    return QStringLiteral("SELECT DC.BANCO, BC.BANCO BANCO_CADASTRADO, BC.NOME, CC.GRUPO, CC.CHEQUE, CC.CREDIT, CC.DEBIT, CC.SALDO "
                          "FROM CONCILIACAO('") +
           bank::dateLiteral(ctx.DtFim) +
           QStringLiteral("') CC INNER JOIN DESCON DC ON DC.CONTA = CC.CONTA LEFT JOIN BANCOS BC ON BC.BANCO = DC.BANCO "
                          "WHERE CC.GRUPO IN (1,2,3,6)") +
           bank::filterText(ctx, QStringLiteral("DC"));
}

namespace {
// Uses the row position, so the IDs follow whatever order the dataset has when this is called. The
// caller must sort first.
void numberCheques(Dataset &cheques)
{
    // Numbered on each build, in the listing order.
    cheques.addCalculatedField(QStringLiteral("ID"), FieldType::Integer, [](const Dataset &, int row) { return QVariant(row + 1); });
    cheques.recalculate();
}

}

Module::Data Module::fromConciliacao(const Dataset &rows)
{
    // Column positions are looked up once, outside the row loop.
    const int cBanco = rows.fieldIndex(QStringLiteral("BANCO")), cCadastrado = rows.fieldIndex(QStringLiteral("BANCO_CADASTRADO"));
    const int cNome = rows.fieldIndex(QStringLiteral("NOME")), cGrupo = rows.fieldIndex(QStringLiteral("GRUPO"));
    const int cCheque = rows.fieldIndex(QStringLiteral("CHEQUE")), cCredit = rows.fieldIndex(QStringLiteral("CREDIT"));
    const int cDebit = rows.fieldIndex(QStringLiteral("DEBIT")), cSaldo = rows.fieldIndex(QStringLiteral("SALDO"));

    // Per bank of DESCON: book balance of the registered banks, cheques
    // and real balance of any (the sub-selects match on the code alone).
    struct Banco {
        QVariant nome;
        bool livro = false;
        values::Sum saldoBco, chequen, saldoCnt;
    };
    // std::map iterates by ascending code string, which gives the bank rows their output order.
    std::map<QString, Banco> bancos;
    Data d;
    d.cheques = std::make_shared<Dataset>(QStringLiteral("cdsDados"));
    d.cheques->addField(QStringLiteral("BANCO"), FieldType::String, 3);
    d.cheques->addField(QStringLiteral("CHEQUE"), FieldType::String, 20);
    d.cheques->addField(QStringLiteral("CREDIT"), FieldType::Decimal, 0, 2);
    d.cheques->addField(QStringLiteral("DEBIT"), FieldType::Decimal, 0, 2);
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int grupo = rows.value(r, cGrupo).toInt();
        const QVariant banco = rows.value(r, cBanco);
        // Cheques are appended before the null-bank check, so accounts without a bank code still
        // appear in the cheque list, as they do in chequesSql.
        if (grupo == 2 || grupo == 3)
            d.cheques->appendRow({banco, rows.value(r, cCheque), rows.value(r, cCredit), rows.value(r, cDebit)});
        if (banco.isNull())
            continue; // matches no bank
        // operator[] creates an entry for any non-null code, including banks with only cheque or
        // group 6 rows; the livro flag filters these out later.
        Banco &b = bancos[banco.toString()];
        // A group 1 row counts only for a registered bank, mirroring the inner join in banksSql.
        // Cheques and group 6 balances count for any code, as the subqueries do.
        if (grupo == 1 && !rows.value(r, cCadastrado).isNull()) {
            b.livro = true;
            // Overwritten on each group 1 row of the code; every row of one code carries the same
            // joined name.
            b.nome = rows.value(r, cNome);
            // A Sum with nothing added stays null, like SQL SUM. A bank without cheques therefore
            // gets a null CHEQUEN, which build's ppDBText4GetText handler prints as 0,00.
            b.saldoBco.add(rows.value(r, cSaldo));
        } else if (grupo == 2 || grupo == 3) {
            b.chequen.add(rows.value(r, cDebit));
        } else if (grupo == 6) {
            b.saldoCnt.add(rows.value(r, cSaldo));
        }
    }
    // Sorting must come before numbering, so that ID follows the bank-then-cheque order.
    d.cheques->sortBy(QStringLiteral("BANCO;CHEQUE"));
    numberCheques(*d.cheques);

    d.banks = std::make_shared<Dataset>(QStringLiteral("cdsDados1"));
    d.banks->addField(QStringLiteral("NBANCO"), FieldType::String, 43);
    d.banks->addField(QStringLiteral("SALDOBCO"), FieldType::Decimal, 0, 2);
    d.banks->addField(QStringLiteral("CHEQUEN"), FieldType::Decimal, 0, 2);
    d.banks->addField(QStringLiteral("SALDOCNT"), FieldType::Decimal, 0, 2);
    // In the order of the grouping: bank code (then its one name).
    for (const auto &[codigo, b] : bancos) {
        // Keeps only the codes that had a registered group 1 row, the banks banksSql's grouping
        // would return.
        if (!b.livro)
            continue;
        // A null name gives a null NBANCO, as the SQL concatenation would. For example, code "001"
        // with name "CENTRAL" gives "001 - CENTRAL".
        const QVariant nbanco = b.nome.isNull() ? QVariant() : QVariant(codigo + QStringLiteral(" - ") + b.nome.toString());
        d.banks->appendRow({nbanco, b.saldoBco.value(), b.chequen.value(), b.saldoCnt.value()});
    }
    return d;
}

Module::Data Module::openData(ReportContext &ctx)
{
    // The statements as written call the procedure once for the banks and
    // twice per bank more: it reconciles every account each time.
    return fromConciliacao(ctx.db->query(conciliacaoSql(ctx), {}, QStringLiteral("CONCILIACAO")));
}

// Each query is sent as written, and ID is numbered in the ORDER BY of chequesSql.
Module::Data Module::openWrittenData(ReportContext &ctx)
{
    Data d;
    d.banks = std::make_shared<Dataset>(ctx.db->query(banksSql(ctx), {}, QStringLiteral("cdsDados1")));
    d.cheques = std::make_shared<Dataset>(ctx.db->query(chequesSql(ctx), {}, QStringLiteral("cdsDados")));
    numberCheques(*d.cheques);
    return d;
}

rpt::Report Module::builtInLayout(int) const
{
    rpt::Report r(QStringLiteral("relatorio"));
    // The main pipeline is cdsDados, but with a detail height of 0 the per-row band prints
    // nothing; all content sits in the summary band.
    r.pipeline = QStringLiteral("cdsDados");
    const double w = bodyWidth(r);
    const double y = addDemonstrativeHeader(r.pageHeader, w);
    r.pageHeader.height = y + 2;
    r.detail.height = 0;

    // Bank summary: four lines per bank.
    auto banks = std::make_shared<rpt::Report>(QStringLiteral("ppSubReport1"));
    banks->pipeline = QStringLiteral("cdsDados1");
    banks->font = {QStringLiteral("Arial"), 10};
    {
        rpt::Band &d = banks->detail;
        d.height = 24;
        // Labels start at x 10; values are right-aligned 40 wide at x 95. The rows sit 5.5 apart
        // (1, 6.5, 12, 17.5), and the rule at 23.5 closes each 24-high bank.
        const double lx = 10, vx = 95, vw = 40;
        d.label(QStringLiteral("ppLabel1"), {lx, 1, 20, 5}, QStringLiteral("Banco:   ")).bold();
        d.dbText(QStringLiteral("ppDBText1"), {lx + 20, 1, 120, 5}, QStringLiteral("NBANCO")).bold();
        // build replaces this text with "Saldo em " followed by the end date; ppSalCNT gets the
        // same treatment.
        d.label(QStringLiteral("ppSalBCO"), {lx, 6.5, 80, 5}, QStringLiteral("Saldo em "));
        d.dbText(QStringLiteral("ppDBText2"), {vx, 6.5, vw, 5}, QStringLiteral("SALDOBCO")).fmt(kMoney).right();
        d.label(QStringLiteral("ppLabel3"), {lx, 12, 80, 5}, QStringLiteral("Valor dos cheques não descontados :   "));
        // The handler name must match the one registered with r.on in build, or empty totals print
        // blank.
        d.dbText(QStringLiteral("ppDBText4"), {vx, 12, vw, 5}, QStringLiteral("CHEQUEN")).fmt(kMoney).right().handler(QStringLiteral("ppDBText4GetText"));
        d.label(QStringLiteral("ppSalCNT"), {lx, 17.5, 80, 5}, QStringLiteral("Saldo real em "));
        d.dbText(QStringLiteral("ppDBText3"), {vx, 17.5, vw, 5}, QStringLiteral("SALDOCNT")).fmt(kMoney).right();
        d.hline(QStringLiteral("ppLine1"), 0, 23.5, w, 0.5);
    }

    // Cheques issued and not cashed.
    auto cheques = std::make_shared<rpt::Report>(QStringLiteral("ppSubReport2"));
    cheques->pipeline = QStringLiteral("cdsDados");
    cheques->font = {QStringLiteral("Arial"), 9};
    {
        const double x0 = 30, cId = 15, cCheque = 40, cBanco = 30, cValor = 45;
        // 15 + 40 + 30 + 45 = 130, so the grid runs from x 30 to 160.
        const double gw = cId + cCheque + cBanco + cValor;
        rpt::Band &t = cheques->title;
        t.height = 16;
        t.label(QStringLiteral("ppLabel5"), {0, 3, w, 6}, QStringLiteral("Relação dos Cheques Emitidos e Não Descontados")).bold().fontSize(11).center();
        t.box(QStringLiteral("ppShape1"), {x0, 10, gw, 6}, 0.75);
        // x advances one column width at a time, putting the dividers at 45, 85 and 115 in both
        // the title and the detail.
        double x = x0;
        t.label(QStringLiteral("ppLabel6"), {x + 1, 10.7, cId - 2, 5}, QStringLiteral("Nº ")).bold().center();
        x += cId;
        t.vline(QStringLiteral("ppLine2"), x, 10, 6);
        t.label(QStringLiteral("ppLabel7"), {x + 1, 10.7, cCheque - 2, 5}, QStringLiteral("Cheque Nº")).bold().center();
        x += cCheque;
        t.vline(QStringLiteral("ppLine3"), x, 10, 6);
        t.label(QStringLiteral("ppLabel8"), {x + 1, 10.7, cBanco - 2, 5}, QStringLiteral("Banco")).bold().center();
        x += cBanco;
        t.vline(QStringLiteral("ppLine4"), x, 10, 6);
        t.label(QStringLiteral("ppLabel9"), {x + 1, 10.7, cValor - 2, 5}, QStringLiteral("Valor")).bold().center();

        rpt::Band &d = cheques->detail;
        d.height = 5;
        x = x0;
        d.vline(QStringLiteral("ppLine5"), x, 0, 5);
        d.dbText(QStringLiteral("ppDBText5"), {x + 1, 0.5, cId - 2, 4.5}, QStringLiteral("ID")).center();
        x += cId;
        d.vline(QStringLiteral("ppLine6"), x, 0, 5);
        d.dbText(QStringLiteral("ppDBText6"), {x + 1, 0.5, cCheque - 2, 4.5}, QStringLiteral("CHEQUE")).center();
        x += cCheque;
        d.vline(QStringLiteral("ppLine7"), x, 0, 5);
        d.dbText(QStringLiteral("ppDBText7"), {x + 1, 0.5, cBanco - 2, 4.5}, QStringLiteral("BANCO")).center();
        x += cBanco;
        d.vline(QStringLiteral("ppLine8"), x, 0, 5);
        // Three units narrower than the column, so the right-aligned amount stays clear of the
        // closing divider.
        d.dbText(QStringLiteral("ppDBText8"), {x + 1, 0.5, cValor - 3, 4.5}, QStringLiteral("DEBIT")).fmt(kMoney).right();
        d.vline(QStringLiteral("ppLine9"), x0 + gw, 0, 5);
        d.hline(QStringLiteral("ppLine10"), x0, 5, gw, 0.5);

        rpt::Band &s = cheques->summary;
        s.height = 7;
        s.box(QStringLiteral("ppShape2"), {x0, 0, gw, 6}, 0.75);
        // The label spans the first three columns; the total then starts at 30 + 130 - 45 + 1 =
        // 116, under Valor.
        s.label(QStringLiteral("ppLabel10"), {x0 + 1, 0.7, cId + cCheque + cBanco - 2, 5}, QStringLiteral("SOMA")).bold();
        s.sum(QStringLiteral("ppDBCalc1"), {x0 + gw - cValor + 1, 0.7, cValor - 3, 5}, QStringLiteral("DEBIT")).fmt(kMoney).right().bold();
    }

    r.summary.height = 30;
    r.summary.child(QStringLiteral("ppSubReport1"), {0, 0, w, 10}, banks);
    // shiftBelow pushes the cheque list under the bank block however many banks it prints.
    r.summary.child(QStringLiteral("ppSubReport2"), {0, 14, w, 10}, cheques).shiftBelow(QStringLiteral("ppSubReport1"));
    return r;
}

void Module::build(ReportContext &ctx, ReportJob &job)
{
    Data d = openData(ctx);
    rpt::Report &r = job.add();
    // The names match the pipelines set on the two subreports.
    r.bind(QStringLiteral("cdsDados1"), d.banks);
    r.bind(QStringLiteral("cdsDados"), d.cheques);
    setDemonstrativeHeader(r, ctx, QStringLiteral("Conciliação Bancária"), QStringLiteral("Demonstrativo Nº 03"));
    const QString dia = DisplayFormat::formatDate(ctx.DtFim, QStringLiteral("dd/mm/yyyy"));
    r.setText(QStringLiteral("ppSalBCO"), QStringLiteral("Saldo em ") + dia);
    r.setText(QStringLiteral("ppSalCNT"), QStringLiteral("Saldo real em ") + dia);
    // No outstanding cheque for the bank: the subquery gives nothing.
    r.on(QStringLiteral("ppDBText4GetText"), [](rpt::PrintEvent &ev) {
        if (ev.text.trimmed().isEmpty())
            ev.text = QStringLiteral("0,00");
    });
}

QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    // Lists only the statement openData actually runs.
    return {{QStringLiteral("CONCILIACAO"), conciliacaoSql(ctx)}};
}

}
