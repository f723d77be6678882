#include "views/CLibraryFormRow.h"

#include "core/CharsetHeader.h"
#include "core/CharsetSource.h"
#include "core/OptionsComment.h"
#include "render/CharacterPainter.h"
#include "render/PaneFont.h"

#include "picture/CoreMessage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <ostream>
#include <streambuf>

namespace {

constexpr int kKorvane = -1; // the combo's data for Korvane's own library

QString number(long long n)
{
    return QLocale(QLocale::English).toString(n);
}

QString codeText(char32_t code)
{
    return QString::fromStdString(fontformat::codeName(code));
}

// A stream that keeps nothing: the writers judge a few glyphs without making their text.
class NullBuffer final : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

} // namespace

CLibraryFormRow::CLibraryFormRow(QWidget* parent) : QWidget(parent)
{
    m_target = new QComboBox(this);
    m_target->addItem(tr("Korvane 字库 (.bin .h)"), kKorvane);
    for (const FontTargetInfo& t : fontTargets())
        m_target->addItem(tr("%1 字体 (%2)").arg(QString::fromLatin1(t.title), QString::fromLatin1(t.suffix)),
                          int(t.target));
    m_compress = new QCheckBox(tr("压缩(&Z)"), this);
    m_limit = new QLabel(this);
    m_limit->setWordWrap(true);
    m_limit->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_limit->hide();
    m_target->setObjectName(QStringLiteral("target"));
    m_compress->setObjectName(QStringLiteral("compress"));
    m_limit->setObjectName(QStringLiteral("limit"));

    auto* choice = new QHBoxLayout;
    choice->setContentsMargins(0, 0, 0, 0);
    choice->addWidget(m_target);
    choice->addWidget(m_compress);
    choice->addStretch();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(choice);
    column->addWidget(m_limit);
    setFocusProxy(m_target);

    connect(m_target, &QComboBox::currentIndexChanged, this, &CLibraryFormRow::UpdateCompress);
    connect(m_target, &QComboBox::currentIndexChanged, this, &CLibraryFormRow::changed);
    connect(m_compress, &QCheckBox::toggled, this, &CLibraryFormRow::changed);
}

LibraryForm CLibraryFormRow::form() const
{
    LibraryForm form;
    const int target = m_target->currentData().toInt();
    if (target != kKorvane)
        form.target = FontTarget(target);
    else
        form.compress = m_compress->isChecked();
    return form;
}

QWidget* CLibraryFormRow::chooser() const
{
    return m_target;
}

void CLibraryFormRow::setLimit(const QString& text)
{
    m_limit->setText(text);
    m_limit->setVisible(!text.isEmpty());
}

void CLibraryFormRow::setChoosable(bool choosable)
{
    m_target->setEnabled(choosable);
    UpdateCompress();
    m_compress->setEnabled(choosable && !form().target);
}

void CLibraryFormRow::UpdateCompress()
{
    // A display library's font has its own format: compressing applies to Korvane's library.
    m_compress->setEnabled(m_target->isEnabled() && m_target->currentData().toInt() == kKorvane);
}

namespace {

QString limitText(FontTarget target, const WriteResult& r, bool estimated)
{
    const FontTargetInfo& t = fontTargetInfo(target);
    const QString title = QString::fromLatin1(t.title);
    const QString glyph = codeText(r.code);
    QString what;
    switch (r.limit) {
    case FontLimit::CodeTooLarge:
        what = CLibraryFormRow::tr("%1 字体只能容纳 %2 以内的字符，%3 超出了").arg(title, codeText(t.lastCode), glyph);
        break;
    case FontLimit::GlyphCount:
        what = CLibraryFormRow::tr("%1 字体最多容纳 %2 个字形，这里有 %3 个").arg(title, number((long long)t.maxGlyphs),
                                                                            number(r.value));
        break;
    case FontLimit::BitmapBytes:
        what = (estimated ? CLibraryFormRow::tr("预计: %1 的位图最多 65,535 字节，这些字形约需 %2 字节") : CLibraryFormRow::tr("%1 的位图最多 65,535 字节，这些字形需要 %2 字节")).arg(title, number(r.value));
        break;
    case FontLimit::GlyphWidth:
        what = CLibraryFormRow::tr("%1 的字形宽 %2 点，超过 %3 的上限").arg(glyph, number(r.value), title);
        break;
    case FontLimit::GlyphHeight:
        what = CLibraryFormRow::tr("%1 的字形高 %2 点，超过 %3 的上限").arg(glyph, number(r.value), title);
        break;
    case FontLimit::GlyphAdvance:
        what = CLibraryFormRow::tr("%1 的步进为 %2 点，超出 %3 的范围").arg(glyph, number(r.value), title);
        break;
    case FontLimit::GlyphOffset:
        what = CLibraryFormRow::tr("%1 离笔位 %2 点，超出 %3 的范围").arg(glyph, number(r.value), title);
        break;
    case FontLimit::LineHeight:
        what = CLibraryFormRow::tr("行高 %1 点，超过 %2 的上限 255").arg(number(r.value), title);
        break;
    case FontLimit::CodedGlyphBytes:
        what = CLibraryFormRow::tr("%1 编码后 %2 字节，超过 u8g2 每字 255 字节的上限").arg(glyph, number(r.value));
        break;
    case FontLimit::CharacterMaps:
        what = CLibraryFormRow::tr("需要 %1 个字符映射，超过 LVGL 的 511 个").arg(number(r.value));
        break;
    default:
        return coreMessage(r.message);
    }
    const bool glyphTooLarge = r.limit == FontLimit::GlyphWidth || r.limit == FontLimit::GlyphHeight ||
                               r.limit == FontLimit::GlyphAdvance || r.limit == FontLimit::GlyphOffset ||
                               r.limit == FontLimit::LineHeight || r.limit == FontLimit::CodedGlyphBytes;
    QString advice;
    switch (target) {
    case FontTarget::Gfx:
        advice = glyphTooLarge ? CLibraryFormRow::tr("请把字体调小，或选 u8g2 / LVGL。") : CLibraryFormRow::tr("请缩小范围，或选 u8g2 / LVGL。");
        break;
    case FontTarget::U8g2:
        advice = glyphTooLarge ? CLibraryFormRow::tr("请把字体调小，或选 LVGL。") : CLibraryFormRow::tr("请缩小范围，或选 LVGL。");
        break;
    case FontTarget::Lvgl:
        advice = CLibraryFormRow::tr("请缩小范围。");
        break;
    case FontTarget::Vlw:
        advice = glyphTooLarge ? CLibraryFormRow::tr("请把字体调小。") : CLibraryFormRow::tr("请缩小范围，或选 LVGL。");
        break;
    }
    return CLibraryFormRow::tr("%1。%2").arg(what, advice);
}

} // namespace

