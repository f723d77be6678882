#include "core/JobFile.h"

#include "core/Json.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace jobfile {

const Field* Job::find(std::string_view field) const
{
    for (const Field& f : fields)
        if (f.name == field)
            return &f;
    return nullptr;
}

std::string label(const Job& job)
{
    std::string text = "job " + std::to_string(job.index);
    if (!job.name.empty())
        text += " (\"" + job.name + "\")";
    return text;
}

namespace {

std::string at(std::size_t line)
{
    return "line " + std::to_string(line) + ": ";
}

std::string joined(const std::vector<std::string>& words)
{
    std::string text;
    for (std::size_t k = 0; k < words.size(); ++k)
        text += (k == 0 ? "" : k + 1 == words.size() ? " or " : ", ") + words[k];
    return text;
}

// A field's value: true or false, a string or number, or an array of strings and numbers.
std::string readField(const json::Member& member, Field& field)
{
    const json::Value& v = *member.value;
    field.name = member.key;
    field.line = member.line;
    const auto scalar = [](const json::Value& item, Scalar& out) {
        if (item.type != json::Value::Type::String && item.type != json::Value::Type::Number)
            return false;
        out = {item.text, item.type == json::Value::Type::Number};
        return true;
    };
    switch (v.type) {
    case json::Value::Type::Bool:
        field.isFlag = true;
        field.flag = v.boolean;
        return {};
    case json::Value::Type::String:
    case json::Value::Type::Number:
        field.values.emplace_back();
        scalar(v, field.values.back());
        return {};
    case json::Value::Type::Array:
        field.isArray = true;
        for (const json::Value& item : v.items) {
            field.values.emplace_back();
            if (!scalar(item, field.values.back()))
                return at(item.line) + "\"" + field.name + "\" holds " + json::typeName(item.type) +
                       ": its items are strings or numbers";
        }
        return {};
    case json::Value::Type::Null:
    case json::Value::Type::Object:
        break;
    }
    return at(member.line) + "\"" + field.name + "\" is " + json::typeName(v.type) +
           ": a field is a string, a number, true, false or an array";
}

std::string readJob(const json::Value& v, std::size_t index, const std::vector<std::string>& commands, Job& job)
{
    job.index = index;
    job.line = v.line;
    const std::string where = "job " + std::to_string(index);
    if (v.type != json::Value::Type::Object)
        return at(v.line) + where + " is " + json::typeName(v.type) + ", not an object";
    // The name first, so that every other message can use it.
    if (const json::Member* name = v.find("name")) {
        if (name->value->type != json::Value::Type::String || name->value->text.empty())
            return at(name->line) + where + ": \"name\" wants a non-empty string";
        job.name = name->value->text;
    }
    const json::Member* command = v.find("command");
    if (!command)
        return at(v.line) + label(job) + ": the field \"command\" is missing (" + joined(commands) + ")";
    if (command->value->type != json::Value::Type::String)
        return at(command->line) + label(job) + ": \"command\" wants a string (" + joined(commands) + ")";
    job.command = command->value->text;
    job.commandLine = command->line;
    if (std::find(commands.begin(), commands.end(), job.command) == commands.end())
        return at(command->line) + label(job) + ": \"command\" is \"" + job.command + "\", not " + joined(commands);
    for (const json::Member& member : v.members) {
        if (member.key == "name" || member.key == "command")
            continue;
        Field field;
        if (std::string error = readField(member, field); !error.empty())
            return error.insert(error.find(": ") + 2, label(job) + ": ");
        job.fields.push_back(std::move(field));
    }
    return {};
}

} // namespace

