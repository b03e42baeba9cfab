/*
 * Print preview dialog. It lays out an rpt::Report into an rpt::Document, painting pages as they
 * finish, then lets the user page, zoom, print, save a PDF or export a spreadsheet.
 * PreviewPageView draws one page of whatever shownDocument returns: the partial document while
 * layout runs, the finished one after. It caches the rendered image per page, zoom and page count.
 * Every change of page, zoom or document passes through refreshControls, which syncs the page box,
 * the "de N" label and the zoom box, then invalidates the view. preview() sets modality and title,
 * runs start, then exec.
 */
#include "previewwindow.h"
#include "errors.h"
#include "layout.h"
#include "render.h"
#include "shell/appexception.h"
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include "sheetexport.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

class PreviewPageView : public QWidget {
public:
    explicit PreviewPageView(PreviewWindow *w) : QWidget(w), m_win(w)
    {
        // paintEvent fills the whole widget itself, so Qt need not clear the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Screen dots per inch scaled by the zoom; for example, 96 at 150% gives 144.
    double dpi() const { return logicalDpiX() * m_win->zoomPercent() / 100.0; }

    QSize pageSizePx() const
    {
        const rpt::Document *d = m_win->shownDocument();
        // With no document, assumes US Letter. At 96 dpi and 100%, k is about 3.78 px/mm, giving
        // 816 x 1056 px.
        const QSizeF mm = d ? d->pageSize : QSizeF(215.9, 279.4);
        const double k = dpi() / 25.4;
        return QSize(int(std::lround(mm.width() * k)), int(std::lround(mm.height() * k)));
    }

    // Leaves kGap on every side of the page.
    QSize sizeHint() const override { return pageSizePx() + QSize(2 * kGap, 2 * kGap); }

    void invalidate()
    {
        // -1 forces the next paint to re-render. The resize to the new hint lets the scroll area
        // follow a zoom or page-size change.
        m_cacheKey = -1;
        resize(sizeHint());
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        const rpt::Document *d = m_win->shownDocument();
        const QSize ps = pageSizePx();
        // Centres the page horizontally but keeps it at least kGap from the left; the dark
        // rectangle offset by 3 px is its shadow.
        const QRect page(QPoint(std::max(kGap, (width() - ps.width()) / 2), kGap), ps);
        p.fillRect(page.translated(3, 3), QColor(64, 64, 64));
        p.fillRect(page, Qt::white);
        // A page index past the end, such as while the partial document is still short, leaves a
        // blank white page.
        if (!d || m_win->m_page >= d->pageCount())
            return;
        const qreal ratio = devicePixelRatioF();
        // Packs page, dpi x 100 and page count into one key, so changing any of them re-renders.
        // For example, page 2 at 96 dpi gives (2<<32) ^ 9600 ^ (count<<48).
        const qint64 key = (qint64(m_win->m_page) << 32) ^ qint64(dpi() * 100) ^ (qint64(d->pageCount()) << 48);
        if (key != m_cacheKey || m_cache.isNull()) {
            // Renders at device pixels and tags the image with the ratio, so a ratio of 2 draws a
            // 192-dpi image at its 96-dpi size, sharply.
            m_cache = rpt::pageImage(*d, m_win->m_page, dpi() * ratio);
            m_cache.setDevicePixelRatio(ratio);
            m_cacheKey = key;
        }
        p.drawImage(page.topLeft(), m_cache);
    }

private:
    static constexpr int kGap = 12;
    PreviewWindow *m_win;
    QImage m_cache;
    qint64 m_cacheKey = -1;
};

PreviewWindow::PreviewWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ppPrintPreview"));
    setWindowTitle(QStringLiteral("Visualização de Impressão"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto *bar = new QWidget(this);
    auto *bl = new QHBoxLayout(bar);
    bl->setContentsMargins(6, 4, 6, 4);
    // Each toolbar button runs its action through runGuarded with this window.
    auto button = [&](const QString &text, const QString &name, auto fn) {
        auto *b = new QToolButton(bar);
        b->setText(text);
        b->setObjectName(name);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(b, &QToolButton::clicked, this, [this, fn] { runGuarded(this, [this, fn] { fn(this); }); });
        bl->addWidget(b);
        return b;
    };
    button(QStringLiteral("&Imprimir"), QStringLiteral("btnPrint"), [](PreviewWindow *w) { w->printWithDialog(); });
    button(QStringLiteral("&Salvar PDF"), QStringLiteral("btnPdf"), [](PreviewWindow *w) { w->saveToPdf(); });
    button(QStringLiteral("&Exportar planilha"), QStringLiteral("btnPlanilha"), [](PreviewWindow *w) { w->exportSheet(); });
    bl->addSpacing(12);
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setObjectName(QStringLiteral("cboZoom"));
    m_zoomBox->setEditable(true);
    m_zoomBox->addItems({QStringLiteral("Largura da Página"), QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                         QStringLiteral("150%"), QStringLiteral("200%")});
    connect(m_zoomBox, &QComboBox::textActivated, this, [this](const QString &t) {
        // Both the index and the text must match, so a typed value that happens to leave index 0
        // selected is still parsed as a number.
        if (m_zoomBox->currentIndex() == 0 && t == m_zoomBox->itemText(0)) {
            setZoomPageWidth();
            return;
        }
        QString n = t;
        n.remove(u'%');
        bool ok = false;
        // Accepts forms such as "150%", " 87,5 " or "87.5"; a comma becomes a decimal point.
        // Non-numbers and values outside 10–800 just restore the shown zoom through
        // refreshControls.
        const double v = n.trimmed().replace(u',', u'.').toDouble(&ok);
        if (ok && v >= 10 && v <= 800)
            setZoomPercent(v);
        else
            refreshControls();
    });
    bl->addWidget(m_zoomBox);
    bl->addSpacing(12);
    button(QStringLiteral("|<"), QStringLiteral("btnFirst"), [](PreviewWindow *w) { w->setPageIndex(0); });
    // setPageIndex clamps, so "<" on the first page stays on it.
    button(QStringLiteral("<"), QStringLiteral("btnPrior"), [](PreviewWindow *w) { w->setPageIndex(w->m_page - 1); });
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setObjectName(QStringLiteral("edtPage"));
    m_pageBox->setMinimum(1);
    // The spin box counts from 1 and m_page from 0.
    connect(m_pageBox, &QSpinBox::editingFinished, this, [this] { setPageIndex(m_pageBox->value() - 1); });
    bl->addWidget(m_pageBox);
    m_pageOf = new QLabel(bar);
    bl->addWidget(m_pageOf);
    button(QStringLiteral(">"), QStringLiteral("btnNext"), [](PreviewWindow *w) { w->setPageIndex(w->m_page + 1); });
    button(QStringLiteral(">|"), QStringLiteral("btnLast"), [](PreviewWindow *w) { w->setPageIndex(w->pageCount() - 1); });
    bl->addStretch(1);
    button(QStringLiteral("&Fechar"), QStringLiteral("btnClose"), [](PreviewWindow *w) { w->accept(); });
    lay->addWidget(bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PreviewPageView(this);
    m_scroll->setWidget(m_view);
    // The page area would scroll with these keys; here they turn pages.
    m_scroll->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);
    m_view->installEventFilter(this);
    lay->addWidget(m_scroll, 1);
    refreshControls();
}

bool PreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && pageKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool PreviewWindow::pageKey(QKeyEvent *e)
{
    // Home and End turn pages only with Ctrl; without it they fall through to normal scrolling.
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_PageDown: setPageIndex(m_page + 1); return true;
    case Qt::Key_PageUp: setPageIndex(m_page - 1); return true;
    case Qt::Key_Home: if (ctrl) { setPageIndex(0); return true; } break;
    case Qt::Key_End: if (ctrl) { setPageIndex(pageCount() - 1); return true; } break;
    default: break;
    }
    return false;
}

PreviewWindow::~PreviewWindow() = default;

// During layout the view shows the document still being built; otherwise it shows the finished
// one.
const rpt::Document *PreviewWindow::shownDocument() const { return m_partial ? m_partial : &m_doc; }
const rpt::Document &PreviewWindow::document() const { return m_doc; }
int PreviewWindow::pageCount() const { return shownDocument()->pageCount(); }

double PreviewWindow::zoomPercent() const
{
    // Before the scroll area exists, the stored percent is the only zoom available.
    if (m_zoomMode == Zoom::Percent || !m_scroll)
        return m_percent;
    const double pageMm = shownDocument()->pageSize.width();
    const int avail = m_scroll->viewport()->width() - 24 - (m_scroll->verticalScrollBar()->isVisible() ? 0 : 0);
    const double realPx = pageMm / 25.4 * std::max(1, m_view->logicalDpiX());
    // Fits the page width to the viewport minus 24 px, the two 12 px gaps. For A4 (210 mm) at 96
    // dpi the page is about 793.7 px, so an 840 px viewport gives 816 / 793.7, about 102.8%.
    return std::clamp(avail / realPx * 100.0, 10.0, 800.0);
}

void PreviewWindow::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // In page-width mode the zoom depends on the viewport width, so every resize re-renders.
    if (m_zoomMode == Zoom::PageWidth)
        m_view->invalidate();
}

