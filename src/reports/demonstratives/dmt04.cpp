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
#include <QSaveFile>
#include <QTextDocument>
#include <cmath>

namespace dmt04 {
using namespace reports;

QStringList Module::placeholders()
{
    return {QStringLiteral("<ANO>"),  QStringLiteral("<CIDADE>"), QStringLiteral("<EXTENSO>"), QStringLiteral("<NOME>"),
            QStringLiteral("<SALDO>"), QStringLiteral("<SEC1>"),  QStringLiteral("<TESO>"),    QStringLiteral("<SALDOS_CONTAS>")};
}

QString Module::folder() const
{
    QString f = tdFolder.isEmpty() ? Retorna_Diretorio(QStringLiteral("TD")) : tdFolder;
    if (!f.isEmpty() && !f.endsWith(u'/') && !f.endsWith(u'\\'))
        f += u'/';
    return f;
}
QString Module::masterPath() const { return folder() + kModel; }
QString Module::workingPath() const { return folder() + kWorkingCopy; }

QString Module::missingModelMessage() const
{
    return QStringLiteral("Arquivo não Encontrado:\r") + folder() + kModel + QStringLiteral("\r\rFaça uma Atualização do Módulo GULMIR");
}

QString Module::mainSql(const ReportContext &ctx)
{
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
    return QStringLiteral("SELECT DISTINCT C.NOME, B.BANCO FROM ORDCAI A INNER JOIN DESCON B ON B.CONTA = A.CONTA "
                          "INNER JOIN BANCOS C ON C.BANCO = B.BANCO WHERE A.DTLAN <= '") +
           bank::dateLiteral(ctx.DtFim) + QStringLiteral("' AND B.BALCO NOT LIKE '3111%' ") + bank::filterText(ctx, QStringLiteral("B")) +
           QStringLiteral("ORDER BY C.NOME");
}

QString Module::accountsSql(const ReportContext &ctx, const QString &banco)
{
    return QStringLiteral("SELECT C.BANCO, A.CONTA, SUM((A.CREDI - A.DEBIT)) AS SALDO FROM ORDCAI A INNER JOIN DESCON B "
                          "ON B.CONTA = A.CONTA INNER JOIN BANCOS C ON C.BANCO = B.BANCO WHERE A.DTLAN <= '") +
           bank::dateLiteral(ctx.DtFim) + QStringLiteral("' ") + QStringLiteral("AND B.BALCO NOT LIKE '3111%' ") +
           QStringLiteral("AND B.BANCO = '") + sql::quote(banco) + QStringLiteral("' ") + bank::filterText(ctx, QStringLiteral("B")) +
           QStringLiteral("GROUP BY C.BANCO, A.CONTA ") + QStringLiteral("HAVING SUM((A.CREDI - A.DEBIT)) > 0 ") +
           QStringLiteral("ORDER BY C.BANCO");
}

QString Module::CARREGASALDOCONTAS(ReportContext &ctx)
{
    QString text;
    const Dataset qrAux1 = ctx.db->query(banksSql(ctx), {}, QStringLiteral("qrAux1"));
    int n = 0;
    QString anterior;
    for (int b = 0; b < qrAux1.rowCount(); ++b) {
        Dataset qrAux2 = ctx.db->query(accountsSql(ctx, qrAux1.text(b, QStringLiteral("BANCO"))), {}, QStringLiteral("qrAux2"));
        // The accounts of a bank in a steady order.
        qrAux2.sortBy(QStringLiteral("BANCO;CONTA"));
        for (int i = 0; i < qrAux2.rowCount(); ++i) {
            const QString banco = qrAux2.text(i, QStringLiteral("BANCO"));
            QString observacao;
            if (banco != anterior) {
                ++n;
                text += QString::number(n) + QStringLiteral("º) que agência local do Banco ") + qrAux1.text(b, QStringLiteral("NOME")) +
                        QStringLiteral(" informou existir");
                observacao = QStringLiteral(" aberta em nome da Prefeitura, ");
            }
            const double saldo = Arredonda(qrAux2.number(i, QStringLiteral("SALDO")), 2);
            valor_Ext.setValor(saldo);
            text += QStringLiteral(", na conta nº ") + qrAux2.text(i, QStringLiteral("CONTA")) + observacao +
                    QStringLiteral(" um saldo de R$ ") + DisplayFormat::formatNumber(saldo, QStringLiteral("#,0.00")) +
                    QStringLiteral(" (") + valor_Ext.texto() + QStringLiteral(") ");
            anterior = banco;
        }
        if (qrAux2.rowCount() > 0)
            text += QStringLiteral(" no dia, mês e ano acima mencidados;") + QStringLiteral("\n\n");
    }
    return text;
}

QString Module::extensoText(double saldo)
{
    if (std::abs(saldo) < 0.005)
        return QStringLiteral("zero ") + valor_Ext.moeda().realPlural;
    valor_Ext.setValor(std::abs(saldo));
    return saldo > 0 ? valor_Ext.texto() : valor_Ext.texto() + QStringLiteral(" negativos");
}

Module::Values Module::loadValues(ReportContext &ctx)
{
    const Dataset cdsDados = ctx.db->query(mainSql(ctx), {}, QStringLiteral("cdsDados"));
    Values v;
    if (cdsDados.isEmpty())
        return v;
    v.ANO = cdsDados.text(0, QStringLiteral("ANO"));
    v.CIDADE = cdsDados.text(0, QStringLiteral("CIDADE"));
    v.NOME = cdsDados.text(0, QStringLiteral("NOME"));
    v.SEC1 = cdsDados.text(0, QStringLiteral("SEC1"));
    v.TESO = cdsDados.text(0, QStringLiteral("TESO"));
    // Currency, as every other amount of the term.
    const Decimal saldo = values::toDecimal(cdsDados.value(0, QStringLiteral("SALDO")));
    v.saldo = saldo.toDouble();
    v.SALDO = DisplayFormat::formatNumber(Arredonda(v.saldo, 2), QStringLiteral("#,0.00;-#,0.00"));
    v.EXTENSO = extensoText(v.saldo);
    v.SALDOS_CONTAS = CARREGASALDOCONTAS(ctx);
    return v;
}

void Module::fillDocument(QTextDocument *doc, const Values &v)
{
    Substitui_Texto(doc, QStringLiteral("<ANO>"), v.ANO);
    Substitui_Texto(doc, QStringLiteral("<CIDADE>"), v.CIDADE);
    Substitui_Texto(doc, QStringLiteral("<NOME>"), v.NOME);
    Substitui_Texto(doc, QStringLiteral("<SALDO>"), v.SALDO);
    Substitui_Texto(doc, QStringLiteral("<EXTENSO>"), v.EXTENSO);
    Substitui_Texto(doc, QStringLiteral("<SEC1>"), v.SEC1);
    Substitui_Texto(doc, QStringLiteral("<TESO>"), v.TESO);
    Substitui_Texto(doc, QStringLiteral("<SALDOS_CONTAS>"), v.SALDOS_CONTAS);
}

void Module::prepareWorkingCopy() const
{
    QFile master(masterPath());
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
    r.detail.richText(QStringLiteral("ppRichView1"), {0, 2, w, 10}, QString()).setFont(QStringLiteral("Times New Roman"), 12).stretching();
    return r;
}

rpt::Report Module::printReport(ReportContext &ctx, const QTextDocument *doc)
{
    rpt::Report r = Module().builtInLayout();
    r.setText(QStringLiteral("ppRichView1"), doc->toHtml());
    setDemonstrativeHeader(r, ctx, QStringLiteral("Termo de Verificação de Saldos Bancários"), QStringLiteral("Demonstrativo Nº 04"));
    return r;
}

void Module::build(ReportContext &ctx, ReportJob &job)
{
    if (!QFileInfo::exists(masterPath()))
        throw AppError(missingModelMessage());
    const Values v = loadValues(ctx);
    prepareWorkingCopy();
    QTextDocument doc;
    const rtf::ReadResult rr = rtf::readFile(workingPath(), &doc);
    // A damaged model would print a term cut short; the window's editor warns
    // and lets the user see it, a build without a window must stop.
    if (!rr.ok())
        throw AppError(rr.message + QStringLiteral("\r") + masterPath());
    fillDocument(&doc, v);
    QString err;
    if (!rtf::writeFile(&doc, workingPath(), &err))
        throw AppError(err);
    rpt::Report &r = job.add();
    // The job's document information (title, entity) outlives the layout put in.
    const auto info = r.info;
    r = printReport(ctx, &doc);
    r.info = info;
    r.bind(QStringLiteral("Inf_Cargos"), &ctx.CdsCargos);
}

QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    return {{QStringLiteral("cdsDados"), mainSql(ctx)}, {QStringLiteral("qrAux1"), banksSql(ctx)},
            {QStringLiteral("qrAux2"), accountsSql(ctx, QStringLiteral("001"))}};
}

}
