#include "core/Generation.h"

#include "core/BlockLayout.h"
#include "core/DotPicture.h"
#include "core/SafeFile.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

PixelImage::PixelImage(int width, int height, std::uint32_t fill)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(std::size_t(m_width) * std::size_t(m_height), fill)
{
}

namespace {

// Row pointers of the H pixel rows of one text line, fetched once and shared by all its
// cells; null for rows outside the image.
void lineRows(const PixelSource& pixels, long long top, std::vector<const std::uint32_t*>& rows)
{
    for (std::size_t y = 0; y < rows.size(); ++y) {
        const long long py = top + (long long)y;
        rows[y] = py >= 0 && py < pixels.height() ? pixels.row(int(py)) : nullptr;
    }
}

#if defined(__SSE2__)
// Per 32-bit lane all ones when the pixel is a dot. Per colour byte, a saturating subtract of
// 229 leaves zero exactly when it is below 230; the alpha byte subtracts 255 and always
// leaves zero.
inline __m128i dotLanes(__m128i pixels)
{
    const __m128i over = _mm_subs_epu8(pixels, _mm_set1_epi32(int(0xFFE5E5E5u)));
    return _mm_cmpeq_epi32(over, _mm_setzero_si128());
}

inline __m128i load4(const std::uint32_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
#endif

// Bit n of the result is set when pixel n of the eight is a dot: pixel[n][x] down a column.
inline unsigned dotBits(const std::uint32_t* const pixel[8], std::size_t x)
{
    unsigned bits = 0;
    for (unsigned n = 0; n < 8; ++n)
        bits |= unsigned(isDotPixel(pixel[n][x])) << n;
    return bits;
}

// The same for eight neighbours along a row.
inline unsigned dotBits(const std::uint32_t* run)
{
#if defined(__SSE2__)
    const auto bits4 = [](__m128i lanes) { return unsigned(_mm_movemask_ps(_mm_castsi128_ps(lanes))); };
    return bits4(dotLanes(load4(run))) | bits4(dotLanes(load4(run + 4))) << 4;
#else
    unsigned bits = 0;
    for (unsigned n = 0; n < 8; ++n)
        bits |= unsigned(isDotPixel(run[n])) << n;
    return bits;
#endif
}

#if defined(__SSE2__)
// Bit n of the result is set when pixel n of the sixteen along a row is a dot: the lanes'
// answers narrowed to one byte a pixel and gathered at once.
inline unsigned dotBits16(const std::uint32_t* run)
{
    const __m128i low = _mm_packs_epi32(dotLanes(load4(run)), dotLanes(load4(run + 4)));
    const __m128i high = _mm_packs_epi32(dotLanes(load4(run + 8)), dotLanes(load4(run + 12)));
    return unsigned(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
}
#endif

// Dot byte for each set of eight pixels (bit n: pixel n of the group is a dot), with each
// pixel's bit taken from the block layout, and for a group of k dots the bits that inversion
// flips (none when not inverted; never the padding bits). `whole` is the byte of a group of
// eight, flip included.
struct BytePacking {
    std::uint8_t byteOf[256];
    std::uint8_t whole[256];
    std::uint8_t flip[9];
    std::uint8_t mask[8];
#if defined(__SSE2__)
    __m128i maskLanes[8]; // mask[n] in every 32-bit lane
#endif
    explicit BytePacking(const BlockLayout& layout)
    {
        for (unsigned n = 0; n < 8; ++n) {
            mask[n] = layout.maskOf(n);
#if defined(__SSE2__)
            maskLanes[n] = _mm_set1_epi32(mask[n]);
#endif
        }
        for (unsigned k = 0; k <= 8; ++k)
            flip[k] = layout.invert ? layout.usedBits(k) : 0;
        for (unsigned bits = 0; bits < 256; ++bits) {
            std::uint8_t byte = 0;
            for (unsigned n = 0; n < 8; ++n)
                if (bits & (1u << n))
                    byte |= mask[n];
            byteOf[bits] = byte;
            whole[bits] = byte ^ flip[8];
        }
    }
    std::uint8_t pack(unsigned bits, unsigned count) const { return byteOf[bits] ^ flip[count]; }
};

// One row (row-grouped orders) of a cell: the groups of eight along it into `out`, every
// `step` bytes. Columns outside [xBegin, xEnd) are not dots.
void readRow(const std::uint32_t* row, unsigned width, long long xBegin, long long xEnd,
             const BytePacking& packing, std::uint8_t* out, std::size_t step)
{
    const unsigned whole = width / 8;
    const unsigned rest = width % 8;
    if (xBegin == 0 && xEnd == width) {
        for (unsigned g = 0; g < whole; ++g)
            out[g * step] = packing.whole[dotBits(row + 8 * g)];
        if (rest != 0) {
            unsigned bits = 0;
            for (unsigned n = 0; n < rest; ++n)
                bits |= unsigned(isDotPixel(row[8 * whole + n])) << n;
            out[whole * step] = packing.pack(bits, rest);
        }
        return;
    }
    // Cut by the image's left or right edge: pixels are read one by one, and no pointer is
    // formed outside the row.
    for (unsigned g = 0; g * 8 < width; ++g) {
        const unsigned count = std::min(8u, width - 8 * g);
        unsigned bits = 0;
        for (unsigned n = 0; n < count; ++n) {
            const long long x = 8LL * g + n;
            if (x >= xBegin && x < xEnd)
                bits |= unsigned(isDotPixel(row[x])) << n;
        }
        out[g * step] = packing.pack(bits, count);
    }
}

// Eight rows (column-grouped orders; a row outside the image, or beyond the matrix in a
// short last group, is a white one) of a cell: one byte a column into `out`, every `step`
// bytes. Columns outside [xBegin, xEnd) are not dots.
void readColumns(const std::uint32_t* const group[8], unsigned count, unsigned width, long long xBegin,
                 long long xEnd, const BytePacking& packing, std::uint8_t* out, std::size_t step)
{
    unsigned x = 0;
#if defined(__SSE2__)
    if (xBegin == 0 && xEnd == width) {
        // Four columns at a time: each row's dots become its bit of the byte at once, so the
        // eight rows ORed together are the four bytes.
        const std::uint32_t flip = packing.flip[count] * 0x01010101u;
        const std::uint32_t* const row0 = group[0];
        const std::uint32_t* const row1 = group[1];
        const std::uint32_t* const row2 = group[2];
        const std::uint32_t* const row3 = group[3];
        const std::uint32_t* const row4 = group[4];
        const std::uint32_t* const row5 = group[5];
        const std::uint32_t* const row6 = group[6];
        const std::uint32_t* const row7 = group[7];
        const __m128i* const masks = packing.maskLanes;
        const auto bit = [&](const std::uint32_t* row, unsigned n, unsigned at) {
            return _mm_and_si128(dotLanes(load4(row + at)), masks[n]);
        };
        for (; x + 4 <= width; x += 4) {
            const __m128i bytes = _mm_or_si128(
                _mm_or_si128(_mm_or_si128(bit(row0, 0, x), bit(row1, 1, x)), _mm_or_si128(bit(row2, 2, x), bit(row3, 3, x))),
                _mm_or_si128(_mm_or_si128(bit(row4, 4, x), bit(row5, 5, x)), _mm_or_si128(bit(row6, 6, x), bit(row7, 7, x))));
            const __m128i words = _mm_packs_epi32(bytes, bytes);
            std::uint32_t four = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words))) ^ flip;
            for (unsigned k = 0; k < 4; ++k, four >>= 8)
                out[(x + k) * step] = std::uint8_t(four);
        }
    }
#endif
    for (; x < width; ++x) {
        const bool inside = x >= xBegin && x < xEnd;
        out[x * step] = packing.pack(inside ? dotBits(group, x) : 0, count);
    }
}

