#pragma once
#include <QFrame>
#include <QPointer>

// "Calculando Relatório / Aguarde...": borderless, centred, shown without
// blocking and painted at once; at most one exists at a time.
class Tfrmaguarde : public QFrame {
    Q_OBJECT
public:
    explicit Tfrmaguarde(QWidget *parent = nullptr);
    ~Tfrmaguarde() override;
    static Tfrmaguarde *current();
    // Creates (or reuses) the window, shows it and paints it.
    static Tfrmaguarde *showNow(QWidget *parent = nullptr);
};

// "Aguarde... / Calculando", used by the Anexo XII entry. It gives way
// to the preview (hideCurrent) so that it never covers the pages.
class Tfrmcal : public QFrame {
    Q_OBJECT
public:
    explicit Tfrmcal(QWidget *parent = nullptr);
    void showNow();
    static void hideCurrent();
};

// Keeps a wait window for the lifetime of a scope, also when an error escapes.
class WaitScope {
public:
    explicit WaitScope(QWidget *parent = nullptr) : m_window(Tfrmaguarde::showNow(parent)) {}
    ~WaitScope() { delete m_window.data(); }
    void close() { delete m_window.data(); }

private:
    QPointer<Tfrmaguarde> m_window;
};
