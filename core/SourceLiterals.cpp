// The literal lexer behind SourceScan: just enough of C, C++ and assembler to tell literals
// from comments, numbers and identifiers.
#include "core/Gbk.h"
#include "core/Numbers.h"
#include "core/SourceScan.h"
#include "core/Utf8.h"

#include <unordered_set>

namespace sourcescan {
namespace {

bool isIdentifierByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Collects the characters of the literals, each once, at its first line.
class Collector {
public:
    explicit Collector(ByteEncoding encoding) : m_encoding(encoding) {}

    void character(char32_t c, std::size_t line)
    {
        flushBytes(line);
        add(c, line);
    }

    // A byte from an escape of a narrow literal: bytes in a row form characters together.
    void byte(unsigned char b) { m_bytes.push_back(char(b)); }

    // Bytes of a u8 literal are UTF-8 whatever the file's encoding.
    void setByteEncoding(ByteEncoding encoding) { m_literalEncoding = encoding; }
    void endLiteral(std::size_t line)
    {
        flushBytes(line);
        m_literalEncoding = m_encoding;
    }
    ByteEncoding fileEncoding() const { return m_encoding; }

    std::vector<Use> take() { return std::move(m_uses); }

private:
    void add(char32_t c, std::size_t line)
    {
        if (c < 0x20 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return;
        if (m_seen.insert(c).second)
            m_uses.push_back({c, line});
    }

    // Escaped bytes that do not form a character of the encoding are no characters at all.
    void flushBytes(std::size_t line)
    {
        if (m_bytes.empty())
            return;
        std::string utf8Text;
        if (m_literalEncoding == ByteEncoding::Gbk) {
            // CR LF would be folded by the converter; escapes are single bytes here.
            for (std::size_t i = 0; i < m_bytes.size();) {
                const unsigned char b = static_cast<unsigned char>(m_bytes[i]);
                const std::size_t n = b >= 0x81 && b <= 0xFE && i + 1 < m_bytes.size() ? 2 : 1;
                const std::string one = gbk::toUtf8(m_bytes.substr(i, n));
                if (one != "\xEF\xBF\xBD")
                    utf8Text += one;
                i += n;
            }
        } else {
            utf8Text = m_bytes;
        }
        m_bytes.clear();
        for (std::size_t i = 0; i < utf8Text.size();) {
            char32_t cp = 0;
            const std::size_t n = utf8::sequenceAt(utf8Text, i, cp);
            if (n == 0) {
                ++i;
                continue;
            }
            add(cp, line);
            i += n;
        }
    }

    ByteEncoding m_encoding;
    ByteEncoding m_literalEncoding = m_encoding;
    std::string m_bytes;
    std::unordered_set<char32_t> m_seen;
    std::vector<Use> m_uses;
};

enum class Width {
    Narrow, // plain and u8: escapes give bytes
    Wide,   // L, u, U: escapes give code units, taken as code points
};

class Lexer {
public:
    Lexer(std::string_view text, Language language, ByteEncoding bytes)
        : s(text), m_language(language), m_out(bytes)
    {
    }

    std::vector<Use> run()
    {
        while (i < s.size()) {
            const char c = s[i];
            if (c == '\n') {
                ++line;
                ++i;
                m_lineStart = true;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') {
                ++i;
                continue;
            }
            const bool atLineStart = m_lineStart;
            m_lineStart = false;
            if (m_language == Language::Assembler)
                assemblerToken(c);
            else
                cToken(c, atLineStart);
        }
        return m_out.take();
    }

private:
    void assemblerToken(char c)
    {
        if (c == ';') {
            skipToLineEnd();
        } else if (c == '/' && peek(1) == '*') {
            blockComment();
        } else if (c == '"' || c == '\'') {
            ++i;
            // Assemblers take the text between the quotes as it stands.
            while (i < s.size() && s[i] != c && s[i] != '\n')
                sourceCharacter();
            if (i < s.size() && s[i] == c)
                ++i;
            m_out.endLiteral(line);
        } else {
            ++i;
        }
    }

    void cToken(char c, bool atLineStart)
    {
        if (c == '/' && peek(1) == '/') {
            skipToLineEnd();
        } else if (c == '/' && peek(1) == '*') {
            blockComment();
        } else if (c == '#' && atLineStart) {
            directive();
        } else if (c == '"' || c == '\'') {
            quoted(Width::Narrow);
        } else if (isDigit(c) || (c == '.' && isDigit(peek(1)))) {
            number();
        } else if (isIdentifierByte(static_cast<unsigned char>(c))) {
            identifier();
        } else {
            ++i;
        }
    }

    char peek(std::size_t ahead) const { return i + ahead < s.size() ? s[i + ahead] : '\0'; }

    void skipToLineEnd()
    {
        while (i < s.size() && s[i] != '\n')
            ++i;
    }

    void blockComment()
    {
        i += 2;
        while (i < s.size() && !(s[i] == '*' && peek(1) == '/')) {
            if (s[i] == '\n')
                ++line;
            ++i;
        }
        i = std::min(i + 2, s.size());
    }

    // #include "name.h" names a file, not text the program shows.
    void directive()
    {
        std::size_t j = i + 1;
        while (j < s.size() && (s[j] == ' ' || s[j] == '\t'))
            ++j;
        std::size_t k = j;
        while (k < s.size() && isIdentifierByte(static_cast<unsigned char>(s[k])))
            ++k;
        const std::string_view name = s.substr(j, k - j);
        if (name == "include" || name == "include_next" || name == "import")
            skipToLineEnd();
        else
            i = k;
    }

