#include "render/LibraryEngine.h"

#include "core/Charset.h"
#include "core/Generation.h"
#include "render/CharacterPainter.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// Slots a worker takes at a time: few enough that the cores finish together.
constexpr std::size_t kBatch = 16;
constexpr std::size_t kMissingKept = 20;

struct Shared {
    const std::vector<char32_t>& characters;
    const BlockLayout layout;
    const std::atomic<bool>& cancel;
    const QString fontDescription;
    const bool kerning;
    const QFont::HintingPreference hinting;
    std::vector<std::uint8_t>& blocks;

    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::mutex mutex;
    std::condition_variable finished;
    unsigned running = 0;                               // guarded by mutex
    std::vector<std::pair<std::size_t, char32_t>> missing; // guarded by mutex
};

void work(Shared& s)
{
    {
        const QFont font = threadFontOf(s.fontDescription, s.kerning, s.hinting);
        CharacterPainter painter(font, int(s.layout.width), int(s.layout.height));
        const std::size_t blockBytes = s.layout.blockBytes();
        std::vector<std::pair<std::size_t, char32_t>> missing;
        const std::size_t total = s.characters.size();
        while (!s.cancel.load(std::memory_order_relaxed)) {
            const std::size_t begin = s.next.fetch_add(kBatch, std::memory_order_relaxed);
            if (begin >= total)
                break;
            const std::size_t end = std::min(total, begin + kBatch);
            for (std::size_t slot = begin; slot < end; ++slot) {
                if (s.cancel.load(std::memory_order_relaxed))
                    break;
                const char32_t c = s.characters[slot];
                std::uint8_t* block = s.blocks.data() + slot * blockBytes;
                if (c != charset::kNoCharacter) {
                    if (!painter.hasGlyph(c))
                        missing.emplace_back(slot, c);
                    packGlyph(painter.draw(c), s.layout, block);
                } else {
                    s.layout.clear(block);
                }
                s.done.fetch_add(1, std::memory_order_relaxed);
            }
        }
        std::lock_guard lock(s.mutex);
        s.missing.insert(s.missing.end(), missing.begin(), missing.end());
    }
    // The painter and the font are gone before the caller hears that this worker is.
    std::lock_guard lock(s.mutex);
    --s.running;
    s.finished.notify_all();
}

} // namespace

// The block starts empty in the layout's polarity: an inverted block has every used bit 1,
// and setting a dot clears its bit.
void packGlyph(const QImage& image, const BlockLayout& layout, std::uint8_t* block)
{
    layout.clear(block);
    for (unsigned y = 0; y < layout.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(int(y)));
        for (unsigned x = 0; x < layout.width; ++x)
            if (isDotPixel(row[x]))
                layout.setDot(block, x, y, true);
    }
}

LibraryGlyphs renderLibrary(const QFont& font, const std::vector<char32_t>& characters, const BlockLayout& layout,
                            const std::atomic<bool>& cancel, const LibraryProgress& progress, unsigned threads)
{
    LibraryGlyphs result;
    const std::size_t total = characters.size();
    result.blocks.assign(total * layout.blockBytes(), 0);

    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    threads = unsigned(std::min<std::size_t>(threads, (total + kBatch - 1) / kBatch));

    Shared s{characters, layout, cancel, font.toString(), font.kerning(), font.hintingPreference(), result.blocks,
             {}, {}, {}, {}, 0, {}};
    {
        s.running = threads;
        std::vector<std::jthread> workers;
        workers.reserve(threads);
        for (unsigned i = 0; i < threads; ++i)
            workers.emplace_back([&s] { work(s); });

        std::unique_lock lock(s.mutex);
        while (!s.finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return s.running == 0; })) {
            if (progress) {
                lock.unlock();
                progress(s.done.load(std::memory_order_relaxed), total);
                lock.lock();
            }
        }
    } // workers joined

    if (cancel.load()) {
        result.blocks.clear();
        result.blocks.shrink_to_fit();
        result.cancelled = true;
        return result;
    }
    if (progress)
        progress(total, total);
    std::sort(s.missing.begin(), s.missing.end());
    result.missingCount = s.missing.size();
    for (std::size_t i = 0; i < s.missing.size() && i < kMissingKept; ++i)
        result.firstMissing.push_back(s.missing[i].second);
    return result;
}
