#include "cli/CliExit.h"
#include "cli/CliParser.h"
#include "cli/ColourOptions.h"
#include "cli/Commands.h"
#include "cli/LayoutOptions.h"
#include "cli/QtPath.h"

#include "core/BatchExport.h"
#include "core/ByteText.h"
#include "core/Gbk.h"
#include "core/LvglImage.h"
#include "core/BlockLayout.h"
#include "core/GlyphWorkspace.h"
#include "core/Numbers.h"
#include "core/SafeFile.h"
#include "picture/PictureFrames.h"
#include "picture/PictureGeneration.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace cli {

namespace {

const std::string kImageUsageText = std::string(
    "usage: korvane-cli image FILE [options]\n"
    "  --tiles            cut the picture at 1:1 into W x H tiles, left to right, top to\n"
    "                     bottom (default: the whole picture as one glyph)\n"
    "  --fit              one glyph: scale to fit W x H, keeping the aspect ratio (default)\n"
    "  --stretch          one glyph: scale to exactly W x H\n"
    "  --actual           one glyph: 1:1 pixels, cut off at the glyph's edges\n"
    "  --center           one glyph: centred instead of at the top left\n"
    "  --smooth           one glyph: smooth scaling instead of the nearest pixel\n"
    "  --threshold N      a dot where the luminance is below N, 0 to 255 (default: red, green\n"
    "                     and blue all below 230, as the text pane reads)\n"
    "  --dither           Floyd-Steinberg dithering, for photographs, to the levels of the\n"
    "                     depth or colour format\n"
    "  --negative         dots for light pixels\n") +
    kLayoutUsage + kColourUsage +
    "  --frames           an animation (GIF): every frame a glyph, in order, and frames.txt\n"
    "                     with a line a frame: its index and its delay in milliseconds\n"
    "  --for lvgl         write PREFIX.c alone: an LVGL image descriptor a glyph\n"
    "                     (lv_image_dsc_t for LVGL 9, lv_img_dsc_t for 8) in the --color format\n"
    "  --out PREFIX       with --for: the file's name without .c\n"
    "  --batch            batch export as well: DotA.ASM or DotC.C, and DotT.TXT\n"
    "  --dir DIR          write the files into DIR (default: the current directory)\n"
    "\n"
    "Reads any picture Qt reads (BMP, PNG, JPEG, GIF, ICO, PBM/PGM/PPM, XBM, SVG, ...), writes\n"
    "dot.bin and abc1.txt as the window's 图片取模 does, and prints the data text of the first\n"
    "glyph or tile. At --bpp 2, 4 or 8 a pixel is a level of ink, dark pixels full, as dark\n"
    "pixels are dots at 1 bit; with --color it is the format's colour value.\n"
    "Exit status: 0 success, 2 bad options, 4 a file that cannot be written, 6 a picture that\n"
    "cannot be read or decoded, or is too large.\n";

// Fills `settings` from the picture options. Returns an error message, empty when sound.
std::string readPictureOptions(const CliParser& p, PictureSettings& settings)
{
    int fits = 0;
    for (const auto& [name, fit] : {std::pair{"fit", PictureFit::Fit}, std::pair{"stretch", PictureFit::Stretch},
                                    std::pair{"actual", PictureFit::Actual}}) {
        if (p.isSet(name)) {
            settings.fit = fit;
            ++fits;
        }
    }
    if (fits > 1)
        return "give only one of --fit, --stretch and --actual";
    settings.centre = p.isSet("center");
    settings.smooth = p.isSet("smooth");
    if (p.isSet("tiles") && p.isSet("frames"))
        return "--frames makes each frame one glyph; it does not cut them into --tiles";
    if (p.isSet("tiles")) {
        if (fits > 0 || settings.centre || settings.smooth)
            return "--tiles takes the picture at 1:1; --fit, --stretch, --actual, --center and --smooth "
                   "are for a single glyph";
        settings.mode = PictureMode::Tiles;
    }
    if (p.isSet("threshold") && p.isSet("dither"))
        return "give either --threshold or --dither, not both";
    if (p.isSet("threshold")) {
        const std::string value = p.value("threshold");
        const std::optional<int> n = numbers::parseInRange(value, 0, 255);
        if (!n)
            return "--threshold wants a luminance from 0 to 255, not '" + value + "'";
        settings.rule = DotRule::Threshold;
        settings.threshold = *n;
    }
    if (p.isSet("dither"))
        settings.rule = DotRule::Dither;
    settings.negative = p.isSet("negative");
    return {};
}

// Standard error carries this program's own one-line messages. Some decoders write their own
// complaints straight to it (libpng on a damaged file), so it goes to /dev/null while a
// picture is read, and comes back when this goes out of scope.
class QuietStandardError {
public:
    QuietStandardError()
    {
        std::fflush(stderr);
        m_saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_saved >= 0 && null >= 0)
            ::dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
    }
    ~QuietStandardError()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int m_saved = -1;
};


