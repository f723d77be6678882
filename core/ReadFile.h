#pragma once

#include <string>

// Reads the whole of `path` into `out`; "-" reads standard input to its end. Returns an
// empty string on success, else "cannot read 'PATH': reason" with the system's reason, also
// for a directory or a file whose reading fails midway (out is then left empty).
std::string readWholeFile(const std::string& path, std::string& out);
