#include "core/Charset.h"

namespace charset {

std::vector<std::string> scanRootsOf(const std::string& setName)
{
    std::vector<std::string> roots;
    for (std::size_t start = 5;;) {
        const std::size_t comma = setName.find(',', start);
        roots.push_back(setName.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return roots;
}

Inputs inputsOf(const std::string& setName)
{
    Inputs inputs;
    if (setName.starts_with("list:") && setName.size() > 5) {
        inputs.files.push_back(setName.substr(5));
    } else if (setName.starts_with("scan:")) {
        sourcescan::Inputs scanned = sourcescan::inputsOf(scanRootsOf(setName));
        inputs.folders = std::move(scanned.folders);
        inputs.files = std::move(scanned.files);
    }
    return inputs;
}

} // namespace charset
