/*
 * Keeps the report layout being designed, the path into the nested sub-report being edited, the
 * selection, and an undo stack of whole-layout snapshots. Each discrete edit goes through apply,
 * which runs a change on a copy of the layout, swaps the copy in with restore and pushes a
 * Snapshot holding both states. Drags use beginLive, live and endLive instead: every step rewrites
 * the layout from the state at the drag's start, and only the end pushes one step, while
 * cancelLive rolls back. ElementRef band and element indices are relative to the report reached by
 * m_path, so after m_root is replaced, rebind re-points m_current and m_bands into the new copy.
 */
#include "designdocument.h"
#include "template.h"
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUndoCommand>
#include <algorithm>

namespace designer {

// Pipeline keys are looked up upper-cased, so only upper-case keys in the catalog are found; field
// names match ignoring case. A pipeline absent from the catalog counts as having every field.
bool FieldCatalog::has(const QString &pipeline, const QString &field) const
{
    const auto it = fields.constFind(pipeline.toUpper());
    if (it == fields.constEnd())
        return true; // unknown data: nothing to say
    for (const QString &f : *it)
        if (f.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

namespace {

// One step: the layout and selection before and after.
class Snapshot : public QUndoCommand {
public:
    Snapshot(DesignDocument *doc, const QString &text, rpt::Report before, Selection selBefore, rpt::Report after,
             Selection selAfter, SubreportPath path, int mergeId = -1)
        : QUndoCommand(text), m_doc(doc), m_before(std::move(before)), m_after(std::move(after)),
          m_selBefore(std::move(selBefore)), m_selAfter(std::move(selAfter)), m_path(std::move(path)), m_id(mergeId)
    {
    }
    // QUndoStack only offers mergeWith to consecutive commands with the same id; the default of -1
    // turns merging off.
    int id() const override { return m_id; }
    // Merges only when the newer step starts from the selection this one ended with, in the same
    // sub-report. This step keeps its own before state, so one undo reverts the whole run.
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *o = static_cast<const Snapshot *>(other);
        if (o->m_selBefore != m_selAfter || o->m_path != m_path)
            return false;
        m_after = o->m_after;
        m_selAfter = o->m_selAfter;
        return true;
    }
    void undo() override { m_doc->restore(m_before, m_selBefore, m_path); }
    void redo() override
    {
        // QUndoStack::push calls redo at once, but apply and endLive have already put the after
        // state in place, so that first call is skipped.
        if (m_first) { // already applied when pushed
            m_first = false;
            return;
        }
        m_doc->restore(m_after, m_selAfter, m_path);
    }

private:
    DesignDocument *m_doc;
    rpt::Report m_before, m_after;
    Selection m_selBefore, m_selAfter;
    SubreportPath m_path; // where the step was taken
    int m_id;
    bool m_first = true;
};

std::vector<rpt::Band *> bandsOf(rpt::Report &r) { return r.bands(); }

// Bounds-checked lookup returning null for a band or index out of range, which is how stale refs
// are detected throughout.
rpt::Element *at(rpt::Report &r, ElementRef ref)
{
    auto bands = r.bands();
    if (ref.band < 0 || ref.band >= int(bands.size()))
        return nullptr;
    auto &els = bands[size_t(ref.band)]->elements;
    if (ref.index < 0 || ref.index >= int(els.size()))
        return nullptr;
    return &els[size_t(ref.index)];
}

// Compares the serialized templates, so a difference the template writer does not write out does
// not count as a change.
bool layoutsEqual(const rpt::Report &a, const rpt::Report &b)
{
    return rpt::templates::write(a) == rpt::templates::write(b);
}

}

DesignDocument::DesignDocument(const rpt::Report &layout, QObject *parent)
    : QObject(parent), m_root(layout)
{
    // A limit of 0 means no limit for QUndoStack.
    m_undo.setUndoLimit(0); // unlimited while the designer is open
    // Must run before startSelection, which reads the bands through m_current.
    rebind();
    m_sel = startSelection();
}

// Each path step is an ElementRef inside the report reached so far, and it must name a SubReport
// element that has a sub-report object. An empty path yields the root, and a failing step yields
// null.
rpt::Report *DesignDocument::resolve(rpt::Report &root, const SubreportPath &path)
{
    rpt::Report *r = &root;
    for (const ElementRef &ref : path) {
        rpt::Element *e = at(*r, ref);
        if (!e || e->type != rpt::ElementType::SubReport || !e->subreport)
            return nullptr;
        r = e->subreport.get();
    }
    return r;
}

void DesignDocument::rebind()
{
    // A path that no longer leads anywhere (its sub-report was removed) stops where it breaks.
    while (!resolve(m_root, m_path))
        m_path.removeLast();
    // The loop always ends, since an empty path resolves to the root. m_current and the pointers
    // in m_bands point into m_root, so they are only valid until m_root is next replaced.
    m_current = resolve(m_root, m_path);
    m_bands = m_current->bands();
}

Selection DesignDocument::startSelection() const
{
    // The detail, else the first band there is.
    Selection s;
    s.band = -1;
    // With several present Detail bands the last one wins.
    for (int i = 0; i < bandCount(); ++i)
        if (band(i).type == rpt::BandType::Detail && bandPresent(i))
            s.band = i;
    for (int i = 0; i < bandCount() && s.band < 0; ++i)
        if (bandPresent(i))
            s.band = i;
    // Band 0 when nothing is present or there are no bands at all.
    s.band = std::max(0, s.band);
    return s;
}

// The ref is relative to the current report; the new path is one step deeper and resets the
// selection through setPath.
bool DesignDocument::enterSubreport(ElementRef ref)
{
    const rpt::Element *e = element(ref);
    if (!e || e->type != rpt::ElementType::SubReport || !e->subreport)
        return false;
    SubreportPath p = m_path;
    p.append(ref);
    setPath(p);
    return true;
}

void DesignDocument::setPath(const SubreportPath &path)
{
    // A drag in progress is first committed as its own step, recorded with its own path.
    if (m_liveActive)
        endLive(tr("Mover"));
    if (path == m_path)
        return;
    m_path = path;
    rebind();
    m_sel = startSelection();
    emit pathChanged();
    emit changed();
    emit selectionChanged();
}

// Relies on every step of m_path resolving, which rebind guarantees; names are joined with " › ",
// e.g. "Items › Taxes".
QString DesignDocument::pathCaption() const
{
    QStringList names;
    rpt::Report *r = const_cast<rpt::Report *>(&m_root);
    for (const ElementRef &ref : m_path) {
        const rpt::Element *e = at(*r, ref);
        names << e->name;
        r = e->subreport.get();
    }
    return names.join(QStringLiteral(" › "));
}

// Depth-first listing of sub-reports at every depth, each parent before its children, with its
// full path from the root and a caption that chains the names of its ancestors.
QList<SubreportEntry> DesignDocument::subreports() const
{
    QList<SubreportEntry> out;
    std::function<void(rpt::Report &, const SubreportPath &, const QString &)> walk =
        [&](rpt::Report &r, const SubreportPath &path, const QString &caption) {
            const auto bands = r.bands();
            for (int b = 0; b < int(bands.size()); ++b)
                for (int i = 0; i < int(bands[size_t(b)]->elements.size()); ++i) {
                    rpt::Element &e = bands[size_t(b)]->elements[size_t(i)];
                    if (e.type != rpt::ElementType::SubReport || !e.subreport)
                        continue;
                    SubreportEntry entry{path, caption.isEmpty() ? e.name : caption + QStringLiteral(" › ") + e.name,
                                         e.subreport->pipeline};
                    entry.path.append({b, i});
                    out.append(entry);
                    walk(*e.subreport, entry.path, entry.caption);
                }
        };
    // The walk only reads; the cast is there because it takes a non-const report.
    walk(const_cast<rpt::Report &>(m_root), {}, QString());
    return out;
}

double DesignDocument::bodyWidth() const
{
    if (m_path.isEmpty())
        return m_root.paper.printableWidth();
    // A sub-report beside others prints in its element's width; one on
    // pages of its own in the whole page's.
    rpt::Report *parent = resolve(const_cast<rpt::Report &>(m_root), m_path.mid(0, m_path.size() - 1));
    const rpt::Element *e = parent ? at(*parent, m_path.last()) : nullptr;
    // A missing element or a non-positive width also falls back to the page's printable width.
    if (!e || e->section || e->rect.width() <= 0)
        return m_root.paper.printableWidth();
    return e->rect.width();
}

bool DesignDocument::nameTaken(const QString &name) const
{
    // Asks the root report, not the current sub-report.
    return const_cast<rpt::Report &>(m_root).find(name) != nullptr;
}

// Group bands are captioned with their group's name, or with the band's own name when no group
// owns them.
QString DesignDocument::bandCaption(int i) const
{
    const rpt::Band &b = band(i);
    const rpt::Group *g = groupOf(i);
    switch (b.type) {
    case rpt::BandType::Title: return tr("Título");
    case rpt::BandType::PageHeader: return tr("Cabeçalho");
    case rpt::BandType::Detail: return tr("Detalhe");
    case rpt::BandType::Summary: return tr("Sumário");
    case rpt::BandType::PageFooter: return tr("Rodapé");
    case rpt::BandType::GroupHeader: return tr("Cabeçalho do Grupo %1").arg(g ? g->name : b.name);
    case rpt::BandType::GroupFooter: return tr("Rodapé do Grupo %1").arg(g ? g->name : b.name);
    }
    return b.name;
}

const rpt::Group *DesignDocument::groupOf(int bandIndex) const
{
    // Groups are matched by the address of their header and footer, so m_bands must come from the
    // same m_current, which rebind keeps. The vector's at throws std::out_of_range for a bad
    // index.
    const rpt::Band *b = m_bands.at(size_t(bandIndex));
    for (const rpt::Group &g : m_current->groups)
        if (&g.header == b || &g.footer == b)
            return &g;
    return nullptr;
}

const rpt::Element *DesignDocument::element(ElementRef r) const
{
    return at(*m_current, r);
}

QList<ElementRef> DesignDocument::allElements() const
{
    QList<ElementRef> out;
    for (int b = 0; b < bandCount(); ++b)
        for (int i = 0; i < int(band(b).elements.size()); ++i)
            out.append({b, i});
    return out;
}

// Drops refs that no longer resolve and duplicates, keeping the first-seen order. The band then
// follows the first element and is clamped to a valid index, or to 0 with no bands. Example with 3
// bands: elements {(1,0),(1,0),(5,2)} become {(1,0)} and the band becomes 1.
void DesignDocument::clampSelection(Selection &s) const
{
    QList<ElementRef> ok;
    for (const ElementRef &r : s.elements)
        if (element(r) && !ok.contains(r))
            ok.append(r);
    s.elements = ok;
    if (!s.elements.isEmpty())
        s.band = s.elements.first().band;
    s.band = std::clamp(s.band, 0, std::max(0, bandCount() - 1));
}

void DesignDocument::setSelection(const Selection &s)
{
    Selection c = s;
    clampSelection(c);
    // No signal when clamping leaves the selection as it was.
    if (c == m_sel)
        return;
    m_sel = c;
    emit selectionChanged();
}

void DesignDocument::select(const QList<ElementRef> &refs)
{
    // The current band is kept only when refs is empty; otherwise clamping moves it to the band of
    // the first element.
    Selection s = m_sel;
    s.elements = refs;
    setSelection(s);
}

void DesignDocument::selectBand(int b)
{
    Selection s;
    s.band = b;
    setSelection(s);
}

// Used by undo, redo, apply and cancelLive. pathChanged is emitted only when the path actually
// differs; changed and selectionChanged are always emitted.
void DesignDocument::restore(const rpt::Report &layout, const Selection &sel, const SubreportPath &path)
{
    m_root = layout;
    const bool moved = path != m_path;
    m_path = path;
    rebind();
    Selection s = sel;
    clampSelection(s);
    m_sel = s;
    if (moved)
        emit pathChanged();
    emit changed();
    emit selectionChanged();
}

bool DesignDocument::apply(const QString &what, const Change &change, int mergeId)
{
    if (m_liveActive)
        endLive(tr("Mover"));
    // The change runs on a copy, so one that returns false leaves the document untouched.
    rpt::Report after = m_root;
    Selection selAfter = m_sel;
    rpt::Report *target = resolve(after, m_path);
    if (!target || !change(*target, selAfter))
        return false;
    // An edit that leaves the layout identical only updates the selection and adds no undo step,
    // and the call reports false.
    if (layoutsEqual(after, m_root)) {
        setSelection(selAfter);
        return false;
    }
    rpt::Report before = m_root;
    const Selection selBefore = m_sel;
    // Restoring first means the snapshot records the clamped selection that is now in place, not
    // the raw one the change produced.
    restore(after, selAfter, m_path);
    m_undo.push(new Snapshot(this, what, std::move(before), selBefore, m_root, m_sel, m_path, mergeId));
    return true;
}

void DesignDocument::beginLive()
{
    // Only the first call records the start state; later ones keep it.
    if (m_liveActive)
        return;
    m_liveActive = true;
    m_liveBefore = m_root;
    m_liveSelBefore = m_sel;
    m_livePath = m_path;
}

void DesignDocument::live(const Change &change)
{
    if (!m_liveActive)
        beginLive();
    // Each live step starts from the layout as the drag began, so that
    // snapping never accumulates rounding.
    rpt::Report next = m_liveBefore;
    Selection sel = m_liveSelBefore;
    rpt::Report *target = resolve(next, m_livePath);
    // A rejected step leaves the previous step's layout on screen.
    if (!target || !change(*target, sel))
        return;
    m_root = next;
    rebind();
    clampSelection(sel);
    m_sel = sel;
    // Only changed is emitted; selectionChanged is not emitted during a drag.
    emit changed();
}

void DesignDocument::endLive(const QString &what)
{
    if (!m_liveActive)
        return;
    m_liveActive = false;
    // A drag that ended where it began adds no undo step.
    if (layoutsEqual(m_liveBefore, m_root))
        return;
    m_undo.push(new Snapshot(this, what, m_liveBefore, m_liveSelBefore, m_root, m_sel, m_livePath));
}

void DesignDocument::cancelLive()
{
    if (!m_liveActive)
        return;
    m_liveActive = false;
    // Restores the layout, selection and path from the drag's start; no step is pushed.
    restore(m_liveBefore, m_liveSelBefore, m_livePath);
}

bool DesignDocument::moveSelection(double dx, double dy, const QString &what)
{
    if (m_sel.elements.isEmpty())
        return false;
    return apply(what, [&](rpt::Report &r, Selection &s) {
        for (const ElementRef &ref : s.elements)
            if (rpt::Element *e = at(r, ref)) {
                QRectF rc = e->rect.translated(dx, dy);
                // Each element is clamped on its own, so at the left or top edge a group can lose
                // its relative spacing; e.g. a left of 1 moved by -3 ends at 0 with its width
                // kept.
                rc.moveLeft(std::max(0.0, rc.left()));
                rc.moveTop(std::max(0.0, rc.top()));
                e->rect = rc;
            }
        return true;
    });
}

bool DesignDocument::resizeSelection(double dw, double dh)
{
    if (m_sel.elements.isEmpty())
        return false;
    return apply(tr("Redimensionar"), [&](rpt::Report &r, Selection &s) {
        for (const ElementRef &ref : s.elements)
            if (rpt::Element *e = at(r, ref)) {
                if (e->type == rpt::ElementType::Line && !e->vertical)
                    dh = 0;
                if (e->type == rpt::ElementType::Line && e->vertical)
                    dw = 0;
                // Neither size can go below zero.
                e->rect.setWidth(std::max(0.0, e->rect.width() + dw));
                e->rect.setHeight(std::max(0.0, e->rect.height() + dh));
            }
        return true;
    });
}

bool DesignDocument::setRect(ElementRef ref, const QRectF &rect)
{
    // Unlike moving, no clamping here: the rectangle is stored as given. Returns false if the ref
    // no longer resolves.
    return apply(tr("Posição"), [&](rpt::Report &r, Selection &) {
        rpt::Element *e = at(r, ref);
        if (!e)
            return false;
        e->rect = rect;
        return true;
    });
}

bool DesignDocument::deleteSelection(const QString &what)
{
    if (m_sel.elements.isEmpty())
        return false;
    return apply(what, [&](rpt::Report &r, Selection &s) {
        auto bands = bandsOf(r);
        QList<ElementRef> refs = s.elements;
        // Erasing in descending sorted order means that, within a band, removing one element never
        // shifts the indices of those still to be removed.
        std::sort(refs.begin(), refs.end());
        for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
            auto &els = bands[size_t(it->band)]->elements;
            if (it->index < int(els.size()))
                els.erase(els.begin() + it->index);
        }
        s.elements.clear();
        return true;
    });
}

QString DesignDocument::copySelection() const
{
    // The clipboard is a whole report in template form, with the copies in its detail band in
    // sorted ref order; the result is an empty string when nothing resolves.
    rpt::Report clip(QStringLiteral("clipboard"));
    QList<ElementRef> refs = m_sel.elements;
    std::sort(refs.begin(), refs.end());
    for (const ElementRef &r : refs)
        if (const rpt::Element *e = element(r))
            clip.detail.elements.push_back(*e);
    if (clip.detail.elements.empty())
        return QString();
    return rpt::templates::write(clip);
}

bool DesignDocument::paste(const QString &text, int bandIndex)
{
    rpt::Report clip;
    try {
        // Any text the template reader rejects makes the paste fail without changing anything.
        clip = rpt::templates::read(text);
    } catch (const std::exception &) {
        return false;
    }
    if (clip.detail.elements.empty() || bandIndex < 0 || bandIndex >= bandCount())
        return false;
    return apply(tr("Colar"), [&](rpt::Report &r, Selection &s) {
        auto bands = bandsOf(r);
        auto &els = bands[size_t(bandIndex)]->elements;
        // Pasted on top of the originals: shift so that the copy is visible.
        bool onTop = false;
        // One exact rectangle match between any pasted element and any element already in the band
        // shifts every pasted element by 2 mm right and down.
        for (const rpt::Element &c : clip.detail.elements)
            for (const rpt::Element &e : els)
                if (e.rect == c.rect)
                    onTop = true;
        s.elements.clear();
        // Names unique against the layout as being changed, pasted names
        // included, inside pasted sub-reports too; rules that follow a
        // renamed element follow its new name.
        QSet<QString> used;
        QHash<QString, QString> renamed;
        // Strips trailing digits, then tries base1, base2 and so on against the layout copy, the
        // original layout and names already given in this paste. Example: "Label12" becomes
        // "Label1" when that is free, and a name of only digits gets the base "Elemento". renamed
        // maps each old name to its latest new one.
        auto fresh = [&](const QString &old) {
            QString base = old;
            base.remove(QRegularExpression(QStringLiteral("\\d+$")));
            if (base.isEmpty())
                base = QStringLiteral("Elemento");
            int n = 1;
            QString name;
            do {
                name = base + QString::number(n++);
            } while (r.find(name) || nameTaken(name) || used.contains(name));
            used.insert(name);
            renamed.insert(old, name);
            return name;
        };
        std::function<void(rpt::Element &)> rename = [&](rpt::Element &e) {
            e.name = fresh(e.name);
            if (!e.subreport)
                return;
            // Gives the pasted element a sub-report object of its own before renaming inside it,
            // so the renaming never reaches an object another element's shared_ptr points to.
            e.subreport = std::make_shared<rpt::Report>(*e.subreport);
            for (rpt::Band *b : e.subreport->bands())
                for (rpt::Element &inner : b->elements)
                    rename(inner);
        };
        for (rpt::Element e : clip.detail.elements) {
            if (onTop)
                e.rect.translate(2, 2);
            rename(e);
            els.push_back(std::move(e));
            s.elements.append({bandIndex, int(els.size()) - 1});
        }
        // Runs as a second pass, after every pasted element is renamed, so a reference to an
        // element pasted later is still redirected; names not pasted here are left as they are.
        std::function<void(rpt::Element &)> follow = [&](rpt::Element &e) {
            if (renamed.contains(e.shiftRelativeTo))
                e.shiftRelativeTo = renamed.value(e.shiftRelativeTo);
            if (e.subreport)
                for (rpt::Band *b : e.subreport->bands())
                    for (rpt::Element &inner : b->elements)
                        follow(inner);
        };
        for (const ElementRef &ref : s.elements)
            follow(els[size_t(ref.index)]);
        s.band = bandIndex;
        return true;
    });
}

bool DesignDocument::alignSelection(AlignOp op)
{
    // Needs an anchor plus at least one other element.
    if (m_sel.elements.size() < 2)
        return false;
    static const char *names[] = {"Alinhar à esquerda", "Alinhar à direita", "Alinhar ao topo", "Alinhar à base",
                                  "Centralizar na horizontal", "Centralizar na vertical", "Mesma largura",
                                  "Mesma altura"};
    // The names table is indexed by the AlignOp value, so its order must match the enum's.
    return apply(tr(names[int(op)]), [&](rpt::Report &r, Selection &s) {
        // The first selected element is the anchor, and it is never moved itself.
        const rpt::Element *anchorEl = at(r, s.elements.first());
        if (!anchorEl)
            return false;
        const QRectF a = anchorEl->rect;
        for (const ElementRef &ref : s.elements.mid(1)) {
            rpt::Element *e = at(r, ref);
            if (!e)
                continue;
            QRectF rc = e->rect;
            switch (op) {
            case AlignOp::Left: rc.moveLeft(a.left()); break;
            case AlignOp::Right: rc.moveRight(a.right()); break;
            case AlignOp::Top: rc.moveTop(a.top()); break;
            case AlignOp::Bottom: rc.moveBottom(a.bottom()); break;
            // Example: an anchor spanning 10 to 50 has its centre at 30, so an element 20 wide
            // gets its left at 20.
            case AlignOp::HCenter: rc.moveLeft(a.center().x() - rc.width() / 2); break;
            case AlignOp::VCenter: rc.moveTop(a.center().y() - rc.height() / 2); break;
            case AlignOp::SameWidth: rc.setWidth(a.width()); break;
            case AlignOp::SameHeight: rc.setHeight(a.height()); break;
            }
            // Results are clamped to the band's top-left corner, as in moving.
            rc.moveLeft(std::max(0.0, rc.left()));
            rc.moveTop(std::max(0.0, rc.top()));
            e->rect = rc;
        }
        return true;
    });
}

// Tries base1, base2 and so on and returns the first name nameTaken rejects; unlike paste,
// trailing digits of base are kept.
QString DesignDocument::uniqueName(const QString &base) const
{
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        if (!nameTaken(name))
            return name;
    }
}

