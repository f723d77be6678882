#pragma once

#include <QWidget>

namespace kit {

// Our dialogs and message boxes are not minimised or maximised: under a window manager
// they get a title and a close button only.
inline constexpr Qt::WindowFlags kDialogWindowFlags = Qt::Dialog | Qt::CustomizeWindowHint
    | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

inline void setCloseButtonOnly(QWidget* window)
{
    window->setWindowFlags(kDialogWindowFlags);
}

} // namespace kit
