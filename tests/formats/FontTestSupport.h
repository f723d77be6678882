#pragma once

// What the font format tests share: a canvas that readers draw on, the same text drawn from
// Unifont's published cells for comparison, the C text helpers the readers parse with, and the
// compilers that build the written files.
#include "UnifontHex.h"
#include "tests/support/TestFiles.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fonttest {

// Dots on a plane; a reader that draws outside it is caught, not clipped.
class Canvas {
public:
    Canvas(int width, int height) : m_width(width), m_height(height), m_dots(std::size_t(width * height), 0) {}

    void set(int x, int y)
    {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
            ++m_outside;
            return;
        }
        m_dots[std::size_t(y * m_width + x)] = 1;
    }
    bool at(int x, int y) const { return m_dots[std::size_t(y * m_width + x)] != 0; }
    int outside() const { return m_outside; }
    bool operator==(const Canvas& o) const { return m_width == o.m_width && m_dots == o.m_dots; }
    // Rows of '#' and '.', for a failure's message.
    std::string picture() const;

private:
    int m_width, m_height;
    std::vector<std::uint8_t> m_dots;
    int m_outside = 0;
};

// Levels on a plane, 0 where nothing was set; a reader that sets a level outside it is caught.
class LevelPlane {
public:
    LevelPlane(int width, int height) : m_width(width), m_height(height), m_levels(std::size_t(width * height), 0) {}
    void set(int x, int y, int level)
    {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
            m_outside += level != 0;
            return;
        }
        m_levels[std::size_t(y * m_width + x)] = level;
    }
    int at(int x, int y) const { return m_levels[std::size_t(y * m_width + x)]; }
    // Levels set above 0 outside the plane.
    int outside() const { return m_outside; }

private:
    int m_width, m_height;
    std::vector<int> m_levels;
    int m_outside = 0;
};

// "Hello 中文" as code points.
std::vector<char32_t> helloText();
// The GB2312 hanzi (rows B0-F7) in Unicode order, 6,763 of them.
std::vector<char32_t> gb2312Hanzi();
// The distinct codes of a text, in ascending order: the character set a font needs for it.
std::vector<char32_t> distinct(std::vector<char32_t> text);
// Printable ASCII, U+0020 to U+007E.
std::vector<char32_t> asciiText();

// `text` drawn from Unifont's cells on one line: each cell's top at baseline - 14, the pen
// moving by the cell's width. Returns the pen's final x.
int drawUnifont(Canvas& canvas, const std::vector<char32_t>& text, int penX, int baselineY);

// The width Unifont's cells take for `text`.
int unifontWidth(const std::vector<char32_t>& text);

// C text without its comments, so readers see only tokens.
std::string stripComments(const std::string& c);
// The text between the braces of the initialiser that follows the first occurrence of
// `declaration` (which must contain the array's or struct's name); empty when missing.
std::string initializerOf(const std::string& c, const std::string& declaration);
// Every integer (decimal, 0x hexadecimal, with a sign) in `text`, in order.
std::vector<long long> integersIn(const std::string& text);
// The value of `.field = N` inside `text`, or `fallback`.
long long fieldValue(const std::string& text, const std::string& field, long long fallback = -1);
// The word after `.field = ` inside `text`.
std::string fieldWord(const std::string& text, const std::string& field);

using ::haveTool;
// Runs a shell command; its exit status, with standard output in `output` when asked for.
int run(const std::string& command, std::string* output = nullptr);

// A fresh folder, removed with its contents.
using ::TempDir;

inline void writeText(const std::filesystem::path& path, const std::string& text)
{
    ::writeFile(path, text);
}

} // namespace fonttest
