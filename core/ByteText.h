#pragma once

#include "core/GlyphWorkspace.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

// Dot bytes as 8051 source text: A51 "DB" lines or C51 initialisers, 8 items a line,
// GBK with CR LF. Everything writes to a std::ostream so callers and tests can capture it.
namespace bytetext {

// Writes `count` bytes as lines of the given form. `withPrefix` false leaves out the
// A51 "DB  " line prefix (the plain text file of batch export).
void writeLines(std::ostream& out, const std::uint8_t* bytes, std::size_t count,
                DataFormat form, bool withPrefix = true);

// The same text appended to a string. A line ends with CR LF after its eighth item; a
// count that is not a multiple of 8 leaves the last line open (blocks never do that).
void appendLines(std::string& out, const std::uint8_t* bytes, std::size_t count,
                 DataFormat form, bool withPrefix = true);

// ";你输入的字为:   宽×高=WxH" CR LF (GBK bytes), the same in both forms.
std::string dataPaneHeader(unsigned width, unsigned height);

// Header line then the bytes of ws.m_currentDots in ws.m_dataFormat: the data pane's text, GBK.
std::string dataPaneText(const GlyphWorkspace& ws);

// Batch header of one character, GBK, CR LF included. `unit` is the character's two GBK bytes;
// in C51 the unit "*/" is shown as "*\/" so that it cannot close the comment.
//   A51: ";源文件 / 文字 :%s,  宽×高=%d×%d"
//   C51: "/* 源文件 / 文字 :%s,  宽×高=%d×%d */"
std::string batchHeader(DataFormat form, const std::string& unit, unsigned width, unsigned height);

} // namespace bytetext
