/*
 * Turns a Report into a Document: pages of items placed in millimetres. Engine::run starts a Run
 * for the root report, and body emits the title, then the group and detail bands through level,
 * groupInstance and doGroup, then the summary. Each band is built into a BandOut of fixed items
 * and flows: wrapped or rich text and child sub-reports, cut into chunks that pages may split
 * between. place puts the BandOut on the current page, splitting flows over page breaks, while
 * ensurePage and finishPage add page headers, reprinted group headers and footers. Groups kept
 * together are checkpointed and redone on a fresh page if they broke, and pages no kept group can
 * still move are handed to pageDone and their items freed.
 */
#include "layout.h"
#include "displayformat.h"
#include "errors.h"
#include "fontmap.h"
#include "rtf/rtf.h"
#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QHash>
#include <algorithm>
#include <map>
#include <cmath>

namespace rpt {

namespace {

// Tolerance in millimetres for fit tests, so a band exactly as tall as the space left still fits
// despite float rounding.
constexpr double kEps = 1e-4;
// Text is measured in pixels at this resolution: 50 mm of width is 50 × 720 / 25.4, about 1417 px.
constexpr double kMeasureDpi = 720.0;

// Paint devices that fix the resolution text is measured at, so that the
// same report wraps the same way on every machine and backend.
QImage &measureDevice()
{
    // Built once on first use; the 1×1 image only carries its resolution, 720 / 0.0254 ≈ 28346
    // dots per metre.
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(int(std::lround(kMeasureDpi / 0.0254)));
        i.setDotsPerMeterY(int(std::lround(kMeasureDpi / 0.0254)));
        return i;
    }();
    return img;
}

QImage &richDevice()
{
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        // Rich text is laid out in Document::richUnitsPerMm units per millimetre, so one device
        // pixel of this image is one such unit.
        const int dpm = int(std::lround(Document::richUnitsPerMm() * 1000.0));
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}

// Rich text keeps its lengths (indents, spacing, tab stops, list indents,
// paragraph borders) in CSS pixels, 96 to the inch, as the editor, the RTF
// reader and HTML do. Laid out at the engine's own resolution they must be
// scaled, or a 1 cm indent prints at a third of its size. Tables, frames
// and pictures are not: Qt's layout scales those to the device itself.
void scaleRichLengths(QTextDocument &td, double f)
{
    // f converts CSS pixels to layout units; richChunks passes upm × 25.4 / 96, so a 96 px (one
    // inch) indent becomes 25.4 mm worth of units.
    td.setIndentWidth(td.indentWidth() * f);
    // Which bordered paragraphs share a box with the one before or after,
    // known before any format changes.
    std::vector<std::pair<bool, bool>> joined;
    // Each pair says whether a block shares its border box with the previous block (first) and
    // with the next (second).
    for (QTextBlock b = td.begin(); b.isValid(); b = b.next())
        joined.emplace_back(rtf::shareBorderBox(b.previous(), b), rtf::shareBorderBox(b, b.next()));
    size_t index = 0;
    for (QTextBlock b = td.begin(); b.isValid(); b = b.next(), ++index) {
        QTextBlockFormat bf = b.blockFormat();
        bf.setLeftMargin(bf.leftMargin() * f);
        bf.setRightMargin(bf.rightMargin() * f);
        bf.setTopMargin(bf.topMargin() * f);
        bf.setBottomMargin(bf.bottomMargin() * f);
        bf.setTextIndent(bf.textIndent() * f);
        QList<QTextOption::Tab> tabs = bf.tabPositions();
        for (QTextOption::Tab &t : tabs)
            t.position *= f;
        bf.setTabPositions(tabs);
        if (rtf::hasParagraphBorders(bf)) {
            rtf::scaleParagraphBorders(bf, f);
            // Room for each line and its distance from the text inside the
            // paragraph's indents and spacing, as Writer lays it out: the
            // element's edges clip anything drawn beyond them.
            const rtf::ParagraphBorder top = rtf::paragraphBorder(bf, rtf::Side::Top);
            const rtf::ParagraphBorder bottom = rtf::paragraphBorder(bf, rtf::Side::Bottom);
            const rtf::ParagraphBorder left = rtf::paragraphBorder(bf, rtf::Side::Left);
            const rtf::ParagraphBorder right = rtf::paragraphBorder(bf, rtf::Side::Right);
            // Where two bordered paragraphs share one box, no room is added at the edge they
            // share, so their texts stay together inside a single frame.
            if (top.style != rtf::BorderStyle::None && !joined[index].first)
                bf.setTopMargin(bf.topMargin() + top.spacing + top.width);
            if (bottom.style != rtf::BorderStyle::None && !joined[index].second)
                bf.setBottomMargin(bf.bottomMargin() + bottom.spacing + bottom.width);
            if (left.style != rtf::BorderStyle::None)
                bf.setLeftMargin(bf.leftMargin() + left.spacing + left.width);
            if (right.style != rtf::BorderStyle::None)
                bf.setRightMargin(bf.rightMargin() + right.spacing + right.width);
        }
        // Only absolute line heights are lengths; proportional and single heights are ratios and
        // stay as they are.
        const int lht = bf.lineHeightType();
        if (lht == QTextBlockFormat::FixedHeight || lht == QTextBlockFormat::MinimumHeight ||
            lht == QTextBlockFormat::LineDistanceHeight)
            bf.setLineHeight(bf.lineHeight() * f, lht);
        QTextCursor(b).setBlockFormat(bf);
    }
    // Qt drops the space before the document's first paragraph and after its
    // last; a border there needs its room from the document's own margins.
    QTextFrameFormat root = td.rootFrame()->frameFormat();
    // These formats already hold the scaled margins set by the loop above.
    const QTextBlockFormat first = td.begin().blockFormat(), last = td.lastBlock().blockFormat();
    if (rtf::paragraphBorder(first, rtf::Side::Top).style != rtf::BorderStyle::None)
        root.setTopMargin(root.topMargin() + first.topMargin());
    if (rtf::paragraphBorder(last, rtf::Side::Bottom).style != rtf::BorderStyle::None)
        root.setBottomMargin(root.bottomMargin() + last.bottomMargin());
    td.rootFrame()->setFrameFormat(root);
}

// An unbreakable slice of a flow: a page break can fall only between chunks. An empty chunk with
// only h set is a gap or padding.
struct Chunk {
    double h = 0;
    bool breakBefore = false; // a page break of the document: starts a new page
    std::vector<Item> items; // y relative to the chunk's top
};

// The stretching part of a band. Its height is the sum of its chunks, and placing it lays them one
// below another from y.
struct Flow {
    double y = 0;       // top inside the band
    double tailGap = 0; // designed space below the element to the band's bottom
    std::vector<Chunk> chunks;
    double height() const
    {
        double s = 0;
        for (const Chunk &c : chunks)
            s += c.h;
        return s;
    }
};

// A band built for the current row. When visible is false the band is skipped. Items in
// growWithBand get the band's final height minus their y when placed, and sections are section
// sub-reports run after the band.
struct BandOut {
    bool visible = false;
    double height = 0;
    std::vector<Item> fixed;         // y relative to the band's top
    std::vector<size_t> growWithBand; // indexes into fixed
    std::vector<Flow> flows;
    std::vector<Element *> sections;
};

// Running total of one Calc element. Decimal values add exactly into d; any other non-null value
// sets anyDouble and adds into f, and value() then returns d + f as a double. Count gives the
// number of rows accumulated.
struct Acc {
    Element *el = nullptr;
    int col = -1;
    int resetGroup = -1;
    bool anyDouble = false;
    Decimal d{0, 4};
    double f = 0;
    qint64 count = 0;
    void clear()
    {
        d = Decimal(0, 4);
        f = 0;
        count = 0;
        anyDouble = false;
    }
    QVariant value() const
    {
        if (el->calc == CalcType::Count)
            return QVariant::fromValue(count);
        if (anyDouble)
            return QVariant(d.toDouble() + f);
        return QVariant::fromValue(d);
    }
};

// State of one pass over a report: the root, a section sub-report, or a child collected into
// chunks. open[g] is 1 between the printing of group g's header and its footer, which ensurePage
// uses to reprint headers. accByName is keyed by the uppercased Calc name.
struct Run {
    Report *rep = nullptr;
    const Dataset *ds = nullptr;
    int row = -1;
    int rows = 0;
    bool collect = false; // child sub-report: bands become chunks
    std::vector<Chunk> *out = nullptr;
    double xOffset = 0;   // mm from the page's left edge
    std::vector<int> groupCols;
    std::vector<char> open;
    std::vector<Acc> accs;
    QHash<const Element *, int> accOf;
    QHash<QString, int> accByName;
    bool titleDone = false;
};

// Per element: the font spec last resolved and its document font index, the display mask and its
// format index, and the column resolved for the last dataset the element read.
struct ElCache {
    FontSpec fontSpec;
    quint16 font = 0;
    QString mask;
    quint16 format = 0;
    const Dataset *ds = nullptr;
    int col = -1;
};

// One engine per layout call; run moves the document out, so an engine runs once.
class Engine {
public:
    Engine(Report &root, const LayoutOptions &o) : m_root(root), m_opt(o)
    {
        // The print time is fixed once, so every page and date field shows the same moment.
        m_doc.printedAt = o.printedAt.isValid() ? o.printedAt : QDateTime::currentDateTime();
        m_doc.title = root.name;
        m_doc.infoTitle = root.info.title;
        m_doc.infoAuthor = root.info.author;
        m_doc.pageSize = QSizeF(root.paper.pageWidth(), root.paper.pageHeight());
        m_doc.landscape = root.paper.landscape;
    }

