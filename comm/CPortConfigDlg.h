#pragma once

#include <QDialog>

// The port settings dialog: every pick applies at once.
class CPortConfigDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPortConfigDlg(QWidget* parent = nullptr);
};
