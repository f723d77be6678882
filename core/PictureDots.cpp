#include "core/PictureDots.h"

#include <algorithm>
#include <bit>
#include <cmath>

DotMatrix::DotMatrix(unsigned width, unsigned height)
    : m_width(width), m_height(height), m_bits((std::size_t(width) * height + 7) / 8, 0)
{
}

std::size_t DotMatrix::dotCount() const
{
    std::size_t n = 0;
    for (std::uint8_t b : m_bits)
        n += std::size_t(std::popcount(b));
    return n;
}

void DotMatrix::packInto(const BlockLayout& layout, std::uint8_t* block) const
{
    // Empty first in the layout's polarity: an inverted block's empty dots are 1 bits.
    layout.clear(block);
    const unsigned w = std::min(m_width, layout.width);
    const unsigned h = std::min(m_height, layout.height);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            if (at(x, y))
                layout.setDot(block, x, y, true);
}

std::vector<std::uint8_t> DotMatrix::pack(const BlockLayout& layout) const
{
    std::vector<std::uint8_t> block(layout.blockBytes());
    packInto(layout, block.data());
    return block;
}

namespace {

// a / b rounded towards minus infinity (b > 0).
long long floorDiv(long long a, long long b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// One picture position on its way to becoming a dot: the colour composited over white
// (after "反色"), and whether nothing of the picture is there at all.
struct Sample {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    bool clear = true;

    int luminance() const { return (r * 11 + g * 16 + b * 5) / 32; }
};

Sample sampleOf(std::uint32_t argb, bool negative)
{
    const int a = int(argb >> 24);
    if (a == 0)
        return {};
    int r = int((argb >> 16) & 0xFF), g = int((argb >> 8) & 0xFF), b = int(argb & 0xFF);
    if (negative) {
        r = 255 - r;
        g = 255 - g;
        b = 255 - b;
    }
    if (a != 255) {
        const auto over = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
        r = over(r);
        g = over(g);
        b = over(b);
    }
    return {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), false};
}

// Smooth scaling along one axis: which source pixels make up each destination pixel and
// with what weight (the weights of one destination pixel add up to 1). Shrinking averages
// the covered area; enlarging interpolates linearly between the two nearest pixels.
struct Tap {
    int source;
    float weight;
};

std::vector<std::vector<Tap>> axisTaps(int sourceLength, int destLength)
{
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(destLength));
    const double scale = double(sourceLength) / destLength;
    for (int d = 0; d < destLength; ++d) {
        auto& t = taps[std::size_t(d)];
        if (destLength <= sourceLength) {
            const double from = d * scale, to = (d + 1) * scale;
            for (int s = int(from); s < sourceLength && s < to; ++s) {
                const double cover = std::min<double>(s + 1, to) - std::max<double>(s, from);
                if (cover > 0)
                    t.push_back({s, float(cover / scale)});
            }
        } else {
            const double centre = (d + 0.5) * scale - 0.5;
            const int s0 = int(std::floor(centre));
            const double f = centre - s0;
            const int lo = std::clamp(s0, 0, sourceLength - 1);
            const int hi = std::clamp(s0 + 1, 0, sourceLength - 1);
            t.push_back({lo, float(1 - f)});
            if (f > 0)
                t.push_back({hi, float(f)});
        }
    }
    return taps;
}

Sample smoothSample(const PixelView& picture, const std::vector<Tap>& xs, const std::vector<Tap>& ys,
                    bool negative)
{
    // Premultiplied sums, so a transparent neighbour lends no colour, only transparency.
    double alpha = 0, red = 0, green = 0, blue = 0;
    for (const Tap& ty : ys)
        for (const Tap& tx : xs) {
            const std::uint32_t p = picture.at(tx.source, ty.source);
            const double a = double(p >> 24) / 255 * tx.weight * ty.weight;
            if (a == 0)
                continue;
            int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
            if (negative) {
                r = 255 - r;
                g = 255 - g;
                b = 255 - b;
            }
            alpha += a;
            red += a * r;
            green += a * g;
            blue += a * b;
        }
    if (alpha <= 0)
        return {};
    const auto over = [alpha](double c) {
        return std::uint8_t(std::clamp(int(std::lround(c + (1 - alpha) * 255)), 0, 255));
    };
    return {over(red), over(green), over(blue), false};
}

