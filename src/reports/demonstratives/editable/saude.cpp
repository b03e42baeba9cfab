/*
 * Describes the editable health and education demonstratives XVII to XXI A as data. Each
 * description() fills an editable::Description with its file, report template, typed fields, grid
 * columns, printed columns and heading cells. base sets what they all share: landscape paper and
 * wrapped text. vehicles builds the four vehicle variants from two flags, where education adds the
 * teaching-level header text and rented adds the owner column. Each printed heading is two rows
 * deep, with cells of rowSpan 2 standing beside a top group cell and the cells split under it.
 */
#include "saude.h"

namespace {
using DF = datapacket::Field;
using reports::HeadCell;
using reports::TableColumn;
constexpr auto L = rpt::Align::Left;
constexpr auto C = rpt::Align::Center;
constexpr auto R = rpt::Align::Right;

// Passes the identifiers and titles through to editable::typedTable with the same size arguments
// for every demonstrative here, then turns the page sideways and wraps long texts.
editable::Description base(const QString &id, const QString &panel, const QString &file, const QString &rtm, const QString &tit1,
                           const QString &tit2)
{
    editable::Description d = editable::typedTable(id, panel, file, rtm, tit1, tit2, 8, 8, 4.5);
    d.wordWrap = true;
    d.landscape = true;
    return d;
}

// Header texts typed above the grid. Every demonstrative built by vehicles shows the budget unit,
// and the education ones also show the teaching level.
const editable::HeaderText kUnidade{QStringLiteral("EdUn"), QStringLiteral("Unidade Orçamentária"), QStringLiteral("ppLUniOrc")};
const editable::HeaderText kNivel{QStringLiteral("EdEn"), QStringLiteral("Nível de Ensino"), QStringLiteral("ppLNEns")};

// The four vehicle demonstratives share fields, grid and columns; the
// rented ones add the owner's heading, with no field beneath it.
editable::Description vehicles(const QString &id, const QString &panel, const QString &file, const QString &rtm,
                               const QString &tit1, const QString &tit2, bool education, bool rented)
{
    editable::Description d = base(id, panel, file, rtm, tit1, tit2);
    // All seven fields are text, LOTACAO included, so each grid column takes free text.
    d.fields = {DF::fixedText("MODELO", 256),    DF::fixedText("PLACA", 256),    DF::fixedText("RENAVAN", 256),
                DF::fixedText("ATIVIDADE", 256), DF::fixedText("PERCURSO", 256), DF::fixedText("LOTACAO", 256),
                DF::fixedText("TIPO", 256)};
    d.grid = {{"MODELO", 30, "Modelo"},       {"PLACA", 10, "Placa"},       {"RENAVAN", 20, "Renavan"},
              {"ATIVIDADE", 20, "Atividade"}, {"PERCURSO", 20, "Percurso"}, {"LOTACAO", 10, "Lotação"},
              {"TIPO", 18, "Tipo de Combustivel"}};
    d.headerTexts = {kUnidade};
    if (education)
        d.headerTexts << kNivel;
    // The printed widths, in mm, sum to 226; with the owner column the table is 264 wide.
    d.table.columns = {TableColumn(48, "MODELO", {}, L, true),    TableColumn(22, "PLACA", {}, L, true),
                       TableColumn(30, "RENAVAN", {}, L, true),   TableColumn(40, "ATIVIDADE", {}, L, true),
                       TableColumn(40, "PERCURSO", {}, L, true),  TableColumn(18, "LOTACAO", {}, C, true),
                       TableColumn(28, "TIPO", {}, C, true)};
    // Two heading rows. Identificação spans columns 0 to 2 over Modelo, Placa and Renavam, and Uso
    // stands over Percurso alone. Atividade, Lotação and Tipo span both rows.
    d.table.heads = {HeadCell(0, 0, {"Identificação"}, 3, 1), HeadCell(1, 0, {"Modelo"}), HeadCell(1, 1, {"Placa"}),
                     HeadCell(1, 2, {"Renavam"}),             HeadCell(0, 3, {"Atividade"}, 1, 2),
                     HeadCell(0, 4, {"Uso"}),                 HeadCell(1, 4, {"Percurso"}),
                     HeadCell(0, 5, {"Lotação"}, 1, 2),       HeadCell(0, 6, {"Tipo de", "Combustível"}, 1, 2)};
    if (rented) {
        // This column has a width only. addTableDetail skips columns with no field, so it prints
        // ruled but blank, from edge 226 to 264.
        d.table.columns.push_back(TableColumn(38));
        d.table.heads.push_back(HeadCell(0, 7, {"Proprietário", "(Nome e CPF)"}, 1, 2));
    }
    return d;
}
}

namespace dmt17_2 {
// Education, own vehicles: unit and level header texts, no owner column.
editable::Description description()
{
    return vehicles("TFDMT17_2", "   DMT 17 (2) - Demonstrativo dos Veículos Próprios Vinculados À Educação",
                    "TCECVCONTVEIPROPEDU2.XML", "T17_2.RTM", "Demonstrativo dos Veículos Próprios Vinculados à Educação",
                    "Demonstrativo Nº 17", true, false);
}
}

