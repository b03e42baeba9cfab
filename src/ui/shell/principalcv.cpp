#include "principalcv.h"
#include "elidedlabel.h"
#include "config.h"
#include "entidade.h"
#include "fundlink.h"
#include "localizavinculo.h"
#include "signatories.h"
#include "errors.h"
#include "messages.h"
#include "session.h"
#include "waitwindows.h"
#include "monthly/package.h"
#include "check/conferencia.h"
#include "preview/previewwindow.h"
#include <QFileDialog>
#include "windowregistry.h"
#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QDir>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace {
const QString kValidacao = QStringLiteral("Validação");
const QString kInformeMes = QString::fromUtf8("Informe o Mês de Referência antes de Gerar os Relatórios");
// %1 is filled with the entry's window class name when `WindowRegistry` has no such class.
const QString kNotBuilt = QString::fromUtf8("Este relatório (%1) ainda não está disponível nesta versão do módulo.");

// Index i in `m_lists` and in the pages of `m_PG1` belongs to the list whose enum value is i,
// because `buildUi` casts its loop counter to `Catalogue::List`.
int listIndex(Catalogue::List l) { return static_cast<int>(l); }

QLabel *banner(QWidget *parent)
{
    // Drawn, so that the program carries no picture files of its own.
    QPixmap pm(420, 56);
    // Same colour as the top bar's palette in `buildUi`, so the banner and the bar read as one
    // strip.
    pm.fill(QColor(0x33, 0x62, 0x73));
    QPainter p(&pm);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Liberation Sans"), 18, QFont::Bold);
    p.setFont(f);
    // The text box starts 12 pixels in and is 408 wide, so it ends at the pixmap's 420-pixel edge.
    p.drawText(QRect(12, 0, 408, 56), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("TCE-CV  ·  VAXO"));
    p.end();
    auto *l = new QLabel(parent);
    l->setPixmap(pm);
    return l;
}
}