// Produces the samples of one row of the area being converted (the glyph, or all tiles
// side by side with their padding).
class RowSampler {
public:
    RowSampler(const PixelView& picture, const PictureSettings& s, int areaWidth, PicturePlacement place)
        : m_picture(picture), m_negative(s.negative), m_place(place), m_areaWidth(areaWidth)
    {
        m_smooth = s.smooth && s.mode == PictureMode::SingleGlyph &&
                   (place.width != picture.width || place.height != picture.height);
        if (m_smooth) {
            m_xTaps = axisTaps(picture.width, place.width);
            m_yTaps = axisTaps(picture.height, place.height);
        }
        // Nearest pixel: the source pixel under each destination pixel's centre.
        m_sourceX.assign(std::size_t(areaWidth), -1);
        for (int x = 0; x < areaWidth; ++x) {
            const long long dx = (long long)x - place.x;
            if (dx >= 0 && dx < place.width)
                m_sourceX[std::size_t(x)] = int((2 * dx + 1) * picture.width / (2LL * place.width));
        }
    }

    void fill(int y, std::vector<Sample>& row) const
    {
        row.assign(std::size_t(m_areaWidth), Sample{});
        const long long dy = (long long)y - m_place.y;
        if (dy < 0 || dy >= m_place.height)
            return;
        if (m_smooth) {
            const auto& ys = m_yTaps[std::size_t(dy)];
            for (int x = 0; x < m_areaWidth; ++x)
                if (m_sourceX[std::size_t(x)] >= 0)
                    row[std::size_t(x)] = smoothSample(m_picture, m_xTaps[std::size_t(x - m_place.x)], ys, m_negative);
            return;
        }
        const int sy = int((2 * dy + 1) * m_picture.height / (2LL * m_place.height));
        const std::uint32_t* source = m_picture.pixels + std::size_t(sy) * m_picture.stride;
        for (int x = 0; x < m_areaWidth; ++x)
            if (const int sx = m_sourceX[std::size_t(x)]; sx >= 0)
                row[std::size_t(x)] = sampleOf(source[sx], m_negative);
    }

private:
    const PixelView& m_picture;
    bool m_negative;
    PicturePlacement m_place;
    int m_areaWidth;
    bool m_smooth = false;
    std::vector<int> m_sourceX;
    std::vector<std::vector<Tap>> m_xTaps, m_yTaps;
};

// Turns rows of samples into dots by the chosen rule, one row at a time from the top.
class DotDecider {
public:
    DotDecider(const PictureSettings& s, int areaWidth)
        : m_rule(s.rule), m_threshold(std::clamp(s.threshold, 0, 255))
    {
        if (m_rule == DotRule::Dither) {
            // One spare slot each side, so the error can spill past the edges unchecked.
            m_error.assign(std::size_t(areaWidth) + 2, 0.f);
            m_nextError.assign(std::size_t(areaWidth) + 2, 0.f);
        }
    }

    // dots[x] = 1 where row[x] is a dot, 0 elsewhere.
    void decide(const std::vector<Sample>& row, std::vector<std::uint8_t>& dots)
    {
        const int width = int(row.size());
        dots.assign(row.size(), 0);
        switch (m_rule) {
        case DotRule::TextPane:
            for (int x = 0; x < width; ++x) {
                const Sample& s = row[std::size_t(x)];
                dots[std::size_t(x)] = !s.clear && s.r < 230 && s.g < 230 && s.b < 230;
            }
            break;
        case DotRule::Threshold:
            for (int x = 0; x < width; ++x) {
                const Sample& s = row[std::size_t(x)];
                dots[std::size_t(x)] = !s.clear && s.luminance() < m_threshold;
            }
            break;
        case DotRule::Dither:
            std::fill(m_nextError.begin(), m_nextError.end(), 0.f);
            for (int x = 0; x < width; ++x) {
                const Sample& s = row[std::size_t(x)];
                float* e = m_error.data() + x + 1;
                float* below = m_nextError.data() + x + 1;
                if (s.clear)
                    continue; // not part of the picture: takes no error and passes none on
                const float value = float(s.luminance()) + *e;
                const bool dot = value < 128.f;
                dots[std::size_t(x)] = dot;
                const float error = value - (dot ? 0.f : 255.f);
                e[1] += error * (7.f / 16);
                below[-1] += error * (3.f / 16);
                below[0] += error * (5.f / 16);
                below[1] += error * (1.f / 16);
            }
            m_error.swap(m_nextError);
            break;
        }
    }

private:
    DotRule m_rule;
    int m_threshold;
    std::vector<float> m_error, m_nextError;
};

std::string sizeText(long long w, long long h)
{
    return std::to_string(w) + "×" + std::to_string(h);
}

} // namespace

