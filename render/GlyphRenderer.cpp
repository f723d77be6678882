#include "render/GlyphRenderer.h"

#include "render/PaneFont.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

namespace {

// A run of a line laid out by Qt in one piece: long enough that Qt's per-layout cost does
// not matter, short enough that its positions stay far inside Qt's 26.6 fixed point.
constexpr qsizetype kRunTarget = 256;
// A line with no place to cut for this long is cut anyway.
constexpr qsizetype kRunLimit = 4096;
// How far, in line pitches, ink is looked for above and below its own line.
constexpr std::int64_t kNearbyLines = 2;
// Laid-out lines kept besides those one window needs; generation moves forward one line
// at a time.
constexpr std::size_t kSpareLines = 4;

std::int64_t toFixed(qreal v)
{
    return std::llround(v * 64);
}

// Floor of a / b for b > 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

char32_t codePointAt(const QString& s, qsizetype i, qsizetype& length)
{
    const char16_t c = s[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
        length = 2;
        return QChar::surrogateToUcs4(c, s[i + 1].unicode());
    }
    length = 1;
    return c;
}

bool isMark(char32_t c)
{
    const QChar::Category cat = QChar::category(c);
    return cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing;
}

// A character with a script of its own: Qt gives the characters of no script (Common,
// Inherited) the script of a neighbour, so a run must start with one of these.
bool hasOwnScript(char32_t c)
{
    return QChar::script(c) > QChar::Script_Common && !isMark(c);
}

// Scripts whose neighbouring characters fonts do not join, ligate or reorder.
bool shapesCharacterByCharacter(QChar::Script s)
{
    switch (s) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
    case QChar::Script_Hangul:
    case QChar::Script_Yi:
        return true;
    default:
        return false;
    }
}

// End of the run that starts at `start`. A run ends before a tab (tabs are placed by the
// line's position, not the run's), or before a character c with a script of its own when
// the run already holds one (so every character keeps the script Qt gives it in the whole
// line) and c cannot be shaped together with what precedes it: a different script (Qt
// shapes the two apart anyway), a script that shapes character by character, or a space
// before it.
qsizetype runEnd(const QString& line, qsizetype start)
{
    QChar::Script runScript = QChar::Script_Common; // script of the last character with one
    char32_t previous = 0;
    qsizetype length = 0;
    for (qsizetype i = start; i < line.size(); i += length) {
        const char32_t c = codePointAt(line, i, length);
        if (c == U'\t')
            return i;
        const bool own = hasOwnScript(c);
        if (i > start && own && runScript != QChar::Script_Common) {
            const QChar::Script script = QChar::script(c);
            // Never right after a format character: a soft hyphen, for one, shows only at
            // the end of a line.
            const bool separate = (script != runScript || shapesCharacterByCharacter(script) ||
                                   QChar::isSpace(previous)) &&
                                  QChar::category(previous) != QChar::Other_Format;
            if ((separate && i - start >= kRunTarget) || i - start >= kRunLimit)
                return i;
        }
        if (i - start >= 2 * kRunLimit && !isMark(c))
            return i; // no character with a script of its own for a very long stretch
        if (own)
            runScript = QChar::script(c);
        previous = c;
    }
    return line.size();
}

// A glyph of a laid-out line: x in 1/64 px from the line's start, y in 1/64 px from its
// baseline (down), the font by its index in the renderer's font list.
struct PlacedGlyph {
    std::int64_t x;
    std::int32_t y;
    quint32 glyph;
    std::uint32_t font;
};

// Where a glyph can put ink, in whole pixels from its origin (y down), half-open, with a
// margin for hinting and for bitmap strikes that differ from the outlines.
struct InkBox {
    int left, top, right, bottom;
};

struct LineGlyphs {
    std::vector<PlacedGlyph> glyphs; // sorted by x
    std::vector<InkBox> boxes;       // boxes[i] belongs to glyphs[i]
    std::int64_t ascent = 0;         // 1/64 px from the line's top to its baseline
    int minLeft = 0, maxRight = 0;   // over all boxes
    int minTop = 0, maxBottom = 0;
};

} // namespace

struct GlyphRenderer::Impl {
    QFont font;
    QStringList lines;
    int pitch;
    std::int64_t tabStop;    // 1/64 px
    std::int64_t tabAscent;  // a tab's part in its line's ascent
    QRawFont primary;
    int margin;

