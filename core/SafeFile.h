#pragma once

#include "core/FolderLock.h"
#include "core/ScopedFd.h"
#include "core/TempFiles.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

// One file of a FileSet: its new content goes to a temporary file in the same directory.
class StagedFile {
public:
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Buffers and writes; after the first failure further pieces are ignored.
    void append(std::string_view piece);
    // Whether a write has failed already: a long writer stops early instead of producing
    // what the commit will refuse.
    bool failed() const { return m_error != 0; }
    // Starts sending what was written so far to the disk, without waiting. A file of
    // gigabytes written in one go calls it now and then, so that its commit finds little
    // left to send.
    void startWriteback();

private:
    friend class FileSet;
    enum class Placed { No, Exchanged, Created, Replaced };

    // `looked`: what lstat() gave for `path` a moment ago, when it was looked at already.
    StagedFile(std::filesystem::path path, std::filesystem::path shown, bool direct, int sameAs, bool inMemory,
               const struct stat* looked = nullptr);
    void createTemporary(const struct stat* looked);
    void openDirect(int sameAs);
    bool lockTemporary(struct stat& created);
    bool flush();
    void writeRaw(const char* data, std::size_t size);
    void fail(int error);
    void finish();
    void openOld();
    bool matchesOld(const char* data, std::size_t size);
    void stopComparing(int fd);
    void inspectTarget();
    bool place();
    void unplace();
    void discard();
    std::string message() const;

    std::filesystem::path m_path;  // where the content goes: links followed
    std::filesystem::path m_shown; // the name the caller gave, for messages
    std::string m_tempPath; // empty until the temporary file exists
    tempfiles::Registration m_registration;
    std::string m_buffer;
    ScopedFd m_fd;
    // Holds the temporary file's flock() from the write descriptor's close to the rename, so
    // no sweep takes the file for a dead writer's in between.
    ScopedFd m_lock;
    int m_error = 0;
    bool m_inMemory = false;
    bool m_direct = false; // written in place: not a regular file, so never renamed over
    bool m_locked = false;
    bool m_targetExists = false;
    // While the new content is the old file's so far, it is compared rather than written: the
    // old file (its descriptor and status when opened), how many bytes match, and a buffer to
    // read it into.
    ScopedFd m_old;
    struct stat m_oldStatus {};
    std::uint64_t m_matched = 0;
    std::unique_ptr<char[]> m_oldPiece;
    bool m_unchanged = false; // the target already holds this content: it is left alone
    Placed m_placed = Placed::No;
};

// Output files replaced together. Each file is written whole to a temporary file first; only
// when all of them are complete are they renamed into place, one right after another, with
// nothing but the renames in between. When any of them cannot be written or put in place,
// none is replaced and every temporary file is removed. A set that is destroyed without a
// commit replaces nothing.
//
// The renames happen under the lock of every folder the set writes into (FolderLock), so the
// sets of two runs writing into one folder never mix: the files are all of one run or all of
// the other.
//
// A link is followed: the file it leads to is replaced (or made, when it does not exist yet)
// and the link stays. What is neither a regular file nor a folder (a terminal, a pipe, a
// device, /dev/stdout leading to one) cannot be replaced without losing what it is: it is
// written to in place as the content comes, with no temporary file and no rename, so it is
// not held back with the rest of the set; so is a file that a link shows to be the process's
// standard output or error, through that descriptor. A replaced regular file's permissions are
// kept. A regular file that already holds exactly the new content is not replaced at all: its
// modification time stays, so a build system sees that nothing changed and rebuilds nothing
// that depends on it.
//
// The first file a process writes into a folder also removes the temporary files that killed
// writers left there (tempfiles::visitFolder). Not thread-safe: one set is written by one
// thread; sets on different threads are kept apart like those of different runs.
class FileSet {
public:
    FileSet() = default;
    ~FileSet() = default;
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;

    // Starts the new content of `path`. The file stays valid as long as the set.
    StagedFile& add(std::filesystem::path path);

    // Puts every file in place, or none; call it once, after every add(). Empty on success,
    // else one line per file that failed, naming it and the system's reason, or the folder
    // whose lock could not be had.
    std::string commit();

    // How long commit() waits for a folder that another run is replacing files in.
    void setLockWait(std::chrono::milliseconds wait) { m_lockWait = wait; }
    // Called after every rename but the last, with the folders locked: tests hold a set there.
    void setBetweenRenames(std::function<void()> hook) { m_betweenRenames = std::move(hook); }

private:
    std::vector<std::unique_ptr<StagedFile>> m_files;
    std::chrono::milliseconds m_lockWait = FolderLock::kDefaultWait;
    std::function<void()> m_betweenRenames;
};

// Replaces `path` with `content` as a set of one.
std::string writeFileAtomically(const std::filesystem::path& path, std::string_view content);

// Adds one file's error message (when there is one) to a list of them, one a line.
void appendError(std::string& errors, const std::string& error);
