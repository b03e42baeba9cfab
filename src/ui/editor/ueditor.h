#pragma once
#include "engine/rtf/rtf.h"
#include "report.h"

// Callers reach the document and the insert group directly.
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QString>
#include <QTextEdit>
#include <functional>
#include <memory>
#include <optional>

struct ReportContext;

class QButtonGroup;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QTextCharFormat;
class QToolBar;
class QToolButton;

// The rich-text editor of the bank-balances term (Demonstrativo IV): edits
// an RTF file, inserts field names, prints it under the demonstrative
// header, and writes the file back on every close.
//
//   TfrmEditor ed;
//   ed.loadFile(path);                 // also sets FILEARQUIVO
//   ed.cboInserte->addItems(fields);   // or ed.grupoInserir->hide()
//   ed.exec();
class TfrmEditor : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditor(QWidget *parent = nullptr);
    ~TfrmEditor() override;

    // Toolbar, left to right.
    QToolBar *toolbar = nullptr;
    QToolButton *btnBold = nullptr;
    QToolButton *btnItalic = nullptr;
    QToolButton *btnUnderline = nullptr;
    QToolButton *btnFont = nullptr;
    QToolButton *btnLeft = nullptr;
    QToolButton *btnCenter = nullptr;
    QToolButton *btnRight = nullptr;
    QToolButton *btnJustify = nullptr;
    QButtonGroup *grupoAlinhamento = nullptr;
    QToolButton *btnSave = nullptr;
    QComboBox *cmbFont = nullptr;
    QComboBox *cmbFontSize = nullptr;
    QToolButton *btnIdentInc = nullptr;
    QToolButton *btnIdentDec = nullptr;
    QToolButton *btnFontColor = nullptr;
    QToolButton *btnFontBackColor = nullptr;
    QToolButton *SpeedButton1 = nullptr; // paragraph background
    QPushButton *BitImprimir2 = nullptr;
    QPushButton *BitLayout2 = nullptr;
    QGroupBox *grupoInserir = nullptr;
    QComboBox *cboInserte = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QMenu *popupLayout = nullptr;

    QTextEdit *rve = nullptr;
    QStatusBar *statusBar = nullptr;
    QLabel *panel0 = nullptr; // "Modified"
    QLabel *panel1 = nullptr; // "Style : " + number

    QString FILEARQUIVO;
    QString FontName;
    int FontSize = 10;
    bool IgnoreChanges = false;
    QString FileName;

    // Reads an RTF file into the document and makes it the file saved to.
    // A file that cannot be read (or only in part) is reported to the user.
    // Closing writes the file only when the document was edited.
    rtf::ReadResult loadFile(const QString &path);

    // Writes the document to FILEARQUIVO and marks it saved. False, with the
    // error box shown, when the file cannot be written.
    bool save();

    // The reporting context of the caller (entity, logo, signatories) for
    // the printed header; without one the header has no entity data.
    ReportContext *context = nullptr;
    // Folder of "TQ4.RTM"; empty = Retorna_Diretorio("RTM").
    QString rtmFolder;
    QString templatePath() const;

    // Where printed pages go (default: the print preview). Tests replace it.
    using PreviewFunction = std::function<void(rpt::Report &report, QWidget *parent)>;
    static void setPreviewFunction(PreviewFunction fn);
    // Replaces the layout designer of "Alterar Layout" (tests): edits the
    // layout it is given, which the window then prints.
    using DesignerFunction = std::function<void(rpt::Report &layout, const QString &templatePath, QWidget *parent)>;
    static void setDesignerFunction(DesignerFunction fn);

    // Dialogs, replaceable so that the window can be driven without them.
    std::function<bool(QFont &)> chooseFont;   // true = Ok
    std::function<bool(QColor &)> chooseColor; // true = Ok
    // Printing under the demonstrative header: writes the file, reads it
    // back into the report and runs the preview. Errors go to the
    // application's error handler.
    void Imprimir();
    // Replaces Imprimir when set (a caller printing its own way).
    std::function<void(TfrmEditor &)> printDocument;
    // "&Alterar Layout" and "&Restaurar Layout Padrão" on "TQ4.RTM".
    void AlterarLayout1Click();
    void RestaurarLayoutPadro1Click();

    // Where the view draws its page-break rules (viewport y), in document order.
    static QList<int> pageBreakMarks(const QTextEdit *view);

    static QString textBackgroundQuestion();
    static QString paragraphBackgroundQuestion();

public slots:
    void btnBoldClick();
    void btnItalicClick();
    void btnUnderlineClick();
    void btnFontClick();
    void alignmentClick();
    void btnSaveClick();
    void cmbFontClick();
    void cmbFontSizeApply();
    void btnIdentIncClick();
    void btnIdentDecClick();
    void btnFontColorClick();
    void btnFontBackColorClick();
    void SpeedButton1Click();
    void BitImprimir2Click();
    void BitLayout2Click();
    void BitBtn1Click();
    // The toolbar and the status bar follow the caret.
    void rveCaretMove();

protected:
    void done(int r) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyCharFormat(const QTextCharFormat &f);
    void changeIndent(double delta);
    void showError(const QString &message);
    void buildToolbar();
    bool m_shown = false;
    // The layout loaded by "Alterar Layout"; printing uses it from then on.
    std::optional<rpt::Report> m_heldLayout;
};
