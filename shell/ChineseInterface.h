#pragma once

class QCoreApplication;

// The window speaks Chinese whatever the desktop's language: the zh_CN locale becomes the
// default and Qt's own Chinese translations are installed, so Qt's font, file and print
// dialogs and its standard buttons (Yes, No, Cancel, ...) are Chinese like the rest.
// False when Qt's translation file is not installed; those dialogs then stay in English.
bool installChineseInterface(QCoreApplication& app);
