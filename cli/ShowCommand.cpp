#include "cli/CliExit.h"
#include "cli/CliParser.h"
#include "cli/Commands.h"
#include "cli/LayoutOptions.h"

#include "core/BlockLayout.h"
#include "core/ByteTextParser.h"
#include "core/ReadFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace cli {

std::string showUsage()
{
    return "usage: korvane-cli show FILE [--dots N|WxH] [--scan h|v|page|band] [--reverse] [--invert] [--ascii]\n"
           "\n"
           "Draws every block of FILE as rows of dots (■ and □, or # and . with --ascii).\n"
           "FILE is byte text (A51 or C51 lines, a declaration, or plain lists of hex, decimal\n"
           "or binary values) when it reads wholly as such, and raw bytes (dot.bin) otherwise.\n"
           "The matrix size comes from a Korvane header in the text, else --dots, else 128x128.\n"
           "Exit status: 0 success, 2 bad options, an unreadable file or malformed text.\n";
}

namespace {

// Byte text is made of printable characters and line breaks; raw dot bytes of any real
// glyph hold control bytes (a blank row is 0x00), so they are not mistaken for text.
bool looksLikeText(const std::string& bytes)
{
    if (bytes.empty())
        return false;
    for (unsigned char c : bytes)
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F)
            return false;
    return true;
}

} // namespace

int runShow(int argc, char** argv)
{
    CliParser p("show", showUsage());
    addLayoutOptions(p);
    p.flag(QStringLiteral("ascii"));
    if (const std::optional<int> finished = p.parseOrFinish(argc, argv))
        return *finished;
    const QStringList operands = p.operands();
    if (operands.size() != 1) {
        p.complain(operands.isEmpty() ? "no FILE given" : "more than one FILE given", true);
        return ExitUsage;
    }
    GlyphWorkspace ws;
    if (const std::string error = applyLayoutOptions(p, ws); !error.empty()) {
        p.complain(error, true);
        return ExitUsage;
    }
    const std::string path = operands.front().toStdString();
    std::string content;
    if (const std::string error = readWholeFile(path, content); !error.empty()) {
        p.complain(error);
        return ExitUsage;
    }

    std::vector<std::uint8_t> bytes(content.begin(), content.end());
    if (looksLikeText(content)) {
        const bytetext::ParsedBytes parsed = bytetext::parseBytes(content);
        if (parsed.error) {
            const bytetext::ParseError& e = *parsed.error;
            p.complain(path + ": line " + std::to_string(e.line) + ", column " + std::to_string(e.column) + ": "
                       + (e.problem == bytetext::ParseProblem::Range ? "value '" + e.token + "' is over 255"
                                                                     : "'" + e.token + "' is no byte value"));
            return ExitUsage;
        }
        bytes = parsed.bytes;
        if (const auto size = bytetext::headerSize(content)) {
            if (!GlyphWorkspace::isValidDotSide(size->first) || !GlyphWorkspace::isValidDotSide(size->second)) {
                p.complain(path + ": the header names a size outside 1 to 256");
                return ExitUsage;
            }
            ws.setDotSize(size->first, size->second);
        }
    }

    const BlockLayout layout = BlockLayout::of(ws);
    const std::size_t blockBytes = layout.blockBytes();
    const std::size_t blocks = bytes.size() / blockBytes;
    const bool ascii = p.isSet("ascii");
    std::string out;
    for (std::size_t k = 0; k < blocks; ++k) {
        if (k > 0)
            out += '\n';
        const std::uint8_t* block = bytes.data() + k * blockBytes;
        for (unsigned y = 0; y < layout.height; ++y) {
            for (unsigned x = 0; x < layout.width; ++x) {
                const bool dot = layout.dot(block, x, y);
                out += ascii ? (dot ? "#" : ".") : (dot ? "\xE2\x96\xA0" : "\xE2\x96\xA1"); // ■ □
            }
            out += '\n';
        }
    }
    if (const int written = p.writeOut(out); written != ExitOk)
        return written;
    if (const std::size_t left = bytes.size() % blockBytes)
        p.complain(path + ": " + std::to_string(left) + " byte" + (left == 1 ? "" : "s") + " left over after "
                   + std::to_string(blocks) + " whole block" + (blocks == 1 ? "" : "s") + " of "
                   + std::to_string(blockBytes) + " bytes");
    return ExitOk;
}

} // namespace cli
