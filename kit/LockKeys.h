#pragma once

#include <optional>

namespace kit {

struct LockKeyState {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

// The keyboard's lock indicators as the window system reports them. Only X11 reports them
// (read through XKB's named indicators "Caps Lock", "Num Lock", "Scroll Lock"); on Wayland
// and the offscreen platform there is no such report and the answer is empty.
std::optional<LockKeyState> readLockKeys();

} // namespace kit
