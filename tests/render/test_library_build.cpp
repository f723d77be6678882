// The library job end to end: files of exactly the announced size, a cancel heard up to the
// moment the set is put in place, prefixes that name no file refused.
#include "tests/support/QtFiles.h"

#include "RenderTestSupport.h"

#include "render/LibraryBuild.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <optional>

namespace {

LibraryJob unifontJob(const char* setName, const QString& prefix)
{
    LibraryJob job;
    job.set = *charset::parse(setName).set;
    job.font = paneFont("Unifont", 16);
    job.layout = BlockLayout{16, 16, ScanMode::Horizontal, false};
    job.textForm = DataFormat::C51;
    job.prefix = prefix.toStdString();
    return job;
}

} // namespace

class LibraryBuildTest : public QObject {
    Q_OBJECT
private slots:
    void writesTheSizeItAnnounced()
    {
        QTemporaryDir dir;
        const std::atomic<bool> cancel{false};
        QList<LibraryPhase> phases;
        const LibraryOutcome outcome =
            buildLibrary(unifontJob("gbk", dir.filePath(QStringLiteral("lib"))), cancel,
                         [&](std::size_t, std::size_t, LibraryPhase phase) { phases << phase; });
        QCOMPARE(outcome.status, LibraryOutcome::Status::Written);
        QCOMPARE(outcome.files.size(), std::size_t(3));
        std::uintmax_t written = 0;
        for (const LibraryFile& file : outcome.files)
            written += QFileInfo(QString::fromStdString(file.path.string())).size();
        QCOMPARE(outcome.neededBytes, written);
        QCOMPARE(outcome.files[0].size, std::uintmax_t(23940 * 32));
        QVERIFY(outcome.freeBytes > 0);
        QCOMPARE(phases.last(), LibraryPhase::Writing);
    }

    void aCancelBeforeTheSetIsPlacedWritesNothing_data()
    {
        QTest::addColumn<bool>("whileWriting");
        QTest::newRow("while drawing") << false;
        QTest::newRow("every glyph drawn, the files not yet in place") << true;
    }

    void aCancelBeforeTheSetIsPlacedWritesNothing()
    {
        QFETCH(bool, whileWriting);
        QTemporaryDir dir;
        QFile old(dir.filePath(QStringLiteral("lib.bin")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old bin");
        old.close();
        std::atomic<bool> cancel{false};
        std::optional<LibraryOutcome::Status> told;
        QStringList filesWhenTold;
        const LibraryOutcome outcome = buildLibrary(
            unifontJob("gb2312", dir.filePath(QStringLiteral("lib"))), cancel,
            [&](std::size_t done, std::size_t total, LibraryPhase phase) {
                if (whileWriting ? phase == LibraryPhase::Writing && done == total : done > 0)
                    cancel = true;
            },
            0,
            [&](const LibraryOutcome& settled) {
                told = settled.status;
                filesWhenTold = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
            });
        QCOMPARE(outcome.status, LibraryOutcome::Status::Cancelled);
        // Told first; the temporary files, which can be gigabytes, go after.
        QCOMPARE(told, std::optional(LibraryOutcome::Status::Cancelled));
        QCOMPARE(filesWhenTold.size(), 4);
        QVERIFY(outcome.files.empty());
        QCOMPARE(readAll(dir.filePath(QStringLiteral("lib.bin"))), QByteArray("old bin"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"lib.bin"});
    }

    void aPrefixMustEndInAName()
    {
        const struct {
            const char* prefix;
            bool named;
        } cases[] = {{"lib/hzk16", true}, {"hzk", true}, {"lib/.fonts", true}, {"lib/", false},
                     {"lib/.", false},    {"lib/..", false}, {"", false},    {".", false}};
        for (const auto& c : cases)
            QVERIFY2(libraryPrefixHasName(c.prefix) == c.named, c.prefix);
    }
};

QTEST_MAIN(LibraryBuildTest)
#include "test_library_build.moc"