QString fontLimitText(FontTarget target, const WriteResult& r)
{
    return limitText(target, r, false);
}

QString predictedFontLimit(FontTarget target, const charset::Charset& set, const FontMetrics& metrics,
                           const std::vector<TightGlyph>& samples)
{
    if (const WriteResult r = checkSetFor(target, set); !r.ok())
        return fontLimitText(target, r);
    const FontTargetInfo& t = fontTargetInfo(target);
    if (!samples.empty()) {
        NullBuffer nothing;
        std::ostream out(&nothing);
        FontProperties properties{"sample", metrics};
        properties.bitsPerPixel = samples.front().bitsPerPixel;
        const WriteResult r = t.write(out, properties, samples, {});
        if (!r.ok() && r.limit != FontLimit::BitmapBytes)
            return fontLimitText(target, r);
    }
    if (target == FontTarget::Gfx && !samples.empty()) {
        std::size_t bytes = 0;
        for (const TightGlyph& g : samples)
            bytes += (std::size_t(g.width) * std::size_t(g.height) + 7) / 8;
        const std::size_t estimate = bytes * set.assignedCount() / samples.size();
        if (estimate > 0xFFFF) {
            WriteResult r;
            r.limit = FontLimit::BitmapBytes;
            r.value = (long long)estimate;
            return limitText(target, r, true);
        }
    }
    return {};
}

unsigned windowDepthOf(FontTarget target)
{
    return fontTargetInfo(target).depths.front();
}

std::vector<CGlyphSamples::TightSample> tightSamples(const QFont& font, const charset::Charset& set,
                                                     const std::vector<std::size_t>& picked,
                                                     unsigned bitsPerPixel)
{
    const QFont drawn = withPaneRendering(font, bitsPerPixel);
    const GlyphBox box = glyphBoxOf(drawn);
    CharacterPainter painter(drawn, box.width, box.height, box.origin);
    std::vector<CGlyphSamples::TightSample> samples;
    for (const std::size_t slot : picked) {
        const char32_t c = set.characters()[slot];
        samples.push_back({QString::fromStdString(librarySlotCode(set, slot)),
                           cropDrawn(c, painter.draw(c), painter.placement(), bitsPerPixel)});
    }
    return samples;
}

void setUpWindowDisplayFont(FontTarget target, const std::string& setName, const std::string& prefixName,
                            LibraryJob& job, unsigned bitsPerPixel)
{
    const unsigned bits = bitsPerPixel ? bitsPerPixel : windowDepthOf(target);
    job.font = withPaneRendering(job.font, bits);
    DisplayFontJob font;
    font.target = target;
    font.properties.name = fontformat::fontNameOf(prefixName);
    font.properties.metrics = fontMetricsOf(job.font);
    font.properties.bitsPerPixel = bits;
    const QFontInfo info(job.font);
    MadeWith made;
    made.set = setName;
    made.fonts.emplace_back("font", info.family().toStdString());
    made.fontPx = info.pixelSize();
    if (bits > 1)
        made.bitsPerPixel = bits;
    made.target = fontTargetInfo(target).name;
    font.comment = madeWithComment(made);
    const GlyphBox box = glyphBoxOf(job.font);
    font.origin = box.origin;
    job.layout = {unsigned(box.width), unsigned(box.height), ScanMode::Horizontal, false, false, bits};
    job.textForm.reset();
    job.displayFont = std::move(font);
}

QString formSummary(const LibraryOutcome& outcome, const LibraryForm& form)
{
    if (form.target)
        return CLibraryFormRow::tr("\n%1 字体: %2 个字形，在 32 位目标的内存中占 %3 字节")
            .arg(QString::fromLatin1(fontTargetInfo(*form.target).title), number((long long)outcome.limit.stats.glyphs),
                 number((long long)outcome.limit.stats.dataBytes));
    if (form.compress && outcome.rawBytes > 0)
        return CLibraryFormRow::tr("\n压缩: %1 字节，未压缩 %2 字节，压缩比 %3")
            .arg(number((long long)outcome.compressedBytes), number((long long)outcome.rawBytes))
            .arg(double(outcome.compressedBytes) / double(outcome.rawBytes), 0, 'f', 3);
    return {};
}
