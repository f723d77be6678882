#include "cli/CliExit.h"
#include "cli/CliParser.h"
#include "cli/Commands.h"
#include "cli/FontOptions.h"
#include "cli/LayoutOptions.h"

#include "core/BatchExport.h"
#include "core/ByteText.h"
#include "core/Gbk.h"
#include "core/Generation.h"
#include "core/GlyphWorkspace.h"
#include "core/ReadFile.h"
#include "core/SafeFile.h"
#include "render/RenderedGeneration.h"


#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace cli {

std::string generateUsage()
{
    static const char* const usage =
    "usage: korvane-cli generate [options] TEXT\n"
    "  --text-file FILE   take the text from a UTF-8 file of at most 16 MiB instead of TEXT\n"
    "                     ('-': standard input)\n"
    "%F"
    "  --char-cells       every character its own cell (a letter too), not two bytes a cell\n"
    "  --batch            batch export as well: DotA.ASM or DotC.C, and DotT.TXT\n"
    "  --dir DIR          write the files into DIR (default: the current directory)\n"
    "%s"
    "\n"
    "Writes dot.bin and abc1.txt and prints the data text of the first character.\n"
    "Exit status: 0 success, 2 bad options, an unreadable text or font file or a text with no\n"
    "character cell (nothing is written), 3 text outside GBK or invalid UTF-8, 4 a file\n"
    "that cannot be written, 5 --strict and no font has a glyph for a character.\n";
    return withFontUsage(withLayoutUsage(usage));
}

namespace {

struct Options {
    std::optional<std::string> text;
    std::optional<std::string> textFile;
    bool batch = false;
    std::filesystem::path dir;
};

// Fills `o` from the parsed command line. Returns an error message, empty when sound.
std::string readOptions(const CliParser& p, Options& o)
{
    const std::vector<std::string> operands = p.operands();
    if (operands.size() > 1)
        return "more than one TEXT given";
    if (!operands.empty())
        o.text = operands.front();
    if (p.isSet("text-file"))
        o.textFile = p.value("text-file");
    if (p.isSet("dir")) {
        if (p.value("dir").empty())
            return "--dir wants a directory";
        o.dir = p.value("dir");
    }
    o.batch = p.isSet("batch");
    if (o.text && o.textFile)
        return "give either TEXT or --text-file, not both";
    if (!o.text && !o.textFile)
        return "no TEXT given";
    return {};
}

} // namespace

int runGenerate(int argc, char** argv)
{
    CliParser p("generate", generateUsage());
    for (const char* name : {"text-file", "dir"})
        p.option(QString::fromLatin1(name));
    addFontOptions(p);
    p.flag(QStringLiteral("batch"));
    p.flag(QStringLiteral("char-cells"));
    p.flag(QStringLiteral("strict"));
    addLayoutOptions(p);
    if (const std::optional<int> finished = p.parseOrFinish(argc, argv))
        return *finished;
    Options o;
    GlyphWorkspace& ws = theWorkspace();
    PaneLook look;
    std::string error = readOptions(p, o);
    if (error.empty())
        error = checkFontOptions(p);
    if (error.empty())
        error = applyLayoutOptions(p, ws);
    if (!error.empty()) {
        p.complain(error, true);
        return ExitUsage;
    }
    // A font that cannot be used is named in one line.
    if (const std::string fontError = readFontOptions(p, look); !fontError.empty()) {
        p.complain(fontError);
        return ExitUsage;
    }
    ws.m_charCells = p.isSet("char-cells");
    // Levels are the coverage of the text drawn antialiased.
    look.font = withPaneRendering(look.font, ws.m_bitsPerPixel);

    std::string utf8 = o.text.value_or(std::string());
    if (o.textFile) {
        readfile::Options options;
        options.maxBytes = readfile::kTextMaxBytes;
        options.dashIsStandardInput = true;
        options.text = true;
        if (const readfile::Outcome read = readfile::read(*o.textFile, utf8, options); !read.ok()) {
            p.complain(readfile::describe(read, *o.textFile));
            return ExitUsage;
        }
    }
    // CR LF and LF are both line breaks of the pane; the display holds LF only.
    const gbk::EncodeResult encoded = gbk::fromUtf8(utf8);
    if (encoded.error) {
        p.complain(encoded.error->message);
        return ExitNotGbk;
    }
    if (encoded.bytes.empty()) {
        p.complain("the text is empty", true);
        return ExitUsage;
    }
    ws.m_textEmpty = false;

    // Which font draws each character: reported before anything is drawn, so the report
    // is there even when --strict refuses the text.
    const QList<uint> ucs4 = QString::fromStdString(gbk::toUtf8(encoded.bytes)).toUcs4();
    const std::vector<char32_t> characters(ucs4.begin(), ucs4.end());
    if (const std::string error = writeFontReport(p, look.chain, characters); !error.empty()) {
        p.complain(CliParser::oneLine(error));
        return ExitUnwritable;
    }
    std::size_t missingCount = 0;
    const std::vector<char32_t> missing = missingCharacters(look.chain, characters, 20, missingCount);
    if (missingCount > 0 && (p.isSet("strict") || !look.chain.systemFallback())) {
        std::string named;
        for (const char32_t c : missing)
            named += " " + QString::fromUcs4(&c, 1).toStdString();
        if (missingCount > missing.size())
            named += " ...";
        const std::string what = (look.chain.systemFallback() ? "the font has no glyph for " : "no font has a glyph for ") +
                                 std::to_string(missingCount) + " character" + (missingCount == 1 ? "" : "s") + ":" + named;
        if (p.isSet("strict")) {
            p.complain("--strict: " + what + "; nothing written");
            return ExitMissingGlyph;
        }
        p.complain(what + " (drawn empty)");
    }

    // The text is drawn cell by cell as the pane would show it with no line wrapped; no
    // image of the whole text is made, however long its lines.
    // Messages name the files as the window does: with the folder they went to.
    std::filesystem::path dir = o.dir;
    if (dir.empty()) {
        std::error_code ec;
        dir = std::filesystem::current_path(ec);
        if (ec) {
            p.complain("无法写入当前文件夹: " + ec.message());
            return ExitUnwritable;
        }
    }
    const auto generateInto = [&](FileSet& files) {
        return generateRendered(ws, encoded.bytes, look.font, dir, files, look.tabStop);
    };
    std::string writeError;
    bool nothing = false;
    if (o.batch) {
        const BatchExportOutcome exported = batchExport(ws, encoded.bytes, generateInto, dir);
        nothing = exported.nothingToGenerate;
        writeError = exported.error;
    } else {
        FileSet files;
        nothing = !generateInto(files).generated;
        writeError = files.commit();
    }
    // A text of line breaks or a lone single-byte character: the files of the last run stay.
    if (nothing) {
        p.complain("nothing to generate: the text has no character cell");
        return ExitUsage;
    }
    if (!writeError.empty()) {
        p.complain(CliParser::oneLine(writeError));
        return ExitUnwritable;
    }

    return p.writeOut(gbk::toUtf8(bytetext::dataPaneText(ws)));
}

} // namespace cli
