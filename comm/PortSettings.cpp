#include "comm/PortSettings.h"

PortSettings g_portSettings;

bool ApplyPortSettings(QWidget*, bool)
{
    return false;
}
