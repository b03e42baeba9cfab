/*
 * Builds the descriptions of the two monthly social-security contribution demonstratives with one
 * shared function. The two differ only in id, window title, data file, template and printed
 * titles. Each one gets thirteen preset rows, a grid where the month column is read-only, and a
 * single-row-block printed table whose headings span three lines.
 */
#include "contribuicoes.h"

namespace {
using DF = datapacket::Field;
using reports::HeadCell;
using reports::TableColumn;

// Positive amounts get a leading dollar sign; negatives get a minus before it.
const QString kMoney = QStringLiteral("$#,0.00;-$#,0.00");

// Fills every part of the Description directly instead of starting from editable::typedTable, so
// it carries its own hints and row rules.
editable::Description contribution(const QString &id, const QString &panel, const QString &file, const QString &rtm,
                                   const QString &tit1, const QString &tit2)
{
    editable::Description d;
    d.id = id;
    d.windowTitle = panel;
    d.dataFile = file;
    d.templateFile = rtm;
    d.fields = {DF::integer("ORDEM"), DF::fixedText("MES", 256), DF::money("TOTAL"), DF::money("DEVIDA"),
                DF::money("RECOLHIDA"), DF::money("COMPROVANTE")};
    // Thirteen labels, the twelve months and then the thirteenth salary.
    const QStringList months = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ",
                                QString::fromUtf8("13º SALÁRIO")};
    // Each preset row carries only ORDEM and MES, for example {13, "13º SALÁRIO"}. presetDataset
    // pads the other four fields with nulls.
    for (int i = 0; i < months.size(); ++i)
        d.presetRows.append({i + 1, months[i]});
    // Sorting on ORDEM keeps the months in calendar order, with the thirteenth salary last.
    d.order = QStringLiteral("ORDEM");

    // The fourth value, true, makes MES read-only, so the month labels cannot be retyped.
    d.grid = {{"MES", 11, QString::fromUtf8("MÊS"), true},
              {"TOTAL", 22, "Folha de Pagamento (Total)"},
              {"DEVIDA", 21, QString::fromUtf8("Contribuição Devida")},
              {"RECOLHIDA", 21, QString::fromUtf8("Contribuição Recolhida")},
              {"COMPROVANTE", 21, QString::fromUtf8("Identificação (nº, esepecie, etc.)")}};
    // Keeps the month column in view while the amounts scroll sideways.
    d.fixedColumns = 1;
    d.wordWrap = true;
    d.hints = {QString::fromUtf8("Setas de Direção = Navegação")};
    // The thirteen preset rows already exceed 12, so every new row is cancelled. Together with
    // noDelete, the grid stays at exactly the preset rows.
    d.maxRows = 12;
    d.noDelete = true;

    d.tit1 = tit1;
    d.tit2 = tit2;
    reports::AnnexTable &t = d.table;
    t.fontSize = 9;
    t.headFontSize = 8;
    t.detailHeight = 5;
    t.columns = {TableColumn(30, "MES"), TableColumn(40, "TOTAL", kMoney, rpt::Align::Right),
                 TableColumn(40, "DEVIDA", kMoney, rpt::Align::Right), TableColumn(40, "RECOLHIDA", kMoney, rpt::Align::Right),
                 TableColumn(45, "COMPROVANTE", kMoney, rpt::Align::Right)};
    // Each heading spans three rows so the three-line heading over COMPROVANTE fits. Shorter
    // headings share that height.
    t.heads = {HeadCell(0, 0, {QString::fromUtf8("MÊS")}, 1, 3),
               HeadCell(0, 1, {"FOLHA DE PAGAMENTO", "TOTAL (R$)"}, 1, 3),
               HeadCell(0, 2, {QString::fromUtf8("CONTRIBUIÇÃO"), "DEVIDA R$"}, 1, 3),
               HeadCell(0, 3, {QString::fromUtf8("CONTRIBUIÇÃO"), "RECOLHIDA"}, 1, 3),
               HeadCell(0, 4, {QString::fromUtf8("IDENTIFICAÇÃO DO"), "COMPROVANTE", QString::fromUtf8("(nº, espécie, etc.)")}, 1, 3)};
    return d;
}
}

namespace dmt11 {
editable::Description description()
{
    return contribution("TFDMT11", QString::fromUtf8("   DMT 11 - Contribuições Previdenciárias - Parte Patronal"),
                        "TCECVCONTPREPATRONAL.XML", "T11.RTM", QString::fromUtf8("Contribuição Previdenciária - Parte Patronal"),
                        QString::fromUtf8("Demonstrativo Nº 11"));
}
}

namespace dmt12 {
editable::Description description()
{
    return contribution("TFDMT12", QString::fromUtf8("   DMT 12 - Contribuições Previdenciárias - Retenção em Folha"),
                        "TCECVCONTPREFOLHA.XML", "T12.RTM", QString::fromUtf8("Contribuição Previdenciária - Retenção em Folha"),
                        QString::fromUtf8("Demonstrativo Nº 12"));
}
}
