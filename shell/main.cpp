#include "serial/CCommPort.h"
#include "serial/PortSettings.h"
#include "core/GlyphWorkspace.h"
#include "core/TempFiles.h"
#include "res/Resources.h"
#include "shell/CMatrixToolApp.h"
#include "shell/InterfaceLanguage.h"
#include "shell/QtDialogState.h"
#include "shell/StartOptions.h"
#include "views/PortFeedback.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    tempfiles::cleanUpOnSignals();
    // Read before the application object exists: --help and --version need no display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const StartOptions options = parseStartArguments(arguments);
    switch (options.action) {
    case StartOptions::Action::Help:
        std::fputs(startUsageText().toLocal8Bit().constData(), stdout);
        return 0;
    case StartOptions::Action::Version:
        std::fputs(startVersionText().toLocal8Bit().constData(), stdout);
        return 0;
    case StartOptions::Action::Error:
        std::fprintf(stderr, "korvane: %s\nTry 'korvane --help'.\n",
                     options.error.toLocal8Bit().constData());
        return 2;
    case StartOptions::Action::Run:
        break;
    }

    // Qt looks for its own options in every argument; what follows "--" is a file name.
    int qtArgc = argc;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            qtArgc = i;
            break;
        }
    }
    const InterfaceLanguage language =
        options.language.value_or(interfaceLanguageFor(firstUiLanguageFromEnvironment()));
    prepareSystemLocale(language);
    QApplication qapp(qtArgc, argv);
    // Lets the desktop match the window to the installed korvane.desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("korvane"));
    installInterface(qapp, language);
    korvaneInitResources();
    discardQtDialogState();

    // The program-wide objects, in this order: the port settings (a static object, already
    // built), the workspace, its port engine, then the application. They are torn down in
    // the reverse order.
    (void)g_portSettings;
    (void)theWorkspace();
    // The engine has no user interface of its own: its failures reach the user through
    // the window's message box.
    theCommPort().SetFailureReporter(&showPortFailureBox);
    CMatrixToolApp app;

    if (!app.InitInstance(options.file.isEmpty() ? QStringList() : QStringList{options.file}))
        return 1;
    return qapp.exec();
}
