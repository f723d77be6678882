#pragma once

#include <QCursor>

// The zoom tools' cursors (a magnifier with "+" or "-"). Call korvaneInitResources() first.
QCursor zoomInCursor();
QCursor zoomOutCursor();
