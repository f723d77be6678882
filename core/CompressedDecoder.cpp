// PREFIX_decode.c: the generated part (the library's parameters as macros, the slot of a
// code, the model for PREFIX_MODEL_IN_ROM) around a fixed body that every library shares.
#include "core/CharsetHeader.h"
#include "core/CompressedFiles.h"

#include <sstream>

namespace {

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

using libheader::upper;

std::string hex(std::uint64_t v, int digits)
{
    return "0x" + libheader::hex(v, digits);
}

// Storage, reading and the checks that a library fits where it is asked to live: what the
// generated parts below already rely on.
const char* const kPlatform = R"(/* Constant memory: code space on an 8051 (read with MOVC), program memory on an AVR. */
#if defined(__SDCC_mcs51)
#define KZ_ROM __code
#elif defined(__C51__)
#define KZ_ROM code
#else
#define KZ_ROM
#endif
#if defined(__AVR__)
#include <avr/pgmspace.h>
#define KZ_ROM_AFTER PROGMEM
#define KZ_GET(p) pgm_read_byte(p)
#define KZ_GET16(p) pgm_read_word(p)
#define KZ_GET32(p) pgm_read_dword(p)
#else
#define KZ_ROM_AFTER
#define KZ_GET(p) (*(p))
#define KZ_GET16(p) (*(p))
#define KZ_GET32(p) (*(p))
#endif
/* A byte times a byte: SDCC makes one MUL AB of the promoted product, which holds the
 * 16-bit result as its bit pattern; elsewhere the product is taken unsigned. */
#if defined(__SDCC_mcs51) || defined(__C51__)
#define KZ_MUL8(a, b) ((a) * (b))
#else
#define KZ_MUL8(a, b) ((unsigned int)(a) * (b))
#endif

)";

// The decoder proper. The arithmetic decoder keeps a 16-bit range at or above 0x8000 and
// splits it as (range >> 8) * p: one MUL AB on an 8051, and no other multiplication per
// dot. Previous lines are read back from `out` a byte ahead of the dot through 16-bit
// windows, so RAM holds no line buffer whatever the glyph's size.
const char* const kBody = R"(static unsigned int kz_range, kz_value;
static unsigned char kz_byte, kz_left;

#ifdef @ID@_READ_CALLBACK
static unsigned long kz_at;
static unsigned char kz_failed;

/* The byte at kz_at, moving past it. */
static unsigned char kz_next(void)
{
    unsigned char b = 0;
    if (@id@_read(kz_at, &b, 1U) != 0)
        kz_failed = 1;
    ++kz_at;
    return b;
}

#ifdef @ID@_MODEL_IN_ROM
#define KZ_MODEL(i) KZ_GET(kz_model + (i))
#else
static unsigned char kz_model_at(unsigned int i)
{
    unsigned char b = 128;
    if (@id@_read(KZ_MODEL_AT + i, &b, 1U) != 0)
        kz_failed = 1;
    return b;
}
#define KZ_MODEL(i) kz_model_at(i)
#endif
#define KZ_SEEK(offset) (kz_at = (offset))

#else
extern const KZ_ROM unsigned char @array@[] KZ_ROM_AFTER;
static const KZ_ROM unsigned char *kz_at;

/* The byte at kz_at, moving past it. */
static unsigned char kz_next(void)
{
    unsigned char b = KZ_GET(kz_at);
    ++kz_at;
    return b;
}

#define KZ_MODEL(i) KZ_GET(@array@ + KZ_MODEL_AT + (i))
#define KZ_SEEK(offset) (kz_at = @array@ + (offset))
#endif

/* One bit into `bit`, 0 with probability p / 256. A macro, not a function: an 8051
 * would save and restore the loop's registers around every call. */
static unsigned int kz_split;
static unsigned char kz_high, kz_p;
#define KZ_DECODE(p, bit)                                  \
    do {                                                   \
        kz_p = (p);                                        \
        kz_high = (unsigned char)(kz_range >> 8);          \
        kz_split = KZ_MUL8(kz_high, kz_p);                 \
        if (kz_value >= kz_split) {                        \
            kz_value -= kz_split;                          \
            kz_range -= kz_split;                          \
            bit = 1;                                       \
        } else {                                           \
            kz_range = kz_split;                           \
            bit = 0;                                       \
        }                                                  \
        while (!(kz_range & 0x8000U)) {                    \
            kz_range <<= 1;                                \
            kz_value <<= 1;                                \
            if (!kz_left) {                                \
                kz_byte = kz_next();                       \
                kz_left = 8;                               \
            }                                              \
            if (kz_byte & 0x80U)                           \
                kz_value |= 1U;                            \
            kz_byte <<= 1;                                 \
            --kz_left;                                     \
        }                                                  \
    } while (0)

