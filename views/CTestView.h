#pragma once

#include "core/ColourFormat.h"
#include "kit/CommandTarget.h"
#include "views/CZoomView.h"
#include "views/GridPainter.h"

#include <QBasicTimer>
#include <QImage>

#include <array>
#include <span>

class GlyphWorkspace;
class LevelPalette;
class QPrinter;

// The dot grid view: the current character magnified as cells and dots, dot editing,
// browsing through the characters of the last generation, the scan and format commands,
// the scrolling animation and printing. It keeps no dots of its own: every paint reads
// the workspace's current block and every edit writes into it.
class CTestView : public CZoomView, public CommandMap<CTestView> {
    Q_OBJECT
public:
    explicit CTestView(QWidget* parent = nullptr);
    // A view on another workspace than the program's (tests, tools).
    explicit CTestView(GlyphWorkspace& workspace, QWidget* parent = nullptr);
    ~CTestView() override;

    static std::span<const CommandEntry<CTestView>> commandTable();

    // Runs at start-up and for each new document: takes the canvas from the dot size.
    void OnInitialUpdate();
    // Something the view shows changed: repaint the client area.
    void OnUpdate();
    // The bits a pixel changed: at more than 1 the level palette stands beside the grid.
    void DepthChanged();

    // The scrolling animation; the shortcut bar calls these directly.
    void MoveLeft();
    void MoveRight();
    void MoveUp();
    void MoveDown();
    void StopMoving();
    void ResetPosition();
    // One tick of animation timer `id` (1 left, 2 right, 3 up, 4 down).
    void OnTimer(int id);

    // Commands.
    void OnZoomInTool();
    void OnZoomOutTool();
    void OnZoomFit();
    void OnEditMode();
    void OnFirst();
    void OnPrevious();
    void OnNext();
    void OnLast();
    void OnScanHorizontal();
    void OnScanVertical();
    void OnScanPage();
    void OnScanBand();
    void OnFormatA51();
    void OnFormatC51();
    void OnToggleDataPane();
    void OnFilePrint();
    void OnFilePrintPreview();

    // Draws the page as printing does: the whole canvas fills `pagePixels` with its
    // aspect kept. `painter` paints in device pixels of the page.
    void PrintPage(QPainter& painter, QSize pagePixels);
    void PrintTo(QPrinter& printer);

    // The colour the view shows at client point `p`.
    QRgb colourAtClient(QPoint p) const;
    // The levels an edit click sets at more than 1 bit a pixel; shown only then.
    LevelPalette* levelPalette() const { return m_palette; }

    // State, for the frame and tests.
    bool editMode() const { return m_editMode; }
    bool zoomInToolChosen() const { return m_zoomInTool; }
    bool zoomOutToolChosen() const { return m_zoomOutTool; }
    bool canFirst() const { return m_canFirst; }
    bool canPrevious() const { return m_canPrevious; }
    bool canNext() const { return m_canNext; }
    bool canLast() const { return m_canLast; }
    bool canLeft() const { return m_canLeft; }
    bool canRight() const { return m_canRight; }
    bool canUp() const { return m_canUp; }
    bool canDown() const { return m_canDown; }
    QPoint offset() const { return {m_offsetX, m_offsetY}; }
    QSize drawnExtent() const { return m_drawnExtent; }
    // Which animation direction (1 to 4) is running, 0 for none.
    int runningTimer() const;

protected:
    void OnDraw(QPainter& painter, const zoom::Mapping& mapping, const QRect& deviceClip) override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Update handlers that show one flag as the enabled state or the check mark.
    template <bool CTestView::*Flag>
    void enabledBy(CommandState& state) { state.enabled = this->*Flag; }
    template <bool CTestView::*Flag>
    void checkedBy(CommandState& state) { state.checked = this->*Flag; }
    void updateScanHorizontal(CommandState& state);
    void updateScanVertical(CommandState& state);
    void updateScanPage(CommandState& state);
    void updateScanBand(CommandState& state);
    void updateFormatA51(CommandState& state);
    void updateFormatC51(CommandState& state);

    enum class Browse { First, Previous, Next, Last };
    void browse(Browse step);
    void chooseZoomTool(bool& flag, ZoomTool tool, const QString& prompt);
    void startMoving(int id);
    // The dot edit of a left click (at more than 1 bit, the palette's level; `clear`: the
    // empty level, a right click's); false when the click met white and must go no further.
    bool editDotAt(QPoint clientPoint, bool clear = false);
    void layoutPalette();
    void requestRefresh(int code);
    // The grid as the workspace has it now: its layout, the animation's shift, a colour
    // picture's format and palette.
    grid::Geometry geometry(const zoom::Mapping& mapping) const;
    const std::uint8_t* currentBlock() const;
    // Whether an edit click sets a value chosen in the palette (levels, a colour picture's
    // pixels) rather than switching a dot.
    bool editsValues() const;
    // What a right click in edit mode sets a pixel of more than 1 bit to.
    std::uint32_t clearedValue() const;

    GlyphWorkspace& m_ws;

    bool m_editMode = false;
    bool m_zoomInTool = false;
    bool m_zoomOutTool = false;
    bool m_canFirst = false;
    bool m_canPrevious = false;
    bool m_canNext = true;
    bool m_canLast = true;
    QSize m_drawnExtent{0, 0};
    QSize m_savedExtent{0, 0};
    int m_offsetY = 0;
    int m_offsetX = 0;
    bool m_canLeft = true;
    bool m_canRight = true;
    bool m_canUp = true;
    bool m_canDown = true;

    // Animation timers by direction: m_moveTimers[id - 1] drives timer id.
    std::array<QBasicTimer, 4> m_moveTimers;
    // Off-screen picture of the area being painted, kept between paints.
    QImage m_backBuffer;
    LevelPalette* m_palette = nullptr;
    // What the palette beside the grid was last set up for.
    struct PaletteChoices {
        unsigned bits = 1;
        ColourFormat colour = ColourFormat::None;
        Palette palette;
        bool operator==(const PaletteChoices&) const = default;
    };
    PaletteChoices m_paletteFor;
    // A right click cleared a level: its release leaves the edit mode on.
    bool m_rightCleared = false;
};
