#include "core/PicturePixels.h"

#include "core/PictureConvert.h"
#include "core/PictureSample.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

enum class Kind { Ink, Colour, Grey, Indexed, Alpha };

// How a format's channels are quantised: bits of red, green and blue (grey: the first only).
struct Channels {
    unsigned bits[3] = {8, 8, 8};
};

Channels channelsOf(ColourFormat f)
{
    switch (f) {
    case ColourFormat::Rgb565: return {{5, 6, 5}};
    case ColourFormat::Rgb332: return {{3, 3, 2}};
    case ColourFormat::Gray2: return {{2, 0, 0}};
    case ColourFormat::Gray4: return {{4, 0, 0}};
    default: return {};
    }
}

// The level of `bits` bits whose widened value lies nearest to v.
unsigned nearestLevel(float v, unsigned bits)
{
    const int top = (1 << bits) - 1;
    const int guess = std::clamp(int(std::lround(v * top / 255.f)), 0, top);
    int best = guess;
    float bestDistance = std::fabs(v - widenChannel(unsigned(guess), bits));
    for (int q : {guess - 1, guess + 1}) {
        if (q < 0 || q > top)
            continue;
        const float d = std::fabs(v - widenChannel(unsigned(q), bits));
        if (d < bestDistance) {
            best = q;
            bestDistance = d;
        }
    }
    return unsigned(best);
}

std::uint8_t clampByte(float v)
{
    return std::uint8_t(std::clamp(int(std::lround(v)), 0, 255));
}

} // namespace

struct ValueCoder::State {
    Kind kind = Kind::Colour;
    ColourFormat format = ColourFormat::None;
    unsigned bits = 8;
    unsigned inkTop = 1;
    Channels channels;
    int bgR = 255, bgG = 255, bgB = 255;
    bool negative = false;
    bool dither = false;
    Palette palette;
    int width = 0;
    // Error carried along the row and into the next one, a channel each (grey and ink use
    // the first); one spare place each side so that it spills past the edges unchecked.
    std::vector<float> error[3], nextError[3];
    // Recent nearest-entry answers: a picture repeats its colours.
    struct Cached {
        std::uint32_t key = 0; // 0x1RRGGBB; 0 is empty
        std::uint32_t index = 0;
    };
    std::vector<Cached> cache;

    std::uint32_t indexOf(int r, int g, int b)
    {
        const std::uint32_t key = 0x1000000u | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
        Cached& c = cache[(key * 2654435761u) >> 20];
        if (c.key != key)
            c = {key, std::uint32_t(nearestEntry(palette, r, g, b))};
        return c.index;
    }

    // The colour over the background, "反色" first; what every kind but Alpha codes.
    void opaque(std::uint32_t p, int& r, int& g, int& b) const
    {
        const int a = int(p >> 24);
        r = int((p >> 16) & 0xFF);
        g = int((p >> 8) & 0xFF);
        b = int(p & 0xFF);
        if (negative) {
            r = 255 - r;
            g = 255 - g;
            b = 255 - b;
        }
        if (a != 255) {
            r = (r * a + bgR * (255 - a) + 127) / 255;
            g = (g * a + bgG * (255 - a) + 127) / 255;
            b = (b * a + bgB * (255 - a) + 127) / 255;
        }
    }

    // Ink: how dark the pixel is over white, by the luminance the dot rules use.
    int darkness(std::uint32_t p) const
    {
        return 255 - picturesample::levelOf(picturesample::sampleOf(p, negative), GreyKey::Luminance);
    }

