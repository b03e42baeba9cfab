/*
 * Two borderless, always-on-top wait frames share one builder that gives each a fixed size, two
 * bold centred labels and a place at the centre of the primary screen. Tfrmaguarde is kept as a
 * single instance behind a guarded pointer, so showNow reuses it or makes it. Tfrmcal records the
 * latest one constructed, so hideCurrent can reach it from anywhere.
 */
#include "waitwindows.h"
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Empties itself once the frame is deleted, for example by WaitScope, so the next showNow builds a
// fresh frame.
QPointer<Tfrmaguarde> g_current;
QPointer<Tfrmcal> g_calc;

void centre(QWidget *w)
{
    if (const QScreen *s = QGuiApplication::primaryScreen())
        w->move(s->availableGeometry().center() - w->rect().center());
}

void build(QFrame *f, const QString &top, const QString &bottom, int width, int height)
{
    f->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    f->setFrameStyle(QFrame::Box | QFrame::Plain);
    f->setLineWidth(2);
    f->setFixedSize(width, height);
    f->setAutoFillBackground(true);
    auto *lay = new QVBoxLayout(f);
    lay->setContentsMargins(6, 4, 6, 4);
    for (const QString &t : {top, bottom}) {
        auto *l = new QLabel(t, f);
        l->setAlignment(Qt::AlignCenter);
        QFont font = l->font();
        font.setBold(true);
        l->setFont(font);
        lay->addWidget(l);
    }
    // The size is fixed before centring, so for 216 by 60 the rect centre is (107, 29), and that
    // point is placed on the centre of the available area.
    centre(f);
}
}

Tfrmaguarde::Tfrmaguarde(QWidget *parent) : QFrame(parent)
{
    setObjectName("frmaguarde");
    build(this, QString::fromUtf8("Calculando Relatório"), QStringLiteral("Aguarde..."), 216, 60);
}

Tfrmaguarde::~Tfrmaguarde() = default;

Tfrmaguarde *Tfrmaguarde::current() { return g_current.data(); }

Tfrmaguarde *Tfrmaguarde::showNow(QWidget *parent)
{
    if (!g_current)
        g_current = new Tfrmaguarde(parent);
    g_current->show();
    g_current->repaint();
    // Lets the show and paint events run so the frame appears before the caller's long work
    // starts; mouse and key input stay queued.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return g_current.data();
}

Tfrmcal::Tfrmcal(QWidget *parent) : QFrame(parent)
{
    setObjectName("frmcal");
    build(this, QStringLiteral("Aguarde..."), QStringLiteral("Calculando"), 178, 61);
    // Each new frame replaces the one that hideCurrent hides.
    g_calc = this;
}

void Tfrmcal::hideCurrent()
{
    if (g_calc)
        g_calc->hide();
}

void Tfrmcal::showNow()
{
    show();
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
