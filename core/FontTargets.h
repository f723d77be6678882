#pragma once

#include "core/Charset.h"
#include "core/FontFormat.h"
#include "core/LibraryWriters.h"

#include <cstddef>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The display libraries whose fonts a character set can be written as, instead of a library
// of fixed cells: one file each, PREFIX.h or PREFIX.c, made from tight glyphs.

enum class FontTarget { Gfx, U8g2, Lvgl, Vlw };

using FontWriter = WriteResult (*)(std::ostream& out, const FontProperties& properties, std::span<const TightGlyph> glyphs,
                                   const std::string& headerComment);

// A writer's work on one glyph alone, done ahead of the font on the threads that draw, and the
// writer that takes it (prepared[i] of glyphs[i]) and writes the same bytes as without.
using GlyphPreparer = std::string (*)(const TightGlyph& glyph);
using PreparedFontWriter = WriteResult (*)(std::ostream& out, const FontProperties& properties, std::span<const TightGlyph> glyphs,
                                           std::span<const std::string> prepared, const std::string& headerComment);

struct FontTargetInfo {
    FontTarget target;
    const char* name;   // as --for names it: "gfx"
    const char* title;  // as people name the library: "Adafruit GFX"
    const char* suffix; // of the one file written: ".h"
    FontWriter write;
    char32_t lastCode;     // the largest code the format holds
    std::size_t maxGlyphs; // the most glyphs it holds
    std::span<const unsigned> depths; // the bits a pixel it holds
    GlyphPreparer prepare = nullptr;  // where the format has work a glyph alone decides
    PreparedFontWriter writePrepared = nullptr;
};

// Every target, in the order they are offered.
std::span<const FontTargetInfo> fontTargets();
const FontTargetInfo& fontTargetInfo(FontTarget target);
const FontTargetInfo* fontTargetNamed(std::string_view name);
// "gfx|u8g2|lvgl|vlw".
std::string fontTargetNames();

// The limits a set breaks before any glyph is drawn: a code past the format's last, or more
// characters than it holds. A None result when there is none; the glyphs' own limits (sizes,
// bytes) are the writer's to check once they are drawn.
WriteResult checkSetFor(FontTarget target, const charset::Charset& set);

// The font file of a library job: collects the tight glyphs of every chunk (LibraryChunk::
// glyphs) for the slots that hold a character, and at the end writes the target's file with
// them in Unicode order. A font that breaks a limit writes nothing; result() says which.
class FontFileWriter final : public LibraryWriter {
public:
    // `set` must outlive the writer.
    FontFileWriter(const charset::Charset& set, FontTarget target, FontProperties properties, std::string headerComment);
    void prepare(const LibraryChunk& chunk, std::string& out) const override;
    void write(const LibraryChunk& chunk, std::string_view prepared, LibrarySink& sink) override;
    void end(LibrarySink& sink) override;
    std::uintmax_t sizeNeeded() const override;
    std::size_t preparedBytesPerSlot() const override;

    // Set by end().
    const WriteResult& result() const { return m_result; }

private:
    const charset::Charset& m_set;
    const FontTargetInfo& m_target;
    FontProperties m_properties;
    std::string m_comment;
    std::vector<TightGlyph> m_glyphs;
    std::vector<std::string> m_prepared; // of m_glyphs, where the target prepares glyphs
    WriteResult m_result;
};
