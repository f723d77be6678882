#include "render/GlyphPacking.h"

#include "core/Generation.h"

#include <QPainter>

#include <algorithm>
#include <array>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr unsigned kMaxSide = 256;
constexpr unsigned kWords = kMaxSide / 64; // a row's dots as bits

constexpr std::array<std::uint8_t, 256> reversedBytes()
{
    std::array<std::uint8_t, 256> table{};
    for (unsigned v = 0; v < 256; ++v) {
        unsigned r = 0;
        for (unsigned bit = 0; bit < 8; ++bit)
            r |= ((v >> bit) & 1u) << (7 - bit);
        table[v] = std::uint8_t(r);
    }
    return table;
}
constexpr std::array<std::uint8_t, 256> kReversed = reversedBytes();


const std::uint32_t* rowOf(const QImage& image, unsigned y)
{
    return reinterpret_cast<const std::uint32_t*>(image.constScanLine(int(y)));
}

// The eight dots x = 8g .. 8g + 7 of a row, the first in bit 0.
std::uint8_t groupOf(const std::uint64_t* bits, unsigned g)
{
    return std::uint8_t(bits[g / 8] >> (g % 8 * 8));
}

// An 8 x 8 bit matrix turned over its diagonal: byte i bit j goes to byte j bit i. Rows of dots
// in, columns out, in three swaps of ever larger blocks.
std::uint64_t transpose8(std::uint64_t x)
{
    std::uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    x ^= t ^ (t << 28);
    return x;
}

// A group whose first dot is in bit 0, as the layout stores it.
std::uint8_t stored(std::uint8_t firstInBit0, unsigned count, const BlockLayout& layout)
{
    std::uint8_t v = layout.reverseBits ? firstInBit0 : kReversed[firstInBit0];
    if (layout.invert)
        v ^= layout.usedBits(count);
    return v;
}

constexpr std::array<std::uint8_t, 256> identityBytes()
{
    std::array<std::uint8_t, 256> table{};
    for (unsigned v = 0; v < 256; ++v)
        table[v] = std::uint8_t(v);
    return table;
}
constexpr std::array<std::uint8_t, 256> kIdentity = identityBytes();

// `image`: RGB32 and at least W x H.
void packRgb(const QImage& image, const BlockLayout& layout, std::uint8_t* block)
{
    const unsigned W = layout.width, H = layout.height;
    // Whole groups of eight dots go through a table and a flip; only a short last group needs
    // its padding bits kept 0.
    const std::uint8_t* order = layout.reverseBits ? kIdentity.data() : kReversed.data();
    const std::uint8_t flip = layout.invert ? 0xFF : 0x00;
    const unsigned whole = W / 8;
    std::uint64_t bits[8][kWords];
    if (layout.rowGroups()) {
        // The groups of a row follow each other (Horizontal) or lie a column of H apart (Band).
        const std::size_t step = layout.scan == ScanMode::Horizontal ? 1 : H;
        for (unsigned y = 0; y < H; ++y) {
            rowDots(rowOf(image, y), W, bits[0]);
            std::uint8_t* out = block + layout.byteOfGroup(y, 0);
            for (unsigned g = 0; g < whole; ++g)
                out[g * step] = std::uint8_t(order[groupOf(bits[0], g)] ^ flip);
            if (whole * 8 < W)
                out[whole * step] = stored(groupOf(bits[0], whole), W - whole * 8, layout);
        }
        return;
    }
    // Column groups: eight rows at a time, turned into eight columns of eight.
    for (unsigned band = 0; band * 8 < H; ++band) {
        const unsigned rows = std::min(8u, H - band * 8);
        for (unsigned n = 0; n < 8; ++n) {
            if (n < rows)
                rowDots(rowOf(image, band * 8 + n), W, bits[n]);
            else
                std::fill(bits[n], bits[n] + kWords, 0);
        }
        for (unsigned g = 0; g * 8 < W; ++g) {
            std::uint64_t square = 0;
            for (unsigned n = 0; n < 8; ++n)
                square |= std::uint64_t(groupOf(bits[n], g)) << (8 * n);
            const std::uint64_t columns = transpose8(square);
            for (unsigned k = 0; k < 8 && g * 8 + k < W; ++k)
                block[layout.byteOfGroup(g * 8 + k, band)] = stored(std::uint8_t(columns >> (8 * k)), rows, layout);
        }
    }
}

