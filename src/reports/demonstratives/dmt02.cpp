/*
 * Builds the cash verification term from one statement: the entity's city, name, treasurer and
 * secretary from CADCLI, plus a balance of cash book entries up to the end date. A calculated
 * EXTENSO field turns that balance into figures and words. The built-in layout merges these fields
 * into a rich-text term. build binds the dataset under the layout's pipeline name and fills the
 * header, and statements reports the same SQL text that openData runs.
 */
#include "dmt02.h"
#include "bankcommon.h"
#include "displayformat.h"
#include "firebird.h"
#include "framework/headers.h"
#include <cmath>

namespace dmt02 {
using namespace reports;

QString Module::sqlText(const ReportContext &ctx)
{
    // The CADCLI values come from scalar subqueries, so the aggregate SUM still returns a single
    // row. SALDO is total credits less total debits. The filter text is appended right after the
    // closing quote of the date, so whatever it returns becomes part of the WHERE clause.
    return QStringLiteral("SELECT (SELECT CADCLI.CID FROM CADCLI) CIDADE, (SELECT CADCLI.CLNT1 FROM CADCLI) NOME,"
                          "(SELECT CADCLI.TESN FROM CADCLI) TESO,(SELECT CADCLI.SECN FROM CADCLI) SEC1,"
                          "SUM(ORDCAI.CREDI)-SUM(ORDCAI.DEBIT) SALDO FROM ORDCAI INNER JOIN DESCON ON "
                          "DESCON.CONTA=ORDCAI.CONTA WHERE DESCON.BALCO LIKE '3111%'   AND ORDCAI.DTLAN<='") +
           bank::dateLiteral(ctx.DtFim) + QStringLiteral("'") + bank::filterText(ctx, QStringLiteral("DESCON"));
}

QString Module::extensoText(double saldo, Extenso &valorExt)
{
    // The three branches share one mask. The zero branch formats the literal 0, so a tiny negative
    // balance never prints with a minus sign.
    const QString mask = QStringLiteral("R$,0.00");
    // Tested before the zero band, so 0.003 takes this branch while -0.003 falls into the zero
    // branch below.
    if (saldo > 0) {
        valorExt.setValor(saldo);
        return DisplayFormat::formatNumber(saldo, mask) + QStringLiteral(" (") + valorExt.texto() + QStringLiteral(")");
    }
    // A balance of exactly zero reads "zero reais" rather than "( negativos)".
    if (std::abs(saldo) < 0.005)
        return DisplayFormat::formatNumber(0, mask) + QStringLiteral(" (zero ") + valorExt.moeda().realPlural + QStringLiteral(")");
    // Extenso is given the magnitude. The sign is carried by the formatted figure and the "
    // negativos" suffix; for example, -12.5 gives the masked -12.5 followed by the words for 12.5
    // and "negativos".
    valorExt.setValor(-saldo);
    return DisplayFormat::formatNumber(saldo, mask) + QStringLiteral(" (") + valorExt.texto() + QStringLiteral(" negativos)");
}

std::shared_ptr<Dataset> Module::openData(ReportContext &ctx)
{
    // The calculated field captures this and writes through the member valor_Ext, so the module
    // must outlive every recalculation of the dataset it returns.
    auto ds = std::make_shared<Dataset>(ctx.db->query(sqlText(ctx), {}, QStringLiteral("CDSDADOS")));
    ds->addCalculatedField(
        QStringLiteral("EXTENSO"), FieldType::String,
        [this](const Dataset &d, int row) { return QVariant(extensoText(d.number(row, QStringLiteral("SALDO")), valor_Ext)); },
        255);
    // Computes EXTENSO for the rows already fetched, before the dataset is handed to the report.
    ds->recalculate();
    return ds;
}

rpt::Report Module::builtInLayout(int) const
{
    rpt::Report r(QStringLiteral("relatorio"));
    r.pipeline = QStringLiteral("CDSDADOS");
    const double w = bodyWidth(r);
    // The header helper returns the bottom of what it drew, and the page header keeps a margin of
    // 2 below it.
    const double y = addDemonstrativeHeader(r.pageHeader, w);
    r.setText(names::anexoLabel, QStringLiteral("ANEXO II - Demonstrativos"));
    r.pageHeader.height = y + 2;

    // The term with the fields merged in; a user edits its wording (and its
    // fixed dates) in the designer.
    const QString p = QStringLiteral("<p align=\"justify\" style=\"text-indent:45px; margin-bottom:12px\">");
    // The field names are written as &lt;…&gt; entities so the HTML parser keeps them as visible
    // <CIDADE>, <SEC1>, <TESO> and <EXTENSO> text instead of treating them as tags.
    const QString html =
        QStringLiteral("<html><body style=\"font-family:Helvetica; font-size:12pt\">") + p +
        QStringLiteral("Aos 31 dias do mês de dezembro de 2004, designados pelo Sr. Prefeito Municipal de &lt;CIDADE&gt; , "
                       "os servidores abaixo assinados &lt;SEC1&gt; e __________________________________ procederam à "
                       "verificação do dinheiro (moeda corrente do País) existente no dia mencionado em poder e sob a guarda "
                       "do Tesoureiro da Prefeitura, Sr. &lt;TESO&gt;, havendo constatado que o numerário é da ordem de "
                       "&lt;EXTENSO&gt; e que em tal importância não se inclui nenhum papel ou documento da espécie dos vales "
                       "ou cautelas, consistindo única e exclusivamente em papel-moeda em circulação. O referido é verdade, e "
                       "por esta declaração se responsabilizam os signatários, inclusive o próprio Tesoureiro, que também "
                       "afirma em sinal de sua concordância.</p>") +
        p +
        QStringLiteral("Este documento é feito em cinco vias do mesmo teor, destinadas: a primeira, à documentação do "
                       "tesoureiro; a segunda, ao arquivo da Prefeitura; a terceira, ao Prefeito; a quarta, à anexação ao "
                       "balancete mensal de dezembro de 2004 e a quinta, a encaminhamento ao Tribunal de Contas, com "
                       "expediente do Prefeito.</p>") +
        p + QStringLiteral("Prefeitura Municipal de &lt;CIDADE&gt;, em 31 de dezembro de 2004.</p>") + p +
        QStringLiteral("VERIFICADORES<br><br>1º Secretário: &lt;SEC1&gt;<br><br>2º Secretário: "
                       "___________________________________________</p></body></html>");
    r.detail.height = 20;
    // The block starts 14 high inside a detail of 20, and stretching lets it grow with the term's
    // text.
    r.detail.richText(QStringLiteral("ppDBRichText1"), {0, 4, w, 14}, html).setFont(QStringLiteral("Helvetica"), 12).stretching();
    return r;
}

void Module::build(ReportContext &ctx, ReportJob &job)
{
    auto data = openData(ctx);
    rpt::Report &r = job.add();
    // The pipeline name matches r.pipeline of the built-in layout, so both the layout and a
    // designer template find the data.
    r.bind(QStringLiteral("CDSDADOS"), data);
    setDemonstrativeHeader(r, ctx, QStringLiteral("Termo de Verificação de Saldo em Caixa"), QStringLiteral("Demonstrativo Nº 02"));
}

// The same text openData sends, under the dataset's name.
QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    return {{QStringLiteral("CDSDADOS"), sqlText(ctx)}};
}

}
