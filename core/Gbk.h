#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// Conversion between the window's text (UTF-8) and GBK, code page 936, through glibc iconv.
namespace gbk {

struct EncodeError {
    std::string character; // the offending character, UTF-8
    std::size_t position;  // its index in the text, counted in characters (code points) from 0
    // A one-line explanation (Chinese, UTF-8) naming the character and its position counted
    // from 1 as a user counts; for invalid UTF-8 it names the offending byte instead and
    // `character` is empty.
    std::string message;
};

struct EncodeResult {
    std::string bytes;                 // GBK, valid when error is empty
    std::optional<EncodeError> error;
};

// UTF-8 to GBK. Every line break (LF, CR LF, or a lone CR) becomes CR LF, so a CR in the
// result is always followed by its LF. A character that GBK cannot represent, or invalid
// UTF-8, is an error reporting the first such place; nothing is substituted.
EncodeResult fromUtf8(const std::string& utf8);

// GBK to UTF-8 with CR LF turned into LF. Invalid GBK sequences become U+FFFD.
std::string toUtf8(const std::string& gbkBytes);

// Characters one at a time to GBK, through one converter for all of them.
class CharacterEncoder {
public:
    CharacterEncoder();
    ~CharacterEncoder();
    CharacterEncoder(const CharacterEncoder&) = delete;
    CharacterEncoder& operator=(const CharacterEncoder&) = delete;

    // The character's GBK bytes (one or two), or nothing when GBK has no such character.
    std::optional<std::string> encode(char32_t c);
    // The GBK bytes of `count` characters together, each as encode() spells it, in one pass
    // through the converter; `lacking` gets every character GBK has no spelling for, which
    // adds nothing. Far cheaper than a call of encode() a character.
    std::size_t encodedSize(const char32_t* chars, std::size_t count, const std::function<void(char32_t)>& lacking);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace gbk
