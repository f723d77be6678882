#pragma once

// Registers the compiled-in icons, cursors and bitmaps; safe to call more than once.
void korvaneInitResources();
