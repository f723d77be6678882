#pragma once

#include "cli/CliParser.h"
#include "render/FontChain.h"
#include "render/PaneFont.h"

#include <QFont>

#include <string>
#include <vector>

// The font options of the commands that draw text: --font FAMILY and --font-file PATH, each
// as often as wanted and mixed, make the chain of fonts in their order (one --font alone is
// the text pane's classic font, with the system's fallback); --font-px N the pixel size;
// --font-report FILE which font draws each character.
namespace cli {

struct PaneLook {
    QFont font;
    qreal tabStop = kPaneTabStop; // the pane's tab stop distance, in pixels
    FontChain chain;
};

void addFontOptions(CliParser& parser);

// `usage` with the font options' lines (and --strict) in place of its "%F".
std::string withFontUsage(std::string usage);

// The font options' values alone: a pixel size outside 1 to 1024, an empty value, an unknown
// family. An error message, empty when they are sound. Needs a QGuiApplication.
std::string checkFontOptions(const CliParser& parser);

// Fills `look` from the parsed options, reading the font files; returns one line naming the
// font and what is wrong with it (an unknown family, a file that cannot be used, a size a
// bitmap font lacks), empty when all is well. Needs a QGuiApplication.
std::string readFontOptions(const CliParser& parser, PaneLook& look);

// For each distinct character, in the order given: "U+4E2D<TAB>中<TAB>FONT", FONT being the
// font of the chain that draws it as the user gave it, or "missing". charset::kNoCharacter
// and control characters are left out.
std::string fontReport(const FontChain& chain, const std::vector<char32_t>& characters);

// The distinct characters none of the chain's fonts has (for one installed family: that the
// family lacks), in the order given, at most `kept` of them; `count` gets how many in all.
std::vector<char32_t> missingCharacters(const FontChain& chain, const std::vector<char32_t>& characters,
                                        std::size_t kept, std::size_t& count);

// Writes --font-report's FILE when it was given; an error message, empty on success.
std::string writeFontReport(const CliParser& parser, const FontChain& chain, const std::vector<char32_t>& characters);

} // namespace cli
