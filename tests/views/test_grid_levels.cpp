// The dot grid at more than 1 bit a pixel: each dot in the colour of its level (a colour
// picture's pixels in their own colours), the palette beside the grid, clicks that set the
// palette's level or colour and right clicks that clear; the animation and the printed page
// show the same.
#include "test_grid_support.h"

#include "core/BlockLayout.h"
#include "kit/CommandIds.h"
#include "views/GridPainter.h"
#include "views/LevelPalette.h"

#include <QPainter>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace {

constexpr QRgb Cell = 0xffc8c8ffu;
constexpr QRgb Dot = 0xff323232u;
constexpr QRgb White = 0xffffffffu;

// A shown view on a 256-unit canvas, switched to `dots` x `dots` at `bits` bits a pixel.
struct Grid {
    Grid(unsigned dots, unsigned bits)
    {
        frame = std::make_unique<RecordingFrame>(ws);
        frame->show();
        view = frame->view;
        view->OnInitialUpdate();
        ws.setBitsPerPixel(bits);
        ws.setDotSize(dots, dots);
        view->DepthChanged();
    }
    // The device pixel at the middle of dot (x, y).
    QPoint middleOf(unsigned x, unsigned y) const
    {
        const int cell = 256 / int(ws.m_dotWidth);
        return view->screenMapping().toDevice(QPoint(int(x) * cell + cell / 2, int(y) * cell + cell / 2));
    }
    std::uint32_t level(unsigned x, unsigned y) const { return BlockLayout::of(ws).level(ws.m_currentDots.data(), x, y); }
    void setLevel(unsigned x, unsigned y, std::uint32_t v) { BlockLayout::of(ws).setLevel(ws.m_currentDots.data(), x, y, v); }

    GlyphWorkspace ws;
    std::unique_ptr<RecordingFrame> frame;
    CTestView* view = nullptr;
};

// A colour picture's 4 x 4 glyph in `format`, at 64 units a cell on the 256-unit canvas.
struct ColourGrid : Grid {
    ColourGrid(ColourFormat format, Palette palette = {})
        : Grid(16, 1)
    {
        PictureSettings s;
        s.colour = format;
        ws.m_pictureSource = PictureSource{"picture.png", s, 1};
        ws.m_palette = std::move(palette);
        ws.setDotSize(4, 4);
        view->OnUpdate();
    }
    QPoint middleOf(unsigned x, unsigned y) const
    {
        return view->screenMapping().toDevice(QPoint(int(x) * 64 + 32, int(y) * 64 + 32));
    }
};

