/*
 * Describes four education demonstratives on one base with 8-point fonts, 4.5 mm rows and word
 * wrap in the grid. The villages table (13) and the enrolments table (16) are portrait. The
 * schools-at-start table (14) is landscape and grouped by teaching level. The schools built or
 * reformed table (15) is landscape and prints a two-level bidding heading. Tables 14 and 15 add
 * footnote hints under the grid for their starred columns.
 */
#include "educacao.h"

namespace {
using DF = datapacket::Field;
using reports::HeadCell;
using reports::TableColumn;
constexpr auto L = rpt::Align::Left;
constexpr auto C = rpt::Align::Center;
constexpr auto R = rpt::Align::Right;

editable::Description base(const QString &id, const QString &panel, const QString &file, const QString &rtm, const QString &tit1,
                           const QString &tit2)
{
    // Every one of the four gets the same sizes and wrapped grid cells.
    editable::Description d = editable::typedTable(id, panel, file, rtm, tit1, tit2, 8, 8, 4.5);
    d.wordWrap = true;
    return d;
}
}

namespace dmt13 {
editable::Description description()
{
    editable::Description d = base("TFDMT13", "   DMT 13 - Relação dos Povoados Existentes no Município", "TCECVPOVOADOS.XML",
                                   "T13.RTM", "Relação dos Povoados Existentes no Município", "Demonstrativo Nº 13");
    d.fields = {DF::fixedText("POVOADO", 256), DF::integer("DISTANCIA"), DF::fixedText("ACESSO", 256),
                DF::fixedText("ESTRUTURA", 256)};
    d.grid = {{"POVOADO", 40, "POVOADO"}, {"DISTANCIA", 10, "DISTANCIA"}, {"ACESSO", 40, "ACESSO"}, {"ESTRUTURA", 50, "ESTRUTURA"}};
    // The printed widths add up to 200 mm, and only DISTANCIA is centred.
    d.table.columns = {TableColumn(60, "POVOADO", {}, L, true), TableColumn(24, "DISTANCIA", {}, C),
                       TableColumn(55, "ACESSO", {}, L, true), TableColumn(61, "ESTRUTURA", {}, L, true)};
    d.table.heads = {HeadCell(0, 0, {"Povoado"}, 1, 2), HeadCell(0, 1, {"Distância", "Sede (KM)"}, 1, 2),
                     HeadCell(0, 2, {"Forma de Acesso *"}, 1, 2), HeadCell(0, 3, {"Estrutura do Povoado **"}, 1, 2)};
    return d;
}
}

namespace dmt14 {
editable::Description description()
{
    editable::Description d = base("TFDMT14", "   DMT 14 - Demonstrativo das Escolas por Nível de Ensino Existentes no Início do Mandato",
                                   "TCECVDEMESCOLAS.XML", "T14.RTM",
                                   "Demonstrativo das Escolas por Nível de Ensino Existentes no Início do Mandato", "Demonstrativo Nº 14");
    // NIVEL is typed in the grid but not printed as a column, because it becomes the group value
    // instead.
    d.fields = {DF::fixedText("NIVEL", 256), DF::fixedText("NOME", 256), DF::fixedText("ENDERECO", 256),
                DF::integer("DISTANCIA"), DF::integer("VAGAS"), DF::integer("ALUNOS"), DF::fixedText("ESTRUTURA", 256)};
    d.grid = {{"NIVEL", 31, "NIVEL"},           {"NOME", 39, "NOME"},     {"ENDERECO", 36, "ENDERECO"},
              {"DISTANCIA", 9, "DISTANCIA *"},  {"VAGAS", 6, "VAGAS"},    {"ALUNOS", 7, "ALUNOS"},
              {"ESTRUTURA", 68, "ESTRUTURA FISICA **"}};
    // These notes follow the two hints typedTable already supplies.
    d.hints << "* Esta coluna deve ser preenchida com a distância (em KM) da Unidade Escolar para a Sede do Município, caso a escola "
               "esteja localizada na Zona Rural."
            << "** Deve ser incoemado o Número de salas de aula, biblioteca, banheiros, etc.";
    d.landscape = true;
    // A new group starts whenever NIVEL changes, printing "Nível de Ensino" and the level and then
    // repeating the headings. Rows are grouped only as they come, since order is left empty.
    d.groupField = QStringLiteral("NIVEL");
    d.groupCaption = QStringLiteral("Nível de Ensino");
    // Six columns, 264 mm in total, fill the landscape page.
    d.table.columns = {TableColumn(62, "NOME", {}, L, true), TableColumn(58, "ENDERECO", {}, L, true),
                       TableColumn(20, "DISTANCIA", {}, C), TableColumn(18, "VAGAS", {}, C),
                       TableColumn(18, "ALUNOS", {}, C), TableColumn(88, "ESTRUTURA", {}, L, true)};
    // The headings are single-row cells.
    d.table.heads = {HeadCell(0, 0, {"Nome"}), HeadCell(0, 1, {"Endereço"}), HeadCell(0, 2, {"Distância *"}),
                     HeadCell(0, 3, {"Qtd. Vagas"}), HeadCell(0, 4, {"Nº de Alunos"}), HeadCell(0, 5, {"Estrutura Física **"})};
    return d;
}
}

