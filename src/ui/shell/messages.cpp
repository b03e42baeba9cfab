/*
 * Every message box goes through show(). If an interceptor is installed, show() hands it the Box
 * and returns its answer without showing anything; otherwise it runs a modal QMessageBox. info,
 * warning, error and askYesNo only choose the icon, the buttons and the default button.
 */
#include "messages.h"
#include <QApplication>

namespace {
// Empty until setInterceptor is called; passing an empty function brings the real boxes back.
Messages::Interceptor g_interceptor;
}

namespace Messages {
void setInterceptor(Interceptor fn) { g_interceptor = std::move(fn); }

QMessageBox::StandardButton show(QWidget *parent, const Box &box)
{
    if (g_interceptor)
        return g_interceptor(box);
    QString text = box.text;
    // \r\n is replaced before lone \r, so that "a\r\nb" becomes one line break, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // An empty caption falls back to the application name, and a null parent falls back to the
    // active window.
    QMessageBox mb(box.icon, box.caption.isEmpty() ? QApplication::applicationName() : box.caption, text,
                   box.buttons, parent ? parent : QApplication::activeWindow());
    if (box.defaultButton != QMessageBox::NoButton)
        mb.setDefaultButton(box.defaultButton);
    return static_cast<QMessageBox::StandardButton>(mb.exec());
}

QMessageBox::StandardButton info(QWidget *parent, const QString &text, const QString &caption)
{
    return show(parent, Box{text, caption, QMessageBox::Information, QMessageBox::Ok, QMessageBox::NoButton});
}

QMessageBox::StandardButton warning(QWidget *parent, const QString &text, const QString &caption)
{
    return show(parent, Box{text, caption, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton});
}

QMessageBox::StandardButton error(QWidget *parent, const QString &text, const QString &caption)
{
    return show(parent, Box{text, caption, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton});
}

bool askYesNo(QWidget *parent, const QString &text, const QString &caption, bool defaultYes)
{
    // Only Yes gives true. No, or any other answer an interceptor returns, gives false.
    return show(parent, Box{text, caption, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                            defaultYes ? QMessageBox::Yes : QMessageBox::No})
        == QMessageBox::Yes;
}
}
