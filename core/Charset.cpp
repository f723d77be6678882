#include "core/Charset.h"

#include "core/ReadFile.h"
#include "core/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iconv.h>

namespace charset {
namespace {

// One iconv conversion of a single character, either way.
class Codec {
public:
    Codec(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Codec()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;

    // All of `in` converted, or nothing when iconv rejects any of it.
    std::optional<std::string> convert(const char* in, std::size_t length)
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            return std::nullopt;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        char out[16];
        char* dst = out;
        std::size_t left = length, room = sizeof out;
        if (iconv(m_cd, &src, &left, &dst, &room) == std::size_t(-1) || left != 0)
            return std::nullopt;
        // Flush any pending shift state; the GB encodings have none, but be exact.
        if (iconv(m_cd, nullptr, nullptr, &dst, &room) == std::size_t(-1))
            return std::nullopt;
        return std::string(out, std::size_t(dst - out));
    }

private:
    iconv_t m_cd;
};

// The one character two bytes of a double-byte encoding stand for, or kNoCharacter.
char32_t decodePair(Codec& codec, unsigned hi, unsigned lo)
{
    const char in[2] = {char(hi), char(lo)};
    const std::optional<std::string> out = codec.convert(in, 2);
    if (!out || out->size() != 4)
        return kNoCharacter;
    const auto b = [&](int i) { return char32_t(std::uint8_t((*out)[std::size_t(i)])); };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

struct Grid {
    unsigned firstRow, rows, columns;
};

constexpr Grid kGb2312{0xA1, 87, 94};
constexpr Grid kGb2312Hanzi{0xB0, 72, 94};
constexpr Grid kGbk{0x81, 126, 190};

// Column of a GBK second byte: 40-7E, then 80-FE; -1 outside those.
int gbkColumn(unsigned lo)
{
    if (lo >= 0x40 && lo <= 0x7E)
        return int(lo - 0x40);
    if (lo >= 0x80 && lo <= 0xFE)
        return int(lo - 0x41);
    return -1;
}

unsigned gbkSecondByte(unsigned column)
{
    return column < 0x3F ? 0x40 + column : 0x41 + column;
}

// Well-formed UTF-8 to code points; the byte offset of the first bad sequence otherwise.
bool decodeUtf8(const std::string& s, std::vector<char32_t>& out, std::size_t& badAt)
{
    char32_t cp;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8::sequenceAt(s, i, cp);
        if (n == 0) {
            badAt = i;
            return false;
        }
        out.push_back(cp);
        i += n;
    }
    return true;
}

bool parseHex(const std::string& s, std::uint64_t& value)
{
    if (s.empty() || s.size() > 12)
        return false;
    value = 0;
    for (char c : s) {
        const int d = c >= '0' && c <= '9' ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (d < 0)
            return false;
        value = value * 16 + unsigned(d);
    }
    return true;
}

std::string hex(std::uint64_t v)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%04llX", static_cast<unsigned long long>(v));
    return buffer;
}

} // namespace

struct Builder {
    static Charset grid(Kind kind, const std::string& name, const Grid& g, const char* encoding)
    {
        Charset set;
        set.m_kind = kind;
        set.m_name = name;
        set.m_characters.resize(std::size_t(g.rows) * g.columns);
        Codec codec("UTF-32LE", encoding);
        for (std::size_t slot = 0; slot < set.m_characters.size(); ++slot) {
            const std::uint32_t code = set.codeOf(slot);
            set.m_characters[slot] = decodePair(codec, code >> 8, code & 0xFF);
        }
        return set;
    }

    static Charset range(Kind kind, const std::string& name, std::uint32_t first, std::uint32_t last)
    {
        Charset set;
        set.m_kind = kind;
        set.m_name = name;
        set.m_first = first;
        set.m_last = last;
        set.m_characters.reserve(last - first + 1);
        for (std::uint32_t cp = first; cp <= last; ++cp)
            // Surrogate code points are no characters: no font draws them.
            set.m_characters.push_back(cp >= 0xD800 && cp <= 0xDFFF ? kNoCharacter : char32_t(cp));
        return set;
    }