/* Read, not written in as 255: SDCC would see 255 times a byte overflow an int. */
static const KZ_ROM unsigned char kz_flag_probability KZ_ROM_AFTER = 255;

#if KZ_REVERSE
static const KZ_ROM unsigned char kz_mirror[16] KZ_ROM_AFTER = {
    0x0, 0x8, 0x4, 0xC, 0x2, 0xA, 0x6, 0xE, 0x1, 0x9, 0x5, 0xD, 0x3, 0xB, 0x7, 0xF
};
#endif

int @id@_glyph(unsigned long code, unsigned char *out)
{
    kz_slot_t slot;
    kz_off at;
    unsigned char *p;
    kz_count line;
    unsigned char group, n, count, byte, bit, ctx, flat, prob;
    unsigned int up;
#if KZ_TWO_UP
    unsigned int up2;
#endif
#if KZ_POSITION
    unsigned int place;
#endif
#if KZ_POSITION_MASK
    unsigned char along;
#endif

    slot = kz_slot(code);
    if (slot == KZ_NONE)
        return -1;
#ifdef @ID@_READ_CALLBACK
    kz_failed = 0;
#endif
    /* Where the glyph starts: its group's coarse entry and its own fine entry. */
    KZ_SEEK(KZ_COARSE_AT + (kz_off)(slot >> KZ_GROUP_SHIFT) * KZ_COARSE_WIDTH);
    KZ_READ_COARSE(at);
#if KZ_GROUP_SHIFT
    KZ_SEEK(KZ_FINE_AT + (kz_off)slot);
    at += kz_next();
    at -= (kz_off)(KZ_GROUP_MASK - ((unsigned char)slot & KZ_GROUP_MASK)) * KZ_DELTA;
#endif
    KZ_SEEK(KZ_DATA_AT + at);
    kz_value = kz_next();
    kz_value = (kz_value << 8) | kz_next();
    kz_range = 0xFFFFU;
    kz_left = 0;
    /* A glyph the model would code badly is coded flat, every dot at 1/2. */
    KZ_DECODE(KZ_GET(&kz_flag_probability), flat);

    p = out;
    for (line = 0; line < KZ_LINES; ++line) {
#if !KZ_LINE_MAJOR
        p = out + line;
#endif
        /* The first dots of the lines above that the first context looks ahead to. */
        ctx = 0;
#if KZ_UP_AFTER
        if (line > 0)
            ctx = (unsigned char)((p[-KZ_LINE_STEP] >> (8 - KZ_UP_AFTER)) << KZ_CURRENT);
#endif
#if KZ_TWO_UP && KZ_TWO_UP_AFTER
        if (line > 1)
            ctx |= (unsigned char)((p[-2 * KZ_LINE_STEP] >> (8 - KZ_TWO_UP_AFTER)) << KZ_TWO_UP_AT);
#endif
        bit = 0;
#if KZ_POSITION
        place = 0;
#endif
#if KZ_POSITION_MASK
        along = 0;
#endif
        for (group = 0; group < KZ_GROUPS; ++group) {
            up = 0;
            if (line > 0) {
                up = (unsigned int)p[-KZ_LINE_STEP] << 8;
                if (group + 1 < KZ_GROUPS)
                    up |= p[KZ_GROUP_STEP - KZ_LINE_STEP];
                up <<= KZ_UP_AFTER;
            }
#if KZ_TWO_UP
            up2 = 0;
            if (line > 1) {
                up2 = (unsigned int)p[-2 * KZ_LINE_STEP] << 8;
                if (group + 1 < KZ_GROUPS)
                    up2 |= p[KZ_GROUP_STEP - 2 * KZ_LINE_STEP];
                up2 <<= KZ_TWO_UP_AFTER;
            }
#endif
            count = group + 1 < KZ_GROUPS ? 8 : KZ_LAST;
            byte = 0;
            for (n = 0; n < count; ++n) {
                ctx = (unsigned char)((ctx << 1) & KZ_KEEP);
#if KZ_CURRENT
                ctx |= bit;
#endif
                if (up & 0x8000U)
                    ctx |= KZ_UP_IN;
                up <<= 1;
#if KZ_TWO_UP
                if (up2 & 0x8000U)
                    ctx |= KZ_TWO_UP_IN;
                up2 <<= 1;
#endif
#if KZ_POSITION
                prob = KZ_MODEL(place | ctx);
                if (flat)
                    prob = 128;
                KZ_DECODE(prob, bit);
                /* The model's table for the next place along the line. */
#if KZ_POSITION_MASK
                if (!(++along & KZ_POSITION_MASK))
                    place += 256U;
#else
                place += 256U;
#endif
#else
                prob = KZ_MODEL(ctx);
                if (flat)
                    prob = 128;
                KZ_DECODE(prob, bit);
#endif
                byte = (unsigned char)((byte << 1) | bit);
            }
            *p = (unsigned char)(byte << (8 - count));
            p += KZ_GROUP_STEP;
        }
    }
#if KZ_REVERSE
    /* Decoded first dot in bit 7; the library keeps it in bit 0. */
    for (p = out; p != out + KZ_BLOCK_BYTES; ++p)
        *p = (unsigned char)(KZ_GET(kz_mirror + (*p & 15)) << 4 | KZ_GET(kz_mirror + (*p >> 4)));
#endif
#ifdef @ID@_READ_CALLBACK
    if (kz_failed)
        return -2;
#endif
    return 0;
}
)";

