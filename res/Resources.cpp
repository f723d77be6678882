#include "res/Resources.h"

#include <QtCore/QtGlobal>

void korvaneInitResources()
{
    static const bool once = [] {
        Q_INIT_RESOURCE(korvane);
        return true;
    }();
    (void)once;
}
