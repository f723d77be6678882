#pragma once

#include "core/BlockLayout.h"
#include "core/LibraryWriters.h"
#include "render/GlyphPacking.h"

#include <QFont>
#include <QPoint>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Glyphs done and the total, reported on the thread that draws the library.
using LibraryProgress = std::function<void(std::size_t done, std::size_t total)>;

// What a whole set's drawing hands its chunks to (see LibraryWriters.h).
class LibraryChunkConsumer {
public:
    virtual ~LibraryChunkConsumer() = default;
    // How many texts prepare() fills for a chunk; each arrives empty.
    virtual std::size_t preparedCount() const { return 0; }
    // On a drawing thread as soon as the chunk is drawn: chunks in any order, several at once.
    virtual void prepare(const LibraryChunk& chunk, std::vector<std::string>& prepared) const {}
    // On the calling thread, chunks in slot order. False stops the drawing (a file failed).
    virtual bool consume(const LibraryChunk& chunk, const std::vector<std::string>& prepared) = 0;
};

// How a set is cut: chunks of `slotsPerChunk` slots (the last one shorter), at most
// `chunksInFlight` of them drawn or being drawn ahead of the one consumed next, on `threads`
// drawing threads. That many chunks are all the memory the drawing holds.
struct LibraryChunking {
    std::size_t slotsPerChunk = 1;
    std::size_t chunksInFlight = 2;
    unsigned threads = 1;
};

// Chunks of at most a few megabytes (blocks and prepared text, `bytesPerSlot` a slot), with
// enough of them for every thread to take many, so the cores finish together; at most about
// 96 MiB in flight whatever the core count. `threads` 0: one a core.
LibraryChunking libraryChunking(std::size_t slotCount, std::size_t bytesPerSlot, unsigned threads = 0);

// How every character is put in its window. The default draws fixed cells: the display's
// top-left corner at the window's, each window packed into its block.
struct LibraryPen {
    QPoint origin;      // where the display's top-left corner lies in the window
    bool tight = false; // each glyph handed over taken tight (LibraryChunk::glyphs), no blocks
};

struct LibraryDrawing {
    std::size_t missingCount = 0;       // characters the font has no glyph for (assigned slots only)
    std::vector<char32_t> firstMissing; // the first 20 of them, in slot order
    // The characters each font of the chain drew (the font's families, in order).
    std::vector<std::size_t> perFont;
    bool cancelled = false;             // the cancel flag was set before the last chunk was consumed
    bool stopped = false;               // the consumer refused a chunk
    std::string error;                  // a drawing thread failed unexpectedly: why
    bool complete() const { return !cancelled && !stopped && error.empty(); }
};

// Draws the character of every slot as the text pane would draw a text of just that character,
// W x H dots at the display's top-left corner (CharacterPainter), packs it into its block
// through `layout` and hands the blocks to `consumer` chunk by chunk in slot order. A slot
// holding charset::kNoCharacter gets an empty block (BlockLayout::clear). `font`: the pane's
// font, withPaneRendering() applied.
//
// Threads: the chunking's threads each hold a copy of the font, a painter and an image; they
// take the chunks in order, draw and prepare them, and wait while the ring of chunks in flight
// is full. The calling thread consumes the chunks in order and reports progress about every
// 20 ms and once at the end. Setting `cancel` stops every thread at its next glyph and the call
// returns within milliseconds; nothing is consumed after it is seen. Nothing a drawing thread
// throws leaves it: it ends the drawing with `error` set.
//
// With a tight pen the window is `layout`'s W x H and each glyph is taken tight where the
// painter placed it (cropDrawn); a slot holding kNoCharacter gets an empty glyph.
LibraryDrawing drawLibrary(const QFont& font, const std::vector<char32_t>& characters, const BlockLayout& layout,
                           const std::atomic<bool>& cancel, LibraryChunkConsumer& consumer,
                           const LibraryChunking& chunking, const LibraryProgress& progress = {},
                           const LibraryPen& pen = {});

// A whole set's blocks in memory, for sets known to be small (the tests and benchmarks).
struct LibraryGlyphs {
    std::vector<std::uint8_t> blocks;   // one block a slot, in slot order; empty when cancelled
    std::size_t missingCount = 0;
    std::vector<char32_t> firstMissing;
    bool cancelled = false;
};

LibraryGlyphs renderLibrary(const QFont& font, const std::vector<char32_t>& characters, const BlockLayout& layout,
                            const std::atomic<bool>& cancel, const LibraryProgress& progress = {},
                            unsigned threads = 0);