// Sizes are in mm, and every element starts at the band's top-left corner.
rpt::Element DesignDocument::defaultElement(rpt::ElementType type)
{
    using T = rpt::ElementType;
    rpt::Element e;
    e.type = type;
    switch (type) {
    case T::Label:
        e.name = QStringLiteral("Label");
        e.text = tr("Rótulo");
        e.rect = QRectF(0, 0, 30, 5);
        break;
    case T::DBText:
        e.name = QStringLiteral("DBText");
        e.rect = QRectF(0, 0, 30, 5);
        break;
    case T::Memo:
        e.name = QStringLiteral("Memo");
        e.text = tr("Texto");
        e.rect = QRectF(0, 0, 60, 15);
        e.wordWrap = true;
        e.stretch = true;
        break;
    case T::RichText:
        e.name = QStringLiteral("RichText");
        e.text = QStringLiteral("<p>Texto</p>");
        e.rect = QRectF(0, 0, 80, 20);
        e.stretch = true;
        break;
    case T::Image:
        e.name = QStringLiteral("Image");
        e.rect = QRectF(0, 0, 25, 25);
        break;
    case T::Line:
        e.name = QStringLiteral("Line");
        e.rect = QRectF(0, 0, 50, 0);
        break;
    case T::Rect:
        e.name = QStringLiteral("Shape");
        e.rect = QRectF(0, 0, 40, 15);
        break;
    case T::SystemVar:
        e.name = QStringLiteral("SystemVar");
        e.sysVar = rpt::SystemVarType::PageNofM;
        e.rect = QRectF(0, 0, 35, 5);
        break;
    case T::Calc:
        e.name = QStringLiteral("Sum");
        e.calc = rpt::CalcType::Sum;
        e.displayFormat = QStringLiteral("#,0.00;-#,0.00");
        e.align = rpt::Align::Right;
        e.rect = QRectF(0, 0, 30, 5);
        break;
    case T::Variable:
        e.name = QStringLiteral("Variable");
        e.rect = QRectF(0, 0, 30, 5);
        break;
    case T::SubReport:
        e.name = QStringLiteral("SubReport");
        e.rect = QRectF(0, 0, 100, 10);
        break;
    }
    return e;
}

