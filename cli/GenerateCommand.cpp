#include "cli/CliExit.h"
#include "cli/CliParser.h"
#include "cli/Commands.h"
#include "cli/LayoutOptions.h"

#include "core/ByteText.h"
#include "core/Gbk.h"
#include "core/Generation.h"
#include "core/GlyphWorkspace.h"
#include "core/ReadFile.h"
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
#include <optional>
#include <string>
#include <string_view>

namespace cli {

std::string generateUsage()
{
    static const char* const usage =
    "usage: korvane-cli generate [options] TEXT\n"
    "  --text-file FILE   take the text from a UTF-8 file instead of TEXT ('-': standard input)\n"
    "  --font FAMILY      font family (default: the pane's default font)\n"
    "  --font-px N        the font's pixel size\n"
    "  --char-cells       every character its own cell (a letter too), not two bytes a cell\n"
    "  --batch            batch export as well: DotA.ASM or DotC.C, and DotT.TXT\n"
    "  --dir DIR          write the files into DIR (default: the current directory)\n"
    "%s"
    "\n"
    "Writes dot.bin and abc1.txt and prints the data text of the first character.\n"
    "Exit status: 0 success, 2 bad options or an unreadable text file, 3 text outside\n"
    "GBK or invalid UTF-8, 4 a file that cannot be written.\n";
    std::string text = usage;
    text.replace(text.find("%s"), 2, kLayoutUsage);
    return text;
}

namespace {

struct Options {
    std::optional<std::string> text;
    std::optional<std::string> textFile;
    std::optional<std::string> family;
    std::optional<int> pixelSize;
    bool batch = false;
    std::filesystem::path dir;
};

std::optional<int> parseInt(std::string_view s)
{
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

// Fills `o` from the parsed command line. Returns an error message, empty when sound.
std::string readOptions(const CliParser& p, Options& o)
{
    const QStringList operands = p.operands();
    if (operands.size() > 1)
        return "more than one TEXT given";
    if (!operands.isEmpty())
        o.text = operands.front().toStdString();
    if (p.isSet("text-file"))
        o.textFile = p.value("text-file");
    if (p.isSet("font"))
        o.family = p.value("font");
    if (p.isSet("font-px")) {
        const std::string value = p.value("font-px");
        const std::optional<int> px = parseInt(value);
        if (!px || *px < 1 || *px > 1024)
            return "--font-px wants a pixel size from 1 to 1024, not '" + value + "'";
        o.pixelSize = px;
    }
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

} // namespace

int runGenerate(int argc, char** argv)
{
    CliParser p("generate", generateUsage());
    for (const char* name : {"text-file", "font", "font-px", "dir"})
        p.option(QString::fromLatin1(name));
    p.flag(QStringLiteral("batch"));
    p.flag(QStringLiteral("char-cells"));
    addLayoutOptions(p);
    if (const std::optional<int> finished = p.parseOrFinish(argc, argv))
        return *finished;
    Options o;
    GlyphWorkspace& ws = theWorkspace();
    std::string error = readOptions(p, o);
    if (error.empty())
        error = applyLayoutOptions(p, ws);
    if (!error.empty()) {
        p.complain(error, true);
        return ExitUsage;
    }
    ws.m_charCells = p.isSet("char-cells");

    std::string utf8 = o.text.value_or(std::string());
    if (o.textFile) {
        if (const std::string error = readWholeFile(*o.textFile, utf8); !error.empty()) {
            p.complain(error);
            return ExitUsage;
        }
        // Editors on Windows start UTF-8 files with a byte order mark; it is no character.
        if (utf8.starts_with("\xEF\xBB\xBF"))
            utf8.erase(0, 3);
    }
    // CR LF and LF are both line breaks of the pane; the display holds LF only.
    const gbk::EncodeResult encoded = gbk::fromUtf8(utf8);
    if (encoded.error)
        {
        p.complain(encoded.error->message);
        return ExitNotGbk;
    }
    if (encoded.bytes.empty()) {
        p.complain("the text is empty", true);
        return ExitUsage;
    }
    const QString text = QString::fromStdString(gbk::toUtf8(encoded.bytes));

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
    pane.resize(displaySizeFor(text, encoded.bytes, pane.font(), std::max(ws.m_dotWidth, ws.m_dotHeight)));
    pane.show();

    std::string writeError;
    if (o.batch) {
        const PaneBatchResult r = pane.ExportBatch();
        if (r.encodeError) {
            p.complain(r.encodeError->message);
            return ExitNotGbk;
        }
        writeError = r.outcome.error;
    } else {
        const PaneGenerationResult r = pane.Generate();
        if (r.encodeError) {
            p.complain(r.encodeError->message);
            return ExitNotGbk;
        }
        writeError = r.outcome.fileError;
    }
    if (!writeError.empty()) {
        // One line: the files' messages side by side, separated as the batch ones are.
        for (std::size_t at = writeError.find('\n'); at != std::string::npos; at = writeError.find('\n', at))
            writeError.replace(at, 1, "; ");
        p.complain(writeError);
        return ExitUnwritable;
    }

    const std::string data = gbk::toUtf8(bytetext::dataPaneText(ws));
    std::fwrite(data.data(), 1, data.size(), stdout);
    // A script reading the data must not take a full disk or a closed pipe for success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        p.complain(std::string("cannot write standard output: ") + std::strerror(errno));
        return ExitUnwritable;
    }
    return ExitOk;
}

} // namespace cli
