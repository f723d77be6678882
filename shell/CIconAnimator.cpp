#include "shell/CIconAnimator.h"

#include <QWidget>

bool CIconAnimator::Create(const QString& stripPath, int frameCount)
{
    return Create(QImage(stripPath), frameCount);
}

bool CIconAnimator::Create(const QImage& strip, int frameCount)
{
    if (frameCount <= 0)
        return false;
    m_frameCount = frameCount;
    m_frameList.clear();
    if (strip.isNull())
        return true;
    QImage argb = strip.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if ((line[x] & 0x00ffffff) == 0)
                line[x] = 0;
        }
    }
    for (int x = 0; x + kFrameWidth <= argb.width(); x += kFrameWidth)
        m_frameList.append(QPixmap::fromImage(argb.copy(x, 0, kFrameWidth, argb.height())));
    return true;
}

bool CIconAnimator::Step(QWidget* window)
{
    if (m_frameList.isEmpty())
        return false;
    if (++m_frameIndex >= m_frameCount)
        m_frameIndex = 0;
    // A strip shorter than the frame count shows blank frames for the missing ones.
    QPixmap frame(kFrameWidth, kFrameWidth);
    if (m_frameIndex < m_frameList.size())
        frame = m_frameList[m_frameIndex];
    else
        frame.fill(Qt::transparent);
    m_currentIcon = QIcon(frame);
    if (window)
        window->setWindowIcon(m_currentIcon);
    return true;
}
