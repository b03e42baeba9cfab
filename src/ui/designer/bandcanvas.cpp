/*
 * Shows and edits the bands of a report held by a DesignDocument. Each band is drawn by laying it
 * out alone as a one-band page (designDocument), cached per band in m_cache until the document
 * changes. relayout stacks the present bands under a millimetre ruler, each followed by a name bar
 * that is also its height handle. A mouse press picks a mode (place with a tool, resize by a
 * handle, move, band height or rubber-band selection). Moves then feed DesignDocument::live
 * between beginLive and the labelled endLive called on release. Fields dragged in become DBText
 * elements, and a double-click opens a sub-report or types rich text over the element.
 */
#include "bandcanvas.h"
#include "fontmap.h"
#include "layout.h"
#include "render.h"
#include "richtextfield.h"
#include <QLayout>
#include <QTextEdit>
#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace designer {

// Payload is "pipeline<TAB>field" in UTF-8; dropEvent needs exactly these two parts.
static const char *kFieldMime = "application/x-tcecv-field";

// Turns one band into the title of a report of its own, so the layout engine draws it as it
// prints. Data-bound elements instead show, as fixed text, the field or name they stand for. An
// index out of range gives an empty Document.
rpt::Document designDocument(const rpt::Report &report, int bandIndex)
{
    using T = rpt::ElementType;
    rpt::Report src = report;
    const auto bands = src.bands();
    rpt::Report tmp(report.name);
    tmp.font = report.font;
    tmp.paper = report.paper;
    if (bandIndex < 0 || bandIndex >= int(bands.size()))
        return rpt::Document();
    rpt::Band b = *bands[size_t(bandIndex)];
    // The band becomes visible, with its print events cleared, so the preview does not depend on
    // them.
    b.type = rpt::BandType::Title;
    b.visible = true;
    b.beforePrint.clear();
    b.afterPrint.clear();
    // bottom is the larger of the band height and the lowest element bottom. A band 20 mm high
    // with an element reaching 25 mm gets paper 45 mm high.
    double bottom = b.height;
    for (rpt::Element &e : b.elements) {
        e.visible = true;
        e.onGetText.clear();
        e.shiftRelativeTo.clear();
        e.stretchWithBand = false;
        e.stretch = false;
        bottom = std::max(bottom, e.rect.bottom());
        const QString shown = e.field.isEmpty() ? e.name : e.field;
        // Each data-bound type becomes a Label showing what it is bound to. Labels and memos show
        // their field name in place of their text.
        switch (e.type) {
        case T::DBText:
            e.type = T::Label;
            e.text = shown;
            break;
        case T::Variable:
            e.type = T::Label;
            if (e.text.isEmpty())
                e.text = shown;
            break;
        case T::Calc:
            e.type = T::Label;
            // Sum calcs show a sum sign with the field; every other calc type shows "# " with the
            // element's name.
            e.text = e.calc == rpt::CalcType::Sum ? QStringLiteral("\u03a3 ") + e.field : QStringLiteral("# ") + e.name;
            break;
        case T::Label:
        case T::Memo:
            if (!e.field.isEmpty())
                e.text = e.field;
            break;
        case T::RichText:
            if (!e.field.isEmpty()) {
                e.type = T::Label;
                e.text = e.field;
            }
            break;
        case T::Image:
            if (!e.field.isEmpty()) {
                e.type = T::Label;
                e.text = QStringLiteral("[") + e.field + QStringLiteral("]");
                e.align = rpt::Align::Center;
            }
            break;
        case T::SubReport:
            // A sub-report is drawn as a light filled box at least 4 mm high, and the sub-report
            // itself is dropped from the copy.
            e.type = T::Rect;
            e.section = false;
            e.subreport.reset();
            e.fill = QColor(235, 235, 245);
            e.penWidth = 0.5;
            if (e.rect.height() <= 0)
                e.rect.setHeight(4);
            break;
        default:
            break;
        }
        // Bindings are cleared after the switch for every type, so the layout has no field to fill
        // in.
        e.field.clear();
        e.pipeline.clear();
        e.displayFormat.clear();
        e.blankWhenZero = false;
    }
    tmp.title = std::move(b);
    // The page is the report's pageWidth wide, portrait, with no top or bottom margin, and 20 mm
    // taller than bottom.
    tmp.paper.name = QStringLiteral("Custom");
    tmp.paper.width = report.paper.pageWidth();
    tmp.paper.landscape = false;
    tmp.paper.marginTop = 0;
    tmp.paper.marginBottom = 0;
    tmp.paper.height = bottom + 20;
    rpt::LayoutOptions o;
    o.printedAt = QDateTime::currentDateTime();
    return rpt::layout(tmp, o);
}

