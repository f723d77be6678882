#include "res/Resources.h"

#include <QApplication>
#include <QIcon>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    korvaneInitResources();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Korvane1.0"));
    window.setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    window.showMaximized();
    return app.exec();
}