// The level of each coverage 0 to 255 at 2, 4 and 8 bits.
struct LevelTables {
    std::uint8_t of[3][256];
    LevelTables()
    {
        const unsigned tops[] = {3, 15, 255};
        for (int t = 0; t < 3; ++t)
            for (unsigned c = 0; c < 256; ++c)
                of[t][c] = std::uint8_t(levelOfCoverage(c, tops[t]));
    }
};

// `image`: RGB32 and at least W x H; layout at 2, 4 or 8 bits.
void packLevelsRgb(const QImage& image, const BlockLayout& layout, std::uint8_t* block)
{
    static const LevelTables tables;
    const std::uint8_t* levelOf = tables.of[layout.bitsPerPixel == 2 ? 0 : layout.bitsPerPixel == 4 ? 1 : 2];
    const unsigned W = layout.width, H = layout.height;
    std::uint8_t levels[kMaxSide];
    if (layout.rowGroups()) {
        for (unsigned y = 0; y < H; ++y) {
            const std::uint32_t* row = rowOf(image, y);
            for (unsigned x = 0; x < W; ++x)
                levels[x] = levelOf[coverageOf(row[x])];
            layout.packLine(levels, layout.lineBytes(block, y));
        }
        return;
    }
    for (unsigned x = 0; x < W; ++x) {
        for (unsigned y = 0; y < H; ++y)
            levels[y] = levelOf[coverageOf(rowOf(image, y)[x])];
        layout.packLine(levels, layout.lineBytes(block, x));
    }
}

void packRgbAnyDepth(const QImage& image, const BlockLayout& layout, std::uint8_t* block)
{
    if (layout.bitsPerPixel == 1)
        packRgb(image, layout, block);
    else
        packLevelsRgb(image, layout, block);
}

} // namespace

void rowDots(const std::uint32_t* row, unsigned width, std::uint64_t* bits)
{
    std::fill(bits, bits + kWords, 0);
    unsigned x = 0;
#ifdef __SSE2__
    // Sixteen pixels at a time: a colour byte below 230 is dark, a pixel whose red, green and
    // blue are all dark is a dot, and the sixteen answers come out as one bit a pixel.
    const __m128i last = _mm_set1_epi8(char(229));
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    const __m128i all = _mm_set1_epi32(-1);
    const auto dots4 = [&](const std::uint32_t* p) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i dark = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, last), v), alpha);
        return _mm_cmpeq_epi32(dark, all);
    };
    for (; x + 16 <= width; x += 16) {
        const __m128i lo = _mm_packs_epi32(dots4(row + x), dots4(row + x + 4));
        const __m128i hi = _mm_packs_epi32(dots4(row + x + 8), dots4(row + x + 12));
        bits[x / 64] |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_packs_epi16(lo, hi)))) << (x % 64);
    }
#endif
    for (; x < width; ++x)
        if (isDotPixel(row[x]))
            bits[x / 64] |= std::uint64_t(1) << (x % 64);
}

void packGlyph(const QImage& image, const BlockLayout& layout, std::uint8_t* block)
{
    const QImage::Format format = image.format();
    const bool rgb32 = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                       format == QImage::Format_ARGB32_Premultiplied;
    if (rgb32 && image.width() >= int(layout.width) && image.height() >= int(layout.height)) {
        packRgbAnyDepth(image, layout, block);
        return;
    }
    // Pixels the image lacks read as no dot, as the pane's pixels past its edge do.
    QImage window(int(layout.width), int(layout.height), QImage::Format_RGB32);
    window.fill(Qt::white);
    QPainter copy(&window);
    copy.setCompositionMode(QPainter::CompositionMode_Source);
    copy.drawImage(0, 0, image.convertToFormat(QImage::Format_RGB32));
    copy.end();
    packRgbAnyDepth(window, layout, block);
}
