/*
 * Checks conversion between UTF-8 and GBK in both directions through gbk::fromUtf8 and
 * gbk::toUtf8. Encoding turns LF, CR LF and a lone CR each into CR LF. On the first character it
 * cannot encode, or the first invalid sequence, encoding returns no bytes and an error giving that
 * character, its position counted in characters and a message naming it. Decoding turns CR LF back
 * into LF and replaces each bad byte with U+FFFD.
 */
#include "core/Gbk.h"

#include <gtest/gtest.h>

TEST(Gbk, EncodesAndFoldsLineBreaksToCrLf)
{
    struct Case {
        std::string utf8;
        std::string gbk;
    };
    const Case cases[] = {
        {"", ""},
        {"Ab 1", "Ab 1"},
        {"你好", "\xC4\xE3\xBA\xC3"},
        {"■□", "\xA1\xF6\xA1\xF5"},
        {"宽×高", "\xBF\xED\xA1\xC1\xB8\xDF"},
        {"€", "\x80"},
        {"a\nb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"a\rb", "a\r\nb"},
        {"\n\n", "\r\n\r\n"},
        {"你\r\n好\n", "\xC4\xE3\r\n\xBA\xC3\r\n"},
    };
    // Every case must encode with no error set.
    for (const Case& c : cases) {
        const gbk::EncodeResult r = gbk::fromUtf8(c.utf8);
        EXPECT_FALSE(r.error) << c.utf8;
        EXPECT_EQ(r.bytes, c.gbk) << c.utf8;
    }
}

TEST(Gbk, RefusesWhatGbkCannotHoldAndNamesIt)
{
    struct Case {
        std::string utf8;
        std::string character;
        std::size_t position;
        std::string named; // what the message must show
    };
    const Case cases[] = {
        {"ab\xF0\x9F\x98\x80" "c", "\xF0\x9F\x98\x80", 2, "U+1F600"},    // emoji
        {"你好\r\n\xED\x95\x9C", "\xED\x95\x9C", 4, "U+D55C"},           // Hangul, second line
        {"x\n\n\xED\x95\x9C\xF0\x9F\x98\x80", "\xED\x95\x9C", 3, "第 4 个字符"}, // first culprit wins
        {"ab\xC3(", "", 2, "0xC3"},                                      // broken sequence
        {"\xE4\xBD", "", 0, "0xE4"},                                     // truncated at the end
        {"a\xC0\xAF", "", 1, "0xC0"},                                    // overlong slash
        {"a\xED\xA0\x80", "", 1, "0xED"},                                // surrogate
        {"\xF0\x9F\x98\x80\xFF", "\xF0\x9F\x98\x80", 0, "U+1F600"},      // unencodable before invalid
    };
    for (const Case& c : cases) {
        const gbk::EncodeResult r = gbk::fromUtf8(c.utf8);
        // Each case must fail, and a failure leaves bytes empty rather than partly encoded.
        ASSERT_TRUE(r.error) << c.utf8;
        EXPECT_TRUE(r.bytes.empty());
        EXPECT_EQ(r.error->character, c.character);
        EXPECT_EQ(r.error->position, c.position) << c.utf8;
        // The message must name the culprit: a code point for an unencodable character, or the
        // first bad byte in hexadecimal for an invalid sequence.
        EXPECT_NE(r.error->message.find(c.named), std::string::npos) << r.error->message;
        // An empty character marks invalid UTF-8, which has no character to quote back.
        if (!c.character.empty()) {
            EXPECT_NE(r.error->message.find(c.character), std::string::npos) << r.error->message;
        }
    }
}

TEST(Gbk, DecodesToUtf8WithLineFeeds)
{
    struct Case {
        std::string gbk;
        std::string utf8;
    };
    const Case cases[] = {
        {"\xC4\xE3\r\nA", "你\nA"},
        {"\r\n\r\n", "\n\n"},
        {"\xA1\xF6\x80", "■€"},
        {"A\xFF" "B", "A\xEF\xBF\xBD" "B"},  // invalid byte
        {"A\xC4", "A\xEF\xBF\xBD"},          // lead byte cut off at the end
    };
    // Bad bytes decode to U+FFFD instead of failing, including a lead byte cut off at the end of
    // the input.
    for (const Case& c : cases)
        EXPECT_EQ(gbk::toUtf8(c.gbk), c.utf8) << c.gbk;
}