ElementRef DesignDocument::addElement(int bandIndex, rpt::Element e)
{
    if (bandIndex < 0 || bandIndex >= bandCount())
        return {};
    // "Label3" gives the base "Label", so the new name is "Label1" when that is free.
    QString base = e.name.isEmpty() ? QStringLiteral("Elemento") : e.name;
    base.remove(QRegularExpression(QStringLiteral("\\d+$")));
    e.name = uniqueName(base);
    // Stays empty when the band index is out of range.
    ElementRef ref;
    apply(tr("Inserir %1").arg(e.name), [&](rpt::Report &r, Selection &s) {
        auto &els = r.bands()[size_t(bandIndex)]->elements;
        els.push_back(e);
        ref = {bandIndex, int(els.size()) - 1};
        s.elements = {ref};
        s.band = bandIndex;
        return true;
    });
    return ref;
}

bool DesignDocument::setBandHeight(int bandIndex, double height)
{
    return apply(tr("Altura da banda"), [&](rpt::Report &r, Selection &) {
        // Negative heights become 0, and a band of height 0 with no elements no longer counts as
        // present.
        r.bands()[size_t(bandIndex)]->height = std::max(0.0, height);
        return true;
    });
}

void DesignDocument::setCatalog(const FieldCatalog &c)
{
    // Emitting changed lets views redraw their missing-field marks.
    m_catalog = c;
    emit changed();
}

