#include "core/DotPicture.h"

#include "core/SafeFile.h"

#include <algorithm>
#include <cstring>

namespace {

// "abc1.txt" is 16 times the size of the dots; it goes to the file in pieces of about this.
constexpr std::size_t kPictureChunk = std::size_t(1) << 20;

// One GBK symbol a level: "□" empty, "■" full, and between them the blocks "▁" to "▇", as
// high as the level (GBK has no lighter shades).
const char* const kLevelSymbols[] = {"\xA1\xF5", "\xA8\x78", "\xA8\x79", "\xA8\x7A", "\xA8\x7B",
                                     "\xA8\x7C", "\xA8\x7D", "\xA8\x7E", "\xA1\xF6"};

// Which of kLevelSymbols shows `level` of `maxLevel`.
unsigned levelSymbolIndex(unsigned level, unsigned maxLevel)
{
    if (level == 0)
        return 0;
    if (level >= maxLevel)
        return 8;
    return std::clamp((level * 8 * 2 + maxLevel) / (2 * maxLevel), 1u, 7u);
}

const char* levelSymbol(unsigned level, unsigned maxLevel)
{
    return kLevelSymbols[levelSymbolIndex(level, maxLevel)];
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

} // namespace

DotPictureWriter::DotPictureWriter(StagedFile& file, const BlockLayout& layout, std::size_t cells, ColourFormat colour,
                                   const Palette* palette)
    : m_file(file), m_layout(layout), m_steps(layout), m_colour(colour), m_palette(palette),
      m_length(layout.rowGroups() ? layout.width : layout.height),
      m_lines(layout.rowGroups() ? layout.height : layout.width),
      m_cellSize(std::size_t(m_lines) * (2 * m_length + 2)),
      m_capacity(std::max<std::size_t>(1, std::min(cells, kPictureChunk / m_cellSize)) * m_cellSize),
      m_buffer(std::make_unique_for_overwrite<char[]>(m_capacity)), m_end(m_buffer.get()),
      // An inverted byte is shown as the dots it stands for.
      m_flipWhole(layout.invert ? layout.usedBits(8) : 0),
      m_flipRest(layout.invert ? layout.usedBits(m_length % 8) : 0)
{
}

void DotPictureWriter::add(const std::uint8_t* block)
{
    static const PictureTable table;
    if (std::size_t(m_end - m_buffer.get()) + m_cellSize > m_capacity)
        flush();
    if (m_layout.bitsPerPixel != 1 || m_colour != ColourFormat::None) {
        addLevels(block);
        return;
    }
    const auto& symbols = table.text[m_layout.reverseBits ? 1 : 0];
    // Everything the loops read is in locals: the text is stored through a char pointer,
    // which could alias any member, and would make the compiler read them all again.
    const unsigned lines = m_lines;
    const unsigned whole = m_length / 8;
    const unsigned rest = m_length % 8;
    const std::size_t lineStep = m_steps.line;
    const std::size_t groupStep = m_steps.group;
    const std::uint8_t flipWhole = m_flipWhole;
    const std::uint8_t flipRest = m_flipRest;
    char* p = m_end;
    for (unsigned line = 0; line < lines; ++line) {
        const std::uint8_t* in = block + line * lineStep;
        // A whole group is a fixed 16-byte copy the compiler inlines.
        for (unsigned g = 0; g < whole; ++g, p += 16)
            std::memcpy(p, symbols[in[g * groupStep] ^ flipWhole], 16);
        if (rest != 0) {
            std::memcpy(p, symbols[in[whole * groupStep] ^ flipRest], 2 * rest);
            p += 2 * rest;
        }
        p[0] = '\r';
        p[1] = '\n';
        p += 2;
    }
    m_end = p;
}

// A symbol a level, as high as the level: the same size as the dots' picture.
void DotPictureWriter::addLevels(const std::uint8_t* block)
{
    if (m_colour != ColourFormat::None) {
        addColours(block);
        return;
    }
    std::vector<std::uint8_t> levels(m_length);
    char* p = m_end;
    for (unsigned line = 0; line < m_lines; ++line) {
        m_layout.unpackLine(m_layout.lineBytes(block, line), levels.data());
        for (unsigned along = 0; along < m_length; ++along, p += 2)
            std::memcpy(p, levelSymbol(levels[along], m_layout.maxLevel()), 2);
        p[0] = '\r';
        p[1] = '\n';
        p += 2;
    }
    m_end = p;
}

// A symbol a pixel, as dark as its colour. Values of up to 16 bits take their symbol from a
// table made once; wider ones are looked at one by one.
void DotPictureWriter::addColours(const std::uint8_t* block)
{
    if (m_colourSymbols.empty())
        makeColourSymbols();
    const unsigned bits = m_layout.bitsPerPixel;
    const unsigned bytes = bits / 8;
    const bool lowFirst = m_layout.reverseBits;
    if (m_levels.size() < m_length)
        m_levels.resize(m_length);
    char* p = m_end;
    for (unsigned line = 0; line < m_lines; ++line) {
        const std::uint8_t* in = m_layout.lineBytes(block, line);
        if (bits < 8) {
            m_layout.unpackLine(in, m_levels.data());
            for (unsigned along = 0; along < m_length; ++along, p += 2)
                std::memcpy(p, kLevelSymbols[m_colourSymbols[m_levels[along]]], 2);
        } else {
            for (unsigned along = 0; along < m_length; ++along, p += 2, in += bytes) {
                std::uint32_t v = 0;
                for (unsigned i = 0; i < bytes; ++i)
                    v = v << 8 | in[lowFirst ? bytes - 1 - i : i];
                const unsigned symbol = bits <= 16 ? m_colourSymbols[v] : darknessSymbol(v);
                std::memcpy(p, kLevelSymbols[symbol], 2);
            }
        }
        p[0] = '\r';
        p[1] = '\n';
        p += 2;
    }
    m_end = p;
}

unsigned DotPictureWriter::darknessSymbol(std::uint32_t value) const
{
    static const Palette none;
    const std::uint32_t c = shownColour(m_colour, value, m_palette ? *m_palette : none);
    return levelSymbolIndex(255 - lumaOf((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF), 255);
}

void DotPictureWriter::makeColourSymbols()
{
    // Wider values keep one entry, which only says the table is made.
    const unsigned bits = m_layout.bitsPerPixel <= 16 ? m_layout.bitsPerPixel : 0;
    m_colourSymbols.resize(std::size_t(1) << bits);
    for (std::uint32_t v = 0; v < m_colourSymbols.size(); ++v)
        m_colourSymbols[v] = std::uint8_t(darknessSymbol(v));
}

void DotPictureWriter::flush()
{
    m_file.append({m_buffer.get(), std::size_t(m_end - m_buffer.get())});
    m_end = m_buffer.get();
}
