/*
 * Prints the bank balance verification term from an RTF model kept in the TD folder. build first
 * checks that the model exists, then loads the values and copies the model to a working copy. It
 * reads that copy into a QTextDocument, replaces the <…> markers, writes the filled document back
 * to the copy, and prints it as RTF under the demonstrative header. The values come from
 * readSaldos: the CADCLI texts, the total balance in figures and words, and a paragraph per bank
 * listing its accounts with positive balances. readWrittenSaldos builds the same Saldos from
 * mainSql, banksSql and one accountsSql query per bank.
 */
#include "dmt04.h"
#include "atomicfile.h"
#include "bankcommon.h"
#include "config.h"
#include "displayformat.h"
#include "errors.h"
#include "firebird.h"
#include "framework/headers.h"
#include "numutil.h"
#include "rtf/rtf.h"
#include "rtf/substitui.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <cmath>

namespace dmt04 {
using namespace reports;

// The eight markers that fillDocument replaces.
QStringList Module::placeholders()
{
    return {QStringLiteral("<ANO>"),  QStringLiteral("<CIDADE>"), QStringLiteral("<EXTENSO>"), QStringLiteral("<NOME>"),
            QStringLiteral("<SALDO>"), QStringLiteral("<SEC1>"),  QStringLiteral("<TESO>"),    QStringLiteral("<SALDOS_CONTAS>")};
}

QString Module::folder() const
{
    // A non-empty tdFolder overrides the configured directory. An empty result stays empty, so the
    // paths become bare file names.
    QString f = tdFolder.isEmpty() ? Retorna_Diretorio(QStringLiteral("TD")) : tdFolder;
    if (!f.isEmpty() && !f.endsWith(u'/') && !f.endsWith(u'\\'))
        f += u'/';
    return f;
}
QString Module::masterPath() const { return folder() + kModel; }
QString Module::workingPath() const { return folder() + kWorkingCopy; }

QString Module::missingModelMessage() const
{
    // Lines are broken with \r.
    return QStringLiteral("Arquivo não Encontrado:\r") + folder() + kModel + QStringLiteral("\r\rFaça uma Atualização do Módulo GULMIR");
}

QString Module::mainSql(const ReportContext &ctx)
{
    // Shaped like the cash term's query, but over the accounts not matching the pattern, and with
    // ANO added. Here the filter text comes before the date condition.
    return QStringLiteral("SELECT (SELECT CADCLI.CID FROM CADCLI) CIDADE, (SELECT CADCLI.CLNT1 FROM CADCLI) NOME, "
                          "(SELECT CADCLI.TESN FROM CADCLI) TESO, (SELECT CADCLI.SECN FROM CADCLI) SEC1, "
                          "(SELECT CADCLI.MEXER FROM CADCLI) ANO, SUM(ORDCAI.CREDI)-SUM(ORDCAI.DEBIT) SALDO FROM ORDCAI "
                          "INNER JOIN DESCON ON DESCON.CONTA=ORDCAI.CONTA WHERE DESCON.BALCO NOT LIKE '3111%' ") +
           bank::filterText(ctx, QStringLiteral("DESCON")) + QStringLiteral("  AND ORDCAI.DTLAN<='") +
           bank::dateLiteral(ctx.DtFim) + QStringLiteral("'");
}

// The banks and accounts take the selections of the total, so that the
// list adds up to the balance it follows.
QString Module::banksSql(const ReportContext &ctx)
{
    // DISTINCT leaves one row per bank name and code; the inner join on BANCOS drops unregistered
    // banks.
    return QStringLiteral("SELECT DISTINCT C.NOME, B.BANCO FROM ORDCAI A INNER JOIN DESCON B ON B.CONTA = A.CONTA "
                          "INNER JOIN BANCOS C ON C.BANCO = B.BANCO WHERE A.DTLAN <= '") +
           bank::dateLiteral(ctx.DtFim) + QStringLiteral("' AND B.BALCO NOT LIKE '3111%' ") + bank::filterText(ctx, QStringLiteral("B")) +
           QStringLiteral("ORDER BY C.NOME");
}

QString Module::accountsSql(const ReportContext &ctx, const QString &banco)
{
    // The code is passed through sql::quote before it is spliced in. HAVING keeps only accounts
    // with a positive balance. ORDER BY C.BANCO is constant within one bank, so the accounts are
    // sorted in memory afterwards.
    return QStringLiteral("SELECT C.BANCO, A.CONTA, SUM((A.CREDI - A.DEBIT)) AS SALDO FROM ORDCAI A INNER JOIN DESCON B "
                          "ON B.CONTA = A.CONTA INNER JOIN BANCOS C ON C.BANCO = B.BANCO WHERE A.DTLAN <= '") +
           bank::dateLiteral(ctx.DtFim) + QStringLiteral("' ") + QStringLiteral("AND B.BALCO NOT LIKE '3111%' ") +
           QStringLiteral("AND B.BANCO = '") + sql::quote(banco) + QStringLiteral("' ") + bank::filterText(ctx, QStringLiteral("B")) +
           QStringLiteral("GROUP BY C.BANCO, A.CONTA ") + QStringLiteral("HAVING SUM((A.CREDI - A.DEBIT)) > 0 ") +
           QStringLiteral("ORDER BY C.BANCO");
}

QString Module::cadcliSql()
{
    // Selecting from RDB$DATABASE, Firebird's one-row table, yields exactly one row whether or not
    // the cash book has entries.
    return QStringLiteral("SELECT (SELECT CADCLI.CID FROM CADCLI) CIDADE, (SELECT CADCLI.CLNT1 FROM CADCLI) NOME, "
                          "(SELECT CADCLI.TESN FROM CADCLI) TESO, (SELECT CADCLI.SECN FROM CADCLI) SEC1, "
                          "(SELECT CADCLI.MEXER FROM CADCLI) ANO FROM RDB$DATABASE");
}

// Grouped by the account alone, the engine walks DESCON's key and sums each
// account's entries as they come, without sorting the cash book; CONTA is
// DESCON's key, so each group has one bank.
QString Module::contasSql(const ReportContext &ctx)
{
    // Returns every account, positive or not, because the total needs all of them; the
    // positive-only rule is applied in readSaldos.
    return QStringLiteral("SELECT B.CONTA, MAX(B.BANCO) BANCO, SUM(A.CREDI - A.DEBIT) SALDO, SUM(A.CREDI) CREDI, SUM(A.DEBIT) DEBIT "
                          "FROM DESCON B INNER JOIN ORDCAI A ON A.CONTA = B.CONTA WHERE A.DTLAN <= '") +
           bank::dateLiteral(ctx.DtFim) + QStringLiteral("' AND B.BALCO NOT LIKE '3111%' ") + bank::filterText(ctx, QStringLiteral("B")) +
           QStringLiteral("GROUP BY B.CONTA");
}

QString Module::bancosSql() { return QStringLiteral("SELECT BANCO, NOME FROM BANCOS"); }

namespace {
void cadcliTexts(const Dataset &d, Module::Saldos &s)
{
    // An empty result leaves the five texts at their defaults.
    if (d.isEmpty())
        return;
    s.ANO = d.text(0, QStringLiteral("ANO"));
    s.CIDADE = d.text(0, QStringLiteral("CIDADE"));
    s.NOME = d.text(0, QStringLiteral("NOME"));
    s.SEC1 = d.text(0, QStringLiteral("SEC1"));
    s.TESO = d.text(0, QStringLiteral("TESO"));
}
}

Module::Saldos Module::readSaldos(ReportContext &ctx)
{
    Saldos s;
    cadcliTexts(ctx.db->query(cadcliSql(), {}, QStringLiteral("cdsDados")), s);
    const Dataset contas = ctx.db->query(contasSql(ctx), {}, QStringLiteral("contas"));
    const Dataset bancos = ctx.db->query(bancosSql(), {}, QStringLiteral("bancos"));

    // Only codes present here can enter the banks' list.
    QHash<QString, QString> nomes; // bank code -> name
    for (int r = 0; r < bancos.rowCount(); ++r)
        nomes.insert(bancos.text(r, QStringLiteral("BANCO")), bancos.text(r, QStringLiteral("NOME")));
    // The total: credits less debits of every entry, null without any.
    values::Sum cre, deb;
    QHash<QString, size_t> bancoAt; // bank code -> index in s.bancos
    for (int r = 0; r < contas.rowCount(); ++r) {
        // Every row adds to the total, whatever its bank, so the total matches mainSql's sum over
        // all selected entries.
        const QVariant c = contas.value(r, QStringLiteral("CREDI")), d = contas.value(r, QStringLiteral("DEBIT"));
        cre.add(c);
        deb.add(d);
        // The banks' list holds the banks of BANCOS that have an entry.
        const QVariant banco = contas.value(r, QStringLiteral("BANCO"));
        // Drops null and unregistered codes, mirroring the inner join on BANCOS in banksSql and
        // accountsSql.
        if (banco.isNull() || !nomes.contains(banco.toString()))
            continue;
        auto at = bancoAt.constFind(banco.toString());
        // A bank is appended on its first row with an empty account list. A bank whose accounts
        // are all non-positive stays listed with no accounts, and saldosContasText skips it.
        if (at == bancoAt.constEnd()) {
            at = bancoAt.insert(banco.toString(), s.bancos.size());
            s.bancos.push_back({banco.toString(), nomes.value(banco.toString()), {}});
        }
        const QVariant saldo = contas.value(r, QStringLiteral("SALDO"));
        // Strictly above zero at two decimals, the in-memory form of the HAVING clause.
        if (!saldo.isNull() && Decimal(0, 2) < values::toDecimal(saldo))
            s.bancos[*at].contas.push_back({contas.text(r, QStringLiteral("CONTA")), values::toDecimal(saldo)});
    }
    // Stays null unless both sums received a value. For example, credits of 1500.00 and debits of
    // 200.00 give 1300.00.
    if (cre.v && deb.v)
        s.saldo = QVariant::fromValue(*cre.v - *deb.v);
    // By name (none first), then code; the accounts by code.
    std::sort(s.bancos.begin(), s.bancos.end(),
              [](const Banco &a, const Banco &b) { return a.nome != b.nome ? a.nome < b.nome : a.banco < b.banco; });
    for (Banco &b : s.bancos)
        std::sort(b.contas.begin(), b.contas.end(), [](const Conta &x, const Conta &y) { return x.conta < y.conta; });
    return s;
}

Module::Saldos Module::readWrittenSaldos(ReportContext &ctx)
{
    Saldos s;
    const Dataset cdsDados = ctx.db->query(mainSql(ctx), {}, QStringLiteral("cdsDados"));
    cadcliTexts(cdsDados, s);
    if (!cdsDados.isEmpty())
        s.saldo = cdsDados.value(0, QStringLiteral("SALDO"));
    const Dataset qrAux1 = ctx.db->query(banksSql(ctx), {}, QStringLiteral("qrAux1"));
    // One accountsSql query per bank, in the name order of banksSql.
    for (int b = 0; b < qrAux1.rowCount(); ++b) {
        Banco banco{qrAux1.text(b, QStringLiteral("BANCO")), qrAux1.text(b, QStringLiteral("NOME")), {}};
        Dataset qrAux2 = ctx.db->query(accountsSql(ctx, banco.banco), {}, QStringLiteral("qrAux2"));
        // Puts the accounts in code order, since the query orders only by bank.
        qrAux2.sortBy(QStringLiteral("BANCO;CONTA"));
        for (int i = 0; i < qrAux2.rowCount(); ++i)
            banco.contas.push_back({qrAux2.text(i, QStringLiteral("CONTA")), values::toDecimal(qrAux2.value(i, QStringLiteral("SALDO")))});
        s.bancos.push_back(std::move(banco));
    }
    return s;
}

QString Module::CARREGASALDOCONTAS(ReportContext &ctx) { return saldosContasText(readSaldos(ctx)); }

// The bank counter n rises only on a bank's first account, so banks without accounts take no
// number. That first account opens the numbered sentence and carries the "aberta em nome da
// Prefeitura" remark. Each further account of the same bank appends another ", na conta nº …"
// clause to the same sentence, and a blank line closes the bank.
QString Module::saldosContasText(const Saldos &s)
{
    QString text;
    int n = 0;
    for (const Banco &b : s.bancos) {
        for (size_t i = 0; i < b.contas.size(); ++i) {
            QString observacao;
            if (i == 0) {
                ++n;
                text += QString::number(n) + QStringLiteral("º) que agência local do Banco ") + b.nome + QStringLiteral(" informou existir");
                observacao = QStringLiteral(" aberta em nome da Prefeitura, ");
            }
            // Rounded once to two decimals, so the figure and the words describe the same amount.
            const double saldo = Arredonda(b.contas[i].saldo.toDouble(), 2);
            // Writes to the member component, which is why the method is not const.
            valor_Ext.setValor(saldo);
            text += QStringLiteral(", na conta nº ") + b.contas[i].conta + observacao + QStringLiteral(" um saldo de R$ ") +
                    DisplayFormat::formatNumber(saldo, QStringLiteral("#,0.00")) + QStringLiteral(" (") + valor_Ext.texto() +
                    QStringLiteral(") ");
        }
        if (!b.contas.empty())
            text += QStringLiteral(" no dia, mês e ano acima mencidados;") + QStringLiteral("\n\n");
    }
    return text;
}

QString Module::extensoText(double saldo)
{
    // Values within ±0.005 read as "zero" plus the currency's plural; otherwise the words are of
    // the magnitude, and a negative adds " negativos".
    if (std::abs(saldo) < 0.005)
        return QStringLiteral("zero ") + valor_Ext.moeda().realPlural;
    valor_Ext.setValor(std::abs(saldo));
    return saldo > 0 ? valor_Ext.texto() : valor_Ext.texto() + QStringLiteral(" negativos");
}

Module::Values Module::loadValues(ReportContext &ctx)
{
    // One readSaldos serves both the total and the account listing, so the two come from the same
    // queries.
    const Saldos s = readSaldos(ctx);
    Values v;
    v.ANO = s.ANO;
    v.CIDADE = s.CIDADE;
    v.NOME = s.NOME;
    v.SEC1 = s.SEC1;
    v.TESO = s.TESO;
    // Currency, as every other amount of the term.
    const Decimal saldo = values::toDecimal(s.saldo);
    v.saldo = saldo.toDouble();
    // The total is rounded before formatting; the mask's second section puts a minus on negatives.
    v.SALDO = DisplayFormat::formatNumber(Arredonda(v.saldo, 2), QStringLiteral("#,0.00;-#,0.00"));
    // Only the words; the figures go separately into <SALDO>.
    v.EXTENSO = extensoText(v.saldo);
    v.SALDOS_CONTAS = saldosContasText(s);
    return v;
}

void Module::fillDocument(QTextDocument *doc, const Values &v)
{
    // No marker contains another, so <SALDO> leaves <SALDOS_CONTAS> intact.
    Substitui_Texto(doc, QStringLiteral("<ANO>"), v.ANO);
    Substitui_Texto(doc, QStringLiteral("<CIDADE>"), v.CIDADE);
    Substitui_Texto(doc, QStringLiteral("<NOME>"), v.NOME);
    Substitui_Texto(doc, QStringLiteral("<SALDO>"), v.SALDO);
    Substitui_Texto(doc, QStringLiteral("<EXTENSO>"), v.EXTENSO);
    Substitui_Texto(doc, QStringLiteral("<SEC1>"), v.SEC1);
    Substitui_Texto(doc, QStringLiteral("<TESO>"), v.TESO);
    Substitui_Texto(doc, QStringLiteral("<SALDOS_CONTAS>"), v.SALDOS_CONTAS);
}

// The master is copied on every build, so the working copy always starts from the model before it
// is filled.
void Module::prepareWorkingCopy() const
{
    QFile master(masterPath());
    // Throws the missing-model message whenever the master cannot be opened, not only when it is
    // absent.
    if (!master.open(QIODevice::ReadOnly))
        throw AppError(missingModelMessage());
    const QByteArray data = master.readAll();
    writeFileAtomically(workingPath(), data);
}

rpt::Report Module::builtInLayout(int) const
{
    rpt::Report r(QStringLiteral("relatorio"));
    const double w = bodyWidth(r);
    const double y = addDemonstrativeHeader(r.pageHeader, w);
    r.pageHeader.height = y + 2;
    r.detail.height = 12;
    // Created empty; printReport puts the filled term into it.
    r.detail.richText(QStringLiteral("ppRichView1"), {0, 2, w, 10}, QString()).setFont(QStringLiteral("Times New Roman"), 12).stretching();
    return r;
}

rpt::Report Module::printReport(ReportContext &ctx, const QTextDocument *doc)
{
    // A fresh Module supplies the built-in layout, because this method has no instance of its own.
    rpt::Report r = Module().builtInLayout();
    // As RTF (7-bit text): HTML would lose the paragraph borders.
    r.setText(QStringLiteral("ppRichView1"), QString::fromLatin1(rtf::write(doc)));
    setDemonstrativeHeader(r, ctx, QStringLiteral("Termo de Verificação de Saldos Bancários"), QStringLiteral("Demonstrativo Nº 04"));
    return r;
}

void Module::build(ReportContext &ctx, ReportJob &job)
{
    // Checked before any query, so a missing model fails without touching the database.
    if (!QFileInfo::exists(masterPath()))
        throw AppError(missingModelMessage());
    const Values v = loadValues(ctx);
    prepareWorkingCopy();
    QTextDocument doc;
    // Reads the working copy just made, never the master itself.
    const rtf::ReadResult rr = rtf::readFile(workingPath(), &doc);
    // A damaged model would print a term cut short; the window's editor warns
    // and lets the user see it, a build without a window must stop.
    if (!rr.ok())
        throw AppError(rr.message + QStringLiteral("\r") + masterPath());
    fillDocument(&doc, v);
    QString err;
    // After a build, the working copy holds the filled term.
    if (!rtf::writeFile(&doc, workingPath(), &err))
        throw AppError(err);
    rpt::Report &r = job.add();
    // The job's document information (title, entity) outlives the layout put in.
    const auto info = r.info;
    r = printReport(ctx, &doc);
    r.info = info;
    // Bound by address, so ctx.CdsCargos must outlive the report.
    r.bind(QStringLiteral("Inf_Cargos"), &ctx.CdsCargos);
}

QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    // Lists the three statements readSaldos sends, not the mainSql family.
    return {{QStringLiteral("cdsDados"), cadcliSql()}, {QStringLiteral("contas"), contasSql(ctx)}, {QStringLiteral("bancos"), bancosSql()}};
}

}