QString DesignDocument::pipelineOf(const rpt::Element &e) const
{
    // An element with no pipeline of its own uses the current report's.
    return e.pipeline.isEmpty() ? m_current->pipeline : e.pipeline;
}

bool DesignDocument::missingField(const rpt::Element &e) const
{
    // Elements bound to no field are never reported.
    if (e.field.isEmpty())
        return false;
    if (m_catalog.pipelines.isEmpty())
        return false; // the data could not be built: nothing to compare with
    const QString p = pipelineOf(e);
    // has() accepts every field of an unknown pipeline, so it is the known() test that flags
    // elements bound to data the catalog lacks.
    return !m_catalog.known(p) || !m_catalog.has(p, e.field);
}

QList<ElementRef> DesignDocument::missingFieldElements() const
{
    QList<ElementRef> out;
    for (const ElementRef &r : allElements())
        if (missingField(*element(r)))
            out.append(r);
    return out;
}

bool DesignDocument::bandPresent(int i) const
{
    const rpt::Band &b = band(i);
    // Group bands exist only while their group does, so they always count as present.
    if (b.type == rpt::BandType::GroupHeader || b.type == rpt::BandType::GroupFooter)
        return true;
    return b.height > 0 || !b.elements.empty();
}

bool DesignDocument::bandPresent(rpt::BandType type) const
{
    // Judged by the first band of that type.
    for (int i = 0; i < bandCount(); ++i)
        if (band(i).type == type)
            return bandPresent(i);
    return false;
}

