#include "render/LibraryEngine.h"

#include "core/Charset.h"
#include "render/CharacterPainter.h"
#include "render/TightGlyphs.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

namespace {

constexpr std::size_t kMissingKept = 20;
constexpr std::size_t kChunkBytes = std::size_t(4) << 20;
constexpr std::size_t kInFlightBytes = std::size_t(96) << 20;
// Chunks each thread should get at least, so that none is left drawing alone at the end: the
// threads end within about one chunk of each other, and their fonts open one after another, so
// a chunk is kept to a small part of a thread's share.
constexpr std::size_t kChunksPerThread = 16;
// But no smaller than this, where a set is large enough to give every thread kLeastChunksPerThread
// of them: a file is handed pieces large enough to be written as they come, not copied into its
// buffer first. A small set at a small size is split finer all the same, since a few large
// chunks leave most threads idle (6,763 glyphs at 16 px made fourteen chunks for eight threads).
constexpr std::size_t kLeastChunkBytes = std::size_t(96) << 10;
constexpr std::size_t kLeastChunksPerThread = 8;
// Chunks in flight a thread: room to run ahead of a thread slow on its chunk (large glyphs vary),
// and no more, since every one of them keeps its memory, first touched page by page.
constexpr std::size_t kInFlightPerThread = 4;
constexpr auto kProgressInterval = std::chrono::milliseconds(20);

using Missing = std::vector<std::pair<std::size_t, char32_t>>;

// One place of the ring of chunks in flight.
struct Chunk {
    std::vector<std::uint8_t> blocks;
    std::vector<TightGlyph> glyphs; // with a tight pen, instead of blocks
    std::vector<std::string> prepared;
    LibraryChunk view;
    bool ready = false; // drawn and prepared, waiting to be consumed
};

struct Shared {
    Shared(const std::vector<char32_t>& characters, const BlockLayout& layout, const std::atomic<bool>& cancel,
           LibraryChunkConsumer& consumer, const LibraryChunking& chunking, const QFont& font, const LibraryPen& pen)
        : characters(characters), layout(layout), pen(pen), blockBytes(layout.blockBytes()), cancel(cancel),
          consumer(consumer),
          chunking(chunking), chunkCount((characters.size() + chunking.slotsPerChunk - 1) / chunking.slotsPerChunk),
          fontDescription(font.toString()), families(font.families()), kerning(font.kerning()), hinting(font.hintingPreference())
    {
    }

    const std::vector<char32_t>& characters;
    const BlockLayout layout;
    const LibraryPen pen;
    const std::size_t blockBytes;
    const std::atomic<bool>& cancel;
    LibraryChunkConsumer& consumer;
    const LibraryChunking chunking;
    const std::size_t chunkCount;
    const QString fontDescription;
    const QStringList families; // a chain's fonts, which the description leaves out
    const bool kerning;
    const QFont::HintingPreference hinting;

    std::vector<Chunk> ring;
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stop{false}; // the drawing is over: cancelled, refused or failed

    std::mutex fontOpening; // held while a thread opens its font
    std::mutex mutex;
    std::condition_variable roomMade;   // a chunk was consumed, or the drawing stopped
    std::condition_variable chunkDrawn; // a chunk is ready, or a thread failed
    std::size_t nextChunk = 0;          // guarded by mutex
    unsigned drawers = 0;               // guarded by mutex: threads with their fonts open
    std::chrono::steady_clock::time_point drawingSince; // guarded by mutex: the first one's
    std::chrono::steady_clock::duration lastOpening{};  // guarded by mutex: how long it took
    std::size_t consumed = 0;           // guarded by mutex
    std::size_t missingCount = 0;       // guarded by mutex
    Missing missing;                    // guarded by mutex: every thread's first ones
    std::vector<std::size_t> perFont;   // guarded by mutex
    std::string error;                  // guarded by mutex

    bool over() const { return stop.load(std::memory_order_relaxed) || cancel.load(std::memory_order_relaxed); }

