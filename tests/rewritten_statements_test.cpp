// Reports whose build reads the database differently from their statements
// as written (fewer passes, sums worked out in memory) give the same rows as
// those statements, on the fixture year and on a generated medium year.
#include "annexctx.h"
#include "annual/anexo_anual_iii.h"
#include "annual/anexo_anual_x.h"
#include "db/generator/demodb.h"
#include "demonstratives/dmt03.h"
#include "demonstratives/dmt04.h"
#include "firebird.h"
#include "fixturedb.h"
#include "monthly/anexo_viii.h"
#include "monthly/anexo_xi.h"
#include "monthly/anexo_xii.h"
#include "monthly/anexo_xiii.h"
#include "monthly/anexo_xiv.h"
#include "monthly/anexo_xviii.h"
#include "procurement/quadro_iii.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

using annexctx::Selection;

namespace {

// Rows the generator never makes, where a reading worked out in memory could
// part from the statements: a bank missing from BANCOS, a bank without a
// name, an account without a bank, null amounts; journal entries of no kind,
// of the closing kind, a deposit without credit, an opening entry dated late.
void addOddRows(Database &db)
{
    const char *const rows[] = {
        "INSERT INTO BANCOS (BANCO, NOME, SIGLA) VALUES ('998', NULL, NULL)",
        "INSERT INTO DESCON (CONTA, BANCO, RECUR, BALCO, DTLAN, EMPRESA, VINGRUPO, VINCODIGO) "
        "VALUES ('X-SEMBANCO', '999', 'LIVRE', '311201', '2017-01-01', 1, '001', '001')",
        "INSERT INTO DESCON (CONTA, BANCO, RECUR, BALCO, DTLAN, EMPRESA, VINGRUPO, VINCODIGO) "
        "VALUES ('X-SEMNOME', '998', NULL, '311201', '2017-01-01', 1, '001', '001')",
        "INSERT INTO DESCON (CONTA, BANCO, RECUR, BALCO, DTLAN, EMPRESA, VINGRUPO, VINCODIGO) "
        "VALUES ('X-NULO', NULL, 'LIVRE', '311201', '2017-01-01', 3, '004', '001')",
        "INSERT INTO ORDCAI (SEQ, CONTA, DTLAN, CREDI, DEBIT, CHEQN) VALUES (990000001, 'X-SEMBANCO', '2017-01-01', 100.00, 0, NULL)",
        "INSERT INTO ORDCAI (SEQ, CONTA, DTLAN, CREDI, DEBIT, CHEQN) VALUES (990000002, 'X-SEMBANCO', '2017-03-10', 0, 50.00, 'Z1')",
        "INSERT INTO ORDCAI (SEQ, CONTA, DTLAN, CREDI, DEBIT, CHEQN) VALUES (990000003, 'X-SEMBANCO', '2017-06-10', NULL, 10.00, NULL)",
        "INSERT INTO ORDCAI (SEQ, CONTA, DTLAN, CREDI, DEBIT, CHEQN) VALUES (990000004, 'X-SEMNOME', '2017-01-01', 300.00, NULL, NULL)",
        "INSERT INTO ORDCAI (SEQ, CONTA, DTLAN, CREDI, DEBIT, CHEQN) VALUES (990000005, 'X-SEMNOME', '2017-05-02', 0, 20.00, 'Z2')",
        "INSERT INTO ORDCAI (SEQ, CONTA, DTLAN, CREDI, DEBIT, CHEQN) VALUES (990000006, 'X-NULO', '2017-01-01', 70.00, 0, NULL)",
        "INSERT INTO ORDCAI (SEQ, CONTA, DTLAN, CREDI, DEBIT, CHEQN) VALUES (990000007, 'X-NULO', '2017-02-01', 0, 5.00, 'Z3')",
        // Cash entries of an account missing from DESCON, of one whose ledger
        // code has no title, and one written with a trailing blank.
        "INSERT INTO DESCON (CONTA, BANCO, RECUR, BALCO, DTLAN, EMPRESA, VINGRUPO, VINCODIGO) "
        "VALUES ('X-SEMTIT', '001', 'LIVRE', '999999', '2017-01-01', 1, '001', '001')",
        "INSERT INTO ORDCAI (SEQ, CONTA, DTLAN, CREDI, DEBIT, CHEQN) VALUES (990000008, 'X-NENHUMA', '2017-04-01', 12.00, 0, NULL)",
        "INSERT INTO ORDCAI (SEQ, CONTA, DTLAN, CREDI, DEBIT, CHEQN) VALUES (990000009, 'X-SEMTIT', '2017-04-02', 13.00, 1.00, NULL)",
        "INSERT INTO ORDCAI (SEQ, CONTA, DTLAN, CREDI, DEBIT, CHEQN) VALUES (990000010, 'X-NULO ', '2017-04-03', 14.00, NULL, NULL)",
        "INSERT INTO CONDIA (SEQ, DATAE, BALCO, DEBIT, CREDI, IE, EMPRESA) VALUES (990000001, '2017-01-15', '241101', 10.00, 0, NULL, 1)",
        "INSERT INTO CONDIA (SEQ, DATAE, BALCO, DEBIT, CREDI, IE, EMPRESA) VALUES (990000002, '2017-01-15', '211101', 0, 20.00, 36, 1)",
        "INSERT INTO CONDIA (SEQ, DATAE, BALCO, DEBIT, CREDI, IE, EMPRESA) VALUES (990000003, '2017-05-20', '243101', 30.00, NULL, 20, 1)",
        "INSERT INTO CONDIA (SEQ, DATAE, BALCO, DEBIT, CREDI, IE, EMPRESA) VALUES (990000004, '2017-07-01', '251101', 40.00, 0, 2, 3)",
        // Extra-budget accounts: amounts all null before June, entries only
        // after the month (debit and credit, debit only, credit only), a
        // title that is null or differs within one account.
        "INSERT INTO CONDIA (SEQ, DATAE, BALCO, TITCO, DEBIT, CREDI, IE, EMPRESA) VALUES (990000005, '2017-02-10', '324901', 'X NULOS', NULL, NULL, 20, 1)",
        "INSERT INTO CONDIA (SEQ, DATAE, BALCO, TITCO, DEBIT, CREDI, IE, EMPRESA) VALUES (990000006, '2017-06-30', '324901', 'X NULOS', 3.00, 4.00, 20, 1)",
        "INSERT INTO CONDIA (SEQ, DATAE, BALCO, TITCO, DEBIT, CREDI, IE, EMPRESA) VALUES (990000007, '2017-11-05', '323901', 'X DEPOIS', 2.00, 5.00, 20, 1)",
        "INSERT INTO CONDIA (SEQ, DATAE, BALCO, TITCO, DEBIT, CREDI, IE, EMPRESA) VALUES (990000012, '2017-10-10', '324902', 'X DEPOIS DEB', 3.00, 0, 20, 1)",
        "INSERT INTO CONDIA (SEQ, DATAE, BALCO, TITCO, DEBIT, CREDI, IE, EMPRESA) VALUES (990000013, '2017-10-11', '324903', 'X DEPOIS CRE', 0, 4.00, 20, 1)",
        "INSERT INTO CONDIA (SEQ, DATAE, BALCO, TITCO, DEBIT, CREDI, IE, EMPRESA) VALUES (990000008, '2017-03-01', '321901', NULL, 0, 7.00, 20, 1)",
        "INSERT INTO CONDIA (SEQ, DATAE, BALCO, TITCO, DEBIT, CREDI, IE, EMPRESA) VALUES (990000009, '2017-03-01', '321901', 'X OUTRO', 6.00, 0, 20, 1)",
        "INSERT INTO CONDIA (SEQ, DATAE, BALCO, TITCO, DEBIT, CREDI, IE, EMPRESA) VALUES (990000010, '2017-12-31', '321101', 'X 3211', 1.00, 8.00, 20, 1)",
        "INSERT INTO CONDIA (SEQ, DATAE, BALCO, TITCO, DEBIT, CREDI, IE, EMPRESA) VALUES (990000011, '2017-07-15', '199999', 'X FORA', 9.00, 9.00, 20, 1)",
    };
    db.beginWrite();
    for (const char *sql : rows)
        db.execute(QString::fromLatin1(sql));
    db.commitWrite();
}

// The medium year, generated once for the whole run, with the odd rows.
Database &medium()
{
    static bool odd = false;
    Database &db = fixturedb::generated("medium");
    if (!odd) {
        addOddRows(db);
        odd = true;
    }
    return db;
}

QString cell(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("null");
    if (v.canConvert<Decimal>() && v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().rescaled(4).toString();
    return v.toString();
}

// A dataset's rows as text, in its order (exact amounts, nulls kept).
QStringList rowsOf(const Dataset &ds, const QStringList &fields)
{
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) {
        QStringList cells;
        for (const QString &f : fields)
            cells << cell(ds.value(r, f));
        out << cells.join(u'|');
    }
    return out;
}

const int kMonths[] = {1, 6, 12};
const Selection kSelections[] = {{}, {"1", "", ""}, {"3", "", ""}, {"", "001", "001"}, {"", "004", ""}};

std::string where(int month, const Selection &s)
{
    return QStringLiteral("month %1 [%2|%3|%4]").arg(month).arg(s.empresa, s.grupo, s.codigo).toStdString();
}

// Runs `compare` over the months and selections on both years; `compare`
// returns how many rows it compared, so that an empty year cannot pass.
template <class F>
void onBothYears(F compare)
{
    for (Database *db : {&fixturedb::database(), &medium()}) {
        int rows = 0;
        for (int month : kMonths)
            for (const Selection &s : kSelections) {
                SCOPED_TRACE(where(month, s) + (db == &medium() ? " medium" : " small"));
                ReportContext ctx = annexctx::offline(month, s);
                ctx.db = db;
                rows += compare(ctx);
            }
        EXPECT_GT(rows, 0);
    }
}

} // namespace

