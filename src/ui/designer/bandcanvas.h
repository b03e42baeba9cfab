#pragma once
// The design surface: the report's bands one under the other as on the
// printed page, each followed by a bar with its name that is also the handle
// for its height. Elements are drawn by the engine itself, so they look as
// they print; outlines, selection handles, grid and guides go on top.
#include "designdocument.h"
#include "pagemodel.h"
#include <QWidget>
#include <memory>
#include <optional>

namespace designer {

class RichTextField;

struct GridSettings {
    double size = 1.0;       // mm
    bool show = true;
    bool snapToGrid = true;
    bool snapToElements = true;
};

class BandCanvas : public QWidget {
    Q_OBJECT
public:
    explicit BandCanvas(DesignDocument *doc, QWidget *parent = nullptr);

    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    void setGrid(const GridSettings &g);
    const GridSettings &grid() const { return m_grid; }

    // The palette's armed element type; placed by the next click in a band.
    void setTool(std::optional<rpt::ElementType> tool);
    std::optional<rpt::ElementType> tool() const { return m_tool; }
    // The data field new data texts and sums are bound to.
    void setCurrentField(const QString &pipeline, const QString &field);

    // Geometry, for the window and for tests driving the mouse.
    double pxPerMm() const;
    int bandTop(int band) const;        // top of the band's area
    int bandBarTop(int band) const;     // top of its name bar (the height handle)
    QRect elementRectPx(ElementRef r) const;
    QPointF toMm(int band, const QPoint &px) const;
    int bandAt(const QPoint &px, bool *onBar = nullptr) const;

    // Rich text typed on the canvas itself, over its element (double click);
    // each change is an undoable step. Esc, a click elsewhere or another
    // selection closes it.
    bool editInPlace(ElementRef element);
    void closeInPlace();
    RichTextField *inPlaceEditor() const { return m_inPlace; }

    QSize sizeHint() const override;
    static constexpr int kRuler = 20, kGutter = 28, kBar = 18;

    // Steps of the arrow keys (shift for the larger one), in mm.
    static constexpr double kStep = 0.5, kBigStep = 5.0;

signals:
    void toolUsed();               // an element was placed; the palette goes back to the pointer
    void elementActivated();       // double click: edit in the inspector
    void status(const QString &message);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *) override;
    void dragMoveEvent(QDragMoveEvent *) override;
    void dropEvent(QDropEvent *) override;

private:
    enum class Mode { None, Move, Resize, BandHeight, Rubber };
    void relayout();
    const rpt::Document *bandDocument(int band);
    ElementRef elementAt(const QPoint &px) const;
    int handleAt(const QPoint &px, ElementRef *ref) const; // 0..7, -1 none
    QRectF mmRectPx(int band, const QRectF &mm) const;
    double snapX(double x, int band, const QList<ElementRef> &moving, bool *snapped);
    double snapY(double y, int band, const QList<ElementRef> &moving, bool *snapped);
    double gridSnap(double v) const;
    void placeElement(int band, QPointF mm, rpt::Element e);
    void placeInPlace();

    DesignDocument *m_doc;
    double m_zoom = 1.0;
    GridSettings m_grid;
    std::optional<rpt::ElementType> m_tool;
    QString m_pipeline, m_field;

    std::vector<int> m_tops;  // band area tops
    std::vector<std::shared_ptr<rpt::Document>> m_cache;

    Mode m_mode = Mode::None;
    QPoint m_press;
    ElementRef m_primary;
    QList<ElementRef> m_dragSelection;
    int m_handle = -1;
    int m_dragBand = -1;
    QRectF m_primaryStart;
    QRect m_rubber;
    QList<double> m_guidesX, m_guidesY; // mm, in the band being dragged in
    int m_guideBand = -1;

    RichTextField *m_inPlace = nullptr;
    ElementRef m_inPlaceRef;
    QString m_inPlaceShown; // the text the editor holds, so that its own steps do not reload it
};

// The layout of one band as it prints, with data fields shown by name: what
// the canvas draws (a one-page document, positions from the band's top-left
// corner at the left margin).
rpt::Document designDocument(const rpt::Report &report, int band);

}