void PreviewWindow::keyPressEvent(QKeyEvent *e)
{
    if (!pageKey(e))
        QDialog::keyPressEvent(e);
}

void PreviewWindow::setZoomPageWidth()
{
    m_zoomMode = Zoom::PageWidth;
    refreshControls();
}

void PreviewWindow::setZoomPercent(double percent)
{
    m_zoomMode = Zoom::Percent;
    m_percent = std::clamp(percent, 10.0, 800.0);
    refreshControls();
}

void PreviewWindow::setPageIndex(int index)
{
    // Clamps to the existing pages: 7 in a 5-page document becomes 4. An empty document stays at
    // 0.
    m_page = std::clamp(index, 0, std::max(0, pageCount() - 1));
    refreshControls();
    // Each page change starts at the top of the new page.
    m_scroll->verticalScrollBar()->setValue(0);
}

void PreviewWindow::refreshControls()
{
    const int n = pageCount();
    // Signals are blocked so these programmatic changes emit nothing. A maximum of at least 1
    // keeps the value 1 valid for an empty document.
    m_pageBox->blockSignals(true);
    m_pageBox->setMaximum(std::max(1, n));
    m_pageBox->setValue(m_page + 1);
    m_pageBox->blockSignals(false);
    m_pageOf->setText(QStringLiteral("de %1").arg(n));
    if (m_zoomMode == Zoom::PageWidth)
        m_zoomBox->setCurrentIndex(0);
    else
        m_zoomBox->setEditText(QStringLiteral("%1%").arg(std::lround(m_percent)));
    m_view->invalidate();
}