// kz_slot(code): the slot of a code, or KZ_NONE.
void writeSlotFunction(std::ostream& out, const charset::Charset& set, bool wideSlots)
{
    using charset::Kind;
    out << "/* The slot of a code, or KZ_NONE. */\n";
    switch (set.kind()) {
    case Kind::Gb2312:
    case Kind::Gb2312Hanzi:
    case Kind::Gbk: {
        const bool gbk = set.kind() == Kind::Gbk;
        const std::string first = set.kind() == Kind::Gb2312 ? "0xA1U" : set.kind() == Kind::Gbk ? "0x81U" : "0xB0U";
        out << "static kz_slot_t kz_slot(unsigned long code)\n"
            << "{\n"
            << "    unsigned char hi, lo;\n"
            << "    if (code > 0xFFFFUL)\n"
            << "        return KZ_NONE;\n"
            << "    hi = (unsigned char)(code >> 8);\n"
            << "    lo = (unsigned char)code;\n";
        if (gbk) {
            out << "    if (hi < 0x81U || hi == 0xFFU || lo < 0x40U || lo == 0x7FU || lo == 0xFFU)\n"
                << "        return KZ_NONE;\n"
                << "    return (kz_slot_t)((unsigned int)(unsigned char)(hi - 0x81U) * 190U\n"
                << "                       + (unsigned char)(lo - 0x40U) - (lo > 0x7FU ? 1U : 0U));\n";
        } else {
            out << "    if (hi < " << first << " || hi > 0xF7U || lo < 0xA1U || lo == 0xFFU)\n"
                << "        return KZ_NONE;\n"
                << "    return (kz_slot_t)((unsigned int)(unsigned char)(hi - " << first
                << ") * 94U + (unsigned char)(lo - 0xA1U));\n";
        }
        out << "}\n\n";
        break;
    }
    case Kind::Ascii:
    case Kind::Unicode: {
        const std::string first = hex(set.firstCode(), 2) + "UL", last = hex(set.lastCode(), 2) + "UL";
        // An unsigned code is never below 0: no test for it, which compilers would flag.
        const std::string below = set.firstCode() == 0 ? "" : "code < " + first + " || ";
        out << "static kz_slot_t kz_slot(unsigned long code)\n"
            << "{\n"
            << "    if (" << below << "code > " << last << ")\n"
            << "        return KZ_NONE;\n"
            << "    return (kz_slot_t)(code - " << first << ");\n"
            << "}\n\n";
        break;
    }
    case Kind::List: {
        const std::vector<std::uint32_t>& codes = set.codeTable();
        const bool shortCodes = !codes.empty() && codes.back() <= 0xFFFF;
        const std::size_t n = codes.size();
        out << "/* The codes of the slots, ascending. */\n"
            << "static const KZ_ROM " << (shortCodes ? "unsigned short" : "unsigned long") << " kz_codes[" << n
            << "] KZ_ROM_AFTER = {\n";
        for (std::size_t i = 0; i < n; ++i)
            out << (i % 8 == 0 ? "    " : " ") << hex(codes[i], shortCodes ? 4 : 6) << (shortCodes ? "U" : "UL")
                << (i + 1 < n ? "," : "") << (i % 8 == 7 || i + 1 == n ? "\n" : "");
        const std::string get = shortCodes ? "KZ_GET16" : "KZ_GET32";
        const std::string index = wideSlots ? "unsigned long" : "unsigned int";
        out << "};\n\n"
            << "static kz_slot_t kz_slot(unsigned long code)\n"
            << "{\n"
            << "    " << index << " low = 0, high = " << n << (wideSlots ? "UL" : "U") << ", middle;\n"
            << "    unsigned long found;\n"
            << "    while (low < high) {\n"
            << "        middle = low + (high - low) / 2U;\n"
            << "        found = " << get << "(kz_codes + middle);\n"
            << "        if (found == code)\n"
            << "            return (kz_slot_t)middle;\n"
            << "        if (found < code)\n"
            << "            low = middle + 1U;\n"
            << "        else\n"
            << "            high = middle;\n"
            << "    }\n"
            << "    return KZ_NONE;\n"
            << "}\n\n";
        break;
    }
    }
}

} // namespace

