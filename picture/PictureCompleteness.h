#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Some of Qt's image plugins (BMP, GIF, JPEG, XBM) decode a file that ends too early
// without complaint, leaving the missing part blank or grey. This looks at the file's own
// structure, without decoding it, for the end that its header promises.
// Returns why the file is incomplete, or an empty string when it looks whole or its
// format is one whose plugin reports a short file itself. `file` is read from its start;
// `format` is Qt's name for it ("bmp", "gif", "jpeg", "xbm", ...).
QString incompletePictureReason(QIODevice& file, const QByteArray& format);
