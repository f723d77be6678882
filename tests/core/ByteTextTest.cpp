#include "core/ByteText.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

std::string lines(const std::vector<std::uint8_t>& bytes, DataFormat form, bool prefix = true)
{
    std::ostringstream out;
    bytetext::writeLines(out, bytes.data(), bytes.size(), form, prefix);
    return out.str();
}

} // namespace

TEST(ByteText, SingleItems)
{
    struct Case {
        std::uint8_t value;
        const char* c51;
        const char* a51;
    };
    const Case cases[] = {
        {0, "0x00, ", "DB  000H, "},
        {15, "0x0F, ", "DB  00FH, "},
        {165, "0xA5, ", "DB  0A5H, "},
        {0xF0, "0xF0, ", "DB  0F0H, "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lines({c.value}, DataFormat::C51), c.c51);
        EXPECT_EQ(lines({c.value}, DataFormat::A51), c.a51);
    }
}

TEST(ByteText, FullLinesInBothForms)
{
    const std::vector<std::uint8_t> bytes = {0xFF, 0x00, 0x81, 0x0F, 0x10, 0xA5, 0x7E, 0x3C,
                                             0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x0A};
    EXPECT_EQ(lines(bytes, DataFormat::A51),
              "DB  0FFH, 000H, 081H, 00FH, 010H, 0A5H, 07EH, 03CH\r\n"
              "DB  000H, 001H, 002H, 003H, 004H, 005H, 006H, 00AH\r\n");
    EXPECT_EQ(lines(bytes, DataFormat::C51),
              "0xFF, 0x00, 0x81, 0x0F, 0x10, 0xA5, 0x7E, 0x3C, \r\n"
              "0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x0A, \r\n");
    EXPECT_EQ(lines(bytes, DataFormat::A51, false),
              "0FFH, 000H, 081H, 00FH, 010H, 0A5H, 07EH, 03CH\r\n"
              "000H, 001H, 002H, 003H, 004H, 005H, 006H, 00AH\r\n");
    // the prefix is for A51 only
    EXPECT_EQ(lines(bytes, DataFormat::C51, false), lines(bytes, DataFormat::C51));
}

TEST(ByteText, Headers)
{
    // ;你输入的字为:   宽×高=16×16
    EXPECT_EQ(bytetext::dataPaneHeader(16, 16),
              ";\xC4\xE3\xCA\xE4\xC8\xEB\xB5\xC4\xD7\xD6\xCE\xAA:   \xBF\xED\xA1\xC1\xB8\xDF=16\xA1\xC1"
              "16\r\n");
    EXPECT_EQ(bytetext::dataPaneHeader(256, 8),
              ";\xC4\xE3\xCA\xE4\xC8\xEB\xB5\xC4\xD7\xD6\xCE\xAA:   \xBF\xED\xA1\xC1\xB8\xDF=256\xA1\xC1"
              "8\r\n");
    // ;源文件 / 文字 :啊,  宽×高=8×8
    EXPECT_EQ(bytetext::batchHeader(DataFormat::A51, "\xB0\xA1", 8, 8),
              ";\xD4\xB4\xCE\xC4\xBC\xFE / \xCE\xC4\xD7\xD6 :\xB0\xA1,  \xBF\xED\xA1\xC1\xB8\xDF=8\xA1\xC1"
              "8\r\n");
    // /* 源文件 / 文字 :ab,  宽×高=128×128 */
    EXPECT_EQ(bytetext::batchHeader(DataFormat::C51, "ab", 128, 128),
              "/* \xD4\xB4\xCE\xC4\xBC\xFE / \xCE\xC4\xD7\xD6 :ab,  \xBF\xED\xA1\xC1\xB8\xDF=128\xA1\xC1"
              "128 */\r\n");
    // Two letters that would close the C comment early; A51 comments run to the line end.
    EXPECT_EQ(bytetext::batchHeader(DataFormat::C51, "*/", 8, 8),
              "/* \xD4\xB4\xCE\xC4\xBC\xFE / \xCE\xC4\xD7\xD6 :*\\/,  \xBF\xED\xA1\xC1\xB8\xDF=8\xA1\xC1"
              "8 */\r\n");
    EXPECT_EQ(bytetext::batchHeader(DataFormat::A51, "*/", 8, 8),
              ";\xD4\xB4\xCE\xC4\xBC\xFE / \xCE\xC4\xD7\xD6 :*/,  \xBF\xED\xA1\xC1\xB8\xDF=8\xA1\xC1"
              "8\r\n");
}

TEST(ByteText, DataPaneTextIsHeaderThenCurrentBlock)
{
    GlyphWorkspace ws;
    ws.setDotSize(8);
    ws.m_currentDots = {0x80, 0, 0, 0, 0, 0, 0, 0xA5};
    const std::string header = bytetext::dataPaneHeader(8, 8);
    EXPECT_EQ(bytetext::dataPaneText(ws), header + "DB  080H, 000H, 000H, 000H, 000H, 000H, 000H, 0A5H\r\n");
    ws.flipDataFormat();
    EXPECT_EQ(bytetext::dataPaneText(ws), header + "0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA5, \r\n");

    GlyphWorkspace fresh; // 128 x 128 before any generation: 2048 zero bytes, 256 lines
    const std::string text = bytetext::dataPaneText(fresh);
    const std::string zeroLine = "DB  000H, 000H, 000H, 000H, 000H, 000H, 000H, 000H\r\n";
    std::string expected = bytetext::dataPaneHeader(128, 128);
    for (int i = 0; i < 256; ++i)
        expected += zeroLine;
    EXPECT_EQ(text, expected);
}
