// `korvane-cli run`: job files run by the real program, compared with the command lines they
// stand for.
#include <QCryptographicHash>
#include "tests/support/CliRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every file below `dir` with its content's hash, by relative path; hidden files too, but not
// the output folders' lock files, which stay by design.
QMap<QString, QByteArray> hashes(const QString& dir)
{
    QMap<QString, QByteArray> result;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() == QLatin1String(".korvane.lock"))
            continue;
        result[QDir(dir).relativeFilePath(path)] =
            QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha256).toHex();
    }
    return result;
}

QStringList names(const QString& dir)
{
    QStringList list = QDir(dir).entryList(QDir::Files);
    list.sort();
    return list;
}

// Two jobs: a library of the characters of the sources under src, and a generation.
const char kJobs[] = R"({
  "jobs": [
    {"name": "hz", "command": "charset", "set": "scan:src", "font": "Unifont", "font-px": 16,
     "dots": "16", "scan": "page", "format": "c51", "comments": true, "out": "gen/hz"},
    {"name": "title", "command": "generate", "text": "中文", "font": "Unifont", "font-px": 16,
     "dots": 16, "batch": true, "format": "c51", "array": "title", "dir": "gen"}
  ]
}
)";

} // namespace

class CliRunTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void jobsWriteWhatTheirCommandLinesWrite();
    void theFirstFailingJobEndsTheRunWithItsStatus();
    void badJobFilesExitTwoNamingJobFieldAndLine_data();
    void badJobFilesExitTwoNamingJobFieldAndLine();
    void outputsGoToDirInputsStayWithTheJobFile();
    void depfileNamesTheOutputsAndEveryInput();
    void sameBytesWhateverThreadsLocaleZoneAndFolder();
    void namedJobsRunAlone();
    void aFontChainIsGivenInItsOrder();
    void pictureJobsListTheFilesTheyWriteAndReadTheirPalette();

private:
    CliRun run(const QStringList& args, const QString& cwd = {}, const QProcessEnvironment& env = {});
    QString path(const QString& name) const { return m_dir.filePath(name); }
    void makeProject(const QString& root);

    QTemporaryDir m_dir;
};

void CliRunTest::init()
{
    emptyFolder(m_dir.path());
}

CliRun CliRunTest::run(const QStringList& args, const QString& cwd, const QProcessEnvironment& env)
{
    CliOptions options{.folder = cwd.isEmpty() ? m_dir.path() : cwd, .timeoutMs = 120000};
    if (!env.isEmpty())
        options.env = env;
    return runCli(args, options);
}

void CliRunTest::makeProject(const QString& root)
{
    writeAll(root + "/src/main.c", "#include \"hz.h\"\nconst char *title = \"温度 25℃\";\n");
    writeAll(root + "/src/ui/menu.c", "const char *items[] = {\"设置\", \"返回\"};\n");
    writeAll(root + "/jobs.korvane.json", kJobs);
    QDir().mkpath(root + "/gen");
}

void CliRunTest::jobsWriteWhatTheirCommandLinesWrite()
{
    makeProject(path("a"));
    const CliRun r = run({"run", "jobs.korvane.json"}, path("a"));
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);

    makeProject(path("b"));
    const QString b = path("b");
    QCOMPARE(run({"charset", "--set=scan:src", "--font=Unifont", "--font-px=16", "--dots=16", "--scan=page",
                  "--format=c51", "--comments", "--out=gen/hz"},
                 b).exitCode,
             0);
    QCOMPARE(run({"generate", "--font=Unifont", "--font-px=16", "--dots=16", "--batch", "--format=c51",
                  "--array=title", "--dir=gen", "--", "中文"},
                 b).exitCode,
             0);
    const auto written = hashes(path("a/gen"));
    QCOMPARE(written.keys(), (QStringList{"DotC.C", "DotT.TXT", "abc1.txt", "dot.bin", "hz.bin", "hz.c", "hz.h"}));
    QCOMPARE(written, hashes(path("b/gen")));
    // The ten characters of the two sources' strings, each 16 x 16 dots.
    QCOMPARE(QFileInfo(path("a/gen/hz.bin")).size(), 10 * 32);
}