    // After the body, an open last page is closed. A report that placed nothing still gets one
    // page with its header and footer, so the document is never pageless.
    Document run()
    {
        Run r = makeRun(m_root, nullptr);
        // Points at a local that lives only for this call; runSection swaps it while a section
        // sub-report runs.
        m_pageRun = &r;
        body(r);
        if (m_pageOpen || m_doc.pages.empty()) {
            ensurePage();
            finishPage();
        }
        // No kept group is open now, so every closed page is handed over.
        releasePages();
        return std::move(m_doc);
    }

private:
    Report &m_root;
    LayoutOptions m_opt;
    Document m_doc;
    // The run whose report supplies page headers, footers and reprinted group headers.
    Run *m_pageRun = nullptr;
    bool m_pageOpen = false;
    // False until a body band lands on the current page; place treats that as being at the top of
    // the page.
    bool m_bodyOnPage = false;
    bool m_inPageBands = false;
    double m_y = 0;
    // Page y where the body must stop: above the bottom margin and the page footer.
    double m_bottom = 0;
    QHash<const Element *, ElCache> m_cache;
    QHash<const Dataset *, int> m_cursor; // rows of the pipelines being traversed
    QHash<QByteArray, int> m_imageIndex;  // picture bytes -> Document::images
    std::vector<size_t> m_keptFrom;        // page counts where the groups kept together began
    size_t m_released = 0;                 // pages handed to pageDone
    size_t m_lastItems = 0;                // most items a page has held so far

    // Hands the finished pages no kept group can move back to pageDone.
    void releasePages()
    {
        if (!m_opt.pageDone)
            return;
        // The open page is held back, and so is each page from the one where the outermost kept
        // group began: groupInstance may cut back to it. A group started while 3 pages existed, on
        // index 2, lets only pages 0 and 1 go.
        size_t limit = m_doc.pages.size() - (m_pageOpen ? 1 : 0);
        if (!m_keptFrom.empty())
            limit = std::min(limit, m_keptFrom.front() - 1);
        for (; m_released < limit; ++m_released) {
            m_opt.pageDone(m_doc, int(m_released));
            // The page entry stays, so indexes and the page count still hold; only its items are
            // freed. Their count sizes later pages.
            m_lastItems = std::max(m_lastItems, m_doc.pages[m_released].items.size());
            std::vector<Item>().swap(m_doc.pages[m_released].items);
        }
    }

    const Paper &paper() const { return m_root.paper; }
    int pageNo() const { return int(m_doc.pages.size()); }

    // ---- runs -----------------------------------------------------------

    // Column of a field; -1 for a missing field of a lenient report (or of
    // a sub-report inside one), else the dataset raises its error.
    static bool lenient(const Report &rep)
    {
        // Walks up the parent links set by makeRun, so a sub-report inherits blankMissingFields
        // from any report above it.
        for (const Report *p = &rep; p; p = p->parent)
            if (p->blankMissingFields)
                return true;
        return false;
    }
    static int columnOf(const Dataset *ds, const Report &rep, const QString &field)
    {
        return lenient(rep) ? ds->indexOf(field) : ds->fieldIndex(field);
    }

    Run makeRun(Report &rep, Report *parent)
    {
        // The parent link is set before any column lookup, so lenient sees the parents' setting.
        if (parent)
            rep.parent = parent;
        Run r;
        r.rep = &rep;
        if (!rep.pipeline.isEmpty()) {
            r.ds = rep.data(rep.pipeline);
            if (!r.ds)
                throw AppError(QStringLiteral("Relatório '%1': dados '%2' não encontrados.").arg(rep.name, rep.pipeline));
            r.rows = r.ds->rowCount();
            for (const Group &g : rep.groups)
                r.groupCols.push_back(columnOf(r.ds, rep, g.field));
        } else {
            // Without a dataset each group gets column -1; body then calls detail once and never
            // walks the group levels.
            for (size_t i = 0; i < rep.groups.size(); ++i)
                r.groupCols.push_back(-1);
        }
        r.open.assign(rep.groups.size(), 0);
        // A Calc in a group band resets at that group by default. A resetGroup name picks the
        // group instead, matched case-insensitively; an unknown name gives -1, never reset.
        auto addCalcs = [&](Band &b, int group) {
            for (Element &e : b.elements) {
                if (e.type != ElementType::Calc)
                    continue;
                Acc a;
                a.el = &e;
                a.resetGroup = group;
                if (!e.resetGroup.isEmpty()) {
                    a.resetGroup = -1;
                    for (size_t g = 0; g < rep.groups.size(); ++g)
                        if (rep.groups[g].name.compare(e.resetGroup, Qt::CaseInsensitive) == 0)
                            a.resetGroup = int(g);
                }
                // Only Sum reads a column; other Calc types keep col -1, so accumulate only counts
                // rows for them.
                if (e.calc == CalcType::Sum) {
                    if (!r.ds)
                        throw AppError(QStringLiteral("Relatório '%1': soma '%2' sem dados.").arg(rep.name, e.name));
                    a.col = columnOf(r.ds, rep, e.field);
                }
                r.accOf.insert(&e, int(r.accs.size()));
                // With two Calcs of the same name, the later one wins the name lookup.
                r.accByName.insert(e.name.toUpper(), int(r.accs.size()));
                r.accs.push_back(a);
            }
        };
        for (size_t g = 0; g < rep.groups.size(); ++g) {
            addCalcs(rep.groups[g].header, int(g));
            addCalcs(rep.groups[g].footer, int(g));
        }
        for (Band *b : {&rep.title, &rep.pageHeader, &rep.detail, &rep.summary, &rep.pageFooter})
            addCalcs(*b, -1);
        return r;
    }

