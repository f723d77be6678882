#include "core/FontFormat.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string_view>

namespace fontformat {

std::string codeName(char32_t code)
{
    // "U+" and at least four upper-case hexadecimal digits.
    static const char digits[] = "0123456789ABCDEF";
    char text[16];
    char* end = text + sizeof text;
    char* p = end;
    unsigned value = unsigned(code);
    do {
        *--p = digits[value & 15];
        value >>= 4;
    } while (value || end - p < 4);
    *--p = '+';
    *--p = 'U';
    return std::string(p, end);
}

WriteResult limitBroken(FontLimit limit, char32_t code, long long value, std::string message)
{
    WriteResult r;
    r.limit = limit;
    r.code = code;
    r.value = value;
    r.message = std::move(message);
    return r;
}

WriteResult finishWrite(std::ostream& out, const std::string& title, const FontStats& stats)
{
    out.flush();
    if (!out)
        return limitBroken(FontLimit::WriteFailed, 0, 0, "the " + title + " font could not be written");
    WriteResult r;
    r.stats = stats;
    return r;
}

std::size_t rawCellBytes(std::span<const TightGlyph> glyphs, int lineHeight)
{
    std::size_t bytes = 0;
    for (const TightGlyph& g : glyphs) {
        const int width = std::max({g.advance, g.width, 0});
        bytes += std::size_t(std::max(lineHeight, g.height)) * std::size_t((width + 7) / 8);
    }
    return bytes;
}

namespace {

// The keywords of C (to C23) and C++ (to C++20): a font declared under one does not compile,
// and the libraries' fonts are built as either.
bool isKeyword(std::string_view word)
{
    static constexpr std::string_view kKeywords[] = {
        "_Alignas", "_Alignof", "_Atomic", "_BitInt", "_Bool", "_Complex", "_Decimal128", "_Decimal32",
        "_Decimal64", "_Generic", "_Imaginary", "_Noreturn", "_Static_assert", "_Thread_local", "alignas",
        "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch", "char",
        "char16_t", "char32_t", "char8_t", "class", "co_await", "co_return", "co_yield", "compl", "concept",
        "const", "const_cast", "consteval", "constexpr", "constinit", "continue", "decltype", "default",
        "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false",
        "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new",
        "noexcept", "not", "not_eq", "nullptr", "operator", "or", "or_eq", "private", "protected", "public",
        "register", "reinterpret_cast", "requires", "restrict", "return", "short", "signed", "sizeof",
        "static", "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local",
        "throw", "true", "try", "typedef", "typeid", "typename", "typeof", "typeof_unqual", "union",
        "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq"};
    return std::find(std::begin(kKeywords), std::end(kKeywords), word) != std::end(kKeywords);
}

bool isIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

WriteResult checkName(const std::string& name)
{
    bool ok = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
    for (char c : name)
        ok = ok && isIdentifierChar(c);
    if (!ok)
        return limitBroken(FontLimit::BadName, 0, 0, "the font's name \"" + name + "\" is not a C identifier");
    if (isKeyword(name))
        return limitBroken(FontLimit::BadName, 0, 0,
                           "the font's name \"" + name + "\" is a keyword of C or C++; give another with --array");
    return {};
}

std::string fontNameOf(const std::string& prefix)
{
    const std::size_t slash = prefix.find_last_of('/');
    const std::string file = slash == std::string::npos ? prefix : prefix.substr(slash + 1);
    std::string name;
    for (std::size_t i = 0; i < file.size(); ++i) {
        const char c = file[i];
        if (isIdentifierChar(c)) {
            name += c;
            continue;
        }
        name += '_';
        // The continuation bytes of a UTF-8 character belong to the one '_'.
        while (i + 1 < file.size() && (static_cast<unsigned char>(file[i + 1]) & 0xC0) == 0x80
               && (static_cast<unsigned char>(c) & 0x80) != 0)
            ++i;
    }
    if (name.empty())
        name = "font";
    if (name[0] >= '0' && name[0] <= '9')
        name.insert(name.begin(), '_');
    if (isKeyword(name))
        name += '_';
    return name;
}

WriteResult sortGlyphs(std::span<const TightGlyph> glyphs, std::vector<const TightGlyph*>& sorted)
{
    sorted.clear();
    if (glyphs.empty())
        return limitBroken(FontLimit::NoGlyphs, 0, 0, "there are no glyphs to write");
    sorted.reserve(glyphs.size());
    for (const TightGlyph& g : glyphs) {
        const bool sized = g.width >= 0 && g.height >= 0 && (g.width == 0) == (g.height == 0)
                           && g.rows.size() == std::size_t(g.height) * std::size_t(g.stride());
        if (!sized)
            return limitBroken(FontLimit::BadGlyph, g.code, 0,
                               "the glyph of " + codeName(g.code) + " has rows that do not match its size");
        sorted.push_back(&g);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TightGlyph* a, const TightGlyph* b) { return a->code < b->code; });
    for (std::size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i]->code == sorted[i - 1]->code)
            return limitBroken(FontLimit::DuplicateCode, sorted[i]->code, 0,
                               "two glyphs have the code " + codeName(sorted[i]->code));
    return {};
}

