// `korvane-cli run`: the jobs of a job file, each run as its own command line would run it.
#include "cli/CliExit.h"
#include "cli/CliParser.h"
#include "cli/Commands.h"
#include "cli/Depfile.h"
#include "cli/DrawModule.h"

#include "core/GlyphWorkspace.h"
#include "core/JobFile.h"
#include "core/LibraryFiles.h"
#include "core/Numbers.h"
#include "core/ReadFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace cli {

std::string runUsage()
{
    return "usage: korvane-cli run FILE.korvane.json [JOB...] [options]\n"
           "  Runs the jobs of a job file in order (only those named JOB, when given), each\n"
           "  exactly as its command line would, and stops at the first that fails.\n"
           "  --dir DIR          relative output paths from DIR instead of the job file's folder\n"
           "  --list-outputs     print the files the jobs write, one a line, and run nothing\n"
           "  --depfile FILE     write FILE, a Make-style depfile naming the files written and\n"
           "                     every file and folder the jobs read\n"
           "  --threads N        threads for the jobs that draw on several (default: one a core)\n"
           "\n"
           "A job file holds {\"jobs\": [...]}; a job is one command with its options as fields\n"
           "named like the options without their dashes:\n"
           "  {\"jobs\": [{\"name\": \"hz\", \"command\": \"charset\", \"set\": \"scan:src\",\n"
           "             \"font-px\": 16, \"dots\": 16, \"format\": \"c51\", \"out\": \"gen/hz\"}]}\n"
           "Commands: generate (its TEXT is the field \"text\"), image and show (FILE is \"file\"),\n"
           "charset. Values are strings or numbers, flags true, a repeated option an array.\n"
           "Relative paths, also in list:, scan: and file: values, are taken from the job\n"
           "file's folder.\n"
           "\n"
           "Exit status: 0 success, 2 bad options or a job file that cannot be read or is\n"
           "wrong (the message names the job, the field and the line), else the status of the\n"
           "job that failed.\n";
}

