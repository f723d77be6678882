// Slot order and offsets of the character sets, the characters in their slots, and the
// errors for sets that cannot be built.
#include "core/Charset.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using charset::Charset;
using charset::kNoCharacter;

namespace {

// Builds a set by name, flagging any parse error and returning a default Charset if parsing fails.
Charset make(const std::string& setName)
{
    charset::ParseResult r = charset::parse(setName);
    EXPECT_EQ(r.error, "") << setName;
    return r.set ? *r.set : Charset();
}

// One row of the parameterised slot table, giving a set name, a code in that set's numbering, and
// what that code must map to.
struct SlotCase {
    const char* set;
    std::uint32_t code;
    // Signed, so that -1 can mark a code outside the set, while real slots go up to 0x10FFFF for
    // the full Unicode range.
    std::int64_t slot;    // -1: outside the set
    char32_t character;   // in that slot; kNoCharacter for an unassigned one; 0: not checked
};

// Worked positions: gb2312 A6E0 is row A6 − A1 = 5 and position E0 − A1 = 63. gbk A2A1 is (A2 −
// 81) × 190 + (A1 − 40 − 1) = 0x60, one less because 7F is skipped. gbk FEFE is 125 × 190 + 189 =
// 23939.
const SlotCase kSlots[] = {
    // gb2312: 87 rows of 94, area-position order.
    {"gb2312", 0xA1A1, 0, U'\u3000'},
    {"gb2312", 0xA1FE, 93, U'\u3013'},
    {"gb2312", 0xA2A1, 94, kNoCharacter},   // a gap of GB2312 (GBK puts small roman numerals here)
    {"gb2312", 0xA6E0, 5 * 94 + 63, kNoCharacter},
    {"gb2312", 0xA1A4, 3, U'\u30FB'},       // the middle dot as GB2312 maps it, not as GBK does
    {"gb2312", 0xB0A1, 15 * 94, U'啊'},
    {"gb2312", 0xD6D0, 53 * 94 + 47, U'中'},
    {"gb2312", 0xD7FA, 54 * 94 + 89, kNoCharacter}, // the five empty codes ending row D7
    {"gb2312", 0xF7FE, 8177, U'齄'},          // last slot
    {"gb2312", 0xA0A1, -1, 0},
    {"gb2312", 0xF8A1, -1, 0},
    {"gb2312", 0xA1A0, -1, 0},
    {"gb2312", 0xA1FF, -1, 0},
    {"gb2312", 0x41, -1, 0},
    {"gb2312", 0x1A1A1, -1, 0},
    // gb2312-hanzi: rows B0-F7 only.
    {"gb2312-hanzi", 0xB0A1, 0, U'啊'},
    {"gb2312-hanzi", 0xD7F9, 39 * 94 + 88, U'座'},
    {"gb2312-hanzi", 0xD7FA, 39 * 94 + 89, kNoCharacter},
    {"gb2312-hanzi", 0xF7FE, 6767, U'齄'},
    {"gb2312-hanzi", 0xAFFE, -1, 0},
    {"gb2312-hanzi", 0xA1A1, -1, 0},
    // gbk: 126 rows of 190, second bytes 40-7E then 80-FE.
    {"gbk", 0x8140, 0, U'丂'},
    {"gbk", 0x817E, 62, 0},
    {"gbk", 0x817F, -1, 0},                  // 7F is never a second byte
    {"gbk", 0x8180, 63, 0},
    {"gbk", 0x81FE, 189, 0},
    {"gbk", 0x8240, 190, 0},
    {"gbk", 0xA2A1, (0xA2 - 0x81) * 190 + 0x60, U'\u2170'},
    {"gbk", 0xA1A4, (0xA1 - 0x81) * 190 + 0x63, U'\u00B7'},
    {"gbk", 0xA2AB, (0xA2 - 0x81) * 190 + 0x6A, kNoCharacter}, // a gap of GBK
    {"gbk", 0xAAA1, (0xAA - 0x81) * 190 + 0x60, kNoCharacter}, // user-defined area: no character
    {"gbk", 0xFEFE, 23939, kNoCharacter},     // last slot, in a user-defined area
    {"gbk", 0xFE4F, 125 * 190 + 15, 0},
    {"gbk", 0x8040, -1, 0},
    {"gbk", 0xFF40, -1, 0},
    {"gbk", 0x813F, -1, 0},
    {"gbk", 0x81FF, -1, 0},
    // ascii: 20-7E.
    {"ascii", 0x20, 0, U' '},
    {"ascii", 0x41, 0x21, U'A'},
    {"ascii", 0x7E, 94, U'~'},
    {"ascii", 0x1F, -1, 0},
    {"ascii", 0x7F, -1, 0},
    // unicode ranges.
    {"unicode:4E00-9FA5", 0x4E00, 0, U'一'},
    {"unicode:4E00-9FA5", 0x9FA5, 20901, U'\u9FA5'},
    {"unicode:4E00-9FA5", 0x4DFF, -1, 0},
    {"unicode:4E00-9FA5", 0x9FA6, -1, 0},
    {"unicode:d7ff-e000", 0xD800, 1, kNoCharacter}, // surrogates are no characters
    {"unicode:10FFFF-10FFFF", 0x10FFFF, 0, U'\U0010FFFF'},
};

// Lets gtest name a failing parameter by its set and its hexadecimal code instead of dumping the
// struct's raw bytes.
void PrintTo(const SlotCase& c, std::ostream* os)
{
    *os << c.set << " code " << std::hex << c.code;
}

class CharsetSlots : public testing::TestWithParam<SlotCase> {};

} // namespace