void CliRunTest::theFirstFailingJobEndsTheRunWithItsStatus()
{
    makeProject(path("."));
    writeAll(path("jobs.korvane.json"), R"({"jobs": [
  {"command": "generate", "text": "中", "dots": 16, "dir": "gen"},
  {"name": "odd",
   "command": "charset", "set": "unicode:4E00-4DFF", "out": "gen/odd"},
  {"command": "generate", "text": "文", "dots": 16, "dir": "later"}
]}
)");
    QDir().mkpath(path("later"));
    const CliRun r = run({"run", "jobs.korvane.json"});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.endsWith("korvane-cli run: jobs.korvane.json:3: job 2 (\"odd\") (charset) failed with exit status 2\n"),
             qPrintable(r.err));
    QVERIFY(QFile::exists(path("gen/dot.bin")));
    QVERIFY(!QFile::exists(path("later/dot.bin")));

    // A job's own status passes through: 4 for a folder that cannot be written.
    writeAll(path("jobs.korvane.json"), R"({"jobs": [{"command": "generate", "text": "中", "dir": "missing"}]})");
    QCOMPARE(run({"run", "jobs.korvane.json"}).exitCode, 4);
}

void CliRunTest::badJobFilesExitTwoNamingJobFieldAndLine_data()
{
    QTest::addColumn<QByteArray>("jobs");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown field") << QByteArray("{\"jobs\": [\n {\"command\": \"charset\", \"set\": \"ascii\",\n"
                                                 "  \"out\": \"a\", \"colour\": \"red\"}]}")
                                   << "line 3: job 1: unknown field \"colour\": charset has no option --colour";
    QTest::newRow("flag as a string") << QByteArray("{\"jobs\": [{\"name\": \"t\", \"command\": \"generate\",\n"
                                                    " \"text\": \"a\", \"batch\": \"yes\"}]}")
                                      << "line 2: job 1 (\"t\"): \"batch\" is a flag: write true or false";
    QTest::newRow("value as true") << QByteArray("{\"jobs\": [{\"command\": \"generate\", \"text\": \"a\",\n\n"
                                                 "  \"dots\": true}]}")
                                   << "line 3: job 1: \"dots\" wants a value (a string or a number), not true or false";
    QTest::newRow("object value") << QByteArray("{\"jobs\": [{\"command\": \"generate\", \"text\": \"a\",\n"
                                                "  \"dots\": {\"w\": 8}}]}")
                                  << "line 2: job 1: \"dots\" is an object: a field is a string, a number, true, false "
                                     "or an array";
    QTest::newRow("missing required") << QByteArray("{\"jobs\": [\n  {\"command\": \"generate\", \"dots\": 8},\n"
                                                    "  {\"command\": \"charset\", \"set\": \"ascii\"}\n]}")
                                      << "line 2: job 1: the field \"text\" or \"text-file\" is missing";
    QTest::newRow("missing out") << QByteArray("{\"jobs\": [\n  {\"command\": \"charset\", \"set\": \"ascii\"}\n]}")
                                 << "line 2: job 1: the field \"out\" is missing";
    QTest::newRow("unknown command") << QByteArray("{\"jobs\": [{\"command\": \"send\", \"file\": \"dot.bin\"}]}")
                                     << "line 1: job 1: \"command\" is \"send\", not generate, image, charset or show";
    QTest::newRow("no JSON") << QByteArray("{\"jobs\": [\n  {\"command\": \"generate\" \"text\": \"a\"}]}")
                             << "line 2: expected ',' or '}' in an object, found '\"'";
    QTest::newRow("no jobs") << QByteArray("{\"job\": []}") << "line 1: unknown field \"job\": a job file holds \"jobs\" only";
}

void CliRunTest::badJobFilesExitTwoNamingJobFieldAndLine()
{
    QFETCH(QByteArray, jobs);
    QFETCH(QString, message);
    writeAll(path("x.korvane.json"), jobs);
    const CliRun r = run({"run", "x.korvane.json"});
    QCOMPARE(r.err, "korvane-cli run: x.korvane.json: " + message + "\n");
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"x.korvane.json"});
}

void CliRunTest::outputsGoToDirInputsStayWithTheJobFile()
{
    makeProject(path("src-tree"));
    QDir().mkpath(path("build/gen"));
    const CliRun listed = run({"run", "src-tree/jobs.korvane.json", "--dir", "build", "--list-outputs"});
    QCOMPARE(listed.exitCode, 0);
    const QString b = QFileInfo(path("build")).canonicalFilePath();
    QCOMPARE(listed.out, QStringList({b + "/gen/hz.bin", b + "/gen/hz.h", b + "/gen/hz.c", b + "/gen/dot.bin",
                                      b + "/gen/abc1.txt", b + "/gen/DotC.C", b + "/gen/DotT.TXT", ""})
                             .join('\n'));
    // Nothing was run.
    QCOMPARE(names(path("build/gen")), QStringList());

    // From anywhere.
    const CliRun r = run({"run", path("src-tree/jobs.korvane.json"), "--dir", path("build")}, path("src-tree/src"));
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(names(path("build/gen")),
             (QStringList{"DotC.C", "DotT.TXT", "abc1.txt", "dot.bin", "hz.bin", "hz.c", "hz.h"}));
    QCOMPARE(names(path("src-tree/gen")), QStringList());
}

