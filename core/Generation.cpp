#include "core/Generation.h"

#include "core/BlockLayout.h"
#include "core/SafeFile.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

PixelImage::PixelImage(int width, int height, std::uint32_t fill)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(std::size_t(m_width) * std::size_t(m_height), fill)
{
}

std::vector<TextCell> splitCells(const std::string& gbkText)
{
    std::vector<TextCell> cells;
    cells.reserve(gbkText.size() / 2);
    std::size_t start = 0;
    for (int line = 0;; ++line) {
        const std::size_t cr = gbkText.find('\r', start);
        const std::size_t end = cr == std::string::npos ? gbkText.size() : cr;
        int column = 0;
        for (std::size_t p = start; p + 2 <= end; p += 2)
            cells.push_back({line, column++, {gbkText[p], gbkText[p + 1]}});
        if (cr == std::string::npos)
            break;
        // The byte after a CR is its LF and is skipped unlooked-at.
        start = std::min(cr + 2, gbkText.size());
    }
    return cells;
}

namespace {

// "abc1.txt" is 16 times the size of the dots; it goes to the file in pieces of about this.
constexpr std::size_t kPictureChunk = std::size_t(1) << 20;

// Row pointers of the H pixel rows of one text line, fetched once and shared by all its
// cells; null for rows outside the image.
std::vector<const std::uint32_t*> lineRows(const PixelSource& pixels, long long top, unsigned count)
{
    std::vector<const std::uint32_t*> rows(count, nullptr);
    for (unsigned y = 0; y < count; ++y) {
        const long long py = top + y;
        if (py >= 0 && py < pixels.height())
            rows[y] = pixels.row(int(py));
    }
    return rows;
}

#if defined(__SSE2__)
// Bit n set when pixel n of the four is a dot. Per colour byte, a saturating subtract of
// 229 leaves zero exactly when it is below 230; the alpha byte subtracts 255 and always
// leaves zero.
inline unsigned dotBits4(__m128i pixels)
{
    const __m128i over = _mm_subs_epu8(pixels, _mm_set1_epi32(int(0xFFE5E5E5u)));
    return unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(over, _mm_setzero_si128()))));
}
#endif

// Bit n of the result is set when pixel n of the eight is a dot: pixel[n][x] down a column.
inline unsigned dotBits(const std::uint32_t* const pixel[8], std::size_t x)
{
#if defined(__SSE2__)
    const auto at = [&](int n) { return int(pixel[n][x]); };
    return dotBits4(_mm_set_epi32(at(3), at(2), at(1), at(0))) |
           dotBits4(_mm_set_epi32(at(7), at(6), at(5), at(4))) << 4;
#else
    unsigned bits = 0;
    for (unsigned n = 0; n < 8; ++n)
        bits |= unsigned(isDotPixel(pixel[n][x])) << n;
    return bits;
#endif
}