// Reads the W x H pixels whose left column is `left` into `block`. Pixels are taken eight
// at a time, the eight that share one byte (along a row for row-grouped orders, down a
// column for column-grouped ones); pixels outside the image are not dots. Where each byte
// goes comes from the block layout.
void readCell(const std::vector<const std::uint32_t*>& rows, long long imageWidth, const BlockLayout& layout,
              const GroupSteps& steps, const BytePacking& packing, long long left, std::uint8_t* block,
              std::vector<std::uint32_t>& white)
{
    // Columns of the cell that lie inside the image.
    const long long xBegin = std::clamp(-left, 0LL, (long long)layout.width);
    const long long xEnd = std::clamp(imageWidth - left, xBegin, (long long)layout.width);
    if (xBegin == xEnd) {
        // Wholly beyond the image: blank, and no row pointer is ever offset past its row.
        layout.clear(block);
        return;
    }
    // Where the image has no row, as where the cell lies left of it, the pointer is formed
    // only when the columns read exist: readRow and readColumns index [xBegin, xEnd) only.
    if (layout.rowGroups()) {
#if defined(__SSE2__)
        // The common case, a cell wholly inside the image, sixteen pixels wide or a multiple:
        // sixteen dots at a time, everything the loop reads in locals (the bytes are stored
        // through a char pointer, which could alias any of it).
        if (xBegin == 0 && xEnd == layout.width && layout.width % 16 == 0) {
            const unsigned height = layout.height;
            const unsigned pairs = layout.width / 16;
            const std::size_t lineStep = steps.line;
            const std::size_t groupStep = steps.group;
            const std::uint8_t* const whole = packing.whole;
            const std::uint8_t blank = packing.flip[8];
            const std::uint32_t* const* const rowAt = rows.data();
            for (unsigned y = 0; y < height; ++y) {
                std::uint8_t* out = block + y * lineStep;
                const std::uint32_t* row = rowAt[y];
                if (!row) {
                    for (unsigned g = 0; g < 2 * pairs; ++g)
                        out[g * groupStep] = blank;
                    continue;
                }
                row += left;
                for (unsigned k = 0; k < pairs; ++k, row += 16, out += 2 * groupStep) {
                    const unsigned bits = dotBits16(row);
                    out[0] = whole[bits & 0xFF];
                    out[groupStep] = whole[bits >> 8];
                }
            }
            return;
        }
#endif
        for (unsigned y = 0; y < layout.height; ++y) {
            std::uint8_t* out = block + y * steps.line;
            if (rows[y])
                readRow(rows[y] + left, layout.width, xBegin, xEnd, packing, out, steps.group);
            else
                for (unsigned g = 0; g * 8 < layout.width; ++g)
                    out[g * steps.group] = packing.flip[std::min(8u, layout.width - 8 * g)];
        }
        return;
    }
    for (unsigned g = 0; g * 8 < layout.height; ++g) {
        const unsigned y0 = 8 * g;
        const unsigned count = std::min(8u, layout.height - y0);
        const std::uint32_t* group[8];
        for (unsigned n = 0; n < 8; ++n) {
            if (n < count && rows[y0 + n]) {
                group[n] = rows[y0 + n] + left;
            } else {
                if (white.size() < layout.width)
                    white.assign(layout.width, 0xFFFFFFFFu);
                // Indexed from `left` like the image's rows.
                group[n] = white.data();
            }
        }
        readColumns(group, count, layout.width, xBegin, xEnd, packing, block + g * steps.group, steps.line);
    }
}

