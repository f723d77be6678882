#include "kit/MessageBox.h"

namespace kit {
namespace {
MessageInterceptor g_interceptor;
}

QMessageBox::StandardButton messageBox(QWidget* owner, const QString& text, const QString& title,
                                       QMessageBox::Icon icon, QMessageBox::StandardButtons buttons)
{
    if (g_interceptor)
        return g_interceptor(MessageRecord{title, text, icon, buttons});
    QMessageBox box(icon, title, text, buttons, owner);
    return QMessageBox::StandardButton(box.exec());
}

void setMessageInterceptor(MessageInterceptor interceptor)
{
    g_interceptor = std::move(interceptor);
}

} // namespace kit
