#pragma once

#include <QDialog>

namespace kit {

// The program's own dialogs carry a title and a close button only: a window manager would
// otherwise add minimise and maximise buttons to a fixed-size modal box.
inline void giveCloseButtonOnly(QWidget* dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint);
}

} // namespace kit