    void setRow(Run &r, int row)
    {
        r.row = row;
        if (r.ds)
            m_cursor.insert(r.ds, row);
    }

    void body(Run &r)
    {
        // The title sees the first row, or row -1 when the dataset is empty.
        setRow(r, r.rows > 0 ? 0 : -1);
        if (!r.titleDone) {
            r.titleDone = true;
            emitBand(build(r.rep->title, r), r);
        }
        if (!r.ds) {
            detail(r, -1);
        } else {
            level(r, 0, 0, r.rows);
        }
        // The summary sees the last row.
        setRow(r, r.rows > 0 ? r.rows - 1 : -1);
        emitBand(build(r.rep->summary, r), r);
    }

    // A group without a column treats all rows as one key.
    bool sameKey(const Run &r, int g, int a, int b) const
    {
        const int c = r.groupCols[g];
        if (c < 0)
            return true;
        return values::compare(r.ds->row(a).at(c), r.ds->row(b).at(c)) == 0;
    }

    // Handles rows [b, e) at group depth g. Each run of adjacent rows with equal keys is one group
    // instance, so the data must be sorted by the group fields: keys A, A, B, A give three
    // instances, A(0–2), B(2–3) and A(3–4). Past the last group, every row is accumulated and
    // printed as detail.
    void level(Run &r, size_t g, int b, int e)
    {
        if (g == r.rep->groups.size()) {
            for (int row = b; row < e; ++row) {
                accumulate(r, row);
                detail(r, row);
            }
            return;
        }
        int s = b;
        while (s < e) {
            int t = s + 1;
            while (t < e && sameKey(r, int(g), s, t))
                ++t;
            groupInstance(r, g, s, t);
            s = t;
        }
    }

    // Enough engine and run state to undo a group's output and print it again.
    struct Checkpoint {
        size_t pages;
        size_t items;
        double y;
        bool bodyOnPage;
        bool pageOpen;
        std::vector<Acc> accs;
        std::vector<char> open;
        size_t chunks;
    };

    void groupInstance(Run &r, size_t g, int s, int t)
    {
        Group &grp = r.rep->groups[g];
        // Only kept when the group starts below body output already on the page: at the top of a
        // page a redo could gain nothing, and collected child runs make no pages.
        const bool keep = grp.keepTogether && !r.collect && m_pageOpen && m_bodyOnPage;
        Checkpoint cp;
        if (keep) {
            cp.pages = m_doc.pages.size();
            cp.items = m_doc.pages.empty() ? 0 : m_doc.pages.back().items.size();
            cp.y = m_y;
            cp.bodyOnPage = m_bodyOnPage;
            cp.pageOpen = m_pageOpen;
            cp.accs = r.accs;
            cp.open = r.open;
        }
        // Pushed for the group's duration so releasePages keeps every page the rollback below may
        // cut back.
        if (keep)
            m_keptFrom.push_back(cp.pages);
        doGroup(r, g, s, t);
        if (keep)
            m_keptFrom.pop_back();
        // The pages added are dropped and the last page is cut back to its earlier items. Totals
        // and open flags are restored, so rows are not counted twice. The second pass runs without
        // a checkpoint: a group taller than a page then just breaks.
        if (keep && m_doc.pages.size() > cp.pages) {
            // The group broke over a page: move it whole to the next one.
            m_doc.pages.resize(cp.pages);
            m_doc.pages.back().items.resize(cp.items);
            m_y = cp.y;
            m_bodyOnPage = cp.bodyOnPage;
            m_pageOpen = cp.pageOpen;
            r.accs = cp.accs;
            r.open = cp.open;
            pageBreak();
            doGroup(r, g, s, t);
        }
    }

    void doGroup(Run &r, size_t g, int s, int t)
    {
        Group &grp = r.rep->groups[g];
        // Totals are cleared before the header is built, so a Calc in the header shows the cleared
        // value: rows are only accumulated later, in the detail loop.
        for (Acc &a : r.accs)
            if (a.resetGroup == int(g))
                a.clear();
        setRow(r, s);
        // Breaks only when body output is already on the page, so a group never leaves a blank
        // page behind.
        if (grp.newPage && !r.collect && m_pageOpen && m_bodyOnPage)
            pageBreak();
        emitBand(build(grp.header, r), r);
        // Marked open only after its header is emitted, so a page break while the header itself is
        // being placed does not reprint it at the top of the new page.
        r.open[g] = 1;
        level(r, g + 1, s, t);
        // The footer sees the group's last row.
        setRow(r, t - 1);
        emitBand(build(grp.footer, r), r);
        r.open[g] = 0;
    }

    // count rises for every total on every row, even those without a column. Null values are
    // counted but not summed, and a non-Decimal value switches the total to double.
    void accumulate(Run &r, int row)
    {
        for (Acc &a : r.accs) {
            ++a.count;
            if (a.col < 0)
                continue;
            const QVariant &v = r.ds->row(row).at(a.col);
            if (v.typeId() == qMetaTypeId<Decimal>()) {
                a.d += v.value<Decimal>();
            } else if (!v.isNull()) {
                a.anyDouble = true;
                a.f += values::toDouble(v);
            }
        }
    }

    void detail(Run &r, int row)
    {
        setRow(r, row);
        emitBand(build(r.rep->detail, r), r);
    }

    // ---- pages ----------------------------------------------------------

    double footerHeight() const
    {
        // Taken from the page run, so while a section sub-report runs, its own footer sets the
        // page's bottom.
        const Band &f = m_pageRun->rep->pageFooter;
        return f.visible ? f.height : 0;
    }

    void ensurePage()
    {
        if (m_pageOpen)
            return;
        m_pageOpen = true;
        // Pages of a listing hold about as many items as the ones before.
        if (!m_doc.pages.empty())
            m_lastItems = std::max(m_lastItems, m_doc.pages.back().items.size());
        m_doc.pages.emplace_back();
        // Reserving about the size of earlier pages avoids growing the item vector over and over
        // on long listings.
        m_doc.pages.back().items.reserve(m_lastItems);
        m_y = paper().marginTop;
        m_bottom = paper().pageHeight() - paper().marginBottom - footerHeight();
        m_bodyOnPage = false;
        Run &pr = *m_pageRun;
        m_inPageBands = true;
        // pageNo already counts the new page, so page 1 gets the header only when
        // pageHeaderOnFirstPage is set.
        if (pageNo() > 1 || pr.rep->pageHeaderOnFirstPage) {
            BandOut h = build(pr.rep->pageHeader, pr);
            if (h.visible) {
                putAll(h, m_y);
                m_y += h.height;
            }
        }
        // Outer groups come first, so reprinted headers stack in nesting order below the page
        // header.
        for (size_t g = 0; g < pr.rep->groups.size(); ++g) {
            if (!pr.open[g] || !pr.rep->groups[g].reprintHeader)
                continue;
            BandOut h = build(pr.rep->groups[g].header, pr);
            if (h.visible) {
                putAll(h, m_y);
                m_y += h.height;
            }
        }
        m_inPageBands = false;
    }

