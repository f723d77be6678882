#pragma once

#include "core/BlockLayout.h"

#include <QFont>
#include <QImage>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// The glyphs of a whole character set, drawn on every core.
struct LibraryGlyphs {
    std::vector<std::uint8_t> blocks;   // one block a slot, in slot order; empty when cancelled
    std::size_t missingCount = 0;       // characters the font has no glyph for (assigned slots only)
    std::vector<char32_t> firstMissing; // the first 20 of them, in slot order
    bool cancelled = false;
};

// A drawn W x H window (QImage::Format_RGB32, as CharacterPainter draws it) packed into
// `block` through `layout`, starting from an empty block of the layout's polarity.
void packGlyph(const QImage& image, const BlockLayout& layout, std::uint8_t* block);

// Glyphs done and the total, reported on the thread that called renderLibrary().
using LibraryProgress = std::function<void(std::size_t done, std::size_t total)>;

// Draws the character of every slot as the text pane would draw a text of just that
// character, W x H dots at the display's top-left corner (CharacterPainter), and packs it
// into its block through `layout`. A slot holding charset::kNoCharacter gets an empty block
// (BlockLayout::clear: zeros, or inverted every used bit 1). `font`: the pane's font, withPaneRendering() applied.
//
// Threads: `threads` workers (0: one a core), each with its own copy of the font, its own
// painter and image; they take slots in small batches and write each block into its own
// place of the result, so the blocks come out in slot order. The calling thread waits,
// reporting progress about every 20 ms and once at the end. Setting `cancel` stops every
// worker at its next glyph; the call then returns within milliseconds with `cancelled`
// set and no blocks.
LibraryGlyphs renderLibrary(const QFont& font, const std::vector<char32_t>& characters, const BlockLayout& layout,
                            const std::atomic<bool>& cancel, const LibraryProgress& progress = {},
                            unsigned threads = 0);