TEST_P(CharsetSlots, CodeHasItsSlotAndCharacter)
{
    const SlotCase& c = GetParam();
    const Charset set = make(c.set);
    // slotOf returns -1 for every code outside the set: out-of-range rows, out-of-range position
    // bytes, and codes above two bytes.
    EXPECT_EQ(set.slotOf(c.code), c.slot);
    // With 32-byte blocks the offset is the slot times 32, and -1 outside the set, never -32.
    EXPECT_EQ(set.offsetOf(c.code, 32), c.slot < 0 ? -1 : c.slot * 32);
    if (c.slot >= 0) {
        // codeOf must invert slotOf for every slot the table lists.
        EXPECT_EQ(set.codeOf(std::size_t(c.slot)), c.code);
        // A character of 0 marks the check as skipped. kNoCharacter is still compared, so
        // unassigned slots must report it.
        if (c.character) {
            // Both sides are cast to uint32, so a mismatch prints as numbers. The at() call fails
            // loudly if characters() is shorter than the slot count.
            EXPECT_EQ(std::uint32_t(set.characters().at(std::size_t(c.slot))), std::uint32_t(c.character));
        }
    }
}

// One test instance is made for each row of kSlots.
INSTANTIATE_TEST_SUITE_P(Table, CharsetSlots, testing::ValuesIn(kSlots));

TEST(Charset, SizesAndAssignedCharacters)
{
    // gbk's 23940 slots are 126 rows × 190. The full Unicode range counts 0x110000 slots but
    // leaves the 0x800 surrogates D800 to DFFF without a character.
    struct {
        const char* set;
        std::size_t slots, assigned;
    } const cases[] = {
        // GB2312's 682 symbols and 6,763 hanzi, as glibc's GB2312 converter decodes them.
        {"gb2312", 8178, 682 + 6763},
        {"gb2312-hanzi", 6768, 6763},
        {"gbk", 23940, 21791},
        {"ascii", 95, 95},
        {"unicode:4E00-9FA5", 20902, 20902},
        {"unicode:0-10FFFF", 0x110000, 0x110000 - 0x800},
    };
    for (const auto& c : cases) {
        const Charset set = make(c.set);
        EXPECT_EQ(set.slotCount(), c.slots) << c.set;
        EXPECT_EQ(set.assignedCount(), c.assigned) << c.set;
    }
}

