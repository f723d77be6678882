#include "core/FontTargets.h"

#include "core/GfxFont.h"
#include "core/LvglFont.h"
#include "core/U8g2Font.h"
#include "core/VlwFont.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <streambuf>

namespace {

constexpr unsigned kSingleDots[] = {1};
constexpr unsigned kLvglDepths[] = {1, 2, 4, 8};
constexpr unsigned kAlpha[] = {8};

// One row a target: adding a format is adding its row.
const FontTargetInfo kTargets[] = {
    {FontTarget::Gfx, "gfx", "Adafruit GFX", ".h", writeGfx, 0xFFFF, 0x10000, kSingleDots},
    {FontTarget::U8g2, "u8g2", "u8g2", ".h", writeU8g2, 0xFFFF, 0x10000, kSingleDots, prepareU8g2Glyph, writeU8g2},
    {FontTarget::Lvgl, "lvgl", "LVGL", ".c", writeLvgl, 0x10FFFF, 0xFFFF, kLvglDepths, prepareLvglGlyph, writeLvgl},
    {FontTarget::Vlw, "vlw", "TFT_eSPI smooth", ".vlw", writeVlw, 0xFFFF, 0xFFFF, kAlpha},
};

// What to write instead when a set is too much for `target`: the targets that hold it.
std::string otherTargets(const FontTargetInfo& target, char32_t lastCode, std::size_t glyphs)
{
    std::string names;
    for (const FontTargetInfo& t : kTargets)
        if (&t != &target && t.lastCode >= lastCode && t.maxGlyphs >= glyphs)
            names += std::string(names.empty() ? "" : " or ") + "--for " + t.name;
    return names.empty() ? "" : ", or use " + names;
}

// The text a writer makes, handed on to the sink a piece at a time.
class SinkBuffer final : public std::streambuf {
public:
    explicit SinkBuffer(LibrarySink& sink) : m_sink(sink) { m_buffer.reserve(kPiece); }
    ~SinkBuffer() override { sync(); }

protected:
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof())
            m_buffer += char(c);
        if (m_buffer.size() >= kPiece)
            sync();
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        // A writer that makes its whole text first hands it over in one piece of megabytes:
        // copied here, it would fault in a buffer as large on the one thread that is left.
        if (std::size_t(n) >= kPiece) {
            sync();
            m_sink.append(std::string_view(s, std::size_t(n)));
            return n;
        }
        m_buffer.append(s, std::size_t(n));
        if (m_buffer.size() >= kPiece)
            sync();
        return n;
    }
    int sync() override
    {
        if (!m_buffer.empty())
            m_sink.append(m_buffer);
        m_buffer.clear();
        return 0;
    }

private:
    static constexpr std::size_t kPiece = std::size_t(1) << 16;
    LibrarySink& m_sink;
    std::string m_buffer;
};

} // namespace

std::span<const FontTargetInfo> fontTargets()
{
    return kTargets;
}

const FontTargetInfo& fontTargetInfo(FontTarget target)
{
    for (const FontTargetInfo& t : kTargets)
        if (t.target == target)
            return t;
    return kTargets[0];
}

const FontTargetInfo* fontTargetNamed(std::string_view name)
{
    for (const FontTargetInfo& t : kTargets)
        if (name == t.name)
            return &t;
    return nullptr;
}

std::string fontTargetNames()
{
    std::string names;
    for (const FontTargetInfo& t : kTargets)
        names += std::string(names.empty() ? "" : "|") + t.name;
    return names;
}

WriteResult checkSetFor(FontTarget target, const charset::Charset& set)
{
    const FontTargetInfo& info = fontTargetInfo(target);
    char32_t last = 0;
    std::vector<char32_t> codes;
    codes.reserve(set.assignedCount());
    for (char32_t c : set.characters())
        if (c != charset::kNoCharacter)
            codes.push_back(c);
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    if (!codes.empty())
        last = codes.back();
    if (last > info.lastCode) {
        const std::size_t past = std::size_t(codes.end() - std::upper_bound(codes.begin(), codes.end(), info.lastCode));
        return fontformat::limitBroken(FontLimit::CodeTooLarge, last, last,
                                       std::string(info.title) + " fonts hold codes up to " +
                                           fontformat::codeName(info.lastCode) + ", and " + std::to_string(past) +
                                           " of the set's characters are past it (the last " +
                                           fontformat::codeName(last) + "); write a smaller range" +
                                           otherTargets(info, last, codes.size()));
    }
    if (codes.size() > info.maxGlyphs)
        return fontformat::limitBroken(FontLimit::GlyphCount, 0, (long long)codes.size(),
                                       std::string(info.title) + " fonts hold at most " +
                                           std::to_string(info.maxGlyphs) + " glyphs, and the set has " +
                                           std::to_string(codes.size()) + "; write a smaller range" +
                                           otherTargets(info, last, codes.size()));
    return {};
}