    static Charset list(const std::string& name, std::vector<char32_t> characters)
    {
        Charset set;
        set.m_kind = Kind::List;
        set.m_name = name;
        std::sort(characters.begin(), characters.end());
        characters.erase(std::unique(characters.begin(), characters.end()), characters.end());

        // GBK codes when every character has one.
        Codec toGbk("GBK", "UTF-32LE");
        std::vector<std::pair<std::uint32_t, char32_t>> coded;
        bool allGbk = true;
        for (char32_t c : characters) {
            const char in[4] = {char(c & 0xFF), char(c >> 8 & 0xFF), char(c >> 16 & 0xFF), char(c >> 24 & 0xFF)};
            const std::optional<std::string> bytes = toGbk.convert(in, 4);
            if (!bytes || bytes->empty() || bytes->size() > 2) {
                allGbk = false;
                break;
            }
            std::uint32_t code = 0;
            for (char b : *bytes)
                code = code << 8 | std::uint8_t(b);
            coded.emplace_back(code, c);
        }
        if (!allGbk) {
            coded.clear();
            for (char32_t c : characters)
                coded.emplace_back(std::uint32_t(c), c);
        }
        std::sort(coded.begin(), coded.end());
        set.m_codesAreGbk = allGbk;
        for (const auto& [code, c] : coded) {
            set.m_codes.push_back(code);
            set.m_characters.push_back(c);
        }
        return set;
    }
};

std::int64_t Charset::slotOf(std::uint32_t code) const
{
    const unsigned hi = code >> 8, lo = code & 0xFF;
    switch (m_kind) {
    case Kind::Gb2312:
    case Kind::Gb2312Hanzi: {
        const Grid& g = m_kind == Kind::Gb2312 ? kGb2312 : kGb2312Hanzi;
        if (code > 0xFFFF || hi < g.firstRow || hi >= g.firstRow + g.rows || lo < 0xA1 || lo > 0xFE)
            return -1;
        return std::int64_t(hi - g.firstRow) * g.columns + (lo - 0xA1);
    }
    case Kind::Gbk: {
        const int column = gbkColumn(lo);
        if (code > 0xFFFF || hi < 0x81 || hi > 0xFE || column < 0)
            return -1;
        return std::int64_t(hi - 0x81) * kGbk.columns + column;
    }
    case Kind::Ascii:
        return code >= 0x20 && code <= 0x7E ? std::int64_t(code - 0x20) : -1;
    case Kind::Unicode:
        return code >= m_first && code <= m_last ? std::int64_t(code - m_first) : -1;
    case Kind::List: {
        const auto it = std::lower_bound(m_codes.begin(), m_codes.end(), code);
        return it != m_codes.end() && *it == code ? std::int64_t(it - m_codes.begin()) : -1;
    }
    }
    return -1;
}

std::int64_t Charset::offsetOf(std::uint32_t code, std::size_t blockBytes) const
{
    const std::int64_t slot = slotOf(code);
    return slot < 0 ? -1 : slot * std::int64_t(blockBytes);
}

std::uint32_t Charset::codeOf(std::size_t slot) const
{
    switch (m_kind) {
    case Kind::Gb2312:
    case Kind::Gb2312Hanzi: {
        const Grid& g = m_kind == Kind::Gb2312 ? kGb2312 : kGb2312Hanzi;
        return std::uint32_t((g.firstRow + slot / g.columns) << 8 | (0xA1 + slot % g.columns));
    }
    case Kind::Gbk:
        return std::uint32_t((0x81 + slot / kGbk.columns) << 8 | gbkSecondByte(unsigned(slot % kGbk.columns)));
    case Kind::Ascii:
        return std::uint32_t(0x20 + slot);
    case Kind::Unicode:
        return std::uint32_t(m_first + slot);
    case Kind::List:
        return m_codes[slot];
    }
    return 0;
}

std::size_t Charset::assignedCount() const
{
    return std::size_t(std::count_if(m_characters.begin(), m_characters.end(),
                                     [](char32_t c) { return c != kNoCharacter; }));
}

