#include "core/Generation.h"

#include "core/BlockLayout.h"
#include "core/SafeFile.h"

#include <algorithm>
#include <cstring>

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

// Reads the W x H pixels whose left column is `left` into `block` (zero on entry).
// Pixels outside the image stay 0.
void readCell(const std::vector<const std::uint32_t*>& rows, long long imageWidth,
              const BlockLayout& layout, long long left, std::uint8_t* block)
{
    const long long xBegin = std::clamp(-left, 0LL, (long long)layout.width);
    const long long xEnd = std::clamp(imageWidth - left, xBegin, (long long)layout.width);
    for (unsigned y = 0; y < layout.height; ++y) {
        if (!rows[y])
            continue;
        const std::uint32_t* row = rows[y] + left;
        for (long long x = xBegin; x < xEnd; ++x) {
            const DotAddress a = layout.address(unsigned(x), y);
            block[a.byteIndex] |= std::uint8_t(a.mask & -std::uint8_t(isDotPixel(row[x])));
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
void appendPicture(std::string& out, const std::uint8_t* block, const BlockLayout& layout)
{
    static const PictureTable table;
    const auto& symbols = table.text[layout.reverseBits ? 1 : 0];
    const std::size_t perLine = (layout.scan == ScanMode::Horizontal ? layout.width : layout.height) / 8;
    const std::size_t lines = layout.blockBytes() / perLine;
    const std::size_t start = out.size();
    out.resize(start + lines * (perLine * 16 + 2));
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

        std::vector<std::uint8_t> all(cells.size() * blockBytes, 0);
        std::string picture;
        std::vector<const std::uint32_t*> rows;
        for (std::size_t k = 0; k < cells.size(); ++k) {
            if (k == 0 || cells[k].line != cells[k - 1].line)
                rows = lineRows(pixels, (long long)cells[k].line * cy, layout.height);
            std::uint8_t* block = all.data() + k * blockBytes;
            readCell(rows, pixels.width(), layout, (long long)cells[k].column * cx, block);
            appendPicture(picture, block, layout);
            if (picture.size() >= (1u << 20)) {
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
