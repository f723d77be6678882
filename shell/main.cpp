#include "comm/CCommPort.h"
#include "comm/PortSettings.h"
#include "core/GlyphWorkspace.h"
#include "core/TempFiles.h"
#include "res/Resources.h"
#include "shell/CMatrixToolApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    tempfiles::cleanUpOnSignals();
    QApplication qapp(argc, argv);
    // Lets the desktop match the window to the installed korvane.desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("korvane"));
    korvaneInitResources();

    // The program-wide objects, in this order: the port settings (a static object, already
    // built), the workspace, its port engine, then the application. They are torn down in
    // the reverse order.
    (void)g_portSettings;
    (void)theWorkspace();
    (void)theCommPort();
    CMatrixToolApp app;

    QStringList arguments = qapp.arguments();
    arguments.removeFirst();
    if (!app.InitInstance(arguments))
        return 1;
    return qapp.exec();
}
