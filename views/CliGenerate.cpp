#include "views/CliGenerate.h"

#include "core/ByteText.h"
#include "core/Gbk.h"
#include "core/Generation.h"
#include "core/GlyphWorkspace.h"
#include "views/CPreviewPane.h"
#include "views/PaneCapture.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace {

const char kUsage[] =
    "usage: korvane-cli generate [options] TEXT\n"
    "  --text-file FILE   take the text from a UTF-8 file instead of TEXT\n"
    "  --font FAMILY      font family (default: the pane's default font)\n"
    "  --font-px N        the font's pixel size\n"
    "  --dots N           one of 8 16 24 32 40 48 56 64 128 256 (default 128)\n"
    "  --scan h|v         horizontal (default) or vertical\n"
    "  --reverse          reversed bit order\n"
    "  --format a51|c51   default a51\n"
    "  --batch            batch export as well: DotA.ASM or DotC.C, and DotT.TXT\n"
    "  --dir DIR          write the files into DIR (default: the current directory)\n"
    "\n"
    "Writes dot.bin and abc1.txt and prints the data text of the first character.\n"
    "Exit status: 0 success, 2 bad options, 3 a character outside GBK, 4 a file\n"
    "that cannot be written.\n";

enum Exit { ExitOk = 0, ExitUsage = 2, ExitNotGbk = 3, ExitWrite = 4 };

struct Options {
    std::optional<std::string> text;
    std::optional<std::string> textFile;
    std::optional<std::string> family;
    std::optional<int> pixelSize;
    unsigned dots = 128;
    ScanMode scan = ScanMode::Horizontal;
    bool reverse = false;
    DataFormat format = DataFormat::A51;
    bool batch = false;
    std::filesystem::path dir;
    bool help = false;
};

int fail(Exit code, const std::string& message)
{
    std::fprintf(stderr, "korvane-cli generate: %s\n", message.c_str());
    if (code == ExitUsage)
        std::fputs(kUsage, stderr);
    return code;
}

std::optional<int> parseInt(std::string_view s)
{
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

// Returns an error message, empty when the options are sound.
std::string parse(int argc, char** argv, Options& o)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-' || arg == "-") {
            if (o.text)
                return "more than one TEXT given";
            o.text = arg;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        if (arg == "--reverse") {
            o.reverse = true;
            continue;
        }
        if (arg == "--batch") {
            o.batch = true;
            continue;
        }
        std::string value;
        const std::size_t eq = arg.find('=');
        if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            if (arg == "--reverse" || arg == "--batch" || arg == "--help")
                return "option " + arg + " takes no value";
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            return "option " + arg + " needs a value";
        }

        if (arg == "--text-file") {
            o.textFile = value;
        } else if (arg == "--font") {
            o.family = value;
        } else if (arg == "--font-px") {
            const std::optional<int> px = parseInt(value);
            if (!px || *px < 1 || *px > 1024)
                return "--font-px wants a pixel size from 1 to 1024, not '" + value + "'";
            o.pixelSize = px;
        } else if (arg == "--dots") {
            const std::optional<int> n = parseInt(value);
            if (!n || !GlyphWorkspace::isValidDotSize(unsigned(*n)))
                return "--dots wants one of 8 16 24 32 40 48 56 64 128 256, not '" + value + "'";
            o.dots = unsigned(*n);
        } else if (arg == "--scan") {
            if (value != "h" && value != "v")
                return "--scan wants h or v, not '" + value + "'";
            o.scan = value == "h" ? ScanMode::Horizontal : ScanMode::Vertical;
        } else if (arg == "--format") {
            if (value != "a51" && value != "c51")
                return "--format wants a51 or c51, not '" + value + "'";
            o.format = value == "a51" ? DataFormat::A51 : DataFormat::C51;
        } else if (arg == "--dir") {
            if (value.empty())
                return "--dir wants a directory";
            o.dir = value;
        } else {
            return "unknown option " + arg;
        }
    }
    if (o.help)
        return {};
    if (o.text && o.textFile)
        return "give either TEXT or --text-file, not both";
    if (!o.text && !o.textFile)
        return "no TEXT given";
    if (o.family && !QFontDatabase::families().contains(QString::fromStdString(*o.family), Qt::CaseInsensitive))
        return "unknown font family '" + *o.family + "'";
    return {};
}

