#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

// Every message box of the program goes through here, so tests can read the exact text
// instead of blocking on a modal box.
namespace kit {

inline const QString kAppTitle = QStringLiteral("Korvane1.0");

struct MessageRecord {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

// Shows a modal box owned by `owner` (may be null) and returns the button pressed.
QMessageBox::StandardButton messageBox(QWidget* owner, const QString& text,
                                       const QString& title = kAppTitle,
                                       QMessageBox::Icon icon = QMessageBox::NoIcon,
                                       QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// The width a box needs for `title` to show whole in a window manager's title bar.
int titleRoom(const QString& title);

// While set, boxes are not shown: the interceptor gets each one and answers for the user.
using MessageInterceptor = std::function<QMessageBox::StandardButton(const MessageRecord&)>;
void setMessageInterceptor(MessageInterceptor interceptor);

} // namespace kit
