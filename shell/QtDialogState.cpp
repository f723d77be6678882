#include "shell/QtDialogState.h"

#include <QSettings>

void discardQtDialogState()
{
    // The dialogs' settings cannot be turned off, only sent elsewhere: to a folder that can
    // never be made, below a device, so every write fails quietly and nothing is read back.
    // Nothing else in the program uses QSettings, so nothing else is moved with them.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}