// The pane's viewport size for this text: no line wraps, and every cell's W x H block,
// which starts at (column * cx, line * cy), lies inside the display.
QSize displaySizeFor(const QString& text, const std::string& gbkText, const QFont& font, unsigned dots)
{
    const QSize cell = measureCell(font, gbkText);
    const QFontMetricsF fm(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    qreal width = 1;
    for (const QString& line : lines)
        width = std::max(width, std::ceil(fm.horizontalAdvance(line)) + 2);
    long long right = 1, bottom = (long long)lines.size() * cell.height();
    for (const TextCell& c : splitCells(gbkText)) {
        right = std::max(right, (long long)c.column * cell.width() + dots);
        bottom = std::max(bottom, (long long)c.line * cell.height() + dots);
    }
    const long long w = std::max((long long)width, right);
    return {int(std::min(w, 16'000'000LL)), int(std::min(bottom, 16'000'000LL))};
}

bool readFile(const std::string& path, std::string& out, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read '" + path + "': " + std::strerror(errno);
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read '" + path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

int runCliGenerate(int argc, char** argv)
{
    Options o;
    if (const std::string error = parse(argc, argv, o); !error.empty())
        return fail(ExitUsage, error);
    if (o.help) {
        std::fputs(kUsage, stdout);
        return ExitOk;
    }

    std::string utf8 = o.text.value_or(std::string());
    if (o.textFile) {
        std::string error;
        if (!readFile(*o.textFile, utf8, error))
            return fail(ExitUsage, error);
        // Editors on Windows start UTF-8 files with a byte order mark; it is no character.
        if (utf8.starts_with("\xEF\xBB\xBF"))
            utf8.erase(0, 3);
    }
    // CR LF and LF are both line breaks of the pane; the display holds LF only.
    const gbk::EncodeResult encoded = gbk::fromUtf8(utf8);
    if (encoded.error)
        return fail(ExitNotGbk, encoded.error->message);
    if (encoded.bytes.empty())
        return fail(ExitUsage, "the text is empty");
    const QString text = QString::fromStdString(gbk::toUtf8(encoded.bytes));

    GlyphWorkspace& ws = theWorkspace();
    ws.setDotSize(o.dots);
    if (ws.m_scanMode != o.scan)
        ws.flipScanMode();
    if (ws.m_dataFormat != o.format)
        ws.flipDataFormat();
    ws.m_reverseBits = o.reverse;
    ws.m_textEmpty = false;

    CPreviewPane pane;
    pane.setOutputDirectory(o.dir);
    // The display is sized to the text below; bars would only take room from it.
    pane.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (o.family || o.pixelSize) {
        QFont font = pane.font();
        if (o.family)
            font.setFamily(QString::fromStdString(*o.family));
        if (o.pixelSize)
            font.setPixelSize(*o.pixelSize);
        pane.SetPaneFont(font);
    }
    pane.SetTextByProgram(text);
    pane.resize(displaySizeFor(text, encoded.bytes, pane.font(), o.dots));
    pane.show();

    std::string writeError;
    if (o.batch) {
        const PaneBatchResult r = pane.ExportBatch();
        if (r.encodeError)
            return fail(ExitNotGbk, r.encodeError->message);
        writeError = r.outcome.error;
    } else {
        const PaneGenerationResult r = pane.Generate();
        if (r.encodeError)
            return fail(ExitNotGbk, r.encodeError->message);
        writeError = r.outcome.fileError;
    }
    if (!writeError.empty()) {
        // One line: the files' messages side by side, separated as the batch ones are.
        for (std::size_t at = writeError.find('\n'); at != std::string::npos; at = writeError.find('\n', at))
            writeError.replace(at, 1, "; ");
        return fail(ExitWrite, writeError);
    }

    const std::string data = gbk::toUtf8(bytetext::dataPaneText(ws));
    std::fwrite(data.data(), 1, data.size(), stdout);
    // A script reading the data must not take a full disk or a closed pipe for success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return fail(ExitWrite, std::string("cannot write standard output: ") + std::strerror(errno));
    return ExitOk;
}
