#pragma once
// The banded report model: paper, bands, elements, groups, data pipelines
// and named event handlers. Units: millimetres for positions and sizes,
// points for fonts and pen widths.
//
// A report module builds a Report by code (or loads it from a template,
// see template.h), binds its datasets and handlers, and hands it to
// rpt::layout() (layout.h), which gives the page model to draw.
//
//   rpt::Report r("relatorio");
//   r.pipeline = "cdsContas";
//   r.pageHeader.height = 20;
//   r.pageHeader.label("Tit", {0, 0, 203.2, 6}, "ANEXO III").bold().fontSize(12);
//   r.detail.height = 4;
//   r.detail.dbText("NOME", {0, 0, 80, 4}, "NOME");
//   r.detail.dbText("VALOR", {80, 0, 30, 4}, "VALOR").fmt(",0.00").right();
//   r.summary.sum("total", {80, 1, 30, 4}, "VALOR").fmt(",0.00").right();
//   r.bind("cdsContas", &dataset);
//   rpt::Document doc = rpt::layout(r);
#include "dataset.h"
#include <QColor>
#include <QHash>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace rpt {

class Report;
struct Band;
struct Element;

// Empty family or zero size inherit the report's default font.
struct FontSpec {
    QString family;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec &o) const = default;
};

enum class Align : quint8 { Left, Center, Right, Justify };

enum class ElementType : quint8 {
    Label,     // fixed text
    DBText,    // a pipeline field, with display format and blank-when-zero
    Memo,      // word-wrapped text (text, or a field when `field` is set); stretches
    RichText,  // Qt rich text (HTML) with <FIELD> mail merge; stretches over pages
    Image,     // embedded picture, or a blob field when `field` is set
    Line,      // horizontal (along the top of rect) or vertical (along its left)
    Rect,      // box, optionally filled
    SystemVar, // page number, page n of m, date
    Variable,  // text computed by its onGetText handler at print time
    Calc,      // sum or count of a field over a group or the whole report
    SubReport  // child (inside the band, side by side) or section (own pages)
};

enum class SystemVarType : quint8 { PageNumber, PageCount, PageNofM, PrintDate, PrintDateTime };
enum class CalcType : quint8 { Sum, Count };

struct PrintEvent;
using Handler = std::function<void(PrintEvent &)>;

struct Element {
    ElementType type = ElementType::Label;
    QString name;
    QRectF rect;          // mm, relative to the band's top-left (x from the left margin)
    FontSpec font;
    Align align = Align::Left;
    bool wordWrap = false; // labels/texts: wrap inside the width (Memo always wraps)
    bool stretch = false;  // grow downwards with the content (Memo, RichText, wrapping texts)
    QString text;          // caption, memo text, rich text HTML, or a SystemVar/Variable pattern
    QString pipeline;      // data-aware elements; empty = the report's pipeline
    QString field;
    QString displayFormat; // see DisplayFormat (core/displayformat.h)
    bool blankWhenZero = false;
    bool visible = true;
    QColor color = Qt::black;      // text and pen
    QColor fill = Qt::transparent; // Rect fill
    double penWidth = 0.75;        // points
    bool doubleLine = false;       // Line: two parallel rules
    bool vertical = false;         // Line: vertical rule of height rect.height()
    bool stretchWithBand = false;  // Line/Rect: take the height the band printed with
    QString shiftRelativeTo;       // printed just below this stretching element
    SystemVarType sysVar = SystemVarType::PageNumber;
    CalcType calc = CalcType::Sum;
    QString resetGroup;            // Calc: group that restarts it; empty = the group whose band
                                   // holds it, or the whole report outside groups
    QString onGetText;             // handler: may replace ev.text before it prints
    QByteArray imageData;          // embedded picture (PNG/JPEG bytes)
    bool keepAspect = true;
    std::shared_ptr<Report> subreport;
    bool section = false;          // SubReport: starts on a new page with its own header/footer