// Anexo XII: the one reading of the journal against every line's own statement.
TEST(RewrittenStatements, AnexoXIIJournalReadingEqualsTheLineStatements)
{
    onBothYears([](ReportContext &ctx) {
        const anexo_xii::Lados fast = anexo_xii::calcular(ctx, anexo_xii::Leitura::UmaPassagem);
        const anexo_xii::Lados ref = anexo_xii::calcular(ctx, anexo_xii::Leitura::PorLinha);
        const QStringList f = {"balco", "Nome_Conta", "Valor1", "Valor2", "Valor3"};
        EXPECT_EQ(rowsOf(*fast.receita, f), rowsOf(*ref.receita, f));
        EXPECT_EQ(rowsOf(*fast.despesa, f), rowsOf(*ref.despesa, f));
        EXPECT_EQ(fast.totalReceita, ref.totalReceita);
        EXPECT_EQ(fast.totalDespesa, ref.totalDespesa);
        return ref.receita->rowCount() + ref.despesa->rowCount();
    });
}

// Anexo XVIII: the accounts grouped once against the detail and total statements.
TEST(RewrittenStatements, AnexoXVIIIAccountsEqualTheDetailAndTotal)
{
    onBothYears([](ReportContext &ctx) {
        const anexo_xviii::Module::Data fast = anexo_xviii::Module::openData(ctx);
        const anexo_xviii::Module::Data ref = anexo_xviii::Module::openWrittenData(ctx);
        const QStringList f = {"BANCO", "SIGLA", "CONTA", "RECUR", "TOTAL"};
        EXPECT_EQ(rowsOf(*fast.analitico, f), rowsOf(*ref.analitico, f));
        EXPECT_EQ(cell(fast.total), cell(ref.total));
        return ref.analitico->rowCount();
    });
}

