#include "CompressSupport.h"

#include "core/CharsetHeader.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::map<char32_t, std::vector<std::uint16_t>>& unifont()
{
    static std::map<char32_t, std::vector<std::uint16_t>> glyphs;
    static std::once_flag once;
    std::call_once(once, [] {
        std::ifstream in(kUnifontHex);
        std::string line;
        while (std::getline(in, line)) {
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            const char32_t c = char32_t(std::stoul(line.substr(0, colon), nullptr, 16));
            const std::string digits = line.substr(colon + 1);
            const bool wide = digits.size() >= 64;
            std::vector<std::uint16_t> rows(16);
            for (unsigned y = 0; y < 16; ++y) {
                const std::size_t width = wide ? 4 : 2;
                if (digits.size() < (y + 1) * width)
                    break;
                const unsigned v = unsigned(std::stoul(digits.substr(y * width, width), nullptr, 16));
                rows[y] = std::uint16_t(wide ? v : v << 8);
            }
            glyphs.emplace(c, std::move(rows));
        }
    });
    return glyphs;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

// The host program; @id@ and @ID@ are the library's names.
const char* const kHarness = R"(#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "@file@.h"

#ifdef @ID@_READ_CALLBACK
static FILE *library;
static int failing;

int @id@_read(unsigned long offset, unsigned char *buf, unsigned int n)
{
    if (failing || fseek(library, (long)offset, SEEK_SET) != 0 || fread(buf, 1, n, library) != n)
        return 1;
    return 0;
}
#endif

int main(int argc, char **argv)
{
    static unsigned char block[@ID@_BLOCK_BYTES];
    unsigned long code;
    int result;
#ifdef @ID@_READ_CALLBACK
    if (argc < 2 || !(library = fopen(argv[1], "rb")))
        return 3;
    failing = getenv("KVZ_FAIL_READS") != NULL;
#else
    (void)argc;
    (void)argv;
#endif
    while (scanf("%lu", &code) == 1) {
        memset(block, 0xA5, sizeof block);
        result = @id@_glyph(code, block);
        putchar(result == 0 ? 0 : result == -1 ? 0xFF : result == -2 ? 0xFE : 0xEE);
        if (result == 0)
            fwrite(block, 1, sizeof block, stdout);
    }
    return 0;
}
)";

} // namespace

bool haveUnifont()
{
    return !unifont().empty();
}

std::optional<std::vector<std::uint16_t>> unifontGlyph(char32_t c)
{
    const auto& glyphs = unifont();
    const auto it = glyphs.find(c);
    if (it == glyphs.end())
        return std::nullopt;
    return it->second;
}

std::vector<std::uint8_t> unifontLibrary(const charset::Charset& set, const BlockLayout& layout)
{
    const std::size_t blockBytes = layout.blockBytes();
    std::vector<std::uint8_t> blocks(set.slotCount() * blockBytes);
    for (std::size_t slot = 0; slot < set.slotCount(); ++slot) {
        std::uint8_t* block = blocks.data() + slot * blockBytes;
        layout.clear(block);
        const char32_t c = set.characters()[slot];
        if (c == charset::kNoCharacter)
            continue;
        const auto rows = unifontGlyph(c);
        if (!rows)
            continue;
        for (unsigned y = 0; y < layout.height; ++y)
            for (unsigned x = 0; x < layout.width; ++x)
                if ((*rows)[y * 16 / layout.height] & (0x8000u >> (x * 16 / layout.width)))
                    layout.setDot(block, x, y, true);
    }
    return blocks;
}

charset::Charset setNamed(const std::string& name)
{
    return *charset::parse(name).set;
}

BlockLayout layoutOf(unsigned width, unsigned height, ScanMode scan, bool reverse, bool invert)
{
    BlockLayout layout;
    layout.width = width;
    layout.height = height;
    layout.scan = scan;
    layout.reverseBits = reverse;
    layout.invert = invert;
    return layout;
}

CompressedLibrary compressed(const charset::Charset& set, const BlockLayout& layout,
                             const std::vector<std::uint8_t>& blocks)
{
    CompressOutcome outcome = compressLibrary(set, layout, blocks);
    return std::move(*outcome.library);
}

