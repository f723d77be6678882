/*
 * Turns a picture file into dots or pixels for the glyph editor and previews the outcome. Any
 * control change calls OnSettingsChanged(), which refreshes which controls are enabled and starts
 * a zero-interval timer. The timer runs Convert(), which hands settings() to the background
 * PictureConversionJob. When the job finishes, OnConverted() stores the conversion together with
 * the settings that made it, redraws CPictureDotsView, fills in the summary and enables 确定. The
 * first result also carries the scaled copy shown in the left pane, and if reading fails then the
 * dialog rejects. setSettings() raises m_settingControls so that loading many controls causes only
 * one conversion.
 */
#include "views/CPictureConvertDialog.h"

#include "core/ReadFile.h"
#include "kit/MessageBox.h"
#include "kit/WindowFlags.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Both panes are fixed to this size. The picture itself is fitted into a box 4 pixels smaller in
// each dimension.
constexpr QSize kPictureBoxSize(320, 320);

// Shown over white, as it converts; enlarged by whole pixels so pixel art stays sharp.
QPixmap pictureForDisplay(const QImage& picture, QSize box)
{
    // A picture that failed to load gives an empty pixmap, so the label shows nothing.
    if (picture.isNull())
        return {};
    // Fits the picture and keeps enlargements to whole pixels. A 40×20 picture in a 316×316 box
    // gives fit = min(7.9, 15.8) = 7.9, floored to 7, so it shows at 280×140. An 800×400 picture
    // gives fit 0.395, which is kept as is, so it shows at 316×158.
    const double fit = std::min(double(box.width()) / picture.width(), double(box.height()) / picture.height());
    const double scale = fit >= 1 ? std::floor(fit) : fit;
    // The max(1, …) keeps a very thin picture at least one pixel wide or tall after shrinking.
    const QSize size(std::max(1, int(picture.width() * scale)), std::max(1, int(picture.height() * scale)));
    QImage shown(size, QImage::Format_RGB32);
    // The white fill is what transparent pixels show over.
    shown.fill(Qt::white);
    QPainter p(&shown);
    // Smoothing is used only when shrinking; enlargements stay blocky.
    p.setRenderHint(QPainter::SmoothPixmapTransform, scale < 1);
    p.drawImage(QRect(QPoint(), size), picture);
    p.end();
    return QPixmap::fromImage(shown);
}

// Registers the radio button in the group under `id`, which is an enum value read back through
// checkedId(). The button is returned so the caller can check the default.
QRadioButton* addChoice(QButtonGroup* group, QLayout* layout, const QString& text, int id)
{
    auto* button = new QRadioButton(text);
    group->addButton(button, id);
    layout->addWidget(button);
    return button;
}

} // namespace

// ---- the dots preview ---------------------------------------------------------------------

