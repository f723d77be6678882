#include "core/Gbk.h"

#include "core/Utf8.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iconv.h>

namespace gbk {
namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much of [in, in + len) as possible, appending to `out`. Returns the number
    // of input bytes consumed; stops at the first sequence iconv rejects, with that errno.
    std::size_t convert(const char* in, std::size_t len, std::string& out, int& error)
    {
        error = 0;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        std::size_t left = len;
        char buffer[4096];
        while (left > 0) {
            char* dst = buffer;
            std::size_t room = sizeof buffer;
            const std::size_t r = iconv(m_cd, &src, &left, &dst, &room);
            out.append(buffer, std::size_t(dst - buffer));
            if (r == std::size_t(-1) && errno != E2BIG) {
                error = errno;
                break;
            }
        }
        return len - left;
    }

private:
    iconv_t m_cd;
};

std::string codePointName(char32_t cp)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(cp));
    return buf;
}

EncodeResult failure(std::string character, std::size_t position, std::string message)
{
    return {{}, EncodeError{std::move(character), position, std::move(message)}};
}

} // namespace

EncodeResult fromUtf8(const std::string& utf8)
{
    Converter conv("GBK", "UTF-8");
    if (!conv.ok())
        return failure({}, 0, "系统不支持 GBK 编码转换");

    EncodeResult result;
    result.bytes.reserve(utf8.size());
    std::size_t position = 0; // characters seen so far
    std::size_t i = 0;
    // Everything between line breaks goes to iconv in one piece; a failing piece is
    // walked again character by character only to name the culprit.
    std::size_t runStart = 0, runPosition = 0;
    const auto flushRun = [&](std::size_t end) -> bool {
        if (end == runStart)
            return true;
        int error = 0;
        const std::size_t done = conv.convert(utf8.data() + runStart, end - runStart, result.bytes, error);
        if (error == 0)
            return true;
        std::size_t at = runStart, pos = runPosition;
        char32_t cp = 0;
        while (at < runStart + done) {
            at += utf8::sequenceAt(utf8, at, cp);
            ++pos;
        }
        const std::size_t len = utf8::sequenceAt(utf8, at, cp);
        const std::string ch = utf8.substr(at, len);
        result = failure(ch, pos,
                         "第 " + std::to_string(pos + 1) + " 个字符“" + ch + "”(" + codePointName(cp) +
                             ")无法用 GBK 编码表示");
        return false;
    };

    while (i < utf8.size()) {
        const char c = utf8[i];
        if (c == '\r' || c == '\n') {
            if (!flushRun(i))
                return result;
            result.bytes += "\r\n";
            const bool pair = c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n';
            i += pair ? 2 : 1;
            position += pair ? 2 : 1;
            runStart = i, runPosition = position;
            continue;
        }
        char32_t cp = 0;
        const std::size_t len = utf8::sequenceAt(utf8, i, cp);
        if (len == 0) {
            if (!flushRun(i))
                return result;
            char buf[8];
            std::snprintf(buf, sizeof buf, "0x%02X", unsigned(std::uint8_t(c)));
            return failure({}, position,
                           "第 " + std::to_string(position + 1) + " 个字符处的字节 " + buf +
                               " 不是有效的 UTF-8");
        }
        i += len;
        ++position;
    }
    flushRun(utf8.size());
    return result; // holds the error when the last piece failed
}

std::string toUtf8(const std::string& gbkBytes)
{
    // CR and LF never occur inside a two-byte GBK character, so line breaks can be
    // folded before decoding.
    std::string folded;
    folded.reserve(gbkBytes.size());
    for (std::size_t i = 0; i < gbkBytes.size(); ++i) {
        if (gbkBytes[i] == '\r' && i + 1 < gbkBytes.size() && gbkBytes[i + 1] == '\n')
            continue;
        folded += gbkBytes[i];
    }

    Converter conv("UTF-8", "GBK");
    std::string out;
    out.reserve(folded.size() * 3 / 2);
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    if (!conv.ok())
        return out;
    std::size_t at = 0;
    while (at < folded.size()) {
        int error = 0;
        at += conv.convert(folded.data() + at, folded.size() - at, out, error);
        if (error == 0)
            break;
        out += kReplacement;
        if (error == EINVAL) // truncated character at the end
            break;
        ++at;
    }
    return out;
}

struct CharacterEncoder::Impl {
    Converter converter{"GBK", "UTF-32LE"};
};

CharacterEncoder::CharacterEncoder()
    : d(std::make_unique<Impl>())
{
}

CharacterEncoder::~CharacterEncoder() = default;

std::optional<std::string> CharacterEncoder::encode(char32_t c)
{
    if (!d->converter.ok() || c == 0 || c > 0x10FFFF)
        return std::nullopt;
    const char in[4] = {char(c & 0xFF), char(c >> 8 & 0xFF), char(c >> 16 & 0xFF), char(c >> 24 & 0xFF)};
    std::string out;
    int error = 0;
    if (d->converter.convert(in, 4, out, error) != 4 || error != 0 || out.empty() || out.size() > 2)
        return std::nullopt;
    return out;
}

std::size_t CharacterEncoder::encodedSize(const char32_t* chars, std::size_t count,
                                          const std::function<void(char32_t)>& lacking)
{
    std::size_t bytes = 0;
    std::size_t at = 0;
    // Runs of characters encode() would hand to the converter go through it whole; a rejected
    // character ends its run and is passed over.
    const auto convertible = [](char32_t c) { return c != 0 && c <= 0x10FFFF; };
    std::string in, out;
    while (at < count) {
        if (!d->converter.ok() || !convertible(chars[at])) {
            lacking(chars[at++]);
            continue;
        }
        std::size_t end = at;
        in.clear();
        while (end < count && convertible(chars[end])) {
            const char32_t c = chars[end++];
            const char le[4] = {char(c & 0xFF), char(c >> 8 & 0xFF), char(c >> 16 & 0xFF), char(c >> 24 & 0xFF)};
            in.append(le, 4);
        }
        std::size_t done = 0;
        while (done < in.size()) {
            int error = 0;
            out.clear();
            const std::size_t used = d->converter.convert(in.data() + done, in.size() - done, out, error);
            bytes += out.size();
            done += used;
            if (error != 0) { // the character at `done` has no GBK spelling
                lacking(chars[at + done / 4]);
                done += 4;
            }
        }
        at = end;
    }
    return bytes;
}

} // namespace gbk