    void finishPage()
    {
        if (!m_pageOpen)
            return;
        Run &pr = *m_pageRun;
        m_inPageBands = true;
        BandOut f = build(pr.rep->pageFooter, pr);
        if (f.visible) {
            // The footer is drawn at its designed height at a fixed distance from the bottom, even
            // if stretching made the built band taller.
            f.height = pr.rep->pageFooter.height;
            putAll(f, paper().pageHeight() - paper().marginBottom - pr.rep->pageFooter.height);
        }
        m_inPageBands = false;
        m_pageOpen = false;
        // Called before releasePages, so the callback still sees the page's items.
        if (m_opt.pageFinished)
            m_opt.pageFinished(m_doc, pageNo() - 1);
        releasePages();
    }

    void pageBreak()
    {
        finishPage();
        ensurePage();
    }

    // Items of a band at page position top, flows flattened.
    void putAll(BandOut &b, double top)
    {
        auto &items = m_doc.pages.back().items;
        const size_t firstNew = items.size();
        for (size_t i : b.growWithBand) {
            Item &it = b.fixed[i];
            it.h = float(std::max(0.0, b.height - it.y));
        }
        for (Item &it : b.fixed) {
            it.y += float(top);
            items.push_back(std::move(it));
        }
        for (Flow &f : b.flows) {
            double cy = top + f.y;
            for (Chunk &c : f.chunks) {
                for (Item &it : c.items) {
                    it.y += float(cy);
                    items.push_back(std::move(it));
                }
                cy += c.h;
            }
        }
        mergeRichSlices(items, firstNew);
    }

    // Consecutive slices of one rich text on a page draw as one clip. The
    // items before `from` were merged when they were placed.
    static void mergeRichSlices(std::vector<Item> &items, size_t from)
    {
        if (items.size() < 2)
            return;
        // w is the write index: matching slices fold into the item at w - 1 and the others are
        // compacted in place. A slice at y 10, h 4, srcY 0 followed by one at y 14, srcY 4, same x
        // and text, becomes one item with h 8.
        size_t w = std::max<size_t>(from, 1);
        for (size_t i = w; i < items.size(); ++i) {
            Item &prev = items[w - 1];
            Item &cur = items[i];
            if (cur.kind == Item::Rich && prev.kind == Item::Rich && prev.value == cur.value &&
                std::abs(prev.y + prev.h - cur.y) < 1e-3 && std::abs(prev.srcY + prev.h - cur.srcY) < 1e-3 &&
                prev.x == cur.x) {
                prev.h += cur.h;
                continue;
            }
            if (w != i)
                items[w] = std::move(cur);
            ++w;
        }
        items.resize(w);
    }

    void emitBand(BandOut &&b, Run &r)
    {
        if (!b.visible)
            return;
        // An empty band places nothing but still runs its section sub-reports.
        const bool empty = b.height <= 0 && b.fixed.empty() && b.flows.empty();
        if (empty) {
        } else if (r.collect) {
            Chunk c;
            c.h = b.height;
            for (size_t i : b.growWithBand)
                b.fixed[i].h = float(std::max(0.0, b.height - b.fixed[i].y));
            for (Item &it : b.fixed)
                c.items.push_back(std::move(it));
            for (Flow &f : b.flows) {
                double cy = f.y;
                for (Chunk &ch : f.chunks) {
                    for (Item &it : ch.items) {
                        it.y += float(cy);
                        c.items.push_back(std::move(it));
                    }
                    cy += ch.h;
                }
            }
            r.out->push_back(std::move(c));
        } else {
            place(b);
        }
        // Moved out first, because runSection builds other bands while the loop walks this list.
        std::vector<Element *> sections = std::move(b.sections);
        for (Element *e : sections)
            runSection(*e, r);
    }

    // Tries, in order: place the band whole; split its flows at the page bottom and carry the rest
    // to a new page; print it clipped when even a fresh page cannot help; or start a new page and
    // try again. After a break, m_bodyOnPage is false, so the next pass takes the at-top branches.
    void place(BandOut &b)
    {
        ensurePage();
        for (int guard = 0;; ++guard) {
            const double avail = m_bottom - m_y;
            const bool forced = hasForcedBreak(b);
            // A forced break inside a flow stops the band from being placed whole, even when it
            // would fit.
            if (b.height <= avail + kEps && !forced) {
                putAll(b, m_y);
                m_y += b.height;
                m_bodyOnPage = true;
                return;
            }
            const bool atTop = !m_bodyOnPage;
            // A band that fits but holds a forced break is split at the break.
            if (!b.flows.empty() && (atTop || canSplit(b, avail) || (forced && b.height <= avail + kEps))) {
                size_t before = 0;
                for (const Flow &f : b.flows)
                    before += f.chunks.size();
                BandOut rest = split(b, avail, atTop);
                size_t after = 0;
                for (const Flow &f : rest.flows)
                    after += f.chunks.size();
                // The split kept nothing: the parts are put back together and printed clipped, and
                // m_y goes to the bottom so the next band starts a new page.
                if (after >= before) {
                    // Nothing fits even on an empty page: print what there is, clipped.
                    for (Flow &f : rest.flows)
                        b.flows.push_back(std::move(f));
                    putAll(b, m_y);
                    m_y = m_bottom;
                    m_bodyOnPage = true;
                    return;
                }
                putAll(b, m_y);
                // split set b.height to the space left, so m_y ends at the page's bottom.
                m_y += b.height;
                m_bodyOnPage = true;
                pageBreak();
                b = std::move(rest);
                continue;
            }
            if (atTop || guard > 0) {
                // Taller than a whole page and nothing to split: print it clipped.
                putAll(b, m_y);
                m_y += b.height;
                m_bodyOnPage = true;
                return;
            }
            // Body output is above and the band can neither fit nor split here: start a new page
            // and try again.
            pageBreak();
        }
    }

    // A break on a flow's first chunk does not count: it is not a point inside the flow where it
    // could be split.
    static bool hasForcedBreak(const BandOut &b)
    {
        for (const Flow &f : b.flows)
            for (size_t i = 1; i < f.chunks.size(); ++i)
                if (f.chunks[i].breakBefore)
                    return true;
        return false;
    }

    // Every fixed item other than a rule or a box must lie within the space left, since those two
    // kinds can be cut; and at least one flow's first chunk must fit.
    bool canSplit(const BandOut &b, double avail) const
    {
        for (const Item &it : b.fixed)
            if (it.y + it.h > avail + kEps && !(it.kind == Item::Line || it.kind == Item::Rect))
                return false;
        for (const Flow &f : b.flows)
            if (!f.chunks.empty() && f.y + f.chunks.front().h <= avail + kEps)
                return true;
        return false;
    }

