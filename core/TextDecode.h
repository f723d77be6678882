#pragma once

#include <string>
#include <string_view>

// Recognises the contents of a text file a user imports: UTF-8 (with or without a byte
// order mark) or GBK, and tells text from other files.
namespace textdecode {

enum class Encoding {
    Utf8, // plain ASCII counts as UTF-8
    Gbk,
};

enum class Verdict {
    Text,
    NotText,         // control bytes no text file holds: a binary file, UTF-16, ...
    UnknownEncoding, // only text bytes, but neither valid UTF-8 nor valid GBK
};

struct Decoded {
    Verdict verdict = Verdict::Text;
    Encoding encoding = Encoding::Utf8;
    // The text as UTF-8 with every line break (CR LF, lone CR) made LF and a UTF-8 byte
    // order mark removed; empty unless verdict is Text.
    std::string utf8;
};

// UTF-8 wins when the bytes are valid as both: a GBK file is rarely valid UTF-8 by chance,
// while UTF-8 Chinese is almost never valid GBK.
Decoded decode(std::string_view bytes);

} // namespace textdecode
