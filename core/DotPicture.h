#pragma once

#include "core/BlockLayout.h"
#include "core/ColourFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class StagedFile;

// "abc1.txt" shows the dots as the bytes group them: a text line per row for row-grouped
// orders, per column for column-grouped ones, W (or H) symbols a line, padding left out.
// Made a cell at a time into a buffer of about 1 MiB that goes to the file whenever
// it is full, written over without being cleared first.
class DotPictureWriter {
public:
    // `colour`, when not None, gives the values' colours (with `palette` for indexed ones):
    // each is shown by its darkness.
    DotPictureWriter(StagedFile& file, const BlockLayout& layout, std::size_t cells,
                     ColourFormat colour = ColourFormat::None, const Palette* palette = nullptr);

    // The next block's lines.
    void add(const std::uint8_t* block);
    // What is in the buffer, to the file.
    void flush();

private:
    void addLevels(const std::uint8_t* block);
    void addColours(const std::uint8_t* block);
    unsigned darknessSymbol(std::uint32_t value) const;
    void makeColourSymbols();

    StagedFile& m_file;
    const BlockLayout& m_layout;
    const GroupSteps m_steps;
    const ColourFormat m_colour;
    const Palette* m_palette;
    const unsigned m_length;
    const unsigned m_lines;
    const std::size_t m_cellSize;
    const std::size_t m_capacity;
    std::unique_ptr<char[]> m_buffer;
    char* m_end;
    const std::uint8_t m_flipWhole;
    const std::uint8_t m_flipRest;
    // Colours: the symbol of every value of up to 16 bits, and one line's unpacked values.
    std::vector<std::uint8_t> m_colourSymbols;
    std::vector<std::uint8_t> m_levels;
};
