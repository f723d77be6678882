// A library's files written chunk by chunk, the chunks' text made in any order: the same bytes
// as the whole library written at once, and exactly the size announced before the first glyph
// (at least that size where decimal numbers vary in width).
#include "core/CharsetSource.h"
#include "core/LibraryWriters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace {

class StringSink final : public LibrarySink {
public:
    void append(std::string_view bytes) override { text.append(bytes); }
    std::string text;
};

charset::Charset make(const std::string& setName)
{
    charset::ParseResult r = charset::parse(setName);
    EXPECT_EQ(r.error, "") << setName;
    return r.set ? *r.set : charset::Charset();
}

// Bytes that use every value, so every spelling's width is met.
std::vector<std::uint8_t> blocksFor(std::size_t slots, std::size_t blockBytes)
{
    std::vector<std::uint8_t> blocks(slots * blockBytes);
    for (std::size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = std::uint8_t(i * 37 + i / 256);
    return blocks;
}

// Writes through `writer` in chunks of `perChunk` slots, preparing the chunks last to first.
std::string writeInChunks(LibraryWriter& writer, const std::vector<std::uint8_t>& blocks, std::size_t slots,
                          std::size_t blockBytes, std::size_t perChunk)
{
    std::vector<LibraryChunk> chunks;
    for (std::size_t first = 0; first < slots; first += perChunk)
        chunks.push_back({first, std::min(perChunk, slots - first), blocks.data() + first * blockBytes, blockBytes});
    std::vector<std::string> prepared(chunks.size());
    for (std::size_t i = chunks.size(); i-- > 0;)
        writer.prepare(chunks[i], prepared[i]);
    StringSink sink;
    writer.begin(sink);
    for (std::size_t i = 0; i < chunks.size(); ++i)
        writer.write(chunks[i], prepared[i], sink);
    writer.end(sink);
    return sink.text;
}

} // namespace

TEST(LibraryWriters, SourceInChunksIsTheWholeText)
{
    const charset::Charset set = make("gb2312"); // empty slots among the characters
    const std::size_t B = 24;
    const std::vector<std::uint8_t> blocks = blocksFor(set.slotCount(), B);
    TextOptions options;
    options.declaration = true;
    options.arrayName = "hzk";
    for (const DataFormat form : {DataFormat::A51, DataFormat::C51}) {
        std::ostringstream whole;
        writeLibrarySource(whole, set, blocks.data(), B, form, options);
        SourceFileWriter writer(set, B, form, options);
        EXPECT_EQ(writeInChunks(writer, blocks, set.slotCount(), B, 997), whole.str());
    }
}

TEST(LibraryWriters, BlockFileIsTheBlocksInOrder)
{
    const std::vector<std::uint8_t> blocks = blocksFor(10, 3);
    BlockFileWriter writer(10, 3);
    EXPECT_EQ(writeInChunks(writer, blocks, 10, 3, 4), std::string(blocks.begin(), blocks.end()));
    EXPECT_EQ(writer.sizeNeeded(), 30u);
}

TEST(LibraryWriters, SizeNeededIsTheSizeWritten)
{
    struct Case {
        const char* set;
        std::size_t blockBytes;
        DataFormat form;
        Radix radix;
        unsigned perLine;
        bool declaration;
    } cases[] = {
        {"gbk", 32, DataFormat::C51, Radix::Hex, 8, false},
        {"ascii", 16, DataFormat::A51, Radix::Bin, 5, true},
        {"unicode:D7F0-E010", 8, DataFormat::C51, Radix::Bin, 64, true}, // surrogates, no GBK spelling
        {"unicode:1F600-1F64F", 72, DataFormat::A51, Radix::Hex, 1, false},
        {"unicode:0-FFFF", 1, DataFormat::C51, Radix::Hex, 8, false}, // controls, Latin-1, every plane-0 spelling
        {"gb2312-hanzi", 128, DataFormat::A51, Radix::Dec, 16, false},
        {"gb2312", 2, DataFormat::C51, Radix::Dec, 3, true},
    };
    for (const Case& c : cases) {
        const charset::Charset set = make(c.set);
        TextOptions options;
        options.radix = c.radix;
        options.perLine = c.perLine;
        options.declaration = c.declaration;
        SourceFileWriter writer(set, c.blockBytes, c.form, options);
        const std::string written =
            writeInChunks(writer, blocksFor(set.slotCount(), c.blockBytes), set.slotCount(), c.blockBytes, 500);
        if (c.radix == Radix::Dec) {
            // Numbers of one to three digits: the least is that of blocks of zeros.
            EXPECT_LT(writer.sizeNeeded(), written.size()) << c.set;
            const std::vector<std::uint8_t> zeros(set.slotCount() * c.blockBytes, 0);
            EXPECT_EQ(writer.sizeNeeded(), writeInChunks(writer, zeros, set.slotCount(), c.blockBytes, 500).size())
                << c.set;
        } else {
            EXPECT_EQ(writer.sizeNeeded(), written.size()) << c.set;
        }
    }
}

TEST(LibraryWriters, HeaderIsWholeBeforeTheFirstChunk)
{
    const charset::Charset set = make("ascii");
    HeaderFileWriter writer(set, "out/lib", BlockLayout{8, 16, ScanMode::Horizontal, false});
    StringSink sink;
    writer.begin(sink);
    EXPECT_EQ(sink.text.size(), writer.sizeNeeded());
    EXPECT_NE(sink.text.find("#define LIB_SLOTS 95UL\n"), std::string::npos);
    const std::vector<std::uint8_t> blocks = blocksFor(95, 16);
    writer.write({0, 95, blocks.data(), 16}, {}, sink);
    writer.end(sink);
    EXPECT_EQ(sink.text.size(), writer.sizeNeeded());
}
