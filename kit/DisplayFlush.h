#pragma once

namespace kit {

// Sends what the program has queued for the display server now. On X11 Qt writes window
// property changes (a new window icon, say) into its connection buffer and sends them only
// when something else flushes it; a change made from a timer while the user is idle would
// otherwise reach the screen in bursts, long after it was made. Elsewhere it does nothing.
void flushWindowSystem();

} // namespace kit
