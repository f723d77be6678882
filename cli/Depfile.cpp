#include "cli/Depfile.h"

#include "core/Charset.h"
#include "core/SafeFile.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace cli {

void addInputs(std::string_view option, const std::string& value, std::vector<std::string>& inputs)
{
    if (value.empty())
        return;
    const std::size_t before = inputs.size();
    if (option == "set") {
        charset::Inputs read = charset::inputsOf(value);
        inputs.insert(inputs.end(), read.folders.begin(), read.folders.end());
        inputs.insert(inputs.end(), read.files.begin(), read.files.end());
    } else if (option == "fonts") {
        if (value.starts_with("file:") && value.size() > 5)
            inputs.push_back(value.substr(5));
    } else if (option == "text-file") {
        if (value != "-")
            inputs.push_back(value);
    } else if (option == "font-file" || option == "file" || option == "palette") {
        inputs.push_back(value);
    }
    // A face of a font collection is PATH#N: the file is PATH.
    if ((option == "font-file" || option == "fonts") && inputs.size() > before) {
        std::string& path = inputs.back();
        const std::size_t hash = path.rfind('#');
        if (hash != std::string::npos && hash + 1 < path.size() &&
            path.find_first_not_of("0123456789", hash + 1) == std::string::npos && !std::filesystem::exists(path))
            path.erase(hash);
    }
}

namespace {

std::string escaped(const std::string& path)
{
    std::string out;
    for (const char c : path) {
        if (c == ' ' || c == '#')
            out += '\\';
        else if (c == '$')
            out += '$';
        out += c;
    }
    return out;
}

std::string absolutePath(const fs::path& path)
{
    std::error_code ec;
    const fs::path full = fs::absolute(path, ec);
    return (ec ? path : full).lexically_normal().string();
}

} // namespace

std::string writeDepfile(const fs::path& depfile, const std::vector<fs::path>& targets,
                         const std::vector<std::string>& inputs)
{
    std::string text;
    for (const fs::path& target : targets)
        text += (text.empty() ? "" : " ") + escaped(absolutePath(target));
    text += ':';
    std::vector<std::string> seen;
    for (const std::string& input : inputs) {
        std::string path = absolutePath(input);
        // A folder's own name, without the slash a user may have written after it.
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        if (std::find(seen.begin(), seen.end(), path) != seen.end())
            continue;
        if (path.find('\n') != std::string::npos)
            return "cannot name '" + path + "' in a depfile: it holds a line break";
        seen.push_back(path);
        text += " \\\n  " + escaped(path);
    }
    text += '\n';
    return writeFileAtomically(depfile, text);
}

} // namespace cli