void writeHeaderComment(std::ostream& out, const std::string& text)
{
    if (text.empty())
        return;
    std::string safe;
    safe.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        safe += text[i];
        // "*/" would close the comment; "*\/" reads the same to a person.
        if (text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/')
            safe += '\\';
    }
    out << "/*\n";
    std::size_t start = 0;
    while (start <= safe.size()) {
        std::size_t end = safe.find('\n', start);
        if (end == std::string::npos)
            end = safe.size();
        std::string line = safe.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out << (line.empty() ? " *" : " * " + line) << '\n';
        if (end == safe.size())
            break;
        start = end + 1;
    }
    out << " */\n";
}

namespace {

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Characters a text editor shows as one visible sign: no controls, no surrogates, nothing
// that breaks or hides a line, nothing past Unicode.
bool showable(char32_t cp)
{
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0xA0) || cp == 0xAD)
        return false;
    if (cp >= 0xD800 && cp <= 0xDFFF)
        return false;
    if ((cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || (cp >= 0x200B && cp <= 0x200F))
        return false;
    if (cp == 0xFEFF || (cp & 0xFFFE) == 0xFFFE || cp > 0x10FFFF)
        return false;
    return true;
}

} // namespace

std::string glyphLabel(char32_t code)
{
    std::string label = codeName(code);
    if (showable(code)) {
        label += " \"";
        appendUtf8(label, code);
        label += '"';
    }
    return label;
}

void appendPackedBits(std::vector<std::uint8_t>& out, const TightGlyph& glyph)
{
    // Each row's pixels are its first width * n bits: the rows' bits run on one after another.
    const std::size_t rowBits = std::size_t(glyph.width) * glyph.bitsPerPixel;
    const std::size_t stride = std::size_t(glyph.stride());
    const std::size_t wholeBytes = rowBits / 8;
    const unsigned restBits = unsigned(rowBits % 8);
    std::uint64_t pending = 0; // the last `used` bits not yet in a byte, in the low bits
    unsigned used = 0;
    for (int y = 0; y < glyph.height; ++y) {
        const std::uint8_t* row = glyph.rows.data() + std::size_t(y) * stride;
        if (used == 0) {
            out.insert(out.end(), row, row + wholeBytes);
        } else {
            for (std::size_t b = 0; b < wholeBytes; ++b) {
                pending = (pending << 8) | row[b];
                out.push_back(std::uint8_t(pending >> used));
            }
        }
        if (restBits) {
            pending = (pending << restBits) | (row[wholeBytes] >> (8 - restBits));
            used += restBits;
            if (used >= 8) {
                used -= 8;
                out.push_back(std::uint8_t(pending >> used));
            }
        }
    }
    if (used)
        out.push_back(std::uint8_t(pending << (8 - used)));
}

WriteResult checkDepth(const FontProperties& properties, std::span<const TightGlyph> glyphs, std::initializer_list<unsigned> depths,
                       const std::string& title)
{
    std::string held;
    for (const unsigned d : depths)
        held += (held.empty() ? "" : ", ") + std::to_string(d);
    const auto holds = [&](unsigned bits) { return std::find(depths.begin(), depths.end(), bits) != depths.end(); };
    if (!holds(properties.bitsPerPixel))
        return limitBroken(FontLimit::BitsPerPixel, 0, properties.bitsPerPixel,
                           title + " fonts hold " + held + " bits a pixel, not " + std::to_string(properties.bitsPerPixel));
    for (const TightGlyph& g : glyphs)
        if (g.bitsPerPixel != properties.bitsPerPixel)
            return limitBroken(FontLimit::BadGlyph, g.code, g.bitsPerPixel,
                               "the glyph of " + codeName(g.code) + " has " + std::to_string(g.bitsPerPixel)
                                   + " bits a pixel, the font " + std::to_string(properties.bitsPerPixel));
    return {};
}

} // namespace fontformat
