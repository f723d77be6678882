#include "cli/CliExit.h"
#include "cli/CliParser.h"
#include "cli/Commands.h"
#include "cli/Depfile.h"
#include "cli/FontOptions.h"
#include "cli/LayoutOptions.h"
#include "cli/LibraryFormOptions.h"

#include "core/BlockLayout.h"
#include "core/Charset.h"
#include "core/GlyphWorkspace.h"
#include "core/Numbers.h"
#include "core/SafeFile.h"
#include "core/SourceScan.h"
#include "render/LibraryBuild.h"


#include <atomic>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>

namespace cli {

std::string charsetUsage()
{
    static const char* const usage =
    "usage: korvane-cli charset --set SET --out PREFIX [options]\n"
    "  --set SET          the characters and their order:\n"
    "                       gb2312         rows A1-F7 x columns A1-FE, 8,178 slots (the classic\n"
    "                                      16-dot font file at --dots 16)\n"
    "                       gb2312-hanzi   rows B0-F7 x columns A1-FE, 6,768 slots\n"
    "                       gbk            rows 81-FE x columns 40-7E, 80-FE, 23,940 slots\n"
    "                       ascii          20-7E, 95 slots (--dots 8x16 for half width)\n"
    "                       unicode:XXXX-YYYY  the code points XXXX to YYYY (hexadecimal)\n"
    "                       list:FILE      the distinct characters of a UTF-8 file, ascending\n"
    "                       scan:PATH[,PATH...]  the characters of the string and character\n"
    "                                      literals of the C, C++ and assembler sources under\n"
    "                                      each PATH, ascending\n"
    "  --set-report FILE  with scan: write FILE: each character, tab, PATH:LINE of its first use\n"
    "  --out PREFIX       write PREFIX.bin (the blocks) and PREFIX.h (sizes, layout and the\n"
    "                     offset function); with --format also PREFIX.asm (a51) or PREFIX.c (c51)\n"
    "%F"
    "  --threads N        draw on N threads (default: one a core); the files do not depend on it\n"
    "  --depfile FILE     also write FILE, a Make-style depfile naming the files written and\n"
    "                     every file and folder read (a scan: set's folders and sources)\n"
    "%s"
    "%f"
    "  (without --format no source file is written; every glyph's source lines follow a\n"
    "  comment with its character and code)\n"
    "\n"
    "A slot without a character holds an empty glyph, so block k of a code lies at k * B.\n"
    "Exit status: 0 success, 2 bad options or input, 4 a file that cannot be written,\n"
    "5 --strict and no font has a glyph for a character.\n";
    std::string text = withFontUsage(withLayoutUsage(usage));
    text.replace(text.find("%f"), 2, kLibraryFormUsage);
    return text;
}

namespace {

std::string utf8Of(char32_t c)
{
    return QString::fromUcs4(&c, 1).toStdString();
}

// "3 of 6,768 characters: X Y Z"; at most the first 20 are named.
std::string missingSummary(const LibraryOutcome& outcome)
{
    std::string text =
        std::to_string(outcome.missingCount) + " of " + std::to_string(outcome.characterCount) + " characters:";
    for (char32_t c : outcome.firstMissing)
        text += " " + utf8Of(c);
    if (outcome.missingCount > outcome.firstMissing.size())
        text += " ...";
    return text;
}

// The progress line a terminal shows: "1234 / 6768 glyphs", written over itself.
class ProgressLine {
public:
    ProgressLine() : m_shown(::isatty(STDERR_FILENO) == 1) {}
    ~ProgressLine() { end(); }