void writeLibraryFiles(const std::filesystem::path& dir, const std::string& name, const charset::Charset& set,
                       const CompressedLibrary& library, const std::string& qualifier)
{
    const std::string prefix = (dir / name).string();
    TextOptions options;
    options.arrayName = cIdentifierOf(name) + "_data";
    options.qualifier = qualifier;
    std::ofstream(prefix + ".bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(library.bytes.data()), std::streamsize(library.bytes.size()));
    std::ofstream header(prefix + ".h", std::ios::binary);
    writeCompressedHeader(header, set, library, prefix);
    std::ofstream decoder(prefix + "_decode.c", std::ios::binary);
    writeCompressedDecoder(decoder, set, library, prefix, options);
    std::ofstream source(prefix + ".c", std::ios::binary);
    writeCompressedSource(source, library, prefix, DataFormat::C51, options);
}

int runCommand(const std::string& command, std::string* output)
{
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    const int status = ::pclose(pipe);
    if (output)
        *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string buildHostDecoder(const std::filesystem::path& dir, const std::string& name, const std::string& defines)
{
    const std::string id = cIdentifierOf(name);
    writeFile(dir / "harness.c",
              replaceAll(replaceAll(replaceAll(kHarness, "@file@", name), "@ID@", upper(id)), "@id@", id));
    const std::string d = "'" + dir.string() + "'";
    const auto file = [&](const std::string& suffix) { return "'" + (dir / (name + suffix)).string() + "'"; };
    const bool callback = defines.find("READ_CALLBACK") != std::string::npos;
    const std::string sources = d + "/harness.c " + file("_decode.c") + (callback ? "" : " " + file(".c"));
    std::string output;
    const int status = runCommand("cc -std=c89 -pedantic -Wall -Wextra -O2 " + defines + " -I" + d + " -o " + d
                                      + "/harness " + sources,
                                  &output);
    if (status != 0 || !output.empty())
        return "cc failed or warned: " + output;
    return {};
}

std::string runHostDecoder(const std::filesystem::path& dir, const std::vector<std::uint32_t>& codes,
                           const std::string& arguments, const std::string& environment)
{
    std::string list;
    for (std::uint32_t code : codes)
        list += std::to_string(code) + "\n";
    writeFile(dir / "codes.txt", list);
    const std::string d = "'" + dir.string() + "'";
    std::system((environment + " " + d + "/harness " + arguments + " < " + d + "/codes.txt > " + d + "/decoded.bin").c_str());
    return readFile(dir / "decoded.bin");
}

std::string expectedOutput(const charset::Charset& set, const std::vector<std::uint8_t>& blocks,
                           std::size_t blockBytes, const std::vector<std::uint32_t>& codes)
{
    std::string out;
    for (std::uint32_t code : codes) {
        const std::int64_t slot = set.slotOf(code);
        if (slot < 0) {
            out += char(0xFF);
            continue;
        }
        out += char(0);
        out.append(reinterpret_cast<const char*>(blocks.data()) + std::size_t(slot) * blockBytes, blockBytes);
    }
    return out;
}

std::vector<std::uint32_t> allCodes(const charset::Charset& set)
{
    std::vector<std::uint32_t> codes(set.slotCount());
    for (std::size_t slot = 0; slot < codes.size(); ++slot)
        codes[slot] = set.codeOf(slot);
    return codes;
}

int runWithOpenInput(const std::string& command)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[0], 0);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[0]);
    int status = 0;
    if (pid > 0)
        ::waitpid(pid, &status, 0);
    ::close(fds[1]);
    return pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

CompressedLibrary keepOnly(const CompressedLibrary& library, const std::vector<std::size_t>& slots)
{
    const std::vector<std::uint8_t>& in = library.bytes;
    const std::size_t k = std::size_t(1) << library.groupShift;
    const auto big = [&](std::size_t at) {
        std::size_t v = 0;
        for (unsigned i = 0; i < library.coarseWidth; ++i)
            v = v << 8 | in[at + i];
        return v;
    };
    // Where a glyph starts in the glyph data, by the index as the decoder reads it.
    const auto start = [&](std::size_t slot) {
        std::size_t v = big(library.coarseAt + (slot >> library.groupShift) * library.coarseWidth);
        if (library.groupShift)
            v += in[library.fineAt + slot];
        return v - (k - 1 - (slot & (k - 1))) * library.delta;
    };
    CompressedLibrary out = library;
    std::vector<std::uint8_t> data;
    for (std::size_t slot : slots) {
        const std::size_t from = start(slot);
        const std::size_t to = slot + 1 < library.slots ? start(slot + 1) : in.size() - 2 - library.dataAt;
        const std::size_t coarse = data.size() + (k - 1 - (slot & (k - 1))) * library.delta;
        for (unsigned i = 0; i < library.coarseWidth; ++i)
            out.bytes[library.coarseAt + (slot >> library.groupShift) * library.coarseWidth + i] =
                std::uint8_t(coarse >> (8 * (library.coarseWidth - 1 - i)));
        if (library.groupShift)
            out.bytes[library.fineAt + slot] = 0;
        data.insert(data.end(), in.begin() + std::ptrdiff_t(library.dataAt + from),
                    in.begin() + std::ptrdiff_t(library.dataAt + to));
    }
    out.bytes.resize(library.dataAt);
    out.bytes.insert(out.bytes.end(), data.begin(), data.end());
    out.bytes.push_back(0);
    out.bytes.push_back(0);
    return out;
}

