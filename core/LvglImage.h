#pragma once

#include "core/ColourFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>

// PREFIX.c for LVGL: each glyph of a picture as an image descriptor, `lv_image_dsc_t` for LVGL 9
// and `lv_img_dsc_t` for LVGL 8 (told apart with LVGL_VERSION_MAJOR), with its pixels in the
// matching colour format, rows one after another, each `stride` bytes, the first pixel of a
// byte in its high bits, values of several bytes low byte first (LVGL's own order):
//
//   format     LVGL 9                          LVGL 8
//   rgb565     LV_COLOR_FORMAT_RGB565          LV_IMG_CF_TRUE_COLOR, LV_COLOR_DEPTH 16, no swap
//   rgb888     LV_COLOR_FORMAT_RGB888 (B G R)  none: the file stops with an #error
//   argb8888   LV_COLOR_FORMAT_ARGB8888        LV_IMG_CF_TRUE_COLOR_ALPHA, LV_COLOR_DEPTH 32
//   rgb332     none: #error                    LV_IMG_CF_TRUE_COLOR, LV_COLOR_DEPTH 8
//   indexN     LV_COLOR_FORMAT_IN              LV_IMG_CF_INDEXED_NBIT
//   grayN      LV_COLOR_FORMAT_IN              LV_IMG_CF_INDEXED_NBIT, with a palette of greys
//
// An indexed image starts with its palette of 2^N colours, four bytes each (B, G, R, A), the
// entries past the picture's own palette black. One glyph is `NAME`; several are NAME_0,
// NAME_1, ... and `const void * const NAME[]` points at them in order (as lv_animimg takes).
struct LvglImageInput {
    std::string name;          // a C identifier
    std::string comment;       // the command that made it, for the file's first comment
    ColourFormat format = ColourFormat::Rgb565;
    unsigned width = 0;
    unsigned height = 0;
    const std::uint8_t* blocks = nullptr; // `count` blocks in the row layout, low byte first
    std::size_t count = 0;
    Palette palette;                      // index formats
};

// Whether LVGL can show the format at all (every format but None).
bool lvglTakes(ColourFormat format);

std::string lvglImageSource(const LvglImageInput& input);

// `text` made into a C identifier: letters, digits and '_', never starting with a digit.
std::string cIdentifier(const std::string& text);
