#pragma once

#include <QFileDialog>
#include <QImage>
#include <QWidget>

class QLabel;
class QTextEdit;

// Whether a selected path is worth a preview attempt. The test is a plain, case-sensitive
// substring search, so "a.BMP" is skipped and a folder named "x.bmp.d" is tried (and fails
// to load, which is harmless).
bool isPreviewCandidate(const QString& path);

// Reads `path` as a BMP file only (whatever its name says); a null image when it is not one.
QImage loadPreviewBitmap(const QString& path);

// The side panel of the open-bitmap dialog: a read-only path box above a picture box. It
// knows nothing about the file dialog, so it can be driven directly.
class CBitmapPreviewPanel : public QWidget {
    Q_OBJECT

public:
    explicit CBitmapPreviewPanel(QWidget* parent = nullptr);

    // The selection moved to `path` (a file or a folder, full path).
    void OnSelectionChanged(const QString& path);

    QString pathText() const;
    // What the picture box shows now; null while nothing was previewed yet.
    QImage previewImage() const;
    // The area the preview is stretched over.
    QSize previewArea() const;

private:
    bool DrawPreview(const QString& path);

    QTextEdit* m_pathBox = nullptr;
    QLabel* m_pictureBox = nullptr;
};

// The open-file dialog with the preview panel beside the standard controls. Its result is
// not used by anyone: it only lets the user look at bitmaps.
class CBitmapPreviewDialog : public QFileDialog {
    Q_OBJECT

public:
    explicit CBitmapPreviewDialog(QWidget* owner);

    CBitmapPreviewPanel* previewPanel() const { return m_panel; }

private:
    CBitmapPreviewPanel* m_panel = nullptr;
};

// The open-bitmap command: shows the dialog modally and ignores what the user chose.
void showBitmapPreview(QWidget* owner);
