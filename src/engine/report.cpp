/*
 * Builds and queries the report model. Band helpers make a typed element, append it to the band
 * and return a reference to the stored copy. Reports hold bands, groups, data bindings and
 * handlers; data and handler lookups fall back along the parent chain. Copying a report gives each
 * copy its own sub-reports. Element and band names match case-insensitively, searching the
 * report's own bands before any sub-report. PrintEvent reads fields of its current row.
 */
#include "report.h"
#include "displayformat.h"

namespace rpt {

Element &Band::add(Element e)
{
    elements.push_back(std::move(e));
    return elements.back();
}

// Only type, name and rect are set; every other field keeps Element's defaults.
static Element make(ElementType t, const QString &name, const QRectF &r)
{
    Element e;
    e.type = t;
    e.name = name;
    e.rect = r;
    return e;
}

Element &Band::label(const QString &name, const QRectF &r, const QString &text)
{
    Element e = make(ElementType::Label, name, r);
    e.text = text;
    return add(std::move(e));
}

Element &Band::dbText(const QString &name, const QRectF &r, const QString &field, const QString &pipeline)
{
    Element e = make(ElementType::DBText, name, r);
    e.field = field;
    e.pipeline = pipeline;
    return add(std::move(e));
}

Element &Band::memo(const QString &name, const QRectF &r, const QString &text)
{
    Element e = make(ElementType::Memo, name, r);
    e.text = text;
    e.wordWrap = true;
    e.stretch = true;
    return add(std::move(e));
}

Element &Band::dbMemo(const QString &name, const QRectF &r, const QString &field, const QString &pipeline)
{
    // Going through memo gives the element memo's wordWrap and stretch; the text stays empty
    // because the field supplies the value.
    Element &e = memo(name, r, QString());
    e.field = field;
    e.pipeline = pipeline;
    return e;
}

Element &Band::richText(const QString &name, const QRectF &r, const QString &html)
{
    Element e = make(ElementType::RichText, name, r);
    e.text = html;
    e.stretch = true;
    return add(std::move(e));
}

Element &Band::image(const QString &name, const QRectF &r, const QByteArray &data)
{
    Element e = make(ElementType::Image, name, r);
    e.imageData = data;
    return add(std::move(e));
}

Element &Band::dbImage(const QString &name, const QRectF &r, const QString &field, const QString &pipeline)
{
    // Same type as a fixed image; only field and pipeline, instead of imageData, tell them apart.
    Element e = make(ElementType::Image, name, r);
    e.field = field;
    e.pipeline = pipeline;
    return add(std::move(e));
}

Element &Band::hline(const QString &name, double x, double y, double width, double penPt)
{
    // A horizontal line is a rect of zero height. vline below uses zero width plus the vertical
    // flag.
    Element e = make(ElementType::Line, name, QRectF(x, y, width, 0));
    e.penWidth = penPt;
    return add(std::move(e));
}

Element &Band::vline(const QString &name, double x, double y, double height, double penPt)
{
    Element e = make(ElementType::Line, name, QRectF(x, y, 0, height));
    e.vertical = true;
    e.penWidth = penPt;
    return add(std::move(e));
}

Element &Band::box(const QString &name, const QRectF &r, double penPt)
{
    Element e = make(ElementType::Rect, name, r);
    e.penWidth = penPt;
    return add(std::move(e));
}

Element &Band::system(const QString &name, const QRectF &r, SystemVarType t)
{
    Element e = make(ElementType::SystemVar, name, r);
    e.sysVar = t;
    return add(std::move(e));
}

Element &Band::variable(const QString &name, const QRectF &r, const QString &handlerName)
{
    Element e = make(ElementType::Variable, name, r);
    e.onGetText = handlerName;
    return add(std::move(e));
}

Element &Band::sum(const QString &name, const QRectF &r, const QString &field)
{
    Element e = make(ElementType::Calc, name, r);
    e.field = field;
    e.calc = CalcType::Sum;
    return add(std::move(e));
}

Element &Band::count(const QString &name, const QRectF &r)
{
    Element e = make(ElementType::Calc, name, r);
    e.calc = CalcType::Count;
    return add(std::move(e));
}

Element &Band::child(const QString &name, const QRectF &r, std::shared_ptr<Report> sub)
{
    Element e = make(ElementType::SubReport, name, r);
    e.subreport = std::move(sub);
    return add(std::move(e));
}

Element &Band::sectionReport(const QString &name, std::shared_ptr<Report> sub)
{
    // A section report gets an empty rect and only the section flag marks it.
    Element e = make(ElementType::SubReport, name, QRectF(0, 0, 0, 0));
    e.subreport = std::move(sub);
    e.section = true;
    return add(std::move(e));
}

Element *Band::find(const QString &n)
{
    // The first match wins, so a later element with the same name is never found here.
    for (Element &e : elements)
        if (e.name.compare(n, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

Report::Report(QString n) : name(std::move(n)) {}

// Copying an Element copies its shared_ptr, so without this both reports would share one
// sub-report. Each is replaced by a fresh copy, and Report's copy constructor repeats this for
// nested sub-reports.
static void deepCopySubreports(Report &r)
{
    for (Band *b : r.bands())
        for (Element &e : b->elements)
            if (e.subreport)
                e.subreport = std::make_shared<Report>(*e.subreport);
}

// Bound datasets are not duplicated: m_data copies the pointers and m_owned shares ownership.
// parent is copied as well, so the copy reads data from the same parent.
Report::Report(const Report &o)
    : name(o.name), paper(o.paper), font(o.font), pipeline(o.pipeline), title(o.title), pageHeader(o.pageHeader),
      detail(o.detail), summary(o.summary), pageFooter(o.pageFooter), groups(o.groups),
      pageHeaderOnFirstPage(o.pageHeaderOnFirstPage), blankMissingFields(o.blankMissingFields), info(o.info), parent(o.parent), m_data(o.m_data), m_owned(o.m_owned),
      m_handlers(o.m_handlers)
{
    deepCopySubreports(*this);
}

Report &Report::operator=(const Report &o)
{
    if (this != &o) {
        // Building the full copy first means an exception while copying sub-reports is raised
        // before *this changes. The bands are moved out of tmp, so they keep tmp's freshly copied
        // sub-reports.
        Report tmp(o);
        name = tmp.name;
        paper = tmp.paper;
        font = tmp.font;
        pipeline = tmp.pipeline;
        title = std::move(tmp.title);
        pageHeader = std::move(tmp.pageHeader);
        detail = std::move(tmp.detail);
        summary = std::move(tmp.summary);
        pageFooter = std::move(tmp.pageFooter);
        groups = std::move(tmp.groups);
        pageHeaderOnFirstPage = tmp.pageHeaderOnFirstPage;
        blankMissingFields = tmp.blankMissingFields;
        info = tmp.info;
        parent = tmp.parent;
        m_data = tmp.m_data;
        m_owned = tmp.m_owned;
        m_handlers = tmp.m_handlers;
    }
    return *this;
}

Group &Report::addGroup(const QString &n, const QString &field)
{
    Group g;
    g.name = n;
    g.field = field;
    g.header.name = n + QStringLiteral("Header");
    g.footer.name = n + QStringLiteral("Footer");
    groups.push_back(std::move(g));
    return groups.back();
}

Group *Report::group(const QString &n)
{
    for (Group &g : groups)
        if (g.name.compare(n, Qt::CaseInsensitive) == 0)
            return &g;
    return nullptr;
}

// Keys are upper-cased so pipeline names match in any case; binding the same name again replaces
// the entry.
void Report::bind(const QString &p, const Dataset *ds) { m_data.insert(p.toUpper(), ds); }

void Report::bind(const QString &p, std::shared_ptr<const Dataset> ds)
{
    // The map holds the raw pointer; keeping the shared_ptr in m_owned keeps the dataset alive as
    // long as the report. Rebinding a name does not drop the earlier dataset from m_owned.
    m_data.insert(p.toUpper(), ds.get());
    m_owned.push_back(std::move(ds));
}

const Dataset *Report::data(const QString &p) const
{
    // If this report has no such pipeline, the parent is asked. For example, a sub-report whose
    // parent binds ORDERS finds ORDERS there.
    const auto it = m_data.constFind(p.toUpper());
    if (it != m_data.constEnd())
        return *it;
    return parent ? parent->data(p) : nullptr;
}

QStringList Report::pipelineNames() const
{
    // Lists only this report's own upper-cased names, not the parent's, in sorted order.
    QStringList names = m_data.keys();
    names.sort();
    return names;
}

const Handler *Report::handler(const QString &n) const
{
    // An empty name returns before the parent chain is asked. Handler names match exactly, unlike
    // pipeline names.
    if (n.isEmpty())
        return nullptr;
    const auto it = m_handlers.constFind(n);
    if (it != m_handlers.constEnd())
        return &*it;
    return parent ? parent->handler(n) : nullptr;
}

std::vector<Band *> Report::bands()
{
    // Bands come in print order. With groups A then B this is title, pageHeader, AHeader, BHeader,
    // detail, BFooter, AFooter, summary, pageFooter; footers nest inside out.
    std::vector<Band *> out{&title, &pageHeader};
    for (Group &g : groups)
        out.push_back(&g.header);
    out.push_back(&detail);
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        out.push_back(&it->footer);
    out.push_back(&summary);
    out.push_back(&pageFooter);
    return out;
}

Element *Report::find(const QString &n)
{
    // All of this report's bands are searched before any sub-report, so a main-report element
    // shadows a same-named one inside a sub-report. Sub-reports are then searched depth-first.
    for (Band *b : bands())
        if (Element *e = b->find(n))
            return e;
    for (Band *b : bands())
        for (Element &e : b->elements)
            if (e.subreport)
                if (Element *f = e.subreport->find(n))
                    return f;
    return nullptr;
}

Band *Report::findBand(const QString &n)
{
    for (Band *b : bands())
        if (b->name.compare(n, Qt::CaseInsensitive) == 0)
            return b;
    for (Band *b : bands())
        for (Element &e : b->elements)
            if (e.subreport)
                if (Band *f = e.subreport->findBand(n))
                    return f;
    return nullptr;
}

bool Report::setText(const QString &n, const QString &text)
{
    // Only the first element that find returns is changed; false means no element has that name.
    Element *e = find(n);
    if (!e)
        return false;
    e->text = text;
    return true;
}

bool Report::setVisible(const QString &n, bool v)
{
    Element *e = find(n);
    if (!e)
        return false;
    e->visible = v;
    return true;
}

QVariant PrintEvent::field(const QString &n) const
{
    // A null QVariant comes back when there is no data, the row is outside [0, rowCount), or the
    // column is unknown.
    if (!data || row < 0 || row >= data->rowCount())
        return QVariant();
    const int c = data->indexOf(n);
    return c < 0 ? QVariant() : data->value(row, c);
}

// Formats with an empty format string.
QString PrintEvent::fieldText(const QString &n) const { return DisplayFormat::format(field(n), QString()); }

double PrintEvent::number(const QString &n) const { return values::toDouble(field(n)); }

// Without a calcLookup the result is a null QVariant.
QVariant PrintEvent::calcValue(const QString &n) const { return calcLookup ? calcLookup(n) : QVariant(); }

}