// --for lvgl --out PREFIX: checked against the other options; the picture's bytes are then
// LVGL's own, rows of pixels low byte first.
std::string readLvglOptions(const CliParser& p, PictureSettings& settings)
{
    if (!p.isSet("for")) {
        if (p.isSet("out"))
            return "--out names the file of --for lvgl; the dots go to --dir";
        return {};
    }
    const std::string target = p.value("for");
    if (target != "lvgl")
        return "--for wants lvgl, not '" + target + "'";
    if (settings.colour == ColourFormat::None)
        return "--for lvgl writes an LVGL image: give --color FORMAT too";
    if (!p.isSet("out") || p.value("out").empty() || p.value("out").back() == '/')
        return "--for lvgl wants --out PREFIX, the file's name without .c";
    if (p.isSet("scan") && p.value("scan") != "h")
        return "--for lvgl and --scan " + p.value("scan") + " clash: LVGL images run along rows";
    if (p.isSet("byte-order") && p.value("byte-order") != "le")
        return "--for lvgl and --byte-order " + p.value("byte-order") +
               " clash: LVGL images keep LVGL's own order, low byte first";
    for (const char* name : {"batch", "dir"})
        if (p.isSet(QString::fromLatin1(name)))
            return std::string("--for lvgl and --") + name + " clash: the image is PREFIX.c alone";
    settings.littleEndian = true;
    return {};
}

// The picture `file` read and converted (with --frames, its frames, their delays into
// `delays`), Qt's own warnings kept off the terminal; nothing, and the user told why, when it
// cannot be.
std::optional<PreparedPicture> readPicture(const CliParser& p, const GlyphWorkspace& ws, const std::string& file,
                                           const PictureSettings& settings, std::vector<int>& delays)
{
    const QtPath path(file);
    PreparedPicture picture = [&] {
        const QuietStandardError quiet;
        return p.isSet("frames") ? prepareFrames(ws, path.forQt(), settings, delays)
                                 : preparePicture(ws, path.forQt(), settings);
    }();
    if (!picture.ok()) {
        p.complain(path.named(picture.error).toStdString());
        return std::nullopt;
    }
    return picture;
}

