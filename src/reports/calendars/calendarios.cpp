/*
 * The shared heading of the calendar reports, plus the layouts of Anexo II and of Anexos III and
 * IV. Anexo II is a fixed list of documents rendered as HTML rich text; III and IV are a blank
 * ruled grid. addHeading draws the framed block into a page header band. setHeading fills its
 * title, logo and entity name through setDemonstrativeHeader, and headingStatements lists the logo
 * and client queries those fills read. Each build only adds the report and sets the heading,
 * querying no accounting data.
 */
#include "calendarios.h"
#include "firebird.h"
#include "framework/headers.h"
#include <cmath>

namespace calendarios {

using namespace reports;

double addHeading(rpt::Band &h, double width, const QString &anexo)
{
    const QString arial = QStringLiteral("Arial");
    // Width of the right-hand block with page number, instruction and anexo caption; the middle
    // texts span width − 27 − 62.
    const double right = 62; // the corner block
    h.box(QStringLiteral("shpCabecalho"), {0, 0, width, 24}, 0.75);
    h.dbImage(names::logo, {1.5, 1.5, 24, 21}, QStringLiteral("LOGO"), QStringLiteral("qrLogo")).hidden();
    h.dbText(names::CLNT1, {27, 3, width - 27 - right, 6}, QStringLiteral("CLNT1"), QStringLiteral("qrCliente"))
        .setFont(arial, 12, true)
        .center();
    // Tit1 starts empty and wraps, stretching the band when setHeading gives it a long title.
    h.label(names::Tit1, {27, 11, width - 27 - right, 5}, QString()).setFont(arial, 10, true).center().wrap().stretching();
    h.vline(QStringLiteral("lnCanto"), width - right, 0, 24, 0.5);
    h.label(QStringLiteral("lblPaginaRotulo"), {width - right + 2, 2, right - 4, 4}, QStringLiteral("Página"))
        .setFont(arial, 7)
        .right();
    h.system(names::pageNumber, {width - right + 2, 6, right - 4, 4}, rpt::SystemVarType::PageNumber).setFont(arial, 8).right();
    h.label(QStringLiteral("lblInstrucao"), {width - right + 2, 12, right - 4, 4.5}, QStringLiteral("Instrução Normativa- TCE/CV Nº 009/2005"))
        .setFont(arial, 7.5, true)
        .right();
    h.label(names::anexoLabel, {width - right + 2, 17.5, right - 4, 4.5}, anexo).setFont(arial, 10, true).right();
    // The frame is 24 high; 27 leaves a 3 mm gap before whatever the caller draws next.
    const double y = 27;
    // The band only grows: a header already taller than 27 keeps its height.
    if (h.height < y)
        h.height = y;
    return y;
}

void setHeading(rpt::Report &r, ReportContext &ctx, const QString &tit1)
{
    // Same datasets and logo rule as the demonstratives' heading.
    setDemonstrativeHeader(r, ctx, tit1, QString());
}

QList<reports::Statement> headingStatements()
{
    return {{QStringLiteral("qrLogo"), QStringLiteral("select * from logo")},
            {QStringLiteral("qrCliente"), QStringLiteral("select * from cadcli")}};
}

}

