#pragma once

#include <filesystem>
#include <string>

// Replaces `path` with `content` through a temporary file in the same directory and a
// rename, so readers never see a half-written file and a failed write keeps the old one.
// Returns an empty string on success, else a message naming the file and the system's reason.
std::string writeFileAtomically(const std::filesystem::path& path, const std::string& content);
