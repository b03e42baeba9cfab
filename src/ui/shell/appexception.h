#pragma once
#include "errormessages.h"
#include <QApplication>
#include <QObject>

// The application-wide handler of errors that escape an event handler of
// any window: it turns the error into the Portuguese box of ErrorMessages
// and the failed action is abandoned; the program goes on.
class TfrmAppException : public QObject {
    Q_OBJECT
public:
    // Null until installAppExceptionHandler() has run.
    static TfrmAppException *instance();

    void AppException(QObject *Sender, const AppError &E);
    void AppException(QObject *Sender, ErrorMessages::ErrorClass cls, const QString &message);

private:
    TfrmAppException() = default;
    void show(const ErrorMessages::ErrorBox &b);
    friend void installAppExceptionHandler();
};

// Creates the handler once (later calls do nothing). Passed to
// Environment::setConfigFolderHook so that it is installed the first time
// the configuration folder is resolved.
void installAppExceptionHandler();

// Runs fn and hands any error it raises to the handler (or, before the
// handler exists, to the plain box the application shows by default).
// Returns false when fn failed.
bool runGuarded(QObject *sender, const std::function<void()> &fn);

// The application object of the desktop program: every event is delivered
// inside a guard, so an error escaping any handler reaches the handler.
class TcecvApplication : public QApplication {
    Q_OBJECT
public:
    TcecvApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
