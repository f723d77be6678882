#include "core/ColourFormat.h"

#include "core/Numbers.h"

#include <algorithm>
#include <array>

namespace {

struct FormatInfo {
    ColourFormat format;
    const char* name;
    unsigned bits;
};

constexpr FormatInfo kInfo[] = {
    {ColourFormat::Rgb565, "rgb565", 16}, {ColourFormat::Rgb888, "rgb888", 24}, {ColourFormat::Rgb332, "rgb332", 8},
    {ColourFormat::Argb8888, "argb8888", 32}, {ColourFormat::Gray2, "gray2", 2}, {ColourFormat::Gray4, "gray4", 4},
    {ColourFormat::Gray8, "gray8", 8}, {ColourFormat::Index1, "index1", 1}, {ColourFormat::Index2, "index2", 2},
    {ColourFormat::Index4, "index4", 4}, {ColourFormat::Index8, "index8", 8},
};

const FormatInfo* infoOf(ColourFormat f)
{
    for (const FormatInfo& i : kInfo)
        if (i.format == f)
            return &i;
    return nullptr;
}

} // namespace

unsigned colourBits(ColourFormat format)
{
    const FormatInfo* i = infoOf(format);
    return i ? i->bits : 0;
}

std::string_view colourName(ColourFormat format)
{
    const FormatInfo* i = infoOf(format);
    return i ? i->name : "";
}

std::optional<ColourFormat> colourNamed(std::string_view name)
{
    for (const FormatInfo& i : kInfo)
        if (name == i.name)
            return i.format;
    return std::nullopt;
}

std::string colourNameList()
{
    std::string out;
    for (const FormatInfo& i : kInfo)
        out += (out.empty() ? "" : ", ") + std::string(i.name);
    return out;
}

std::uint32_t encodeColour(ColourFormat format, std::uint32_t rgb, std::uint8_t alpha)
{
    const unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    switch (format) {
    case ColourFormat::Rgb565: return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    case ColourFormat::Rgb888: return rgb & 0xFFFFFF;
    case ColourFormat::Rgb332: return (r >> 5) << 5 | (g >> 5) << 2 | b >> 6;
    case ColourFormat::Argb8888: return std::uint32_t(alpha) << 24 | (rgb & 0xFFFFFF);
    case ColourFormat::Gray2: return lumaOf(r, g, b) >> 6;
    case ColourFormat::Gray4: return lumaOf(r, g, b) >> 4;
    case ColourFormat::Gray8: return lumaOf(r, g, b);
    default: return 0;
    }
}

std::uint32_t shownColour(ColourFormat format, std::uint32_t v, const std::vector<std::uint32_t>& palette)
{
    const auto rgb = [](unsigned r, unsigned g, unsigned b) { return 0xFF000000u | r << 16 | g << 8 | b; };
    const auto grey = [&](unsigned level, unsigned bits) {
        const unsigned w = widenChannel(level, bits);
        return rgb(w, w, w);
    };
    switch (format) {
    case ColourFormat::Rgb565:
        return rgb(widenChannel((v >> 11) & 0x1F, 5), widenChannel((v >> 5) & 0x3F, 6), widenChannel(v & 0x1F, 5));
    case ColourFormat::Rgb888: return 0xFF000000u | (v & 0xFFFFFF);
    case ColourFormat::Rgb332:
        return rgb(widenChannel((v >> 5) & 7, 3), widenChannel((v >> 2) & 7, 3), widenChannel(v & 3, 2));
    case ColourFormat::Argb8888: return v;
    case ColourFormat::Gray2: return grey(v & 3, 2);
    case ColourFormat::Gray4: return grey(v & 15, 4);
    case ColourFormat::Gray8: return grey(v & 255, 8);
    case ColourFormat::Index1:
    case ColourFormat::Index2:
    case ColourFormat::Index4:
    case ColourFormat::Index8: return v < palette.size() ? 0xFF000000u | (palette[v] & 0xFFFFFF) : 0xFF000000u;
    case ColourFormat::None: break;
    }
    return 0;
}

std::optional<Palette> parsePalette(std::string_view text, std::size_t maxColours, std::string& error)
{
    Palette palette;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty() || line.front() == ';' || line.starts_with("//"))
            continue;
        if (line.front() == '#')
            line.remove_prefix(1);
        std::uint32_t colour = 0;
        bool sound = line.size() == 6;
        for (std::size_t i = 0; sound && i < 6; ++i) {
            const int d = numbers::hexDigitValue(line[i]);
            sound = d >= 0;
            colour = colour << 4 | std::uint32_t(std::max(d, 0));
        }
        if (!sound) {
            error = "line " + std::to_string(lineNumber) + ": a colour is six hexadecimal digits RRGGBB, not '" +
                    std::string(line.substr(0, 40)) + "'";
            return std::nullopt;
        }
        if (palette.size() == maxColours) {
            error = "line " + std::to_string(lineNumber) + ": more than " + std::to_string(maxColours) +
                    " colours, the most the format's index holds";
            return std::nullopt;
        }
        palette.push_back(colour);
    }
    if (palette.empty()) {
        error = "no colour in it";
        return std::nullopt;
    }
    return palette;
}