    // Keeps in b what fits in avail; returns the rest for the next page.
    BandOut split(BandOut &b, double avail, bool force)
    {
        BandOut rest;
        rest.visible = true;
        double restHeight = 0;
        for (Flow &f : b.flows) {
            double used = f.y;
            size_t n = 0;
            while (n < f.chunks.size() && used + f.chunks[n].h <= avail + kEps &&
                   !(n > 0 && f.chunks[n].breakBefore)) {
                used += f.chunks[n].h;
                ++n;
            }
            // Used only at the top of a page, so an oversized chunk gets printed once rather than
            // pushed to page after page.
            if (n == 0 && force && !f.chunks.empty() && f.y < avail) {
                n = 1; // a single chunk taller than a page: print it anyway
            }
            Flow tail;
            tail.y = 0;
            tail.tailGap = f.tailGap;
            tail.chunks.assign(std::make_move_iterator(f.chunks.begin() + long(n)), std::make_move_iterator(f.chunks.end()));
            f.chunks.resize(n);
            if (!tail.chunks.empty()) {
                // The rest is as tall as its tallest flow tail plus that flow's space below.
                restHeight = std::max(restHeight, tail.height() + tail.tailGap);
                rest.flows.push_back(std::move(tail));
            }
        }
        // Rules that run down the band continue on the next part.
        for (size_t i : b.growWithBand) {
            // The copy starts at y 0, so the rule runs down the next part from its top.
            Item copy = b.fixed[i];
            copy.y = 0;
            rest.growWithBand.push_back(rest.fixed.size());
            rest.fixed.push_back(copy);
        }
        rest.height = restHeight;
        // The first part fills the space left, so its grow rules reach the page's bottom.
        b.height = std::max(0.0, avail);
        return rest;
    }

    // A section sub-report starts on a page of its own and closes its last page. While it runs,
    // m_pageRun points at it, so its pages take its own headers and footers. Sections are ignored
    // inside a collected child.
    void runSection(Element &e, Run &parent)
    {
        if (!e.subreport || parent.collect)
            return;
        Run sr = makeRun(*e.subreport, parent.rep);
        // The next page opens on the sub-report's first placement, with the sub-report's page
        // bands.
        finishPage();
        Run *saved = m_pageRun;
        m_pageRun = &sr;
        body(sr);
        finishPage();
        m_pageRun = saved;
    }

    // ---- bands ----------------------------------------------------------

    PrintEvent event(Run &r, Band *b, Element *e)
    {
        PrintEvent ev;
        ev.report = r.rep;
        ev.band = b;
        ev.element = e;
        // Never below 1, even before the first page exists.
        ev.page = std::max(1, pageNo());
        ev.data = r.ds;
        ev.row = r.row;
        Run *rp = &r;
        ev.calcLookup = [rp](const QString &n) -> QVariant {
            const auto it = rp->accByName.constFind(n.toUpper());
            return it == rp->accByName.constEnd() ? QVariant() : rp->accs[*it].value();
        };
        return ev;
    }

    // Empty family and zero size fall back to the report's font, then to 8 points. The font index
    // is recomputed when the spec changed, when it is 0xffff, or when the document has no fonts
    // yet.
    ElCache &cache(Run &r, const Element &e)
    {
        ElCache &c = m_cache[&e];
        FontSpec fontSpec = e.font;
        if (fontSpec.family.isEmpty())
            fontSpec.family = r.rep->font.family;
        if (fontSpec.size <= 0)
            fontSpec.size = r.rep->font.size > 0 ? r.rep->font.size : 8;
        if (!(fontSpec == c.fontSpec) || c.font == 0xffff || m_doc.fonts.isEmpty()) {
            c.fontSpec = fontSpec;
            FontSpec resolved = fontSpec;
            resolved.family = fonts::resolveFamily(fontSpec.family);
            c.font = m_doc.fontIndex(resolved);
        }
        // A mask that is not empty but still maps to format 0 is looked up again.
        if (c.mask != e.displayFormat || (c.format == 0 && !e.displayFormat.isEmpty())) {
            c.mask = e.displayFormat;
            c.format = m_doc.formatIndex(e.displayFormat);
        }
        return c;
    }

    // Value of a data-aware element at the current row of its pipeline.
    QVariant fieldValue(Run &r, const Element &e, ElCache &c)
    {
        // An element's own pipeline is read at the row an outer run is traversing, or at row 0 if
        // none is.
        const Dataset *ds = e.pipeline.isEmpty() ? r.ds : r.rep->data(e.pipeline);
        if (!ds && lenient(*r.rep))
            return QVariant();
        if (!ds)
            throw AppError(QStringLiteral("Relatório '%1': dados '%2' não encontrados para '%3'.")
                               .arg(r.rep->name, e.pipeline.isEmpty() ? r.rep->pipeline : e.pipeline, e.name));
        // The column is resolved again only when the element reads a different dataset from the
        // last time.
        if (c.ds != ds) {
            c.ds = ds;
            c.col = columnOf(ds, *r.rep, e.field);
        }
        if (c.col < 0)
            return QVariant();
        int row = ds == r.ds ? r.row : m_cursor.value(ds, 0);
        if (row < 0 || row >= ds->rowCount())
            return QVariant();
        return ds->value(row, c.col);
    }

    Item textItem(const Element &e, double x, ElCache &c)
    {
        Item it;
        it.kind = Item::Text;
        it.align = e.align;
        it.font = c.font;
        it.x = float(x);
        it.y = float(e.rect.y());
        it.w = float(e.rect.width());
        it.h = float(e.rect.height());
        it.color = e.color.rgba();
        return it;
    }

    // A font as the wrapping measures it, made once per document font.
    struct Measure {
        QFont font;
        QFontMetricsF fm;
        double lineH = 0;
        float adv[256];
        std::map<double, QHash<QString, QStringList>> wrapped; // by width in pixels
        Measure(const QFont &f) : font(f), fm(f, &measureDevice()) { std::fill(std::begin(adv), std::end(adv), -1.f); }
    };
    std::vector<std::unique_ptr<Measure>> m_measures;
    Measure &measure(quint16 font)
    {
        if (m_measures.size() <= font)
            m_measures.resize(size_t(font) + 1);
        if (!m_measures[font]) {
            m_measures[font] = std::make_unique<Measure>(fonts::qfont(m_doc.fonts[font]));
            // Line height in mm: a line spacing of 100 px is 100 / (720 / 25.4), about 3.53 mm.
            m_measures[font]->lineH = m_measures[font]->fm.lineSpacing() / (kMeasureDpi / 25.4);
        }
        return *m_measures[font];
    }
    // True when the paragraph surely fits on one line of widthPx: Latin-1
    // text whose advances, with room to spare for kerning, stay inside.
    // Most cells of a wrapping column do, and need no text layout then.
    static bool fitsOnOneLine(Measure &m, const QString &para, double widthPx)
    {
        double w = 0;
        const double limit = widthPx * 0.95 - 2;
        for (const QChar ch : para) {
            const char16_t u = ch.unicode();
            if (u >= 256 || u < 32 || u == 127)
                return false;
            if (m.adv[u] < 0)
                m.adv[u] = float(m.fm.horizontalAdvance(ch));
            w += m.adv[u];
            if (w > limit)
                return false;
        }
        return true;
    }

