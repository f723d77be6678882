#pragma once

class QWidget;

// The open-bitmap command: an open-file dialog that previews the selected bitmap. Its
// result is not used: nothing is loaded.
void showBitmapPreview(QWidget* owner);
