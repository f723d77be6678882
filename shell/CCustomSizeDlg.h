#pragma once

#include <QDialog>

class QSpinBox;

// "自定义…" of the tool bar's size box: any W and H from 1 to 256, with the usual half-width
// and odd sizes one pick away.
class CCustomSizeDlg : public QDialog {
    Q_OBJECT
public:
    CCustomSizeDlg(unsigned width, unsigned height, QWidget* parent = nullptr);

    unsigned dotWidth() const;
    unsigned dotHeight() const;
    void setDots(unsigned width, unsigned height);

private:
    QSpinBox* m_width;
    QSpinBox* m_height;
};