    std::uint32_t plain(std::uint32_t p)
    {
        if (kind == Kind::Alpha) {
            if (p >> 24 == 0)
                return 0;
            return negative ? (p & 0xFF000000u) | (~p & 0xFFFFFF) : p;
        }
        if (kind == Kind::Ink) {
            if (p >> 24 == 0)
                return 0;
            return std::uint32_t((darkness(p) * int(inkTop) + 127) / 255);
        }
        int r, g, b;
        opaque(p, r, g, b);
        if (kind == Kind::Indexed)
            return indexOf(r, g, b);
        return encodeColour(format, std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b));
    }

    std::uint32_t clearValue()
    {
        if (kind == Kind::Ink || kind == Kind::Alpha)
            return 0;
        if (kind == Kind::Indexed)
            return palette.empty() ? 0 : indexOf(bgR, bgG, bgB);
        return encodeColour(format, std::uint32_t(bgR) << 16 | std::uint32_t(bgG) << 8 | std::uint32_t(bgB));
    }

    void ditherRow(const std::uint32_t* argb, int count, std::uint32_t* values)
    {
        const int planes = kind == Kind::Colour || kind == Kind::Indexed ? 3 : 1;
        for (int k = 0; k < planes; ++k)
            std::fill(nextError[k].begin(), nextError[k].end(), 0.f);
        for (int x = 0; x < count; ++x) {
            const std::uint32_t p = argb[x];
            float want[3] = {0, 0, 0}, got[3] = {0, 0, 0};
            if (kind == Kind::Ink) {
                if (p >> 24 == 0) {
                    values[x] = 0; // not part of the picture: takes no error and passes none on
                    continue;
                }
                want[0] = float(darkness(p)) + error[0][std::size_t(x) + 1];
                const int q = std::clamp(int(std::lround(want[0] * float(inkTop) / 255.f)), 0, int(inkTop));
                values[x] = std::uint32_t(q);
                got[0] = float(q) * 255.f / float(inkTop);
            } else {
                int r, g, b;
                opaque(p, r, g, b);
                if (kind == Kind::Grey) {
                    want[0] = float(lumaOf(unsigned(r), unsigned(g), unsigned(b))) + error[0][std::size_t(x) + 1];
                    const unsigned q = nearestLevel(want[0], channels.bits[0]);
                    values[x] = q;
                    got[0] = widenChannel(q, channels.bits[0]);
                } else {
                    const int c[3] = {r, g, b};
                    for (int k = 0; k < 3; ++k)
                        want[k] = float(c[k]) + error[k][std::size_t(x) + 1];
                    if (kind == Kind::Indexed) {
                        const std::uint32_t i = indexOf(clampByte(want[0]), clampByte(want[1]), clampByte(want[2]));
                        values[x] = i;
                        const std::uint32_t e = palette[i];
                        got[0] = float((e >> 16) & 0xFF);
                        got[1] = float((e >> 8) & 0xFF);
                        got[2] = float(e & 0xFF);
                    } else {
                        unsigned q[3];
                        for (int k = 0; k < 3; ++k) {
                            const unsigned bitsK = channels.bits[k];
                            q[k] = bitsK >= 8 ? clampByte(want[k]) : nearestLevel(want[k], bitsK);
                            got[k] = bitsK >= 8 ? want[k] : float(widenChannel(q[k], bitsK));
                        }
                        const std::uint32_t rgb = std::uint32_t(widenChannel(q[0], channels.bits[0])) << 16 |
                                                  std::uint32_t(widenChannel(q[1], channels.bits[1])) << 8 |
                                                  widenChannel(q[2], channels.bits[2]);
                        values[x] = encodeColour(format, rgb);
                    }
                }
            }
            for (int k = 0; k < planes; ++k) {
                const float e = want[k] - got[k];
                float* here = error[k].data() + x + 1;
                float* below = nextError[k].data() + x + 1;
                here[1] += e * (7.f / 16);
                below[-1] += e * (3.f / 16);
                below[0] += e * (5.f / 16);
                below[1] += e * (1.f / 16);
            }
        }
        for (int k = 0; k < planes; ++k)
            error[k].swap(nextError[k]);
    }
};

ValueCoder::ValueCoder(const PictureSettings& s, int width) : m_state(std::make_unique<State>())
{
    State& st = *m_state;
    st.format = s.colour;
    st.bits = s.valueBits();
    st.negative = s.negative;
    st.width = width;
    st.bgR = int((s.background >> 16) & 0xFF);
    st.bgG = int((s.background >> 8) & 0xFF);
    st.bgB = int(s.background & 0xFF);
    st.channels = channelsOf(s.colour);
    if (s.colour == ColourFormat::None) {
        st.kind = Kind::Ink;
        st.inkTop = (1u << st.bits) - 1;
    } else if (s.colour == ColourFormat::Argb8888) {
        st.kind = Kind::Alpha;
    } else if (isIndexed(s.colour)) {
        st.kind = Kind::Indexed;
        st.cache.resize(4096);
    } else if (isGrey(s.colour)) {
        st.kind = Kind::Grey;
        if (s.colour == ColourFormat::Gray8)
            st.channels = {{8, 0, 0}};
    } else {
        st.kind = Kind::Colour;
    }
    setPalette(s.palette);
    // Nothing to diffuse where every level of 8 bits is kept.
    const bool quantises = st.kind == Kind::Ink || st.kind == Kind::Indexed ||
                           (st.kind != Kind::Alpha && (st.channels.bits[0] < 8 || st.channels.bits[1] < 8 ||
                                                       st.channels.bits[2] < 8));
    st.dither = s.rule == DotRule::Dither && quantises;
    if (st.dither)
        for (int k = 0; k < 3; ++k) {
            st.error[k].assign(std::size_t(width) + 2, 0.f);
            st.nextError[k].assign(std::size_t(width) + 2, 0.f);
        }
}

