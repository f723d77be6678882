#pragma once

#include "core/BlockLayout.h"

#include <QImage>

#include <cstdint>

// A drawn W x H window packed into `block` through `layout`: a pixel is a dot when it is dark
// (isDotPixel: red, green and blue below 230). Every byte of the block is written, so the block
// need not be cleared first; padding bits are 0 and an inverted block has every used bit that is
// no dot set.
//
// CharacterPainter's QImage::Format_RGB32 is read sixteen pixels at a time and eight dots made
// into a byte at once; other formats are converted to it first.
//
// At more than 1 bit a pixel each pixel's coverage (coverageOf: 255 less its luminance) is
// rounded to a level and the levels are packed a row (or a column) at a time.
void packGlyph(const QImage& image, const BlockLayout& layout, std::uint8_t* block);

// The dots of `width` (at most 256) pixels of a 0xAARRGGBB row as bits, pixel x in bit x % 64
// of bits[x / 64], sixteen pixels at a time where the processor can; the four words are
// written whole, bits past the row 0.
void rowDots(const std::uint32_t* row, unsigned width, std::uint64_t* bits);