    // The first failure is the one told; every thread stops at once.
    void fail(const std::string& why)
    {
        {
            std::lock_guard lock(mutex);
            if (error.empty())
                error = why;
        }
        stopAll();
    }

    void stopAll()
    {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        roomMade.notify_all();
        chunkDrawn.notify_all();
    }
};

// The next chunk to draw, once the ring has room for it; false when there is none.
bool takeChunk(Shared& s, std::size_t& index)
{
    std::unique_lock lock(s.mutex);
    s.roomMade.wait(lock, [&] {
        return s.over() || s.nextChunk >= s.chunkCount || s.nextChunk < s.consumed + s.ring.size();
    });
    if (s.over() || s.nextChunk >= s.chunkCount)
        return false;
    index = s.nextChunk++;
    return true;
}

// Whether another thread should open its font and draw: a chunk is still to be taken, and the
// threads drawing already would not finish the set before that thread's font is open (as long
// as the last one took to open).
bool worthOpening(Shared& s)
{
    std::lock_guard lock(s.mutex);
    if (s.nextChunk >= s.chunkCount)
        return false;
    const std::size_t done = s.done.load(std::memory_order_relaxed);
    const std::size_t total = s.characters.size();
    if (s.drawers == 0 || done == 0 || done >= total)
        return true;
    const auto drawing = std::chrono::steady_clock::now() - s.drawingSince;
    const auto left = drawing * double(total - done) / double(done);
    return left > s.lastOpening;
}

// Draws and prepares one chunk; false when the drawing stopped midway.
bool drawChunk(Shared& s, CharacterPainter& painter, std::size_t index, Chunk& chunk, std::size_t& missingCount,
               Missing& missing, std::vector<std::size_t>& perFont)
{
    const std::size_t first = index * s.chunking.slotsPerChunk;
    const std::size_t count = std::min(s.chunking.slotsPerChunk, s.characters.size() - first);
    // The ring's buffers keep their memory from chunk to chunk: no block is cleared twice and
    // nothing the size of the library is ever allocated.
    if (s.pen.tight)
        chunk.glyphs.resize(s.chunking.slotsPerChunk);
    else
        chunk.blocks.resize(s.chunking.slotsPerChunk * s.blockBytes);
    for (std::size_t k = 0; k < count; ++k) {
        if (s.over())
            return false;
        const std::size_t slot = first + k;
        const char32_t c = s.characters[slot];
        if (c != charset::kNoCharacter) {
            const int font = painter.fontOf(c);
            if (font >= 0) {
                if (std::size_t(font) >= perFont.size())
                    perFont.resize(std::size_t(font) + 1);
                ++perFont[std::size_t(font)];
            } else {
                ++missingCount;
                if (missing.size() < kMissingKept) // a thread's chunks come in slot order
                    missing.emplace_back(slot, c);
            }
        }
        if (s.pen.tight) {
            chunk.glyphs[k] = c != charset::kNoCharacter ? cropDrawn(c, painter.draw(c), painter.placement(), s.layout.bitsPerPixel)
                                                         : TightGlyph{};
        } else {
            std::uint8_t* block = chunk.blocks.data() + k * s.blockBytes;
            if (c != charset::kNoCharacter)
                packGlyph(painter.draw(c), s.layout, block);
            else
                s.layout.clear(block);
        }
        s.done.fetch_add(1, std::memory_order_relaxed);
    }
    if (s.pen.tight)
        chunk.view = {first, count, nullptr, 0, chunk.glyphs.data()};
    else
        chunk.view = {first, count, chunk.blocks.data(), s.blockBytes};
    chunk.prepared.resize(s.consumer.preparedCount());
    for (std::string& text : chunk.prepared)
        text.clear();
    s.consumer.prepare(chunk.view, chunk.prepared);
    return true;
}

void work(Shared& s)
{
    try {
        std::size_t missingCount = 0;
        Missing missing;
        std::vector<std::size_t> perFont;
        {
            // Qt opens each thread's font under one lock that all threads share, and opening a
            // large font (a bitmap font of tens of thousands of glyphs) takes milliseconds, so
            // the threads get their fonts one after another. They queue here instead, where a
            // thread whose turn comes when the others would finish before its font is open ends
            // without opening one: a small set is drawn by the first threads, not held up by
            // the last.
            std::unique_lock opening(s.fontOpening);
            if (s.over() || !worthOpening(s))
                return;
            const auto openedFrom = std::chrono::steady_clock::now();
            const QFont font = threadFontOf(s.fontDescription, s.families, s.kerning, s.hinting);
            CharacterPainter painter(font, int(s.layout.width), int(s.layout.height), s.pen.origin);
            painter.setMeasuresAdvance(s.pen.tight); // fixed cells need no advance
            {
                std::lock_guard lock(s.mutex);
                s.lastOpening = std::chrono::steady_clock::now() - openedFrom;
                if (s.drawers++ == 0)
                    s.drawingSince = std::chrono::steady_clock::now();
            }
            opening.unlock();
            std::size_t index = 0;
            while (takeChunk(s, index)) {
                Chunk& chunk = s.ring[index % s.ring.size()];
                if (!drawChunk(s, painter, index, chunk, missingCount, missing, perFont))
                    break;
                {
                    std::lock_guard lock(s.mutex);
                    chunk.ready = true;
                }
                s.chunkDrawn.notify_all();
            }
        } // the painter and the font are gone before the thread is
        std::lock_guard lock(s.mutex);
        s.missingCount += missingCount;
        s.missing.insert(s.missing.end(), missing.begin(), missing.end());
        if (s.perFont.size() < perFont.size())
            s.perFont.resize(perFont.size());
        for (std::size_t i = 0; i < perFont.size(); ++i)
            s.perFont[i] += perFont[i];
    } catch (const std::bad_alloc&) {
        s.fail("out of memory");
    } catch (const std::exception& e) {
        s.fail(e.what());
    } catch (...) {
        s.fail("unknown failure");
    }
}

// Consumes the chunks in order as they are drawn; returns when all are, or the drawing stops.
void consumeInOrder(Shared& s, const LibraryProgress& progress)
{
    const std::size_t total = s.characters.size();
    auto lastReport = std::chrono::steady_clock::now();
    const auto report = [&] {
        if (!progress)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastReport >= kProgressInterval) {
            lastReport = now;
            progress(s.done.load(std::memory_order_relaxed), total);
        }
    };
    for (std::size_t index = 0; index < s.chunkCount; ++index) {
        Chunk& chunk = s.ring[index % s.ring.size()];
        {
            std::unique_lock lock(s.mutex);
            while (!chunk.ready && !s.over()) {
                s.chunkDrawn.wait_for(lock, kProgressInterval);
                lock.unlock();
                report();
                lock.lock();
            }
            if (s.over())
                return;
        }
        if (!s.consumer.consume(chunk.view, chunk.prepared)) {
            s.stopAll();
            return;
        }
        {
            std::lock_guard lock(s.mutex);
            chunk.ready = false;
            s.consumed = index + 1;
        }
        s.roomMade.notify_all();
        report();
    }
}

} // namespace