ValueCoder::~ValueCoder() = default;

void ValueCoder::setPalette(const Palette& palette)
{
    m_state->palette = palette;
    for (State::Cached& c : m_state->cache)
        c = {};
}

bool ValueCoder::dithers() const
{
    return m_state->dither;
}

void ValueCoder::codeRow(const std::uint32_t* argb, int count, std::uint32_t* values)
{
    State& st = *m_state;
    if (st.dither) {
        st.ditherRow(argb, count, values);
        return;
    }
    // The common panel formats coded inline for opaque pixels, the format chosen once a row.
    const auto opaqueRun = [&](auto encode) {
        for (int i = 0; i < count; ++i) {
            const std::uint32_t p = argb[i];
            values[i] = (p >> 24) == 0xFF ? encode(p) : st.plain(p);
        }
    };
    if (st.kind == Kind::Colour && !st.negative) {
        switch (st.format) {
        case ColourFormat::Rgb565:
            opaqueRun([](std::uint32_t p) { return (p >> 8 & 0xF800) | (p >> 5 & 0x07E0) | (p >> 3 & 0x001F); });
            return;
        case ColourFormat::Rgb888:
            opaqueRun([](std::uint32_t p) { return p & 0xFFFFFF; });
            return;
        case ColourFormat::Rgb332:
            opaqueRun([](std::uint32_t p) { return (p >> 16 & 0xE0) | (p >> 11 & 0x1C) | (p >> 6 & 0x03); });
            return;
        default:
            break;
        }
    }
    for (int i = 0; i < count; ++i)
        values[i] = st.plain(argb[i]);
}

std::uint32_t ValueCoder::clearValue() const
{
    return m_state->clearValue();
}

// ---- tiles of values --------------------------------------------------------------------------

namespace {

// Writes `count` values into a row of a plain-layout block from pixel `along` on.
void putValues(std::uint8_t* row, unsigned along, const std::uint32_t* v, unsigned count, unsigned bits)
{
    switch (bits) {
    case 32:
        for (unsigned i = 0; i < count; ++i) {
            std::uint8_t* p = row + std::size_t(along + i) * 4;
            p[0] = std::uint8_t(v[i] >> 24);
            p[1] = std::uint8_t(v[i] >> 16);
            p[2] = std::uint8_t(v[i] >> 8);
            p[3] = std::uint8_t(v[i]);
        }
        return;
    case 24:
        for (unsigned i = 0; i < count; ++i) {
            std::uint8_t* p = row + std::size_t(along + i) * 3;
            p[0] = std::uint8_t(v[i] >> 16);
            p[1] = std::uint8_t(v[i] >> 8);
            p[2] = std::uint8_t(v[i]);
        }
        return;
    case 16:
        for (unsigned i = 0; i < count; ++i) {
            std::uint8_t* p = row + std::size_t(along + i) * 2;
            p[0] = std::uint8_t(v[i] >> 8);
            p[1] = std::uint8_t(v[i]);
        }
        return;
    case 8:
        for (unsigned i = 0; i < count; ++i)
            row[along + i] = std::uint8_t(v[i]);
        return;
    default: {
        const unsigned mask = (1u << bits) - 1;
        for (unsigned i = 0; i < count; ++i) {
            const unsigned bit = (along + i) * bits;
            const unsigned shift = 8 - bits - bit % 8;
            std::uint8_t& byte = row[bit / 8];
            byte = std::uint8_t((byte & ~(mask << shift)) | ((v[i] & mask) << shift));
        }
        return;
    }
    }
}

} // namespace

