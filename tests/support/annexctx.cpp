/*
 * Builds ReportContext values for annex tests and reads back the text of laid-out report pages.
 * offline sets only the year, the month and the selection; onFixture adds the fixture database,
 * the settings record, the entity's name and the signatories. build runs a report module into
 * documents, lines groups a page's text items into rows, and findLine searches those rows by their
 * first cell.
 */
#include "annexctx.h"
#include "fixturedb.h"
#include "session.h"
#include "signatories.h"
#include <algorithm>
#include <cmath>

namespace annexctx {

namespace {
void select(ReportContext &ctx, const Selection &s)
{
    ctx.EmpresaSel = s.empresa;
    ctx.VinGrupoSel = s.grupo;
    ctx.VinCodigoSel = s.codigo;
}
}

ReportContext offline(int month, const Selection &s)
{
    ReportContext ctx;
    ctx.ANO = QString::number(fixturedb::kYear);
    // The month is set against the fixture year stored just above.
    Session::setMonth(ctx, month, ctx.ANO);
    select(ctx, s);
    return ctx;
}

ReportContext onFixture(int month, const Selection &s)
{
    ReportContext ctx = offline(month, s);
    ctx.db = &fixturedb::database();
    Session::openSettings(ctx);
    if (!s.empresa.isEmpty()) {
        const Dataset e = ctx.db->query(QStringLiteral("select NOME from TABEMPRESA where EMPRESA = ") + s.empresa);
        // If no entity row matches, the name is left empty.
        ctx.NomeEmpresaSel = e.isEmpty() ? QString() : e.text(0, QStringLiteral("NOME"));
    }
    // Signatories are computed last, once the database and the selection are in place.
    reopenCdsCargos(ctx);
    return ctx;
}

std::vector<rpt::Document> build(reports::ReportModule &module, ReportContext &ctx, std::vector<std::unique_ptr<rpt::Report>> *reports)
{
    reports::ReportJob job(module, ctx, QString());
    std::vector<rpt::Document> docs = reports::buildDocuments(module, ctx, job);
    if (reports)
        *reports = std::move(job.reports());
    return docs;
}

QList<QStringList> lines(const rpt::Document &doc, double xFrom, double xTo)
{
    QList<QStringList> out;
    for (int p = 0; p < doc.pageCount(); ++p) {
        std::vector<const rpt::Item *> items;
        for (const rpt::Item &it : doc.pages[size_t(p)].items)
            if (it.kind == rpt::Item::Text && it.x >= xFrom && it.x < xTo && !doc.text(it, p).isEmpty())
                items.push_back(&it);
        // Items whose y values lie within 0.3 of each other count as one row and are ordered by x;
        // otherwise they are ordered by y.
        std::stable_sort(items.begin(), items.end(), [](const rpt::Item *a, const rpt::Item *b) {
            return std::abs(a->y - b->y) > 0.3f ? a->y < b->y : a->x < b->x;
        });
        // The start value lies far outside any page, so the first item always opens a new row.
        float y = -1000;
        for (const rpt::Item *it : items) {
            if (std::abs(it->y - y) > 0.3f) {
                out.append(QStringList());
                y = it->y;
            }
            out.last() << doc.text(*it, p);
        }
    }
    return out;
}

qsizetype findLine(const QList<QStringList> &lines, const QString &first, qsizetype from)
{
    // A negative start is treated as 0. The result is -1 when no non-empty row has that first
    // cell.
    for (qsizetype i = std::max<qsizetype>(0, from); i < lines.size(); ++i)
        if (!lines[i].isEmpty() && lines[i].first() == first)
            return i;
    return -1;
}

}
