/*
 * Builds the four quadros of Demonstrativo XXIV as editable table descriptions and runs them as
 * one report module. quadro(n) picks quadro n's file, fields, default rows, grid and printed
 * columns. The Module constructor creates one editable::Module per quadro, and setDataFolder,
 * builtInLayout, build and statements pass their work on to those modules. build copies the first
 * report each quadro builds into the shared job, one section per quadro, and stops after two
 * quadros when the context's tag is 1.
 */
#include "legislativo.h"
#include <algorithm>

namespace dmt24 {
namespace {
using DF = datapacket::Field;
using reports::HeadCell;
using reports::TableColumn;
constexpr auto L = rpt::Align::Left;
constexpr auto C = rpt::Align::Center;
constexpr auto R = rpt::Align::Right;

// A preset row holds a code, the caption typed in the grid, and sql and tot texts that stay empty
// unless given. A row with a tot lists other rows' codes joined by '+'; row 6, for example, lists
// 7, 8 and 9.
struct Default {
    int cod;
    const char *campo;
    const char *sql = "";
    const char *tot = "";
};

// Quadro 1's rows: most carry a filter over codre in sql, while rows 6 and 10 carry a tot instead,
// naming rows 7 to 9 and 11 to 15.
const QList<Default> kQuadro1 = {
    {1, "RECEITA TRIBUTÁRIA PRÓPRIA",
     "codre like '111%' and not like '1112.02% ' and not like '1113.05% ' and not like '1112.08% ' "},
    {2, "IPTU", "codre like '1112.02%' "},
    {3, "ISS", "codre like '1113.05%' "},
    {4, "ITBI (inter vivos)", "codre like '1112.08%' "},
    {5, "Dívida Ativa Tributária (impostos,Multas e Juros)",
     "codre like '1911.38%' and codre like '1911.39%' and codre like '1911.40%' and codre like '1913.11%' and codre like "
     "'1913.12%' and codre like '1913.13%' and codre like '1931.11%' and codre like '1931.12%' and codre like '1931.13%' "},
    {6, "TRANSFERÊNCIAS-ESTADO", "", "7+8+9+"},
    {7, "ICMS", "codre like '1722.01.01%' "},
    {8, "IPVA", "codre like '1722.01.02%' "},
    {9, "IPI - Exportação", "codre like '1722.01.04%' "},
    {10, "TRANSFERÊNCIAS DA UNIÃO", "", "11+12+13+14+15+"},
    {11, "FPM", "codre like '1721.01.02%' "},
    {12, "ITR", "codre like '1721.01.05%' "},
    {13, "Outras Transferências União - Imposto s/Ouro", "codre like '1721.01.32%' "},
    {14, "ICMS Dês. - Lei Complementar nº 87/96", "codre like '1721.09.01%' "},
    {15, "IRRF", "codre like '1112.04.31%' and codre like '1112.04.34%' "},
};

// Numbers the captions from 1 in list order and leaves sql and tot empty, so the three captions of
// kQuadro2 get codes 1, 2 and 3.
QList<Default> numbered(const QList<const char *> &campos)
{
    QList<Default> rows;
    for (const char *c : campos)
        rows.append({int(rows.size()) + 1, c});
    return rows;
}

const QList<Default> kQuadro2 = numbered({"RECEITA TRIBUTÁRIA E TRANSFERÊNCIAS (total quadro 1) - A",
                                          "Teto Constitucional (percentual de A- arts.29-A, incisos I a IV, e 168, CF)",
                                          "Repasse Efetivo (comprovado)"});
const QList<Default> kQuadro3 = numbered(
    {"Subsídios dos Vereadores", "Pessoal Civil", "Obrigações Patronais (FGTS e INSS)",
     "Convocação Extraordinária (inciso II do § 6º do art.57 CF/88)", "Outras Despesas de Pessoal (art.18, parágrafo 1º da LRF)",
     "Outras Despesas (material, serviços e investimentos)", "(-) inativos", "DESPESA TOTAL DO PODER LEGISLATIVO (A)",
     "RECEITA TRIBUTÁRIA E TRANSFERÊNCIAS (total quadro 1) - B",
     "Despesa Total da Câmara - Limite Legal - percentual de B - art. 29-A, inciso I a IV CF/88 e art. 1º, IN 004/2001 - TCE/CV",
     "Limite Apurado (A/B)"});
const QList<Default> kQuadro4 = numbered(
    {"Subsídios dos Vereadores", "Pessoal Civil", "Outras Despesas de Pessoal (art. 18, parágrafo 1º da LRF)",
     "(-) Obrigações Patronais*", "(-) Inativos", "DESPESA TOTAL COM A FOLHA DE PAGAMENTO (A)", "TOTAL DO REPASSE (B)",
     "Despesa Total com Folha de Pagamento da Câmara - Limite Legal - 70% de B - (art. 29-A,§ 1º da CF e art. 5º da IN "
     "004/2001 do TCE/CV)",
     "Limite Apurado (A/B)"});
}

editable::Description quadro(int n)
{
    // The file name takes n, so quadro 3 reads TCECVDESPESLEGISQ3.XML. Any n other than 1, 2 or 3
    // gets quadro 4's rows and headings below.
    editable::Description d = editable::typedTable(
        QStringLiteral("TFDMT24"), QStringLiteral("   DMT 24 - Despesa Total do Poder Legislativo"),
        QStringLiteral("TCECVDESPESLEGISQ%1.XML").arg(n), QStringLiteral("T24.RTM"),
        QStringLiteral("Despesa Total do Poder Legislativo"), QStringLiteral("Demonstrativo Nº 24"), 9, 9, 4.5);
    d.landscape = true;
    d.wordWrap = true;
    d.fields = {DF::integer("COD"), DF::fixedText("SQL", 256), DF::fixedText("TOT", 256), DF::fixedText("CAMPO", 256),
                DF::real("VALOR")};
    // Only quadro 2 has the PERCENT field, grid column and printed column.
    if (n == 2)
        d.fields << DF::integer("PERCENT");
    const QList<Default> &rows = n == 1 ? kQuadro1 : n == 2 ? kQuadro2 : n == 3 ? kQuadro3 : kQuadro4;
    for (const Default &r : rows) {
        // The values follow the field order COD, SQL, TOT, CAMPO, VALOR, and every amount starts
        // at zero.
        QVariantList v{r.cod, QString::fromUtf8(r.sql), QString::fromUtf8(r.tot), QString::fromUtf8(r.campo), 0.0};
        // Empty texts are stored as no value, as the grid stores them.
        for (int i : {1, 2})
            if (v[i].toString().isEmpty())
                v[i] = QVariant();
        d.presetRows << v;
    }
    // The grid shows only CAMPO and VALOR, while COD, SQL and TOT are kept in the stored rows.
    d.grid = {{"CAMPO", 80, "CAMPO"}, {"VALOR", 18, "VALOR"}};
    // Quadro 2 prints VALOR without a mask; the other quadros print two decimals with thousands
    // separators.
    const QString mask = n == 2 ? QString() : QStringLiteral("#,0.00;-#,0.00");
    d.table.columns = {TableColumn(170, "CAMPO", {}, L, true), TableColumn(40, "VALOR", mask, R)};
    if (n == 2) {
        d.grid.append({"PERCENT", 6, "%"});
        d.table.columns.push_back(TableColumn(20, "PERCENT", {}, C));
    }
    d.banner = QStringLiteral("QUADRO %1").arg(n);
    switch (n) {
    case 1:
        d.bannerNotes = {"RECEITA TRIBUTÁRIA E TRANSFERÊNCIAS CONSTITUCIONAIS *", "(art. 153, § 5º e arts. 158 e 159 CF/88)"};
        d.table.heads = {HeadCell(0, 0, {"RECEITA DE IMPOSTOS E TRANSFERÊNCIAS"}), HeadCell(0, 1, {"TOTAL APURADO"})};
        break;
    case 2:
        d.bannerNotes = {"REPASSE", "(arts. 29-A, incisos I a IV, e 168, CF )"};
        d.table.heads = {HeadCell(0, 0, {"ESPECIFICAÇÃO"}), HeadCell(0, 1, {"VALOR"}), HeadCell(0, 2, {"%"})};
        break;
    case 3:
        d.bannerNotes = {"PERCENTUAL DE APLICAÇÃO DA DESPESA TOTAL DO PODER LEGISLATIVO", "(arts. 29-A, incisos I a IV, CF/88 )"};
        d.table.heads = {HeadCell(0, 0, {"ESPECIFICAÇÃO"}), HeadCell(0, 1, {"VALOR"})};
        break;
    default:
        d.bannerNotes = {"PERCENTUAL DE APLICAÇÃO COM FOLHA DE PAGAMENTO", "(arts. 29-A, § 1º , CF/88 )"};
        d.table.heads = {HeadCell(0, 0, {"DESPESA COM FOLHA DE PAGAMENTO"}), HeadCell(0, 1, {"VALOR"})};
        break;
    }
    return d;
}

// m_q[i] holds quadro i + 1, so index 0 is quadro 1.
Module::Module()
{
    for (int i = 0; i < kQuadros; ++i)
        m_q[i] = std::make_unique<editable::Module>(quadro(i + 1));
}

void Module::setDataFolder(const QString &folder)
{
    for (auto &q : m_q)
        q->setDataFolder(folder);
}

// An out-of-range index is clamped: 7 gives quadro 4 and -1 gives quadro 1.
rpt::Report Module::builtInLayout(int templateIndex) const
{
    return m_q.at(std::clamp(templateIndex, 0, kQuadros - 1))->builtInLayout();
}

void Module::build(ReportContext &ctx, reports::ReportJob &job)
{
    // XXIV A: the revenue and the transfer only.
    const bool a = ctx.tag == 1;
    // Tag 1 prints quadros 1 and 2 only; any other tag prints all four.
    const int count = a ? 2 : kQuadros;
    for (int i = 0; i < count; ++i) {
        // Each quadro is a section of its own, on a new page.
        reports::ReportJob one(*m_q[i], ctx, QString());
        m_q[i]->build(ctx, one);
        // The quadro builds into a job of its own, and its first report is then copied into slot i
        // of the caller's job, so that build must add at least one report.
        rpt::Report &r = job.add(i);
        rpt::Report &built = *one.reports().front();
        r = built;
        // For XXIV A only the Tit2 text changes; the rest of the copied layout stays as the quadro
        // built it.
        if (a)
            r.setText(QStringLiteral("Tit2"), QStringLiteral("Demonstrativo Nº 24A"));
    }
}

// Statements come from quadro 1 alone.
QList<reports::Statement> Module::statements(const ReportContext &ctx) const { return m_q[0]->statements(ctx); }
}