TEST(Charset, EveryGbkSlotIsItsCodesSlot)
{
    const Charset set = make("gbk");
    // Checks the round trip over all 23940 slots. ASSERT stops at the first broken slot rather
    // than reporting thousands of failures.
    for (std::size_t slot = 0; slot < set.slotCount(); ++slot)
        ASSERT_EQ(set.slotOf(set.codeOf(slot)), std::int64_t(slot)) << slot;
}

TEST(Charset, ListOfGbkCharactersInGbkCodeOrder)
{
    TempDir dir;
    // Line breaks of both kinds and repeats are skipped; a byte order mark is no character.
    writeFile(dir / "chars.txt", "\xEF\xBB\xBF字文中A\r\n中z\n文\n");
    const Charset set = make("list:" + (dir / "chars.txt").string());
    EXPECT_TRUE(set.codesAreGbk());
    // Every character is in GBK, so the codes are GBK codes in ascending order. The repeated 中 and
    // 文 give one slot each.
    EXPECT_EQ(set.codeTable(), (std::vector<std::uint32_t>{0x41, 0x7A, 0xCEC4, 0xD6D0, 0xD7D6}));
    EXPECT_EQ(set.characters(), (std::vector<char32_t>{U'A', U'z', U'文', U'中', U'字'}));
    // 中 is the fourth smallest code, D6D0, so it sits in slot 3.
    EXPECT_EQ(set.slotOf(0xD6D0), 3);
    // 字 has the largest code, so it takes slot 4, at offset 4 × 32.
    EXPECT_EQ(set.offsetOf(0xD7D6, 32), 4 * 32);
    // B0A1 is a valid GBK code but not in this list, so it has no slot.
    EXPECT_EQ(set.slotOf(0xB0A1), -1);
    EXPECT_EQ(set.slotOf(0x4E2D), -1); // a code point is not a code of this table
}

TEST(Charset, ListWithACharacterOutsideGbkInCodePointOrder)
{
    TempDir dir;
    writeFile(dir / "chars.txt", "字文中Az\xF0\x9F\x98\x80"); // ... and U+1F600
    const Charset set = make("list:" + (dir / "chars.txt").string());
    // A single character with no GBK code makes the whole table use code points, sorted ascending,
    // so 中 4E2D now comes before 字 5B57 and 文 6587.
    EXPECT_FALSE(set.codesAreGbk());
    EXPECT_EQ(set.codeTable(), (std::vector<std::uint32_t>{0x41, 0x7A, 0x4E2D, 0x5B57, 0x6587, 0x1F600}));
    EXPECT_EQ(set.slotOf(0x1F600), 5);
    // 中's GBK code no longer names any slot once the table holds code points.
    EXPECT_EQ(set.slotOf(0xD6D0), -1);
}