    // Fluent setters for layouts built by code.
    Element &bold(bool b = true) { font.bold = b; return *this; }
    Element &italic(bool b = true) { font.italic = b; return *this; }
    Element &underline(bool b = true) { font.underline = b; return *this; }
    Element &fontSize(double pt) { font.size = pt; return *this; }
    Element &fontName(const QString &f) { font.family = f; return *this; }
    Element &setFont(const QString &f, double pt, bool b = false) { font.family = f; font.size = pt; font.bold = b; return *this; }
    Element &left() { align = Align::Left; return *this; }
    Element &right() { align = Align::Right; return *this; }
    Element &center() { align = Align::Center; return *this; }
    Element &justify() { align = Align::Justify; return *this; }
    Element &fmt(const QString &mask) { displayFormat = mask; return *this; }
    Element &blankZero(bool b = true) { blankWhenZero = b; return *this; }
    Element &wrap(bool b = true) { wordWrap = b; return *this; }
    Element &stretching(bool b = true) { stretch = b; return *this; }
    Element &hidden() { visible = false; return *this; }
    Element &show(bool v) { visible = v; return *this; }
    Element &pipe(const QString &p) { pipeline = p; return *this; }
    Element &handler(const QString &h) { onGetText = h; return *this; }
    Element &growWithBand(bool b = true) { stretchWithBand = b; return *this; }
    Element &shiftBelow(const QString &n) { shiftRelativeTo = n; return *this; }
    Element &pen(double pt) { penWidth = pt; return *this; }
    Element &doubled(bool b = true) { doubleLine = b; return *this; }
    Element &filled(const QColor &c) { fill = c; return *this; }
    Element &reset(const QString &group) { resetGroup = group; return *this; }
    Element &setText(const QString &t) { text = t; return *this; }
};

enum class BandType : quint8 { Title, PageHeader, Detail, Summary, PageFooter, GroupHeader, GroupFooter };

struct Band {
    Band() = default;
    explicit Band(BandType t, QString n = QString()) : type(t), name(std::move(n)) {}

    BandType type = BandType::Detail;
    QString name;
    double height = 0;   // mm; stretching elements make it taller
    bool visible = true;
    QString beforePrint; // handler: may set ev.visible = false
    QString afterPrint;  // handler
    std::vector<Element> elements;

    Element &add(Element e);
    Element &label(const QString &name, const QRectF &r, const QString &text);
    Element &dbText(const QString &name, const QRectF &r, const QString &field, const QString &pipeline = QString());
    Element &memo(const QString &name, const QRectF &r, const QString &text);
    Element &dbMemo(const QString &name, const QRectF &r, const QString &field, const QString &pipeline = QString());
    Element &richText(const QString &name, const QRectF &r, const QString &html);
    Element &image(const QString &name, const QRectF &r, const QByteArray &data);
    Element &dbImage(const QString &name, const QRectF &r, const QString &field, const QString &pipeline = QString());
    Element &hline(const QString &name, double x, double y, double width, double penPt = 0.75);
    Element &vline(const QString &name, double x, double y, double height, double penPt = 0.75);
    Element &box(const QString &name, const QRectF &r, double penPt = 0.75);
    Element &system(const QString &name, const QRectF &r, SystemVarType t);
    Element &variable(const QString &name, const QRectF &r, const QString &handlerName);
    Element &sum(const QString &name, const QRectF &r, const QString &field);
    Element &count(const QString &name, const QRectF &r);
    Element &child(const QString &name, const QRectF &r, std::shared_ptr<Report> sub);
    Element &sectionReport(const QString &name, std::shared_ptr<Report> sub);

    Element *find(const QString &name);
    bool isEmpty() const { return elements.empty() && height <= 0; }
};

struct Group {
    QString name;
    QString field;              // break when this field of the report's pipeline changes
    bool reprintHeader = true;  // header again at the top of a page where the group continues
    bool newPage = false;       // each group starts on a new page
    bool keepTogether = false;  // move the group to the next page when it would break
    Band header{BandType::GroupHeader};
    Band footer{BandType::GroupFooter};
};