double DesignDocument::defaultBandHeight(rpt::BandType type)
{
    switch (type) {
    // Heights in mm.
    case rpt::BandType::Detail: return 5;
    case rpt::BandType::Title:
    case rpt::BandType::PageHeader: return 15;
    default: return 10;
    }
}

bool DesignDocument::setBandPresent(rpt::BandType type, bool present)
{
    int index = -1;
    for (int i = 0; i < bandCount(); ++i)
        if (band(i).type == type)
            index = i;
    // Group bands are refused here; they come and go with their groups through addGroup and
    // removeGroup.
    if (index < 0 || type == rpt::BandType::GroupHeader || type == rpt::BandType::GroupFooter)
        return false;
    if (bandPresent(index) == present)
        return false;
    const bool done = apply(present ? tr("Inserir banda %1").arg(bandCaption(index)) : tr("Excluir banda %1").arg(bandCaption(index)),
                            [=](rpt::Report &r, Selection &sel) {
                                rpt::Band &b = *r.bands()[size_t(index)];
                                if (present) {
                                    b.height = defaultBandHeight(type);
                                    b.visible = true;
                                } else {
                                    // The band stays in the list with no height and no elements,
                                    // so the indices of the other bands do not change.
                                    b.height = 0;
                                    b.elements.clear();
                                }
                                sel = Selection();
                                sel.band = index;
                                return true;
                            });
    // The removed band is now absent, so the selection moves to the band startSelection picks.
    if (done && !present)
        setSelection(startSelection());
    return done;
}