PicturePlacement placePicture(int pictureWidth, int pictureHeight, const PictureSettings& s)
{
    const long long W = s.dotWidth, H = s.dotHeight;
    long long w = pictureWidth, h = pictureHeight;
    if (s.fit == PictureFit::Stretch) {
        w = W;
        h = H;
    } else if (s.fit == PictureFit::Fit && w > 0 && h > 0) {
        // Whichever side meets the glyph's edge first sets the scale; the other side is
        // rounded to the nearest dot and never vanishes.
        if (w * H <= h * W) {
            w = std::max(1LL, (2 * pictureWidth * H + h) / (2 * h));
            h = H;
        } else {
            h = std::max(1LL, (2 * pictureHeight * W + w) / (2 * w));
            w = W;
        }
        w = std::min(w, W);
        h = std::min(h, H);
    }
    PicturePlacement place{0, 0, int(w), int(h)};
    if (s.centre) {
        place.x = int(floorDiv(W - w, 2));
        place.y = int(floorDiv(H - h, 2));
    }
    return place;
}

TileGrid tileGrid(int pictureWidth, int pictureHeight, unsigned dotWidth, unsigned dotHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0 || dotWidth == 0 || dotHeight == 0)
        return {};
    return {unsigned((unsigned(pictureWidth) + dotWidth - 1) / dotWidth),
            unsigned((unsigned(pictureHeight) + dotHeight - 1) / dotHeight)};
}

std::string pictureSizeProblem(int pictureWidth, int pictureHeight, const PictureSettings* s)
{
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return "图片是空的 (" + sizeText(std::max(pictureWidth, 0), std::max(pictureHeight, 0)) + " 像素)";
    if (pictureWidth > kMaxPictureSide || pictureHeight > kMaxPictureSide)
        return "图片太大: " + sizeText(pictureWidth, pictureHeight) + " 像素, 最大 " +
               sizeText(kMaxPictureSide, kMaxPictureSide) + " 像素";
    if (!s)
        return {};
    if (s->dotWidth < 1 || s->dotWidth > kMaxPictureDots || s->dotHeight < 1 || s->dotHeight > kMaxPictureDots)
        return "点阵大小 " + sizeText(s->dotWidth, s->dotHeight) + " 不在 1×1 到 " +
               sizeText(kMaxPictureDots, kMaxPictureDots) + " 之间";
    if (s->mode == PictureMode::Tiles) {
        const TileGrid grid = tileGrid(pictureWidth, pictureHeight, s->dotWidth, s->dotHeight);
        if (grid.count() > kMaxPictureTiles)
            return "图片 " + sizeText(pictureWidth, pictureHeight) + " 像素按 " +
                   sizeText(s->dotWidth, s->dotHeight) + " 分块有 " + std::to_string(grid.count()) +
                   " 块, 最多 " + std::to_string(kMaxPictureTiles) + " 块";
    }
    return {};
}

PictureConversion convertPicture(const PixelView& picture, const PictureSettings& s)
{
    PictureConversion out;
    out.error = pictureSizeProblem(picture.width, picture.height, &s);
    if (!out.ok())
        return out;

    const unsigned W = s.dotWidth, H = s.dotHeight;
    PicturePlacement place{0, 0, picture.width, picture.height};
    if (s.mode == PictureMode::Tiles) {
        out.grid = tileGrid(picture.width, picture.height, W, H);
    } else {
        out.grid = {1, 1};
        place = placePicture(picture.width, picture.height, s);
    }
    out.tiles.reserve(out.grid.count());
    for (unsigned r = 0; r < out.grid.rows; ++r)
        for (unsigned c = 0; c < out.grid.columns; ++c)
            out.tiles.push_back({r, c, DotMatrix(W, H)});

    const int areaWidth = int(out.grid.columns * W);
    const int areaHeight = int(out.grid.rows * H);
    const RowSampler sampler(picture, s, areaWidth, place);
    DotDecider decider(s, areaWidth);
    std::vector<Sample> row;
    std::vector<std::uint8_t> dots;
    for (int y = 0; y < areaHeight; ++y) {
        sampler.fill(y, row);
        decider.decide(row, dots);
        PictureTile* tile = out.tiles.data() + std::size_t(unsigned(y) / H) * out.grid.columns;
        const unsigned ty = unsigned(y) % H;
        const std::uint8_t* dot = dots.data();
        for (unsigned c = 0; c < out.grid.columns; ++c, ++tile)
            for (unsigned x = 0; x < W; ++x)
                if (*dot++)
                    tile->dots.set(x, ty, true);
    }
    return out;
}

std::vector<std::uint8_t> packTiles(const PictureConversion& conversion, const BlockLayout& layout)
{
    const std::size_t blockBytes = layout.blockBytes();
    std::vector<std::uint8_t> all(conversion.tiles.size() * blockBytes);
    for (std::size_t k = 0; k < conversion.tiles.size(); ++k)
        conversion.tiles[k].dots.packInto(layout, all.data() + k * blockBytes);
    return all;
}