struct Paper {
    QString name = QStringLiteral("Letter"); // Letter, A4, Legal or Custom
    double width = 215.9;  // mm, portrait
    double height = 279.4;
    bool landscape = false;
    double marginLeft = 6.35, marginTop = 6.35, marginRight = 6.35, marginBottom = 6.35;

    static Paper letter() { return Paper(); }
    static Paper a4() { Paper p; p.name = QStringLiteral("A4"); p.width = 210; p.height = 297; return p; }
    static Paper legal() { Paper p; p.name = QStringLiteral("Legal"); p.width = 215.9; p.height = 355.6; return p; }
    double pageWidth() const { return landscape ? height : width; }
    double pageHeight() const { return landscape ? width : height; }
    double printableWidth() const { return pageWidth() - marginLeft - marginRight; }
};

class Report {
public:
    explicit Report(QString name = QStringLiteral("relatorio"));
    Report(const Report &other);            // deep copy of the layout, bindings kept
    Report &operator=(const Report &other);

    QString name;
    Paper paper;
    FontSpec font{QStringLiteral("Arial"), 8};
    QString pipeline;  // main data; empty = the body prints once
    Band title{BandType::Title, QStringLiteral("title")};
    Band pageHeader{BandType::PageHeader, QStringLiteral("pageHeader")};
    Band detail{BandType::Detail, QStringLiteral("detail")};
    Band summary{BandType::Summary, QStringLiteral("summary")};
    Band pageFooter{BandType::PageFooter, QStringLiteral("pageFooter")};
    std::vector<Group> groups; // outermost first
    bool pageHeaderOnFirstPage = true;
    // Layouts edited by users may name fields the data no longer have: those
    // print empty (sums add nothing, groups never break) instead of failing.
    bool blankMissingFields = false;
    // The PDF's document information (the report's title, the entity); the
    // report job fills it, templates never hold it.
    struct Info {
        QString title, author;
    } info;

    Group &addGroup(const QString &name, const QString &field);
    Group *group(const QString &name);

    // Data: pipelines by name. Non-owning binding for datasets that outlive
    // the run (the context's CdsCargos); owning for the module's own.
    void bind(const QString &pipelineName, const Dataset *ds);
    void bind(const QString &pipelineName, std::shared_ptr<const Dataset> ds);
    const Dataset *data(const QString &pipelineName) const; // nullptr when unbound
    QStringList pipelineNames() const; // bound here (upper case), sorted

    // Named event handlers; templates refer to them by name.
    void on(const QString &handlerName, Handler h) { m_handlers.insert(handlerName, std::move(h)); }
    const Handler *handler(const QString &handlerName) const;

    // Any element or band by name, also inside sub-reports.
    Element *find(const QString &elementName);
    Band *findBand(const QString &bandName);
    // Sets a label's caption (or any element's text); false when absent.
    bool setText(const QString &elementName, const QString &text);
    bool setVisible(const QString &elementName, bool visible);

    std::vector<Band *> bands(); // in print order

    // Sub-reports reach the bindings and handlers of the report holding them.
    Report *parent = nullptr;

private:
    QHash<QString, const Dataset *> m_data;
    std::vector<std::shared_ptr<const Dataset>> m_owned;
    QHash<QString, Handler> m_handlers;
};

// What a handler sees. Before-print: set `visible`. Get-text: change `text`.
struct PrintEvent {
    Report *report = nullptr;   // the report being printed (a sub-report inside its own run)
    Band *band = nullptr;
    Element *element = nullptr; // null for band events
    int page = 0;               // 1-based page number being filled
    bool visible = true;
    QString text;
    QVariant value;             // the element's raw value (field, sum), when it has one
    const Dataset *data = nullptr; // the report's pipeline and current row (row -1 when none)
    int row = -1;

    QVariant field(const QString &name) const;
    QString fieldText(const QString &name) const;
    double number(const QString &name) const;
    // The current value of a Calc element (a sum) of this run.
    QVariant calcValue(const QString &elementName) const;
    std::function<QVariant(const QString &)> calcLookup; // set by the engine
};

}
