#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>

class QWidget;

// Cycles a window's icon through the frames of a strip of 16 x 16 images.
class CIconAnimator {
public:
    static constexpr int kFrameWidth = 16;

    // Cuts the strip into frames (black is transparent). False only for a frame count <= 0;
    // a strip that cannot be loaded leaves the animator without frames, and Step() then
    // does nothing.
    bool Create(const QString& stripPath, int frameCount);
    bool Create(const QImage& strip, int frameCount);

    // Shows the next frame (after the last comes the first) as `window`'s icon.
    // False when there are no frames.
    bool Step(QWidget* window);

    QList<QPixmap> m_frameList;
    int m_frameIndex = -1;
    int m_frameCount = -99;
    QIcon m_currentIcon;
    int m_timerId = 0;
};
