#include "core/LvglImage.h"

#include <cstdio>

namespace {

struct Names {
    const char* v9;   // colour format, or null: LVGL 9 has none
    const char* v8;   // colour format, or null
    const char* v8Check; // a condition on lv_conf.h that LVGL 8 must meet, or null
    const char* v8Why;
};

Names namesOf(ColourFormat f)
{
    switch (f) {
    case ColourFormat::Rgb565:
        return {"LV_COLOR_FORMAT_RGB565", "LV_IMG_CF_TRUE_COLOR", "LV_COLOR_DEPTH == 16 && !LV_COLOR_16_SWAP",
                "LV_COLOR_DEPTH 16 and LV_COLOR_16_SWAP 0"};
    case ColourFormat::Rgb888: return {"LV_COLOR_FORMAT_RGB888", nullptr, nullptr, nullptr};
    case ColourFormat::Argb8888:
        return {"LV_COLOR_FORMAT_ARGB8888", "LV_IMG_CF_TRUE_COLOR_ALPHA", "LV_COLOR_DEPTH == 32", "LV_COLOR_DEPTH 32"};
    case ColourFormat::Rgb332:
        return {nullptr, "LV_IMG_CF_TRUE_COLOR", "LV_COLOR_DEPTH == 8", "LV_COLOR_DEPTH 8"};
    case ColourFormat::Index1:
        return {"LV_COLOR_FORMAT_I1", "LV_IMG_CF_INDEXED_1BIT", nullptr, nullptr};
    case ColourFormat::Index2:
    case ColourFormat::Gray2:
        return {"LV_COLOR_FORMAT_I2", "LV_IMG_CF_INDEXED_2BIT", nullptr, nullptr};
    case ColourFormat::Index4:
    case ColourFormat::Gray4:
        return {"LV_COLOR_FORMAT_I4", "LV_IMG_CF_INDEXED_4BIT", nullptr, nullptr};
    case ColourFormat::Index8:
    case ColourFormat::Gray8:
        return {"LV_COLOR_FORMAT_I8", "LV_IMG_CF_INDEXED_8BIT", nullptr, nullptr};
    case ColourFormat::None: break;
    }
    return {};
}

void appendBytes(std::string& text, const std::uint8_t* bytes, std::size_t count)
{
    char item[8];
    for (std::size_t i = 0; i < count; ++i) {
        if (i % 16 == 0)
            text += "    ";
        std::snprintf(item, sizeof item, "0x%02X,", bytes[i]);
        text += item;
        text += (i % 16 == 15 || i + 1 == count) ? "\n" : " ";
    }
}

} // namespace

bool lvglTakes(ColourFormat format)
{
    return format != ColourFormat::None;
}

std::string cIdentifier(const std::string& text)
{
    std::string out;
    for (char c : text) {
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        out += word ? c : '_';
    }
    if (out.empty() || (out[0] >= '0' && out[0] <= '9'))
        out.insert(out.begin(), '_');
    return out;
}