// The same for eight neighbours along a row.
inline unsigned dotBits(const std::uint32_t* run)
{
#if defined(__SSE2__)
    const auto load = [](const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    return dotBits4(load(run)) | dotBits4(load(run + 4)) << 4;
#else
    unsigned bits = 0;
    for (unsigned n = 0; n < 8; ++n)
        bits |= unsigned(isDotPixel(run[n])) << n;
    return bits;
#endif
}

// Dot byte for each set of eight pixels (bit n: pixel n of the byte is a dot), with each
// pixel's bit taken from the block layout.
struct BytePacking {
    std::uint8_t byteOf[256];
    explicit BytePacking(const BlockLayout& layout)
    {
        const bool horizontal = layout.scan == ScanMode::Horizontal;
        for (unsigned bits = 0; bits < 256; ++bits) {
            std::uint8_t byte = 0;
            for (unsigned n = 0; n < 8; ++n)
                if (bits & (1u << n))
                    byte |= (horizontal ? layout.address(n, 0) : layout.address(0, n)).mask;
            byteOf[bits] = byte;
        }
    }
};

// Reads the W x H pixels whose left column is `left` into `block`. Pixels are taken eight
// at a time, the eight that share one byte (along a row when scanning horizontally, down a
// column when vertically); pixels outside the image are not dots. Where each byte goes
// comes from the block layout.
void readCell(const std::vector<const std::uint32_t*>& rows, long long imageWidth,
              const BlockLayout& layout, const BytePacking& packing, long long left,
              std::uint8_t* block)
{
    // Columns of the cell that lie inside the image.
    const long long xBegin = std::clamp(-left, 0LL, (long long)layout.width);
    const long long xEnd = std::clamp(imageWidth - left, xBegin, (long long)layout.width);
    const auto inside = [&](long long x) { return x >= xBegin && x < xEnd; };
    if (xBegin == xEnd) {
        // Wholly beyond the image: blank, and no row pointer is ever offset past its row.
        std::fill_n(block, layout.blockBytes(), std::uint8_t(0));
        return;
    }

    if (layout.scan == ScanMode::Horizontal) {
        for (unsigned y = 0; y < layout.height; ++y) {
            const std::uint32_t* row = rows[y] ? rows[y] + left : nullptr;
            for (unsigned x0 = 0; x0 < layout.width; x0 += 8) {
                unsigned bits = 0;
                if (row && inside(x0) && inside(x0 + 7)) {
                    bits = dotBits(row + x0);
                } else if (row) {
                    for (unsigned n = 0; n < 8; ++n)
                        if (inside(x0 + n))
                            bits |= unsigned(isDotPixel(row[x0 + n])) << n;
                }
                block[layout.address(x0, y).byteIndex] = packing.byteOf[bits];
            }
        }
        return;
    }
    // A row outside the image is read from a white column, so the eight rows of a byte
    // are always read the same way.
    std::vector<std::uint32_t> white;
    for (unsigned y0 = 0; y0 < layout.height; y0 += 8) {
        const std::uint32_t* group[8];
        for (unsigned n = 0; n < 8; ++n) {
            if (rows[y0 + n]) {
                group[n] = rows[y0 + n] + left;
            } else {
                if (white.empty())
                    white.assign(layout.width, 0xFFFFFFFFu);
                group[n] = white.data();
            }
        }
        for (unsigned x = 0; x < layout.width; ++x) {
            const unsigned bits = inside(x) ? dotBits(group, x) : 0;
            block[layout.address(x, y0).byteIndex] = packing.byteOf[bits];
        }
    }
}

// The 16 bytes of "■"/"□" that show one dot byte, first pixel first.
struct PictureTable {
    char text[2][256][16];
    PictureTable()
    {
        for (int reversed = 0; reversed < 2; ++reversed)
            for (int v = 0; v < 256; ++v)
                for (int n = 0; n < 8; ++n) {
                    const int bit = reversed ? n : 7 - n;
                    const bool dot = (v >> bit) & 1;
                    text[reversed][v][2 * n] = '\xA1';
                    text[reversed][v][2 * n + 1] = dot ? '\xF6' : '\xF5';
                }
    }
};

// Appends the "abc1.txt" picture of one block. Bytes are stored in scan order (rows for
// horizontal, columns for vertical) with the first pixel of each byte in bit 7, or bit 0
// when reversed, so walking the bytes in order reproduces the scan; a scan line of W (or H)
// pixels is W / 8 bytes.
std::size_t bytesPerScanLine(const BlockLayout& layout)
{
    return (layout.scan == ScanMode::Horizontal ? layout.width : layout.height) / 8;
}

// Size of one cell's picture: two bytes a pixel and CR LF a scan line.
std::size_t pictureSize(const BlockLayout& layout)
{
    return layout.blockBytes() * 16 + layout.blockBytes() / bytesPerScanLine(layout) * 2;
}

void appendPicture(std::string& out, const std::uint8_t* block, const BlockLayout& layout)
{
    static const PictureTable table;
    const auto& symbols = table.text[layout.reverseBits ? 1 : 0];
    const std::size_t perLine = bytesPerScanLine(layout);
    const std::size_t lines = layout.blockBytes() / perLine;
    const std::size_t start = out.size();
    out.resize(start + pictureSize(layout));
    char* p = out.data() + start;
    for (std::size_t line = 0; line < lines; ++line) {
        for (std::size_t i = 0; i < perLine; ++i, p += 16)
            std::memcpy(p, symbols[*block++], 16);
        *p++ = '\r';
        *p++ = '\n';
    }
}

} // namespace