BandCanvas::BandCanvas(DesignDocument *doc, QWidget *parent) : QWidget(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("canvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xc8, 0xcc, 0xd2));
    setPalette(pal);
    // Any edit can change how any band looks, so the whole cache goes. The in-place editor closes
    // if its element is gone or is no longer rich text; otherwise it takes text changed elsewhere
    // and is moved to follow the element.
    connect(doc, &DesignDocument::changed, this, [this] {
        m_cache.clear();
        relayout();
        update();
        if (m_inPlace) {
            const rpt::Element *e = m_doc->element(m_inPlaceRef);
            if (!e || e->type != rpt::ElementType::RichText) {
                closeInPlace();
            } else {
                if (e->text != m_inPlaceShown) { // undo, or the inspector's field
                    m_inPlace->setContent(e->text);
                    m_inPlaceShown = e->text;
                }
                placeInPlace();
            }
        }
    });
    connect(doc, &DesignDocument::selectionChanged, this, [this] {
        // Selecting anything other than exactly the edited element ends in-place typing.
        if (m_inPlace && m_doc->selection().elements != QList<ElementRef>{m_inPlaceRef})
            closeInPlace();
        update();
    });
    // m_inPlaceRef refers to the report at the old path, so a path change closes the editor.
    connect(doc, &DesignDocument::pathChanged, this, &BandCanvas::closeInPlace);
    relayout();
}

// Logical DPI over 25.4 mm per inch, times the zoom. At 96 dpi and zoom 1 this is about 3.78 px
// per mm.
double BandCanvas::pxPerMm() const { return logicalDpiX() / 25.4 * m_zoom; }

void BandCanvas::setZoom(double z)
{
    // Zoom is kept between 25% and 400%.
    m_zoom = std::clamp(z, 0.25, 4.0);
    relayout();
    update();
}

void BandCanvas::setGrid(const GridSettings &g)
{
    m_grid = g;
    // A size of at least 1 mm lets the painted grid's step loop grow the step by fives and end.
    if (m_grid.size <= 0)
        m_grid.size = 1;
    update();
}

void BandCanvas::setTool(std::optional<rpt::ElementType> t)
{
    m_tool = t;
    setCursor(t ? Qt::CrossCursor : Qt::ArrowCursor);
}

void BandCanvas::setCurrentField(const QString &pipeline, const QString &field)
{
    m_pipeline = pipeline;
    m_field = field;
}

// Works out the pixel top of every band. A removed band still gets an entry, at the running y, so
// m_tops stays indexed by band number.
void BandCanvas::relayout()
{
    const double k = pxPerMm();
    m_tops.assign(size_t(m_doc->bandCount()), 0);
    int y = kRuler + 4;
    for (int i = 0; i < m_doc->bandCount(); ++i) {
        m_tops[size_t(i)] = y;
        if (m_doc->bandPresent(i)) // a removed band takes no room
            y += int(std::lround(m_doc->band(i).height * k)) + kBar;
    }
    // Keeps one cache slot per band, so bandDocument can index it by band.
    m_cache.resize(size_t(m_doc->bandCount()));
    setMinimumSize(sizeHint());
    // Height always follows the content, while the width only grows.
    resize(std::max(width(), sizeHint().width()), sizeHint().height());
    updateGeometry();
}

// Width is gutter, body width in pixels and a 40 px margin. Height repeats relayout's sum plus 40
// px, and the in-place editor can make it taller.
QSize BandCanvas::sizeHint() const
{
    const double k = pxPerMm();
    const int w = kGutter + int(m_doc->bodyWidth() * k) + 40;
    int h = kRuler + 4;
    for (int i = 0; i < m_doc->bandCount(); ++i)
        if (m_doc->bandPresent(i))
            h += int(std::lround(m_doc->band(i).height * k)) + kBar;
    if (m_inPlace)
        h = std::max(h, m_inPlace->geometry().bottom() + 1 - 40);
    return QSize(w, h + 40);
}

int BandCanvas::bandTop(int band) const { return m_tops.at(size_t(band)); }

// The bar starts where the band's height, in pixels, ends below its top.
int BandCanvas::bandBarTop(int band) const
{
    return bandTop(band) + int(std::lround(m_doc->band(band).height * pxPerMm()));
}

QRectF BandCanvas::mmRectPx(int band, const QRectF &mm) const
{
    const double k = pxPerMm();
    return QRectF(kGutter + mm.x() * k, bandTop(band) + mm.y() * k, mm.width() * k, mm.height() * k);
}

// A ref that no longer names an element gives a null QRect, which callers skip.
QRect BandCanvas::elementRectPx(ElementRef r) const
{
    const rpt::Element *e = m_doc->element(r);
    if (!e)
        return QRect();
    QRectF rc = mmRectPx(r.band, e->rect);
    // Rules have no thickness: give them a few pixels to be grabbed by.
    if (rc.height() < 4)
        rc.adjust(0, -2, 0, 2);
    if (rc.width() < 4)
        rc.adjust(-2, 0, 2, 0);
    return rc.toAlignedRect();
}

QPointF BandCanvas::toMm(int band, const QPoint &px) const
{
    const double k = pxPerMm();
    return QPointF((px.x() - kGutter) / k, (px.y() - bandTop(band)) / k);
}

// Scans from the last band up and takes the first present band whose top is at or above y. y
// counts only if it lies inside that band or its bar; below the last bar, or on the ruler, the
// result is -1.
int BandCanvas::bandAt(const QPoint &px, bool *onBar) const
{
    if (onBar)
        *onBar = false;
    for (int i = m_doc->bandCount() - 1; i >= 0; --i) {
        if (!m_doc->bandPresent(i))
            continue;
        if (px.y() >= bandTop(i)) {
            if (onBar)
                *onBar = px.y() >= bandBarTop(i);
            return px.y() < bandBarTop(i) + kBar ? i : -1;
        }
    }
    return -1;
}

// Lays a band out only when its slot is empty. The resize covers a band count that changed before
// relayout ran.
const rpt::Document *BandCanvas::bandDocument(int band)
{
    if (m_cache.size() != size_t(m_doc->bandCount()))
        m_cache.resize(size_t(m_doc->bandCount()));
    auto &slot = m_cache[size_t(band)];
    if (!slot) {
        try {
            slot = std::make_shared<rpt::Document>(designDocument(m_doc->report(), band));
        } catch (const std::exception &) {
            // A layout that throws leaves an empty page, so painting goes on and the error is not
            // retried until the cache is cleared.
            slot = std::make_shared<rpt::Document>();
        }
    }
    return slot.get();
}

void BandCanvas::paintEvent(QPaintEvent *ev)
{
    QPainter p(this);
    const double k = pxPerMm();
    const rpt::Report &rep = m_doc->report();
    const double pw = m_doc->bodyWidth();
    const int right = kGutter + int(std::lround(pw * k));
    const QRect clip = ev->rect();

    // Ruler in millimetres.
    p.fillRect(QRect(0, 0, width(), kRuler), QColor(0xf0, 0xf0, 0xf0));
    p.setPen(QColor(0x80, 0x80, 0x80));
    QFont small = font();
    small.setPixelSize(9);
    p.setFont(small);
    // Ticks are 8 px at each centimetre, 5 px at each half and 2 px elsewhere, and the labels
    // count centimetres. Below 2.5 px per mm only every fifth millimetre is drawn.
    for (int mm = 0; mm <= int(pw); ++mm) {
        const int x = kGutter + int(std::lround(mm * k));
        const int len = mm % 10 == 0 ? 8 : mm % 5 == 0 ? 5 : 2;
        if (k < 2.5 && mm % 5 != 0)
            continue;
        p.drawLine(x, kRuler - len, x, kRuler - 1);
        if (mm % 10 == 0 && mm > 0)
            p.drawText(QPointF(x + 2, 9), QString::number(mm / 10));
    }
    p.drawText(QPointF(3, 9), QStringLiteral("cm"));

    for (int b = 0; b < m_doc->bandCount(); ++b) {
        if (!m_doc->bandPresent(b))
            continue;
        const rpt::Band &band = m_doc->band(b);
        const int top = bandTop(b), barTop = bandBarTop(b);
        // Bands wholly outside the area being repainted are skipped.
        if (barTop + kBar < clip.top() || top > clip.bottom())
            continue;
        const QRect area(kGutter, top, right - kGutter, barTop - top);
        p.fillRect(area, Qt::white);
        // Grid.
        if (m_grid.show && area.height() > 0) {
            double step = m_grid.size;
            // The step grows by fives until dots are at least 6 px apart. A 1 mm grid at 3.78 px
            // per mm is drawn every 5 mm.
            while (step * k < 6)
                step *= 5;
            p.setPen(QColor(0xc0, 0xc8, 0xd8));
            for (double y = 0; y * k < area.height(); y += step)
                for (double x = 0; x <= pw; x += step)
                    p.drawPoint(QPointF(kGutter + x * k, top + y * k));
        }
        // Elements as they print.
        if (area.height() > 0 || !band.elements.empty()) {
            p.save();
            p.setClipRect(QRect(kGutter, top, right - kGutter + 1, std::max(0, barTop - top)));
            // The page is laid out with the report's left margin; the shift puts that margin on
            // the gutter, and only the zoom scales the drawing.
            p.translate(kGutter - rep.paper.marginLeft * k, top);
            p.scale(m_zoom, m_zoom);
            rpt::drawPage(*bandDocument(b), 0, p);
            p.restore();
        }
        // Outlines so that empty texts and hidden elements can be found.
        for (int i = 0; i < int(band.elements.size()); ++i) {
            const rpt::Element &e = band.elements[size_t(i)];
            const QRectF rc = mmRectPx(b, e.rect);
            // Elements for which missingField holds get a red dashed box and skip the usual
            // outline.
            if (m_doc->missingField(e)) {
                p.fillRect(rc, QColor(255, 0, 0, 40));
                p.setPen(QPen(Qt::red, 1, Qt::DashLine));
                p.drawRect(rc);
                continue;
            }
            if (!e.visible)
                p.fillRect(rc, QBrush(QColor(120, 120, 120, 90), Qt::BDiagPattern));
            if (e.type != rpt::ElementType::Line) {
                p.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 0, Qt::DotLine));
                p.drawRect(rc);
            }
            if (e.type == rpt::ElementType::SubReport) {
                QFont sf = font();
                sf.setPixelSize(11);
                p.setFont(sf);
                p.setPen(QColor(0x40, 0x40, 0x70));
                p.drawText(rc.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                           tr("Sub-relatório %1 (duplo clique para editar)").arg(e.name));
            }
        }
        // Name bar: also the height handle.
        const QRect bar(0, barTop, right + 20, kBar);
        // A band counts as current when it is selected with no elements selected.
        const bool current = m_doc->selection().elements.isEmpty() && m_doc->selection().band == b;
        QLinearGradient g(bar.topLeft(), bar.bottomLeft());
        g.setColorAt(0, current ? QColor(0xb8, 0xd0, 0xf0) : QColor(0xe4, 0xe4, 0xe4));
        g.setColorAt(1, current ? QColor(0x90, 0xb0, 0xe0) : QColor(0xc4, 0xc4, 0xc4));
        p.fillRect(bar, g);
        p.setPen(QColor(0x70, 0x70, 0x70));
        p.drawLine(bar.topLeft(), bar.topRight());
        p.setPen(band.visible ? Qt::black : QColor(0x80, 0x80, 0x80));
        QFont bf = font();
        bf.setPixelSize(11);
        p.setFont(bf);
        QString caption = QStringLiteral("\u25b2 %1  (%2)  %3 mm").arg(m_doc->bandCaption(b), band.name,
                                                                       QLocale().toString(band.height, 'f', 1));
        if (!band.visible)
            caption += tr("  [oculta]");
        p.drawText(bar.adjusted(kGutter, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
    }

    // Selection.
    const auto &sel = m_doc->selection().elements;
    for (int s = 0; s < sel.size(); ++s) {
        const QRect rc = elementRectPx(sel[s]);
        if (rc.isNull())
            continue;
        p.setPen(QPen(QColor(0x20, 0x60, 0xd0), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rc.adjusted(-1, -1, 0, 0));
        // Handle order runs clockwise from top-left (0) to left-middle (7); handleAt and the
        // resize code use the same numbering.
        const QList<QPoint> hs = {rc.topLeft(), QPoint(rc.center().x(), rc.top()), rc.topRight(),
                                  QPoint(rc.right(), rc.center().y()), rc.bottomRight(),
                                  QPoint(rc.center().x(), rc.bottom()), rc.bottomLeft(),
                                  QPoint(rc.left(), rc.center().y())};
        for (const QPoint &h : hs) {
            const QRect hr(h - QPoint(3, 3), QSize(6, 6));
            // Only the first selected element, the primary, gets filled handles.
            p.fillRect(hr, s == 0 ? QColor(0x20, 0x60, 0xd0) : Qt::white);
            p.drawRect(hr);
        }
    }
    // Snap guides.
    if (m_guideBand >= 0 && m_guideBand < m_doc->bandCount()) {
        p.setPen(QPen(QColor(0xe0, 0x20, 0xa0), 1, Qt::DashLine));
        for (double x : m_guidesX) {
            const int px = kGutter + int(std::lround(x * k));
            p.drawLine(px, bandTop(m_guideBand), px, bandBarTop(m_guideBand));
        }
        for (double y : m_guidesY) {
            const int py = bandTop(m_guideBand) + int(std::lround(y * k));
            p.drawLine(kGutter, py, right, py);
        }
    }
    if (m_mode == Mode::Rubber) {
        p.setPen(QPen(QColor(0x20, 0x60, 0xd0), 1, Qt::DashLine));
        p.setBrush(QColor(0x20, 0x60, 0xd0, 30));
        p.drawRect(m_rubber.normalized());
    }
}

// Selected elements are tried first, in any band. After them come the band's elements from the
// last index down, matching paint order, where later elements lie on top.
ElementRef BandCanvas::elementAt(const QPoint &px) const
{
    const int b = bandAt(px);
    if (b < 0)
        return {};
    // Selected elements first, so that an element on top of a box stays grabbable.
    for (const ElementRef &r : m_doc->selection().elements)
        if (elementRectPx(r).contains(px))
            return r;
    const auto &els = m_doc->band(b).elements;
    for (int i = int(els.size()) - 1; i >= 0; --i)
        if (elementRectPx({b, i}).contains(px))
            return {b, i};
    return {};
}

// Returns the handle index (0 to 7) and writes its element into *ref only on a hit. The grab area
// is 9×9 px around the 6×6 px drawn square.
int BandCanvas::handleAt(const QPoint &px, ElementRef *ref) const
{
    for (const ElementRef &r : m_doc->selection().elements) {
        const QRect rc = elementRectPx(r);
        const QList<QPoint> hs = {rc.topLeft(), QPoint(rc.center().x(), rc.top()), rc.topRight(),
                                  QPoint(rc.right(), rc.center().y()), rc.bottomRight(),
                                  QPoint(rc.center().x(), rc.bottom()), rc.bottomLeft(),
                                  QPoint(rc.left(), rc.center().y())};
        for (int i = 0; i < hs.size(); ++i)
            if (QRect(hs[i] - QPoint(4, 4), QSize(9, 9)).contains(px)) {
                *ref = r;
                return i;
            }
    }
    return -1;
}

// Rounds to the nearest grid multiple; with a 2 mm grid, 7.3 becomes 8.
double BandCanvas::gridSnap(double v) const
{
    if (!m_grid.snapToGrid || m_grid.size <= 0)
        return v;
    return std::round(v / m_grid.size) * m_grid.size;
}

// Snaps a coordinate to another element's edge (or the band's) within a few
// pixels; the guide shows what it snapped to.
double BandCanvas::snapX(double x, int band, const QList<ElementRef> &moving, bool *snapped)
{
    *snapped = false;
    if (!m_grid.snapToElements)
        return x;
    // Tolerance is 5 px in millimetres, about 1.32 mm at 96 dpi and zoom 1. Only a strictly closer
    // edge replaces the best so far, so on a tie the edge considered first wins. Candidates are
    // the band's left and right body edges and the left and right edges of other elements.
    const double tol = 5 / pxPerMm();
    double best = tol, result = x;
    auto consider = [&](double edge) {
        if (std::abs(edge - x) < best) {
            best = std::abs(edge - x);
            result = edge;
            *snapped = true;
        }
    };
    consider(0);
    consider(m_doc->bodyWidth());
    const auto &els = m_doc->band(band).elements;
    for (int i = 0; i < int(els.size()); ++i) {
        if (moving.contains(ElementRef{band, i}))
            continue;
        consider(els[size_t(i)].rect.left());
        consider(els[size_t(i)].rect.right());
    }
    return result;
}

// Same as snapX for vertical edges, but the band offers only its top (0); its height is not an
// edge.
double BandCanvas::snapY(double y, int band, const QList<ElementRef> &moving, bool *snapped)
{
    *snapped = false;
    if (!m_grid.snapToElements)
        return y;
    const double tol = 5 / pxPerMm();
    double best = tol, result = y;
    auto consider = [&](double edge) {
        if (std::abs(edge - y) < best) {
            best = std::abs(edge - y);
            result = edge;
            *snapped = true;
        }
    };
    // The band's top is the only band edge offered.
    consider(0);
    const auto &els = m_doc->band(band).elements;
    for (int i = 0; i < int(els.size()); ++i) {
        if (moving.contains(ElementRef{band, i}))
            continue;
        consider(els[size_t(i)].rect.top());
        consider(els[size_t(i)].rect.bottom());
    }
    return result;
}

// Adds e at mm in band, snapped to the grid and kept at 0 or more on both axes.
void BandCanvas::placeElement(int band, QPointF mm, rpt::Element e)
{
    using T = rpt::ElementType;
    // A DBText or Calc without a field takes the field chosen in the field list. Its pipeline is
    // stored only when it differs, ignoring case, from the report's own.
    if ((e.type == T::DBText || e.type == T::Calc) && e.field.isEmpty() && !m_field.isEmpty()) {
        e.field = m_field;
        if (m_pipeline.compare(m_doc->report().pipeline, Qt::CaseInsensitive) != 0)
            e.pipeline = m_pipeline;
    }
    const double x = std::max(0.0, gridSnap(mm.x()));
    const double y = std::max(0.0, gridSnap(mm.y()));
    e.rect.moveTopLeft(QPointF(x, y));
    const ElementRef r = m_doc->addElement(band, e);
    // The band grows to hold what was placed at its bottom.
    const rpt::Element *added = m_doc->element(r);
    if (added && added->rect.bottom() > m_doc->band(band).height) {
        // The selection as it stood after addElement is restored around setBandHeight.
        const Selection keep = m_doc->selection();
        m_doc->setBandHeight(band, added->rect.bottom());
        m_doc->setSelection(keep);
    }
}

// Order of checks: placing with a tool, then a handle (unless Shift is held), then an element,
// then a band bar, and otherwise a rubber band.
void BandCanvas::mousePressEvent(QMouseEvent *ev)
{
    closeInPlace(); // a click on the canvas ends typing in place
    setFocus(Qt::MouseFocusReason);
    if (ev->button() != Qt::LeftButton) {
        // Right click selects what is under it before the context menu shows.
        const ElementRef r = elementAt(ev->pos());
        if (r.valid() && !m_doc->isSelected(r))
            m_doc->select({r});
        return;
    }
    m_press = ev->pos();
    bool onBar = false;
    const int band = bandAt(ev->pos(), &onBar);
    if (m_tool) {
        if (band >= 0 && !onBar) {
            placeElement(band, toMm(band, ev->pos()), DesignDocument::defaultElement(*m_tool));
            emit toolUsed();
        }
        return;
    }
    ElementRef hr;
    const int h = handleAt(ev->pos(), &hr);
    // Shift skips handles, so a Shift-click on a selected element toggles it instead of resizing.
    if (h >= 0 && !(ev->modifiers() & Qt::ShiftModifier)) {
        m_mode = Mode::Resize;
        m_handle = h;
        m_primary = hr;
        m_primaryStart = m_doc->element(hr)->rect;
        m_doc->beginLive();
        return;
    }
    const ElementRef r = elementAt(ev->pos());
    if (r.valid()) {
        if (ev->modifiers() & Qt::ShiftModifier) {
            QList<ElementRef> s = m_doc->selection().elements;
            if (s.contains(r))
                s.removeAll(r);
            else
                s.append(r);
            m_doc->select(s);
            return;
        }
        if (!m_doc->isSelected(r))
            m_doc->select({r});
        m_mode = Mode::Move;
        m_primary = r;
        m_dragSelection = m_doc->selection().elements;
        m_primaryStart = m_doc->element(r)->rect;
        m_dragBand = r.band;
        return; // the live change starts once the mouse really moves
    }
    // The starting height is kept in m_primaryStart's height, so the drag can add its offset to
    // it.
    if (onBar && band >= 0) {
        m_mode = Mode::BandHeight;
        m_dragBand = band;
        m_primaryStart = QRectF(0, 0, 0, m_doc->band(band).height);
        m_doc->selectBand(band);
        m_doc->beginLive();
        return;
    }
    // Without Shift, a click on empty space selects the band, or nothing; with Shift, the rubber
    // band adds to the current selection.
    if (!(ev->modifiers() & Qt::ShiftModifier)) {
        if (band >= 0)
            m_doc->selectBand(band);
        else
            m_doc->select({});
    }
    m_mode = Mode::Rubber;
    // The rubber band starts 1×1 px at the press point.
    m_rubber = QRect(ev->pos(), QSize(1, 1));
}

void BandCanvas::mouseMoveEvent(QMouseEvent *ev)
{
    const double k = pxPerMm();
    if (m_mode == Mode::None) {
        bool onBar = false;
        const int band = bandAt(ev->pos(), &onBar);
        ElementRef hr;
        const int h = m_tool ? -1 : handleAt(ev->pos(), &hr);
        if (m_tool)
            setCursor(Qt::CrossCursor);
        else if (h >= 0)
            setCursor(h == 0 || h == 4 ? Qt::SizeFDiagCursor
                      : h == 2 || h == 6 ? Qt::SizeBDiagCursor
                      : h == 1 || h == 5 ? Qt::SizeVerCursor
                                         : Qt::SizeHorCursor);
        else if (onBar && band >= 0)
            setCursor(Qt::SizeVerCursor);
        else if (elementAt(ev->pos()).valid())
            setCursor(Qt::SizeAllCursor);
        else
            setCursor(Qt::ArrowCursor);
        if (band >= 0 && !onBar) {
            const QPointF mm = toMm(band, ev->pos());
            emit status(tr("%1: x %2 mm, y %3 mm")
                            .arg(m_doc->bandCaption(band), QLocale().toString(mm.x(), 'f', 1),
                                 QLocale().toString(mm.y(), 'f', 1)));
        }
        return;
    }
    if (m_mode == Mode::Rubber) {
        m_rubber = QRect(m_press, ev->pos()).normalized();
        update();
        return;
    }
    if (m_mode == Mode::BandHeight) {
        const int b = m_dragBand;
        // New height is the start height plus the vertical drag in millimetres, floored at 0 and
        // snapped. 30 mm dragged down 38 px at 3.78 px per mm gives 40.05, which a 1 mm grid turns
        // into 40.
        double h = std::max(0.0, m_primaryStart.height() + (ev->pos().y() - m_press.y()) / k);
        h = gridSnap(h);
        m_doc->live([&](rpt::Report &r, Selection &) {
            r.bands()[size_t(b)]->height = h;
            return true;
        });
        emit status(tr("Altura: %1 mm").arg(QLocale().toString(h, 'f', 1)));
        return;
    }
    if (m_mode == Mode::Move) {
        if (!m_doc->inLive()) {
            // Below the drag distance nothing changes, so a plain click only selects.
            if ((ev->pos() - m_press).manhattanLength() < QApplication::startDragDistance())
                return;
            m_doc->beginLive();
        }
        const QList<ElementRef> moving = m_dragSelection; // as the drag began
        const int from = m_primary.band;
        // Dropping into another band moves the elements there when they all
        // come from the same band.
        bool allSame = true;
        for (const ElementRef &r : moving)
            allSame = allSame && r.band == from;
        int to = bandAt(ev->pos());
        // When the pointer is over no band, or the selection spans bands, the elements stay in
        // their own band.
        if (to < 0 || !allSame)
            to = from;
        const QPointF pressMm = toMm(from, m_press);
        const QPointF nowMm = toMm(to, ev->pos());
        // grab is where the press fell inside the primary element, so that point stays under the
        // cursor. A press 3 mm right of the left edge keeps the left edge 3 mm left of the cursor.
        const QPointF grab = pressMm - m_primaryStart.topLeft();
        double nx = nowMm.x() - grab.x(), ny = nowMm.y() - grab.y();
        // Snap the primary's edges to other elements, else its corner to the grid.
        bool sl = false, sr = false, st = false, sb = false;
        const double w = m_primaryStart.width(), hgt = m_primaryStart.height();
        // In its own band the moving elements must not snap to themselves; in another band none of
        // that band's elements are moving.
        const QList<ElementRef> exclude = to == from ? moving : QList<ElementRef>();
        const double l2 = snapX(nx, to, exclude, &sl);
        // The right edge is tried only when the left edge did not snap, and the bottom only when
        // the top did not, so left and top take precedence.
        const double r2 = sl ? 0 : snapX(nx + w, to, exclude, &sr);
        const double t2 = snapY(ny, to, exclude, &st);
        const double b2 = st ? 0 : snapY(ny + hgt, to, exclude, &sb);
        m_guidesX.clear();
        m_guidesY.clear();
        m_guideBand = to;
        if (sl) {
            nx = l2;
            m_guidesX << l2;
        } else if (sr) {
            nx = r2 - w;
            m_guidesX << r2;
        } else {
            nx = gridSnap(nx);
        }
        if (st) {
            ny = t2;
            m_guidesY << t2;
        } else if (sb) {
            ny = b2 - hgt;
            m_guidesY << b2;
        } else {
            ny = gridSnap(ny);
        }
        nx = std::max(0.0, nx);
        ny = std::max(0.0, ny);
        // dx and dy are measured from the primary's position at press and applied to every
        // selected element, each clamped at 0 on its own.
        const double dx = nx - m_primaryStart.x(), dy = ny - m_primaryStart.y();
        m_doc->live([&](rpt::Report &r, Selection &s) {
            auto bands = r.bands();
            // s.elements here is the document's selection, not m_dragSelection.
            if (to == from) {
                for (const ElementRef &ref : s.elements) {
                    rpt::Element &e = bands[size_t(ref.band)]->elements[size_t(ref.index)];
                    e.rect.translate(dx, dy);
                    e.rect.moveLeft(std::max(0.0, e.rect.left()));
                    e.rect.moveTop(std::max(0.0, e.rect.top()));
                }
                return true;
            }
            // Across bands: take them out (highest index first), append to the target.
            QList<ElementRef> refs = s.elements;
            // Sorted refs are removed from the highest index down, so lower indices in the same
            // band stay valid. Inserting at the front keeps taken in the same order as refs.
            std::sort(refs.begin(), refs.end());
            std::vector<rpt::Element> taken;
            for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
                auto &els = bands[size_t(it->band)]->elements;
                taken.insert(taken.begin(), els[size_t(it->index)]);
                els.erase(els.begin() + it->index);
            }
            auto &dst = bands[size_t(to)]->elements;
            s.elements.clear();
            int primaryPos = 0;
            // primaryPos is the primary's place in the sorted refs, which is also its place among
            // the appended elements.
            for (size_t i = 0; i < taken.size(); ++i)
                if (refs[int(i)] == m_primary)
                    primaryPos = int(i);
            for (rpt::Element &e : taken) {
                e.rect.translate(dx, dy);
                e.rect.moveLeft(std::max(0.0, e.rect.left()));
                e.rect.moveTop(std::max(0.0, e.rect.top()));
                dst.push_back(std::move(e));
                s.elements.append({to, int(dst.size()) - 1});
            }
            // Moves the primary back to the front of the selection. With 3 taken and primaryPos 1,
            // the entry at size−3+1 becomes index 0.
            s.elements.move(int(s.elements.size()) - int(taken.size()) + primaryPos, 0);
            s.band = to;
            return true;
        });
        emit status(tr("x %1 mm, y %2 mm").arg(QLocale().toString(nx, 'f', 1), QLocale().toString(ny, 'f', 1)));
        return;
    }
    // The cursor is snapped to the grid, and an element edge within tolerance overrides that. The
    // edge snap uses the raw cursor position.
    if (m_mode == Mode::Resize) {
        const QPointF mm = toMm(m_primary.band, ev->pos());
        double x = gridSnap(mm.x()), y = gridSnap(mm.y());
        bool sx = false, sy = false;
        const double ex = snapX(mm.x(), m_primary.band, {m_primary}, &sx);
        const double ey = snapY(mm.y(), m_primary.band, {m_primary}, &sy);
        m_guideBand = m_primary.band;
        m_guidesX.clear();
        m_guidesY.clear();
        if (sx) {
            x = ex;
            m_guidesX << ex;
        }
        if (sy) {
            y = ey;
            m_guidesY << ey;
        }
        QRectF rc = m_primaryStart;
        const int h = m_handle;
        // Handles 0, 6 and 7 move the left edge; 2, 3 and 4 the right; 0, 1 and 2 the top; 4, 5
        // and 6 the bottom. min and max stop an edge from passing the opposite one, and the top
        // stays at 0 or more.
        if (h == 0 || h == 6 || h == 7)
            rc.setLeft(std::min(x, rc.right()));
        if (h == 2 || h == 3 || h == 4)
            rc.setRight(std::max(x, rc.left()));
        if (h == 0 || h == 1 || h == 2)
            rc.setTop(std::min(std::max(0.0, y), rc.bottom()));
        if (h == 4 || h == 5 || h == 6)
            rc.setBottom(std::max(y, rc.top()));
        const ElementRef ref = m_primary;
        m_doc->live([&](rpt::Report &r, Selection &) {
            rpt::Element &e = r.bands()[size_t(ref.band)]->elements[size_t(ref.index)];
            QRectF n = rc;
            // A horizontal line keeps height 0 and a vertical one width 0, whatever handle is
            // dragged.
            if (e.type == rpt::ElementType::Line)
                n.setHeight(e.vertical ? n.height() : 0);
            if (e.type == rpt::ElementType::Line && e.vertical)
                n.setWidth(0);
            e.rect = n;
            return true;
        });
        emit status(tr("largura %1 mm, altura %2 mm")
                        .arg(QLocale().toString(rc.width(), 'f', 1), QLocale().toString(rc.height(), 'f', 1)));
    }
}

// Mode and guides are reset first. Each drag mode then ends the live change under its own label.
void BandCanvas::mouseReleaseEvent(QMouseEvent *ev)
{
    const Mode mode = m_mode;
    m_mode = Mode::None;
    m_guidesX.clear();
    m_guidesY.clear();
    m_guideBand = -1;
    switch (mode) {
    case Mode::Move: m_doc->endLive(tr("Mover")); break;
    case Mode::Resize: m_doc->endLive(tr("Redimensionar")); break;
    case Mode::BandHeight: m_doc->endLive(tr("Altura da banda")); break;
    case Mode::Rubber: {
        const QRect rb = QRect(m_press, ev->pos()).normalized();
        // A rubber band no more than 2 px in both directions counts as a click, and the selection
        // made at press stands.
        if (rb.width() > 2 || rb.height() > 2) {
            // The selection takes any element whose box the band touches, not only boxes inside
            // it. Shift adds these to the current selection.
            QList<ElementRef> s = (ev->modifiers() & Qt::ShiftModifier) ? m_doc->selection().elements
                                                                         : QList<ElementRef>();
            for (const ElementRef &r : m_doc->allElements())
                if (rb.intersects(elementRectPx(r)) && !s.contains(r))
                    s.append(r);
            m_doc->select(s);
        }
        break;
    }
    case Mode::None: break;
    }
    update();
}

// Entering a sub-report is tried first, then typing rich text in place; only when neither applies
// is elementActivated emitted.
void BandCanvas::mouseDoubleClickEvent(QMouseEvent *ev)
{
    const ElementRef r = elementAt(ev->pos());
    if (!r.valid())
        return;
    // A sub-report opens for editing with the same tools; rich text is typed where it lies.
    if (m_doc->enterSubreport(r) || editInPlace(r))
        return;
    emit elementActivated();
}

bool BandCanvas::editInPlace(ElementRef ref)
{
    const rpt::Element *e = m_doc->element(ref);
    // Only rich text holding its own text, with no field, is typed in place.
    if (!e || e->type != rpt::ElementType::RichText || !e->field.isEmpty())
        return false;
    closeInPlace();
    m_doc->select({ref});
    m_inPlaceRef = ref;
    m_inPlace = new RichTextField(this);
    m_inPlace->setObjectName(QStringLiteral("edtTextoRicoNoLocal"));
    m_inPlace->setAttribute(Qt::WA_StyledBackground);
    m_inPlace->setStyleSheet(QStringLiteral("designer--RichTextField { background: palette(window); border: 1px solid #2060d0; }"));
    QStringList names;
    // Placeholders are the element pipeline's field names, upper-cased in angle brackets.
    for (const QString &f : m_doc->catalog().fields.value(m_doc->pipelineOf(*e).toUpper()))
        names << u'<' + f.toUpper() + u'>';
    m_inPlace->setPlaceholders(names);
    rpt::FontSpec base = e->font;
    // A missing family or a size of 0 or less falls back to the report's font.
    if (base.family.isEmpty())
        base.family = m_doc->report().font.family;
    if (base.size <= 0)
        base.size = m_doc->report().font.size;
    base.family = rpt::fonts::resolveFamily(base.family);
    m_inPlace->setBaseFont(rpt::fonts::qfont(base));
    m_inPlace->setContent(e->text);
    m_inPlaceShown = e->text;
    placeInPlace();
    connect(m_inPlace, &RichTextField::changed, this, [this] {
        const QString t = m_inPlace->content();
        m_inPlaceShown = t;
        const ElementRef ref = m_inPlaceRef;
        // Each change is stored through apply. The lambda re-checks the ref and returns false when
        // that element no longer exists.
        m_doc->apply(tr("Texto"), [&](rpt::Report &r, Selection &) {
            auto bands = r.bands();
            if (ref.band >= int(bands.size()) || ref.index >= int(bands[size_t(ref.band)]->elements.size()))
                return false;
            bands[size_t(ref.band)]->elements[size_t(ref.index)].text = t;
            return true;
        }, 3);
    });
    // Lets eventFilter see Escape in the edit area.
    m_inPlace->edit->installEventFilter(this);
    m_inPlace->show();
    placeInPlace();
    m_inPlace->raise();
    m_inPlace->edit->setFocus();
    return true;
}

// The typing area over the element, its tools just above it when there is
// room; large enough for the tools, the placeholders and a few lines.
void BandCanvas::placeInPlace()
{
    if (!m_inPlace)
        return;
    const QRect r = elementRectPx(m_inPlaceRef);
    // Tools and the placeholder row around a typing area of at least a few lines.
    const int chrome = std::max(60, m_inPlace->minimumSizeHint().height() - m_inPlace->edit->minimumSizeHint().height());
    // At least 520 px wide, and at least 120 px for typing plus the room for tools and
    // placeholders.
    m_inPlace->resize(std::max(r.width(), 520), std::max(r.height(), 120) + chrome);
    if (QLayout *l = m_inPlace->layout())
        l->activate();
    // above is the edit area's offset inside the field, so the typing area lines up with the
    // element's top and the tools sit over it. The top is clamped at 0 so the field stays on the
    // canvas.
    const int above = m_inPlace->edit->mapTo(m_inPlace, QPoint(0, 0)).y();
    m_inPlace->move(r.left(), std::max(0, r.top() - above));
    relayout(); // the canvas grows to show all of it
}

// Closes in-place typing, shrinks the canvas back and returns focus to the canvas.
void BandCanvas::closeInPlace()
{
    if (!m_inPlace)
        return;
    RichTextField *f = m_inPlace;
    // The pointer is cleared before anything else, so handlers reached from here see no editor.
    // deleteLater matters because Escape closes the field from inside its own event.
    m_inPlace = nullptr;
    m_inPlaceRef = {};
    f->hide();
    f->deleteLater();
    relayout();
    setFocus();
}

// Escape in the edit area closes the editor and is consumed. Every other event goes on as usual.
bool BandCanvas::eventFilter(QObject *watched, QEvent *event)
{
    if (m_inPlace && watched == m_inPlace->edit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        closeInPlace();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void BandCanvas::keyPressEvent(QKeyEvent *ev)
{
    const bool shift = ev->modifiers() & Qt::ShiftModifier;
    const bool ctrl = ev->modifiers() & Qt::ControlModifier;
    // Arrows move by kStep, or by kBigStep with Shift; with Ctrl they resize instead.
    const double step = shift ? kBigStep : kStep;
    double dx = 0, dy = 0;
    switch (ev->key()) {
    case Qt::Key_Left: dx = -step; break;
    case Qt::Key_Right: dx = step; break;
    case Qt::Key_Up: dy = -step; break;
    case Qt::Key_Down: dy = step; break;
    // Escape, in priority order: cancel a live drag, drop the tool, leave a sub-report when
    // nothing is selected, or else clear the selection.
    case Qt::Key_Escape:
        if (m_doc->inLive()) {
            m_doc->cancelLive();
            m_mode = Mode::None;
        } else if (m_tool) {
            setTool(std::nullopt);
            emit toolUsed();
        } else if (m_doc->selection().elements.isEmpty() && !m_doc->path().isEmpty()) {
            // Nothing selected inside a sub-report: back to the report holding it.
            m_doc->setPath(m_doc->path().mid(0, m_doc->path().size() - 1));
        } else {
            m_doc->select({});
        }
        return;
    default:
        QWidget::keyPressEvent(ev);
        return;
    }
    // Arrows with nothing selected go to QWidget's handling.
    if (m_doc->selection().elements.isEmpty()) {
        QWidget::keyPressEvent(ev);
        return;
    }
    // Ctrl changes the size instead of the position.
    if (ctrl)
        m_doc->resizeSelection(dx, dy);
    else
        m_doc->moveSelection(dx, dy);
}

void BandCanvas::dragEnterEvent(QDragEnterEvent *ev)
{
    if (ev->mimeData()->hasFormat(QString::fromLatin1(kFieldMime)))
        ev->acceptProposedAction();
}

// A drop is offered only over a band's content, never over a bar or outside the bands.
void BandCanvas::dragMoveEvent(QDragMoveEvent *ev)
{
    bool onBar = false;
    if (bandAt(ev->position().toPoint(), &onBar) >= 0 && !onBar)
        ev->acceptProposedAction();
    else
        ev->ignore();
}

void BandCanvas::dropEvent(QDropEvent *ev)
{
    // Expects the kFieldMime payload "pipeline<TAB>field"; any other count of parts is ignored
    // below.
    const QStringList pf = QString::fromUtf8(ev->mimeData()->data(QString::fromLatin1(kFieldMime))).split(u'\t');
    bool onBar = false;
    const QPoint pos = ev->position().toPoint();
    const int band = bandAt(pos, &onBar);
    if (pf.size() != 2 || band < 0 || onBar)
        return;
    rpt::Element e = DesignDocument::defaultElement(rpt::ElementType::DBText);
    e.field = pf[1];
    // As in placeElement, the pipeline is stored only when it differs from the report's own,
    // ignoring case.
    if (pf[0].compare(m_doc->report().pipeline, Qt::CaseInsensitive) != 0)
        e.pipeline = pf[0];
    placeElement(band, toMm(band, pos), e);
    ev->acceptProposedAction();
}

}