namespace fcanx2 {

namespace {
// Passed as the heading's Tit1 by build.
const QString kTitulo = QStringLiteral("Documentos que Compõem a Prestação de Contas do Presidente da Câmara de Vereadores");

struct Item {
    const char *numero;
    QStringList texto; // the item's lines, as broken by hand
    QStringList subitens;
};

// Built once on first call as a function-local static and returned by reference.
const QList<Item> &itens()
{
    static const QList<Item> list = {
        {"I", {"Demonstrativo da despesa total do Poder Legislativo, nos termos do art. 29-A da",
               "Constituição Federal, na forma do Demonstrativo nº 24 do Anexo I desta Instrução;"}, {}},
        {"II", {"Relatório sobre a gestão orçamentária, financeira e patrimonial da Câmara",
                "Municipal no exercício;"}, {}},
        {"III", {"Demonstrativo da execução orçamentária da despesa, mês a mês;"}, {}},
        {"IV", {"Relação dos créditos adicionais abertos para a Câmara Municipal no exercício,",
                "com os atos que os autorizaram;"}, {}},
        {"V", {"Comprovantes dos repasses financeiros recebidos do Poder Executivo, mês a mês;"}, {}},
        {"VI", {"Documentos relativos aos estágios da despesa pública:"},
         {"a) processos licitatórios e de dispensa ou inexigibilidade de licitação;", "b) notas de empenho;",
          "c) ordens de pagamento;"}},
        {"VII", {"Livros Diário e Razão;"}, {}},
        {"VIII", {"Extratos bancários, acompanhados das respectivas conciliações;"}, {}},
        {"IX", {"Relação dos empenhos inscritos em Restos a Pagar em 31 de dezembro;"}, {}},
        {"X", {"Relação dos bens móveis e imóveis da Câmara Municipal;"}, {}},
        {"XI", {"Lei que fixou a remuneração dos Vereadores;"}, {}},
        {"XII", {"Plano de cargos e carreiras dos servidores da Câmara Municipal;"}, {}},
        {"XIII", {"Relatórios de Gestão Fiscal de que trata a Lei Complementar n.º 101, de 4 de",
                  "maio de 2000;"}, {}},
        {"XIV", {"Relatório do contabilista responsável sobre a regularidade dos registros",
                 "contábeis, atestando:"},
         {"a) a escrituração em dia dos livros contábeis;", "b) a conformidade dos saldos com os extratos bancários;",
          "c) o registro dos bens patrimoniais;",
          "d) o recolhimento das contribuições previdenciárias e das retenções efetuadas."}},
    };
    return list;
}

QString escaped(const QString &s) { return s.toHtmlEscaped(); }
} // namespace

QStringList linhas()
{
    QStringList out;
    // Indents: ten blanks before an item's numeral, three before its continuation lines, thirteen
    // before sub-items.
    const QString dez(10, u' '), tres(3, u' '), sub(13, u' ');
    for (qsizetype i = 0; i < itens().size(); ++i) {
        const Item &it = itens().at(i);
        // A blank line only between items, none before the first or after the last.
        if (i > 0)
            out << QString();
        for (qsizetype k = 0; k < it.texto.size(); ++k)
            out << (k == 0 ? dez + QString::fromLatin1(it.numero) + QStringLiteral(" - ") : tres) + it.texto.at(k);
        for (const QString &s : it.subitens)
            out << sub + s;
    }
    return out;
}

rpt::Report Module::builtInLayout(int) const
{
    rpt::Report r(QStringLiteral("relatorio"));
    r.paper = rpt::Paper::a4();
    const double w = reports::bodyWidth(r);
    r.pageHeader.height = calendarios::addHeading(r.pageHeader, w, QStringLiteral("ANEXO II"));
    // Fixed text: every line its own paragraph, blanks kept as typed.
    QString html = QStringLiteral("<html><body style=\"font-family:Helvetica; font-size:12pt\">");
    for (const QString &l : linhas())
        html += QStringLiteral("<p style=\"white-space:pre; margin:0\">") + (l.isEmpty() ? QStringLiteral("&nbsp;") : escaped(l)) +
                QStringLiteral("</p>");
    html += QStringLiteral("</body></html>");
    // The band's 12 mm hold the 8 mm rich text at y 4; the text is marked stretching so it can
    // grow with the full list.
    r.detail.height = 12;
    r.detail.richText(QStringLiteral("ppRichText1"), {0, 4, w, 8}, html).setFont(QStringLiteral("Helvetica"), 12).stretching();
    return r;
}

void Module::build(ReportContext &ctx, reports::ReportJob &job)
{
    rpt::Report &r = job.add();
    // No data is bound: the page carries only the heading and the fixed text.
    calendarios::setHeading(r, ctx, kTitulo);
}

}