namespace dmt17a_2 {
// Education, rented vehicles: unit and level header texts plus the owner column.
editable::Description description()
{
    return vehicles("TFDMT17A_2", "   DMT 17 A (2) - Demonstrativo dos Veículos Locados Vinculados À Educação",
                    "TCECVCONTVEILOCEDU2.XML", "T17A_2.RTM", "Demonstrativo dos Veículos Locados Vinculados à Educação",
                    "Demonstrativo Nº 17 A", true, true);
}
}

namespace dmt21_2 {
// Health, own vehicles: unit header text only.
editable::Description description()
{
    return vehicles("TFDMT21_2", "   DMT 21 (2) - Demonstrativo dos Veículos Próprios Vinculados À Saúde",
                    "TCECVCONTVEIPROPSAUDE2.XML", "T21_2.RTM", "Demonstrativo dos Veículos Próprios Vinculados à Saúde",
                    "Demonstrativo Nº 21", false, false);
}
}

namespace dmt21a_2 {
// Health, rented vehicles: unit header text and the owner column.
editable::Description description()
{
    return vehicles("TFDMT21A_2", "   DMT 21 A (2)- Demonstrativo dos Veículos Locados Vinculados À Saúde",
                    "TCECVCONTVEILOCSAUDE2.XML", "T21A_2.RTM", "Demonstrativo dos Veículos Locados Vinculados à Saúde",
                    "Demonstrativo Nº 21A", false, true);
}
}

namespace dmt18 {
editable::Description description()
{
    editable::Description d = base("TFDMT18", "   DMT 18 - Relação das Unidades de Atendimento à Saúde até o Exercício",
                                   "TCECVRUASAUDE.XML", "T18.RTM", "Relação das Unidades de Atendimento à Saúde até o Exercício",
                                   "Demonstrativo Nº 18");
    // Six text fields, each with a grid column 50 wide and a printed column 43 mm wide, 258 mm in
    // all.
    d.fields = {DF::fixedText("UNIDADE", 256),  DF::fixedText("ENDERECO", 256), DF::fixedText("ESTRUTURA", 256),
                DF::fixedText("SERVICOS", 256), DF::fixedText("LOCALIS", 256),  DF::fixedText("CAPACIDADE", 256)};
    d.grid = {{"UNIDADE", 50, "UNIDADE *"},
              {"ENDERECO", 50, "ENDERECO"},
              {"ESTRUTURA", 50, "ESTRUTURA FÍSICA **"},
              {"SERVICOS", 50, "SERVIÇOS"},
              {"LOCALIS", 50, "LOCAIS ABRANGIDOS PELO ATENDIMENTO"},
              {"CAPACIDADE", 50, "CAPACIDADE DE ATENDIMENTO ***"}};
    // The hints explain the asterisks in the grid captions and printed headings of UNIDADE,
    // ESTRUTURA and CAPACIDADE.
    d.hints << "* Especificar se posto de saúde ou hospital e sua denominação"
            << "** Informar nº de acomadações, com nº de leitos, consultórios, etc."
            << "*** Informar a capacidade de atendimento por especialidade e serviços, etc.";
    for (const char *f : {"UNIDADE", "ENDERECO", "ESTRUTURA", "SERVICOS", "LOCALIS", "CAPACIDADE"})
        d.table.columns.push_back(TableColumn(43, f, {}, L, true));
    // Every cell sits in row 0 and spans two rows. The heading is therefore two rows deep, like
    // the others, and each cell centres its one or two lines in that depth.
    d.table.heads = {HeadCell(0, 0, {"Unidade *"}, 1, 2),
                     HeadCell(0, 1, {"Endereço"}, 1, 2),
                     HeadCell(0, 2, {"Estrutura", "Física **"}, 1, 2),
                     HeadCell(0, 3, {"Serviços"}, 1, 2),
                     HeadCell(0, 4, {"Locais Abrangidos", "pelo Atendimento"}, 1, 2),
                     HeadCell(0, 5, {"Capacidade de ", "Atendimento ***"}, 1, 2)};
    return d;
}
}