    // The lines of a paragraph too wide for one line, as Qt's text layout
    // breaks them, trailing spaces dropped. Kept per font and width: a
    // listing repeats the same long names row after row.
    const QStringList &wrapped(Measure &m, const QString &para, double widthPx)
    {
        // Keyed by the exact width, so elements of equal width share entries.
        QHash<QString, QStringList> &known = m.wrapped[widthPx];
        if (const auto it = known.constFind(para); it != known.constEnd())
            return *it;
        // Past 20000 paragraphs of one width the cache is emptied, which bounds its memory.
        if (known.size() > 20000)
            known.clear(); // a listing of texts that never repeat
        QStringList lines;
        QTextLayout tl(para, m.font, &measureDevice());
        QTextOption opt;
        // A word longer than the width is broken inside the word instead of overflowing.
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        tl.setTextOption(opt);
        tl.beginLayout();
        for (QTextLine line = tl.createLine(); line.isValid(); line = tl.createLine()) {
            line.setLineWidth(widthPx);
            QString s = para.mid(line.textStart(), line.textLength());
            while (s.endsWith(u' '))
                s.chop(1);
            lines << s;
        }
        tl.endLayout();
        return *known.insert(para, lines);
    }

    // Word-wraps text to the element's width: one item per line.
    std::vector<Chunk> wrapLines(const Element &e, const QString &text, double x, ElCache &c)
    {
        // Each line becomes one chunk of the font's line height, so a page may break between any
        // two lines. An empty paragraph gives a blank line chunk with no item.
        std::vector<Chunk> out;
        Measure &m = measure(c.font);
        const double pxPerMm = kMeasureDpi / 25.4;
        const double widthPx = std::max(1.0, e.rect.width() * pxPerMm);
        const double lineH = m.lineH;
        // CR LF becomes LF before splitting; text without a newline is not split or copied.
        const QStringList paras = text.contains(u'\n') ? QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n')
                                                        : QStringList{text};
        for (const QString &para : paras) {
            if (para.isEmpty()) {
                Chunk ch;
                ch.h = lineH;
                out.push_back(std::move(ch));
                continue;
            }
            if (fitsOnOneLine(m, para, widthPx)) {
                Chunk ch;
                ch.h = lineH;
                Item it = textItem(e, x, c);
                it.y = 0;
                it.h = float(lineH);
                qsizetype n = para.size();
                while (n > 0 && para.at(n - 1) == u' ')
                    --n;
                it.value = n == para.size() ? para : para.left(n);
                if (e.align == Align::Justify)
                    it.align = Align::Left; // the last line of a paragraph is not spread
                ch.items.push_back(std::move(it));
                out.push_back(std::move(ch));
                continue;
            }
            const QStringList &lines = wrapped(m, para, widthPx);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                Chunk ch;
                ch.h = lineH;
                Item it = textItem(e, x, c);
                it.y = 0;
                it.h = float(lineH);
                it.value = lines[i];
                // The last line of a paragraph is not spread.
                if (e.align == Align::Justify && i + 1 == lines.size())
                    it.align = Align::Left;
                ch.items.push_back(std::move(it));
                out.push_back(std::move(ch));
            }
        }
        return out;
    }

    // The laid-out text is kept in the document's richTexts list. Each chunk's item refers to it
    // by index and uses srcY, the slice's top inside the text in mm, to draw that slice in place.
    std::vector<Chunk> richChunks(Run &r, const Element &e, double x, ElCache &c, QString html)
    {
        auto td = std::make_shared<QTextDocument>();
        td->documentLayout()->setPaintDevice(&richDevice());
        td->setDocumentMargin(0);
        const FontSpec &fs = m_doc.fonts[c.font];
        td->setDefaultFont(fonts::qfont(fs));
        // Text starting "{\rtf" is read as RTF, text Qt takes for markup as HTML, and anything
        // else as plain text.
        if (html.startsWith(QLatin1String("{\\rtf")))
            rtf::read(html.toLatin1(), td.get()); // what the rich-text editor prints: RTF keeps borders
        else if (Qt::mightBeRichText(html))
            td->setHtml(html);
        else
            td->setPlainText(html);
        // Fields are merged before lengths are scaled and the text is laid out, so values are
        // wrapped with the rest.
        mailMerge(r, *td, e);
        const double upm = Document::richUnitsPerMm();
        scaleRichLengths(*td, upm * 25.4 / 96.0);
        td->setTextWidth(e.rect.width() * upm);
        const int index = int(m_doc.richTexts.size());
        m_doc.richTexts.push_back(td);

        auto *lay = td->documentLayout();
        // Candidate cuts, in layout units: the top of every line, plus tops of blocks that start a
        // page.
        std::vector<double> breaks;
        std::vector<double> pageBreaks; // tops of blocks that start a page
        bool breakNext = false;
        for (QTextBlock blk = td->begin(); blk.isValid(); blk = blk.next()) {
            const QRectF br = lay->blockBoundingRect(blk);
            const auto policy = blk.blockFormat().pageBreakPolicy();
            // The first block never counts as a break; a break-after policy carries over to the
            // next block through breakNext.
            if (blk != td->begin() && (breakNext || (policy & QTextFormat::PageBreak_AlwaysBefore))) {
                pageBreaks.push_back(br.top());
                breaks.push_back(br.top());
            }
            breakNext = policy & QTextFormat::PageBreak_AlwaysAfter;
            QTextLayout *tl = blk.layout();
            for (int i = 0; i < tl->lineCount(); ++i)
                breaks.push_back(br.top() + tl->lineAt(i).y());
        }
        const double total = lay->documentSize().height();
        // 0 makes the first slice start at the text's top, even when its first line does not.
        breaks.push_back(0);
        std::sort(breaks.begin(), breaks.end());
        // Cuts closer than half a unit count as one.
        breaks.erase(std::unique(breaks.begin(), breaks.end(), [](double a, double b) { return std::abs(a - b) < 0.5; }),
                     breaks.end());
        std::vector<Chunk> out;
        for (size_t i = 0; i < breaks.size(); ++i) {
            const double top = breaks[i];
            const double bot = i + 1 < breaks.size() ? breaks[i + 1] : total;
            // Slices of no height, such as a cut at the very end, are skipped.
            if (bot - top <= 0.01)
                continue;
            Chunk ch;
            // Layout units become millimetres by dividing by upm.
            ch.h = (bot - top) / upm;
            ch.breakBefore = std::any_of(pageBreaks.begin(), pageBreaks.end(),
                                         [top](double pb) { return std::abs(pb - top) < 0.5; });
            Item it;
            it.kind = Item::Rich;
            it.x = float(x);
            it.y = 0;
            it.w = float(e.rect.width());
            it.h = float(ch.h);
            it.srcY = float(top / upm);
            it.value = index;
            ch.items.push_back(std::move(it));
            out.push_back(std::move(ch));
        }
        return out;
    }

    // <FIELD> placeholders take the values of the element's pipeline.
    void mailMerge(Run &r, QTextDocument &td, const Element &e)
    {
        // Placeholders that are not columns of the dataset stay as they are. Values are formatted
        // with the element's display format, and a row out of range formats a null value.
        const Dataset *ds = e.pipeline.isEmpty() ? r.ds : r.rep->data(e.pipeline);
        if (!ds)
            return;
        const int row = ds == r.ds ? r.row : m_cursor.value(ds, 0);
        static const QRegularExpression re(QStringLiteral("<([A-Za-z_][A-Za-z0-9_]*)>"));
        QTextCursor cur(&td);
        for (;;) {
            // The search goes on after the last match or the inserted value, so text inside a
            // value is never scanned again.
            cur = td.find(re, cur);
            if (cur.isNull())
                break;
            const QString name = cur.selectedText().mid(1).chopped(1);
            const int col = ds->indexOf(name);
            if (col < 0)
                continue;
            const QVariant v = row >= 0 && row < ds->rowCount() ? ds->value(row, col) : QVariant();
            cur.insertText(DisplayFormat::format(v, e.displayFormat));
        }
    }

