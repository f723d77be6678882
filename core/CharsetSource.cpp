#include "core/CharsetSource.h"

#include "core/ByteText.h"
#include "core/Gbk.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string hexDigits(std::uint32_t v, int digits)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, unsigned(v));
    return buffer;
}

// How many characters hexDigits(v, digits) has.
std::size_t hexWidth(std::uint32_t v, int digits)
{
    std::size_t width = 1;
    while (v >>= 4)
        ++width;
    return std::max(width, std::size_t(digits));
}

constexpr char kEmptySlot[] = "(\xBF\xD5)"; // (空)

// Whether a glyph's comment shows the character itself when GBK has it: not a control.
bool inGbkComment(char32_t c)
{
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0);
}

// What a glyph's comment shows of its character: the character itself in GBK, its code
// point where GBK has no such character or where it would not show (a control), and "(空)"
// for a slot without one.
std::string shownCharacter(char32_t c, gbk::CharacterEncoder& encoder)
{
    if (c == charset::kNoCharacter)
        return kEmptySlot;
    if (inGbkComment(c)) {
        if (const std::optional<std::string> bytes = encoder.encode(c))
            return *bytes;
    }
    return "U+" + hexDigits(std::uint32_t(c), 4);
}

// The least digits of a slot's code in its comment.
int librarySlotCodeDigits(const charset::Charset& set, std::size_t slot)
{
    using charset::Kind;
    switch (set.kind()) {
    case Kind::Ascii:
        return 2;
    case Kind::List:
        return set.codesAreGbk() && set.codeOf(slot) <= 0xFF ? 2 : 4;
    default:
        return 4;
    }
}

} // namespace

std::string librarySlotCode(const charset::Charset& set, std::size_t slot)
{
    return hexDigits(set.codeOf(slot), librarySlotCodeDigits(set, slot));
}

void appendLibraryGlyphs(std::string& out, const charset::Charset& set, const std::uint8_t* blocks,
                         std::size_t blockBytes, std::size_t first, std::size_t end, DataFormat form,
                         const TextOptions& options)
{
    gbk::CharacterEncoder encoder;
    const std::vector<char32_t>& characters = set.characters();
    end = std::min(end, characters.size());
    for (std::size_t slot = first; slot < end; ++slot) {
        out += bytetext::glyphComment(form, shownCharacter(characters[slot], encoder), librarySlotCode(set, slot));
        bytetext::appendLines(out, blocks + (slot - first) * blockBytes, blockBytes, form, true, options);
    }
}

std::uintmax_t libraryCommentBytes(const charset::Charset& set, DataFormat form)
{
    // A comment is its frame, the shown character and the code, whatever they hold: no
    // character's spelling has a line break or ends a comment. Counted without spelling any
    // comment, so that a large set's size is known at once.
    const std::vector<char32_t>& characters = set.characters();
    const std::uintmax_t frame = bytetext::glyphComment(form, {}, {}).size();
    std::uintmax_t bytes = frame * characters.size();
    std::vector<char32_t> spelled; // shown in GBK, unless GBK lacks them
    spelled.reserve(characters.size());
    const auto codePoint = [&](char32_t c) { bytes += 2 + hexWidth(std::uint32_t(c), 4); };
    for (std::size_t slot = 0; slot < characters.size(); ++slot) {
        const char32_t c = characters[slot];
        bytes += hexWidth(set.codeOf(slot), librarySlotCodeDigits(set, slot));
        if (c == charset::kNoCharacter)
            bytes += sizeof kEmptySlot - 1;
        else if (inGbkComment(c))
            spelled.push_back(c);
        else
            codePoint(c);
    }
    gbk::CharacterEncoder encoder;
    bytes += encoder.encodedSize(spelled.data(), spelled.size(), codePoint);
    return bytes;
}

void writeLibrarySource(std::ostream& out, const charset::Charset& set, const std::uint8_t* blocks,
                        std::size_t blockBytes, DataFormat form, const TextOptions& options)
{
    std::string text = bytetext::declarationOpening(form, options);
    appendLibraryGlyphs(text, set, blocks, blockBytes, 0, set.slotCount(), form, options);
    text += bytetext::declarationClosing(form, options);
    out.write(text.data(), std::streamsize(text.size()));
}

LibraryHeader libraryHeaderFor(const std::string& prefix, const BlockLayout& layout,
                               std::optional<DataFormat> textForm, const TextOptions& options)
{
    // The names --scan takes.
    const char* name = "h";
    switch (layout.scan) {
    case ScanMode::Horizontal:
        break;
    case ScanMode::Vertical:
        name = "v";
        break;
    case ScanMode::Page:
        name = "page";
        break;
    case ScanMode::Band:
        name = "band";
        break;
    }
    LibraryHeader header{prefix,
                         layout.width,
                         layout.height,
                         layout.blockBytes(),
                         name,
                         layout.reverseBits ? "first dot in bit 0" : "first dot in bit 7",
                         layout.invert ? "inverted, dot = 0 and empty = 1, padding bits 0" : "dot = 1",
                         {},
                         {},
                         layout.bitsPerPixel};
    if (layout.bitsPerPixel > 1) {
        const std::string top = std::to_string(layout.maxLevel());
        header.layout += layout.scan == ScanMode::Vertical ? ", the pixels of a column one after another, each column on a byte"
                                                           : ", the pixels of a row one after another, each row on a byte";
        header.bitOrder = layout.reverseBits ? "first pixel in the low bits" : "first pixel in the high bits";
        header.polarity = layout.invert ? "inverted, " + top + " - level stored, padding bits 0"
                                        : "the level, padding bits 0";
    }
    if (textForm == DataFormat::C51 && options.declaration) {
        header.arrayName = bytetext::declaredArrayName(options);
        header.qualifier = options.qualifier;
    }
    return header;
}