// The same at more than 1 bit a pixel: each pixel's level from its coverage, packed a row (or
// a column) at a time. Pixels outside the image are empty.
void readCellLevels(const std::vector<const std::uint32_t*>& rows, long long imageWidth, const BlockLayout& layout,
                    long long left, std::uint8_t* block)
{
    const long long xBegin = std::clamp(-left, 0LL, (long long)layout.width);
    const long long xEnd = std::clamp(imageWidth - left, xBegin, (long long)layout.width);
    std::uint8_t levelOf[256];
    for (unsigned c = 0; c < 256; ++c)
        levelOf[c] = std::uint8_t(levelOfCoverage(c, layout.maxLevel()));
    const auto at = [&](unsigned x, unsigned y) -> std::uint8_t {
        if (!rows[y] || (long long)x < xBegin || (long long)x >= xEnd)
            return 0;
        return levelOf[coverageOf(rows[y][left + x])];
    };
    const unsigned length = layout.rowGroups() ? layout.width : layout.height;
    const unsigned lines = layout.rowGroups() ? layout.height : layout.width;
    std::vector<std::uint8_t> levels(length);
    for (unsigned line = 0; line < lines; ++line) {
        for (unsigned along = 0; along < length; ++along)
            levels[along] = layout.rowGroups() ? at(along, line) : at(line, along);
        layout.packLine(levels.data(), layout.lineBytes(block, line));
    }
}

// Makes `all` (whole blocks of `layout`) the workspace's generation, block 0 current.
void adopt(GlyphWorkspace& ws, std::vector<std::uint8_t> all, const BlockLayout& layout)
{
    const std::size_t blockBytes = layout.blockBytes();
    ws.m_generated = true;
    ws.m_currentDots.assign(blockBytes, 0);
    if (all.size() >= blockBytes)
        std::copy_n(all.begin(), blockBytes, ws.m_currentDots.begin());
    else
        layout.clear(ws.m_currentDots.data());
    ws.m_charCount = std::int32_t(all.size() / blockBytes);
    ws.m_allDots = std::move(all);
    ws.m_allDotsBlockSize = blockBytes;
    ws.m_allDotsBitsPerPixel = layout.bitsPerPixel;
    ws.m_currentIndex = 0;
}

