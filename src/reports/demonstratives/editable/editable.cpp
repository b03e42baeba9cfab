/*
 * Runs every editable demonstrative from its Description. dataPath locates the data file. open
 * reads that file through load, or on first use writes the preset rows to it through save. load
 * rearranges the file's columns into the description's field order. builtInLayout draws the
 * header, the typed header texts, the banner and the table, either once under the header or once
 * per group. build prints the rows the window handed over, and without them it prints the file or
 * the preset rows.
 */
#include "editable.h"
#include "config.h"
#include "framework/headers.h"
#include <QFileInfo>

namespace editable {
using namespace reports;

namespace {
// Brazilian Portuguese, as the suite's own files carry.
const QList<QPair<QString, QString>> kParams = {{QStringLiteral("LCID"), QStringLiteral("1046")}};
}

Module::Module(Description d) : m_d(std::move(d)) {}

// One name per header text, so build can fetch each typed value with ctx.option.
QStringList Module::optionNames() const
{
    QStringList names;
    for (const HeaderText &h : m_d.headerTexts)
        names << h.edit;
    return names;
}

QString Module::dataPath() const
{
    QString folder = m_folder.isEmpty() ? Retorna_Diretorio(QStringLiteral("D")) : m_folder;
    // Adds a separator only when the folder ends in neither kind of slash, so "C:\dados" becomes
    // "C:\dados/" and "C:\dados\" is left alone.
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    return folder + m_d.dataFile;
}

Dataset Module::emptyDataset() const
{
    // Named kPipeline so the dataset matches the pipeline the layout and build use.
    Dataset ds(kPipeline);
    for (const datapacket::Field &f : m_d.fields)
        ds.addField(f.name, datapacket::datasetType(f), f.width, f.decimals);
    return ds;
}

Dataset Module::presetDataset() const
{
    Dataset ds = emptyDataset();
    // Rows shorter than the field list are padded with nulls. A contribution row holds 2 values
    // against 6 fields, so it gets 4 nulls.
    for (const QVariantList &row : m_d.presetRows) {
        Dataset::Row values = row;
        while (values.size() < ds.fieldCount())
            values.append(QVariant());
        ds.appendRow(values);
    }
    if (!m_d.order.isEmpty())
        ds.sortBy(m_d.order);
    return ds;
}

Dataset Module::load(const QString &path, bool *blank) const
{
    // The blank test comes before the field check, so a zero-byte file yields an empty dataset
    // rather than an error.
    const datapacket::Packet p = datapacket::readFile(path);
    if (blank)
        *blank = p.isBlank();
    if (p.isBlank())
        return emptyDataset();
    const QString mismatch = datapacket::fieldMismatch(p, m_d.fields);
    if (!mismatch.isEmpty()) {
        throw AppError(QStringLiteral("O arquivo \"%1\" não tem os campos deste demonstrativo (%2).\rO arquivo foi mantido como está.")
                           .arg(QFileInfo(path).absoluteFilePath(), mismatch));
    }
    // Columns in our order, whatever order the file lists them in.
    const Dataset file = datapacket::toDataset(p);
    Dataset ds = emptyDataset();
    QList<int> cols;
    // cols maps each described field to its column in the file, so the rows come out in
    // description order whatever the file's order.
    for (const datapacket::Field &f : m_d.fields)
        cols << file.indexOf(f.name);
    ds.reserve(file.rowCount());
    for (int r = 0; r < file.rowCount(); ++r) {
        Dataset::Row row;
        for (int c : cols)
            row << file.value(r, c);
        ds.appendRow(row);
    }
    if (!m_d.order.isEmpty())
        ds.sortBy(m_d.order);
    return ds;
}

void Module::save(const QString &path, const Dataset &rows) const
{
    // Every save writes the described fields together with the LCID parameter.
    datapacket::writeFile(path, datapacket::fromDataset(rows, m_d.fields, kParams));
}

Dataset Module::open(const QString &path) const
{
    // An existing file with content is returned as it stands. A missing or blank file is replaced
    // by the preset rows and saved at once, so the next open finds a file.
    if (QFileInfo::exists(path)) {
        bool blank = false;
        Dataset ds = load(path, &blank);
        if (!blank)
            return ds;
    }
    Dataset ds = presetDataset();
    save(path, ds);
    return ds;
}

rpt::Report Module::builtInLayout(int) const
{
    rpt::Report r(QStringLiteral("relatorio"));
    r.paper.landscape = m_d.landscape;
    r.pipeline = kPipeline;
    r.font = {kBodyFont, m_d.table.fontSize};
    const double w = bodyWidth(r);
    rpt::Band &h = r.pageHeader;
    double y = addDemonstrativeHeader(h, w);

    AnnexTable t = m_d.table;
    // Centres the table on the page and never lets it start left of the margin. With a 190 mm body
    // and a 160 mm table, x0 is 15.
    t.x0 = std::max(0.0, (w - t.geometry().width()) / 2);

    // The typed texts follow each other on one line under the header.
    double x = t.x0;
    for (const HeaderText &ht : m_d.headerTexts) {
        // Estimates the caption width at 1.9 mm per character plus 2 mm. "Lei Nº" has 6
        // characters, so the caption is 13.4 mm wide, and with a 30 mm value x then moves on by
        // 45.4 mm.
        const double cw = ht.caption.size() * 1.9 + 2;
        h.label(QStringLiteral("lbl") + ht.label, {x, y, cw, 5}, ht.caption).setFont(QStringLiteral("Arial"), 9);
        // This empty bold label, named ht.label, is the one build fills with the typed text.
        h.label(ht.label, {x + cw, y, ht.width, 5}, QString()).setFont(QStringLiteral("Arial"), 9, true);
        x += cw + ht.width + 2;
    }
    // The texts share one line, so a single 5.5 mm step is added however many there are.
    if (!m_d.headerTexts.isEmpty())
        y += 5.5;
    if (!m_d.banner.isEmpty()) {
        h.label(QStringLiteral("lblBanner"), {0, y + 1, w, 5}, m_d.banner).setFont(QStringLiteral("Arial"), 10, true).center();
        y += 7;
    }
    for (int i = 0; i < m_d.bannerNotes.size(); ++i) {
        h.label(QStringLiteral("lblBannerNota%1").arg(i + 1), {0, y, w, 4.5}, m_d.bannerNotes.at(i)).setFont(QStringLiteral("Arial"), 9).center();
        y += 5;
    }
    // Without a group, the headings print once in the page header. With one, the page header stops
    // under the banner and each group prints its own value and headings.
    if (m_d.groupField.isEmpty()) {
        addTableHead(h, t, y + 1);
    } else {
        h.height = y + 1;
        // The heading repeats with each group, under the group's value.
        rpt::Group &g = r.addGroup(QStringLiteral("grp") + m_d.groupField, m_d.groupField);
        g.keepTogether = true;
        g.header.height = 6;
        g.header.label(QStringLiteral("lblGrupo"), {t.x0, 1, 32, 5}, m_d.groupCaption).setFont(QStringLiteral("Arial"), 9, true);
        g.header.dbText(QStringLiteral("txtGrupo"), {t.x0 + 32, 1, w - t.x0 - 32, 5}, m_d.groupField).setFont(QStringLiteral("Arial"), 9, true);
        addTableHead(g.header, t, 6.5);
        g.header.height += 0.5;
        // Each group's table closes under its last row.
        const Columns c = t.geometry();
        g.footer.height = 1.5;
        g.footer.hline(QStringLiteral("lnFimGrupo"), c.left(), 0, c.width(), 0.75);
    }
    addTableDetail(r.detail, t);
    // Grouped tables already close in each group footer, so a bare closing rule goes under the
    // last row only when there are neither groups nor totals. Totals print in the summary whether
    // or not there are groups.
    if (t.totals.empty() && m_d.groupField.isEmpty()) {
        // The rule that closes the table under the last row.
        const Columns c = t.geometry();
        r.summary.height = std::max(r.summary.height, 1.0);
        r.summary.hline(QStringLiteral("lnFimTabela"), c.left(), 0, c.width(), 0.75);
    } else if (!t.totals.empty()) {
        addTableTotals(r.summary, t, t.totalsCaption);
    }
    return r;
}

void Module::build(ReportContext &ctx, ReportJob &job)
{
    // Rows handed over by setRows win, even if they have not been saved.
    std::shared_ptr<const Dataset> rows = m_rows;
    if (!rows) {
        // Nothing saved yet (no file, or an empty one): the preset rows.
        const QString path = dataPath();
        // blank starts true so that a missing file falls through to the preset rows. A file with
        // other fields still raises AppError from load.
        bool blank = true;
        Dataset ds = QFileInfo::exists(path) ? load(path, &blank) : Dataset();
        rows = std::make_shared<Dataset>(blank ? presetDataset() : std::move(ds));
    }
    rpt::Report &r = job.add();
    r.bind(kPipeline, rows);
    setDemonstrativeHeader(r, ctx, m_d.tit1, m_d.tit2);
    // Each header text prints the option named after its edit box.
    for (const HeaderText &ht : m_d.headerTexts)
        r.setText(ht.label, ctx.option(ht.edit));
}

// Only the logo and client tables are queried, for the demonstrative header.
QList<reports::Statement> Module::statements(const ReportContext &) const
{
    return {{QStringLiteral("qrLogo"), QStringLiteral("select * from logo")},
            {QStringLiteral("qrCliente"), QStringLiteral("select * from cadcli")}};
}

// Sets identity, titles, both navigation and delete hints, and the printed sizes. Fields, grid,
// columns and headings are left for the caller to fill in.
Description typedTable(const QString &id, const QString &panel, const QString &file, const QString &rtm, const QString &tit1,
                       const QString &tit2, double fontSize, double headFontSize, double detailHeight)
{
    Description d;
    d.id = id;
    d.windowTitle = panel;
    d.dataFile = file;
    d.templateFile = rtm;
    d.tit1 = tit1;
    d.tit2 = tit2;
    d.hints = {QStringLiteral("Setas de Direção = Navegação"), QStringLiteral("Ctrl + DEL = Exluir")};
    d.table.fontSize = fontSize;
    d.table.headFontSize = headFontSize;
    d.table.detailHeight = detailHeight;
    return d;
}

}
