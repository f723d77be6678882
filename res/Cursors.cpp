#include "res/Cursors.h"

#include <QPixmap>

namespace {
QCursor loadCursor(const char* path, Qt::CursorShape fallback)
{
    const QPixmap pixmap(QString::fromLatin1(path));
    if (pixmap.isNull())
        return QCursor(fallback);
    // The hot spot is the centre of the magnifier's lens.
    return QCursor(pixmap, 12, 12);
}
} // namespace

QCursor zoomInCursor()
{
    return loadCursor(":/cursors/zoom_in.png", Qt::CrossCursor);
}

QCursor zoomOutCursor()
{
    return loadCursor(":/cursors/zoom_out.png", Qt::CrossCursor);
}
