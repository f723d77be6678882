#pragma once

#include "core/PictureDots.h"
#include "jobs/PictureConversionJob.h"

#include <QDialog>
#include <QImage>
#include <QTimer>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;

// What the user accepted: the picture, the settings and the dots they gave. The tiles
// carry their row and column, for headers that name them.
struct PictureResult {
    QString path;
    PictureSettings settings;
    PictureConversion conversion;
};

// Shows a conversion's dots: every tile of the result side by side, as it will come out,
// magnified to fit; cells and tile borders are drawn once the magnification leaves room.
class CPictureDotsView : public QWidget {
    Q_OBJECT
public:
    explicit CPictureDotsView(QWidget* parent = nullptr);

    // Pixels of more than one bit show in the target's colours (`colour`, with the
    // conversion's palette), or, without a colour format, as levels of ink.
    void setConversion(const PictureConversion& conversion, unsigned dotWidth, unsigned dotHeight,
                       ColourFormat colour = ColourFormat::None);
    // One pixel a dot, black on white (or in its colour); the padding of the last tiles included.
    const QImage& dotsImage() const { return m_dots; }

    QSize sizeHint() const override { return {320, 320}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_dots;
    unsigned m_dotWidth = 0;
    unsigned m_dotHeight = 0;
};

// The settings for turning one picture into dots, with the picture and a live preview of
// the dots side by side, in the colours of the chosen pixel format (an RGB565 preview shows
// the banding the panel will show). W x H come from the caller (the workspace's dot size). The file is
// read and converted by a PictureConversionJob away from this thread; every change of the
// controls starts it again, and closing the dialog leaves a running conversion to end on
// its own. A file that cannot be read at all closes the dialog at once, with readError().
class CPictureConvertDialog : public QDialog {
    Q_OBJECT
public:
    CPictureConvertDialog(const QString& path, unsigned dotWidth, unsigned dotHeight, QWidget* parent = nullptr);

    // The settings the controls show; W x H are always the ones given at construction.
    PictureSettings settings() const;
    // Sets the controls (W x H ignored) and converts again.
    void setSettings(const PictureSettings& settings);

    // The last finished conversion; it follows every change of the controls once the job
    // has caught up (isConverting() false).
    const PictureConversion& conversion() const { return m_conversion; }
    bool isConverting() const { return m_job.isRunning(); }
    PictureResult result() const;
    // Why the file could not be read, when that closed the dialog.
    const QString& readError() const { return m_readError; }

    CPictureDotsView* dotsView() const { return m_dotsView; }
    PictureConversionJob& job() { return m_job; }

private:
    void OnSettingsChanged();
    void Convert();
    void OnConverted(const PictureJobResult& result);
    void OnProgress(int percent);
    void UpdateEnabledControls();
    void OnChoosePalette();

    QString m_path;
    unsigned m_dotWidth;
    unsigned m_dotHeight;
    PictureConversionJob m_job;
    PictureConversion m_conversion;
    PictureSettings m_converted; // the settings m_conversion was made with
    QString m_readError;
    bool m_shownPicture = false;
    QTimer m_convertTimer;
    bool m_settingControls = false;

    QLabel* m_pictureBox = nullptr;
    QLabel* m_pictureInfo = nullptr;
    CPictureDotsView* m_dotsView = nullptr;
    QButtonGroup* m_mode = nullptr;
    QButtonGroup* m_fit = nullptr;
    QCheckBox* m_centre = nullptr;
    QCheckBox* m_smooth = nullptr;
    QButtonGroup* m_rule = nullptr;
    QSlider* m_threshold = nullptr;
    QSpinBox* m_thresholdValue = nullptr;
    QCheckBox* m_negative = nullptr;
    QComboBox* m_colour = nullptr;
    QComboBox* m_byteOrder = nullptr;
    QLineEdit* m_background = nullptr;
    QPushButton* m_paletteButton = nullptr;
    QPushButton* m_paletteClear = nullptr;
    QLabel* m_paletteName = nullptr;
    Palette m_palette; // the palette file's colours; empty: chosen by median cut
    unsigned m_depth = 1; // the workspace's bits a pixel, for pictures without a colour format
    QLabel* m_summary = nullptr;
    QPushButton* m_ok = nullptr;
};