bool DesignDocument::addGroup(const QString &field)
{
    if (field.trimmed().isEmpty())
        return false;
    QString name;
    // Picks the first of Grupo1, Grupo2 and so on not used by a group of the current report,
    // compared ignoring case.
    for (int n = 1;; ++n) {
        name = QStringLiteral("Grupo%1").arg(n);
        if (std::none_of(m_current->groups.begin(), m_current->groups.end(),
                         [&](const rpt::Group &g) { return g.name.compare(name, Qt::CaseInsensitive) == 0; }))
            break;
    }
    const bool done = apply(tr("Inserir grupo"), [&](rpt::Report &r, Selection &sel) {
        rpt::Group g;
        g.name = name;
        g.field = field.trimmed();
        g.header.name = name + QStringLiteral("Cabecalho");
        g.header.height = 6;
        g.footer.name = name + QStringLiteral("Rodape");
        g.footer.height = 0;
        r.groups.push_back(std::move(g));
        sel = Selection();
        return true;
    });
    // Where the new header lands among the bands is read back from the rebuilt list, and it is
    // selected.
    if (done)
        for (int i = 0; i < bandCount(); ++i)
            if (const rpt::Group *g = groupOf(i); g && g->name == name && band(i).type == rpt::BandType::GroupHeader)
                selectBand(i);
    return done;
}

bool DesignDocument::removeGroup(int bandIndex)
{
    if (bandIndex < 0 || bandIndex >= bandCount())
        return false;
    const rpt::Group *g = groupOf(bandIndex);
    if (!g)
        return false;
    // Only the name crosses into the change, because apply works on a copy of the layout and the
    // pointer g does not point into it.
    const QString name = g->name;
    return apply(tr("Excluir grupo"), [name](rpt::Report &r, Selection &sel) {
        const auto it = std::find_if(r.groups.begin(), r.groups.end(), [&](const rpt::Group &x) { return x.name == name; });
        if (it == r.groups.end())
            return false;
        r.groups.erase(it);
        sel = Selection();
        return true;
    });
}

}
