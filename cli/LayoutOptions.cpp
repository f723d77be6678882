#include "cli/LayoutOptions.h"

#include "cli/CliParser.h"
#include "core/GlyphWorkspace.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace cli {

const char* const kLayoutOptionsUsage =
    "  --dots N|WxH       dot matrix N x N or W x H, sides 1 to 256 (default 128)\n"
    "  --scan h|v|page|band  byte order: rows, columns, pages of 8 rows, bands of 8 columns\n"
    "                     (default h)\n"
    "  --reverse          reversed bit order\n"
    "  --invert           inverted dots: a dot is 0, no dot 1\n"
    "  --format a51|c51   default a51\n"
    "  --radix hex|dec|bin  how bytes are written (default hex)\n"
    "  --per-line N       bytes a line, 1 to 64 (default 8)\n"
    "  --array NAME       batch text inside a declaration named NAME (a C identifier)\n"
    "  --qualifier TEXT   batch text inside a declaration with this C51 storage (default code)\n"
    "  --comments         a comment naming each glyph in the batch text\n";

namespace {

std::optional<unsigned> parseUnsigned(std::string_view s)
{
    unsigned v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

bool isIdentifier(std::string_view s)
{
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (s.empty() || !letter(s.front()))
        return false;
    for (char c : s)
        if (!letter(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

// What the output format dialog accepts as a storage qualifier: words, spaces, parentheses.
bool isQualifier(std::string_view s)
{
    for (char c : s) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == ' ' || c == '(' || c == ')';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

void addLayoutOptions(CliParser& parser)
{
    for (const char* name : {"dots", "scan", "format", "radix", "per-line", "array", "qualifier"})
        parser.option(QString::fromLatin1(name));
    for (const char* name : {"reverse", "invert", "comments"})
        parser.flag(QString::fromLatin1(name));
}

std::string applyLayoutOptions(const CliParser& p, GlyphWorkspace& ws)
{
    if (p.isSet("dots")) {
        const std::string value = p.value("dots");
        const std::size_t x = value.find_first_of("xX");
        const std::optional<unsigned> w = parseUnsigned(std::string_view(value).substr(0, x));
        const std::optional<unsigned> h =
            x == std::string::npos ? w : parseUnsigned(std::string_view(value).substr(x + 1));
        if (!w || !h || !GlyphWorkspace::isValidDotSide(*w) || !GlyphWorkspace::isValidDotSide(*h))
            return "--dots wants N or WxH with sides from 1 to 256, not '" + value + "'";
        ws.setDotSize(*w, *h);
    }
    if (p.isSet("scan")) {
        const std::string value = p.value("scan");
        if (value == "h")
            ws.m_scanMode = ScanMode::Horizontal;
        else if (value == "v")
            ws.m_scanMode = ScanMode::Vertical;
        else if (value == "page")
            ws.m_scanMode = ScanMode::Page;
        else if (value == "band")
            ws.m_scanMode = ScanMode::Band;
        else
            return "--scan wants h, v, page or band, not '" + value + "'";
    }
    if (p.isSet("format")) {
        const std::string value = p.value("format");
        if (value != "a51" && value != "c51")
            return "--format wants a51 or c51, not '" + value + "'";
        ws.m_dataFormat = value == "a51" ? DataFormat::A51 : DataFormat::C51;
    }
    TextOptions& options = ws.m_textOptions;
    if (p.isSet("radix")) {
        const std::string value = p.value("radix");
        if (value == "hex")
            options.radix = Radix::Hex;
        else if (value == "dec")
            options.radix = Radix::Dec;
        else if (value == "bin")
            options.radix = Radix::Bin;
        else
            return "--radix wants hex, dec or bin, not '" + value + "'";
    }
    if (p.isSet("per-line")) {
        const std::string value = p.value("per-line");
        const std::optional<unsigned> n = parseUnsigned(value);
        if (!n || *n < 1 || *n > TextOptions::kMaxPerLine)
            return "--per-line wants a number of bytes from 1 to 64, not '" + value + "'";
        options.perLine = *n;
    }
    if (p.isSet("array")) {
        const std::string value = p.value("array");
        if (!isIdentifier(value))
            return "--array wants a C identifier, not '" + value + "'";
        options.declaration = true;
        options.arrayName = value;
    }
    if (p.isSet("qualifier")) {
        const std::string value = p.value("qualifier");
        if (!isQualifier(value))
            return "--qualifier wants letters, digits, '_', spaces and parentheses, not '" + value + "'";
        options.declaration = true;
        options.qualifier = value;
    }
    if (p.isSet("comments"))
        options.glyphComments = true;
    if (p.isSet("reverse"))
        ws.m_reverseBits = true;
    if (p.isSet("invert"))
        ws.m_invert = true;
    return {};
}

} // namespace cli
