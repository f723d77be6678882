#pragma once

// A stand-in main frame that records what the grid view asks of it, holding the view as
// its only child so the view finds it the way it finds the real frame.

#include "core/GlyphWorkspace.h"
#include "kit/FrameServices.h"
#include "views/CTestView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <vector>

class RecordingFrame : public QWidget, public FrameServicesStub {
public:
    explicit RecordingFrame(GlyphWorkspace& ws, QSize client = QSize(600, 400))
        : view(new CTestView(ws, this))
    {
        view->setGeometry(QRect(QPoint(0, 0), client));
        resize(client);
    }

    int refreshDotData(int code) override
    {
        refreshes.push_back(code);
        return 1;
    }
    void setStatusPaneText(int pane, const QString& text) override
    {
        if (pane == 0)
            status = text;
    }
    void setMessageText(const QString& text) override { message = text; }
    bool toggleDataPane() override { return dataPaneShown = !dataPaneShown; }

    CTestView* view;
    std::vector<int> refreshes;
    QString status;
    QString message = QStringLiteral("unset");
    bool dataPaneShown = true;
};

// Mouse events delivered to the view's client area, as the viewport would hand them on.
inline void sendMouse(CTestView* view, QEvent::Type type, QPoint p, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(p), view->viewport()->mapToGlobal(QPointF(p)), button, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &e);
}

inline void leftClick(CTestView* view, QPoint p)
{
    sendMouse(view, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

// The view's picture of its whole client area.
inline QImage clientPicture(CTestView* view)
{
    return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
