#pragma once
// The layout being edited in the designer: a working copy of a report's
// layout, the selection, and every change as an undoable snapshot. Widgets
// (canvas, inspector, palette) read it and change it only through here, so
// that undo covers everything and the canvas never holds stale pointers.
//
// Elements are referred to by band index (in print order, Report::bands())
// and element index inside the band, in the report being edited: the whole
// layout, or one of its sub-reports (path()). Undo steps hold the whole
// layout, so a step taken inside a sub-report undoes from anywhere.
#include "report.h"
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QUndoStack>
#include <compare>
#include <functional>

namespace designer {

struct ElementRef {
    int band = -1;
    int index = -1;
    auto operator<=>(const ElementRef &) const = default;
    bool valid() const { return band >= 0 && index >= 0; }
};

struct Selection {
    QList<ElementRef> elements; // the first is the anchor of align / same size
    int band = 0;               // band shown in the inspector when nothing is selected
    bool operator==(const Selection &) const = default;
};

// Fields of the report's data, by pipeline, as a build of the report bound them.
struct FieldCatalog {
    QStringList pipelines;                 // as the report binds them
    QMap<QString, QStringList> fields;     // upper-case pipeline -> field names
    bool known(const QString &pipeline) const { return fields.contains(pipeline.toUpper()); }
    bool has(const QString &pipeline, const QString &field) const;
};

// Where a sub-report sits: the sub-report elements leading to it from the
// whole layout, each in the report that holds it. Empty: the whole layout.
using SubreportPath = QList<ElementRef>;

struct SubreportEntry {
    SubreportPath path;
    QString caption; // the elements' names, outermost first
    QString pipeline; // the sub-report's data
};

enum class AlignOp { Left, Right, Top, Bottom, HCenter, VCenter, SameWidth, SameHeight };

class DesignDocument : public QObject {
    Q_OBJECT
public:
    explicit DesignDocument(const rpt::Report &layout, QObject *parent = nullptr);

    // The report being edited (the whole layout or a sub-report) and the whole layout.
    const rpt::Report &report() const { return *m_current; }
    const rpt::Report &root() const { return m_root; }
    const SubreportPath &path() const { return m_path; }
    // Opens a sub-report element of the report being edited; false when it is none.
    bool enterSubreport(ElementRef element);
    void setPath(const SubreportPath &path); // an invalid path stops where it breaks
    QString pathCaption() const;
    QList<SubreportEntry> subreports() const; // every sub-report, depth first
    // The width the report being edited prints in, mm.
    double bodyWidth() const;
    // Element names are unique over the whole layout (the reports set texts by name).
    bool nameTaken(const QString &name) const;
    QUndoStack *undoStack() { return &m_undo; }
    bool modified() const { return !m_undo.isClean(); }
    void markSaved() { m_undo.setClean(); }

    int bandCount() const { return int(m_bands.size()); }
    const rpt::Band &band(int i) const { return *m_bands.at(size_t(i)); }
    QString bandCaption(int i) const;
    // The group a band heads or foots, or nullptr.
    const rpt::Group *groupOf(int band) const;
    const rpt::Element *element(ElementRef r) const;
    QList<ElementRef> allElements() const;

    const Selection &selection() const { return m_sel; }
    void setSelection(const Selection &s);
    void select(const QList<ElementRef> &refs);
    void selectBand(int band);
    bool isSelected(ElementRef r) const { return m_sel.elements.contains(r); }

    // Every change goes through here: a copy of the layout is changed and
    // pushed as one undo step. `change` returns false to abandon.
    using Change = std::function<bool(rpt::Report &, Selection &)>;
    // Steps with the same mergeId on the same selection join into one
    // (typing in a text box is one step, not one per key).
    bool apply(const QString &what, const Change &change, int mergeId = -1);

    // Mouse drags change the layout live and become one step when done.
    void beginLive();
    void live(const Change &change);
    void endLive(const QString &what); // no step when nothing changed
    void cancelLive();
    bool inLive() const { return m_liveActive; }

    // Editing operations on the selection.
    bool moveSelection(double dx, double dy, const QString &what = tr("Mover"));
    bool resizeSelection(double dw, double dh);
    bool setRect(ElementRef r, const QRectF &rect);
    bool deleteSelection(const QString &what = tr("Excluir"));
    QString copySelection() const;              // the elements as layout text
    bool paste(const QString &text, int band);  // selects the pasted elements
    bool alignSelection(AlignOp op);
    ElementRef addElement(int band, rpt::Element e); // unique name, selected
    bool setBandHeight(int band, double height);
    // The fixed bands (title, page header, detail, summary, page footer) are
    // present when they have a height or elements; a removed band has
    // neither. Group bands are always present.
    bool bandPresent(int band) const;
    bool bandPresent(rpt::BandType type) const;
    // Adds the band with a starting height (selected) or removes it with its elements.
    bool setBandPresent(rpt::BandType type, bool present);
    static double defaultBandHeight(rpt::BandType type);
    // A group breaking on `field` of the report's data, innermost (next to
    // the detail), with a header and a footer band; selects its header.
    bool addGroup(const QString &field);
    // Removes the group the band heads or foots, with the elements of both bands.
    bool removeGroup(int band);

    QString uniqueName(const QString &base) const;
    static rpt::Element defaultElement(rpt::ElementType type);

    // Fields the elements name that the data do not have.
    void setCatalog(const FieldCatalog &c);
    const FieldCatalog &catalog() const { return m_catalog; }
    // The pipeline a data-aware element reads (its own, else the report's).
    QString pipelineOf(const rpt::Element &e) const;
    bool missingField(const rpt::Element &e) const;
    QList<ElementRef> missingFieldElements() const;

    // Undo steps restore the layout wholesale, and where it was being edited.
    void restore(const rpt::Report &layout, const Selection &sel, const SubreportPath &path);

signals:
    void changed();           // layout contents
    void selectionChanged();
    void pathChanged();       // another report (or sub-report) is being edited

private:
    void rebind();
    void clampSelection(Selection &s) const;
    Selection startSelection() const;
    // The report at `path` inside `root`, or nullptr.
    static rpt::Report *resolve(rpt::Report &root, const SubreportPath &path);

    rpt::Report m_root;
    rpt::Report *m_current = &m_root;
    SubreportPath m_path;
    std::vector<rpt::Band *> m_bands;
    Selection m_sel;
    QUndoStack m_undo;
    FieldCatalog m_catalog;
    bool m_liveActive = false;
    rpt::Report m_liveBefore;
    Selection m_liveSelBefore;
    SubreportPath m_livePath;
};

}
