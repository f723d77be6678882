#include "shell/StartOptions.h"

namespace {

// Qt's own options, which QApplication takes out of the arguments; those with a value take
// it from the next argument, a few also as "-option=value".
const QStringList kQtOptionsWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle", "session", "style", "stylesheet", "display", "geometry",
    "title",
};
const QStringList kQtOptionsWithEquals = {"style", "stylesheet", "qmljsdebugger"};
const QStringList kQtFlags = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

StartOptions failure(const QString& message)
{
    StartOptions o;
    o.action = StartOptions::Action::Error;
    o.error = message;
    return o;
}

} // namespace

StartOptions parseStartArguments(const QStringList& arguments)
{
    StartOptions options;
    QStringList files;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (optionsEnded || !arg.startsWith(u'-')) {
            files << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options.action = StartOptions::Action::Help;
            return options;
        }
        if (arg == QLatin1String("--version")) {
            options.action = StartOptions::Action::Version;
            return options;
        }
        if (arg == QLatin1String("--lang") || arg.startsWith(QLatin1String("--lang="))) {
            QString value;
            if (arg.contains(u'='))
                value = arg.section(u'=', 1);
            else if (++i < arguments.size())
                value = arguments[i];
            else
                return failure(QStringLiteral("option --lang needs a value: en or zh"));
            if (value == QLatin1String("en"))
                options.language = InterfaceLanguage::English;
            else if (value == QLatin1String("zh"))
                options.language = InterfaceLanguage::Chinese;
            else
                return failure(QStringLiteral("--lang takes en or zh, not '%1'").arg(value));
            continue;
        }
        // Qt reads its options with one dash or two.
        const QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
        const QString key = name.section(u'=', 0, 0);
        if (name.contains(u'=') && kQtOptionsWithEquals.contains(key))
            continue;
        if (kQtFlags.contains(name))
            continue;
        if (kQtOptionsWithValue.contains(name)) {
            if (++i >= arguments.size())
                return failure(QStringLiteral("option %1 needs a value").arg(arg));
            continue;
        }
        return failure(QStringLiteral("unknown option %1").arg(arg));
    }
    if (files.size() > 1)
        return failure(QStringLiteral("one file name at most, got %1").arg(files.size()));
    if (!files.isEmpty())
        options.file = files.front();
    return options;
}

QString startUsageText()
{
    return QStringLiteral(
        "Usage: korvane [OPTION]... [FILE]\n"
        "Turns Chinese (GBK) text into dot-matrix data for small displays: the window.\n"
        "\n"
        "  FILE        names the document (nothing is read from it)\n"
        "  --lang en|zh  the window's language, English or Chinese; without it the\n"
        "                system's: Chinese for zh_*, C and POSIX, English for the others\n"
        "  -h, --help  show this help and exit\n"
        "  --version   show the version and exit\n"
        "  --          ends the options: what follows is a file name\n"
        "\n"
        "Qt's own options (-platform, -style, -display, -reverse, ...) are taken as well.\n"
        "Text files are loaded with File > Import Text… (文件 > 导入文本…) or by dropping them\n"
        "on the text pane.\n"
        "Scripts and build systems use korvane-cli.\n"
        "\n"
        "Exit status: 0 when the window was closed, --help or --version; 2 for an unknown\n"
        "option, a --lang other than en or zh, or more than one FILE.\n");
}

QString startVersionText()
{
    return QStringLiteral("korvane " KORVANE_VERSION "\n");
}
