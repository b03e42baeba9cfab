#pragma once
// The end-user layout designer `Layout` of the report windows ("&Alterar
// Layout"): bands and elements on a canvas, a palette, the data fields of the
// report, an inspector, unlimited undo, a preview with the report's real data,
// and saving as the report's template file.
//
//   designer::DesignRequest req{&module, &ctx, 0, templatePath, startLayout};
//   designer::DesignResult res = designer::Layout::execute(this, req);
//   if (res.saved) held[0] = res.savedLayout;
//
// execute() opens the window maximised and modal. The File and Help menus
// ("MNIFILE", "MNIHELP") are hidden after the first closing and stay hidden
// for later openings from the same owner window (kept on the owner).
#include "designdocument.h"
#include "framework/reportmodule.h"
#include <QDialog>
#include <functional>

class QLabel;
class QMenuBar;
class QScrollArea;
class QSplitter;
class QStatusBar;
class QTabBar;
class QTabWidget;
class QTreeWidget;
class PreviewWindow;

namespace designer {

class BandCanvas;
class Inspector;

struct DesignRequest {
    reports::ReportModule *module = nullptr;
    ReportContext *ctx = nullptr;
    int templateIndex = 0;
    QString templatePath;   // the template file saving writes (its folder is created)
    rpt::Report layout;     // what the designer opens: the template or the built-in layout
};

struct DesignResult {
    rpt::Report layout;     // as the designer closed
    bool saved = false;     // written to the template file at least once
    bool changed = false;   // differs from what was opened
    rpt::Report savedLayout; // as last written to the template file (when saved)
};

class DesignerWindow : public QDialog {
    Q_OBJECT
public:
    explicit DesignerWindow(const DesignRequest &request, QWidget *parent = nullptr);
    ~DesignerWindow() override;

    DesignDocument *document() { return m_doc; }
    BandCanvas *canvas() { return m_canvas; }
    Inspector *inspector() { return m_inspector; }
    QTabWidget *tabs() { return m_tabs; }
    QTabBar *subreportTabs() { return m_subTabs; } // the whole report, then a tab per sub-report
    QTreeWidget *fieldTree() { return m_fields; }
    QMenuBar *menuBar() { return m_menuBar; }
    PreviewWindow *preview() { return m_preview; }
    QLabel *previewMessage() { return m_previewMessage; }

    // Writes the template file; on failure says why and keeps everything open.
    bool save();
    // Lays the current layout out with the report's real data into the preview tab.
    bool refreshPreview();
    bool everSaved() const { return m_saved; }
    const rpt::Report &savedLayout() const { return m_savedLayout; }

    void hideMenus(const QStringList &upperNames);
    QStringList menusToHideAfterClose() const; // "MNIFILE", "MNIHELP" as present

    static QString settingsFile(); // the designer's own settings, in the program folder
    // Tests: fills the page setup dialog instead of showing it (then taken as Ok).
    static std::function<void(class PageSetupDialog &)> &pageSetupHook();

protected:
    void reject() override;

private:
    void buildMenus();
    void buildFieldTree();
    void buildSubreportTabs();
    void loadCatalog();
    void updateTitle();
    void updateStatus();
    void loadSettings();
    void storeSettings();
    bool confirmClose();
    int message(const QString &text, int buttons, bool error);

    DesignRequest m_req;
    DesignDocument *m_doc = nullptr;
    BandCanvas *m_canvas = nullptr;
    Inspector *m_inspector = nullptr;
    QTabWidget *m_tabs = nullptr;
    QTabBar *m_subTabs = nullptr;
    bool m_fillingTabs = false;
    QTreeWidget *m_fields = nullptr;
    QScrollArea *m_scroll = nullptr;
    QSplitter *m_split = nullptr;
    QMenuBar *m_menuBar = nullptr;
    QStatusBar *m_status = nullptr;
    QLabel *m_statusInfo = nullptr;
    PreviewWindow *m_preview = nullptr;
    QLabel *m_previewMessage = nullptr;
    QString m_dataError;
    bool m_saved = false;
    rpt::Report m_savedLayout;
};

class Layout {
public:
    static DesignResult execute(QWidget *owner, const DesignRequest &request);
};

}
