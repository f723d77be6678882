#include "comm/CSendDataDlg.h"

CSendDataDlg::CSendDataDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("发送数据"));
}
