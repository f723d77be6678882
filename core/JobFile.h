#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Job files (*.korvane.json): commands of korvane-cli written down once, run by a build.
//
//   {"jobs": [
//     {"name": "hz", "command": "charset", "set": "scan:src", "font-px": 12, "dots": "12x12",
//      "format": "c51", "out": "gen/hz"}
//   ]}
//
// A job is one command; its fields are named like the command's options without their
// dashes. Values are strings or numbers, flags `true` (`false`: left out), a repeated option
// an array. The command's operand is the field "text" (generate) or "file" (image, show).
// The model knows no command's options: they come from the command itself, so an option
// added to a command works in job files at once. What it does know is which options name
// files, because relative paths in a job are taken from the job file's folder.
namespace jobfile {

struct Scalar {
    std::string text; // a number as written
    bool number = false;
};

struct Field {
    std::string name;
    std::size_t line = 0;
    bool isFlag = false;        // given as true or false
    bool flag = false;
    bool isArray = false;       // given as an array (of strings and numbers)
    std::vector<Scalar> values; // one unless an array
};

struct Job {
    std::size_t index = 0; // from 1, in the file
    std::size_t line = 0;  // of the job's '{'
    std::string name;      // "" without one
    std::string command;
    std::size_t commandLine = 0;
    std::vector<Field> fields; // every other field, in the order written

    const Field* find(std::string_view field) const;
};

// "job 2 (\"hz\")" or "job 2", for messages.
std::string label(const Job& job);

struct ReadResult {
    std::vector<Job> jobs;
    std::string error; // "line 4: ..." naming the job and the field where there is one
};

// The file's structure and types: an object holding a non-empty array "jobs" of objects,
// each with a string "command" among `commands`, an optional string "name" (unique), and
// fields of the types above. Nothing is checked against a command's options here.
ReadResult read(std::string_view text, const std::vector<std::string>& commands);

// An option as a command's parser declares it.
struct Option {
    std::string name;
    bool takesValue = false;
};

struct Command {
    std::string name;
    std::vector<Option> options;
    std::string operand; // the field of its positional argument, or ""
};

// The operand field of a command: "text" for generate, "file" for image and show.
std::string operandOf(std::string_view command);
// The fields without which a command cannot run ("set" and "out" for charset, ...); one of
// a group of alternatives is enough ("text" or "text-file").
std::vector<std::vector<std::string>> requiredFields(std::string_view command);

// Checks a job's fields against its command: every field an option or the operand, a flag
// given as true or false, a value as a string, a number or an array of them, the required
// fields present. Empty when sound, else "line N: JOB: ..." naming the field.
std::string check(const Job& job, const Command& command);

// Where relative paths go. A job runs in `outputBase` (the job file's folder, or the folder
// given with run --dir): output paths stay as written, so they land there; relative input
// paths are rewritten to name, from there, the file in `jobFolder`. Both are absolute; an
// empty output base makes input paths absolute.
struct Folders {
    std::filesystem::path jobFolder;
    std::filesystem::path outputBase;
};

// Names a relative input path of a job from the output base; absolute paths as they are.
std::string inputPath(const std::string& path, const Folders& folders);

// Whether the field names files the command reads ("text-file", "font-file", "file",
// "palette") or a set or fonts that may (list:FILE, scan:PATH[,PATH...], file:FONT).
bool namesInputs(std::string_view field);

// A field's value with its input paths rewritten by inputPath: plain paths, "list:F",
// "scan:A,B" and "file:F"; other values as they are.
std::string withInputPaths(std::string_view field, const std::string& value, const Folders& folders);

// The command line of a checked job, without the program and command names: an option per
// value (--name=value, so a value starting with a dash stays a value), a flag once, then
// "--" and the operand.
std::vector<std::string> arguments(const Job& job, const Command& command, const Folders& folders);

// The last value of a field after rewriting (what the command will see), or "".
std::string valueOf(const Job& job, std::string_view field, const Folders& folders);

// A job file of one job, as the window saves its settings: two-space indents, one field a
// line, digits-only values as numbers.
std::string write(const Job& job);

} // namespace jobfile