// Demonstrativo III: one call of the conciliation against the banks' and
// cheques' statements (cheques in listing order; equal keys in any order).
TEST(RewrittenStatements, Dmt03OneConciliationEqualsBanksAndCheques)
{
    onBothYears([](ReportContext &ctx) {
        const dmt03::Module::Data fast = dmt03::Module::openData(ctx);
        const dmt03::Module::Data ref = dmt03::Module::openWrittenData(ctx);
        QStringList a = rowsOf(*fast.banks, {"NBANCO", "SALDOBCO", "CHEQUEN", "SALDOCNT"});
        QStringList b = rowsOf(*ref.banks, {"NBANCO", "SALDOBCO", "CHEQUEN", "SALDOCNT"});
        a.sort();
        b.sort();
        EXPECT_EQ(a, b);
        EXPECT_EQ(rowsOf(*fast.cheques, {"BANCO", "CHEQUE"}), rowsOf(*ref.cheques, {"BANCO", "CHEQUE"}));
        const QStringList f = {"BANCO", "CHEQUE", "CREDIT", "DEBIT"};
        a = rowsOf(*fast.cheques, f);
        b = rowsOf(*ref.cheques, f);
        a.sort();
        b.sort();
        EXPECT_EQ(a, b);
        EXPECT_EQ(rowsOf(*fast.cheques, {"ID"}), rowsOf(*ref.cheques, {"ID"}));
        return ref.banks->rowCount() + ref.cheques->rowCount();
    });
}