// The generation over cells, whatever the pixels come from. rowsOf(cell, rows, left, width)
// points `rows` at the H pixel rows that the cell is read from (null outside the display) and
// says where in those rows the cell's left edge lies and how wide they are.
template <class RowsOf>
GenerationOutcome generateOver(GlyphWorkspace& ws, const std::vector<TextCell>& cells, RowsOf rowsOf,
                               const std::filesystem::path& dir, FileSet& files)
{
    GenerationOutcome outcome;
    // Nothing to generate: no file is even staged, so the last generation's files stay.
    if (cells.empty())
        return outcome;
    StagedFile& dotFile = files.add(dir / "dot.bin");
    StagedFile& pictureFile = files.add(dir / "abc1.txt");

    const BlockLayout layout = BlockLayout::ofText(ws);
    const std::size_t blockBytes = layout.blockBytes();
    const GroupSteps steps(layout);
    const BytePacking packing(layout);

    // Reuse the previous buffer's memory: regenerating is the common case. Every byte of
    // every block is written below.
    std::vector<std::uint8_t> all = std::move(ws.m_allDots);
    all.resize(cells.size() * blockBytes);
    DotPictureWriter picture(pictureFile, layout, cells.size());
    std::vector<const std::uint32_t*> rows(layout.height, nullptr);
    std::vector<std::uint32_t> white;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        long long left = 0, width = 0;
        rowsOf(cells[k], rows, left, width);
        std::uint8_t* block = all.data() + k * blockBytes;
        if (layout.bitsPerPixel == 1)
            readCell(rows, width, layout, steps, packing, left, block, white);
        else
            readCellLevels(rows, width, layout, left, block);
        picture.add(block);
    }
    picture.flush();
    dotFile.append({reinterpret_cast<const char*>(all.data()), all.size()});
    adopt(ws, std::move(all), layout);
    outcome.generated = true;
    return outcome;
}

} // namespace

GenerationOutcome generateBlocks(GlyphWorkspace& ws, std::vector<std::uint8_t> blocks,
                                 const std::filesystem::path& dir, FileSet& files)
{
    const BlockLayout layout = BlockLayout::of(ws);
    const std::size_t blockBytes = layout.blockBytes();
    blocks.resize(blocks.size() / blockBytes * blockBytes);
    GenerationOutcome outcome;
    if (blocks.empty())
        return outcome;
    StagedFile& dotFile = files.add(dir / "dot.bin");
    StagedFile& pictureFile = files.add(dir / "abc1.txt");
    DotPictureWriter picture(pictureFile, layout, blocks.size() / blockBytes, ws.colourFormat(), &ws.m_palette);
    for (std::size_t at = 0; at < blocks.size(); at += blockBytes)
        picture.add(blocks.data() + at);
    picture.flush();
    dotFile.append({reinterpret_cast<const char*>(blocks.data()), blocks.size()});
    adopt(ws, std::move(blocks), layout);
    outcome.generated = true;
    return outcome;
}

GenerationOutcome generate(GlyphWorkspace& ws, const std::string& gbkText, int cx, int cy,
                           const PixelSource& pixels, const std::filesystem::path& dir)
{
    FileSet files;
    GenerationOutcome outcome = generate(ws, gbkText, cx, cy, pixels, dir, files);
    outcome.fileError = files.commit();
    return outcome;
}

GenerationOutcome generate(GlyphWorkspace& ws, const std::string& gbkText, int cx, int cy,
                           const PixelSource& pixels, const std::filesystem::path& dir, FileSet& files)
{
    return generateCells(ws, splitCells(gbkText, cx), cy, pixels, dir, files);
}

GenerationOutcome generateCells(GlyphWorkspace& ws, const std::vector<TextCell>& cells, int cy,
                                const PixelSource& pixels, const std::filesystem::path& dir, FileSet& files)
{
    // The H rows of a text line are fetched once and shared by all its cells.
    int rowsLine = -1;
    const auto rowsOf = [&](const TextCell& cell, std::vector<const std::uint32_t*>& rows, long long& left,
                            long long& width) {
        if (cell.line != rowsLine) {
            lineRows(pixels, (long long)cell.line * cy, rows);
            rowsLine = cell.line;
        }
        left = cell.x;
        width = pixels.width();
    };
    return generateOver(ws, cells, rowsOf, dir, files);
}

GenerationOutcome generate(GlyphWorkspace& ws, const std::string& gbkText, std::int64_t cx,
                           std::int64_t cy, WindowSource& windows, const std::filesystem::path& dir)
{
    std::vector<TextCell> cells = splitCells(gbkText);
    for (TextCell& cell : cells)
        cell.x = cell.column * cx;
    FileSet files;
    GenerationOutcome outcome = generateCells(ws, cells, cy, windows, dir, files);
    outcome.fileError = files.commit();
    return outcome;
}

GenerationOutcome generateCells(GlyphWorkspace& ws, const std::vector<TextCell>& cells, std::int64_t cy,
                                WindowSource& windows, const std::filesystem::path& dir, FileSet& files)
{
    const BlockLayout layout = BlockLayout::ofText(ws);
    // Each window is exactly the cell's W x H, so the cell is read from its left edge.
    const auto rowsOf = [&](const TextCell& cell, std::vector<const std::uint32_t*>& rows, long long& left,
                            long long& width) {
        const WindowSource::Window w = windows.window(cell.x, cell.line * cy, layout.width, layout.height);
        for (unsigned y = 0; y < layout.height; ++y)
            rows[y] = w.pixels + y * w.stride;
        left = 0;
        width = layout.width;
    };
    return generateOver(ws, cells, rowsOf, dir, files);
}
