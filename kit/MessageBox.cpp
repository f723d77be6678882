#include "kit/MessageBox.h"

#include "kit/WindowFlags.h"

#include <QApplication>
#include <QGridLayout>
#include <QShowEvent>
#include <QSpacerItem>
#include <QWindow>

namespace kit {
namespace {

MessageInterceptor g_interceptor;

bool onScreen(const QWidget* window)
{
    return window->isVisible() && window->windowHandle() && window->windowHandle()->isVisible();
}

// The window a box is centred on: the owner's top-level window once it is on the screen.
// A dialog that asks while it is being set up, before it shows, is not there yet (nor at
// its place): then the nearest window it belongs to that is.
QWidget* anchorFor(QWidget* owner)
{
    for (QWidget* w = owner; w; w = w->parentWidget()) {
        w = w->window();
        if (onScreen(w))
            return w;
    }
    return nullptr;
}

} // namespace

int titleRoom(const QString& title)
{
    // The window manager's title font is not ours to know: a bold one a quarter wider is
    // assumed. Beside the title sit the window icon and up to three buttons (a window
    // manager may draw minimise and maximise even where the box asks for a close button
    // only), each about a line high and wide, with some padding.
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics fm(font);
    return fm.horizontalAdvance(title) * 5 / 4 + 6 * fm.height();
}

namespace {

// A box that ends up centred on its anchor at the size it computes for its text. Qt places
// a box before it has taken its final size, which leaves it off centre.
class CentredBox : public QMessageBox {
public:
    CentredBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
               QWidget* parent, QWidget* anchor)
        : QMessageBox(icon, title, text, buttons, parent), m_anchor(anchor)
    {
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        if (m_anchor && !event->spontaneous()) {
            // move() places the frame; its size is known once the window manager framed the
            // box, and until then is the box's own.
            const QSize frame = frameGeometry().size();
            move(m_anchor->frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
        }
    }

private:
    QWidget* m_anchor;
};

} // namespace

QMessageBox::StandardButton messageBox(QWidget* owner, const QString& text, const QString& title,
                                       QMessageBox::Icon icon, QMessageBox::StandardButtons buttons)
{
    if (g_interceptor)
        return g_interceptor(MessageRecord{title, text, icon, buttons});
    // Parented to the window it is centred on: the box places itself over its parent when
    // it shows, at the size it computes for its text.
    QWidget* anchor = anchorFor(owner);
    CentredBox box(icon, title, text, buttons, anchor ? anchor : owner, anchor);
    box.setWindowFlags(kDialogWindowFlags);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(titleRoom(title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return QMessageBox::StandardButton(box.exec());
}

void setMessageInterceptor(MessageInterceptor interceptor)
{
    g_interceptor = std::move(interceptor);
}

} // namespace kit