GenerationOutcome generate(GlyphWorkspace& ws, const std::string& gbkText, int cx, int cy,
                           const PixelSource& pixels, const std::filesystem::path& dir)
{
    GenerationOutcome outcome;
    AtomicFileWriter dotFile(dir / "dot.bin");
    AtomicFileWriter pictureFile(dir / "abc1.txt");

    if (!gbkText.empty()) {
        const BlockLayout layout = BlockLayout::of(ws);
        const std::size_t blockBytes = layout.blockBytes();
        const std::vector<TextCell> cells = splitCells(gbkText);
        const BytePacking packing(layout);

        // Reuse the previous buffer's memory: regenerating is the common case.
        std::vector<std::uint8_t> all = std::move(ws.m_allDots);
        all.assign(cells.size() * blockBytes, 0);
        const std::size_t cellPicture = pictureSize(layout);
        std::string picture;
        picture.reserve(std::min(cells.size(), kPictureChunk / cellPicture + 1) * cellPicture);
        std::vector<const std::uint32_t*> rows;
        for (std::size_t k = 0; k < cells.size(); ++k) {
            if (k == 0 || cells[k].line != cells[k - 1].line)
                rows = lineRows(pixels, (long long)cells[k].line * cy, layout.height);
            std::uint8_t* block = all.data() + k * blockBytes;
            readCell(rows, pixels.width(), layout, packing, (long long)cells[k].column * cx, block);
            appendPicture(picture, block, layout);
            if (picture.size() >= kPictureChunk) {
                pictureFile.append(picture);
                picture.clear();
            }
        }
        pictureFile.append(picture);
        dotFile.append({reinterpret_cast<const char*>(all.data()), all.size()});

        ws.m_generated = true;
        ws.m_currentDots.assign(blockBytes, 0);
        if (!cells.empty())
            std::copy_n(all.begin(), blockBytes, ws.m_currentDots.begin());
        ws.m_allDots = std::move(all);
        ws.m_allDotsBlockSize = blockBytes;
        ws.m_charCount = std::int32_t(cells.size());
        ws.m_currentIndex = 0;
        outcome.generated = true;
    }

    appendError(outcome.fileError, dotFile.commit());
    appendError(outcome.fileError, pictureFile.commit());
    return outcome;
}

GenerationOutcome generate(GlyphWorkspace& ws, const std::string& gbkText, std::int64_t cx,
                           std::int64_t cy, WindowSource& windows, const std::filesystem::path& dir)
{
    GenerationOutcome outcome;
    AtomicFileWriter dotFile(dir / "dot.bin");
    AtomicFileWriter pictureFile(dir / "abc1.txt");

    if (!gbkText.empty()) {
        const BlockLayout layout = BlockLayout::of(ws);
        const std::size_t blockBytes = layout.blockBytes();
        const std::vector<TextCell> cells = splitCells(gbkText);
        const BytePacking packing(layout);

        std::vector<std::uint8_t> all = std::move(ws.m_allDots);
        all.assign(cells.size() * blockBytes, 0);
        const std::size_t cellPicture = pictureSize(layout);
        std::string picture;
        picture.reserve(std::min(cells.size(), kPictureChunk / cellPicture + 1) * cellPicture);
        std::vector<const std::uint32_t*> rows(layout.height);
        for (std::size_t k = 0; k < cells.size(); ++k) {
            // Each window is exactly the cell's W x H, so the cell is read from its left edge.
            const WindowSource::Window w =
                windows.window(cells[k].column * cx, cells[k].line * cy, layout.width, layout.height);
            for (unsigned y = 0; y < layout.height; ++y)
                rows[y] = w.pixels + y * w.stride;
            std::uint8_t* block = all.data() + k * blockBytes;
            readCell(rows, layout.width, layout, packing, 0, block);
            appendPicture(picture, block, layout);
            if (picture.size() >= kPictureChunk) {
                pictureFile.append(picture);
                picture.clear();
            }
        }
        pictureFile.append(picture);
        dotFile.append({reinterpret_cast<const char*>(all.data()), all.size()});

        ws.m_generated = true;
        ws.m_currentDots.assign(blockBytes, 0);
        if (!cells.empty())
            std::copy_n(all.begin(), blockBytes, ws.m_currentDots.begin());
        ws.m_allDots = std::move(all);
        ws.m_allDotsBlockSize = blockBytes;
        ws.m_charCount = std::int32_t(cells.size());
        ws.m_currentIndex = 0;
        outcome.generated = true;
    }

    appendError(outcome.fileError, dotFile.commit());
    appendError(outcome.fileError, pictureFile.commit());
    return outcome;
}