void CliRunTest::depfileNamesTheOutputsAndEveryInput()
{
    makeProject(path("p q"));
    writeAll(path("p q/chars.txt"), "中文");
    writeAll(path("p q/jobs.korvane.json"), R"({"jobs": [
  {"command": "charset", "set": "scan:src", "out": "gen/hz", "dots": 16},
  {"command": "charset", "set": "list:chars.txt", "out": "gen/list", "dots": 16, "format": "a51"},
  {"command": "generate", "text-file": "chars.txt", "dots": 16, "dir": "gen"}
]})");
    const CliRun r = run({"run", "p q/jobs.korvane.json", "--depfile", "out.d"});
    QCOMPARE(r.exitCode, 0);
    const QString p = QFileInfo(path("p q")).canonicalFilePath().replace(' ', "\\ ");
    QCOMPARE(QString::fromUtf8(readAll(path("out.d"))),
             QStringLiteral("P/gen/hz.bin P/gen/hz.h P/gen/list.bin P/gen/list.h P/gen/list.asm P/gen/dot.bin "
                            "P/gen/abc1.txt: \\\n"
                            "  P/jobs.korvane.json \\\n"
                            "  P/src \\\n"
                            "  P/src/ui \\\n"
                            "  P/src/main.c \\\n"
                            "  P/src/ui/menu.c \\\n"
                            "  P/chars.txt\n")
                 .replace("P/", p + "/"));

    // charset writes the same for itself.
    const CliRun c = run({"charset", "--set", "scan:src", "--dots", "16", "--out", "gen/hz", "--depfile", "hz.d"},
                      path("p q"));
    QCOMPARE(c.exitCode, 0);
    QCOMPARE(QString::fromUtf8(readAll(path("p q/hz.d"))),
             QStringLiteral("P/gen/hz.bin P/gen/hz.h: \\\n  P/src \\\n  P/src/ui \\\n  P/src/main.c \\\n"
                            "  P/src/ui/menu.c\n")
                 .replace("P/", p + "/"));
}

void CliRunTest::sameBytesWhateverThreadsLocaleZoneAndFolder()
{
    const QString jobs = R"({"jobs": [
  {"command": "charset", "set": "gb2312", "font": "Unifont", "font-px": 16, "dots": 16,
   "format": "c51", "comments": true, "out": "gen/hzk16"},
  {"command": "charset", "set": "scan:src", "font": "Unifont", "font-px": 16, "dots": "12x16",
   "scan": "band", "format": "a51", "out": "gen/scan"},
  {"command": "generate", "text": "字模", "font": "Unifont", "font-px": 16, "dots": 16, "batch": true,
   "dir": "gen"}
]})";
    QMap<QString, QByteArray> first;
    const struct {
        const char* threads;
        const char* lang;
        const char* tz;
        const char* cwd;
    } runs[] = {{"1", "C", "UTC", "one"}, {"8", "zh_CN.UTF-8", "Asia/Shanghai", "two/src"}};
    for (const auto& each : runs) {
        const QString root = path(each.cwd).section('/', 0, -1);
        const QString project = path(QString::fromLatin1(each.cwd).section('/', 0, 0));
        makeProject(project);
        writeAll(project + "/jobs.korvane.json", jobs.toUtf8());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LC_ALL", each.lang);
        env.insert("LANG", each.lang);
        env.insert("TZ", each.tz);
        const CliRun r = run({"run", project + "/jobs.korvane.json", "--threads", each.threads}, root, env);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        const auto files = hashes(project + "/gen");
        QCOMPARE(files.size(), 10);
        if (first.isEmpty())
            first = files;
        else
            QCOMPARE(files, first);
    }
}

