#include "cli/FontOptions.h"

#include "core/Charset.h"
#include "core/Numbers.h"
#include "core/SafeFile.h"
#include "core/Utf8.h"

#include <QFontDatabase>
#include "render/PaneFont.h"

#include <cstdio>
#include <unordered_set>

namespace cli {

std::string withFontUsage(std::string usage)
{
    static const char* const lines =
    "  --font FAMILY      font family (default: the pane's default font)\n"
    "  --font-file PATH   a font file: TTF, OTF, TTC/OTC (PATH#N for face N), WOFF, WOFF2,\n"
    "                     PCF (also .pcf.gz) or BDF; nothing is installed\n"
    "                     (--font and --font-file again, in any order, make a chain: each\n"
    "                     character from the first font that has it, none from other fonts)\n"
    "  --font-px N        the font's pixel size (a bitmap font: one of its sizes, by default\n"
    "                     its first; an outline font file needs it)\n"
    "  --font-report FILE write FILE: each character, tab, the font that draws it or 'missing'\n"
    "  --strict           a character no font has a glyph for is an error: nothing is written\n";
    usage.replace(usage.find("%F"), 2, lines);
    return usage;
}

void addFontOptions(CliParser& p)
{
    p.option(QStringLiteral("font"));
    p.option(QStringLiteral("font-file"));
    p.option(QStringLiteral("font-px"));
    p.option(QStringLiteral("font-report"));
}

std::string checkFontOptions(const CliParser& p)
{
    if (p.isSet("font-px")) {
        const std::string value = p.value("font-px");
        if (!numbers::parseInRange(value, 1, 1024))
            return "--font-px wants a pixel size from 1 to 1024, not '" + value + "'";
    }
    if (p.isSet("font-report") && p.value("font-report").empty())
        return "--font-report wants a file";
    for (const auto& [name, value] : p.valuesInOrder({QStringLiteral("font"), QStringLiteral("font-file")})) {
        if (value.empty())
            return "--" + name.toStdString() + " wants " + (name == QLatin1String("font") ? "a family" : "a file");
        if (name == QLatin1String("font") &&
            !QFontDatabase::families().contains(QString::fromStdString(value), Qt::CaseInsensitive))
            return "unknown font family '" + value + "'";
    }
    return {};
}

std::string readFontOptions(const CliParser& p, PaneLook& look)
{
    const int pixelSize = p.isSet("font-px") ? numbers::parseInRange(p.value("font-px"), 1, 1024).value_or(0) : 0;
    std::vector<FontSource> sources;
    for (const auto& [name, value] : p.valuesInOrder({QStringLiteral("font"), QStringLiteral("font-file")}))
        sources.push_back({name == QLatin1String("font") ? FontSource::Kind::Family : FontSource::Kind::File, value});
    if (std::string error = loadFontChain(sources, pixelSize, paneDefaultFont(), look.chain); !error.empty())
        return error;
    look.font = look.chain.font();
    look.tabStop = kPaneTabStop;
    return {};
}

namespace {

// The characters a font is asked for: the set's or the text's, once each, no control.
template <typename Visit>
void eachDistinct(const std::vector<char32_t>& characters, Visit visit)
{
    std::unordered_set<char32_t> seen;
    for (const char32_t c : characters) {
        if (c == charset::kNoCharacter || c < 0x20 || c == 0x7F || !seen.insert(c).second)
            continue;
        visit(c);
    }
}

} // namespace

std::string fontReport(const FontChain& chain, const std::vector<char32_t>& characters)
{
    std::string out;
    eachDistinct(characters, [&](char32_t c) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X\t", unsigned(c));
        out += code;
        utf8::append(out, c);
        out += '\t' + chain.nameOf(chain.linkFor(c)) + '\n';
    });
    return out;
}

std::vector<char32_t> missingCharacters(const FontChain& chain, const std::vector<char32_t>& characters,
                                        std::size_t kept, std::size_t& count)
{
    std::vector<char32_t> missing;
    count = 0;
    eachDistinct(characters, [&](char32_t c) {
        if (chain.linkFor(c) >= 0)
            return;
        ++count;
        if (missing.size() < kept)
            missing.push_back(c);
    });
    return missing;
}

std::string writeFontReport(const CliParser& p, const FontChain& chain, const std::vector<char32_t>& characters)
{
    if (!p.isSet("font-report"))
        return {};
    return writeFileAtomically(p.value("font-report"), fontReport(chain, characters));
}

} // namespace cli
