/*
 * Finds the FrameServices of a widget by walking up its parents with dynamic_cast, else falls back
 * to the frame registered through setMain.
 */
#include "kit/FrameServices.h"

#include <QWidget>

namespace {
FrameServices* g_mainFrame = nullptr;
}

FrameServices* FrameServices::of(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (auto* f = dynamic_cast<FrameServices*>(const_cast<QWidget*>(p)))
            return f;
    }
    return g_mainFrame;
}

void FrameServices::setMain(FrameServices* frame)
{
    g_mainFrame = frame;
}

FrameServices* FrameServices::main()
{
    return g_mainFrame;
}