FontFileWriter::FontFileWriter(const charset::Charset& set, FontTarget target, FontProperties properties,
                               std::string headerComment)
    : m_set(set), m_target(fontTargetInfo(target)), m_properties(std::move(properties)), m_comment(std::move(headerComment))
{
    m_glyphs.reserve(set.assignedCount());
}

// A chunk's prepared glyphs, in slot order: each as its length (a 32-bit number) and its bytes.
void FontFileWriter::prepare(const LibraryChunk& chunk, std::string& out) const
{
    if (!chunk.glyphs || !m_target.prepare)
        return;
    const std::vector<char32_t>& characters = m_set.characters();
    for (std::size_t k = 0; k < chunk.count; ++k) {
        if (characters[chunk.first + k] == charset::kNoCharacter)
            continue;
        const std::string glyph = m_target.prepare(chunk.glyphs[k]);
        const std::uint32_t length = std::uint32_t(glyph.size());
        out.append(reinterpret_cast<const char*>(&length), sizeof length);
        out += glyph;
    }
}

void FontFileWriter::write(const LibraryChunk& chunk, std::string_view prepared, LibrarySink&)
{
    if (!chunk.glyphs)
        return;
    const std::vector<char32_t>& characters = m_set.characters();
    const bool ahead = m_target.prepare != nullptr;
    std::size_t at = 0;
    for (std::size_t k = 0; k < chunk.count; ++k) {
        if (characters[chunk.first + k] == charset::kNoCharacter)
            continue;
        m_glyphs.push_back(chunk.glyphs[k]);
        if (ahead) {
            std::uint32_t length = 0;
            std::memcpy(&length, prepared.data() + at, sizeof length);
            m_prepared.emplace_back(prepared.substr(at + sizeof length, length));
            at += sizeof length + length;
        }
    }
}

void FontFileWriter::end(LibrarySink& sink)
{
    // A character that two slots hold (a set of legacy codes may map two to one code point)
    // is written once, as its first slot drew it.
    std::vector<std::size_t> order(m_glyphs.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return m_glyphs[a].code < m_glyphs[b].code; });
    order.erase(std::unique(order.begin(), order.end(),
                            [&](std::size_t a, std::size_t b) { return m_glyphs[a].code == m_glyphs[b].code; }),
                order.end());
    const bool ahead = m_target.writePrepared && m_prepared.size() == m_glyphs.size();
    std::vector<TightGlyph> glyphs;
    std::vector<std::string> prepared;
    glyphs.reserve(order.size());
    if (ahead)
        prepared.reserve(order.size());
    for (std::size_t i : order) {
        glyphs.push_back(std::move(m_glyphs[i]));
        if (ahead)
            prepared.push_back(std::move(m_prepared[i]));
    }
    m_glyphs = {};
    m_prepared = {};

    SinkBuffer buffer(sink);
    std::ostream out(&buffer);
    m_result = ahead ? m_target.writePrepared(out, m_properties, glyphs, prepared, m_comment)
                     : m_target.write(out, m_properties, glyphs, m_comment);
    out.flush();
    if (m_result.ok())
        m_result.stats.rawBytes = fontformat::rawCellBytes(glyphs, m_properties.metrics.lineHeight);
}

std::size_t FontFileWriter::preparedBytesPerSlot() const
{
    // About what a 16-dot CJK glyph prepares: its runs and costs, or its bitmap's text.
    return m_target.prepare ? 600 : 0;
}

std::uintmax_t FontFileWriter::sizeNeeded() const
{
    // The least a font can be: its comment and a few bytes a glyph.
    return m_comment.size() + 2 * std::uintmax_t(m_set.assignedCount());
}