void PreviewWindow::setTitle(const QString &title, const QString &pdfName)
{
    m_title = title;
    m_pdfName = pdfName;
    // An empty title keeps the current caption; start and setDocument then fall back to the
    // report's or document's own name.
    if (!title.isEmpty())
        setWindowTitle(title);
}

void PreviewWindow::start(rpt::Report &report)
{
    setWindowTitle(m_title.isEmpty() ? report.name : m_title);
    showMaximized();
    QElapsedTimer since;
    since.start();
    rpt::LayoutOptions opt;
    // Paint the first page as soon as it is laid out, then now and then.
    opt.pageFinished = [this, &since](const rpt::Document &d, int page) {
        if (page != 0 && since.elapsed() < 250)
            return;
        since.restart();
        m_partial = &d;
        refreshControls();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        // Layout builds into a local document; m_doc changes only once layout succeeds.
        rpt::Document doc = rpt::layout(report, opt);
        m_partial = nullptr;
        m_doc = std::move(doc);
    } catch (...) {
        // m_partial points into the document being laid out, so it is cleared on failure too
        // before the exception goes on.
        m_partial = nullptr;
        throw;
    }
    // Unlike setDocument, start keeps the current m_page.
    refreshControls();
}

void PreviewWindow::setDocument(rpt::Document &&doc)
{
    m_partial = nullptr;
    m_doc = std::move(doc);
    m_page = 0;
    setWindowTitle(m_title.isEmpty() ? m_doc.title : m_title);
    refreshControls();
}