// Demonstrativo IV: the accounts grouped once against the total, the banks'
// list and each bank's accounts.
TEST(RewrittenStatements, Dmt04AccountsEqualTotalBanksAndAccounts)
{
    onBothYears([](ReportContext &ctx) {
        const dmt04::Module::Saldos fast = dmt04::Module::readSaldos(ctx);
        const dmt04::Module::Saldos ref = dmt04::Module::readWrittenSaldos(ctx);
        EXPECT_EQ(QStringList({fast.ANO, fast.CIDADE, fast.NOME, fast.SEC1, fast.TESO}),
                  QStringList({ref.ANO, ref.CIDADE, ref.NOME, ref.SEC1, ref.TESO}));
        EXPECT_EQ(cell(fast.saldo), cell(ref.saldo));
        auto text = [](const dmt04::Module::Saldos &s) {
            QStringList out;
            for (const dmt04::Module::Banco &b : s.bancos) {
                out << b.banco + u'|' + b.nome;
                for (const dmt04::Module::Conta &c : b.contas)
                    out << QStringLiteral("  ") + c.conta + u'|' + c.saldo.rescaled(4).toString();
            }
            return out;
        };
        const QStringList want = text(ref);
        EXPECT_EQ(text(fast), want);
        return int(want.size());
    });
}

// Anexo XI: commitments summed per budget line first, against the grouped join as written.
TEST(RewrittenStatements, AnexoXISummedPerBudgetLineEqualsTheGroupedJoin)
{
    onBothYears([](ReportContext &ctx) {
        const Dataset fast = ctx.db->query(anexo_xi::analiticoPorFichaSql(ctx));
        const Dataset ref = ctx.db->query(anexo_xi::analiticoSql(ctx));
        const QStringList f = {"CODLO", "LOCAL", "CFPRO", "NOME", "PROJATIV", "VADEM"};
        EXPECT_EQ(rowsOf(fast, f), rowsOf(ref, f));
        return ref.rowCount();
    });
}

// Annual Anexo III: the year's entries summed per account first, against the grouped join as written.
TEST(RewrittenStatements, AnnualAnexoIIISummedPerAccountEqualsTheGroupedJoin)
{
    const anexo_anual_iii::Module m;
    for (Database *db : {&fixturedb::database(), &medium()}) {
        Dataset fast = db->query(m.buildSql()), ref = db->query(m.analiticoSql());
        fast.sortBy("CONTA");
        ref.sortBy("CONTA");
        const QStringList f = {"BANCO", "SIGLA", "CONTA", "RECUR", "VALOR"};
        EXPECT_EQ(rowsOf(fast, f), rowsOf(ref, f));
        EXPECT_GT(ref.rowCount(), 0);
    }
}

// Anexo VIII: the liquidations led by the budget lines' commitments, against the statement as written.
TEST(RewrittenStatements, AnexoVIIIRealizadaLedByBudgetLineEqualsTheWritten)
{
    onBothYears([](ReportContext &ctx) {
        const QString fast = anexo_viii::realizadaPorFichaSql(ctx), ref = anexo_viii::realizadaSql(ctx);
        EXPECT_NE(fast, ref);
        Dataset a = ctx.db->query(fast), b = ctx.db->query(ref);
        a.sortBy("FICHA");
        b.sortBy("FICHA");
        EXPECT_EQ(rowsOf(a, {"FICHA", "REALIZADA"}), rowsOf(b, {"FICHA", "REALIZADA"}));
        return b.rowCount();
    });
}

