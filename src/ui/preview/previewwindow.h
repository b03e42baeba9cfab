#pragma once
// The print preview: maximised, zoom to page width / 100 % / a percentage,
// page navigation, print through the system dialog, save to PDF. It shows
// the first page as soon as the layout pass has finished it, and draws only
// the page on screen.
#include "pagemodel.h"
#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace rpt {
class Report;
}

class PreviewPageView;

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    enum class Zoom { PageWidth, Percent };

    explicit PreviewWindow(QWidget *parent = nullptr);
    ~PreviewWindow() override;

    // Shows the window maximised, lays the report out (page 1 appears at
    // once) and keeps the finished page model. Does not block for the user.
    void start(rpt::Report &report);
    // Or show a page model laid out elsewhere.
    void setDocument(rpt::Document &&doc);
    const rpt::Document &document() const;

    void setZoomPageWidth();
    void setZoomPercent(double percent); // 100 = real size
    Zoom zoomMode() const { return m_zoomMode; }
    double zoomPercent() const;          // effective, also in page-width mode

    int pageIndex() const { return m_page; }
    void setPageIndex(int index);
    int pageCount() const;

    // Print through the system dialog; save to a PDF chosen in a file dialog.
    void printWithDialog();
    void saveToPdf();
    void saveToPdf(const QString &path);
    // "Exportar planilha": the printed data as XLSX, or CSV when the name
    // ends in .csv (a name without suffix gets .xlsx).
    void exportSheet();
    void exportSheet(const QString &path);

    // The window's title and the name "Salvar PDF" proposes; empty: the
    // report's name.
    void setTitle(const QString &title, const QString &pdfName = QString());

    // Runs start() and then the dialog modally (the report window's flow).
    static void preview(rpt::Report &report, QWidget *parent, Zoom zoom, const QString &title = QString(),
                        const QString &pdfName = QString());
    // Previews block the whole program, or only the windows beneath them
    // (while "Imprimir Todos" runs, so that its progress window stays clickable).
    static void setBlocksBeneathOnly(bool on);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class PreviewPageView;
    void refreshControls();
    bool pageKey(QKeyEvent *e); // page keys: true when handled
    const rpt::Document *shownDocument() const;

    rpt::Document m_doc;
    const rpt::Document *m_partial = nullptr; // the document being laid out
    int m_page = 0;
    Zoom m_zoomMode = Zoom::PageWidth;
    double m_percent = 100;
    QScrollArea *m_scroll = nullptr;
    PreviewPageView *m_view = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageOf = nullptr;
    QString m_title, m_pdfName;
};
