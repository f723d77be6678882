#pragma once

#include <QString>

class QWidget;

// The current serial settings, each kept as the list text it came from and as the value
// handed to the port engine. One instance for the run: g_portSettings.
class PortSettings {
public:
    virtual ~PortSettings() = default;

    QString m_portText = QStringLiteral("COM1");
    QString m_baudText = QStringLiteral("9600");
    QString m_dataBitsText = QStringLiteral("8");
    QString m_parityText = QStringLiteral("NONE");
    QString m_stopBitsText = QStringLiteral("1");
    int m_portNumber = 1;
    int m_baudRate = 9600;
    int m_dataBits = 8;
    char m_parity = 'N';
    int m_stopBits = 1;
};

extern PortSettings g_portSettings;

// Reopens the program's port with g_portSettings (no watcher), writes the port state into
// status pane 1 of the frame, and when the open failed and `warn` is set shows the warning
// box owned by `owner`. Returns whether the port is open.
bool ApplyPortSettings(QWidget* owner, bool warn);

// The text of status pane 1 for `s`: "STATUS:COM1 OPEN,9600,N,8,1" or the CLOSED form.
QString PortStatusText(const PortSettings& s, bool open);
