#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>

namespace kit {

// A one-pixel 3-D edge inside `r`: `topLeft` on the top and left sides, `bottomRight` on the
// others. Light over dark looks raised, dark over light sunken.
inline void drawEdge(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace kit
