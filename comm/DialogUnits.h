#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

// The serial dialogs are laid out in dialog units of their 9-point 宋体 font: a
// horizontal unit is a quarter of the average character width (6 px), a vertical unit an
// eighth of the character height (12 px), so both come to 1.5 px at 96 dpi.
namespace dlu {

inline int x(int units) { return units * 3 / 2; }
inline int y(int units) { return units * 3 / 2; }
inline QRect rect(int left, int top, int width, int height)
{
    return QRect(x(left), y(top), x(width), y(height));
}
inline QSize size(int width, int height) { return QSize(x(width), y(height)); }
inline QFont dialogFont() { return QFont(QStringLiteral("宋体"), 9); }

} // namespace dlu
