#include "comm/CPortConfigDlg.h"

CPortConfigDlg::CPortConfigDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("串口设置"));
}