namespace fcanx3 {

rpt::Report gridLayout()
{
    rpt::Report r(QStringLiteral("relatorio"));
    r.paper = rpt::Paper::a4();
    r.paper.landscape = true;
    const double w = reports::bodyWidth(r);
    // Empty anexo caption here; build sets it from caption(), which lets III and IV share the
    // layout.
    double y = calendarios::addHeading(r.pageHeader, w, QString());
    // PRAZO (MÊS, DIA) | COMPROMISSO | BASE LEGAL | OBRIGADOS
    const double cMes = 22, cDia = 14, cBase = 60, cObr = 50;
    // COMPROMISSO takes what is left: w − 22 − 14 − 60 − 50 = w − 146.
    const double cComp = w - cMes - cDia - cBase - cObr;
    // x1 to x4 are the left edges of DIA, COMPROMISSO, BASE LEGAL and OBRIGADOS.
    const double x1 = cMes, x2 = x1 + cDia, x3 = x2 + cComp, x4 = x3 + cBase;
    const QString arial = QStringLiteral("Arial");
    rpt::Band &h = r.pageHeader;
    h.box(QStringLiteral("shpColunas"), {0, y, w, 12}, 0.75);
    h.label(QStringLiteral("lblPrazo"), {0, y + 1, x2, 4.5}, QStringLiteral("PRAZO")).setFont(arial, 9, true).center();
    h.hline(QStringLiteral("lnPrazo"), 0, y + 6, x2, 0.5);
    h.label(QStringLiteral("lblMes"), {0, y + 7, x1, 4.5}, QStringLiteral("MÊS")).setFont(arial, 9, true).center();
    h.label(QStringLiteral("lblDia"), {x1, y + 7, cDia, 4.5}, QStringLiteral("DIA")).setFont(arial, 9, true).center();
    h.vline(QStringLiteral("lnMes"), x1, y + 6, 6, 0.5);
    h.label(QStringLiteral("lblCompromisso"), {x2, y + 4, cComp, 4.5}, QStringLiteral("COMPROMISSO")).setFont(arial, 9, true).center();
    h.label(QStringLiteral("lblBase"), {x3, y + 4, cBase, 4.5}, QStringLiteral("BASE LEGAL")).setFont(arial, 9, true).center();
    h.label(QStringLiteral("lblObrigados"), {x4, y + 4, cObr, 4.5}, QStringLiteral("OBRIGADOS")).setFont(arial, 9, true).center();
    for (double x : {x2, x3, x4})
        h.vline(QStringLiteral("lnCab%1").arg(int(x)), x, y, 12, 0.5);
    y += 12;
    h.height = y;

    // The body: empty rows, ruled, down to the foot of the page.
    const double linha = 8;
    // As many whole 8 mm rows as fit below the header with 2 mm to spare; floor drops a partial
    // row. Example: 150 mm of room gives floor(148 / 8) = 18 rows.
    const double rows = std::floor((r.paper.pageHeight() - r.paper.marginTop - r.paper.marginBottom - y - 2) / linha);
    r.detail.height = rows * linha;
    // Rules at the foot of each row (8, 16, …); the vertical rules run the full rows × 8 height.
    for (int i = 1; i <= int(rows); ++i)
        r.detail.hline(QStringLiteral("lnLinha%1").arg(i), 0, i * linha, w, 0.25);
    for (double x : {0.0, x1, x2, x3, x4, w})
        r.detail.vline(QStringLiteral("lnCol%1").arg(int(x)), x, 0, rows * linha, 0.5);
    return r;
}

void Module::build(ReportContext &ctx, reports::ReportJob &job)
{
    rpt::Report &r = job.add();
    // Fills the caption that addHeading left empty in gridLayout.
    r.setText(reports::names::anexoLabel, caption());
    calendarios::setHeading(r, ctx, description());
}

}
