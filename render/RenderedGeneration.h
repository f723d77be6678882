#pragma once

#include "core/Generation.h"
#include "render/GlyphRenderer.h"

#include <QFont>
#include <QStringList>

#include <filesystem>
#include <string>
#include <vector>

// Generation's view of a GlyphRenderer: every cell's window drawn on request.
class RendererWindows final : public WindowSource {
public:
    explicit RendererWindows(GlyphRenderer& renderer);
    Window window(std::int64_t left, std::int64_t top, unsigned width, unsigned height) override;

private:
    GlyphRenderer& m_renderer;
};

// The display lines of a GBK text as the pane shows them: one a text line.
QStringList paneLines(const std::string& gbkText);

// Every character of the text a cell of its own (splitCharacters), at the x where the pane
// draws it: the left edge of its cursor position, in whole pixels.
std::vector<TextCell> characterCells(GlyphRenderer& renderer, const std::string& gbkText);

// Generation over the text as the pane would display it in `font` (withPaneRendering()
// applied) with no line wrapped, drawn cell by cell: nothing the size of the whole text is
// held but its blocks. A cell per two bytes, or with ws.m_charCells a cell per character.
// Workspace, files and outcome as generate().
GenerationOutcome generateRendered(GlyphWorkspace& ws, const std::string& gbkText, const QFont& font,
                                   const std::filesystem::path& dir, qreal tabStopDistance = 80);

// The same with both files staged into `files`; the caller's commit() reports.
GenerationOutcome generateRendered(GlyphWorkspace& ws, const std::string& gbkText, const QFont& font,
                                   const std::filesystem::path& dir, FileSet& files, qreal tabStopDistance = 80);
