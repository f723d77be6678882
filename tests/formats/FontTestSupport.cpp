#include "FontTestSupport.h"

#include "core/Charset.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace fonttest {

std::string Canvas::picture() const
{
    std::string s;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x)
            s += at(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

std::vector<char32_t> helloText()
{
    return {U'H', U'e', U'l', U'l', U'o', U' ', U'中', U'文'};
}

std::vector<char32_t> gb2312Hanzi()
{
    std::vector<char32_t> codes;
    const charset::ParseResult r = charset::parse("gb2312-hanzi");
    if (!r.set)
        return codes;
    for (char32_t c : r.set->characters())
        if (c != charset::kNoCharacter)
            codes.push_back(c);
    std::sort(codes.begin(), codes.end());
    return codes;
}

std::vector<char32_t> distinct(std::vector<char32_t> text)
{
    std::sort(text.begin(), text.end());
    text.erase(std::unique(text.begin(), text.end()), text.end());
    return text;
}

std::vector<char32_t> asciiText()
{
    std::vector<char32_t> codes;
    for (char32_t c = 0x20; c <= 0x7E; ++c)
        codes.push_back(c);
    return codes;
}

int drawUnifont(Canvas& canvas, const std::vector<char32_t>& text, int penX, int baselineY)
{
    for (char32_t code : text) {
        const unifont::Cell& cell = unifont::cells().at(code);
        for (int y = 0; y < unifont::kHeight; ++y)
            for (int x = 0; x < cell.width; ++x)
                if (cell.dot(x, y))
                    canvas.set(penX + x, baselineY - unifont::kAscent + y);
        penX += cell.width;
    }
    return penX;
}

int unifontWidth(const std::vector<char32_t>& text)
{
    int width = 0;
    for (char32_t code : text)
        width += unifont::cells().at(code).width;
    return width;
}

std::string stripComments(const std::string& c)
{
    std::string out;
    out.reserve(c.size());
    std::size_t i = 0;
    while (i < c.size()) {
        if (c.compare(i, 2, "/*") == 0) {
            const std::size_t end = c.find("*/", i + 2);
            i = end == std::string::npos ? c.size() : end + 2;
            out += ' ';
        } else if (c.compare(i, 2, "//") == 0) {
            i = c.find('\n', i);
            if (i == std::string::npos)
                i = c.size();
        } else if (c[i] == '"') {
            // A string literal stays whole: it may hold "/*".
            const std::size_t start = i++;
            while (i < c.size() && c[i] != '"')
                i += c[i] == '\\' ? 2 : 1;
            ++i;
            out += c.substr(start, i - start);
        } else {
            out += c[i++];
        }
    }
    return out;
}

std::string initializerOf(const std::string& c, const std::string& declaration)
{
    const std::size_t at = c.find(declaration);
    if (at == std::string::npos)
        return {};
    const std::size_t open = c.find('{', at);
    if (open == std::string::npos)
        return {};
    int depth = 0;
    for (std::size_t i = open; i < c.size(); ++i) {
        if (c[i] == '{')
            ++depth;
        else if (c[i] == '}' && --depth == 0)
            return c.substr(open + 1, i - open - 1);
    }
    return {};
}

std::vector<long long> integersIn(const std::string& text)
{
    // By hand rather than with <regex>: the bitmaps of a whole set run to megabytes.
    auto word = [](char c) { return std::isalnum((unsigned char)c) || c == '_'; };
    std::vector<long long> values;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!std::isdigit((unsigned char)text[i]) || (i > 0 && word(text[i - 1]))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        long long v = 0;
        if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) {
            end = i + 2;
            while (end < text.size() && std::isxdigit((unsigned char)text[end]))
                v = v * 16 + unifont::hexDigit(text[end++]);
        } else {
            while (end < text.size() && std::isdigit((unsigned char)text[end]))
                v = v * 10 + (text[end++] - '0');
        }
        std::size_t back = i;
        while (back > 0 && text[back - 1] == ' ')
            --back;
        values.push_back(back > 0 && text[back - 1] == '-' ? -v : v);
        i = end;
        while (i < text.size() && word(text[i]))
            ++i;
    }
    return values;
}

long long fieldValue(const std::string& text, const std::string& field, long long fallback)
{
    // Built once a field: readers ask for the same few fields of thousands of glyphs.
    static std::map<std::string, std::regex> cache;
    auto found = cache.find(field);
    if (found == cache.end())
        found = cache.emplace(field, std::regex("\\." + field + R"(\s*=\s*(-?)\s*(0[xX][0-9A-Fa-f]+|\d+))")).first;
    const std::regex& re = found->second;
    std::smatch m;
    if (!std::regex_search(text, m, re))
        return fallback;
    const long long v = std::stoll(m[2].str(), nullptr, 0);
    return m[1].length() ? -v : v;
}

std::string fieldWord(const std::string& text, const std::string& field)
{
    const std::regex re("\\." + field + R"(\s*=\s*&?\s*([A-Za-z_][A-Za-z0-9_]*))");
    std::smatch m;
    return std::regex_search(text, m, re) ? m[1].str() : std::string();
}

int run(const std::string& command, std::string* output)
{
    if (!output) {
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    output->clear();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output->append(buffer, n);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace fonttest