    // An element's output before band assembly: fixed items, or a flow when isFlow is set. grow
    // marks items that stretch with the band.
    struct ElOut {
        Element *el = nullptr;
        std::vector<Item> items;   // fixed, y relative to the band
        std::vector<size_t> grow;  // indexes into items
        bool isFlow = false;
        Flow flow;
    };

    // A beforePrint handler can hide the band for this row. In a collected child, xOffset already
    // includes the parent's margin and position, so the margin is not added again.
    BandOut build(Band &b, Run &r)
    {
        BandOut out;
        if (!b.visible)
            return out;
        if (const Handler *h = r.rep->handler(b.beforePrint)) {
            PrintEvent ev = event(r, &b, nullptr);
            (*h)(ev);
            if (!ev.visible)
                return out;
        }
        out.visible = true;
        const double x0 = r.collect ? r.xOffset : paper().marginLeft + r.xOffset;
        std::vector<ElOut> els;
        els.reserve(b.elements.size());
        for (Element &e : b.elements) {
            if (!e.visible)
                continue;
            ElOut eo;
            eo.el = &e;
            buildElement(r, b, e, x0, eo, out);
            els.push_back(std::move(eo));
        }
        // Elements shifted below a stretching one move with its end: the
        // fixed ones together as one block (keeping their places among
        // themselves), then stretching ones, all joining the anchor's flow.
        for (ElOut &anchor : els) {
            if (!anchor.isFlow)
                continue;
            std::vector<ElOut *> fixedOnes, flows;
            for (ElOut &eo : els)
                if (&eo != &anchor && !eo.el->shiftRelativeTo.isEmpty() &&
                    eo.el->shiftRelativeTo.compare(anchor.el->name, Qt::CaseInsensitive) == 0)
                    (eo.isFlow ? flows : fixedOnes).push_back(&eo);
            if (fixedOnes.empty() && flows.empty())
                continue;
            // bottom tracks the designed bottom of what has joined the flow, and gapTo keeps
            // designed gaps as empty chunks. An anchor ending at 10 with fixed elements spanning
            // 14 to 20 adds a gap chunk of 4, then a block chunk of 6, and bottom becomes 20.
            double bottom = anchor.el->rect.y() + anchor.el->rect.height(); // designed
            auto gapTo = [&](double top) {
                if (top > bottom + kEps) {
                    Chunk g;
                    g.h = top - bottom;
                    anchor.flow.chunks.push_back(std::move(g));
                }
            };
            if (!fixedOnes.empty()) {
                double top = 1e9, end = 0;
                for (ElOut *eo : fixedOnes) {
                    top = std::min(top, eo->el->rect.y());
                    end = std::max(end, eo->el->rect.y() + eo->el->rect.height());
                }
                gapTo(top);
                Chunk c;
                c.h = end - top;
                for (ElOut *eo : fixedOnes) {
                    for (Item &it : eo->items) {
                        // Items become relative to the block's top, the chunk's coordinate origin.
                        it.y -= float(top);
                        c.items.push_back(std::move(it));
                    }
                    eo->items.clear();
                    eo->grow.clear();
                }
                anchor.flow.chunks.push_back(std::move(c));
                bottom = std::max(bottom, end);
            }
            std::sort(flows.begin(), flows.end(), [](ElOut *x, ElOut *y) { return x->el->rect.y() < y->el->rect.y(); });
            for (ElOut *eo : flows) {
                gapTo(eo->el->rect.y());
                for (Chunk &c : eo->flow.chunks)
                    anchor.flow.chunks.push_back(std::move(c));
                eo->flow.chunks.clear();
                // A joined flow no longer places itself.
                eo->isFlow = false;
                bottom = std::max(bottom, eo->el->rect.y() + eo->el->rect.height());
            }
            // The space below now runs from the lowest joined element to the band's bottom.
            anchor.flow.tailGap = std::max(0.0, b.height - bottom);
        }
        double height = b.height;
        size_t fixedCount = 0;
        for (const ElOut &eo : els)
            fixedCount += eo.items.size();
        out.fixed.reserve(fixedCount);
        for (ElOut &eo : els) {
            for (size_t g : eo.grow)
                out.growWithBand.push_back(out.fixed.size() + g);
            for (Item &it : eo.items)
                out.fixed.push_back(std::move(it));
            if (eo.isFlow && !eo.flow.chunks.empty()) {
                // The band grows to hold its tallest flow and that flow's space below, and never
                // shrinks below its designed height.
                height = std::max(height, eo.flow.y + eo.flow.height() + eo.flow.tailGap);
                out.flows.push_back(std::move(eo.flow));
            }
        }
        out.height = height;
        // Runs after the elements are built; the event's visible flag is not read here.
        if (const Handler *h = r.rep->handler(b.afterPrint)) {
            PrintEvent ev = event(r, &b, nullptr);
            (*h)(ev);
        }
        return out;
    }

    // The flow never ends above the designed bottom: a 12 mm element whose chunks total 8 mm gets
    // a 4 mm pad.
    void makeFlow(ElOut &eo, const Element &e, std::vector<Chunk> &&chunks, double bandHeight)
    {
        eo.isFlow = true;
        eo.flow.y = e.rect.y();
        eo.flow.tailGap = std::max(0.0, bandHeight - (e.rect.y() + e.rect.height()));
        double h = 0;
        for (const Chunk &c : chunks)
            h += c.h;
        // Never shorter than designed: pad the last part.
        if (h < e.rect.height()) {
            Chunk pad;
            pad.h = e.rect.height() - h;
            chunks.push_back(std::move(pad));
        }
        eo.flow.chunks = std::move(chunks);
    }

    // The handler receives the formatted text and the raw value, and its text replaces what
    // prints.
    QString getText(Run &r, Band &b, Element &e, QString text, const QVariant &value)
    {
        if (const Handler *h = r.rep->handler(e.onGetText)) {
            PrintEvent ev = event(r, &b, &e);
            ev.text = std::move(text);
            ev.value = value;
            (*h)(ev);
            return ev.text;
        }
        return text;
    }