std::string lvglImageSource(const LvglImageInput& input)
{
    const Names names = namesOf(input.format);
    const unsigned bits = colourBits(input.format);
    const std::size_t stride = (std::size_t(input.width) * bits + 7) / 8;
    const std::size_t blockBytes = stride * input.height;
    const std::string& name = input.name;

    // The palette that comes first in an indexed image: B, G, R, A.
    std::vector<std::uint8_t> palette;
    if (isIndexed(input.format) || isGrey(input.format)) {
        const std::size_t entries = std::size_t(1) << bits;
        for (std::size_t i = 0; i < entries; ++i) {
            std::uint32_t rgb = 0;
            if (isGrey(input.format)) {
                const std::uint32_t level = widenChannel(unsigned(i), bits);
                rgb = level * 0x010101u;
            } else if (i < input.palette.size()) {
                rgb = input.palette[i];
            }
            palette.insert(palette.end(), {std::uint8_t(rgb), std::uint8_t(rgb >> 8), std::uint8_t(rgb >> 16), 0xFF});
        }
    }

    std::string text = "/*\n * " + input.comment + "\n */\n\n";
    text += "#ifdef LV_LVGL_H_INCLUDE_SIMPLE\n#include \"lvgl.h\"\n#else\n#include \"lvgl/lvgl.h\"\n#endif\n\n";
    const std::string format(colourName(input.format));
    text += "#if !defined(LVGL_VERSION_MAJOR) || LVGL_VERSION_MAJOR < 8\n#error \"" + name
            + " is an image for LVGL 8 or 9\"\n";
    if (!names.v9)
        text += "#elif LVGL_VERSION_MAJOR >= 9\n#error \"" + name + ": LVGL 9 has no " + format
                + " image format; make it with --color rgb565 or index8\"\n";
    if (!names.v8)
        text += "#elif LVGL_VERSION_MAJOR < 9\n#error \"" + name + ": LVGL 8 has no " + format
                + " image format; make it with --color rgb565 or argb8888\"\n";
    else if (names.v8Check)
        text += "#elif LVGL_VERSION_MAJOR < 9 && !(" + std::string(names.v8Check) + ")\n#error \"" + name + " is "
                + format + ", which LVGL 8 draws only with " + names.v8Why + " in lv_conf.h\"\n";
    text += "#endif\n\n";
    text += "#if LVGL_VERSION_MAJOR >= 9\n#define KORVANE_IMAGE_DSC lv_image_dsc_t\n#else\n"
            "#define KORVANE_IMAGE_DSC lv_img_dsc_t\n#endif\n";

    text += "\n/* " + std::to_string(input.width) + " x " + std::to_string(input.height) + ", " + format + ", "
            + std::to_string(stride) + (stride == 1 ? " byte" : " bytes") + " a row";
    if (!palette.empty())
        text += " after a palette of " + std::to_string(palette.size() / 4) + " colours (B, G, R, A)";
    text += ". */\n";

    for (std::size_t k = 0; k < input.count; ++k) {
        const std::string glyph = input.count == 1 ? name : name + "_" + std::to_string(k);
        text += "\nstatic const uint8_t " + glyph + "_map[] LV_ATTRIBUTE_MEM_ALIGN = {\n";
        appendBytes(text, palette.data(), palette.size());
        appendBytes(text, input.blocks + k * blockBytes, blockBytes);
        text += "};\n\n";
        text += "const KORVANE_IMAGE_DSC " + glyph + " = {\n";
        text += "#if LVGL_VERSION_MAJOR >= 9\n";
        if (names.v9) {
            text += "    .header.magic = LV_IMAGE_HEADER_MAGIC,\n";
            text += "    .header.cf = " + std::string(names.v9) + ",\n";
            text += "    .header.flags = 0,\n";
            text += "    .header.w = " + std::to_string(input.width) + ",\n";
            text += "    .header.h = " + std::to_string(input.height) + ",\n";
            text += "    .header.stride = " + std::to_string(stride) + ",\n";
        }
        text += "#else\n";
        if (names.v8) {
            text += "    .header.cf = " + std::string(names.v8) + ",\n";
            text += "    .header.always_zero = 0,\n";
            text += "    .header.reserved = 0,\n";
            text += "    .header.w = " + std::to_string(input.width) + ",\n";
            text += "    .header.h = " + std::to_string(input.height) + ",\n";
        }
        text += "#endif\n";
        text += "    .data_size = sizeof(" + glyph + "_map),\n";
        text += "    .data = " + glyph + "_map,\n};\n";
    }
    if (input.count > 1) {
        text += "\n/* The " + std::to_string(input.count) + " images in order. */\nconst void * const " + name
                + "[] = {\n";
        for (std::size_t k = 0; k < input.count; ++k)
            text += "    &" + name + "_" + std::to_string(k) + ",\n";
        text += "};\n";
    }
    return text;
}
