#include "kit/LockKeys.h"

#include <QGuiApplication>

#ifdef KORVANE_HAVE_X11
#include <X11/XKBlib.h>
#endif

namespace kit {

std::optional<LockKeyState> readLockKeys()
{
#ifdef KORVANE_HAVE_X11
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    // The indicator names are interned once: asking the server each time would cost a round
    // trip per indicator on every idle pass.
    static Display* internedFor = nullptr;
    static Atom atoms[3] = {None, None, None};
    if (internedFor != display) {
        const char* names[3] = {"Caps Lock", "Num Lock", "Scroll Lock"};
        for (int i = 0; i < 3; ++i)
            atoms[i] = XInternAtom(display, names[i], True);
        internedFor = display;
    }
    auto lit = [display](Atom atom) {
        Bool on = False;
        if (atom == None || !XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
            return false;
        return on == True;
    };
    return LockKeyState{lit(atoms[0]), lit(atoms[1]), lit(atoms[2])};
#else
    return std::nullopt;
#endif
}

} // namespace kit