TFrmPrincipalCV::TFrmPrincipalCV(const QString &userName, QWidget *parent)
    : QMainWindow(parent), m_userName(userName)
{
    setObjectName("FrmPrincipalCV");
    // `m_conexao` is declared before `m_ctx`, so the pointer refers to a member that is already
    // built.
    m_ctx.db = &m_conexao;
    // Must run before the lines below, which use `m_lists`, `m_pgbr` and `m_status`.
    buildUi();

    // Window creation.
    const QString prestax = findFileNoCase(Environment::programFolder(), QStringLiteral("prestax8.exe"));
    if (QFileInfo::exists(prestax)) {
        setWindowTitle(QString::fromUtf8("VAXO - MODULO TCE/CV (Versão ") + GetBuildInfo() + ") - Atualizado dia "
                       + QFileInfo(prestax).lastModified().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    } else {
        setWindowTitle(QString::fromUtf8("Tribunal de Contas do Estado do Calvério"));
    }
    // Resets every check box in all four lists.
    for (QTreeWidget *w : m_lists)
        clearChecks(w);
    Session::connect(m_conexao);
    // Settings are opened only after the connection, and the client name comes from them.
    Session::openSettings(m_ctx);
    m_nomeCliente = m_ctx.CLNT1();
    // The maximum is kept at 1 or more, because a bar with range 0 to 0 shows a busy indicator
    // instead of a value. Events are processed only at 0, at the maximum and at each multiple of
    // 50; with maximum 180 that is 0, 50, 100, 150 and 180. User input is excluded, so a click
    // cannot start another action in the middle of a run.
    m_ctx.progress = [this](int value, int maximum) {
        m_pgbr->setMaximum(std::max(maximum, 1));
        m_pgbr->setValue(value);
        if (value == 0 || value == maximum || value % 50 == 0)
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // Five texts, one for each of the five status labels, in the same order as their widths in
    // `buildUi`.
    const QString texts[] = {m_userName, m_nomeCliente, QString::fromUtf8("Exercício: ") + Session::AnoBase(),
                             QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), GetBuildInfo()};
    for (int i = 0; i < 5; ++i) {
        // A long name is cut on the right, with the whole of it as the tip.
        QLabel *l = m_status[i];
        // The widths are fixed in `buildUi`, so `width()` is already valid before the window is
        // shown. A 200-pixel panel with a 1-pixel frame and no margin leaves 200 - 2 - 0 - 4 = 194
        // pixels for the text.
        const int room = l->width() - 2 * l->frameWidth() - 2 * l->margin() - 4;
        l->setText(l->fontMetrics().elidedText(texts[i], Qt::ElideRight, room));
        l->setToolTip(texts[i]);
    }
}

TFrmPrincipalCV::~TFrmPrincipalCV() = default;

QString TFrmPrincipalCV::GetBuildInfo()
{
    QStringList parts = QStringLiteral(TCECV_VERSION).split(u'.');
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    return parts.mid(0, 4).join(u'.');
}

void TFrmPrincipalCV::buildUi()
{
    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Top bar: banner on the left, exit button on the right.
    auto *top = new QWidget(central);
    top->setAutoFillBackground(true);
    QPalette tp = top->palette();
    tp.setColor(QPalette::Window, QColor(0x33, 0x62, 0x73));
    top->setPalette(tp);
    auto *topLay = new QHBoxLayout(top);
    topLay->setContentsMargins(0, 0, 8, 0);
    topLay->addWidget(banner(top));
    topLay->addStretch();
    auto *fechar = new QToolButton(top);
    fechar->setObjectName("SPFECHAR");
    fechar->setText(QStringLiteral("Sair"));
    fechar->setToolTip(QString::fromUtf8("Sair do Módulo TCE/CV"));
    // The button does not close the window itself; `SPFECHARClick` asks the user first.
    connect(fechar, &QToolButton::clicked, this, [this] { SPFECHARClick(); });
    topLay->addWidget(fechar);
    outer->addWidget(top);

    auto *body = new QWidget(central);
    auto *bodyLay = new QHBoxLayout(body);
    bodyLay->setContentsMargins(0, 0, 0, 0);

    // Left bar.
    auto *barra = new QFrame(body);
    barra->setObjectName("Barra");
    barra->setFrameStyle(QFrame::StyledPanel);
    barra->setFixedWidth(150);
    auto *barLay = new QVBoxLayout(barra);
    auto *logo = new QLabel(QStringLiteral("TCE/CV"), barra);
    logo->setAlignment(Qt::AlignCenter);
    QFont lf = logo->font();
    lf.setPointSize(16);
    lf.setBold(true);
    logo->setFont(lf);
    barLay->addWidget(logo);
    auto *entidade = new QPushButton(QStringLiteral("Entidade"), barra);
    entidade->setObjectName("SpeedButton3");
    connect(entidade, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    barLay->addWidget(entidade);
    m_PG = new QStackedWidget(barra);
    m_PG->setObjectName("PG");
    // Builds one page of the left bar for a layout version, with buttons named after the page,
    // such as "092005_Mensais". Only pages built with `calendars` get the "Calendários" button.
    auto page = [&](const char *name, std::function<void()> mensais, std::function<void()> anuais, bool calendars) {
        auto *w = new QWidget(m_PG);
        w->setObjectName(QString::fromLatin1(name));
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        auto *title = new QLabel(QString::fromLatin1(name), w);
        title->setAlignment(Qt::AlignCenter);
        l->addWidget(title);
        auto *m = new QPushButton(QStringLiteral("Mensais"), w);
        auto *a = new QPushButton(QStringLiteral("Anuais"), w);
        m->setObjectName(QString::fromLatin1(name) + "_Mensais");
        a->setObjectName(QString::fromLatin1(name) + "_Anuais");
        connect(m, &QPushButton::clicked, this, mensais);
        connect(a, &QPushButton::clicked, this, anuais);
        l->addWidget(m);
        l->addWidget(a);
        if (calendars) {
            auto *c = new QPushButton(QString::fromUtf8("Calendários"), w);
            c->setObjectName(QString::fromLatin1(name) + "_Calendarios");
            connect(c, &QPushButton::clicked, this, [this] { SpeedButtonCalendariosClick(); });
            l->addWidget(c);
        }
        l->addStretch();
        m_PG->addWidget(w);
    };
    // Page 0 is "092005" and page 1 is "Antigo"; `FormShow` picks page 0 when the year is later
    // than 2004.
    page("092005", [this] { SpeedButton4Click(); }, [this] { SpeedButton1Click(); }, true);
    page("Antigo", [this] { SpeedButton5Click(); }, [this] { SpeedButton2Click(); }, false);
    barLay->addWidget(m_PG, 1);
    // The same bar is driven by `m_ctx.progress`, by `imprimirTodos` and, through that callback,
    // by `salvarTodosEm`.
    m_pgbr = new QProgressBar(barra);
    m_pgbr->setObjectName("pgbr");
    m_pgbr->setTextVisible(false);
    m_pgbr->setValue(0);
    barLay->addWidget(m_pgbr);
    bodyLay->addWidget(barra);

    // Work area.
    auto *work = new QWidget(body);
    auto *workLay = new QVBoxLayout(work);
    auto *head = new QHBoxLayout;
    auto *mesBox = new QVBoxLayout;
    m_lblMes = new QLabel(QString::fromUtf8("Informe o Mês"), work);
    m_cboMes = new QComboBox(work);
    m_cboMes->setObjectName("cboMes");
    m_cboMes->setEditable(false);
    // `cboMesChange` reads the month back from the first two characters of each item's text.
    for (int m = 1; m <= 12; ++m)
        m_cboMes->addItem(Session::monthBoxText(m));
    // No month is chosen at start, so `monthMissing` holds back the monthly reports until the user
    // picks one.
    m_cboMes->setCurrentIndex(-1);
    m_cboMes->setMinimumWidth(160);
    // `activated` fires only on a user choice, not when `SpeedButton4Click` clears the box in
    // code.
    connect(m_cboMes, &QComboBox::activated, this, [this] { cboMesChange(); });
    mesBox->addWidget(m_lblMes);
    mesBox->addWidget(m_cboMes);
    head->addLayout(mesBox);

    auto *vinc = new QGroupBox(QStringLiteral("Vinc Receita/Despesa"), work);
    auto *vl = new QHBoxLayout(vinc);
    m_editvincpre = new QLineEdit(vinc);
    m_editvincpre->setObjectName("editvincpre");
    m_editvincpre->setMaxLength(3);
    m_editvincpre->setFixedWidth(50);
    auto *consulta = new QToolButton(vinc);
    consulta->setObjectName("btnconsultaPre");
    consulta->setText(QStringLiteral("..."));
    consulta->setToolTip(QStringLiteral("Consulta tabela de Vinculos"));
    m_editvinccod = new QLineEdit(vinc);
    m_editvinccod->setObjectName("editvinccod");
    m_editvinccod->setMaxLength(3);
    m_editvinccod->setFixedWidth(50);
    // Names give way to the entity title; cut on the right, whole in the tip.
    m_LGRUPO = new ElidedLabel(vinc, 22);
    m_LGRUPO->setObjectName("LGRUPO");
    m_LCODIGO = new ElidedLabel(vinc, 22);
    m_LCODIGO->setObjectName("LCODIGO");
    auto *names = new QVBoxLayout;
    names->addWidget(m_LGRUPO);
    names->addWidget(m_LCODIGO);
    vl->addWidget(m_editvincpre);
    vl->addWidget(consulta);
    vl->addWidget(m_editvinccod);
    vl->addLayout(names, 1);
    // `editingFinished` fires on Return or when focus leaves the field, and each field then looks
    // up its own name label.
    connect(consulta, &QToolButton::clicked, this, [this] { btnconsultaPreClick(); });
    connect(m_editvincpre, &QLineEdit::editingFinished, this, [this] { editvincpreExit(); });
    connect(m_editvinccod, &QLineEdit::editingFinished, this, [this] { editvinccodExit(); });
    head->addWidget(vinc, 1);

    // A long entity name is cut on the right, never at its start.
    m_lblTitulo1 = new ElidedLabel(work, 20);
    m_lblTitulo1->setObjectName("lblTitulo1");
    m_lblTitulo1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont tf = m_lblTitulo1->font();
    tf.setBold(true);
    tf.setPointSize(tf.pointSize() + 2);
    m_lblTitulo1->setFont(tf);
    head->addWidget(m_lblTitulo1, 2);
    workLay->addLayout(head);

    m_PG1 = new QStackedWidget(work);
    m_PG1->setObjectName("PG1");
    // Both arrays follow the order of the `Catalogue::List` values, because the loop index is cast
    // to that enum.
    const char *pageNames[] = {"tbMensais", "tbAnuais", "tb092005", "tbCalendarios"};
    const char *listNames[] = {"lstMensais", "lstAnuais", "lst092005", "lstCalen"};
    for (int i = 0; i < 4; ++i) {
        auto *pg = new QWidget(m_PG1);
        pg->setObjectName(QString::fromLatin1(pageNames[i]));
        auto *pl = new QVBoxLayout(pg);
        pl->setContentsMargins(0, 0, 0, 0);
        auto *tw = new QTreeWidget(pg);
        tw->setObjectName(QString::fromLatin1(listNames[i]));
        tw->setRootIsDecorated(false);
        tw->setSelectionBehavior(QAbstractItemView::SelectRows);
        tw->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tw->setHeaderLabels({QStringLiteral("ANEXOS"), QStringLiteral("DEMONSTRATIVO")});
        tw->header()->resizeSection(0, 150);
        const auto l = static_cast<Catalogue::List>(i);
        // One row for each catalogue entry, in catalogue order, so a row's index is the entry
        // index that `runEntry` expects.
        for (const CatalogueEntry &e : Catalogue::entries(l)) {
            auto *item = new QTreeWidgetItem(tw, {e.anexo, e.descricao});
            item->setCheckState(0, Qt::Unchecked);
            item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
        }
        // The list captured as `l` picks the handler, so all four lists share this one connection
        // shape.
        connect(tw, &QTreeWidget::itemClicked, this, [this, l] {
            switch (l) {
            case Catalogue::List::Mensais:
                lstMensaisClick();
                break;
            case Catalogue::List::Anuais:
                lstAnuaisClick();
                break;
            case Catalogue::List::Demonstrativos:
                lst092005Click();
                break;
            case Catalogue::List::Calendarios:
                lstCalenClick();
                break;
            }
        });
        // Only the monthly list's viewport is filtered, for the empty-area click handled in
        // `eventFilter`.
        if (l == Catalogue::List::Mensais)
            tw->viewport()->installEventFilter(this);
        m_lists[i] = tw;
        pl->addWidget(tw);
        // Page 0 gets the monthly print, save and check buttons, and page 1 gets its own print
        // button; pages 2 and 3 get none.
        if (i == 0) {
            m_Button1 = new QPushButton(QStringLiteral("&Imprimir Todos"), pg);
            m_Button1->setObjectName("Button1");
            connect(m_Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
            m_btnSalvarTodos = new QPushButton(QStringLiteral("&Salvar Todos em PDF"), pg);
            m_btnSalvarTodos->setObjectName("btnSalvarTodos");
            connect(m_btnSalvarTodos, &QPushButton::clicked, this, [this] { btnSalvarTodosClick(); });
            m_btnConferir = new QPushButton(QStringLiteral("Conferir"), pg);
            m_btnConferir->setObjectName("btnConferir");
            m_btnConferir->setToolTip(QString::fromUtf8("Confere os valores que os anexos do mês têm em comum"));
            connect(m_btnConferir, &QPushButton::clicked, this, [this] { btnConferirClick(); });
            auto *row = new QHBoxLayout;
            row->addWidget(m_Button1);
            row->addWidget(m_btnSalvarTodos);
            row->addWidget(m_btnConferir);
            row->addStretch();
            pl->addLayout(row);
        } else if (i == 1) {
            m_Button2 = new QPushButton(QStringLiteral("Imprimir Todos"), pg);
            m_Button2->setObjectName("Button2");
            connect(m_Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
            pl->addWidget(m_Button2, 0, Qt::AlignLeft);
        }
        m_PG1->addWidget(pg);
    }
    workLay->addWidget(m_PG1, 1);
    bodyLay->addWidget(work, 1);
    outer->addWidget(body, 1);
    setCentralWidget(central);

    auto *sb = new QStatusBar(this);
    sb->setObjectName("StatusBar1");
    // These fixed widths are what the constructor measures when it elides the status texts.
    const int widths[] = {108, 200, 120, 100, 50};
    for (int i = 0; i < 5; ++i) {
        m_status[i] = new QLabel(sb);
        m_status[i]->setAlignment(Qt::AlignCenter);
        m_status[i]->setFixedWidth(widths[i]);
        m_status[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        sb->addWidget(m_status[i]);
    }
    setStatusBar(sb);
    resize(1000, 680);
}

QTreeWidget *TFrmPrincipalCV::list(Catalogue::List l) const { return m_lists[listIndex(l)]; }

// `FormShow` runs only on the first show; `m_shown` keeps later show events, such as a restore
// after minimising, from running it again.
void TFrmPrincipalCV::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// Reopens the settings and reads "ano" from the program folder's configuration: 2005 selects the
// "092005" bar and 2004 selects "Antigo". It then always opens on the monthly list.
void TFrmPrincipalCV::FormShow()
{
    Session::openSettings(m_ctx);
    m_ctx.ANO = readProgramFolderConfig().value(ConfigKeys::Section, QStringLiteral("ano"));
    m_PG->setCurrentIndex(toIntStrict(m_ctx.ANO) > 2004 ? 0 : 1);
    showList(Catalogue::List::Mensais);
}

void TFrmPrincipalCV::showList(Catalogue::List l)
{
    // Stored so that `currentList()` reports which catalogue is on screen.
    m_current = l;
    m_PG1->setCurrentIndex(listIndex(l));
}

void TFrmPrincipalCV::cboMesChange()
{
    // Index -1 means no month is chosen, and the session is left as it was.
    if (m_cboMes->currentIndex() < 0)
        return;
    // An item whose text starts "03" gives month 3, which is passed on with the year from
    // `MEXER()`.
    const int month = toIntStrict(m_cboMes->currentText().left(2));
    Session::setMonth(m_ctx, month, m_ctx.MEXER());
}

// Returns false when a month is chosen. Otherwise it shows a warning, moves the focus to the month
// box and returns true, so the caller stops.
bool TFrmPrincipalCV::monthMissing()
{
    if (!m_cboMes->currentText().isEmpty() && m_cboMes->currentIndex() >= 0)
        return false;
    Messages::show(this, {kInformeMes, kValidacao, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton});
    m_cboMes->setFocus();
    return true;
}

void TFrmPrincipalCV::clearChecks(QTreeWidget *w)
{
    for (int i = 0; i < w->topLevelItemCount(); ++i)
        w->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

// Only the current row is unchecked; the check marks a report only while it runs.
void TFrmPrincipalCV::uncheckSelected(QTreeWidget *w)
{
    if (QTreeWidgetItem *it = w->currentItem())
        it->setCheckState(0, Qt::Unchecked);
}

// Looks up entry `index` of list `l` and either shows its message or creates its registered window
// and runs it as the entry's action says. An index out of range, such as -1 when no row is
// current, does nothing.
void TFrmPrincipalCV::runEntry(Catalogue::List l, int index)
{
    const QList<CatalogueEntry> &entries = Catalogue::entries(l);
    if (index < 0 || index >= entries.size())
        return;
    const CatalogueEntry &e = entries.at(index);
    // Message entries close the wait window and show their text, with no icon when the entry has
    // no caption.
    if (e.action == CatalogueEntry::Action::Message) {
        Tfrmaguarde *wait = Tfrmaguarde::current();
        delete wait;
        Messages::show(this, {e.message, e.caption, e.caption.isEmpty() ? QMessageBox::NoIcon : QMessageBox::Information,
                              QMessageBox::Ok, QMessageBox::NoButton});
        return;
    }
    // Entries that need the calculation window receive the month index in `tag` (March gives 2)
    // instead of their own tag.
    m_ctx.tag = e.tag;
    if (e.needsCalcWindow)
        m_ctx.tag = m_cboMes->currentIndex();
    // Cleared so that options set for an earlier window do not reach this one.
    m_ctx.options.clear();
    if (!WindowRegistry::has(e.windowClass)) {
        delete Tfrmaguarde::current();
        Messages::info(this, kNotBuilt.arg(e.windowClass));
        return;
    }
    // The calculation window is shown before the report window is created and stays open until
    // `runEntry` returns.
    std::unique_ptr<Tfrmcal> cal;
    if (e.needsCalcWindow) {
        cal = std::make_unique<Tfrmcal>(this);
        cal->showNow();
    }
    // The window is destroyed after use, also when an error escapes it.
    std::unique_ptr<QWidget> window(WindowRegistry::create(e.windowClass, m_ctx, this));
    // The wait window is closed once creation is over, whether or not it gave a window.
    delete Tfrmaguarde::current();
    if (!window)
        return;
    switch (e.action) {
    case CatalogueEntry::Action::ModalWindow:
        if (auto *dlg = qobject_cast<QDialog *>(window.get())) {
            // During "Imprimir Todos" its progress window stays clickable.
            if (m_imprimindoTodos)
                dlg->setWindowModality(Qt::WindowModal);
            dlg->exec();
        } else {
            window->setWindowModality(Qt::ApplicationModal);
            window->show();
        }
        break;
    case CatalogueEntry::Action::BuildDirectly:
        // Built and previewed only when the window implements `DirectlyBuiltWindow`; any other
        // window is just destroyed on return.
        if (auto *built = dynamic_cast<DirectlyBuiltWindow *>(window.get()))
            built->buildAndPreview();
        break;
    // The window is created and then destroyed when `window` goes out of scope.
    case CatalogueEntry::Action::CreateOnly:
    case CatalogueEntry::Action::Message:
        break;
    }
}

void TFrmPrincipalCV::lstMensaisClick()
{
    QTreeWidget *w = list(Catalogue::List::Mensais);
    // The signatories are reopened before the month check, so this happens even when the click is
    // refused.
    reopenCdsCargos();
    if (monthMissing())
        return;
    const int index = w->currentItem() ? w->indexOfTopLevelItem(w->currentItem()) : -1;
    // The scope guard unchecks the row when the handler leaves, also when `runEntry` throws.
    auto uncheck = qScopeGuard([&] { uncheckSelected(w); });
    runEntry(Catalogue::List::Mensais, index);
}

void TFrmPrincipalCV::lstAnuaisClick()
{
    QTreeWidget *w = list(Catalogue::List::Anuais);
    auto uncheck = qScopeGuard([&] { uncheckSelected(w); });
    runEntry(Catalogue::List::Anuais, w->currentItem() ? w->indexOfTopLevelItem(w->currentItem()) : -1);
}

void TFrmPrincipalCV::lst092005Click()
{
    QTreeWidget *w = list(Catalogue::List::Demonstrativos);
    auto uncheck = qScopeGuard([&] { uncheckSelected(w); });
    // Only this list wraps `runEntry` in a wait window; `runEntry` closes it once the report
    // window exists.
    WaitScope wait(this);
    runEntry(Catalogue::List::Demonstrativos, w->currentItem() ? w->indexOfTopLevelItem(w->currentItem()) : -1);
}

void TFrmPrincipalCV::lstCalenClick()
{
    QTreeWidget *w = list(Catalogue::List::Calendarios);
    auto uncheck = qScopeGuard([&] { uncheckSelected(w); });
    runEntry(Catalogue::List::Calendarios, w->currentItem() ? w->indexOfTopLevelItem(w->currentItem()) : -1);
}

namespace {
// "Imprimir Todos" and "Salvar Todos em PDF" while they run: a bar per
// report and "Cancelar", which stops after the report under way.
std::unique_ptr<QProgressDialog> progressDialog(QWidget *parent, const QString &title, int count)
{
    // Shows at once (minimum duration 0). With auto reset and auto close off, reaching the maximum
    // neither hides the dialog nor clears `wasCanceled()`. The range is at least 1, so zero
    // reports still give a valid bar.
    auto d = std::make_unique<QProgressDialog>(parent);
    d->setObjectName("dlgProgresso");
    d->setWindowTitle(title);
    d->setCancelButtonText(QStringLiteral("Cancelar"));
    d->setRange(0, std::max(count, 1));
    d->setMinimumDuration(0);
    d->setAutoReset(false);
    d->setAutoClose(false);
    d->setMinimumWidth(360);
    return d;
}

// `done` counts from zero: ("Imprimindo", "A1", 0, 19) gives "Imprimindo A1 (1 de 19)".
QString runningLabel(const QString &verb, const QString &caption, int done, int all)
{
    return QStringLiteral("%1 %2 (%3 de %4)").arg(verb, caption).arg(done + 1).arg(all);
}
}

// Selects rows 0 to count - 1 in turn and calls `click` for each one, as if the user had clicked
// the row.
void TFrmPrincipalCV::imprimirTodos(Catalogue::List l, int count, void (TFrmPrincipalCV::*click)())
{
    QTreeWidget *w = list(l);
    // The count is cut to the rows that exist: asking for 19 from a list of 15 runs 15.
    count = std::min(count, w->topLevelItemCount());
    // Without a parent and above the report windows, which are modal to this
    // window only while the run lasts: "Cancelar" stays within reach.
    auto dlg = progressDialog(nullptr, QStringLiteral("Imprimir Todos"), count);
    dlg->setWindowFlag(Qt::WindowStaysOnTopHint);
    dlg->show();
    // In a corner of this window, not over the middle of the report windows.
    dlg->move(frameGeometry().left() + 16, std::max(frameGeometry().top(), frameGeometry().bottom() - dlg->frameGeometry().height() - 16));
    m_imprimindoTodos = true;
    PreviewWindow::setBlocksBeneathOnly(true);
    // Undone on every way out, including the cancel return and an exception thrown by a report.
    auto done = qScopeGuard([this] {
        m_imprimindoTodos = false;
        PreviewWindow::setBlocksBeneathOnly(false);
    });
    for (int i = 0; i < count; ++i) {
        // Cancelling is seen only between reports, after the modal report window of the current
        // row has closed.
        if (dlg->wasCanceled()) {
            dlg.reset();
            Messages::info(this, QString::fromUtf8("Impressão cancelada após o %1: os relatórios seguintes não foram impressos.")
                                     .arg(w->topLevelItem(std::max(i - 1, 0))->text(0)));
            return;
        }
        dlg->setLabelText(runningLabel(QStringLiteral("Imprimindo"), w->topLevelItem(i)->text(0), i, count));
        dlg->setValue(i);
        m_pgbr->setMaximum(count);
        m_pgbr->setValue(i);
        // The click handler reads `currentItem()`, so it runs row i and then unchecks it.
        w->setCurrentItem(w->topLevelItem(i));
        (this->*click)();
    }
    m_pgbr->setValue(count);
}

void TFrmPrincipalCV::Button1Click()
{
    if (monthMissing())
        return;
    // The month is checked once here, and `lstMensaisClick` checks it again for each row.
    imprimirTodos(Catalogue::List::Mensais, 19, &TFrmPrincipalCV::lstMensaisClick);
}

void TFrmPrincipalCV::btnSalvarTodosClick()
{
    if (monthMissing())
        return;
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Salvar Todos em PDF"));
    // The folder is empty when the user cancels the folder dialog, and then nothing is saved.
    if (!folder.isEmpty())
        salvarTodosEm(folder);
}

namespace {
// One hook shared by every main window, held in a function-local static. While it is empty,
// "Conferir" opens a preview instead.
TFrmPrincipalCV::ConferirHook &conferirHook()
{
    static TFrmPrincipalCV::ConferirHook h;
    return h;
}
}

void TFrmPrincipalCV::setConferirHook(ConferirHook hook) { conferirHook() = std::move(hook); }

// The wait window covers only the check and the page build, and is closed before the hook or the
// preview takes over.
void TFrmPrincipalCV::btnConferirClick()
{
    if (monthMissing())
        return;
    reopenCdsCargos();
    WaitScope wait(this);
    const conferencia::Resultado r = conferencia::conferir(m_ctx);
    rpt::Document page = conferencia::pagina(m_ctx, r);
    wait.close();
    if (conferirHook()) {
        // The hook receives the page and whether every compared value agreed, and the preview is
        // skipped.
        conferirHook()(page, r.ok());
        return;
    }
    PreviewWindow preview(this);
    preview.setDocument(std::move(page));
    preview.setZoomPageWidth();
    preview.exec();
}

// Builds the month's report package in `folder`, with a modal progress dialog that can stop it. It
// then shows each part's notices and a summary of pages or errors.
void TFrmPrincipalCV::salvarTodosEm(const QString &folder)
{
    reopenCdsCargos();
    const QList<reports::package::Part> planned = reports::package::monthlyParts();
    auto dlg = progressDialog(this, QStringLiteral("Salvar Todos em PDF"), int(planned.size()));
    // Modal: while the package builds, only "Cancelar" takes a click.
    dlg->setWindowModality(Qt::ApplicationModal);
    dlg->show();
    reports::package::Options options;
    // Polled by the package builder. Processing events here lets a click on "Cancelar" register;
    // `dlg` is captured by reference and stays valid until it is reset after `build` returns.
    options.stop = [&dlg] {
        QApplication::processEvents();
        return dlg->wasCanceled();
    };
    // With done 2 and all 10, the label reads "Gravando" with part 2's caption and "(3 de 10)".
    // Once done reaches all, or passes the planned parts, the label reads "Gravando os
    // arquivos...". Each step also moves the side bar through `m_ctx.progress`.
    const auto progress = [&](int done, int all) {
        dlg->setMaximum(std::max(all, 1));
        dlg->setLabelText(done < all && done < planned.size() ? runningLabel(QStringLiteral("Gravando"), planned[done].caption, done, all)
                                                              : QStringLiteral("Gravando os arquivos..."));
        dlg->setValue(done);
        if (m_ctx.progress)
            m_ctx.progress(done, all);
    };
    const auto result = reports::package::build(m_ctx, folder, Retorna_Diretorio(QStringLiteral("RTM")), options, progress);
    // The dialog is closed before any message box appears.
    dlg.reset();
    if (result.cancelled) {
        Messages::info(this, QString::fromUtf8("Gravação cancelada: nenhum arquivo foi gravado em \"%1\".").arg(QDir::toNativeSeparators(folder)));
        return;
    }
    QStringList lines;
    // Each notice of each part gets its own warning box, before the summary.
    for (const auto &part : result.parts)
        for (const QString &notice : part.notices)
            Messages::warning(this, notice, QString::fromUtf8("Atenção"));
    for (const auto &part : result.parts)
        lines << part.caption + (part.error.isEmpty() ? QStringLiteral(": %1 página(s)").arg(part.pages)
                                                      : QStringLiteral(": ") + part.error);
    if (!result.combinedPath.isEmpty())
        lines << QString() << QString::fromUtf8("Arquivo único: ") + result.combinedPath;
    // Lines are joined with "\r", the line break that `Messages` expects; the icon is a warning
    // unless `result.ok()`.
    Messages::show(this, {lines.join(u'\r'), QString::fromUtf8("Atenção"),
                          result.ok() ? QMessageBox::Information : QMessageBox::Warning, QMessageBox::Ok,
                          QMessageBox::NoButton});
}

void TFrmPrincipalCV::Button2Click() { imprimirTodos(Catalogue::List::Anuais, 11, &TFrmPrincipalCV::lstAnuaisClick); }

// Clears the chosen month, so the monthly reports ask for one again, and shows the month controls.
void TFrmPrincipalCV::SpeedButton4Click()
{
    m_cboMes->setCurrentIndex(-1);
    m_cboMes->setVisible(true);
    m_lblMes->setVisible(true);
    showList(Catalogue::List::Mensais);
}

// Hides the month controls and shows the "Demonstrativos" list. The period becomes the whole year
// from `MEXER()`: "2023" gives 01/01/2023 to 31/12/2023.
void TFrmPrincipalCV::SpeedButton1Click()
{
    m_cboMes->setVisible(false);
    m_lblMes->setVisible(false);
    showList(Catalogue::List::Demonstrativos);
    Session::openSettings(m_ctx);
    const QString y = m_ctx.MEXER();
    m_ctx.dtIni = QDate::fromString("01/01/" + y, "dd/MM/yyyy");
    m_ctx.DtFim = QDate::fromString("31/12/" + y, "dd/MM/yyyy");
    // A year that makes no valid date throws, after the list has already switched and `DtFim` has
    // been set.
    if (!m_ctx.dtIni.isValid())
        throw ConversionError(QStringLiteral("'01/01/%1' is not a valid date").arg(y));
}

void TFrmPrincipalCV::SpeedButton5Click() { showList(Catalogue::List::Mensais); }
void TFrmPrincipalCV::SpeedButton2Click() { showList(Catalogue::List::Anuais); }

void TFrmPrincipalCV::SpeedButtonCalendariosClick()
{
    m_cboMes->setVisible(false);
    m_lblMes->setVisible(false);
    showList(Catalogue::List::Calendarios);
}

void TFrmPrincipalCV::reopenCdsCargos()
{
    // Signatories in office on DATACARGO for the chosen entity.
    ::reopenCdsCargos(m_ctx);
}

// The title label changes only when `applyEntidadeChoice` reports a choice and fills `titulo`.
void TFrmPrincipalCV::SpeedButton3Click()
{
    TFrmEntidade frm(lookupOn(m_conexao), this);
    frm.exec();
    QString titulo;
    if (applyEntidadeChoice(frm, m_ctx, &titulo))
        m_lblTitulo1->setText(titulo);
}

void TFrmPrincipalCV::btnconsultaPreClick()
{
    {
        TFrmPesquisaVinculo frm(lookupOn(m_conexao), this);
        if (frm.exec() == QDialog::Accepted) {
            const VinculoChoice c = applyVinculoChoice(frm, m_ctx);
            m_editvincpre->setText(c.editvincpre);
            m_editvinccod->setText(c.editvinccod);
            m_LGRUPO->setText(c.LGRUPO);
            m_LCODIGO->setText(c.LCODIGO);
        }
    }
    m_editvincpre->setFocus();
}

void TFrmPrincipalCV::editvincpreExit()
{
    // The group label shows the text that `fundlink` returns for the typed prefix.
    m_LGRUPO->setText(fundlink::applyTypedGroup(lookupOn(m_conexao), m_editvincpre->text(), m_ctx.VinGrupoSel));
}

void TFrmPrincipalCV::editvinccodExit()
{
    m_LCODIGO->setText(
        fundlink::applyTypedCode(lookupOn(m_conexao), m_editvinccod->text(), m_ctx.VinGrupoSel, m_ctx.VinCodigoSel));
}

void TFrmPrincipalCV::SPFECHARClick()
{
    // "No" is the default button, so Return alone does not close the window.
    if (Messages::askYesNo(this, QString::fromUtf8("Deseja sair do Módulo TCE/CV?"), QString::fromUtf8("Atenção"), false)) {
        m_closing = true;
        close();
    }
}

bool TFrmPrincipalCV::eventFilter(QObject *o, QEvent *e)
{
    // A click on the monthly list's empty area emits no item click, yet it
    // still asks for the month first; with a month it does nothing.
    QTreeWidget *mensais = list(Catalogue::List::Mensais);
    if (o == mensais->viewport() && e->type() == QEvent::MouseButtonRelease &&
        !mensais->itemAt(static_cast<QMouseEvent *>(e)->position().toPoint()))
        monthMissing();
    // The event always goes on to the base class, so the filter never consumes it.
    return QMainWindow::eventFilter(o, e);
}

void TFrmPrincipalCV::keyPressEvent(QKeyEvent *e)
{
    // Esc reaches here from any control that leaves it unused (the lists do):
    // it asks, as the exit button does.
    if (e->key() == Qt::Key_Escape) {
        SPFECHARClick();
        return;
    }
    // Every other key is left to `QMainWindow`.
    QMainWindow::keyPressEvent(e);
}

void TFrmPrincipalCV::closeEvent(QCloseEvent *e)
{
    // The client query's rows are cleared before the base class closes the window.
    m_ctx.qrCli.clearRows();
    QMainWindow::closeEvent(e);
}
