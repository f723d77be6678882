#pragma once

#include <QDialog>

// The send data dialog. The document keeps one for the run and shows it with exec().
class CSendDataDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSendDataDlg(QWidget* parent = nullptr);
};