    // A pp-number, so that the digit separator in 1'000'000 opens no character literal.
    void number()
    {
        ++i;
        while (i < s.size()) {
            const char c = s[i];
            if ((c == '+' || c == '-') && (s[i - 1] == 'e' || s[i - 1] == 'E' || s[i - 1] == 'p' || s[i - 1] == 'P')) {
                ++i;
            } else if (c == '\'' && isIdentifierByte(static_cast<unsigned char>(peek(1)))) {
                i += 2;
            } else if (c == '.' || isIdentifierByte(static_cast<unsigned char>(c))) {
                ++i;
            } else {
                break;
            }
        }
    }

    void identifier()
    {
        const std::size_t start = i;
        while (i < s.size() && isIdentifierByte(static_cast<unsigned char>(s[i])))
            ++i;
        const std::string_view word = s.substr(start, i - start);
        const char next = i < s.size() ? s[i] : '\0';
        if (next != '"' && next != '\'')
            return;
        const bool raw = !word.empty() && word.back() == 'R' && next == '"';
        const std::string_view prefix = raw ? word.substr(0, word.size() - 1) : word;
        if (prefix != "" && prefix != "L" && prefix != "u" && prefix != "U" && prefix != "u8")
            return; // some other name right before a quote: the quote is read on its own
        if (raw && prefix.empty() && word != "R")
            return;
        const Width width = prefix == "" || prefix == "u8" ? Width::Narrow : Width::Wide;
        if (prefix == "u8")
            m_out.setByteEncoding(ByteEncoding::Utf8);
        if (raw)
            rawString();
        else
            quoted(width);
    }

    // One character of the source text itself, decoded from the file's UTF-8 form.
    void sourceCharacter()
    {
        char32_t cp = 0;
        const std::size_t n = utf8::sequenceAt(s, i, cp);
        if (n == 0) {
            ++i;
            return;
        }
        m_out.character(cp, line);
        i += n;
    }

    void rawString()
    {
        ++i; // the quote
        const std::size_t open = s.find('(', i);
        const std::size_t lineEnd = s.find('\n', i);
        if (open == std::string_view::npos || (lineEnd != std::string_view::npos && lineEnd < open) || open - i > 16) {
            m_out.endLiteral(line);
            return; // not a raw string after all; carry on after the quote
        }
        const std::string closing = ")" + std::string(s.substr(i, open - i)) + "\"";
        i = open + 1;
        const std::size_t end = s.find(closing, i);
        const std::size_t stop = end == std::string_view::npos ? s.size() : end;
        while (i < stop) {
            if (s[i] == '\n') {
                ++line;
                ++i;
                continue;
            }
            sourceCharacter();
        }
        i = end == std::string_view::npos ? s.size() : end + closing.size();
        m_out.endLiteral(line);
    }

    void quoted(Width width)
    {
        const char quote = s[i++];
        while (i < s.size() && s[i] != quote) {
            const char c = s[i];
            if (c == '\n')
                break; // an unterminated literal ends with its line
            if (c == '\\')
                escape(width);
            else
                sourceCharacter();
        }
        if (i < s.size() && s[i] == quote)
            ++i;
        m_out.endLiteral(line);
    }

    void codeUnit(std::uint32_t value, Width width)
    {
        if (width == Width::Narrow)
            m_out.byte(static_cast<unsigned char>(value & 0xFF));
        else
            m_out.character(char32_t(value), line);
    }

    void escape(Width width)
    {
        ++i; // the backslash
        if (i >= s.size())
            return;
        const char c = s[i];
        switch (c) {
        case '\n': // a spliced line
            ++line;
            ++i;
            return;
        case 'n': case 't': case 'v': case 'b': case 'r': case 'f': case 'a':
            ++i; // control characters are no glyphs
            return;
        case 'x': {
            ++i;
            std::uint32_t value = 0;
            bool any = false;
            while (i < s.size() && numbers::hexDigitValue(s[i]) >= 0) {
                value = value < 0x10000000u ? value * 16 + std::uint32_t(numbers::hexDigitValue(s[i])) : 0xFFFFFFFFu;
                any = true;
                ++i;
            }
            if (any)
                codeUnit(value, width);
            return;
        }
        case 'u':
        case 'U': {
            const std::size_t digits = c == 'u' ? 4 : 8;
            std::uint32_t value = 0;
            std::size_t n = 0;
            while (n < digits && i + 1 + n < s.size() && numbers::hexDigitValue(s[i + 1 + n]) >= 0) {
                value = value * 16 + std::uint32_t(numbers::hexDigitValue(s[i + 1 + n]));
                ++n;
            }
            i += 1 + n;
            if (n == digits)
                m_out.character(char32_t(value), line);
            return;
        }
        default:
            break;
        }
        if (c >= '0' && c <= '7') {
            std::uint32_t value = 0;
            for (int n = 0; n < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++n, ++i)
                value = value * 8 + std::uint32_t(s[i] - '0');
            codeUnit(value, width);
            return;
        }
        // \\ \' \" \? and unknown escapes stand for the character itself.
        sourceCharacter();
    }

    std::string_view s;
    Language m_language;
    Collector m_out;
    std::size_t i = 0;
    std::size_t line = 1;
    bool m_lineStart = true;
};

} // namespace

bool languageOf(std::string_view fileName, Language& language)
{
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view ext = fileName.substr(dot + 1);
    for (const char* c : {"c", "h", "cpp", "cc", "cxx", "hpp", "hh", "ino"}) {
        if (ext == c) {
            language = Language::C;
            return true;
        }
    }
    for (const char* a : {"s", "S", "asm", "a51", "inc"}) {
        if (ext == a) {
            language = Language::Assembler;
            return true;
        }
    }
    return false;
}

std::vector<Use> literalCharacters(std::string_view utf8Text, Language language, ByteEncoding bytes)
{
    return Lexer(utf8Text, language, bytes).run();
}

} // namespace sourcescan
