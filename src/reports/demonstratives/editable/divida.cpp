/*
 * Describes two typed debt tables on a common base of 10-point body, 9-point headings and 5 mm
 * rows. The grid shows the stored fields. The printed table repeats them with headings two rows
 * high. Only the funded-debt table prints a total.
 */
#include "divida.h"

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
    // The body font, heading font and row height passed here are shared by both debt tables.
    return editable::typedTable(id, panel, file, rtm, tit1, tit2, 10, 9, 5);
}
}

namespace dmt22 {
editable::Description description()
{
    editable::Description d =
        base("TFDMT22", "   DMT 22 - Relação de Empréstimos Contratados por Antecipação sa Receita e Não Liquidados",
             "TCECVEMPRESTIMOS.XML", "T22.RTM", "Relação de Empréstimos Contratados por Antecipação da Receita e Não Liquidados",
             "Demonstrativo Nº 22");
    // DATAV is declared through make with type "date"; the other fields use the typed helpers.
    d.fields = {DF::fixedText("CREDOR", 256), DF::make("DATAV", "date"), DF::real("VALOR"), DF::integer("PARCELAS"),
                DF::real("SALDO")};
    d.grid = {{"CREDOR", 40, "CREDOR"},
              {"DATAV", 12, "DATA VENC."},
              {"VALOR", 18, "VALOR DO CONTRATO"},
              {"PARCELAS", 12, "PARCELAS RESGATADAS"},
              {"SALDO", 18, "SALDO R$"}};
    // The authorising law, printed on one line and never stored.
    d.headerTexts = {{"EdLei", "Lei Nº", "ppLLei", 30}, {"Edde1", "de", "ppLDe1", 30}, {"Edde2", "de", "ppLDe2", 30}};
    // The widths add up to 198 mm.
    d.table.columns = {TableColumn(76, "CREDOR", {}, L, true), TableColumn(28, "DATAV", {}, C),
                       TableColumn(34, "VALOR", {}, R), TableColumn(26, "PARCELAS", {}, C), TableColumn(34, "SALDO", {}, R)};
    // Every heading spans two rows, so the two-line headings and the one-line headings end on the
    // same line.
    d.table.heads = {HeadCell(0, 0, {"Credor"}, 1, 2), HeadCell(0, 1, {"Data do", "Vencimento"}, 1, 2),
                     HeadCell(0, 2, {"Valor do", "Contrato"}, 1, 2), HeadCell(0, 3, {"Parcelas", "Resgatadas"}, 1, 2),
                     HeadCell(0, 4, {"Saldo R$"}, 1, 2)};
    return d;
}
}

namespace dmt23 {
editable::Description description()
{
    editable::Description d = base("TFDMT23", "   DMT 23 - Demonstrativo da Dívida Fundada Interna", "TCECVDIVIDAFUNDADA.XML",
                                   "T23.RTM", "Demonstração da Dívida Fundada Interna", "Demonstrativo Nº 23");
    d.fields = {DF::fixedText("CREDOR", 256), DF::make("DATAV", "date"), DF::real("VALOR")};
    d.grid = {{"CREDOR", 40, "CREDOR"}, {"DATAV", 12, "DATA VENC."}, {"VALOR", 18, "VALOR"}};
    // Only VALOR carries a number format here. In DMT 22 the amounts print without one.
    d.table.columns = {TableColumn(110, "CREDOR", {}, L, true), TableColumn(36, "DATAV", {}, C),
                       TableColumn(44, "VALOR", "#,0.00;-#,0.00", R)};
    d.table.heads = {HeadCell(0, 0, {"Credor"}, 1, 2), HeadCell(0, 1, {"Data do", "Vencimento"}, 1, 2),
                     HeadCell(0, 2, {"Valor"}, 1, 2)};
    // The caption prints beside the total in the summary band.
    d.table.totalsCaption = QStringLiteral("Total da Dívida Fundada Interna");
    // The total is taken on column 2, VALOR, into lblTotal. Because totals is not empty,
    // builtInLayout prints the totals row instead of the plain closing rule.
    d.table.totals = {{2, QStringLiteral("lblTotal"), true}};
    return d;
}
}
