#pragma once

// Runs korvane-cli with arguments as bytes, which QProcess cannot do (it passes QStrings as
// UTF-8): file names in GBK, a current folder deleted under the command, standard output on
// /dev/full. Output goes through files, so nothing can fill a pipe; a command that has not
// ended after a minute is killed and reported as exit status -1.

#include <QCoreApplication>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

struct RawRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

struct RawRunOptions {
    std::string folder;                   // the current folder of the command
    bool removeFolder = false;            // ... deleted once the command stands in it
    std::string input = "/dev/null";      // standard input
    std::string output;                   // standard output, instead of a file read back
};

inline std::string rawCliPath()
{
    return QCoreApplication::applicationDirPath().toStdString() + "/korvane-cli";
}

inline std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `scratch`: a folder for the captured output.
inline RawRun runCliRaw(const std::vector<std::string>& args, const RawRunOptions& o, const std::string& scratch)
{
    const std::string program = rawCliPath();
    const std::string outPath = o.output.empty() ? scratch + "/.stdout" : o.output;
    const std::string errPath = scratch + "/.stderr";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        if (!o.folder.empty() && ::chdir(o.folder.c_str()) != 0)
            ::_exit(120);
        if (o.removeFolder && ::rmdir(o.folder.c_str()) != 0)
            ::_exit(121);
        const int in = ::open(o.input.c_str(), O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0)
            ::_exit(122);
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        // As on servers and CI runners, where Qt notes the missing runtime folder.
        ::unsetenv("XDG_RUNTIME_DIR");
        ::execv(program.c_str(), argv.data());
        ::_exit(123);
    }
    RawRun run;
    if (child < 0)
        return run;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (o.output.empty())
        run.out = slurp(outPath);
    run.err = slurp(errPath);
    return run;
}