ReadResult read(std::string_view text, const std::vector<std::string>& commands)
{
    ReadResult result;
    json::ParseResult parsed = json::parse(text);
    if (!parsed.error.empty()) {
        result.error = parsed.error;
        return result;
    }
    const json::Value& top = parsed.value;
    if (top.type != json::Value::Type::Object) {
        result.error = at(top.line) + "a job file is an object with a \"jobs\" array";
        return result;
    }
    for (const json::Member& member : top.members)
        if (member.key != "jobs") {
            result.error = at(member.line) + "unknown field \"" + member.key + "\": a job file holds \"jobs\" only";
            return result;
        }
    const json::Member* jobs = top.find("jobs");
    if (!jobs) {
        result.error = at(top.line) + "the field \"jobs\" is missing";
        return result;
    }
    if (jobs->value->type != json::Value::Type::Array || jobs->value->items.empty()) {
        result.error = at(jobs->line) + "\"jobs\" wants an array of one or more jobs";
        return result;
    }
    for (const json::Value& item : jobs->value->items) {
        Job job;
        if (std::string error = readJob(item, result.jobs.size() + 1, commands, job); !error.empty()) {
            result = {};
            result.error = std::move(error);
            return result;
        }
        for (const Job& earlier : result.jobs)
            if (!job.name.empty() && earlier.name == job.name) {
                std::string error = at(job.line) + label(job) + ": the name is that of " + label(earlier) + " too";
                result = {};
                result.error = std::move(error);
                return result;
            }
        result.jobs.push_back(std::move(job));
    }
    return result;
}

std::string operandOf(std::string_view command)
{
    if (command == "generate")
        return "text";
    if (command == "image" || command == "show")
        return "file";
    return {};
}

std::vector<std::vector<std::string>> requiredFields(std::string_view command)
{
    if (command == "generate")
        return {{"text", "text-file"}};
    if (command == "image" || command == "show")
        return {{"file"}};
    if (command == "charset")
        return {{"set"}, {"out"}};
    return {};
}

std::string check(const Job& job, const Command& command)
{
    const std::string who = label(job) + ": ";
    for (const Field& field : job.fields) {
        const std::string head = at(field.line) + who + "\"" + field.name + "\"";
        if (!command.operand.empty() && field.name == command.operand) {
            if (field.isFlag || field.isArray)
                return head + " wants a string";
            continue;
        }
        const auto declared = [&](std::string_view name) {
            return std::find_if(command.options.begin(), command.options.end(),
                                [&](const Option& o) { return o.name == name && o.takesValue; }) != command.options.end();
        };
        // The ordered font chain, given on the command line as --font and --font-file in turn.
        if (field.name == "fonts" && !declared("fonts") && declared("font") && declared("font-file")) {
            if (field.isFlag)
                return head + " wants an array of file:PATH and family:NAME";
            for (const Scalar& item : field.values)
                if (!item.text.starts_with("file:") && !item.text.starts_with("family:"))
                    return head + " holds '" + item.text + "': a font is file:PATH or family:NAME";
            continue;
        }
        const auto option = std::find_if(command.options.begin(), command.options.end(),
                                         [&](const Option& o) { return o.name == field.name; });
        if (option == command.options.end() || option->name == "help")
            return at(field.line) + who + "unknown field \"" + field.name + "\": " + job.command +
                   " has no option --" + field.name;
        if (option->takesValue && field.isFlag)
            return head + " wants a value (a string or a number), not true or false";
        if (!option->takesValue && !field.isFlag)
            return head + " is a flag: write true or false";
    }
    for (const std::vector<std::string>& group : requiredFields(job.command)) {
        const bool given = std::any_of(group.begin(), group.end(), [&](const std::string& name) {
            const Field* f = job.find(name);
            return f && !f->values.empty();
        });
        if (!given) {
            std::vector<std::string> quoted;
            for (const std::string& name : group)
                quoted.push_back("\"" + name + "\"");
            return at(job.line) + who + "the field " + joined(quoted) + " is missing";
        }
    }
    return {};
}

std::string inputPath(const std::string& path, const Folders& folders)
{
    if (path.empty() || fs::path(path).is_absolute() || folders.jobFolder == folders.outputBase)
        return path;
    if (folders.outputBase.empty())
        return (folders.jobFolder / path).lexically_normal().string();
    const fs::path full = (folders.jobFolder / path).lexically_normal();
    fs::path relative = full.lexically_relative(folders.outputBase);
    if (relative.empty())
        return full.string();
    std::string text = relative.string();
    // "src/" stays a folder's name.
    if (path.back() == '/' && (text.empty() || text.back() != '/'))
        text += '/';
    return text;
}

