#pragma once

#include "core/GlyphWorkspace.h"

#include <filesystem>
#include <functional>
#include <string>

struct BatchExportOutcome {
    std::filesystem::path textFile; // "DotT.TXT", for the viewer
    std::string error;              // non-empty when a file could not be written: names it and the reason
};

// Batch export of every rendered character of `gbkText`: "DotA.ASM" (A51) or "DotC.C" (C51)
// and "DotT.TXT" in `dir`. When the grid was not touched since the last export, `regenerate`
// runs the text pane's generation first; otherwise the edited blocks are exported as they
// are. Block k is labelled with the two bytes of the k-th rendered cell.
BatchExportOutcome batchExport(GlyphWorkspace& ws, const std::string& gbkText,
                               const std::function<void()>& regenerate,
                               const std::filesystem::path& dir);
