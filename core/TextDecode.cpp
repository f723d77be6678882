#include "core/TextDecode.h"

#include "core/Gbk.h"

namespace textdecode {
namespace {

// Tab, LF, VT, FF and CR are the only C0 controls that belong in a text file; NUL in
// particular marks UTF-16 and binary files.
bool isTextByte(unsigned char c)
{
    return c >= 0x20 || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= s.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMinimum[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

std::string withLfBreaks(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += '\n';
            if (i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

Decoded decode(std::string_view bytes)
{
    Decoded result;
    for (char c : bytes) {
        if (!isTextByte(static_cast<unsigned char>(c))) {
            result.verdict = Verdict::NotText;
            return result;
        }
    }

    static constexpr std::string_view kBom = "\xEF\xBB\xBF";
    const bool bom = bytes.substr(0, kBom.size()) == kBom;
    if (bom)
        bytes.remove_prefix(kBom.size());
    if (bom || isValidUtf8(bytes)) {
        if (!isValidUtf8(bytes)) {
            result.verdict = Verdict::UnknownEncoding;
            return result;
        }
        result.encoding = Encoding::Utf8;
        result.utf8 = withLfBreaks(bytes);
        return result;
    }

    // GBK cannot hold U+FFFD, so a replacement character in the decoded text marks a byte
    // sequence that is not GBK.
    std::string decoded = gbk::toUtf8(std::string(bytes));
    if (decoded.empty() || decoded.find("\xEF\xBF\xBD") != std::string::npos) {
        result.verdict = Verdict::UnknownEncoding;
        return result;
    }
    result.encoding = Encoding::Gbk;
    result.utf8 = withLfBreaks(decoded);
    return result;
}

} // namespace textdecode
