#include "render/LibraryBuild.h"

#include "core/CompressedWriters.h"
#include "core/LibraryWriters.h"
#include "core/SafeFile.h"

#include <cerrno>
#include <chrono>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// A file of gigabytes is sent to the disk as it is written, not all at the commit, so that the
// commit (and a cancel that comes just before it) takes milliseconds.
constexpr std::uintmax_t kWritebackEvery = std::uintmax_t(64) << 20;

class StagedSink final : public LibrarySink {
public:
    explicit StagedSink(StagedFile& file) : m_file(file) {}
    void append(std::string_view bytes) override
    {
        m_file.append(bytes);
        m_unsent += bytes.size();
        if (m_unsent >= kWritebackEvery) {
            m_file.startWriteback();
            m_unsent = 0;
        }
    }
    bool failed() const { return m_file.failed(); }

private:
    StagedFile& m_file;
    std::uintmax_t m_unsent = 0;
};

// The library's files, each fed by its writer as the chunks come.
class LibraryFiles final : public LibraryChunkConsumer {
public:
    void add(StagedFile& file, std::unique_ptr<LibraryWriter> writer)
    {
        m_outputs.push_back({std::make_unique<StagedSink>(file), std::move(writer)});
    }
    std::uintmax_t sizeNeeded() const
    {
        std::uintmax_t bytes = 0;
        for (const Output& o : m_outputs)
            bytes += o.writer->sizeNeeded();
        return bytes;
    }
    std::size_t bytesPerSlot(std::size_t blockBytes) const
    {
        std::size_t bytes = blockBytes;
        for (const Output& o : m_outputs)
            bytes += o.writer->preparedBytesPerSlot();
        return bytes;
    }
    bool begin()
    {
        for (Output& o : m_outputs)
            o.writer->begin(*o.sink);
        return !failed();
    }
    bool end()
    {
        for (Output& o : m_outputs)
            o.writer->end(*o.sink);
        return !failed();
    }

    std::size_t preparedCount() const override { return m_outputs.size(); }
    void prepare(const LibraryChunk& chunk, std::vector<std::string>& prepared) const override
    {
        for (std::size_t i = 0; i < m_outputs.size(); ++i)
            m_outputs[i].writer->prepare(chunk, prepared[i]);
    }
    bool consume(const LibraryChunk& chunk, const std::vector<std::string>& prepared) override
    {
        for (std::size_t i = 0; i < m_outputs.size(); ++i)
            m_outputs[i].writer->write(chunk, prepared[i], *m_outputs[i].sink);
        return !failed();
    }

private:
    struct Output {
        std::unique_ptr<StagedSink> sink;
        std::unique_ptr<LibraryWriter> writer;
    };
    bool failed() const
    {
        for (const Output& o : m_outputs)
            if (o.sink->failed())
                return true;
        return false;
    }
    std::vector<Output> m_outputs;
};

// Free bytes for an unprivileged writer, or nothing when the folder cannot tell.
std::optional<std::uintmax_t> freeSpace(const std::filesystem::path& folder)
{
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) != 0)
        return std::nullopt;
    return std::uintmax_t(fs.f_bavail) * std::uintmax_t(fs.f_frsize);
}