void CliRunTest::namedJobsRunAlone()
{
    makeProject(path("."));
    const CliRun r = run({"run", "jobs.korvane.json", "title"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(names(path("gen")), (QStringList{"DotC.C", "DotT.TXT", "abc1.txt", "dot.bin"}));
    const CliRun unknown = run({"run", "jobs.korvane.json", "title", "nope"});
    QCOMPARE(unknown.exitCode, 2);
    QCOMPARE(unknown.err, QStringLiteral("korvane-cli run: jobs.korvane.json: no job is named \"nope\"\n"));
}

void CliRunTest::aFontChainIsGivenInItsOrder()
{
    const QString wqy = QStringLiteral("/usr/share/fonts/X11/misc/wenquanyi_12pt.pcf");
    if (!QFile::exists(wqy))
        QSKIP("no WenQuanYi 12 pt bitmap font");
    for (const char* folder : {"a", "b"}) {
        makeProject(path(folder));
        QVERIFY(QDir().mkpath(path(folder) + "/fonts"));
        QVERIFY(QFile::copy(wqy, path(folder) + "/fonts/wqy12.pcf"));
    }
    writeAll(path("a/jobs.korvane.json"), R"({"jobs": [{"command": "charset", "set": "scan:src", "dots": 16,
  "fonts": ["file:fonts/wqy12.pcf", "family:Unifont"], "font-px": 16, "format": "c51", "out": "gen/hz"}]})");
    const CliRun r = run({"run", "jobs.korvane.json", "--depfile", "hz.d"}, path("a"));
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(run({"charset", "--set=scan:src", "--dots=16", "--font-file=fonts/wqy12.pcf", "--font=Unifont",
                  "--font-px=16", "--format=c51", "--out=gen/hz"},
                 path("b"))
                 .exitCode,
             0);
    QCOMPARE(hashes(path("a/gen")), hashes(path("b/gen")));
    QVERIFY(QString::fromUtf8(readAll(path("a/hz.d")))
                .contains(" \\\n  " + QFileInfo(path("a")).canonicalFilePath() + "/fonts/wqy12.pcf"));
}

void CliRunTest::pictureJobsListTheFilesTheyWriteAndReadTheirPalette()
{
    writeAll(path("src/art/p.pbm"), "P1\n2 2\n1 0\n0 1\n");
    writeAll(path("src/art/pal.txt"), "000000\nFFFFFF\n");
    writeAll(path("src/jobs.korvane.json"), R"({"jobs": [
  {"command": "image", "file": "art/p.pbm", "dots": 2, "color": "rgb565", "for": "lvgl", "out": "gen/logo"},
  {"command": "image", "file": "art/p.pbm", "dots": 2, "color": "index1", "palette": "art/pal.txt",
   "dir": "gen/ix"},
  {"command": "image", "file": "art/p.pbm", "dots": 2, "frames": true, "batch": true, "dir": "gen/anim"}
]})");
    for (const char* folder : {"build/gen/ix", "build/gen/anim"})
        QVERIFY(QDir().mkpath(path(folder)));
    const QString b = QFileInfo(path("build")).canonicalFilePath();
    const QStringList outputs{b + "/gen/logo.c",          b + "/gen/ix/dot.bin",      b + "/gen/ix/abc1.txt",
                              b + "/gen/ix/palette.bin",  b + "/gen/anim/dot.bin",    b + "/gen/anim/abc1.txt",
                              b + "/gen/anim/DotA.ASM",   b + "/gen/anim/DotT.TXT",   b + "/gen/anim/frames.txt"};
    const CliRun listed = run({"run", "src/jobs.korvane.json", "--dir", "build", "--list-outputs"});
    QCOMPARE(listed.err, QString());
    QCOMPARE(listed.out, outputs.join('\n') + '\n');

    // Run from elsewhere: the palette is the job file's neighbour, and the depfile names it.
    const CliRun r = run({"run", "src/jobs.korvane.json", "--dir", "build", "--depfile", "p.d"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    QStringList written;
    QDirIterator it(path("build"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (const QString file = it.next(); !file.endsWith("/.korvane.lock"))
            written << file;
    written.sort();
    QStringList expected = outputs;
    expected.sort();
    QCOMPARE(written, expected);
    QCOMPARE(readAll(path("build/gen/ix/palette.bin")), QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6));
    const QString s = QFileInfo(path("src")).canonicalFilePath();
    QVERIFY2(readAll(path("p.d")).endsWith(
                 QString("  " + s + "/art/p.pbm \\\n  " + s + "/art/pal.txt\n").toUtf8()),
             readAll(path("p.d")).constData());
}

QTEST_GUILESS_MAIN(CliRunTest)
#include "test_cli_run.moc"
