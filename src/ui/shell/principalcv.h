#pragma once
#include "pagemodel.h"
#include <functional>
#include "catalogue.h"
#include "firebird.h"
#include "reportcontext.h"
#include <QMainWindow>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;

// The main window: reference period, entity and fund-link filters, and the
// four report catalogues. It owns the connection and publishes the
// reporting context that report windows read.
class TFrmPrincipalCV : public QMainWindow {
    Q_OBJECT
public:
    // Connects to the database (throws Session::StartupError on failure).
    explicit TFrmPrincipalCV(const QString &userName = QString(), QWidget *parent = nullptr);
    ~TFrmPrincipalCV() override;

    // Public state read by report windows.
    ReportContext &context() { return m_ctx; }
    QDate dtIni() const { return m_ctx.dtIni; }
    QDate DtFim() const { return m_ctx.DtFim; }
    QString DATACARGO() const { return m_ctx.DATACARGO; }
    QString ANO() const { return m_ctx.ANO; }
    int COD_EMP() const { return m_ctx.COD_EMP; }
    Database &Conexao() { return m_conexao; }
    QString NomeCliente() const { return m_nomeCliente; }

    QComboBox *cboMes() const { return m_cboMes; }
    QTreeWidget *list(Catalogue::List l) const;
    Catalogue::List currentList() const { return m_current; }

    // Handlers, named as the catalogue and buttons call them.
    void FormShow();
    void cboMesChange();
    void lstMensaisClick();
    void lstAnuaisClick();
    void lst092005Click();
    void lstCalenClick();
    void Button1Click();
    void Button2Click();
    // Saves every monthly report of the month as PDF files in a chosen folder.
    void btnSalvarTodosClick();
    void salvarTodosEm(const QString &folder);
    // "Conferir": the month's consistency check, shown as its page.
    void btnConferirClick();
    // Replaces the check's preview (tests): the page and whether all agreed.
    using ConferirHook = std::function<void(const rpt::Document &page, bool allAgree)>;
    static void setConferirHook(ConferirHook hook);
    void SpeedButton4Click(); // "092005" / "Mensais"
    void SpeedButton1Click(); // "092005" / "Anuais"
    void SpeedButton5Click(); // "Antigo" / "Mensais"
    void SpeedButton2Click(); // "Antigo" / "Anuais"
    void SpeedButtonCalendariosClick();
    void SpeedButton3Click(); // "Entidade"
    void btnconsultaPreClick();
    void editvincpreExit();
    void editvinccodExit();
    void SPFECHARClick();
    // Closes and reopens the signatories for the current period and entity.
    void reopenCdsCargos();

    static QString GetBuildInfo();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void buildUi();
    void showList(Catalogue::List l);
    void runEntry(Catalogue::List l, int index);
    bool monthMissing();
    void clearChecks(QTreeWidget *w);
    // Entries 0 to count - 1 of a list in turn, with a progress window whose
    // "Cancelar" stops the run after the report under way.
    void imprimirTodos(Catalogue::List l, int count, void (TFrmPrincipalCV::*click)());
    void uncheckSelected(QTreeWidget *w);

    Database m_conexao;
    ReportContext m_ctx;
    QString m_nomeCliente;
    QString m_userName;
    bool m_shown = false;
    bool m_closing = false;
    bool m_imprimindoTodos = false;
    Catalogue::List m_current = Catalogue::List::Mensais;

    QComboBox *m_cboMes = nullptr;
    QLabel *m_lblMes = nullptr;
    QLabel *m_lblTitulo1 = nullptr;
    QLineEdit *m_editvincpre = nullptr;
    QLineEdit *m_editvinccod = nullptr;
    QLabel *m_LGRUPO = nullptr;
    QLabel *m_LCODIGO = nullptr;
    QStackedWidget *m_PG = nullptr;
    QStackedWidget *m_PG1 = nullptr;
    QProgressBar *m_pgbr = nullptr;
    QTreeWidget *m_lists[4] = {};
    QPushButton *m_Button1 = nullptr;
    QPushButton *m_Button2 = nullptr;
    QPushButton *m_btnSalvarTodos = nullptr;
    QPushButton *m_btnConferir = nullptr;
    QLabel *m_status[5] = {};
};