PaletteChooser::PaletteChooser() : m_bins(std::size_t(1) << 15) {}

void PaletteChooser::addExact(std::uint32_t rgb)
{
    // Few colours are kept sorted, so a picture of a handful of colours (the common case for
    // drawn artwork) is found out with a short search a pixel.
    const auto at = std::lower_bound(m_exact.begin(), m_exact.end(), rgb);
    if (at == m_exact.end() || *at != rgb)
        m_exact.insert(at, rgb);
}

namespace {

struct Box {
    std::array<int, 3> lo{}, hi{}; // bin coordinates, inclusive
    std::uint64_t count = 0;
};

} // namespace

Palette PaletteChooser::choose(std::size_t maxColours) const
{
    if (m_exact.size() <= maxColours)
        return m_exact;
    const auto binAt = [&](int r, int g, int b) -> const Bin& { return m_bins[std::size_t(r << 10 | g << 5 | b)]; };
    // Shrinks a box to the bins it really holds and counts them.
    const auto tighten = [&](Box& box) {
        std::array<int, 3> lo{31, 31, 31}, hi{0, 0, 0};
        box.count = 0;
        for (int r = box.lo[0]; r <= box.hi[0]; ++r)
            for (int g = box.lo[1]; g <= box.hi[1]; ++g)
                for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
                    const Bin& bin = binAt(r, g, b);
                    if (bin.count == 0)
                        continue;
                    box.count += bin.count;
                    const int c[3] = {r, g, b};
                    for (int k = 0; k < 3; ++k) {
                        lo[std::size_t(k)] = std::min(lo[std::size_t(k)], c[k]);
                        hi[std::size_t(k)] = std::max(hi[std::size_t(k)], c[k]);
                    }
                }
        if (box.count != 0) {
            box.lo = lo;
            box.hi = hi;
        }
    };
    std::vector<Box> boxes(1);
    boxes[0].hi = {31, 31, 31};
    tighten(boxes[0]);
    while (boxes.size() < maxColours) {
        // The box to split: the one with the most pixels among those wider than one bin.
        std::size_t pick = boxes.size();
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Box& b = boxes[i];
            const bool splittable = b.lo != b.hi;
            if (splittable && (pick == boxes.size() || b.count > boxes[pick].count))
                pick = i;
        }
        if (pick == boxes.size())
            break;
        Box box = boxes[pick];
        // Along its longest side, at the median pixel.
        std::size_t axis = 0;
        for (std::size_t k = 1; k < 3; ++k)
            if (box.hi[k] - box.lo[k] > box.hi[axis] - box.lo[axis])
                axis = k;
        std::vector<std::uint64_t> along(32, 0);
        for (int r = box.lo[0]; r <= box.hi[0]; ++r)
            for (int g = box.lo[1]; g <= box.hi[1]; ++g)
                for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
                    const int c[3] = {r, g, b};
                    along[std::size_t(c[axis])] += binAt(r, g, b).count;
                }
        std::uint64_t seen = 0;
        int cut = box.lo[axis];
        for (int v = box.lo[axis]; v < box.hi[axis]; ++v) {
            seen += along[std::size_t(v)];
            cut = v;
            if (seen * 2 >= box.count)
                break;
        }
        Box low = box, high = box;
        low.hi[axis] = cut;
        high.lo[axis] = cut + 1;
        tighten(low);
        tighten(high);
        boxes[pick] = low;
        boxes.push_back(high);
    }
    Palette palette;
    for (const Box& box : boxes) {
        std::uint64_t n = 0, r = 0, g = 0, b = 0;
        for (int x = box.lo[0]; x <= box.hi[0]; ++x)
            for (int y = box.lo[1]; y <= box.hi[1]; ++y)
                for (int z = box.lo[2]; z <= box.hi[2]; ++z) {
                    const Bin& bin = binAt(x, y, z);
                    n += bin.count;
                    r += bin.red;
                    g += bin.green;
                    b += bin.blue;
                }
        if (n == 0)
            continue;
        palette.push_back(std::uint32_t((r + n / 2) / n) << 16 | std::uint32_t((g + n / 2) / n) << 8 |
                          std::uint32_t((b + n / 2) / n));
    }
    std::sort(palette.begin(), palette.end());
    palette.erase(std::unique(palette.begin(), palette.end()), palette.end());
    return palette;
}

std::size_t nearestEntry(const Palette& palette, int r, int g, int b)
{
    std::size_t best = 0;
    long long bestDistance = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const int dr = r - int((palette[i] >> 16) & 0xFF), dg = g - int((palette[i] >> 8) & 0xFF),
                  db = b - int(palette[i] & 0xFF);
        const long long d = (long long)dr * dr + (long long)dg * dg + (long long)db * db;
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
            if (d == 0)
                break;
        }
    }
    return best;
}