namespace {

// The commands a job can be, in the order a message lists them.
const char* const kRunnable[] = {"generate", "image", "charset", "show"};

// A command's options, as the command itself declares them; nothing when the drawing
// commands cannot be loaded (said already).
std::optional<jobfile::Command> describe(const std::string& name)
{
    std::vector<DeclaredOption> options;
    if (name == "show") {
        OptionsProbe probe;
        std::string program = name;
        char* argv[] = {program.data(), nullptr};
        runShow(1, argv);
        options = probe.options;
    } else if (std::optional<std::vector<DeclaredOption>> drawn = drawModuleOptions(name)) {
        options = std::move(*drawn);
    } else {
        return std::nullopt;
    }
    jobfile::Command command;
    command.name = name;
    command.operand = jobfile::operandOf(name);
    for (const DeclaredOption& o : options)
        command.options.push_back({o.name, o.takesValue});
    return command;
}

bool flagSet(const jobfile::Job& job, std::string_view name)
{
    const jobfile::Field* f = job.find(name);
    return f && f->isFlag && f->flag;
}

// The files a job writes, relative to the folder it runs in or absolute.
std::vector<fs::path> outputsOf(const jobfile::Job& job, const jobfile::Folders& folders)
{
    std::vector<fs::path> paths;
    if (job.command == "image" && job.find("for")) {
        // An LVGL image is PREFIX.c and nothing else.
        paths = {jobfile::valueOf(job, "out", folders) + ".c"};
    } else if (job.command == "generate" || job.command == "image") {
        const fs::path dir = jobfile::valueOf(job, "dir", folders);
        paths = {dir / "dot.bin", dir / "abc1.txt"};
        if (job.command == "image" && jobfile::valueOf(job, "color", folders).starts_with("index"))
            paths.push_back(dir / "palette.bin");
        if (flagSet(job, "batch")) {
            paths.push_back(dir / (jobfile::valueOf(job, "format", folders) == "c51" ? "DotC.C" : "DotA.ASM"));
            paths.push_back(dir / "DotT.TXT");
        }
        if (job.command == "image" && flagSet(job, "frames"))
            paths.push_back(dir / "frames.txt");
    } else if (job.command == "charset") {
        std::optional<DataFormat> textForm;
        if (job.find("format"))
            textForm = jobfile::valueOf(job, "format", folders) == "c51" ? DataFormat::C51 : DataFormat::A51;
        LibraryForm form;
        if (job.find("for"))
            if (const FontTargetInfo* target = fontTargetNamed(jobfile::valueOf(job, "for", folders)))
                form.target = target->target;
        form.compress = flagSet(job, "compress");
        paths = libraryPaths(jobfile::valueOf(job, "out", folders), textForm, form);
    }
    // Reports a job is asked to write are its files too.
    for (const char* report : {"set-report", "font-report"})
        if (const std::string path = jobfile::valueOf(job, report, folders); !path.empty())
            paths.emplace_back(path);
    return paths;
}

// Every file and folder a job reads, as absolute paths.
std::vector<std::string> inputsOf(const jobfile::Job& job, const jobfile::Folders& jobFolders)
{
    const jobfile::Folders folders{jobFolders.jobFolder, {}};
    std::vector<std::string> inputs;
    for (const jobfile::Field& field : job.fields)
        if (jobfile::namesInputs(field.name))
            for (const jobfile::Scalar& value : field.values)
                addInputs(field.name, jobfile::withInputPaths(field.name, value.text, folders), inputs);
    return inputs;
}

// Runs korvane-cli itself with `args` in `folder`: the job gets a process of its own, as on
// the command line, so no setting of one job can reach the next. No shell is involved.
int runChild(const std::vector<std::string>& args, const fs::path& folder, std::string& failure)
{
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (std::string& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        failure = std::string("cannot start it: ") + std::strerror(errno);
        return ExitFailed;
    }
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0) {
            const char* reason = std::strerror(errno);
            std::fprintf(stderr, "korvane-cli run: cannot enter '%s': %s\n", folder.c_str(), reason);
            ::_exit(ExitUnwritable);
        }
        ::execv("/proc/self/exe", argv.data());
        std::fprintf(stderr, "korvane-cli run: cannot start korvane-cli: %s\n", std::strerror(errno));
        ::_exit(ExitFailed);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) {
            failure = std::string("lost it: ") + std::strerror(errno);
            return ExitFailed;
        }
    if (WIFSIGNALED(status)) {
        failure = std::string("it was ended by ") + ::strsignal(WTERMSIG(status));
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

std::string absoluteFolder(const fs::path& path, std::error_code& ec)
{
    const fs::path full = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return full.lexically_normal().string();
}

} // namespace

