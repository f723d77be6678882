#include "core/ByteText.h"

#include <string_view>

namespace bytetext {
namespace {

// GBK spellings of the fixed header texts.
constexpr std::string_view kYouTyped = ";\xC4\xE3\xCA\xE4\xC8\xEB\xB5\xC4\xD7\xD6\xCE\xAA:"; // ;你输入的字为:
constexpr std::string_view kSize = "   \xBF\xED\xA1\xC1\xB8\xDF=";                           //    宽×高=
constexpr std::string_view kTimes = "\xA1\xC1";                                               // ×
constexpr std::string_view kSource = "\xD4\xB4\xCE\xC4\xBC\xFE / \xCE\xC4\xD7\xD6 :";          // 源文件 / 文字 :
constexpr std::string_view kSizeShort = ",  \xBF\xED\xA1\xC1\xB8\xDF=";                        // ,  宽×高=

std::string sizeText(unsigned width, unsigned height)
{
    return std::to_string(width) + std::string(kTimes) + std::to_string(height);
}

} // namespace

void appendLines(std::string& out, const std::uint8_t* bytes, std::size_t count,
                 DataFormat form, bool withPrefix)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    out.reserve(out.size() + count * 6 + count / 8 * 6);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned j = unsigned(i % 8);
        const char hi = kHex[bytes[i] >> 4], lo = kHex[bytes[i] & 0xF];
        if (form == DataFormat::C51) {
            const char item[] = {'0', 'x', hi, lo, ',', ' '};
            out.append(item, sizeof item);
        } else {
            if (j == 0 && withPrefix)
                out += "DB  ";
            const char item[] = {'0', hi, lo, 'H', ',', ' '};
            out.append(item, j == 7 ? 4 : sizeof item);
        }
        if (j == 7)
            out += "\r\n";
    }
}

void writeLines(std::ostream& out, const std::uint8_t* bytes, std::size_t count,
                DataFormat form, bool withPrefix)
{
    std::string text;
    appendLines(text, bytes, count, form, withPrefix);
    out.write(text.data(), std::streamsize(text.size()));
}

std::string dataPaneHeader(unsigned width, unsigned height)
{
    return std::string(kYouTyped) + std::string(kSize) + sizeText(width, height) + "\r\n";
}

std::string dataPaneText(const GlyphWorkspace& ws)
{
    std::string text = dataPaneHeader(ws.m_dotWidth, ws.m_dotHeight);
    appendLines(text, ws.m_currentDots.data(), ws.m_currentDots.size(), ws.m_dataFormat);
    return text;
}

std::string batchHeader(DataFormat form, const std::string& unit, unsigned width, unsigned height)
{
    // A cell of the two letters "*/" would end the C comment early and the compiler would
    // reject the file; a backslash between them keeps the comment whole and still shows them.
    const std::string shown = form == DataFormat::C51 && unit == "*/" ? "*\\/" : unit;
    const std::string body = std::string(kSource) + shown + std::string(kSizeShort) + sizeText(width, height);
    return form == DataFormat::A51 ? ";" + body + "\r\n" : "/* " + body + " */\r\n";
}

} // namespace bytetext
