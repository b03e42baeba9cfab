#pragma once
#include <QMessageBox>
#include <QString>
#include <functional>

// Every message box of the program goes through here: texts use "\r" for a
// line break as the suite writes them, and tests can answer boxes without
// showing them.
namespace Messages {
struct Box {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::Information;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};
using Interceptor = std::function<QMessageBox::StandardButton(const Box &)>;
// While set, boxes are passed to the interceptor instead of being shown.
void setInterceptor(Interceptor fn);
QMessageBox::StandardButton show(QWidget *parent, const Box &box);
QMessageBox::StandardButton info(QWidget *parent, const QString &text, const QString &caption = QString::fromUtf8("Atenção"));
QMessageBox::StandardButton warning(QWidget *parent, const QString &text, const QString &caption);
QMessageBox::StandardButton error(QWidget *parent, const QString &text, const QString &caption);
bool askYesNo(QWidget *parent, const QString &text, const QString &caption, bool defaultYes = false);
}