int runRun(int argc, char** argv)
{
    CliParser p("run", runUsage());
    p.option(QStringLiteral("dir"));
    p.option(QStringLiteral("depfile"));
    p.option(QStringLiteral("threads"));
    p.flag(QStringLiteral("list-outputs"));
    if (const std::optional<int> finished = p.parseOrFinish(argc, argv))
        return *finished;
    const std::vector<std::string> operands = p.operands();
    if (operands.empty()) {
        p.complain("no job file given", true);
        return ExitUsage;
    }
    std::optional<unsigned> threads;
    if (p.isSet("threads")) {
        threads = numbers::parseInRange<unsigned>(p.value("threads"), 1, 1024);
        if (!threads) {
            p.complain("--threads wants 1 to 1024, not '" + p.value("threads") + "'", true);
            return ExitUsage;
        }
    }
    if (p.isSet("dir") && p.value("dir").empty()) {
        p.complain("--dir wants a folder", true);
        return ExitUsage;
    }

    const std::string jobPath = operands.front();
    std::string text;
    if (const std::string error = readWholeFile(jobPath, text); !error.empty()) {
        p.complain(error);
        return ExitUsage;
    }
    std::vector<jobfile::Command> commands;
    std::vector<std::string> names;
    for (const char* name : kRunnable) {
        std::optional<jobfile::Command> command = describe(name);
        if (!command)
            return ExitFailed;
        commands.push_back(std::move(*command));
        names.push_back(name);
    }
    jobfile::ReadResult read = jobfile::read(text, names);
    if (!read.error.empty()) {
        p.complain(jobPath + ": " + read.error);
        return ExitUsage;
    }
    for (const jobfile::Job& job : read.jobs) {
        const auto command = std::find_if(commands.begin(), commands.end(),
                                          [&](const jobfile::Command& c) { return c.name == job.command; });
        if (const std::string error = jobfile::check(job, *command); !error.empty()) {
            p.complain(jobPath + ": " + error);
            return ExitUsage;
        }
    }

    // The jobs asked for, in the file's order.
    std::vector<const jobfile::Job*> chosen;
    for (const jobfile::Job& job : read.jobs)
        if (operands.size() == 1 || std::find(operands.begin() + 1, operands.end(), job.name) != operands.end())
            chosen.push_back(&job);
    for (auto name = operands.begin() + 1; name != operands.end(); ++name)
        if (std::none_of(read.jobs.begin(), read.jobs.end(), [&](const jobfile::Job& j) { return j.name == *name; })) {
            p.complain(jobPath + ": no job is named \"" + *name + "\"");
            return ExitUsage;
        }

    std::error_code ec;
    jobfile::Folders folders;
    folders.jobFolder = absoluteFolder(fs::path(jobPath).parent_path().empty() ? fs::path(".")
                                                                                : fs::path(jobPath).parent_path(), ec);
    folders.outputBase = p.isSet("dir") ? fs::path(absoluteFolder(p.value("dir"), ec)) : folders.jobFolder;
    if (ec) {
        p.complain("cannot find the folders of the job: " + ec.message());
        return ExitUsage;
    }

    if (p.isSet("list-outputs")) {
        std::string listing;
        for (const jobfile::Job* job : chosen)
            for (const fs::path& path : outputsOf(*job, folders))
                listing += (fs::path(folders.outputBase) / path).lexically_normal().string() + '\n';
        return p.writeOut(listing);
    }
    if (p.isSet("dir") && !fs::is_directory(folders.outputBase, ec)) {
        p.complain("--dir '" + p.value("dir") + "' is no folder");
        return ExitUnwritable;
    }

    std::vector<fs::path> written;
    std::vector<std::string> inputs;
    inputs.push_back(fs::absolute(jobPath, ec).lexically_normal().string());
    for (const jobfile::Job* job : chosen) {
        const auto command = std::find_if(commands.begin(), commands.end(),
                                          [&](const jobfile::Command& c) { return c.name == job->command; });
        std::vector<std::string> args = {"korvane-cli", job->command};
        for (std::string& a : jobfile::arguments(*job, *command, folders))
            args.push_back(std::move(a));
        const bool takesThreads = std::any_of(command->options.begin(), command->options.end(),
                                              [](const jobfile::Option& o) { return o.name == "threads"; });
        if (threads && takesThreads && !job->find("threads"))
            args.insert(args.begin() + 2, "--threads=" + std::to_string(*threads));
        std::string failure;
        const int status = runChild(args, folders.outputBase, failure);
        if (status != ExitOk) {
            p.complain(jobPath + ":" + std::to_string(job->line) + ": " + jobfile::label(*job) + " (" + job->command +
                       ") failed with exit status " + std::to_string(status) + (failure.empty() ? "" : ": " + failure));
            return status;
        }
        for (const fs::path& path : outputsOf(*job, folders))
            written.push_back(fs::path(folders.outputBase) / path);
        for (std::string& input : inputsOf(*job, folders))
            inputs.push_back(std::move(input));
    }
    if (p.isSet("depfile")) {
        if (const std::string error = writeDepfile(p.value("depfile"), written, inputs); !error.empty()) {
            p.complain(CliParser::oneLine(error));
            return ExitUnwritable;
        }
    }
    return ExitOk;
}

} // namespace cli