void rightClick(CTestView* view, QPoint p)
{
    sendMouse(view, QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
    sendMouse(view, QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
}

} // namespace

class GridLevelsTest : public QObject {
    Q_OBJECT
private slots:
    void levelsShowInTheirColours()
    {
        // Cells of 16 units: outlined, each dot filled with its level's colour.
        Grid g(16, 4);
        g.setLevel(0, 0, 15);
        g.setLevel(1, 0, 5);
        g.setLevel(2, 0, 1);
        const QImage pic = clientPicture(g.view);
        QCOMPARE(pic.pixel(g.middleOf(0, 0)), Dot);
        QCOMPARE(pic.pixel(g.middleOf(1, 0)), qRgb(150, 150, 187)); // a third of the way to the dot colour
        QCOMPARE(pic.pixel(g.middleOf(2, 0)), qRgb(190, 190, 242));
        QCOMPARE(pic.pixel(g.middleOf(3, 0)), Cell);
        // What the view says it shows is what it shows, outlines and background included.
        for (unsigned k = 0; k < g.ws.m_currentDots.size(); ++k)
            g.ws.m_currentDots[k] = std::uint8_t(k * 37 + 11);
        const QImage all = clientPicture(g.view);
        int wrong = 0;
        for (int y = 0; y < all.height(); y += 3)
            for (int x = 0; x < all.width(); x += 3)
                wrong += all.pixel(x, y) != g.view->colourAtClient({x, y});
        QCOMPARE(wrong, 0);

        // At the start-up zoom the cells are too small for outlines: the levels still show.
        Grid solid(128, 2);
        solid.setLevel(5, 5, 2);
        QCOMPARE(clientPicture(solid.view).pixel(solid.middleOf(5, 5)), grid::levelColour(2, 3));
        QCOMPARE(grid::levelColour(2, 3), qRgb(100, 100, 119));
    }

    void clicksSetThePalettesLevelAndRightClicksClear()
    {
        Grid g(16, 4);
        g.view->onCommand(cmd::EditDots);
        QVERIFY(g.view->levelPalette()->isVisible());
        QCOMPARE(g.view->levelPalette()->level(), 15u); // full to begin with
        g.view->levelPalette()->setLevel(7);
        leftClick(g.view, g.middleOf(3, 2));
        QCOMPARE(g.level(3, 2), 7u);
        QCOMPARE(g.frame->refreshes, std::vector<int>{REFRESH_AFTER_EDIT});
        g.view->levelPalette()->setLevel(12);
        leftClick(g.view, g.middleOf(3, 2)); // a dot takes the new level, it does not go off
        QCOMPARE(g.level(3, 2), 12u);
        // The row's bytes: pixels 2 and 3 of row 2 share byte 1 of its eight.
        QCOMPARE(g.ws.m_currentDots[2 * 8 + 1], 0x0C);
        rightClick(g.view, g.middleOf(3, 2));
        QCOMPARE(g.level(3, 2), 0u);
        QVERIFY(g.view->editMode()); // still editing
        QCOMPARE(g.frame->refreshes.size(), std::size_t(3));
        // Off the grid a right click leaves edit mode, as ever.
        rightClick(g.view, {2, 2});
        QVERIFY(!g.view->editMode());
        QCOMPARE(g.frame->refreshes.size(), std::size_t(3));
    }

    void thePaletteStandsBesideTheGridOnlyAboveOneBit()
    {
        Grid g(16, 1);
        QVERIFY(!g.view->levelPalette()->isVisible());
        const int fullWidth = g.view->viewport()->width();
        g.ws.setBitsPerPixel(2);
        g.view->DepthChanged();
        QVERIFY(g.view->levelPalette()->isVisible());
        QCOMPARE(g.view->viewport()->width(), fullWidth - LevelPalette::kWidth);
        LevelPalette* palette = g.view->levelPalette();
        QCOMPARE(palette->shownLevels(), (std::vector<unsigned>{0, 1, 2, 3}));
        QTest::mouseClick(palette, Qt::LeftButton, {}, palette->swatchRect(1).center());
        QCOMPARE(palette->level(), 1u);

        // 8 bits: sixteen levels 17 apart, and the wheel reaches the rest.
        g.ws.setBitsPerPixel(8);
        g.view->DepthChanged();
        QCOMPARE(palette->level(), 255u);
        QCOMPARE(palette->shownLevels().size(), std::size_t(16));
        QCOMPARE(palette->shownLevels()[1], 17u);
        QWheelEvent wheel(QPointF(5, 5), palette->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, 240), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(palette, &wheel);
        QCOMPARE(palette->level(), 253u);

        g.ws.setBitsPerPixel(1);
        g.view->OnUpdate(); // a depth chosen elsewhere is followed at the next update
        QVERIFY(!g.view->levelPalette()->isVisible());
        QCOMPARE(g.view->viewport()->width(), fullWidth);
    }

    void colourPicturesShowTheirColours()
    {
        // rgb565, high byte first: red, white, black, a blue of 5 bits' top step; the rest 0.
        ColourGrid g(ColourFormat::Rgb565);
        QCOMPARE(g.ws.m_currentDots.size(), std::size_t(32));
        const std::uint8_t row0[] = {0xF8, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x10};
        std::copy(std::begin(row0), std::end(row0), g.ws.m_currentDots.begin());
        const QImage pic = clientPicture(g.view);
        QCOMPARE(pic.pixel(g.middleOf(0, 0)), qRgb(255, 0, 0));
        QCOMPARE(pic.pixel(g.middleOf(1, 0)), White);
        QCOMPARE(pic.pixel(g.middleOf(2, 0)), qRgb(0, 0, 0));
        QCOMPARE(pic.pixel(g.middleOf(3, 0)), qRgb(0, 0, 132)); // 16 of 31 widened
        QCOMPARE(pic.pixel(g.middleOf(3, 3)), qRgb(0, 0, 0));

        // Indices show their palette's entries; argb8888 lays its alpha over the cell colour
        // and a wholly transparent pixel is an empty cell.
        ColourGrid indexed(ColourFormat::Index2, {0x112233, 0x00FF00, 0xFF00FF});
        indexed.ws.m_currentDots[0] = 0x1B; // 0 1 2 3: the last past the palette's end
        const QImage ipic = clientPicture(indexed.view);
        QCOMPARE(ipic.pixel(indexed.middleOf(0, 0)), qRgb(0x11, 0x22, 0x33));
        QCOMPARE(ipic.pixel(indexed.middleOf(1, 0)), qRgb(0, 255, 0));
        QCOMPARE(ipic.pixel(indexed.middleOf(2, 0)), qRgb(255, 0, 255));
        QCOMPARE(ipic.pixel(indexed.middleOf(3, 0)), qRgb(0, 0, 0));
        ColourGrid argb(ColourFormat::Argb8888);
        const std::uint8_t half[] = {0x80, 0x00, 0x00, 0x00};
        std::copy(std::begin(half), std::end(half), argb.ws.m_currentDots.begin());
        const QImage apic = clientPicture(argb.view);
        QCOMPARE(apic.pixel(argb.middleOf(0, 0)), qRgb(100, 100, 127)); // black at 128/255 over (200, 200, 255)
        QCOMPARE(apic.pixel(argb.middleOf(1, 0)), Cell);
    }

    void colourEditsSetThePalettesColourEvenOnWhite()
    {
        ColourGrid g(ColourFormat::Rgb565);
        std::fill(g.ws.m_currentDots.begin(), g.ws.m_currentDots.end(), 0xFF); // all white
        LevelPalette* palette = g.view->levelPalette();
        QVERIFY(palette->isVisible());
        QCOMPARE(palette->colourFormat(), ColourFormat::Rgb565);
        QCOMPARE(palette->shownLevels().size(), std::size_t(16));
        QCOMPARE(palette->level(), 0xFFFFu); // white, the last
        QCOMPARE(palette->swatchColour(0xF800), qRgb(255, 0, 0));
        palette->setLevel(0xF800);
        g.view->onCommand(cmd::EditDots);
        leftClick(g.view, g.middleOf(1, 2)); // a white pixel is a pixel, not an outline
        QCOMPARE(g.ws.m_currentDots[2 * 8 + 2], 0xF8);
        QCOMPARE(g.ws.m_currentDots[2 * 8 + 3], 0x00);
        // A right click gives the picture's background back: white by default, here blue.
        rightClick(g.view, g.middleOf(1, 2));
        QCOMPARE(g.ws.m_currentDots[2 * 8 + 2], 0xFF);
        QCOMPARE(g.ws.m_currentDots[2 * 8 + 3], 0xFF);
        g.ws.m_pictureSource->settings.background = 0x0000FF;
        rightClick(g.view, g.middleOf(2, 2));
        QCOMPARE(g.ws.m_currentDots[2 * 8 + 4], 0x00);
        QCOMPARE(g.ws.m_currentDots[2 * 8 + 5], 0x1F);
        QCOMPARE(g.frame->refreshes.size(), std::size_t(3));
        // The white outline between cells is still no pixel.
        const QPoint outline = g.view->screenMapping().toDevice(QPoint(64, 32));
        leftClick(g.view, outline);
        QCOMPARE(g.frame->refreshes.size(), std::size_t(3));

        // An indexed picture offers its palette's entries; a grey one its levels, black to white.
        ColourGrid indexed(ColourFormat::Index4, {0x000000, 0xFF0000, 0x0000FF});
        QCOMPARE(indexed.view->levelPalette()->shownLevels(), (std::vector<std::uint32_t>{0, 1, 2}));
        QCOMPARE(indexed.view->levelPalette()->swatchColour(2), qRgb(0, 0, 255));
        // Two colours of one bit are chosen from as well: a click sets the entry, whatever
        // its colour.
        ColourGrid two(ColourFormat::Index1, {0xFFFFFF, 0x000000});
        QVERIFY(two.view->levelPalette()->isVisible());
        two.view->levelPalette()->setLevel(1);
        two.view->onCommand(cmd::EditDots);
        leftClick(two.view, two.middleOf(1, 0));
        QCOMPARE(two.ws.m_currentDots[0], 0x40);
        leftClick(two.view, two.middleOf(1, 0)); // black stays black
        QCOMPARE(two.ws.m_currentDots[0], 0x40);
        rightClick(two.view, two.middleOf(1, 0)); // white, the background
        QCOMPARE(two.ws.m_currentDots[0], 0x00);
        ColourGrid grey(ColourFormat::Gray2);
        QCOMPARE(grey.view->levelPalette()->shownLevels(), (std::vector<std::uint32_t>{0, 1, 2, 3}));
        QCOMPARE(grey.view->levelPalette()->swatchColour(1), qRgb(85, 85, 85));
        // Back to text at 1 bit: no palette.
        grey.ws.m_pictureSource.reset();
        grey.ws.setDotSize(16, 16);
        grey.view->OnUpdate();
        QVERIFY(!grey.view->levelPalette()->isVisible());
    }

    void animationAndPrintingShowLevelsAndColours()
    {
        // A level of 4 bits moved one cell right by the animation shows its colour there.
        Grid g(16, 4);
        g.setLevel(0, 0, 5);
        clientPicture(g.view); // the step comes from the canvas the last paint drew
        g.view->MoveRight();
        for (int tick = 0; tick < 16; ++tick) // 256 / 16 / 8 = 2 units a tick
            g.view->OnTimer(2);
        QCOMPARE(g.view->offset(), QPoint(32, 0));
        QImage moved = clientPicture(g.view);
        QCOMPARE(moved.pixel(g.middleOf(2, 0)), qRgb(150, 150, 187));
        QCOMPARE(moved.pixel(g.middleOf(0, 0)), Cell);
        g.view->StopMoving();

        // The printed page: the canvas on 512 x 512 pixels, cells of 32.
        QImage page(512, 512, QImage::Format_RGB32);
        {
            QPainter p(&page);
            g.view->ResetPosition();
            g.view->PrintPage(p, page.size());
        }
        QCOMPARE(page.pixel(16, 16), qRgb(150, 150, 187));
        QCOMPARE(page.pixel(48, 16), Cell);

        ColourGrid c(ColourFormat::Rgb332);
        c.ws.m_currentDots[1] = 0x1C; // pixel (1, 0) green
        QImage colourPage(512, 512, QImage::Format_RGB32);
        {
            QPainter p(&colourPage);
            c.view->PrintPage(p, colourPage.size());
        }
        QCOMPARE(colourPage.pixel(192, 64), qRgb(0, 255, 0)); // cells of 128 pixels
        QCOMPARE(colourPage.pixel(64, 64), qRgb(0, 0, 0));
    }
};

QTEST_MAIN(GridLevelsTest)
#include "test_grid_levels.moc"