// Quadro III: the commitments and the grouped reads merged in memory, against
// the one statement as written. Payment rows the generator never makes are
// added to a commitment of January on the medium year: cheque texts whose
// order as text is not their order as numbers, a withholding whose text is
// the highest, a higher cheque paid after June, a cheque of another entity,
// one of no entity and one with no text.
TEST(RewrittenStatements, QuadroIIIGroupedReadsEqualTheOneStatement)
{
    Database &big = medium();
    static bool added = false;
    if (!added) {
        const Dataset c = big.query("SELECT FIRST 1 A.PKEMP, A.PKEMPP, B.EMPRESA FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                                    "WHERE A.REFORCO IS NULL AND A.VADEM > 0 AND B.EXTRA = 'N' AND B.EMPRESA IS NOT NULL AND "
                                    "A.DATAE < '2017-02-01' ORDER BY A.PKEMP");
        ASSERT_EQ(c.rowCount(), 1);
        const QString pk = c.value(0, 0).toString(), pkp = c.value(0, 1).toString(), emp = c.value(0, 2).toString();
        const QString other = QString::number(emp.toInt() + 1);
        const QString rows[][5] = {
            // ORDPGSEQ, DTLAN, VALOR, CHEQN, EMPRESA
            {"7001", "2017-01-20", "10.00", "'9'", emp},          {"7002", "2017-01-21", "20.00", "'10'", emp},
            {"7003", "2017-01-22", "3.00", "'DESCONTO ZZ'", emp}, {"7004", "2017-07-05", "40.00", "'95'", emp},
            {"7005", "2017-01-23", "50.00", "'99'", other},       {"7006", "2017-01-24", "60.00", "'999'", "NULL"},
            {"7007", "2017-01-25", "7.00", "NULL", emp},
        };
        big.beginWrite();
        int id = 990000100;
        for (const auto &r : rows)
            big.execute(QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (ID, PKEMP, PKEMPP, NUMSUB, ORDPG, ORDPGSEQ, DTLAN, VALOR, CHEQN, "
                                       "CONTA, EMPRESA) VALUES (%1, %2, %3, 0, %4, %4, '%5', %6, %7, NULL, %8)")
                            .arg(QString::number(id++), pk, pkp, r[0], r[1], r[2], r[3], r[4]));
        big.commitWrite();
        added = true;
    }
    const QStringList amounts = {"VADEM", "REFORCO", "VADEMANULADO", "VALIQ", "ALIQUIDAR", "VAPAG", "APAGAR"};
    const QStringList texts = {"PKEMP", "EMPRESA", "NEMPG", "ORDEMPAGAMENTO", "CHEQUE", "HISTORICO", "HISTORICO_COMPLETO"};
    auto lines = [&](const Dataset &d) {
        QStringList out;
        for (int r = 0; r < d.rowCount(); ++r) {
            QStringList cells;
            for (const QString &f : texts)
                cells << cell(d.value(r, f));
            for (const QString &f : amounts)
                cells << (d.value(r, f).isNull() ? QStringLiteral("null") : values::toDecimal(d.value(r, f)).rescaled(2).toString());
            out << cells.join(u'|');
        }
        return out;
    };
    // The one statement is slow: fewer months and selections than the others.
    for (Database *db : {&fixturedb::database(), &big})
        for (int month : {1, 6, 12})
            for (const Selection &s : {Selection{}, Selection{"1", "", ""}, Selection{"", "004", ""}}) {
                SCOPED_TRACE(where(month, s) + (db == &big ? " medium" : " small"));
                ReportContext ctx = annexctx::offline(month, s);
                ctx.db = db;
                const QStringList want = lines(db->query(quadro_iii::completoSql(ctx)));
                EXPECT_EQ(lines(*quadro_iii::openData(ctx)), want);
                if (s.empresa.isEmpty() && s.grupo.isEmpty()) {
                    EXPECT_GT(want.size(), 0);
                }
            }
}