TEST(Charset, BadSetsSayWhy)
{
    TempDir dir;
    // The bad byte E9 is the fourth byte of the file, counted from 1, so the message says byte 4.
    // With a three-byte mark in front it becomes byte 7.
    writeFile(dir / "latin1.txt", "caf\xE9\n");
    writeFile(dir / "bom-latin1.txt", "\xEF\xBB\xBF" "caf\xE9\n");
    writeFile(dir / "empty.txt", "");
    writeFile(dir / "huge.txt", "");
    // Truncating to one byte past 16 MiB makes the file that large without writing its contents,
    // and the size check must refuse it.
    ASSERT_EQ(::truncate((dir / "huge.txt").c_str(), 16 * 1024 * 1024 + 1), 0);
    // A FIFO would block an open for reading until a writer comes, so parse must reject it by its
    // file type first.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const std::string d = dir.path().string();
    using P = charset::Problem;
    const struct {
        std::string setName;
        std::string error;
        P problem;
    } cases[] = {
        {"big5", "unknown character set 'big5': use gb2312, gb2312-hanzi, gbk, ascii, unicode:XXXX-YYYY, list:FILE or scan:PATH",
         P::UnknownSet},
        {"GB2312", "unknown character set 'GB2312'", P::UnknownSet},
        {"unicode:", "the range of 'unicode:' is empty", P::EmptyRange},
        {"unicode:4E00", "the range of 'unicode:4E00' is empty", P::EmptyRange},
        {"unicode:4E00-", "the range of 'unicode:4E00-' is empty", P::EmptyRange},
        {"unicode:-9FA5", "the range of 'unicode:-9FA5' is empty", P::EmptyRange},
        {"unicode:9FA5-4E00", "the range of 'unicode:9FA5-4E00' is reversed: 4E00 comes before 9FA5", P::ReversedRange},
        {"unicode:0-110000", "the range of 'unicode:0-110000' goes past 10FFFF", P::PastLastCodePoint},
        {"unicode:FFFFFFFFF-1", "the range of 'unicode:FFFFFFFFF-1' goes past 10FFFF", P::PastLastCodePoint},
        {"unicode:4E00-9FAG", "'unicode:4E00-9FAG' is not a range of hexadecimal code points", P::NotHex},
        {"list:", "list: needs a file", P::NoListFile},
        {"list:" + d + "/missing.txt", "cannot read list file '" + d + "/missing.txt': No such file or directory",
         P::ListUnreadable},
        {"list:" + d, "list file '" + d + "' is a directory", P::ListIsDirectory},
        {"list:" + d + "/latin1.txt", "list file '" + d + "/latin1.txt' is not UTF-8 (byte 4)", P::ListNotUtf8},
        {"list:" + d + "/empty.txt", "list file '" + d + "/empty.txt' holds no characters", P::ListEmpty},
        // Counted in the file as stored.
        {"list:" + d + "/bom-latin1.txt", "list file '" + d + "/bom-latin1.txt' is not UTF-8 (byte 7)", P::ListNotUtf8},
        // Refused without waiting for a writer, and without reading without end.
        {"list:" + d + "/pipe", "list file '" + d + "/pipe' is a FIFO, not a regular file", P::ListNotRegular},
        {"list:/dev/zero", "list file '/dev/zero' is a character device, not a regular file", P::ListNotRegular},
        {"list:" + d + "/huge.txt", "list file '" + d + "/huge.txt' is larger than 16 MiB, the most a list takes",
         P::ListTooLarge},
        {"list:/proc/self/mem", "cannot read list file '/proc/self/mem': Input/output error", P::ListUnreadable},
    };
    for (const auto& c : cases) {
        const charset::ParseResult r = charset::parse(c.setName);
        EXPECT_FALSE(r.set.has_value()) << c.setName;
        // Only a prefix of each message is compared, so a message may carry further text after the
        // part checked here.
        EXPECT_EQ(r.error.substr(0, c.error.size()), c.error) << c.setName;
        EXPECT_EQ(r.problem, c.problem) << c.setName;
    }
    // reason holds the system's error text alone, without the file name around it.
    EXPECT_EQ(charset::parse("list:" + d + "/missing.txt").reason, "No such file or directory");
    // A set that parses reports Problem::None.
    EXPECT_EQ(charset::parse("gbk").problem, P::None);
}

TEST(Charset, ListOfOnlyLineBreaksIsEmpty)
{
    TempDir dir;
    // A byte order mark and line breaks alone leave no characters, which is the same error as an
    // empty file.
    writeFile(dir / "breaks.txt", "\xEF\xBB\xBF\r\n\n");
    EXPECT_EQ(charset::parse("list:" + (dir / "breaks.txt").string()).error,
              "list file '" + (dir / "breaks.txt").string() + "' holds no characters");
}