LibraryChunking libraryChunking(std::size_t slotCount, std::size_t bytesPerSlot, unsigned threads)
{
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    LibraryChunking c;
    c.chunksInFlight = std::size_t(threads) * kInFlightPerThread;
    const std::size_t chunkBytes = std::min(kChunkBytes, kInFlightBytes / c.chunksInFlight);
    const std::size_t forBalance = (slotCount + threads * kChunksPerThread - 1) / (threads * kChunksPerThread);
    const std::size_t slotBytes = std::max<std::size_t>(1, bytesPerSlot);
    const std::size_t least = std::min(kLeastChunkBytes / slotBytes,
        (slotCount + threads * kLeastChunksPerThread - 1) / (threads * kLeastChunksPerThread));
    c.slotsPerChunk = std::max<std::size_t>(1, std::min(chunkBytes / slotBytes, std::max(forBalance, least)));
    const std::size_t chunks = slotCount == 0 ? 0 : (slotCount + c.slotsPerChunk - 1) / c.slotsPerChunk;
    c.threads = unsigned(std::max<std::size_t>(1, std::min<std::size_t>(threads, chunks)));
    return c;
}

LibraryDrawing drawLibrary(const QFont& font, const std::vector<char32_t>& characters, const BlockLayout& layout,
                           const std::atomic<bool>& cancel, LibraryChunkConsumer& consumer,
                           const LibraryChunking& chunking, const LibraryProgress& progress, const LibraryPen& pen)
{
    LibraryDrawing result;
    const std::size_t total = characters.size();
    LibraryChunking plan = chunking;
    plan.slotsPerChunk = std::max<std::size_t>(1, plan.slotsPerChunk);
    plan.chunksInFlight = std::max<std::size_t>(1, plan.chunksInFlight);
    plan.threads = std::max(1u, plan.threads);
    Shared s(characters, layout, cancel, consumer, plan, font, pen);
    try {
        s.ring.resize(std::min(plan.chunksInFlight, std::max<std::size_t>(1, s.chunkCount)));
        std::vector<std::jthread> threads;
        // Joined before `s` goes, whatever happens here: the drawing is stopped first.
        struct Joiner {
            Shared& s;
            std::vector<std::jthread>& threads;
            ~Joiner()
            {
                s.stopAll();
                threads.clear();
            }
        } joiner{s, threads};
        const unsigned count = unsigned(std::min<std::size_t>(plan.threads, std::max<std::size_t>(1, s.chunkCount)));
        threads.reserve(count);
        for (unsigned i = 0; i < count && s.chunkCount > 0; ++i)
            threads.emplace_back([&s] { work(s); });
        consumeInOrder(s, progress);
    } catch (const std::exception& e) {
        std::lock_guard lock(s.mutex);
        if (s.error.empty())
            s.error = e.what();
    }
    // Every thread has ended here.
    result.error = s.error;
    result.cancelled = result.error.empty() && cancel.load() && s.consumed < s.chunkCount;
    result.stopped = result.error.empty() && !result.cancelled && s.consumed < s.chunkCount;
    if (!result.complete())
        return result;
    if (progress)
        progress(total, total);
    std::sort(s.missing.begin(), s.missing.end());
    result.missingCount = s.missingCount;
    result.perFont = s.perFont;
    result.perFont.resize(std::max<std::size_t>(1, std::size_t(font.families().size())));
    for (std::size_t i = 0; i < s.missing.size() && i < kMissingKept; ++i)
        result.firstMissing.push_back(s.missing[i].second);
    return result;
}