    void show(std::size_t done, std::size_t total)
    {
        if (!m_shown)
            return;
        std::fprintf(stderr, "\r%zu / %zu glyphs", done, total);
        std::fflush(stderr);
        m_open = true;
    }
    void end()
    {
        if (m_open)
            std::fputc('\n', stderr);
        m_open = false;
    }

private:
    bool m_shown;
    bool m_open = false;
};

} // namespace

int runCharset(int argc, char** argv)
{
    CliParser p("charset", charsetUsage());
    for (const char* name : {"set", "out", "threads", "depfile", "set-report"})
        p.option(QString::fromLatin1(name));
    addFontOptions(p);
    p.flag(QStringLiteral("strict"));
    addLayoutOptions(p);
    addLibraryFormOptions(p);
    if (const std::optional<int> finished = p.parseOrFinish(argc, argv))
        return *finished;

    // A workspace of its own: the options shape the library, not the program's settings.
    GlyphWorkspace ws;
    std::string error = applyLayoutOptions(p, ws);
    if (error.empty() && !p.operands().empty())
        error = "unexpected argument '" + p.operands().front() + "'";
    if (error.empty() && !p.isSet("set"))
        error = "no --set given";
    if (error.empty() && (!p.isSet("out") || p.value("out").empty()))
        error = "no --out PREFIX given";
    unsigned threads = 0;
    if (error.empty() && p.isSet("threads")) {
        const std::optional<unsigned> n = numbers::parseInRange<unsigned>(p.value("threads"), 1, 1024);
        if (!n)
            error = "--threads wants 1 to 1024, not '" + p.value("threads") + "'";
        threads = n.value_or(0);
    }
    if (error.empty() && p.isSet("depfile") && p.value("depfile").empty())
        error = "--depfile wants a file";
    if (error.empty() && p.isSet("set-report") && p.value("set-report").empty())
        error = "--set-report wants a file";
    if (error.empty() && p.isSet("set-report") && !p.value("set").starts_with("scan:"))
        error = "--set-report tells where a scan: set found its characters; give --set scan:PATH";
    if (error.empty())
        error = checkLibraryFormOptions(p);
    if (error.empty() && !libraryPrefixHasName(p.value("out")))
        error = "--out '" + p.value("out") + "' ends in a folder: give the files' name after it, as in lib/hzk16";
    if (error.empty())
        error = checkFontOptions(p);
    if (!error.empty()) {
        p.complain(error, true);
        return ExitUsage;
    }
    PaneLook look;
    if (const std::string fontError = readFontOptions(p, look); !fontError.empty()) {
        p.complain(fontError);
        return ExitUsage;
    }

    // The set is read after the options are known sound: a list file is read only then.
    charset::ParseResult set = charset::parse(p.value("set"));
    // Files a scan skipped (not text, neither UTF-8 nor GBK): one line each.
    for (const std::string& warning : set.warnings)
        p.complain(warning);
    if (!set.set) {
        p.complain(set.error);
        return ExitUsage;
    }
    const std::filesystem::path prefix = p.value("out");
    if (const FolderProblem problem = libraryFolderProblem(prefix); problem.error != 0) {
        p.complain("cannot write into the folder '" + problem.folder.string() + "': " + std::strerror(problem.error));
        return ExitUnwritable;
    }

    LibraryJob job;
    job.font = withPaneRendering(look.font, ws.m_bitsPerPixel);
    job.set = std::move(*set.set);
    job.layout = BlockLayout::of(ws);
    if (p.isSet("format"))
        job.textForm = ws.m_dataFormat;
    job.textOptions = ws.m_textOptions;
    job.prefix = prefix;
    job.strict = p.isSet("strict");
    job.compress = p.isSet("compress");
    if (p.isSet("for")) {
        if (const std::string limit = setUpDisplayFont(p, job); !limit.empty()) {
            p.complain("--for " + p.value("for") + ": " + limit);
            return ExitUsage;
        }
    }

    // The reports come first: they explain a --strict refusal too.
    if (p.isSet("set-report")) {
        if (const std::string error = writeFileAtomically(p.value("set-report"), sourcescan::report(set.firstUses));
            !error.empty()) {
            p.complain(CliParser::oneLine(error));
            return ExitUnwritable;
        }
    }
    if (const std::string error = writeFontReport(p, look.chain, job.set.characters()); !error.empty()) {
        p.complain(CliParser::oneLine(error));
        return ExitUnwritable;
    }

    const std::atomic<bool> cancel{false};
    ProgressLine progress;
    const LibraryOutcome outcome = buildLibrary(
        job, cancel, [&](std::size_t done, std::size_t total, LibraryPhase) { progress.show(done, total); },
        threads);
    progress.end();

    const std::string noGlyph =
        look.chain.systemFallback() ? "the font has no glyph for " : "no font of the chain has a glyph for ";
    switch (outcome.status) {
    case LibraryOutcome::Status::MissingGlyphs:
        p.complain("--strict: " + noGlyph + missingSummary(outcome) + "; nothing written");
        return ExitMissingGlyph;
    case LibraryOutcome::Status::WriteFailed: {
        std::string message = outcome.error;
        for (std::size_t at = message.find('\n'); at != std::string::npos; at = message.find('\n', at))
            message.replace(at, 1, "; ");
        p.complain(message);
        return ExitUnwritable;
    }
    case LibraryOutcome::Status::NoSpace:
        p.complain("not enough space in " + outcome.folder.string() + ": " + std::to_string(outcome.neededBytes) +
                   " bytes needed, " + std::to_string(outcome.freeBytes) + " free");
        return ExitUnwritable;
    case LibraryOutcome::Status::Failed:
        p.complain("the library was not written: " + outcome.error);
        return ExitInternal;
    case LibraryOutcome::Status::Refused:
        p.complain("--for " + p.value("for") + ": " + outcome.error + "; nothing written");
        return ExitUsage;
    case LibraryOutcome::Status::Cancelled: // nobody cancels here
    case LibraryOutcome::Status::Written:
        break;
    }
    if (outcome.missingCount > 0)
        p.complain(noGlyph + missingSummary(outcome) +
                   (look.chain.systemFallback() ? " (drawn from other fonts, as the pane draws them)" : " (drawn empty)"));
    if (p.isSet("depfile")) {
        std::vector<std::string> inputs;
        addInputs("set", p.value("set"), inputs);
        for (const auto& [name, value] : p.valuesInOrder({QStringLiteral("font-file")})) {
            std::string path;
            int face = 0;
            splitFaceIndex(value, path, face);
            addInputs("font-file", path, inputs);
        }
        if (const std::string error = writeDepfile(p.value("depfile"), libraryPaths(job.prefix, job.textForm, job.form()),
                                                   inputs);
            !error.empty()) {
            p.complain(CliParser::oneLine(error));
            return ExitUnwritable;
        }
    }
    std::string listing;
    for (const LibraryFile& file : outcome.files) {
        listing += file.path.string() + "  " + std::to_string(file.size) + " bytes";
        // What the file holds, which its text's size does not tell.
        if (job.displayFont)
            listing += ": " + std::to_string(outcome.limit.stats.glyphs) + " glyphs, " +
                       std::to_string(outcome.limit.stats.dataBytes) + " bytes in a 32-bit target's memory, " +
                       std::to_string(outcome.limit.stats.rawBytes) + " as raw 1-bit cells";
        else if (job.compress && &file == &outcome.files.front())
            listing += ": " + std::to_string(outcome.rawBytes) + " uncompressed";
        listing += "\n";
    }
    return p.writeOut(listing);
}

} // namespace cli
