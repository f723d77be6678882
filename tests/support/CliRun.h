#pragma once

// Runs the built korvane-cli as the tests see it: arguments, current folder, standard input
// and environment given, exit status and both outputs read back as text. A command that
// has not ended within the time allowed counts as exit status -1. The file helpers come
// along, as nearly every such test reads what the command wrote.

#include "tests/support/QtFiles.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

struct CliOptions {
    QString folder;                         // the current folder; the test's own if empty
    std::optional<QByteArray> input;        // written to standard input, which is then closed
    std::optional<QProcessEnvironment> env; // the test's own if not given
    bool withoutRuntimeDir = false;         // as on servers and CI runners: no XDG_RUNTIME_DIR
    int timeoutMs = 60000;
};

// korvane-cli beside the test program.
QString korvaneCli();

CliRun runCli(const QStringList& args, const CliOptions& options = {});
