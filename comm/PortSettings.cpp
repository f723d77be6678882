#include "comm/PortSettings.h"

#include "comm/CCommPort.h"
#include "kit/FrameServices.h"
#include "kit/MessageBox.h"

#include <QWidget>

PortSettings g_portSettings;

QString PortStatusText(const PortSettings& s, bool open)
{
    return QString::asprintf(open ? "STATUS:COM%d OPEN,%d,%c,%d,%d" : "STATUS:COM%d CLOSED,%d,%c,%d,%d",
                             s.m_portNumber, s.m_baudRate, s.m_parity, s.m_dataBits, s.m_stopBits);
}

bool ApplyPortSettings(QWidget* owner, bool warn)
{
    const PortSettings& s = g_portSettings;
    const bool open = theCommPort().OpenPort(owner, unsigned(s.m_portNumber), unsigned(s.m_baudRate),
                                             s.m_parity, unsigned(s.m_dataBits),
                                             unsigned(s.m_stopBits), kStandardPortEvents, 512);
    if (FrameServices* frame = FrameServices::of(owner))
        frame->setStatusPaneText(1, PortStatusText(s, open));
    if (!open && warn)
        kit::messageBox(owner, QStringLiteral("没有发现此串口或被占用"), QStringLiteral("警告"));
    return open;
}
