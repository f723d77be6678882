#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Replaces `path` with `content` through a temporary file in the same directory and a
// rename, so readers never see a half-written file and a failed write keeps the old one.
// Returns an empty string on success, else a message naming the file and the system's reason.
std::string writeFileAtomically(const std::filesystem::path& path, std::string_view content);

// Adds one file's error message (when there is one) to a list of them, one a line.
void appendError(std::string& errors, const std::string& error);

// The same replacement for content produced piece by piece, so a large file need not be
// held in memory whole. Nothing replaces `path` until commit() succeeds; a writer destroyed
// without a successful commit removes its temporary file and leaves `path` as it was.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Buffers and writes; after the first failure further pieces are ignored.
    void append(std::string_view piece);

    // Flushes and renames into place; call it once. Empty on success, else the message naming
    // the file and the first failure's reason.
    std::string commit();

private:
    bool flush();
    void writeRaw(const char* data, std::size_t size);
    void fail(int error);

    std::filesystem::path m_path;
    std::string m_tempName;
    std::string m_buffer;
    int m_fd = -1;
    int m_error = 0;
    bool m_committed = false;
};