    std::vector<QRawFont> fonts;
    QHash<quint64, InkBox> boxes;
    std::unordered_map<qsizetype, LineGlyphs> cache;
    std::size_t cacheCapacity = 2 * kNearbyLines + 1 + kSpareLines;

    QImage image;
    QPainter painter;

    std::uint32_t fontIndex(const QRawFont& raw)
    {
        for (std::size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i] == raw)
                return std::uint32_t(i);
        fonts.push_back(raw);
        return std::uint32_t(fonts.size() - 1);
    }

    InkBox boxOf(std::uint32_t f, quint32 glyph)
    {
        const quint64 key = quint64(f) << 32 | glyph;
        const auto it = boxes.constFind(key);
        if (it != boxes.constEnd())
            return *it;
        const QRectF r = fonts[f].boundingRect(glyph);
        const InkBox box{int(std::floor(r.left())) - margin, int(std::floor(r.top())) - margin,
                         int(std::ceil(r.right())) + margin, int(std::ceil(r.bottom())) + margin};
        boxes.insert(key, box);
        return box;
    }

    LineGlyphs layOut(const QString& text)
    {
        LineGlyphs line;
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(Qt::LeftToRight);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        std::int64_t x = 0;
        for (qsizetype start = 0; start < text.size();) {
            if (text[start] == QLatin1Char('\t')) {
                // The pane's tab stops count from the start of the line.
                x = (x / tabStop + 1) * tabStop;
                line.ascent = std::max(line.ascent, tabAscent);
                ++start;
                continue;
            }
            const qsizetype end = runEnd(text, start);
            QTextLayout layout(text.mid(start, end - start), font);
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine textLine = layout.createLine();
            textLine.setLeadingIncluded(false);
            layout.endLayout();
            const std::int64_t runAscent = toFixed(textLine.ascent());
            line.ascent = std::max(line.ascent, runAscent);
            for (const QGlyphRun& run : layout.glyphRuns()) {
                const std::uint32_t f = fontIndex(run.rawFont());
                const QList<quint32> glyphs = run.glyphIndexes();
                const QList<QPointF> positions = run.positions();
                for (qsizetype i = 0; i < glyphs.size(); ++i)
                    line.glyphs.push_back({x + toFixed(positions[i].x()),
                                           std::int32_t(toFixed(positions[i].y()) - runAscent), glyphs[i], f});
            }
            // The advance, not the natural width, which adds an italic's overhang.
            x += toFixed(textLine.horizontalAdvance());
            start = end;
        }
        std::stable_sort(line.glyphs.begin(), line.glyphs.end(),
                         [](const PlacedGlyph& a, const PlacedGlyph& b) { return a.x < b.x; });
        line.boxes.reserve(line.glyphs.size());
        for (const PlacedGlyph& g : line.glyphs) {
            InkBox box = boxOf(g.font, g.glyph);
            // The glyph's own offset from its baseline, rounded outwards.
            box.top += int(floorDiv(g.y, 64));
            box.bottom += int(floorDiv(g.y + 63, 64));
            line.boxes.push_back(box);
        }
        if (!line.boxes.empty()) {
            line.minLeft = line.minTop = std::numeric_limits<int>::max();
            line.maxRight = line.maxBottom = std::numeric_limits<int>::min();
            for (const InkBox& b : line.boxes) {
                line.minLeft = std::min(line.minLeft, b.left);
                line.maxRight = std::max(line.maxRight, b.right);
                line.minTop = std::min(line.minTop, b.top);
                line.maxBottom = std::max(line.maxBottom, b.bottom);
            }
        }
        return line;
    }

    const LineGlyphs& lineGlyphs(qsizetype index)
    {
        auto it = cache.find(index);
        if (it != cache.end())
            return it->second;
        if (cache.size() >= cacheCapacity) {
            auto farthest = std::max_element(cache.begin(), cache.end(), [&](const auto& a, const auto& b) {
                return std::abs(a.first - index) < std::abs(b.first - index);
            });
            cache.erase(farthest);
        }
        return cache.emplace(index, layOut(lines[index])).first->second;
    }

    void prepareImage(int width, int height)
    {
        if (image.width() != width || image.height() != height) {
            if (painter.isActive())
                painter.end();
            image = QImage(width, height, QImage::Format_RGB32);
            image.setDevicePixelRatio(1);
            painter.begin(&image);
            painter.setRenderHint(QPainter::TextAntialiasing, false);
            painter.setPen(Qt::black);
        }
        painter.fillRect(QRect(0, 0, width, height), Qt::white);
    }
};