void writeCompressedDecoder(std::ostream& out, const charset::Charset& set, const CompressedLibrary& lib,
                            const std::string& prefix, const TextOptions& options)
{
    const std::string id = cIdentifierOf(prefix);
    const std::string ID = upper(id);
    const std::string array = options.arrayName.empty() ? std::string("dots") : options.arrayName;
    // The files' own name for #include; for comments and the messages of #error, a
    // version that closes neither.
    const std::size_t slash = prefix.find_last_of('/');
    const std::string fileName = slash == std::string::npos ? prefix : prefix.substr(slash + 1);
    std::string file = fileName;
    for (char& ch : file)
        if (ch == '"' || ch == '\\' || ch == '*' || std::uint8_t(ch) < 0x20)
            ch = '_';
    const glyphcode::Geometry& g = lib.geometry;
    const glyphcode::Template& t = lib.shape;
    const bool wideSlots = lib.slots >= 0xFFFF;
    // Offsets wrap at the width of kz_off, and only the final one must fit: unsigned int
    // does whenever the whole file lies below 64 KB.
    const bool wideOffsets = lib.bytes.size() > 0xFFFF;
    const std::string U = wideOffsets ? "UL" : "U";
    const bool lineMajor = g.lineStep == g.groups && g.groupStep == 1;
    const unsigned c = t.current, n1 = t.upBits();
    const unsigned keep = ((1u << t.dotBits()) - 1) & ~1u & ~(1u << c) & ~(1u << (c + n1)) & 0xFFu;

    out << "/* " << file << "_decode.c: " << id << "_glyph(), which unpacks one glyph of the compressed\n"
        << " * character library " << file << ".bin (declared in " << file << ".h).\n"
        << " *\n"
        << " * Plain C89 for SDCC (8051), Keil C51, avr-gcc, arm-none-eabi-gcc and hosts. The library\n"
        << " * is read from the array " << array << "[] in constant memory (" << file << ".c or " << file
        << ".asm holds it), or,\n"
        << " * compiled with " << ID << "_READ_CALLBACK defined, through " << id << "_read() from wherever\n"
        << " * " << file << ".bin is kept (an SPI flash chip, a file). With " << ID << "_READ_CALLBACK, defining\n"
        << " * " << ID << "_MODEL_IN_ROM as well keeps the model (" << lib.modelBytes
        << " bytes) in constant memory, so that only the\n"
        << " * index and the glyph's own bytes are read through " << id << "_read().\n"
        << " * No heap, no recursion; a few dozen bytes of static variables.\n"
        << " */\n"
        << "#include \"" << fileName << ".h\"\n\n"
        << kPlatform;

    // Past 64 KB (32 KB for one avr-gcc array) a 16-bit data pointer cannot reach every
    // byte: such a library is read through the callback.
    if (wideOffsets)
        out << "#if !defined(" << ID << "_READ_CALLBACK) && (defined(__SDCC_mcs51) || defined(__C51__))\n"
            << "#error \"" << file << ".bin is larger than 64 KB: define " << ID
            << "_READ_CALLBACK and read it from external memory\"\n"
            << "#endif\n";
    if (lib.bytes.size() > 0x7FFF)
        out << "#if !defined(" << ID << "_READ_CALLBACK) && defined(__AVR__)\n"
            << "#error \"" << file << ".bin is larger than 32 KB, more than one avr-gcc array holds: define " << ID
            << "_READ_CALLBACK\"\n"
            << "#endif\n";

    out << "\n/* The library's shape; see " << file << ".h and the README for the file layout. */\n"
        << "#define KZ_LINES " << g.lines << "\n"
        << "#define KZ_GROUPS " << g.groups << "\n"
        << "#define KZ_LAST " << g.lastCount() << "\n"
        << "#define KZ_LINE_MAJOR " << (lineMajor ? 1 : 0) << "\n"
        << "#define KZ_LINE_STEP " << g.lineStep << "\n"
        << "#define KZ_GROUP_STEP " << g.groupStep << "\n"
        << "#define KZ_BLOCK_BYTES " << g.blockBytes() << "U\n"
        << "#define KZ_REVERSE " << (g.reverse ? 1 : 0) << "\n"
        << "#define KZ_CURRENT " << c << "\n"
        << "#define KZ_UP_AFTER " << t.upAfter << "\n"
        << "#define KZ_UP_IN " << (1u << c) << "U\n"
        << "#define KZ_TWO_UP " << (t.twoUp ? 1 : 0) << "\n"
        << "#define KZ_TWO_UP_AFTER " << t.twoUpAfter << "\n"
        << "#define KZ_TWO_UP_AT " << (c + n1) << "\n"
        << "#define KZ_TWO_UP_IN " << ((1u << (c + n1)) & 0xFFu) << "U\n"
        << "#define KZ_KEEP " << keep << "U\n"
        << "#define KZ_POSITION " << (t.position ? 1 : 0) << "\n"
        << "#define KZ_POSITION_MASK " << (t.position ? (1u << g.positionShift) - 1 : 0u) << "U\n"
        << "#define KZ_MODEL_AT " << lib.modelAt << U << "\n"
        << "#define KZ_COARSE_AT " << lib.coarseAt << U << "\n"
        << "#define KZ_COARSE_WIDTH " << lib.coarseWidth << U << "\n"
        << "#define KZ_FINE_AT " << lib.fineAt << U << "\n"
        << "#define KZ_DATA_AT " << lib.dataAt << U << "\n"
        << "#define KZ_GROUP_SHIFT " << lib.groupShift << "\n"
        << "#define KZ_GROUP_MASK " << ((1u << lib.groupShift) - 1) << "U\n"
        << "#define KZ_DELTA " << lib.delta << U << "\n"
        << "#define KZ_NONE " << (wideSlots ? "0xFFFFFFFFUL" : "0xFFFFU") << "\n"
        << "typedef " << (wideOffsets ? "unsigned long" : "unsigned int") << " kz_off;\n"
        << "typedef " << (wideSlots ? "unsigned long" : "unsigned int") << " kz_slot_t;\n"
        << "typedef " << (g.lines > 255 ? "unsigned int" : "unsigned char") << " kz_count;\n";
    out << "#define KZ_READ_COARSE(v) (v = kz_next()";
    for (unsigned i = 1; i < lib.coarseWidth; ++i)
        out << ", v = (v << 8) | kz_next()";
    out << ")\n\n";

    writeSlotFunction(out, set, wideSlots);

    out << "#if defined(" << ID << "_READ_CALLBACK) && defined(" << ID << "_MODEL_IN_ROM)\n"
        << "static const KZ_ROM unsigned char kz_model[" << lib.modelBytes << "] KZ_ROM_AFTER = {\n";
    for (std::size_t i = 0; i < lib.modelBytes; ++i)
        out << (i % 16 == 0 ? "    " : " ") << unsigned(lib.bytes[lib.modelAt + i])
            << (i + 1 < lib.modelBytes ? "," : "") << (i % 16 == 15 || i + 1 == lib.modelBytes ? "\n" : "");
    out << "};\n#endif\n\n";

    out << replaced(replaced(replaced(kBody, "@ID@", ID), "@id@", id), "@array@", array);
}