CPictureDotsView::CPictureDotsView(QWidget* parent)
    : QWidget(parent)
{
    // Below this size the whole-pixel scaling in paintEvent would leave little to see.
    setMinimumSize(160, 160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Rebuilds m_dots in one of two ways. Conversions holding values (levels or colours) are drawn as
// RGB; dots-only conversions become a 1-bit image. A failed or empty conversion leaves m_dots
// null, so paintEvent draws only the background.
void CPictureDotsView::setConversion(const PictureConversion& conversion, unsigned dotWidth, unsigned dotHeight,
                                     ColourFormat colour)
{
    m_dotWidth = dotWidth;
    m_dotHeight = dotHeight;
    m_dots = {};
    if (conversion.ok() && !conversion.tiles.empty() && conversion.holdsValues) {
        // Each pixel as the target shows it: the format's colour, or a level of ink over white.
        const BlockLayout plain = conversion.valueLayout(dotWidth, dotHeight);
        const std::size_t blockBytes = plain.blockBytes();
        // The image spans the whole grid. Each tile is placed by its own row and column, not by
        // its index in `tiles`.
        m_dots = QImage(int(conversion.grid.columns * dotWidth), int(conversion.grid.rows * dotHeight),
                        QImage::Format_RGB32);
        for (std::size_t k = 0; k < conversion.tiles.size(); ++k) {
            const PictureTile& tile = conversion.tiles[k];
            const std::uint8_t* block = conversion.values.data() + k * blockBytes;
            for (unsigned y = 0; y < dotHeight; ++y) {
                auto* line = reinterpret_cast<QRgb*>(m_dots.scanLine(int(tile.row * dotHeight + y)));
                for (unsigned x = 0; x < dotWidth; ++x) {
                    const std::uint32_t v = plain.level(block, x, y);
                    QRgb shown;
                    if (colour != ColourFormat::None) {
                        shown = shownColour(colour, v, conversion.palette);
                        // Transparency over a light grey, so that argb8888's alpha shows.
                        const unsigned a = shown >> 24;
                        // Blends each channel over grey 0xE0 by alpha, rounding with +127. For a
                        // black channel at a = 128: (0 + 224×127 + 127) / 255 = 112.
                        const auto over = [&](int c) { return (c * int(a) + 0xE0 * (255 - int(a)) + 127) / 255; };
                        shown = qRgb(over(qRed(shown)), over(qGreen(shown)), over(qBlue(shown)));
                    } else {
                        // Level 0 is white and maxLevel is black. At 2 bits (maxLevel 3), v = 1
                        // gives 255 − 85 = 170.
                        const int grey = 255 - int(v * 255 / plain.maxLevel());
                        shown = qRgb(grey, grey, grey);
                    }
                    line[tile.column * dotWidth + x] = shown;
                }
            }
        }
    } else if (conversion.ok() && !conversion.tiles.empty()) {
        const int width = int(conversion.grid.columns * dotWidth);
        const int height = int(conversion.grid.rows * dotHeight);
        // Index 0 is white and index 1 is black, so the fill with 0 starts the image all white.
        m_dots = QImage(width, height, QImage::Format_Mono);
        m_dots.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        m_dots.fill(0);
        for (const PictureTile& tile : conversion.tiles) {
            const unsigned left = tile.column * dotWidth, top = tile.row * dotHeight;
            for (unsigned y = 0; y < dotHeight; ++y) {
                uchar* line = m_dots.scanLine(int(top + y));
                for (unsigned x = 0; x < dotWidth; ++x)
                    if (tile.dots.at(x, y))
                        line[(left + x) >> 3] |= uchar(0x80u >> ((left + x) & 7));
            }
        }
    }
    // The new image is painted on the next paint event.
    update();
}

// Uses the same whole-pixel scaling as pictureForDisplay, inside a 4-pixel margin, and centres the
// image in the widget.
void CPictureDotsView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (m_dots.isNull())
        return;
    const QRect area = rect().adjusted(4, 4, -4, -4);
    const double fit = std::min(double(area.width()) / m_dots.width(), double(area.height()) / m_dots.height());
    const double scale = fit >= 1 ? std::floor(fit) : fit;
    const QSizeF size(m_dots.width() * scale, m_dots.height() * scale);
    const QRectF target(area.left() + (area.width() - size.width()) / 2,
                        area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
    p.setRenderHint(QPainter::SmoothPixmapTransform, scale < 1);
    p.drawImage(target, m_dots);

    // Cell lines once a cell is big enough to leave a gap, tile borders once a tile is.
    if (scale >= 4) {
        // A width-0 pen is cosmetic, so every line stays one device pixel thick whatever the
        // scale.
        p.setPen(QPen(QColor(200, 200, 200), 0));
        for (int x = 1; x < m_dots.width(); ++x)
            p.drawLine(QPointF(target.left() + x * scale, target.top()), QPointF(target.left() + x * scale, target.bottom()));
        for (int y = 1; y < m_dots.height(); ++y)
            p.drawLine(QPointF(target.left(), target.top() + y * scale), QPointF(target.right(), target.top() + y * scale));
    }
    // Tile borders can appear without cell lines. A 16×16 tile at scale 0.5 is 8 pixels on screen,
    // so borders are drawn even though cell lines are not.
    if (m_dotWidth * scale >= 4 && m_dotHeight * scale >= 4) {
        p.setPen(QPen(QColor(30, 110, 220), 0));
        // The blue lines fall at every multiple of the dot width and height, which are the edges
        // between tiles.
        for (int x = int(m_dotWidth); x < m_dots.width(); x += int(m_dotWidth))
            p.drawLine(QPointF(target.left() + x * scale, target.top()), QPointF(target.left() + x * scale, target.bottom()));
        for (int y = int(m_dotHeight); y < m_dots.height(); y += int(m_dotHeight))
            p.drawLine(QPointF(target.left(), target.top() + y * scale), QPointF(target.right(), target.top() + y * scale));
    }
    p.setPen(QPen(palette().color(QPalette::Mid), 0));
    p.setBrush(Qt::NoBrush);
    // The frame outlines the drawn area, not the whole widget.
    p.drawRect(target);
}

// ---- the dialog ---------------------------------------------------------------------------

CPictureConvertDialog::CPictureConvertDialog(const QString& path, unsigned dotWidth, unsigned dotHeight,
                                             QWidget* parent)
    : QDialog(parent)
    , m_path(path)
    , m_dotWidth(dotWidth)
    , m_dotHeight(dotHeight)
{
    kit::setCloseButtonOnly(this);
    setWindowTitle(tr("转换为点阵"));

    m_pictureBox = new QLabel;
    m_pictureBox->setFixedSize(kPictureBoxSize);
    m_pictureBox->setAlignment(Qt::AlignCenter);
    m_pictureBox->setFrameShape(QFrame::StyledPanel);
    m_pictureBox->setFrameShadow(QFrame::Sunken);
    // This placeholder stays until the first conversion brings back the picture's display copy.
    m_pictureBox->setText(tr("正在读取图片…"));
    m_dotsView = new CPictureDotsView;
    m_dotsView->setFixedSize(kPictureBoxSize);

    auto* pictureColumn = new QVBoxLayout;
    pictureColumn->addWidget(m_pictureBox);
    // Shows only the file name until OnConverted() adds the pixel size.
    m_pictureInfo = new QLabel(QFileInfo(path).fileName());
    pictureColumn->addWidget(m_pictureInfo);
    auto* dotsColumn = new QVBoxLayout;
    dotsColumn->addWidget(m_dotsView);
    m_summary = new QLabel;
    m_summary->setWordWrap(true);
    dotsColumn->addWidget(m_summary);
    auto* views = new QHBoxLayout;
    views->addLayout(pictureColumn);
    views->addLayout(dotsColumn);

    // Mode and how a single glyph takes the picture in.
    auto* modeBox = new QGroupBox(tr("方式"));
    auto* modeRow = new QHBoxLayout(modeBox);
    m_mode = new QButtonGroup(this);
    // The button ids are PictureMode values; settings() casts checkedId() straight back to the
    // enum.
    addChoice(m_mode, modeRow, tr("单个字"), int(PictureMode::SingleGlyph))->setChecked(true);
    addChoice(m_mode, modeRow, tr("分块"), int(PictureMode::Tiles));
    modeRow->addSpacing(16);
    // The dot size comes from the constructor and cannot be changed here.
    modeRow->addWidget(new QLabel(tr("点阵 %1×%2").arg(dotWidth).arg(dotHeight)));
    modeRow->addStretch(1);

    auto* scaleBox = new QGroupBox(tr("缩放"));
    auto* scaleRow = new QHBoxLayout(scaleBox);
    m_fit = new QButtonGroup(this);
    addChoice(m_fit, scaleRow, tr("按比例缩放"), int(PictureFit::Fit))->setChecked(true);
    addChoice(m_fit, scaleRow, tr("拉伸"), int(PictureFit::Stretch));
    addChoice(m_fit, scaleRow, tr("原大"), int(PictureFit::Actual));
    scaleRow->addSpacing(16);
    m_centre = new QCheckBox(tr("居中"));
    m_smooth = new QCheckBox(tr("平滑缩放"));
    scaleRow->addWidget(m_centre);
    scaleRow->addWidget(m_smooth);
    scaleRow->addStretch(1);

    auto* ruleBox = new QGroupBox(tr("取点"));
    auto* ruleGrid = new QGridLayout(ruleBox);
    m_rule = new QButtonGroup(this);
    auto* textRule = new QRadioButton(tr("同文字窗口 (红绿蓝都小于 230)"));
    auto* thresholdRule = new QRadioButton(tr("亮度阈值"));
    auto* ditherRule = new QRadioButton(tr("抖动 (照片)"));
    // The ids are DotRule values, read back by settings() and tested by UpdateEnabledControls().
    m_rule->addButton(textRule, int(DotRule::TextPane));
    m_rule->addButton(thresholdRule, int(DotRule::Threshold));
    m_rule->addButton(ditherRule, int(DotRule::Dither));
    textRule->setChecked(true);
    // The slider and spin box share the range 0–255 and the start value 128. Connections further
    // down keep them in step.
    m_threshold = new QSlider(Qt::Horizontal);
    m_threshold->setRange(0, 255);
    m_threshold->setValue(128);
    m_thresholdValue = new QSpinBox;
    m_thresholdValue->setRange(0, 255);
    m_thresholdValue->setValue(128);
    m_negative = new QCheckBox(tr("反色"));
    ruleGrid->addWidget(textRule, 0, 0, 1, 3);
    ruleGrid->addWidget(thresholdRule, 1, 0);
    ruleGrid->addWidget(m_threshold, 1, 1);
    ruleGrid->addWidget(m_thresholdValue, 1, 2);
    ruleGrid->addWidget(ditherRule, 2, 0, 1, 3);
    ruleGrid->addWidget(m_negative, 3, 0, 1, 3);
    ruleGrid->setColumnStretch(1, 1);

    // The pixel format: dots (at the workspace's depth) or a colour panel's pixels.
    m_depth = std::max(1u, theWorkspace().m_bitsPerPixel);
    // m_depth is at least 1. It labels the first colour entry and becomes bitsPerPixel when no
    // colour format is chosen.
    auto* colourBox = new QGroupBox(tr("颜色"));
    auto* colourGrid = new QGridLayout(colourBox);
    m_colour = new QComboBox;
    m_colour->addItem(m_depth == 1 ? tr("点阵 (每点 1 位)")
                                   : tr("灰度墨色 (每点 %1 位)").arg(m_depth),
                      int(ColourFormat::None));
    // Adds one entry per colour format, showing its name and bit count, with the enum value as
    // item data.
    for (ColourFormat f : kColourFormats)
        m_colour->addItem(tr("%1 (%2 位)").arg(QString::fromLatin1(colourName(f).data(),
                                                                                 int(colourName(f).size())))
                              .arg(colourBits(f)),
                          int(f));
    m_byteOrder = new QComboBox;
    // The item data is the littleEndian flag that settings() reads.
    m_byteOrder->addItem(tr("高字节在前 (be, SPI 面板)"), false);
    m_byteOrder->addItem(tr("低字节在前 (le, LVGL)"), true);
    m_background = new QLineEdit(QStringLiteral("FFFFFF"));
    // The mask limits typing to hex digits. settings() still treats anything other than six digits
    // as white.
    m_background->setInputMask(QStringLiteral("HHHHHH"));
    m_background->setMaximumWidth(90);
    m_paletteButton = new QPushButton(tr("调色板文件(&L)…"));
    // Empties the loaded palette so colours are again chosen automatically.
    m_paletteClear = new QPushButton(tr("中位切分"));
    m_paletteName = new QLabel(tr("中位切分自动选色"));
    auto* colourLabel = new QLabel(tr("像素格式(&P):"));
    // The buddies give each label's Alt key to its control.
    colourLabel->setBuddy(m_colour);
    auto* orderLabel = new QLabel(tr("字节序(&B):"));
    orderLabel->setBuddy(m_byteOrder);
    auto* backgroundLabel = new QLabel(tr("背景色(&G):"));
    backgroundLabel->setBuddy(m_background);
    colourGrid->addWidget(colourLabel, 0, 0);
    colourGrid->addWidget(m_colour, 0, 1);
    colourGrid->addWidget(orderLabel, 0, 2);
    colourGrid->addWidget(m_byteOrder, 0, 3);
    colourGrid->addWidget(backgroundLabel, 1, 0);
    colourGrid->addWidget(m_background, 1, 1, Qt::AlignLeft);
    auto* paletteRow = new QHBoxLayout;
    paletteRow->addWidget(m_paletteButton);
    paletteRow->addWidget(m_paletteClear);
    paletteRow->addWidget(m_paletteName, 1);
    colourGrid->addLayout(paletteRow, 1, 2, 1, 2);
    // A colour picture converted before offers its settings again.
    if (const auto& source = theWorkspace().m_pictureSource; source && source->settings.colour != ColourFormat::None) {
        // Restores the colour format, byte order and background of the workspace's last picture,
        // but only when that picture used a colour format.
        m_colour->setCurrentIndex(m_colour->findData(int(source->settings.colour)));
        m_byteOrder->setCurrentIndex(source->settings.littleEndian ? 1 : 0);
        // Written as six upper-case hex digits with zero padding, so 0x00FF00 reads "00FF00".
        m_background->setText(QStringLiteral("%1").arg(source->settings.background, 6, 16, QLatin1Char('0')).toUpper());
    }

    auto* buttons = new QDialogButtonBox;
    // Kept as a member so that Convert() and OnConverted() can switch it off and on.
    m_ok = buttons->addButton(tr("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(views);
    layout->addWidget(modeBox);
    layout->addWidget(scaleBox);
    layout->addWidget(ruleBox);
    layout->addWidget(colourBox);
    layout->addWidget(buttons);

    // A dragged slider sends a burst of changes; one conversion per turn of the event loop.
    m_convertTimer.setSingleShot(true);
    // start() restarts a pending timer, so every change made before the event loop runs again ends
    // in a single Convert().
    m_convertTimer.setInterval(0);
    connect(&m_convertTimer, &QTimer::timeout, this, &CPictureConvertDialog::Convert);

    // idToggled fires for both the button turned off and the one turned on. Filtering on `on`
    // gives one call per switch.
    for (QButtonGroup* group : {m_mode, m_fit, m_rule})
        connect(group, &QButtonGroup::idToggled, this, [this](int, bool on) {
            if (on)
                OnSettingsChanged();
        });
    for (QCheckBox* box : {m_centre, m_smooth, m_negative})
        connect(box, &QCheckBox::toggled, this, &CPictureConvertDialog::OnSettingsChanged);
    // The two-way link does not loop, because setValue() emits nothing when the value is
    // unchanged.
    connect(m_threshold, &QSlider::valueChanged, m_thresholdValue, &QSpinBox::setValue);
    connect(m_thresholdValue, &QSpinBox::valueChanged, m_threshold, &QSlider::setValue);
    // Only the slider triggers a conversion; edits in the spin box reach it through the slider.
    connect(m_threshold, &QSlider::valueChanged, this, &CPictureConvertDialog::OnSettingsChanged);
    for (QComboBox* box : {m_colour, m_byteOrder})
        connect(box, &QComboBox::currentIndexChanged, this, &CPictureConvertDialog::OnSettingsChanged);
    // Fires on Return or loss of focus, not on every keystroke.
    connect(m_background, &QLineEdit::editingFinished, this, &CPictureConvertDialog::OnSettingsChanged);
    connect(m_paletteButton, &QPushButton::clicked, this, &CPictureConvertDialog::OnChoosePalette);
    connect(m_paletteClear, &QPushButton::clicked, this, [this] {
        m_palette.clear();
        m_paletteName->setText(tr("中位切分自动选色"));
        OnSettingsChanged();
    });
    // The job's results and progress arrive as signals; nothing here waits for them.
    connect(&m_job, &PictureConversionJob::finished, this, &CPictureConvertDialog::OnConverted);
    connect(&m_job, &PictureConversionJob::progress, this, &CPictureConvertDialog::OnProgress);

    // The first conversion is started directly rather than through the timer, and it also requests
    // the display copy.
    UpdateEnabledControls();
    Convert();
}

// Reads every control into PictureSettings. These are what Convert() passes to the job.
PictureSettings CPictureConvertDialog::settings() const
{
    PictureSettings s;
    s.dotWidth = m_dotWidth;
    s.dotHeight = m_dotHeight;
    s.mode = PictureMode(m_mode->checkedId());
    s.fit = PictureFit(m_fit->checkedId());
    s.centre = m_centre->isChecked();
    s.smooth = m_smooth->isChecked();
    s.rule = DotRule(m_rule->checkedId());
    s.threshold = m_threshold->value();
    s.negative = m_negative->isChecked();
    s.colour = ColourFormat(m_colour->currentData().toInt());
    // Dots use the workspace depth; every colour format is given 1.
    s.bitsPerPixel = s.colour == ColourFormat::None ? m_depth : 1;
    s.littleEndian = m_byteOrder->currentData().toBool();
    bool sound = false;
    // Any text that is not six valid hex digits becomes white. For example, "12AB" has length 4
    // and gives 0xFFFFFF.
    const unsigned background = m_background->text().toUInt(&sound, 16);
    s.background = sound && m_background->text().size() == 6 ? background : 0xFFFFFF;
    // The loaded palette is passed only to an indexed format with room for it. A 20-colour palette
    // fits an 8-bit format (256) but not a 4-bit one (16); in that case s.palette keeps its
    // default.
    if (isIndexed(s.colour) && m_palette.size() <= (std::size_t(1) << colourBits(s.colour)))
        s.palette = m_palette;
    return s;
}

// Loads saved settings into the controls, then runs one enable pass and one conversion.
void CPictureConvertDialog::setSettings(const PictureSettings& s)
{
    // While this is set, each control's change signal reaches OnSettingsChanged(), which returns
    // at once.
    m_settingControls = true;
    m_mode->button(int(s.mode))->setChecked(true);
    m_fit->button(int(s.fit))->setChecked(true);
    m_centre->setChecked(s.centre);
    m_smooth->setChecked(s.smooth);
    m_rule->button(int(s.rule))->setChecked(true);
    // The clamp keeps a stored threshold within the slider's range.
    m_threshold->setValue(std::clamp(s.threshold, 0, 255));
    m_negative->setChecked(s.negative);
    // A colour format missing from the list falls back to the first entry, plain dots.
    m_colour->setCurrentIndex(std::max(0, m_colour->findData(int(s.colour))));
    m_byteOrder->setCurrentIndex(s.littleEndian ? 1 : 0);
    // Only the low 24 bits are shown, always as six hex digits.
    m_background->setText(QStringLiteral("%1").arg(s.background & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper());
    // The palette is taken whole; settings() decides later whether it fits the chosen format.
    m_palette = s.palette;
    m_paletteName->setText(m_palette.empty() ? tr("中位切分自动选色")
                                             : tr("%1 色").arg(m_palette.size()));
    m_settingControls = false;
    UpdateEnabledControls();
    Convert();
}

PictureResult CPictureConvertDialog::result() const
{
    // The settings the dots were made with: 确定 is enabled only once they are the ones shown.
    return {m_path, m_converted, m_conversion};
}

// Enables or disables controls at once, but only queues the conversion.
void CPictureConvertDialog::OnSettingsChanged()
{
    if (m_settingControls)
        return;
    UpdateEnabledControls();
    m_convertTimer.start();
}

void CPictureConvertDialog::UpdateEnabledControls()
{
    // Scaling, centring and smoothing apply only to a single glyph; tiles do not use them.
    const bool glyph = m_mode->checkedId() == int(PictureMode::SingleGlyph);
    for (QAbstractButton* b : m_fit->buttons())
        b->setEnabled(glyph);
    m_centre->setEnabled(glyph);
    m_smooth->setEnabled(glyph);
    // Levels and colours are rounded or dithered; the single-dot rules mean nothing to them.
    const ColourFormat colour = ColourFormat(m_colour->currentData().toInt());
    // The threshold and text-pane rules need plain 1-bit dots.
    const bool dots = colour == ColourFormat::None && m_depth == 1;
    m_rule->button(int(DotRule::TextPane))->setEnabled(dots);
    m_rule->button(int(DotRule::Threshold))->setEnabled(dots);
    if (!dots && m_rule->checkedId() != int(DotRule::Dither))
        m_rule->button(int(DotRule::TextPane))->setChecked(true);
    const bool threshold = dots && m_rule->checkedId() == int(DotRule::Threshold);
    m_threshold->setEnabled(threshold);
    m_thresholdValue->setEnabled(threshold);
    // Byte order matters only for formats with pixels wider than a byte.
    m_byteOrder->setEnabled(isMultiByte(colour));
    // Every colour format except argb8888 and plain dots uses the background colour.
    m_background->setEnabled(colour != ColourFormat::None && colour != ColourFormat::Argb8888);
    m_paletteButton->setEnabled(isIndexed(colour));
    // The clear button is enabled only when a palette file has been loaded.
    m_paletteClear->setEnabled(isIndexed(colour) && !m_palette.empty());
    m_paletteName->setEnabled(isIndexed(colour));
}

void CPictureConvertDialog::OnChoosePalette()
{
    // An empty path means the file dialog was cancelled.
    const QString path = QFileDialog::getOpenFileName(this, tr("调色板文件"), QString(),
                                                      tr("调色板 (*.txt *.pal *.hex);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    const ColourFormat colour = ColourFormat(m_colour->currentData().toInt());
    std::string text, error;
    // encodeName gives the path in the local 8-bit encoding that readfile::read takes.
    const QByteArray name = QFile::encodeName(path);
    const readfile::Outcome read = readfile::read(std::string_view(name.constData(), std::size_t(name.size())), text,
                                                  {readfile::kTextMaxBytes, false, true});
    std::optional<Palette> palette;
    if (read.ok())
        palette = parsePalette(text, std::size_t(1) << colourBits(colour), error);
    else
        error = readfile::describe(read, name.toStdString());
    // Whether reading or parsing failed, a warning is shown and the previous palette stays.
    if (!palette) {
        kit::messageBox(this, tr("无法使用调色板 \"%1\": %2").arg(path, QString::fromStdString(error)),
                        kit::kAppTitle, QMessageBox::Warning);
        return;
    }
    m_palette = *palette;
    // The label shows the file name and the number of colours read.
    m_paletteName->setText(tr("%1 (%2 色)").arg(QFileInfo(path).fileName()).arg(m_palette.size()));
    OnSettingsChanged();
}

void CPictureConvertDialog::Convert()
{
    // Stopping the timer keeps a tick that is already pending from starting a second conversion of
    // the same settings.
    m_convertTimer.stop();
    // The picture itself is shown from the first conversion's copy of it.
    m_job.start(m_path, settings(), m_shownPicture ? QSize() : kPictureBoxSize - QSize(4, 4));
    // Stays off until OnConverted(), so 确定 never accepts a result the view is not showing.
    m_ok->setEnabled(false);
    m_summary->setText(tr("正在转换…"));
}

void CPictureConvertDialog::OnProgress(int percent)
{
    // The job reports its progress as a whole percentage.
    m_summary->setText(tr("正在转换… %1%").arg(percent));
}

void CPictureConvertDialog::OnConverted(const PictureJobResult& result)
{
    // Only the first result brings the picture's display copy; later results change only the dots.
    if (!m_shownPicture) {
        if (result.readFailed) {
            // Nothing to choose settings for: the caller reports why.
            m_readError = result.error;
            // A read failure on the first result closes the dialog, with the reason kept in
            // m_readError.
            reject();
            return;
        }
        m_shownPicture = true;
        // The display copy is fitted into the picture box with the same whole-pixel scaling.
        m_pictureBox->setPixmap(pictureForDisplay(result.display, kPictureBoxSize - QSize(4, 4)));
        m_pictureInfo->setText(tr("%1   %2×%3 像素")
                                   .arg(QFileInfo(m_path).fileName())
                                   .arg(result.pictureSize.width())
                                   .arg(result.pictureSize.height()));
    }
    // The conversion and its settings are stored together; result() hands out both.
    m_conversion = result.conversion;
    m_converted = result.settings;
    // The preview takes its colour format from the settings that produced the conversion, not from
    // the current controls.
    m_dotsView->setConversion(m_conversion, m_dotWidth, m_dotHeight, result.settings.colour);
    m_ok->setEnabled(result.ok());
    if (!result.ok()) {
        // On failure the job's error replaces the summary, and 确定 stays disabled.
        m_summary->setText(result.error);
        return;
    }
    // Tiles are summarised by their grid and tile count, and a single glyph by its size.
    if (result.settings.mode == PictureMode::Tiles)
        m_summary->setText(tr("%1 行 × %2 列, 共 %3 块 %4×%5")
                               .arg(m_conversion.grid.rows)
                               .arg(m_conversion.grid.columns)
                               .arg(m_conversion.tiles.size())
                               .arg(m_dotWidth)
                               .arg(m_dotHeight));
    else
        m_summary->setText(tr("1 个字 %1×%2").arg(m_dotWidth).arg(m_dotHeight));
    // Indexed formats also show how many colours the palette used.
    if (isIndexed(result.settings.colour))
        m_summary->setText(m_summary->text() + tr(", 调色板 %1 色").arg(m_conversion.palette.size()));
}