GlyphRenderer::GlyphRenderer(const QFont& font, const QStringList& lines, qreal tabStopDistance)
    : d(std::make_unique<Impl>())
{
    d->font = font;
    d->lines = lines;
    d->pitch = std::max(cellHeightOf(font), 1);
    d->tabStop = toFixed(tabStopDistance);
    if (d->tabStop <= 0)
        d->tabStop = 80 * 64;
    d->primary = QRawFont::fromFont(font);
    d->tabAscent = toFixed(d->primary.ascent());
    d->margin = 2 + int(d->primary.pixelSize()) / 8;
}

GlyphRenderer::~GlyphRenderer() = default;

int GlyphRenderer::linePitch() const
{
    return d->pitch;
}

qsizetype GlyphRenderer::lineCount() const
{
    return d->lines.size();
}

bool GlyphRenderer::hasGlyph(char32_t ucs4) const
{
    return d->primary.supportsCharacter(uint(ucs4));
}

const QImage& GlyphRenderer::render(std::int64_t x, std::int64_t y, int width, int height)
{
    d->prepareImage(width, height);
    if (width <= 0 || height <= 0 || d->lines.isEmpty())
        return d->image;

    const std::int64_t pitch = d->pitch;
    const std::int64_t first = std::max<std::int64_t>(0, floorDiv(y, pitch) - kNearbyLines);
    const std::int64_t last =
        std::min<std::int64_t>(d->lines.size() - 1, floorDiv(y + height - 1, pitch) + kNearbyLines);
    if (last >= first)
        d->cacheCapacity = std::max(d->cacheCapacity, std::size_t(last - first + 1) + kSpareLines);

    // Glyphs to draw, gathered per font so each font is one glyph run.
    std::vector<QList<quint32>> glyphs(d->fonts.size());
    std::vector<QList<QPointF>> positions(d->fonts.size());
    for (std::int64_t index = first; index <= last; ++index) {
        const LineGlyphs& line = d->lineGlyphs(qsizetype(index));
        if (line.glyphs.empty())
            continue;
        const std::int64_t baseline = index * pitch * 64 + line.ascent; // 1/64 px
        const std::int64_t baselineRow = floorDiv(baseline, 64);
        if (baselineRow + line.maxBottom + 1 <= y || baselineRow + line.minTop - 1 >= y + height)
            continue;
        // Glyph origins that can reach the window.
        const std::int64_t from = (x - line.maxRight - 1) * 64;
        const std::int64_t to = (x + width - line.minLeft + 1) * 64;
        auto it = std::lower_bound(line.glyphs.begin(), line.glyphs.end(), from,
                                   [](const PlacedGlyph& g, std::int64_t v) { return g.x < v; });
        for (; it != line.glyphs.end() && it->x < to; ++it) {
            const InkBox& box = line.boxes[std::size_t(it - line.glyphs.begin())];
            const std::int64_t gx = floorDiv(it->x, 64);
            if (gx + box.right + 1 <= x || gx + box.left - 1 >= x + width ||
                baselineRow + box.bottom + 1 <= y || baselineRow + box.top - 1 >= y + height)
                continue;
            if (it->font >= glyphs.size()) {
                glyphs.resize(d->fonts.size());
                positions.resize(d->fonts.size());
            }
            glyphs[it->font].append(it->glyph);
            // Small numbers from here on: offsets within the window, exact in 1/64 px.
            positions[it->font].append(QPointF(qreal(it->x - x * 64) / 64, qreal(baseline + it->y - y * 64) / 64));
        }
    }
    for (std::size_t f = 0; f < glyphs.size(); ++f) {
        if (glyphs[f].isEmpty())
            continue;
        QGlyphRun run;
        run.setRawFont(d->fonts[f]);
        run.setGlyphIndexes(glyphs[f]);
        run.setPositions(positions[f]);
        d->painter.drawGlyphRun(QPointF(0, 0), run);
    }
    return d->image;
}