struct ValueTilesSink::State {
    unsigned W = 0, H = 0, bits = 1;
    int width = 0, height = 0;
    std::size_t rowBytes = 0, tileBytes = 0;
    PictureConversion out;
    std::unique_ptr<ValueCoder> coder;
    std::vector<std::uint32_t> values;
    // An indexed format without a palette: the opaque colours, 3 bytes a pixel, and their counts.
    bool choosesPalette = false;
    std::vector<std::uint8_t> heldColours;
    std::unique_ptr<PaletteChooser> chooser;
    // Dithering: rows [0, nextRow) are coded; lines out of order wait here whole.
    int nextRow = 0;
    std::vector<std::uint32_t> heldPixels;

    std::uint8_t* tileRow(unsigned r, unsigned c, unsigned ty)
    {
        return out.values.data() + (std::size_t(r) * out.grid.columns + c) * tileBytes + std::size_t(ty) * rowBytes;
    }

    void putRun(int x, int y, const std::uint32_t* v, int count)
    {
        const unsigned r = unsigned(y) / H, ty = unsigned(y) % H;
        while (count > 0) {
            const unsigned c = unsigned(x) / W, tx = unsigned(x) % W;
            const unsigned n = std::min(unsigned(count), W - tx);
            putValues(tileRow(r, c, ty), tx, v, n, bits);
            x += int(n);
            v += n;
            count -= int(n);
        }
    }

    // Every place the picture does not reach gets the clear value.
    void fillPadding()
    {
        const std::uint32_t clear = coder->clearValue();
        if (clear == 0)
            return;
        std::vector<std::uint32_t> line(W, clear);
        std::vector<std::uint8_t> bytes(rowBytes, 0);
        putValues(bytes.data(), 0, line.data(), W, bits);
        const bool ragged = width % int(W) != 0, short_ = height % int(H) != 0;
        for (unsigned r = 0; r < out.grid.rows; ++r)
            for (unsigned c = 0; c < out.grid.columns; ++c)
                if ((ragged && c + 1 == out.grid.columns) || (short_ && r + 1 == out.grid.rows))
                    for (unsigned ty = 0; ty < H; ++ty)
                        std::copy(bytes.begin(), bytes.end(), tileRow(r, c, ty));
    }

    void codeAndPut(int y, const std::uint32_t* argb)
    {
        coder->codeRow(argb, width, values.data());
        putRun(0, y, values.data(), width);
    }
};

ValueTilesSink::ValueTilesSink(const PictureSettings& settings, const JobControl& control)
    : m_settings(settings), m_control(control)
{
}

ValueTilesSink::~ValueTilesSink() = default;

std::string ValueTilesSink::begin(int width, int height)
{
    PictureSettings limits = m_settings;
    limits.mode = PictureMode::Tiles;
    if (std::string problem = pictureSizeProblem(width, height, &limits); !problem.empty())
        return problem;
    try {
        auto st = std::make_unique<State>();
        st->W = m_settings.dotWidth;
        st->H = m_settings.dotHeight;
        st->bits = m_settings.valueBits();
        st->width = width;
        st->height = height;
        st->out.holdsValues = true;
        st->out.valueBits = st->bits;
        st->out.grid = tileGrid(width, height, st->W, st->H);
        st->rowBytes = (std::size_t(st->W) * st->bits + 7) / 8;
        st->tileBytes = st->rowBytes * st->H;
        st->out.tiles.resize(st->out.grid.count());
        for (std::size_t k = 0; k < st->out.tiles.size(); ++k)
            st->out.tiles[k] = {unsigned(k / st->out.grid.columns), unsigned(k % st->out.grid.columns), {}};
        st->out.values.assign(st->out.grid.count() * st->tileBytes, 0);
        st->coder = std::make_unique<ValueCoder>(m_settings, width);
        st->values.resize(std::size_t(width));
        st->choosesPalette = isIndexed(m_settings.colour) && m_settings.palette.empty();
        if (st->choosesPalette) {
            st->heldColours.resize(std::size_t(width) * std::size_t(height) * 3);
            st->chooser = std::make_unique<PaletteChooser>();
        } else {
            st->fillPadding();
        }
        m_state = std::move(st);
    } catch (const std::bad_alloc&) {
        m_state.reset();
        return "内存不足";
    }
    return {};
}