namespace dmt19 {
editable::Description description()
{
    editable::Description d =
        base("TFDMT19", "   DMT 19 - Demonstrativo de Hospitais e Postos de Saúde Construídas ou Reformadas no Exercício",
             "TCECVRFMHOSPITAIS.XML", "T19.RTM",
             "Demonstrativo de Hospitais e Postos de Saúde Construídos ou Reformados no Exercício", "Demonstrativo Nº 19");
    // EXECUACAO, LICN and LICMOD are typed as integers, while VALOR is a real printed with two
    // decimals.
    d.fields = {DF::fixedText("NOME", 256), DF::fixedText("ENDERECO", 256), DF::fixedText("SERVICO", 256),
                DF::integer("EXECUACAO"), DF::integer("LICN"), DF::integer("LICMOD"), DF::real("VALOR")};
    // LICN and LICMOD carry two more grid values, including the same LICITAÇÃO text the printed
    // heading sets over both columns.
    d.grid = {{"NOME", 39, "NOME HOSPITAL/POSTO DE SAÚDE"},
              {"ENDERECO", 36, "ENDERECO"},
              {"SERVICO", 256, "SERVICO REALIZADO *"},
              {"EXECUACAO", 22, "FORMA DE EXECUAÇÃO **"},
              {"LICN", 11, "Nº", false, "LICITAÇÃO"},
              {"LICMOD", 26, "MODALIDADE", false, "LICITAÇÃO"},
              {"VALOR", 21, "VALOR"}};
    d.hints << "* A identificação do serviço realizado deve evidenciar se construção ou reforma"
            << "** Deve ser informado se execução direta ou por empreitada";
    d.table.columns = {TableColumn(58, "NOME", {}, L, true),    TableColumn(50, "ENDERECO", {}, L, true),
                       TableColumn(66, "SERVICO", {}, L, true), TableColumn(24, "EXECUACAO", {}, C),
                       TableColumn(16, "LICN", {}, C),          TableColumn(28, "LICMOD", {}, C),
                       TableColumn(34, "VALOR", "#,0.00;-#,0.00", R)};
    // Licitação spans columns 4 and 5 in the top row, with Nº and Modalidade beneath it; every
    // other cell spans both rows.
    d.table.heads = {HeadCell(0, 0, {"Nome do Hospital/Posto de Saúde"}, 1, 2),
                     HeadCell(0, 1, {"Endereço"}, 1, 2),
                     HeadCell(0, 2, {"Serviço", "Realizado **"}, 1, 2),
                     HeadCell(0, 3, {"Forma de", "Execução **"}, 1, 2),
                     HeadCell(0, 4, {"Licitação"}, 2, 1),
                     HeadCell(1, 4, {"Nº"}),
                     HeadCell(1, 5, {"Modalidade"}),
                     HeadCell(0, 6, {"Valor"}, 1, 2)};
    return d;
}
}

namespace dmt20 {
editable::Description description()
{
    editable::Description d = base("TFDMT20", "   DMT 20 - Demonstrativo de Contratos e Convênios com Instituições Privadas",
                                   "TCECVCONTRATOS.XML", "T20.RTM", "Demonstrativo de Contratos e Convênios com Instituições Privadas",
                                   "Demonstrativo Nº 20");
    // Unlike dmt19, LICN and LICMOD are text here; only NEMPG is an integer, and VALOR is a real.
    d.fields = {DF::fixedText("CONTRATO", 256), DF::fixedText("LICN", 256),     DF::fixedText("LICMOD", 256),
                DF::integer("NEMPG"),           DF::fixedText("NOME", 256),     DF::fixedText("ENDERECO", 256),
                DF::fixedText("SERVICO", 256),  DF::real("VALOR")};
    d.grid = {{"CONTRATO", 16, "Nº DO CONTRATO"},
              {"LICN", 11, "Nº", false, "LICITAÇÃO"},
              {"LICMOD", 26, "MODALIDADE", false, "LICITAÇÃO"},
              {"NEMPG", 10, "Nº NE"},
              {"NOME", 39, "NOME INSTITUIÇÃO"},
              {"ENDERECO", 36, "ENDEREÇO"},
              {"SERVICO", 50, "SERVIÇOS CONTRATADOS"},
              {"VALOR", 21, "VALOR"}};
    // VALOR prints right-aligned with no mask, and the eight widths sum to 258 mm.
    d.table.columns = {TableColumn(24, "CONTRATO", {}, L, true), TableColumn(16, "LICN", {}, C, true),
                       TableColumn(30, "LICMOD", {}, C, true),   TableColumn(16, "NEMPG", {}, C),
                       TableColumn(48, "NOME", {}, L, true),     TableColumn(44, "ENDERECO", {}, L, true),
                       TableColumn(52, "SERVICO", {}, L, true),  TableColumn(28, "VALOR", {}, R)};
    // Licitação spans columns 1 and 2, over Nº and Modalidade.
    d.table.heads = {HeadCell(0, 0, {"Nº do", "Contrato"}, 1, 2),
                     HeadCell(0, 1, {"Licitação"}, 2, 1),
                     HeadCell(1, 1, {"Nº"}),
                     HeadCell(1, 2, {"Modalidade"}),
                     HeadCell(0, 3, {"Nº  NE"}, 1, 2),
                     HeadCell(0, 4, {"Nome da", "Instituição"}, 1, 2),
                     HeadCell(0, 5, {"Endereço"}, 1, 2),
                     HeadCell(0, 6, {"Serviços", "Contratados"}, 1, 2),
                     HeadCell(0, 7, {"Valor "}, 1, 2)};
    return d;
}
}
