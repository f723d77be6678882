/*
 * Pushes the X11 requests Qt has queued out through its xcb connection at once; without an X11
 * connection it does nothing.
 */
#include "kit/DisplayFlush.h"

#include <QGuiApplication>

#ifdef KORVANE_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace kit {

void flushWindowSystem()
{
#ifdef KORVANE_HAVE_XCB
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr)
        xcb_flush(connection);
#endif
}

} // namespace kit