ParseResult parse(const std::string& setName)
{
    ParseResult result;
    if (setName == "gb2312")
        result.set = Builder::grid(Kind::Gb2312, setName, kGb2312, "GB2312");
    else if (setName == "gb2312-hanzi")
        result.set = Builder::grid(Kind::Gb2312Hanzi, setName, kGb2312Hanzi, "GB2312");
    else if (setName == "gbk")
        result.set = Builder::grid(Kind::Gbk, setName, kGbk, "GBK");
    else if (setName == "ascii")
        result.set = Builder::range(Kind::Ascii, setName, 0x20, 0x7E);
    else if (setName.starts_with("unicode:")) {
        const std::string range = setName.substr(8);
        const std::size_t dash = range.find('-');
        if (range.empty() || range == "-" || dash == std::string::npos || dash == 0 || dash + 1 == range.size()) {
            result.error = "the range of '" + setName + "' is empty: give it as unicode:XXXX-YYYY";
            result.problem = Problem::EmptyRange;
            return result;
        }
        std::uint64_t first = 0, last = 0;
        if (!parseHex(range.substr(0, dash), first) || !parseHex(range.substr(dash + 1), last)) {
            result.error = "'" + setName + "' is not a range of hexadecimal code points such as unicode:4E00-9FA5";
            result.problem = Problem::NotHex;
            return result;
        }
        if (first > 0x10FFFF || last > 0x10FFFF) {
            result.error = "the range of '" + setName + "' goes past 10FFFF, the last Unicode code point";
            result.problem = Problem::PastLastCodePoint;
            return result;
        }
        if (last < first) {
            result.error = "the range of '" + setName + "' is reversed: " + hex(last) + " comes before " + hex(first);
            result.problem = Problem::ReversedRange;
            return result;
        }
        result.set = Builder::range(Kind::Unicode, setName, std::uint32_t(first), std::uint32_t(last));
    } else if (setName.starts_with("list:")) {
        const std::string path = setName.substr(5);
        if (path.empty()) {
            result.error = "list: needs a file, as in list:chars.txt";
            result.problem = Problem::NoListFile;
            return result;
        }
        std::string bytes;
        readfile::Options options;
        options.maxBytes = readfile::kTextMaxBytes;
        options.text = true;
        const readfile::Outcome read = readfile::read(path, bytes, options);
        const std::string shown = utf8::printable(path);
        switch (read.problem) {
        case readfile::Problem::None:
            break;
        case readfile::Problem::IsDirectory:
            result.error = "list file '" + shown + "' is a directory";
            result.problem = Problem::ListIsDirectory;
            return result;
        case readfile::Problem::NotRegular:
            result.error = "list file '" + shown + "' is " + readfile::fileTypeName(read.fileType)
                           + ", not a regular file";
            result.problem = Problem::ListNotRegular;
            return result;
        case readfile::Problem::TooLarge:
            result.error = "list file '" + shown + "' is larger than " + readfile::sizeText(read.maxBytes)
                           + ", the most a list takes";
            result.problem = Problem::ListTooLarge;
            return result;
        case readfile::Problem::NotFound:
        case readfile::Problem::Unreadable:
            result.reason = std::strerror(read.error);
            result.error = "cannot read list file '" + shown + "': " + result.reason;
            result.problem = Problem::ListUnreadable;
            return result;
        }
        std::vector<char32_t> text;
        std::size_t badAt = 0;
        if (!decodeUtf8(bytes, text, badAt)) {
            // Counted in the file as stored, byte order mark included.
            const std::size_t at = badAt + (read.byteOrderMark ? 3 : 0);
            result.error = "list file '" + shown + "' is not UTF-8 (byte " + std::to_string(at + 1) + ")";
            result.problem = Problem::ListNotUtf8;
            return result;
        }
        std::erase_if(text, [](char32_t c) { return c == U'\n' || c == U'\r'; });
        if (text.empty()) {
            result.error = "list file '" + shown + "' holds no characters";
            result.problem = Problem::ListEmpty;
            return result;
        }
        result.set = Builder::list(setName, std::move(text));
    } else if (setName.starts_with("scan:")) {
        sourcescan::Result scanned = sourcescan::scan(scanRootsOf(setName));
        result.warnings = std::move(scanned.warnings);
        if (!scanned.error.empty()) {
            result.error = std::move(scanned.error);
            result.problem = Problem::ScanFailed;
            return result;
        }
        if (scanned.characters.empty()) {
            result.error = "no string or character literal under '" + setName.substr(5) + "' holds a character";
            result.problem = Problem::ScanEmpty;
            return result;
        }
        std::vector<char32_t> text;
        text.reserve(scanned.characters.size());
        for (const sourcescan::FirstUse& use : scanned.characters)
            text.push_back(use.character);
        result.firstUses = std::move(scanned.characters);
        result.set = Builder::list(setName, std::move(text));
    } else {
        result.error = "unknown character set '" + setName +
                       "': use gb2312, gb2312-hanzi, gbk, ascii, unicode:XXXX-YYYY, list:FILE or scan:PATH";
        result.problem = Problem::UnknownSet;
    }
    return result;
}

} // namespace charset