namespace dmt15 {
editable::Description description()
{
    editable::Description d = base("TFDMT15", "   DMT 15 - Demonstrativo das Escolas Construídas ou Reformadas no Exercício",
                                   "TCECVRFMESCOLAS.XML", "T15.RTM", "Demonstrativo das Escolas Construídas ou Reformadas no Exercício",
                                   "Demonstrativo Nº 15");
    d.fields = {DF::fixedText("NOME", 256), DF::fixedText("ENDERECO", 256), DF::fixedText("SERVICO", 256),
                DF::integer("EXECUACAO"), DF::integer("LICN"), DF::integer("LICMOD"), DF::real("VALOR")};
    // LICN and LICMOD share the group "LICITAÇÃO", so the grid shows one title over both.
    d.grid = {{"NOME", 39, "NOME ESCOLA"},
              {"ENDERECO", 36, "ENDERECO"},
              {"SERVICO", 256, "SERVICO REALIZADO *"},
              {"EXECUACAO", 22, "FORMA DE EXECUAÇÃO **"},
              {"LICN", 11, "Nº", false, "LICITAÇÃO"},
              {"LICMOD", 26, "MODALIDADE", false, "LICITAÇÃO"},
              {"VALOR", 21, "VALOR"}};
    d.hints << "* A identificação do serviço realizado deve evidenciar se construção ou reforma"
            << "** Deve ser incoemado se execução direta ou por empreitada";
    d.landscape = true;
    d.table.columns = {TableColumn(50, "NOME", {}, L, true),      TableColumn(46, "ENDERECO", {}, L, true),
                       TableColumn(62, "SERVICO", {}, L, true),   TableColumn(24, "EXECUACAO", {}, C),
                       TableColumn(16, "LICN", {}, C),            TableColumn(28, "LICMOD", {}, C),
                       TableColumn(34, "VALOR", "#,0.00;-#,0.00", R)};
    // "Licitação" spans two columns on row 0, with "Nº" and "Modalidade" under it on row 1. The
    // other headings span both rows.
    d.table.heads = {HeadCell(0, 0, {"Nome da Escola"}, 1, 2),       HeadCell(0, 1, {"Endereço"}, 1, 2),
                     HeadCell(0, 2, {"Serviço", "Realizado **"}, 1, 2), HeadCell(0, 3, {"Forma de", "Execução **"}, 1, 2),
                     HeadCell(0, 4, {"Licitação"}, 2, 1),           HeadCell(1, 4, {"Nº"}),
                     HeadCell(1, 5, {"Modalidade"}),                HeadCell(0, 6, {"Valor"}, 1, 2)};
    return d;
}
}

namespace dmt16 {
editable::Description description()
{
    editable::Description d = base("TFDMT16", "   DMT 16 - Demonstrativo do Número de Alunos Matriculados por Nível de Ensino",
                                   "TCECVDAMATRICULAS.XML", "T16.RTM",
                                   "Demonstrativo do Número de Alunos Matriculados por Nível de Ensino", "Demonstrativo Nº 16");
    d.fields = {DF::fixedText("NIVEL", 256), DF::integer("CIDESC"), DF::integer("AMATRIC"), DF::integer("ASALA"),
                DF::integer("EVASAO")};
    d.grid = {{"NIVEL", 27, "NIVEL DE ENSINO"},
              {"CIDESC", 26, "Nº CRIANÇAS IDADE ESCOLAR"},
              {"AMATRIC", 17, "Nº ALUNOS MATRIC."},
              {"ASALA", 22, "Nº ALUNOS EFE. EM SALA"},
              {"EVASAO", 18, "EVASAO ESCOLAR Nº"}};
    // The banner prints in bold above the headings and moves them down 7 mm.
    d.banner = QStringLiteral("DEMONSTRATIVO DO NÚMERO DE ALUNOS MATRICULADOS POR NÍVEL DE ENSINO");
    // Five portrait columns, 196 mm in total.
    d.table.columns = {TableColumn(60, "NIVEL", {}, L, true), TableColumn(36, "CIDESC", {}, C), TableColumn(34, "AMATRIC", {}, C),
                       TableColumn(36, "ASALA", {}, C), TableColumn(30, "EVASAO", {}, C)};
    // Every heading spans three rows so that the three-line headings fit.
    d.table.heads = {HeadCell(0, 0, {"Nível de Ensino"}, 1, 3),
                     HeadCell(0, 1, {"Nº de Crianças", "em Idade Escolar"}, 1, 3),
                     HeadCell(0, 2, {"Nº de Alunos", "Matriculados"}, 1, 3),
                     HeadCell(0, 3, {"Nº de Alunos", "Efetivamente", "em Sala de Aula"}, 1, 3),
                     HeadCell(0, 4, {"Evasão", "Escolar", "(em Nº)"}, 1, 3)};
    return d;
}
}
