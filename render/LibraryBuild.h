#pragma once

#include "core/BlockLayout.h"
#include "core/Charset.h"
#include "core/FontTargets.h"
#include "core/GlyphWorkspace.h"
#include "core/LibraryFiles.h"
#include "core/TextOptions.h"
#include "render/LibraryEngine.h"

#include <QFont>
#include <QPoint>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A display library's font in place of the blocks (FontTargets.h): every glyph is drawn in a
// `layout`-sized window with the display's corner at `origin` and taken tight.
struct DisplayFontJob {
    FontTarget target = FontTarget::U8g2;
    FontProperties properties;           // the font's C name and metrics
    std::string comment;     // the options that made it (madeWithComment)
    QPoint origin;
};

// A whole character library from start to finish: PREFIX.bin, PREFIX.h and, with a text form,
// PREFIX.c or PREFIX.asm, written as every glyph is drawn (drawLibrary) and put in place as one
// set; or, compressed, the files of CompressedWriters.h; or a display library's font. The
// command line and the window's dialog both run it.
struct LibraryJob {
    charset::Charset set;
    QFont font; // the pane's font, withPaneRendering() applied
    BlockLayout layout;
    std::optional<DataFormat> textForm; // C51: PREFIX.c, A51: PREFIX.asm, none: neither
    TextOptions textOptions;
    std::filesystem::path prefix; // the files are PREFIX.bin, PREFIX.h, ...
    bool strict = false;          // a glyph the font lacks fails the job
    bool compress = false;        // the blocks compressed (not with `displayFont`)
    std::optional<DisplayFontJob> displayFont;

    LibraryForm form() const { return {displayFont ? std::optional(displayFont->target) : std::nullopt, compress}; }
};

struct LibraryFile {
    std::filesystem::path path;
    std::uintmax_t size = 0;
};

struct LibraryOutcome {
    enum class Status {
        Written,
        Cancelled,     // nothing written
        MissingGlyphs, // strict and the font lacks glyphs: nothing written
        WriteFailed,   // `error` says why; nothing replaced
        NoSpace,       // the folder lacks `neededBytes`: nothing written
        Failed,        // something unexpected, `error` says what; nothing replaced
        Refused,       // the font breaks a limit of its format (`limit`): nothing written
    };
    Status status = Status::Written;
    std::size_t slotCount = 0;
    std::size_t characterCount = 0; // slots holding a character
    std::size_t missingCount = 0;
    std::vector<char32_t> firstMissing; // the first 20, in slot order
    std::vector<std::size_t> perFont;   // characters drawn by each font of the chain, in order
    std::vector<LibraryFile> files;     // when written, in the order above
    std::string error;
    // The files' size together (exact, or the least it can be for decimal text), and the space
    // the folder had free when the job began.
    std::uintmax_t neededBytes = 0;
    std::uintmax_t freeBytes = 0;
    std::filesystem::path folder; // "." for a prefix without one
    double seconds = 0;           // the whole job
    WriteResult limit;            // a display font: which limit it broke, or its sizes when written
    // Compressed: PREFIX.bin's size, and the blocks' uncompressed.
    std::uintmax_t compressedBytes = 0;
    std::uintmax_t rawBytes = 0;
};

// The job's progress: glyphs drawn of the total, and what it is doing.
enum class LibraryPhase {
    Drawing, // glyphs are drawn and their files written as they come
    Writing, // every glyph is drawn: the last of the files written and put in place
};
using LibraryJobProgress = std::function<void(std::size_t done, std::size_t total, LibraryPhase phase)>;


// Whether `prefix` names files: "lib/" or "lib/." would make hidden files named only by their
// suffix (".bin"), so a prefix must end in a name.
bool libraryPrefixHasName(const std::filesystem::path& prefix);

// Why files cannot be created next to `prefix`: its folder is missing, no folder or not
// writable. The commit is the real test; this one answers before minutes of drawing.
struct FolderProblem {
    std::filesystem::path folder; // "." for a prefix without one
    int error = 0;                // errno; 0 when files can be created there
};
FolderProblem libraryFolderProblem(const std::filesystem::path& prefix);

// Runs the job on the calling thread, drawing on every core (see drawLibrary); `progress` is
// called on the calling thread. Before a glyph is drawn the folder's free space is checked
// against the whole set's size. Memory stays bounded whatever the set and size: only the
// chunks in flight are held. Setting `cancel` at any time before the files are put in place
// ends the job within milliseconds, leaving every file as it was and no temporary file
// behind. Nothing but the job's own files is touched, and nothing thrown leaves the call.
//
// `settled` is called on the calling thread with the outcome as soon as it is known, before
// the temporary files of a set that is not put in place are removed, which for gigabytes
// takes a while longer: a window answers a cancel at that moment. The call returns after it.
LibraryOutcome buildLibrary(const LibraryJob& job, const std::atomic<bool>& cancel,
                            const LibraryJobProgress& progress = {}, unsigned threads = 0,
                            const std::function<void(const LibraryOutcome&)>& settled = {});
