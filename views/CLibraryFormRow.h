#pragma once

#include "core/Charset.h"
#include "core/FontTargets.h"
#include "core/LibraryFiles.h"
#include "core/TightGlyph.h"
#include "render/LibraryBuild.h"
#include "render/TightGlyphs.h"
#include "views/CGlyphSamples.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;

// "输出格式" of 字库生成…: Korvane's library of fixed cells, compressed ("压缩") or not, or the
// font of a display library (Adafruit GFX, u8g2, LVGL); beneath it, in red, the limit the
// choice breaks, before anything is drawn. Its controls are named "target", "compress" and
// "limit".
class CLibraryFormRow : public QWidget {
    Q_OBJECT
public:
    explicit CLibraryFormRow(QWidget* parent = nullptr);

    LibraryForm form() const;
    // The red line; empty hides it.
    void setLimit(const QString& text);
    void setChoosable(bool choosable); // off while a job runs
    // What the row's label gives its Alt key to.
    QWidget* chooser() const;

signals:
    void changed();

private:
    void UpdateCompress();

    QComboBox* m_target = nullptr;
    QCheckBox* m_compress = nullptr;
    QLabel* m_limit = nullptr;
};

// A limit a display library's font breaks, in the user's words: which limit, and what to do.
QString fontLimitText(FontTarget target, const WriteResult& limit);

// The limit a font of `set` would break, judged before drawing: the codes and the count
// exactly, the glyphs' own limits on `samples` (the preview's glyphs, as the job draws them),
// and GFX's 64 KB of bitmaps from the samples' average size. Empty when none is seen.
QString predictedFontLimit(FontTarget target, const charset::Charset& set, const FontMetrics& metrics,
                           const std::vector<TightGlyph>& samples);

// The depth a display library's font is written at from the window: the least its format
// holds (1 bit, 8 for TFT_eSPI's alpha).
unsigned windowDepthOf(FontTarget target);

// The preview of a display library's font: the characters of the `picked` slots drawn as the
// job draws them at `bitsPerPixel` and taken tight, each with its code as the library's
// comments write it. `font`: the pane's font, withPaneRendering() applied at 1 bit.
std::vector<CGlyphSamples::TightSample> tightSamples(const QFont& font, const charset::Charset& set,
                                                     const std::vector<std::size_t>& picked,
                                                     unsigned bitsPerPixel);

// Makes `job` (its set, font and prefix given) write the display font of the window's
// choices: named after the prefix, with the font's metrics, at windowDepthOf(), drawn in the
// box that holds every glyph, its comment the command line that makes the same font.
// `bitsPerPixel` 0: at windowDepthOf(); else at that depth, one the format holds.
void setUpWindowDisplayFont(FontTarget target, const std::string& setName, const std::string& prefixName,
                            LibraryJob& job, unsigned bitsPerPixel = 0);

// What the summary adds to the counts and files for a font or a compressed library: the
// glyphs and the font's size in a target's memory, or the compressed size and its ratio.
QString formSummary(const LibraryOutcome& outcome, const LibraryForm& form);