bool namesInputs(std::string_view field)
{
    return field == "text-file" || field == "font-file" || field == "file" || field == "palette" || field == "set" ||
           field == "fonts";
}

std::string withInputPaths(std::string_view field, const std::string& value, const Folders& folders)
{
    if (!namesInputs(field))
        return value;
    if (field == "text-file")
        return value == "-" ? value : inputPath(value, folders);
    if (field == "font-file" || field == "file" || field == "palette")
        return inputPath(value, folders);
    if (field == "fonts")
        return value.starts_with("file:") ? "file:" + inputPath(value.substr(5), folders) : value;
    // set
    if (value.starts_with("list:"))
        return "list:" + inputPath(value.substr(5), folders);
    if (value.starts_with("scan:")) {
        std::string out = "scan:";
        std::size_t start = 5;
        for (;;) {
            const std::size_t comma = value.find(',', start);
            out += inputPath(value.substr(start, comma - start), folders);
            if (comma == std::string::npos)
                break;
            out += ',';
            start = comma + 1;
        }
        return out;
    }
    return value;
}

std::vector<std::string> arguments(const Job& job, const Command& command, const Folders& folders)
{
    std::vector<std::string> args;
    const Field* operand = nullptr;
    for (const Field& field : job.fields) {
        if (!command.operand.empty() && field.name == command.operand) {
            operand = &field;
            continue;
        }
        if (field.isFlag) {
            if (field.flag)
                args.push_back("--" + field.name);
            continue;
        }
        const bool chain = field.name == "fonts" &&
                           std::none_of(command.options.begin(), command.options.end(),
                                        [](const Option& o) { return o.name == "fonts"; });
        for (const Scalar& value : field.values) {
            if (chain && value.text.starts_with("file:"))
                args.push_back("--font-file=" + inputPath(value.text.substr(5), folders));
            else if (chain && value.text.starts_with("family:"))
                args.push_back("--font=" + value.text.substr(7));
            else
                args.push_back("--" + field.name + "=" + withInputPaths(field.name, value.text, folders));
        }
    }
    if (operand && !operand->values.empty()) {
        args.push_back("--");
        args.push_back(withInputPaths(operand->name, operand->values.front().text, folders));
    }
    return args;
}

std::string valueOf(const Job& job, std::string_view field, const Folders& folders)
{
    const Field* f = job.find(field);
    if (!f || f->values.empty())
        return {};
    return withInputPaths(field, f->values.back().text, folders);
}

namespace {

void appendString(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if ((unsigned char)c < 0x20) {
                static const char digits[] = "0123456789abcdef";
                out += "\\u00";
                out += digits[(unsigned char)c >> 4];
                out += digits[c & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void appendScalar(std::string& out, const Scalar& value)
{
    if (value.number)
        out += value.text;
    else
        appendString(out, value.text);
}

} // namespace

std::string write(const Job& job)
{
    std::string out = "{\n  \"jobs\": [\n    {\n";
    std::vector<std::string> lines;
    if (!job.name.empty()) {
        std::string line = "      \"name\": ";
        appendString(line, job.name);
        lines.push_back(std::move(line));
    }
    {
        std::string line = "      \"command\": ";
        appendString(line, job.command);
        lines.push_back(std::move(line));
    }
    for (const Field& field : job.fields) {
        std::string line = "      ";
        appendString(line, field.name);
        line += ": ";
        if (field.isFlag) {
            line += field.flag ? "true" : "false";
        } else if (field.isArray || field.values.size() != 1) {
            line += '[';
            for (std::size_t k = 0; k < field.values.size(); ++k) {
                if (k > 0)
                    line += ", ";
                appendScalar(line, field.values[k]);
            }
            line += ']';
        } else {
            appendScalar(line, field.values.front());
        }
        lines.push_back(std::move(line));
    }
    for (std::size_t k = 0; k < lines.size(); ++k)
        out += lines[k] + (k + 1 < lines.size() ? ",\n" : "\n");
    out += "    }\n  ]\n}\n";
    return out;
}

} // namespace jobfile
