// The floor for one core, as a whole program: open a font file with FreeType, load and render
// (mono) every code point FIRST..LAST once, place each bitmap on the baseline at the face's
// ascent, pack it into a W x W block of rows and write the blocks to OUT. The yardstick that
// bench/library_command.sh holds `korvane-cli charset` against.
//
// usage: bench_freetype_loop FONT_FILE PIXELS FIRST LAST OUT   (FIRST, LAST hexadecimal)
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fputs("usage: bench_freetype_loop FONT_FILE PIXELS FIRST LAST OUT\n", stderr);
        return 2;
    }
    const int px = std::atoi(argv[2]);
    const unsigned long first = std::strtoul(argv[3], nullptr, 16), last = std::strtoul(argv[4], nullptr, 16);
    FT_Library library;
    FT_Face face;
    if (px <= 0 || last < first || FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face)) {
        std::fputs("bench_freetype_loop: cannot open the font\n", stderr);
        return 2;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
    const int ascent = int(face->size->metrics.ascender >> 6);
    const std::size_t rowBytes = std::size_t(px + 7) / 8, blockBytes = rowBytes * std::size_t(px);
    std::vector<unsigned char> blocks((last - first + 1) * blockBytes, 0);
    for (unsigned long c = first; c <= last; ++c) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO))
            continue;
        const FT_GlyphSlot g = face->glyph;
        unsigned char* block = blocks.data() + (c - first) * blockBytes;
        for (unsigned row = 0; row < g->bitmap.rows; ++row) {
            const int y = ascent - g->bitmap_top + int(row);
            if (y < 0 || y >= px)
                continue;
            const unsigned char* bits = g->bitmap.buffer + std::ptrdiff_t(row) * g->bitmap.pitch;
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                const int x = g->bitmap_left + int(col);
                if (x >= 0 && x < px && (bits[col / 8] & (0x80 >> (col % 8))))
                    block[std::size_t(y) * rowBytes + unsigned(x) / 8] |= std::uint8_t(0x80 >> (x % 8));
            }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    std::FILE* out = std::fopen(argv[5], "wb");
    if (!out || std::fwrite(blocks.data(), 1, blocks.size(), out) != blocks.size() || std::fclose(out) != 0) {
        std::fputs("bench_freetype_loop: cannot write the blocks\n", stderr);
        return 4;
    }
    return 0;
}
