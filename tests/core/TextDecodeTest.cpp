#include "core/TextDecode.h"

#include <gtest/gtest.h>

using textdecode::Encoding;
using textdecode::Verdict;

TEST(TextDecode, RecognisesUtf8AndGbkAndRefusesTheRest)
{
    struct Case {
        const char* what;
        std::string bytes;
        Verdict verdict;
        Encoding encoding;
        std::string utf8;
    };
    const Case cases[] = {
        {"empty", "", Verdict::Text, Encoding::Utf8, ""},
        {"ASCII", "Ab 1\tx\f", Verdict::Text, Encoding::Utf8, "Ab 1\tx\f"},
        {"UTF-8, CR LF", "\xE4\xB8\xAD\xE6\x96\x87\r\n", Verdict::Text, Encoding::Utf8,
         "\xE4\xB8\xAD\xE6\x96\x87\n"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF\xE4\xB8\xAD", Verdict::Text, Encoding::Utf8,
         "\xE4\xB8\xAD"},
        {"GBK, CR LF", "\xD6\xD0\xCE\xC4\r\nA", Verdict::Text, Encoding::Gbk,
         "\xE4\xB8\xAD\xE6\x96\x87\nA"},
        {"lone CR", "a\rb\r", Verdict::Text, Encoding::Utf8, "a\nb\n"},
        // Valid as both; read as UTF-8 ("涓枃"), not as the GBK of "忙嬿".
        {"both", "\xE6\xB6\x93\xE6\x9E\x83", Verdict::Text, Encoding::Utf8,
         "\xE6\xB6\x93\xE6\x9E\x83"},
        {"PNG", "\x89PNG\r\n\x1A\n", Verdict::NotText, Encoding::Utf8, ""},
        {"UTF-16LE", std::string("\xFF\xFE" "A\0", 4), Verdict::NotText, Encoding::Utf8, ""},
        {"NUL in text", std::string("ab\0cd", 5), Verdict::NotText, Encoding::Utf8, ""},
        {"GBK lead before a space", "\x81 ", Verdict::UnknownEncoding, Encoding::Utf8, ""},
        {"GBK cut short", "\xD6\xD0\xCE", Verdict::UnknownEncoding, Encoding::Utf8, ""},
        {"BOM before GBK", "\xEF\xBB\xBF\xD6\xD0", Verdict::UnknownEncoding, Encoding::Utf8, ""},
        // An overlong UTF-8 form is no UTF-8, and as GBK its last byte is cut short.
        {"overlong", "\xE0\x80\xAF", Verdict::UnknownEncoding, Encoding::Utf8, ""},
    };
    for (const Case& c : cases) {
        const textdecode::Decoded d = textdecode::decode(c.bytes);
        EXPECT_EQ(d.verdict, c.verdict) << c.what;
        if (c.verdict == Verdict::Text) {
            EXPECT_EQ(d.encoding, c.encoding) << c.what;
        }
        EXPECT_EQ(d.utf8, c.utf8) << c.what;
    }
}