    // When lazy is true and there is no handler and no wrapping, the raw value and format index go
    // into the item, so formatting happens when it is drawn. Variables pass false and are
    // formatted here. With blankWhenZero and a handler, the handler is still called, with cleared
    // text.
    void putText(Run &r, Band &b, Element &e, double x0, ElOut &eo, ElCache &c, QVariant value, bool lazy)
    {
        const bool hasHandler = r.rep->handler(e.onGetText) != nullptr;
        if (e.blankWhenZero && DisplayFormat::isZero(value) && !hasHandler)
            return;
        const bool wraps = e.wordWrap || e.type == ElementType::Memo;
        if (hasHandler || wraps || !lazy) {
            // Strings print as they are; other values go through the display mask.
            QString text = value.typeId() == QMetaType::QString ? value.toString() : DisplayFormat::format(value, e.displayFormat);
            if (e.blankWhenZero && DisplayFormat::isZero(value))
                text.clear();
            text = getText(r, b, e, text, value);
            if (wraps) {
                std::vector<Chunk> lines = wrapLines(e, text, x0 + e.rect.x(), c);
                if (e.stretch) {
                    makeFlow(eo, e, std::move(lines), b.height);
                } else {
                    // Without stretch, wrapped lines stop at the designed height; lines below it
                    // are dropped.
                    double y = e.rect.y();
                    for (Chunk &ch : lines) {
                        if (y + ch.h > e.rect.y() + e.rect.height() + kEps)
                            break;
                        for (Item &it : ch.items) {
                            it.y = float(y);
                            eo.items.push_back(std::move(it));
                        }
                        y += ch.h;
                    }
                }
                return;
            }
            if (text.isEmpty())
                return;
            Item it = textItem(e, x0 + e.rect.x(), c);
            it.value = text;
            eo.items.push_back(std::move(it));
            return;
        }
        if (value.isNull())
            return;
        Item it = textItem(e, x0 + e.rect.x(), c);
        it.format = c.format;
        it.value = std::move(value);
        eo.items.push_back(std::move(it));
    }

    void buildElement(Run &r, Band &b, Element &e, double x0, ElOut &eo, BandOut &out)
    {
        const double x = x0 + e.rect.x();
        switch (e.type) {
        case ElementType::Label:
        case ElementType::Memo: {
            ElCache &c = cache(r, e);
            // A field-bound label is formatted to a string here, so the item carries its text.
            QVariant v = e.field.isEmpty() ? QVariant(e.text) : fieldValue(r, e, c);
            if (!e.field.isEmpty())
                v = DisplayFormat::format(v, e.displayFormat);
            putText(r, b, e, x0, eo, c, v, true);
            break;
        }
        case ElementType::DBText: {
            ElCache &c = cache(r, e);
            putText(r, b, e, x0, eo, c, fieldValue(r, e, c), true);
            break;
        }
        case ElementType::Variable: {
            ElCache &c = cache(r, e);
            putText(r, b, e, x0, eo, c, QVariant(e.text), false);
            break;
        }
        case ElementType::Calc: {
            ElCache &c = cache(r, e);
            // A Calc not registered as a total gets a null value, which prints nothing.
            const int ai = r.accOf.value(&e, -1);
            QVariant v = ai >= 0 ? r.accs[ai].value() : QVariant();
            putText(r, b, e, x0, eo, c, v, true);
            break;
        }
        case ElementType::SystemVar: {
            ElCache &c = cache(r, e);
            Item it = textItem(e, x, c);
            // Page numbers are only flags here: they are filled in when the pages are written out
            // and the counts are known.
            switch (e.sysVar) {
            case SystemVarType::PageNumber: it.flags |= Item::PageNumber; break;
            case SystemVarType::PageCount: it.flags |= Item::PageCount; break;
            case SystemVarType::PageNofM: it.flags |= Item::PageNofM; break;
            case SystemVarType::PrintDate:
                it.value = DisplayFormat::formatDate(m_doc.printedAt.date(), e.displayFormat);
                break;
            case SystemVarType::PrintDateTime:
                it.value = DisplayFormat::formatDateTime(m_doc.printedAt, e.displayFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn") : e.displayFormat);
                break;
            }
            eo.items.push_back(std::move(it));
            break;
        }
        case ElementType::RichText: {
            ElCache &c = cache(r, e);
            QString html = e.field.isEmpty() ? e.text : fieldValue(r, e, c).toString();
            std::vector<Chunk> chunks = richChunks(r, e, x, c, html);
            if (e.stretch) {
                makeFlow(eo, e, std::move(chunks), b.height);
            } else {
                // Without stretch, slices starting below the designed height are dropped and the
                // last one is clipped at the element's bottom.
                for (Chunk &ch : chunks)
                    for (Item &it : ch.items) {
                        if (it.srcY >= e.rect.height())
                            continue;
                        it.y = float(e.rect.y() + it.srcY);
                        it.h = float(std::min<double>(it.h, e.rect.height() - it.srcY));
                        eo.items.push_back(std::move(it));
                    }
            }
            break;
        }
        case ElementType::Image: {
            QByteArray data = e.imageData;
            if (!e.field.isEmpty()) {
                ElCache &c = cache(r, e);
                data = fieldValue(r, e, c).toByteArray();
            }
            if (data.isEmpty())
                break;
            // A header logo comes back on every page: decoded once.
            int index = m_imageIndex.value(data, -1);
            if (index < 0) {
                QImage img;
                if (!img.loadFromData(data))
                    break;
                index = int(m_doc.images.size());
                m_doc.images.append(img);
                m_imageIndex.insert(data, index);
            }
            Item it;
            it.kind = Item::Image;
            it.x = float(x);
            it.y = float(e.rect.y());
            it.w = float(e.rect.width());
            it.h = float(e.rect.height());
            // Flag 1 asks for the picture's aspect ratio to be kept.
            it.flags = e.keepAspect ? 1 : 0;
            it.value = index;
            eo.items.push_back(std::move(it));
            break;
        }
        case ElementType::Line: {
            Item it;
            it.kind = Item::Line;
            it.x = float(x);
            it.y = float(e.rect.y());
            // A vertical line has width 0 and a horizontal one height 0.
            it.w = float(e.vertical ? 0 : e.rect.width());
            it.h = float(e.vertical ? e.rect.height() : 0);
            it.pen = float(e.penWidth);
            it.color = e.color.rgba();
            if (e.doubleLine)
                it.flags |= Item::DoubleLine;
            if (e.vertical)
                it.flags |= Item::Vertical;
            // Only vertical lines stretch with the band; boxes stretch whenever stretchWithBand is
            // set.
            if (e.stretchWithBand && e.vertical)
                eo.grow.push_back(eo.items.size());
            eo.items.push_back(std::move(it));
            break;
        }
        case ElementType::Rect: {
            Item it;
            it.kind = Item::Rect;
            it.x = float(x);
            it.y = float(e.rect.y());
            it.w = float(e.rect.width());
            it.h = float(e.rect.height());
            it.pen = float(e.penWidth);
            it.color = e.color.rgba();
            it.fill = e.fill.rgba();
            if (e.stretchWithBand)
                eo.grow.push_back(eo.items.size());
            eo.items.push_back(std::move(it));
            break;
        }
        case ElementType::SubReport: {
            if (!e.subreport)
                break;
            // A section sub-report is run after the band is placed, on its own pages.
            if (e.section) {
                out.sections.push_back(&e);
                break;
            }
            std::vector<Chunk> chunks;
            // The child's bands become chunks of this element's flow, drawn at the element's x, so
            // the child splits over pages with the band.
            Run child = makeRun(*e.subreport, r.rep);
            child.collect = true;
            child.out = &chunks;
            child.xOffset = x;
            body(child);
            makeFlow(eo, e, std::move(chunks), b.height);
            break;
        }
        }
    }
};

}

// Entry point: one engine per call, so no state carries over between layouts.
Document layout(Report &report, const LayoutOptions &options)
{
    Engine engine(report, options);
    return engine.run();
}

}
