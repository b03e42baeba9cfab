/*
 * Routes errors that escape event handlers or guarded calls to one handler object, created once
 * and owned by a file-level pointer. runGuarded catches AppError, standard exceptions and anything
 * else, and passes each to handle(). handle() forwards to the handler's AppException, which maps
 * the error through ErrorMessages to a box. Before installAppExceptionHandler has run, handle()
 * shows a plain critical box instead. TcecvApplication::notify wraps every event delivery in
 * runGuarded, so a throw inside a handler makes notify return false rather than leaving the event
 * loop.
 */
#include "appexception.h"
#include "messages.h"
#include <QMainWindow>
#include <memory>

namespace {

// Owns the handler for the program's life; instance() returns its raw pointer, so null means it is
// not installed yet.
std::unique_ptr<TfrmAppException> g_handler;

// Boxes stand over the main window when there is one.
QWidget *mainWindow()
{
    // The first visible QMainWindow among the top-level widgets wins; otherwise the active window,
    // which may be null.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w;
    return QApplication::activeWindow();
}

// Without a handler, errors of class MemoryAccess show no box at all; every other class gets a
// critical box with the application name as caption.
void handle(QObject *sender, ErrorMessages::ErrorClass cls, const QString &message)
{
    if (TfrmAppException *h = TfrmAppException::instance()) {
        h->AppException(sender, cls, message);
        return;
    }
    // Before the handler exists: the plain box of the application.
    if (cls != ErrorMessages::ErrorClass::MemoryAccess)
        Messages::error(mainWindow(), message, QApplication::applicationName());
}

void handle(QObject *sender, const AppError &e)
{
    if (TfrmAppException *h = TfrmAppException::instance()) {
        h->AppException(sender, e);
        return;
    }
    // Without a handler, the AppError is reduced to its class and message so that it takes the
    // same fallback as the other overload.
    handle(sender, ErrorMessages::classOf(e.kind()), e.message());
}

} // namespace

TfrmAppException *TfrmAppException::instance() { return g_handler.get(); }

void TfrmAppException::AppException(QObject *, const AppError &E)
{
    show(ErrorMessages::messageFor(E));
}

void TfrmAppException::AppException(QObject *, ErrorMessages::ErrorClass cls, const QString &message)
{
    show(ErrorMessages::messageFor(cls, message));
}

void TfrmAppException::show(const ErrorMessages::ErrorBox &b)
{
    // ErrorMessages may decide an error needs no box; it is then dropped without any message.
    if (!b.show)
        return;
    Messages::Box box;
    box.text = b.text;
    box.caption = b.caption;
    // Every icon other than Warning is shown as Information.
    box.icon = b.icon == ErrorMessages::ErrorBox::Icon::Warning ? QMessageBox::Warning : QMessageBox::Information;
    Messages::show(mainWindow(), box);
}

void installAppExceptionHandler()
{
    // The guard makes repeated calls, such as each resolution of the configuration folder through
    // the hook, do nothing.
    if (!g_handler)
        g_handler.reset(new TfrmAppException);
}

bool runGuarded(QObject *sender, const std::function<void()> &fn)
{
    try {
        fn();
        return true;
    } catch (const AppError &e) {
        handle(sender, e);
    } catch (const std::exception &e) {
        handle(sender, ErrorMessages::ErrorClass::Other, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        // Exceptions of unknown type reach the handler with an empty message, leaving the text to
        // ErrorMessages.
        handle(sender, ErrorMessages::ErrorClass::Other, QString());
    }
    return false;
}

TcecvApplication::TcecvApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TcecvApplication::notify(QObject *receiver, QEvent *event)
{
    bool result = false;
    // When delivery throws, result keeps false, and that is what notify reports for the event.
    runGuarded(receiver, [&] { result = QApplication::notify(receiver, event); });
    return result;
}