void PreviewWindow::printWithDialog()
{
    // Throws only when the system lists no printers and has no default printer either.
    if (QPrinterInfo::availablePrinters().isEmpty() && QPrinterInfo::defaultPrinter().isNull())
        throw AppError(QStringLiteral("There is no default printer currently selected"));
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dlg(&printer, this);
    dlg.setMinMax(1, std::max(1, m_doc.pageCount()));
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Defaults to every page; otherwise uses the chosen range, or only the shown page (1-based).
    int from = 1, to = m_doc.pageCount();
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = m_page + 1;
    }
    rpt::print(m_doc, printer, from, to);
}

void PreviewWindow::saveToPdf()
{
    // File-name order: the proposed PDF name, then the title plus ".pdf", then the document title
    // plus ".pdf".
    const QString name = !m_pdfName.isEmpty() ? m_pdfName : (m_title.isEmpty() ? m_doc.title : m_title) + QStringLiteral(".pdf");
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar como PDF"), name,
                                                      QStringLiteral("Arquivos PDF (*.pdf)"));
    if (!path.isEmpty())
        saveToPdf(path);
}

void PreviewWindow::saveToPdf(const QString &path) { rpt::writePdf(m_doc, path); }

void PreviewWindow::exportSheet()
{
    QString base = !m_pdfName.isEmpty() ? m_pdfName : (m_title.isEmpty() ? m_doc.title : m_title).trimmed();
    // A proposed name like "ANEXO_III_03_2017.pdf" becomes "ANEXO_III_03_2017.xlsx".
    if (base.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        base.chop(4);
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar planilha"), base + QStringLiteral(".xlsx"),
                                                      QStringLiteral("Planilha do Excel (*.xlsx);;Texto separado por ponto e vírgula (*.csv)"));
    if (!path.isEmpty())
        exportSheet(path);
}

void PreviewWindow::exportSheet(const QString &path)
{
    const QString name = (m_title.isEmpty() ? m_doc.title : m_title).trimmed();
    const QList<rpt::sheets::Sheet> sheets = rpt::sheets::fromDocuments({&m_doc}, {name});
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The suffix is compared in lower case, so ".CSV" also writes CSV. A path with no suffix gets
    // ".xlsx" appended; any other suffix is written as xlsx under the given name.
    if (suffix == QStringLiteral("csv"))
        rpt::sheets::writeCsv(sheets, path);
    else
        rpt::sheets::writeXlsx(sheets, suffix.isEmpty() ? path + QStringLiteral(".xlsx") : path);
}

namespace {
// Shared by the whole process: once set, it affects every later preview.
bool g_beneathOnly = false;
}

void PreviewWindow::setBlocksBeneathOnly(bool on) { g_beneathOnly = on; }

void PreviewWindow::preview(rpt::Report &report, QWidget *parent, Zoom zoom, const QString &title, const QString &pdfName)
{
    PreviewWindow w(parent);
    // Modal from the first paint: keys must not reach the window beneath.
    w.setWindowModality(g_beneathOnly && parent ? Qt::WindowModal : Qt::ApplicationModal);
    w.setTitle(title, pdfName);
    // Only Percent forces 100%; any other zoom keeps the mode the window starts with.
    if (zoom == Zoom::Percent)
        w.setZoomPercent(100);
    w.start(report);
    // Layout has already run inside start, on the maximised window; exec then waits for the user
    // to close it.
    w.exec();
}