void ValueTilesSink::line(int x, int y, int dx, int dy, const std::uint32_t* argb, int count)
{
    State& st = *m_state;
    if (st.choosesPalette) {
        // Seen whole first: the palette comes from every pixel.
        for (int i = 0; i < count; ++i) {
            const std::uint32_t p = argb[i];
            const int a = int(p >> 24);
            int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
            if (m_settings.negative) {
                r = 255 - r;
                g = 255 - g;
                b = 255 - b;
            }
            if (a != 255) {
                const int bg[3] = {int((m_settings.background >> 16) & 0xFF), int((m_settings.background >> 8) & 0xFF),
                                   int(m_settings.background & 0xFF)};
                r = (r * a + bg[0] * (255 - a) + 127) / 255;
                g = (g * a + bg[1] * (255 - a) + 127) / 255;
                b = (b * a + bg[2] * (255 - a) + 127) / 255;
            }
            std::uint8_t* at = st.heldColours.data() + (std::size_t(y + i * dy) * std::size_t(st.width) +
                                                        std::size_t(x + i * dx)) * 3;
            at[0] = std::uint8_t(r);
            at[1] = std::uint8_t(g);
            at[2] = std::uint8_t(b);
            st.chooser->add(std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b));
        }
        return;
    }
    if (!st.coder->dithers()) {
        if (dx == 1 && dy == 0) {
            st.coder->codeRow(argb, count, st.values.data());
            st.putRun(x, y, st.values.data(), count);
            return;
        }
        for (int i = 0; i < count; ++i) {
            std::uint32_t v;
            st.coder->codeRow(argb + i, 1, &v);
            st.putRun(x + i * dx, y + i * dy, &v, 1);
        }
        return;
    }
    if (st.heldPixels.empty() && dx == 1 && dy == 0 && x == 0 && count == st.width && y == st.nextRow) {
        st.codeAndPut(y, argb);
        ++st.nextRow;
        return;
    }
    if (st.heldPixels.empty()) {
        try {
            st.heldPixels.resize(std::size_t(st.width) * std::size_t(st.height));
        } catch (const std::bad_alloc&) {
            st.out.error = "内存不足";
            return;
        }
    }
    for (int i = 0; i < count; ++i)
        st.heldPixels[std::size_t(y + i * dy) * std::size_t(st.width) + std::size_t(x + i * dx)] = argb[i];
}

PictureConversion ValueTilesSink::finish()
{
    if (!m_state) {
        PictureConversion out;
        out.error = pictureSizeProblem(0, 0, &m_settings);
        return out;
    }
    State& st = *m_state;
    if (!st.out.error.empty())
        return std::move(st.out);
    if (st.choosesPalette) {
        st.out.palette = st.chooser->choose(std::size_t(1) << st.bits);
        st.coder->setPalette(st.out.palette);
        st.chooser.reset();
        st.fillPadding();
        std::vector<std::uint32_t> row(std::size_t(st.width));
        for (int y = 0; y < st.height && !m_control.cancelled(); ++y) {
            const std::uint8_t* in = st.heldColours.data() + std::size_t(y) * std::size_t(st.width) * 3;
            for (int x = 0; x < st.width; ++x, in += 3)
                row[std::size_t(x)] = 0xFF000000u | std::uint32_t(in[0]) << 16 | std::uint32_t(in[1]) << 8 | in[2];
            st.codeAndPut(y, row.data());
        }
        st.heldColours = {};
    } else if (!st.heldPixels.empty()) {
        for (int y = st.nextRow; y < st.height && !m_control.cancelled(); ++y)
            st.codeAndPut(y, st.heldPixels.data() + std::size_t(y) * std::size_t(st.width));
        st.heldPixels = {};
    }
    if (m_control.cancelled()) {
        PictureConversion out;
        out.error = kConversionCancelled;
        return out;
    }
    if (isIndexed(m_settings.colour) && !st.choosesPalette)
        st.out.palette = m_settings.palette;
    return std::move(st.out);
}

PictureConversion convertArea(const std::vector<std::uint32_t>& area, const PictureSettings& settings)
{
    PictureSettings s = settings;
    s.mode = PictureMode::Tiles;
    s.negative = false; // the area has it already
    ValueTilesSink sink(s);
    if (std::string problem = sink.begin(int(s.dotWidth), int(s.dotHeight)); !problem.empty()) {
        PictureConversion out;
        out.error = problem;
        return out;
    }
    for (unsigned y = 0; y < s.dotHeight; ++y)
        sink.line(0, int(y), 1, 0, area.data() + std::size_t(y) * s.dotWidth, int(s.dotWidth));
    return sink.finish();
}