// The picture as PREFIX.c for LVGL, and nothing else.
int writeLvglImage(const CliParser& p, const GlyphWorkspace& ws, const PictureSettings& settings,
                   const std::string& file)
{
    std::vector<int> delays;
    const std::optional<PreparedPicture> picture = readPicture(p, ws, file, settings, delays);
    if (!picture)
        return ExitBadPicture;
    const PictureSettings& s = picture->settings;
    const BlockLayout layout{s.dotWidth, s.dotHeight, ScanMode::Horizontal, colourBits(s.colour) >= 16, false,
                             colourBits(s.colour)};
    const std::vector<std::uint8_t> blocks = packTiles(picture->conversion, layout);
    const std::filesystem::path prefix(p.value("out"));
    LvglImageInput input;
    input.name = cIdentifier(prefix.filename().string());
    input.comment = "korvane-cli image " + std::filesystem::path(file).filename().string() + " --dots " +
                   std::to_string(s.dotWidth) + "x" + std::to_string(s.dotHeight) + " --color " +
                   std::string(colourName(s.colour)) + " --for lvgl";
    input.format = s.colour;
    input.width = s.dotWidth;
    input.height = s.dotHeight;
    input.blocks = blocks.data();
    input.count = picture->conversion.tiles.size();
    input.palette = picture->conversion.palette;
    FileSet files;
    files.add(prefix.string() + ".c").append(lvglImageSource(input));
    if (const std::string writeError = files.commit(); !writeError.empty()) {
        p.complain(CliParser::oneLine(writeError));
        return ExitUnwritable;
    }
    return ExitOk;
}

} // namespace

std::string imageUsage()
{
    return kImageUsageText;
}

int runImage(int argc, char** argv)
{
    CliParser p("image", imageUsage());
    addLayoutOptions(p);
    addColourOptions(p);
    for (const char* name : {"threshold", "dir", "for", "out"})
        p.option(QString::fromLatin1(name));
    for (const char* name :
         {"tiles", "fit", "stretch", "actual", "center", "smooth", "dither", "negative", "batch", "frames"})
        p.flag(QString::fromLatin1(name));
    if (const std::optional<int> finished = p.parseOrFinish(argc, argv))
        return *finished;

    GlyphWorkspace& ws = theWorkspace();
    PictureSettings settings;
    std::string error;
    const std::vector<std::string> operands = p.operands();
    if (operands.empty())
        error = "no FILE given";
    else if (operands.size() > 1)
        error = "more than one FILE given";
    if (error.empty())
        error = applyLayoutOptions(p, ws);
    if (error.empty())
        error = readPictureOptions(p, settings);
    if (error.empty() && ws.m_bitsPerPixel > 1 && p.isSet("threshold"))
        error = "--bpp " + p.value("bpp") + " and --threshold clash: a threshold decides single dots, levels are "
                "rounded (or --dither)";
    if (error.empty())
        error = applyColourOptions(p, settings);
    if (error.empty())
        error = readLvglOptions(p, settings);
    if (error.empty() && p.isSet("dir") && p.value("dir").empty())
        error = "--dir wants a directory";
    if (!error.empty()) {
        p.complain(error, true);
        return ExitUsage;
    }
    if (p.isSet("for"))
        return writeLvglImage(p, ws, settings, operands.front());

    // The files go to the current folder unless told otherwise; one that was deleted under
    // the command has no path, and nothing can be written there.
    std::filesystem::path dir;
    if (p.isSet("dir")) {
        dir = std::filesystem::path(p.value("dir"));
    } else {
        std::error_code cwdError;
        dir = std::filesystem::current_path(cwdError);
        if (cwdError) {
            p.complain("无法写入当前文件夹: " + cwdError.message());
            return ExitUnwritable;
        }
    }

    std::vector<int> delays;
    const std::optional<PreparedPicture> picture = readPicture(p, ws, operands.front(), settings, delays);
    if (!picture)
        return ExitBadPicture;

    // What the window's conversion and batch export write, replaced together.
    FileSet files;
    generatePicture(ws, *picture, dir, files);
    // The batch files name the picture as the user did.
    ws.m_pictureSource->path = operands.front();
    if (p.isSet("batch"))
        writeBatchFiles(ws, pictureSourceLabels(ws), dir, files);
    if (p.isSet("frames"))
        files.add(dir / "frames.txt").append(framesText(delays));
    if (const std::string writeError = files.commit(); !writeError.empty()) {
        p.complain(CliParser::oneLine(writeError));
        return ExitUnwritable;
    }

    return p.writeOut(gbk::toUtf8(bytetext::dataPaneText(ws)));
}

} // namespace cli