namespace {

// Collects every chunk into one vector.
class WholeLibrary final : public LibraryChunkConsumer {
public:
    explicit WholeLibrary(std::vector<std::uint8_t>& blocks) : m_blocks(blocks) {}
    bool consume(const LibraryChunk& chunk, const std::vector<std::string>&) override
    {
        m_blocks.insert(m_blocks.end(), chunk.blocks, chunk.blocks + chunk.count * chunk.blockBytes);
        return true;
    }

private:
    std::vector<std::uint8_t>& m_blocks;
};

} // namespace

LibraryGlyphs renderLibrary(const QFont& font, const std::vector<char32_t>& characters, const BlockLayout& layout,
                            const std::atomic<bool>& cancel, const LibraryProgress& progress, unsigned threads)
{
    LibraryGlyphs result;
    result.blocks.reserve(characters.size() * layout.blockBytes());
    WholeLibrary whole(result.blocks);
    const LibraryDrawing drawing = drawLibrary(font, characters, layout, cancel, whole,
                                               libraryChunking(characters.size(), layout.blockBytes(), threads),
                                               progress);
    if (!drawing.complete()) {
        result.blocks.clear();
        result.blocks.shrink_to_fit();
        result.cancelled = true;
        return result;
    }
    result.missingCount = drawing.missingCount;
    result.firstMissing = drawing.firstMissing;
    return result;
}
