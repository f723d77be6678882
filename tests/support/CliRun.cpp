#include "tests/support/CliRun.h"

#include <QCoreApplication>
#include <QProcess>

QString korvaneCli()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/korvane-cli");
}

CliRun runCli(const QStringList& args, const CliOptions& options)
{
    QProcess p;
    if (options.env || options.withoutRuntimeDir) {
        QProcessEnvironment env = options.env.value_or(QProcessEnvironment::systemEnvironment());
        if (options.withoutRuntimeDir)
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        p.setProcessEnvironment(env);
    }
    if (!options.folder.isEmpty())
        p.setWorkingDirectory(options.folder);
    p.start(korvaneCli(), args);
    if (options.input) {
        p.write(*options.input);
        p.closeWriteChannel();
    }
    if (!p.waitForFinished(options.timeoutMs))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