// Anexos XIII and XIV: the one grouped reading of the journal against the
// three statements as written, for both modes; every field of the three
// datasets the layout is given (their data, calculated and looked-up
// values), in order.
TEST(RewrittenStatements, AnexosXIIIAndXIVOneReadingEqualsTheThreeStatements)
{
    using anexo_xiii::Modo;
    auto fieldsOf = [](const Dataset &ds) {
        QStringList out;
        for (const Field &f : ds.fields())
            out << QStringLiteral("%1 %2 %3 %4 %5").arg(f.name).arg(int(f.type)).arg(f.size).arg(f.scale).arg(int(f.kind));
        return out;
    };
    auto names = [](const Dataset &ds) {
        QStringList out;
        for (const Field &f : ds.fields())
            out << f.name;
        return out;
    };
    onBothYears([&](ReportContext &ctx) {
        int rows = 0;
        for (Modo m : {Modo::SoInscricao, Modo::InscricaoEBaixa}) {
            struct Annex {
                const char *name;
                const anexo_xiii::Campos &c;
                QString pass, ant, mov, analitico;
                bool anteriorDeDebitos, inscricaoDeDebitos;
            } annexes[] = {
                {"XIII", anexo_xiii::campos(), anexo_xiii::umaPassagemSql(ctx, m), anexo_xiii::antSql(ctx), anexo_xiii::movSql(ctx),
                 anexo_xiii::analiticoSql(ctx, m), false, false},
                {"XIV", anexo_xiv::campos(), anexo_xiv::umaPassagemSql(ctx, m), anexo_xiv::antSql(ctx), anexo_xiv::movSql(ctx),
                 anexo_xiv::analiticoSql(ctx, m), true, m == Modo::SoInscricao},
            };
            for (const Annex &a : annexes) {
                SCOPED_TRACE(std::string(a.name) + (m == Modo::SoInscricao ? " mode 0" : " mode 1"));
                anexo_xiii::Dados fast = anexo_xiii::lerUmaPassagem(ctx, a.c, a.pass);
                anexo_xiii::Dados ref = anexo_xiii::ler(ctx, a.c, a.ant, a.mov, a.analitico);
                for (anexo_xiii::Dados *d : {&fast, &ref})
                    anexo_xiii::ligar(*d, a.c, m, a.anteriorDeDebitos, a.inscricaoDeDebitos);
                for (auto part : {&anexo_xiii::Dados::ant, &anexo_xiii::Dados::mov, &anexo_xiii::Dados::analitico}) {
                    const Dataset &f = *(fast.*part), &r = *(ref.*part);
                    EXPECT_EQ(f.name(), r.name());
                    EXPECT_EQ(fieldsOf(f), fieldsOf(r));
                    EXPECT_EQ(rowsOf(f, names(f)), rowsOf(r, names(r))) << r.name().toStdString();
                    rows += r.rowCount();
                }
            }
        }
        return rows;
    });
}

// Annual Anexo X: the cash entries and the accounts read apart and joined in
// memory, against the statement as written: fields, values and order.
TEST(RewrittenStatements, AnnualAnexoXJoinedInMemoryEqualsTheWrittenJoin)
{
    const anexo_anual_x::Module m;
    for (Database *db : {&fixturedb::database(), &medium()}) {
        const std::shared_ptr<Dataset> fast = m.readRows(*db);
        const Dataset ref = db->query(m.analiticoSql(), {}, "cdsAnalitico");
        EXPECT_EQ(fast->name(), ref.name());
        ASSERT_EQ(fast->fieldCount(), ref.fieldCount());
        for (int i = 0; i < ref.fieldCount(); ++i) {
            const Field &a = fast->field(i), &b = ref.field(i);
            EXPECT_EQ(QStringList({a.name, QString::number(int(a.type)), QString::number(a.size), QString::number(a.scale)}),
                      QStringList({b.name, QString::number(int(b.type)), QString::number(b.size), QString::number(b.scale)}));
        }
        const QStringList f = {"CONTA", "NOME", "TITCO", "SALDO"};
        EXPECT_EQ(rowsOf(*fast, f), rowsOf(ref, f));
        EXPECT_GT(ref.rowCount(), 0);
    }
}