Cycles8051Result run8051(const charset::Charset& set, const CompressedLibrary& library,
                         const std::vector<std::size_t>& slots, const std::string& defines)
{
    Cycles8051Result result;
    TempDir dir;
    writeLibraryFiles(dir.path(), "font", set, library, "__code");
    std::string codes;
    for (std::size_t slot : slots)
        codes += std::to_string(set.codeOf(slot)) + "UL, ";
    // Timer 0 counts machine cycles (12 clocks each) around the call; the simulator's
    // interface at xram[0xFFFF] writes the results to a file and stops the run.
    writeFile(dir / "main.c",
              "#include <8051.h>\n#include \"font.h\"\n"
              "#define SIF (*(volatile __xdata unsigned char *)0xFFFF)\n"
              "extern const __code unsigned char font_data[];\n"
              "int font_read(unsigned long offset, unsigned char *buf, unsigned int n)\n"
              "{\n    const __code unsigned char *p = font_data + (unsigned int)offset;\n"
              "    while (n--)\n        *buf++ = *p++;\n    return 0;\n}\n"
              "static __xdata unsigned char block[FONT_BLOCK_BYTES];\n"
              "static __code unsigned long codes[] = {" + codes + "0xFFFFFFFFUL};\n"
              "static volatile unsigned char overflows;\n"
              "void timer0(void) __interrupt(1) { ++overflows; }\n"
              "static void put(unsigned char b) { SIF = 'w'; SIF = b; }\n"
              "void main(void)\n{\n    unsigned char i;\n    unsigned int k;\n    int r;\n"
              "    TMOD = 0x01; ET0 = 1; EA = 1;\n"
              "    for (i = 0; i < sizeof codes / sizeof codes[0]; ++i) {\n"
              "        overflows = 0; TH0 = 0; TL0 = 0; TR0 = 1;\n"
              "        r = font_glyph(codes[i], block);\n"
              "        TR0 = 0;\n"
              "        put(overflows); put(TH0); put(TL0); put((unsigned char)r);\n"
              "        for (k = 0; k < FONT_BLOCK_BYTES; ++k) put(block[k]);\n"
              "    }\n    SIF = 's';\n    for (;;) ;\n}\n");
    const std::string d = "cd '" + dir.path().string() + "' && ";
    std::string output;
    if (runCommand(d + "sdcc -mmcs51 --opt-code-size " + defines + " -c font_decode.c && sdcc -mmcs51 -c font.c && "
                       "sdcc -mmcs51 -c main.c && sdcc -mmcs51 --code-size 65536 --xram-size 65536 main.rel "
                       "font_decode.rel font.rel -o main.ihx",
                   &output)
        != 0) {
        result.error = "sdcc: " + output;
        return result;
    }
    if (runWithOpenInput(d + "timeout 600 s51 -t 8052 -I 'if=xram[0xffff],out=out.bin' -G main.ihx >s51.log 2>&1") != 0) {
        result.error = "s51 failed: " + readFile(dir / "s51.log");
        return result;
    }
    const std::string out = readFile(dir / "out.bin");
    const std::size_t record = 4 + library.layout.blockBytes();
    if (out.size() != (slots.size() + 1) * record) {
        result.error = "s51 wrote " + std::to_string(out.size()) + " bytes";
        return result;
    }
    for (std::size_t i = 0; i <= slots.size(); ++i) {
        const std::string r = out.substr(i * record, record);
        result.cycles.push_back(std::uint8_t(r[0]) * 65536ul + std::uint8_t(r[1]) * 256ul + std::uint8_t(r[2]));
        result.results.push_back(std::int8_t(r[3]));
        result.blocks.push_back(r.substr(4));
    }
    return result;
}