// The job without its boundary: anything it throws is the caller's to catch.
void runJob(const LibraryJob& job, const std::atomic<bool>& cancel, const LibraryJobProgress& progress,
            unsigned threads, FileSet& files, LibraryOutcome& outcome)
{
    using Status = LibraryOutcome::Status;
    const std::vector<std::filesystem::path> paths = libraryPaths(job.prefix, job.textForm, job.form());
    const std::size_t blockBytes = job.layout.blockBytes();

    std::vector<std::unique_ptr<LibraryWriter>> writers;
    const FontFileWriter* fontFile = nullptr;
    std::shared_ptr<const CompressedOutcome> compressed;
    LibraryPen pen;
    if (job.displayFont) {
        auto writer = std::make_unique<FontFileWriter>(job.set, job.displayFont->target, job.displayFont->properties,
                                                       job.displayFont->comment);
        fontFile = writer.get();
        writers.push_back(std::move(writer));
        pen = {job.displayFont->origin, true};
    } else if (job.compress) {
        CompressedWriters made = compressedLibraryWriters(job.set, job.layout, job.prefix.string(), job.textForm,
                                                          job.textOptions, threads, &cancel);
        writers = std::move(made.writers);
        compressed = std::move(made.outcome);
    } else {
        writers.push_back(std::make_unique<BlockFileWriter>(outcome.slotCount, blockBytes));
        writers.push_back(std::make_unique<HeaderFileWriter>(job.set, job.prefix.string(), job.layout, job.textForm,
                                                             job.textOptions));
        if (job.textForm)
            writers.push_back(std::make_unique<SourceFileWriter>(job.set, blockBytes, *job.textForm, job.textOptions));
    }
    for (const auto& writer : writers)
        outcome.neededBytes += writer->sizeNeeded();

    // Checked before any file is created: a library larger than its folder's free space
    // fails now rather than after minutes of drawing.
    if (const std::optional<std::uintmax_t> free = freeSpace(outcome.folder)) {
        outcome.freeBytes = *free;
        if (outcome.neededBytes > *free) {
            outcome.status = Status::NoSpace;
            return;
        }
    }
    if (cancel.load()) {
        outcome.status = Status::Cancelled;
        return;
    }

    LibraryFiles output;
    for (std::size_t i = 0; i < writers.size(); ++i)
        output.add(files.add(paths[i]), std::move(writers[i]));
    if (!output.begin()) {
        outcome.error = files.commit(); // refuses, naming the file and the reason
        outcome.status = Status::WriteFailed;
        return;
    }

    const std::size_t total = outcome.slotCount;
    const LibraryDrawing drawing = drawLibrary(
        job.font, job.set.characters(), job.layout, cancel, output,
        libraryChunking(total, output.bytesPerSlot(blockBytes), threads), [&](std::size_t done, std::size_t all) {
            if (progress)
                progress(done, all, done == all ? LibraryPhase::Writing : LibraryPhase::Drawing);
        },
        pen);
    if (!drawing.error.empty())
        throw std::runtime_error(drawing.error);
    if (drawing.cancelled || cancel.load()) {
        outcome.status = Status::Cancelled;
        return;
    }
    outcome.missingCount = drawing.missingCount;
    outcome.firstMissing = drawing.firstMissing;
    outcome.perFont = drawing.perFont;
    // Before the files are ended: a compression or a font that is not wanted is not made.
    if (!drawing.stopped && job.strict && drawing.missingCount > 0) {
        outcome.status = Status::MissingGlyphs;
        return;
    }
    const bool ended = !drawing.stopped && output.end();
    if (ended && compressed && !compressed->made) {
        outcome.status = compressed->cancelled ? Status::Cancelled : Status::Failed;
        outcome.error = compressed->error;
        return;
    }
    if (ended && fontFile) {
        outcome.limit = fontFile->result();
        if (outcome.limit.limit != FontLimit::None && outcome.limit.limit != FontLimit::WriteFailed) {
            outcome.status = Status::Refused;
            outcome.error = outcome.limit.message;
            return;
        }
    }
    if (!ended) {
        outcome.error = files.commit(); // a write failed: the commit refuses and says why
        outcome.status = Status::WriteFailed;
        return;
    }
    if (compressed) {
        outcome.compressedBytes = compressed->bytes;
        outcome.rawBytes = compressed->rawBytes;
    }
    if (progress)
        progress(total, total, LibraryPhase::Writing);
    // The last moment a cancel is heard: from here on the set is put in place.
    if (cancel.load()) {
        outcome.status = Status::Cancelled;
        return;
    }
    outcome.error = files.commit();
    if (!outcome.error.empty()) {
        outcome.status = Status::WriteFailed;
        return;
    }
    for (const std::filesystem::path& path : paths) {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        outcome.files.push_back({path, ec ? 0 : size});
    }
    outcome.status = Status::Written;
}

} // namespace

bool libraryPrefixHasName(const std::filesystem::path& prefix)
{
    const std::filesystem::path name = prefix.filename();
    return !name.empty() && name != "." && name != "..";
}

FolderProblem libraryFolderProblem(const std::filesystem::path& prefix)
{
    FolderProblem problem{prefix.parent_path(), 0};
    if (problem.folder.empty())
        problem.folder = ".";
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(problem.folder, ec);
    if (ec)
        problem.error = ec.value();
    else if (!std::filesystem::is_directory(status))
        problem.error = ENOTDIR;
    else if (::access(problem.folder.c_str(), W_OK | X_OK) != 0)
        problem.error = errno;
    return problem;
}

LibraryOutcome buildLibrary(const LibraryJob& job, const std::atomic<bool>& cancel, const LibraryJobProgress& progress,
                            unsigned threads, const std::function<void(const LibraryOutcome&)>& settled)
{
    const auto started = std::chrono::steady_clock::now();
    LibraryOutcome outcome;
    outcome.slotCount = job.set.slotCount();
    outcome.characterCount = job.set.assignedCount();
    outcome.folder = job.prefix.parent_path().empty() ? std::filesystem::path(".") : job.prefix.parent_path();
    // Destroyed uncommitted, it leaves no temporary file and replaces nothing. It outlives the
    // job's steps: removing gigabytes of unplaced files takes a while, and comes after the
    // outcome is told.
    FileSet files;
    // Whatever goes wrong, the caller hears of it as an outcome.
    try {
        runJob(job, cancel, progress, threads, files, outcome);
    } catch (const std::bad_alloc&) {
        outcome.status = LibraryOutcome::Status::Failed;
        outcome.error = "out of memory";
    } catch (const std::exception& e) {
        outcome.status = LibraryOutcome::Status::Failed;
        outcome.error = e.what();
    } catch (...) {
        outcome.status = LibraryOutcome::Status::Failed;
        outcome.error = "unknown failure";
    }
    if (outcome.status != LibraryOutcome::Status::Written)
        outcome.files.clear();
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (settled)
        settled(outcome);
    return outcome;
}
