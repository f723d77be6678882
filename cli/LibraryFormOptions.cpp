#include "cli/LibraryFormOptions.h"

#include "core/CharsetHeader.h"
#include "core/OptionsComment.h"
#include "render/TightGlyphs.h"

#include <algorithm>

namespace cli {

const char* const kLibraryFormUsage =
    "  --for FORMAT       a display library's font instead of the library: gfx (PREFIX.h,\n"
    "                     Adafruit GFX), u8g2 (PREFIX.h), lvgl (PREFIX.c; --bpp 1, 2, 4 or 8)\n"
    "                     or vlw (PREFIX.vlw, a TFT_eSPI smooth font; --bpp 8), nothing else;\n"
    "                     glyphs taken tight with the font's advances and offsets, in Unicode\n"
    "                     order, the font named by --array or else by PREFIX's file name;\n"
    "                     --dots is then the box each glyph is drawn and clipped in (default:\n"
    "                     one that holds every glyph of the font)\n"
    "  --compress         PREFIX.bin compressed glyph by glyph, PREFIX.h declaring\n"
    "                     PREFIX_glyph(code, out) and PREFIX_decode.c defining it; with\n"
    "                     --format, PREFIX.c or PREFIX.asm holds the compressed bytes\n";

void addLibraryFormOptions(CliParser& p)
{
    p.option(QStringLiteral("for"));
    p.flag(QStringLiteral("compress"));
}

std::string checkLibraryFormOptions(const CliParser& p)
{
    if (p.isSet("compress") && p.isSet("bpp") && p.value("bpp") != "1")
        return "--compress codes single dots: it takes --bpp 1 only, not --bpp " + p.value("bpp");
    if (!p.isSet("for"))
        return {};
    const std::string target = p.value("for");
    if (!fontTargetNamed(target))
        return "--for wants " + fontTargetNames() + ", not '" + target + "'";
    if (p.isSet("compress"))
        return "--compress compresses the library's blocks and --for writes a display library's font "
               "instead of them: give one of the two";
    // The depth the font's file holds; vlw is 8-bit alpha, so it must be asked for.
    const FontTargetInfo& info = *fontTargetNamed(target);
    const unsigned bits = p.isSet("bpp") ? unsigned(std::stoul(p.value("bpp"))) : 1;
    if (std::find(info.depths.begin(), info.depths.end(), bits) == info.depths.end()) {
        std::string held;
        for (const unsigned d : info.depths)
            held += (held.empty() ? "" : ", ") + std::to_string(d);
        return "--for " + target + " writes " + held + (held == "1" ? " bit" : " bits") + " a pixel: give --bpp "
               + (info.depths.size() == 1 ? held : "one of them") + (p.isSet("bpp") ? ", not " + p.value("bpp") : "");
    }
    // How blocks are laid out and spelled means nothing to a font the library draws itself.
    for (const char* option : {"scan", "reverse", "invert", "format", "radix", "per-line", "qualifier", "comments"})
        if (p.isSet(QString::fromLatin1(option)))
            return std::string("--") + option + " does not apply to --for " + target +
                   ": the font's file has its own layout";
    return {};
}

std::string setUpDisplayFont(const CliParser& p, LibraryJob& job)
{
    const FontTargetInfo& target = *fontTargetNamed(p.value("for"));
    if (const WriteResult r = checkSetFor(target.target, job.set); !r.ok())
        return r.message;

    DisplayFontJob font;
    font.target = target.target;
    font.properties.name = p.isSet("array") ? p.value("array") : fontformat::fontNameOf(job.prefix.string());
    font.properties.metrics = fontMetricsOf(job.font);

    MadeWith made;
    made.set = p.value("set");
    for (const auto& [option, value] : p.valuesInOrder({QStringLiteral("font"), QStringLiteral("font-file")}))
        made.fonts.emplace_back(option.toStdString(), value);
    if (p.isSet("font-px"))
        made.fontPx = std::stoi(p.value("font-px"));
    if (p.isSet("dots")) {
        made.dotsWidth = job.layout.width;
        made.dotsHeight = job.layout.height;
    }
    if (p.isSet("bpp"))
        made.bitsPerPixel = job.layout.bitsPerPixel;
    made.target = target.name;
    if (p.isSet("array"))
        made.array = p.value("array");
    font.comment = madeWithComment(made);

    // The glyphs are cropped from a window of plain rows, whatever the blocks would have been,
    // at the depth asked for.
    const unsigned bits = job.layout.bitsPerPixel;
    font.properties.bitsPerPixel = bits;
    if (p.isSet("dots")) {
        job.layout = {job.layout.width, job.layout.height, ScanMode::Horizontal, false, false, bits};
    } else {
        const GlyphBox box = glyphBoxOf(job.font);
        job.layout = {unsigned(box.width), unsigned(box.height), ScanMode::Horizontal, false, false, bits};
        font.origin = box.origin;
    }
    job.textForm.reset();
    job.displayFont = std::move(font);
    return {};
}

} // namespace cli
