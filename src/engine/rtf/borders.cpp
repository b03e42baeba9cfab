/*
 * Keeps paragraph borders on a QTextBlockFormat as user properties and paints them over a laid-out
 * QTextDocument, because Qt's text layout draws none. Each side uses four consecutive properties
 * (style, width, spacing, colour). paragraphBorder and setParagraphBorder are the only code here
 * that reads or writes them; hasParagraphBorders, scaleParagraphBorders and shareBorderBox are
 * built on those two. drawParagraphBorders walks every block that meets the clip. When consecutive
 * paragraphs have equal borders and margins, it joins them into one box: it leaves out the lines
 * between them and runs the side lines through their margins.
 */
#include "rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextTable>

namespace rtf {
namespace {

// Four properties per side: style, width, spacing, colour.
constexpr int kBase = QTextFormat::UserProperty + 0x5200;
// Property id is kBase + side * 4 + what, with sides in Side's order. For example, Bottom (2) with
// colour (3) gives kBase + 11.
int prop(Side side, int what) { return kBase + int(side) * 4 + what; }

} // namespace

ParagraphBorder paragraphBorder(const QTextBlockFormat &f, Side side)
{
    ParagraphBorder b;
    // The stored int is clamped into the enum's range, so any value reads as a valid style. A None
    // side returns a default border, so leftover width or spacing never counts and two borderless
    // sides compare equal.
    b.style = BorderStyle(std::clamp(f.intProperty(prop(side, 0)), 0, int(BorderStyle::Hairline)));
    if (b.style == BorderStyle::None)
        return {};
    b.width = f.doubleProperty(prop(side, 1));
    b.spacing = f.doubleProperty(prop(side, 2));
    b.color = f.colorProperty(prop(side, 3));
    return b;
}

void setParagraphBorder(QTextBlockFormat &f, Side side, const ParagraphBorder &b)
{
    // Removing a side clears all four properties instead of storing zeros, so the format carries
    // nothing for that side.
    if (b.style == BorderStyle::None) {
        for (int i = 0; i < 4; ++i)
            f.clearProperty(prop(side, i));
        return;
    }
    f.setProperty(prop(side, 0), int(b.style));
    f.setProperty(prop(side, 1), b.width);
    f.setProperty(prop(side, 2), b.spacing);
    // An invalid colour means automatic (black when drawn). It is cleared instead of stored, so
    // reading gives an invalid colour back.
    if (b.color.isValid())
        f.setProperty(prop(side, 3), b.color);
    else
        f.clearProperty(prop(side, 3));
}

bool hasParagraphBorders(const QTextBlockFormat &f)
{
    // True as soon as one side has a style other than None.
    for (Side s : {Side::Top, Side::Left, Side::Bottom, Side::Right})
        if (f.hasProperty(prop(s, 0)) && f.intProperty(prop(s, 0)) != int(BorderStyle::None))
            return true;
    return false;
}

// Width and spacing scale together; style and colour stay as they are. Sides without a border are
// skipped, so no properties are added to them. For example, factor 2 turns width 1 and spacing 4
// into 2 and 8.
void scaleParagraphBorders(QTextBlockFormat &f, double factor)
{
    for (Side s : {Side::Top, Side::Left, Side::Bottom, Side::Right}) {
        ParagraphBorder b = paragraphBorder(f, s);
        if (b.style == BorderStyle::None)
            continue;
        b.width *= factor;
        b.spacing *= factor;
        setParagraphBorder(f, s, b);
    }
}

// Paragraphs in a row with the same borders and indents share one box, as
// word processors draw them: no line between them.
bool shareBorderBox(const QTextBlock &a, const QTextBlock &b)
{
    // An invalid block (before the first or after the last) ends the box. So do table cells and
    // blocks in different frames.
    if (!a.isValid() || !b.isValid() || QTextCursor(a).currentTable() || QTextCursor(b).currentTable() ||
        QTextCursor(a).currentFrame() != QTextCursor(b).currentFrame())
        return false;
    const QTextBlockFormat f = a.blockFormat(), g = b.blockFormat();
    // Two borderless paragraphs never form a box.
    if (!hasParagraphBorders(f))
        return false;
    for (Side s : {Side::Top, Side::Left, Side::Bottom, Side::Right})
        if (!(paragraphBorder(f, s) == paragraphBorder(g, s)))
            return false;
    // Side lines are drawn beside the indents, so boxes with different margins would not line up
    // and are kept apart.
    return f.leftMargin() == g.leftMargin() && f.rightMargin() == g.rightMargin();
}

void drawParagraphBorders(QPainter *p, QTextDocument *doc, const QRectF &clip)
{
    // px is the painter's size of one document pixel: 1 at 96 dpi, 3.125 at 300 dpi. It sets the
    // thinnest line drawn.
    QAbstractTextDocumentLayout *lay = doc->documentLayout();
    // A pixel of the document in the painter's units, for the thinnest line.
    const double px = doc->documentLayout()->paintDevice()
                          ? doc->documentLayout()->paintDevice()->logicalDpiX() / 96.0
                          : 1.0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        if (!hasParagraphBorders(f))
            continue;
        const QRectF br = lay->blockBoundingRect(b);
        // Only the vertical extent is tested. Blocks wholly above or below the clip are skipped.
        if (br.bottom() < clip.top() || br.top() > clip.bottom())
            continue;
        const ParagraphBorder t = paragraphBorder(f, Side::Top), l = paragraphBorder(f, Side::Left),
                              bo = paragraphBorder(f, Side::Bottom), r = paragraphBorder(f, Side::Right);
        // Joining decides whether this block draws its own top and bottom lines. It also decides
        // whether the side lines run through the margins to meet the neighbour's.
        const bool joinedAbove = shareBorderBox(b.previous(), b), joinedBelow = shareBorderBox(b, b.next());
        // The lines stand `spacing` outside the text: beside the indents,
        // above the first line and below the last (the block's rectangle is
        // that of its lines, without the space before and after). They stay
        // within that space, so never over the neighbours' text.
        const double x0 = std::max(br.left() + f.leftMargin() - l.spacing - l.width / 2, br.left() + l.width / 2);
        // Example for x0: block left 0, indent 20, spacing 4, width 2 gives max(20 - 4 - 1, 1) =
        // 15. The clamp keeps half the pen inside the block's rectangle.
        const double x1 = std::min(br.right() - f.rightMargin() + r.spacing + r.width / 2, br.right() - r.width / 2);
        // A joined edge goes to the outer edge of the space before or after, so the side lines of
        // neighbouring blocks meet without a gap.
        const double y0 = joinedAbove ? br.top() - f.topMargin()
                                      : std::max(br.top() - t.spacing - t.width / 2, br.top() - f.topMargin() + t.width / 2);
        const double y1 = joinedBelow ? br.bottom() + f.bottomMargin()
                                      : std::min(br.bottom() + bo.spacing + bo.width / 2,
                                                 br.bottom() + f.bottomMargin() - bo.width / 2);
        auto line = [&](const ParagraphBorder &side, QPointF a, QPointF c, QPointF inward) {
            if (side.style == BorderStyle::None)
                return;
            // Width 0, the thinnest line, becomes one device pixel; a hairline becomes half of
            // one.
            const double w = std::max(side.width, side.style == BorderStyle::Hairline ? 0.5 * px : px);
            QPen pen(side.color.isValid() ? side.color : QColor(Qt::black));
            // Square caps let the horizontal and vertical lines fill the box's corners.
            pen.setCapStyle(Qt::SquareCap);
            if (side.style == BorderStyle::Dotted)
                pen.setStyle(Qt::DotLine);
            else if (side.style == BorderStyle::Dashed)
                pen.setStyle(Qt::DashLine);
            // A double line is two rules, each a third of w thick, with the second moved inward by
            // two thirds of w. So the pair spans w: with w = 3, pens are 1 wide and set 2 apart.
            if (side.style == BorderStyle::Double) {
                pen.setWidthF(w / 3);
                p->setPen(pen);
                p->drawLine(a, c);
                p->drawLine(a + inward * (w * 2 / 3), c + inward * (w * 2 / 3));
                return;
            }
            pen.setWidthF(w);
            p->setPen(pen);
            p->drawLine(a, c);
        };
        // save/restore keeps the pen and brush set here from leaking to the caller's painter.
        p->save();
        p->setBrush(Qt::NoBrush);
        if (!joinedAbove)
            line(t, {x0, y0}, {x1, y0}, {0, 1});
        if (!joinedBelow)
            line(bo, {x0, y1}, {x1, y1}, {0, -1});
        // Left and right sides are drawn for every block, joined or not, between y0 and y1. These
        // reach into the margins, so the sides of a box are continuous.
        line(l, {x0, y0}, {x0, y1}, {1, 0});
        line(r, {x1, y0}, {x1, y1}, {-1, 0});
        p->restore();
    }
}

} // namespace rtf
