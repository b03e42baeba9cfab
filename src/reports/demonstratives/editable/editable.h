#pragma once
// Editable demonstratives: tables the accountant types into a grid, kept in
// an XML data packet in the year's data folder (path code "D") and printed
// from it. Each one is a Description (data file, fields, preset rows, grid
// columns, row rules, printed columns); one Module and one window serve
// them all, so a new demonstrative is a new description:
//
//   editable::Description d;
//   d.id = "TFDMT13"; d.dataFile = "TCECVPOVOADOS.XML";
//   d.fields = {datapacket::Field::fixedText("POVOADO", 256), ...};
//   d.grid = {{"POVOADO", 40, "POVOADO"}, ...};
//   d.table.columns = {{70, "POVOADO", {}, rpt::Align::Left, true}, ...};
//   d.table.heads = {{0, 0, {"Povoado"}}, ...};
#include "datapacket.h"
#include "framework/columntable.h"
#include "framework/reportmodule.h"
#include <memory>

namespace editable {

// The main dataset of every editable demonstrative.
inline const QString kPipeline = QStringLiteral("cdsDados");

struct GridColumn {
    GridColumn(QString f, int c, QString t, bool ro = false, QString g = {})
        : field(std::move(f)), chars(c), title(std::move(t)), readOnly(ro), group(std::move(g))
    {
    }
    QString field;
    int chars = 10;  // width in characters
    QString title;
    bool readOnly = false;
    QString group;   // common title over neighbouring columns ("LICITAÇÃO")
};

// A free text typed above the grid, not stored, printed in the header
// (the vehicle demonstratives' budget unit).
struct HeaderText {
    QString edit;    // the window's text box and the --option name ("EdUn")
    QString caption; // its label and printed heading ("Unidade Orçamentária")
    QString label;   // the printed label it fills ("ppLUniOrc")
    double width = 60; // mm of the printed value
};

struct Description {
    QString id;           // window class, "TFDMT11"
    QString windowTitle;  // `PnTitulo`
    QString dataFile;     // "TCECVCONTPREPATRONAL.XML"
    QString templateFile; // "T11.RTM"
    QList<datapacket::Field> fields; // in file order
    QList<QVariantList> presetRows;  // a new file's rows, values in field order
    QString order;        // client-side index ("ORDEM"); empty = the grid's order

    QList<GridColumn> grid;
    int fixedColumns = 0; // leading columns that stay while scrolling sideways
    bool wordWrap = false;
    QStringList hints;    // labels under the grid
    QList<HeaderText> headerTexts;

    // Row rules: a new row is cancelled when the grid already holds more
    // than maxRows (-1: no limit); deletes refused silently with noDelete.
    int maxRows = -1;
    bool noDelete = false;

    // Printed report.
    QString tit1, tit2;   // title and "Demonstrativo Nº 13"
    bool landscape = false;
    QString banner;       // bold line above the headings
    QStringList bannerNotes; // plain lines under the banner
    QString groupField;   // a new group whenever this field changes
    QString groupCaption; // printed before the group's value
    reports::AnnexTable table; // printed columns, headings and totals
};

// The start every typed table shares: its identity, file, titles and the
// grid's keys as hints (navigation, and delete when rows may go); the
// printed table in the given sizes.
Description typedTable(const QString &id, const QString &panel, const QString &file, const QString &rtm, const QString &tit1,
                       const QString &tit2, double fontSize, double headFontSize, double detailHeight);

class Module : public reports::ReportModule {
public:
    explicit Module(Description d);

    const Description &definition() const { return m_d; }
    QString id() const override { return m_d.id; }
    QString windowTitle() const override { return m_d.windowTitle; }
    reports::ReportKind kind() const override { return reports::ReportKind::Demonstrative; }
    QStringList templateFiles() const override { return {m_d.templateFile}; }
    QStringList optionNames() const override;
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    // Prints the rows the window handed over (saved or not); without a
    // window, the data file, or the preset rows when there is none.
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    // Only the header's: the rows come from the data file.
    QList<reports::Statement> statements(const ReportContext &ctx) const override;

    void setRows(std::shared_ptr<const Dataset> rows) { m_rows = std::move(rows); }
    // Where the data file lives; empty = Retorna_Diretorio("D").
    void setDataFolder(const QString &folder) { m_folder = folder; }
    QString dataPath() const;

    // The fields with no rows, and with the preset rows.
    Dataset emptyDataset() const;
    Dataset presetDataset() const;
    // The data file's rows in the dataset's order; *blank tells a file of
    // zero bytes (nothing worth keeping). A file that cannot be read, or
    // holds other fields, raises AppError naming it and is left alone.
    Dataset load(const QString &path, bool *blank = nullptr) const;
    // Replaces the data file with the rows (AppError naming it on failure).
    void save(const QString &path, const Dataset &rows) const;
    // What the window opens with: the file's rows, or, on the first opening
    // (no file, or an empty one), the preset rows, stored at once.
    Dataset open(const QString &path) const;

private:
    Description m_d;
    std::shared_ptr<const Dataset> m_rows;
    QString m_folder;
};

}
