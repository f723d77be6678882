// korvane-cli: the program's generation and serial sending for scripts and build systems.
#include "comm/CliSend.h"
#include "core/TempFiles.h"
#include "views/CliGenerate.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {
const char kUsage[] =
    "usage: korvane-cli COMMAND [options]\n"
    "\n"
    "commands:\n"
    "  generate [options] TEXT     dot data for TEXT, as the window generates it\n"
    "  send FILE [options]         send FILE over a serial port\n"
    "\n"
    "Run 'korvane-cli COMMAND --help' for the options of a command.\n";

QtMessageHandler g_qtHandler = nullptr;

// Standard error carries this program's own one-line messages, which scripts read. Qt's
// debug, info and warning notes (such as the one about XDG_RUNTIME_DIR on servers and CI
// runners) say nothing about the command's result, so only critical and fatal ones pass.
void keepQtNotesOffStderr(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        g_qtHandler(type, context, message);
}
} // namespace

int main(int argc, char** argv)
{
    tempfiles::cleanUpOnSignals();
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    // The command line never shows a window: render offscreen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_qtHandler = qInstallMessageHandler(keepQtNotesOffStderr);
    // Qt would take arguments such as --reverse or -style for itself; the commands parse
    // all of theirs.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    if (std::strcmp(argv[1], "generate") == 0)
        return runCliGenerate(argc - 1, argv + 1);
    if (std::strcmp(argv[1], "send") == 0)
        return runCliSend(argc - 1, argv + 1);

    std::fprintf(stderr, "korvane-cli: unknown command '%s'\n", argv[1]);
    std::fputs(kUsage, stderr);
    return 2;
}
