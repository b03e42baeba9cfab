#pragma once
// The report window every catalogue entry opens: title panel `PnTitulo`, the
// buttons "&Layout " / "&Imprimir" / "Cancela&r", the popup "&Alterar Layout"
// / "&Restaurar Layout Padrão", and the print flows of annexes and
// demonstratives. A report module with no window of its own gets this one
// under the module's id. A window with options of its own subclasses it in a
// few lines and adds itself to windowlist.cpp:
//
//   class TFrmAnexo_IX : public ReportWindow {
//   public:
//       TFrmAnexo_IX(ReportContext &ctx, QWidget *parent)
//           : ReportWindow(reports::Registry::create("TFrmAnexo_IX"), ctx, parent) {
//           rgOpcao = new QComboBox(body()); ...           // its own controls
//       }
//   protected:
//       void collectOptions(ReportContext &ctx) override { ctx.options["rgOpcao"] = ...; }
//   };
#include "framework/reportmodule.h"
#include "windowregistry.h"
#include <QDialog>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;

class ReportWindow : public QDialog, public DirectlyBuiltWindow {
    Q_OBJECT
public:
    ReportWindow(std::unique_ptr<reports::ReportModule> module, ReportContext &ctx, QWidget *parent = nullptr);
    ~ReportWindow() override;

    reports::ReportModule &module() { return *m_module; }
    ReportContext &context() { return m_ctx; }
    // The area between the title and the buttons, for the window's own controls.
    QWidget *body() { return m_body; }
    QVBoxLayout *bodyLayout() { return m_bodyLayout; }

    // Components, named as in every report window.
    QLabel *PnTitulo = nullptr;
    QPushButton *btnLayout = nullptr;
    QPushButton *BtnImprimir = nullptr;
    QPushButton *btncancelar = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *AlterarLayout1 = nullptr;
    QAction *RestaurarLayoutPadro1 = nullptr;

    // Handlers (errors escape to the application's error handler). A window
    // with a print or layout flow of its own overrides the first two.
    virtual void BtnImprimirClick();
    virtual void btnLayoutClick();
    void AlterarLayout1Click(int templateIndex = 0);
    void RestaurarLayoutPadro1Click(int templateIndex = 0);
    void btncancelarClick() { reject(); }
    void buildAndPreview() override { BtnImprimirClick(); }

    // Replaces the preview window (tests, headless): receives each report
    // ready to lay out, in print order.
    using PreviewHook = std::function<void(rpt::Report &report)>;
    static void setPreviewHook(PreviewHook hook);
    // Where template files are looked for; empty = Retorna_Diretorio("RTM").
    static void setTemplateFolder(const QString &folder);

    // Registers the standard window for every report module that has no
    // window of its own (windowlist.cpp does; safe to call again).
    static void registerStandardWindows();

    QString templatePath(int templateIndex = 0) const;
    // The preview's title ("ANEXO III - Balancete Orçamentário da Receita")
    // and the PDF name it proposes ("ANEXO_III_03_2017.pdf").
    QString previewTitle() const;
    QString pdfName() const;

protected:
    // Asked before every print; false abandons it (Anexo XIX asks which accounts).
    virtual bool confirmPrint() { return true; }
    // Copies the window's own choices into ctx.options before a build.
    virtual void collectOptions(ReportContext &ctx) { (void)ctx; }
    // Runs the preview of one report (default: the preview window, maximised),
    // over `over` when a dialog of this window asked for it (else over the window).
    virtual void showPreview(rpt::Report &report, QWidget *over = nullptr);

private:
    void printAnnex();
    void printDemonstrative();
    void runJob();

    std::unique_ptr<reports::ReportModule> m_module;
    ReportContext &m_ctx;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    std::map<int, rpt::Report> m_held; // layouts loaded by "Alterar Layout"
};
