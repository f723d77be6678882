// The library job's controller, without widgets: progress and the outcome come on the owner's
// thread, a second start is refused, and cancelling or destroying it during a job stops the job
// in the background with nothing written.
#include "tests/support/QtFiles.h"

#include "core/Charset.h"
#include "jobs/BackgroundThreads.h"
#include "jobs/LibraryController.h"
#include "render/PaneFont.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

LibraryJob jobOf(const char* setName, const char* family, int dots, const QString& prefix)
{
    LibraryJob job;
    job.set = *charset::parse(setName).set;
    QFont font{QString::fromLatin1(family)};
    font.setPixelSize(dots);
    job.font = withPaneRendering(font);
    job.layout = BlockLayout{unsigned(dots), unsigned(dots), ScanMode::Horizontal, false};
    job.textForm = DataFormat::C51;
    job.prefix = prefix.toStdString();
    return job;
}

} // namespace

class LibraryControllerTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Hidden files too, so a temporary file left behind shows; the folder's lock file stays
    // by design.
    QStringList files() const
    {
        QStringList names = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        names.removeAll(QStringLiteral(".korvane.lock"));
        return names;
    }
    QString prefix() const { return m_dir.filePath(QStringLiteral("lib")); }

private slots:
    void init()
    {
        emptyFolder(m_dir.path());
    }
    void cleanup() { jobs::waitForThreads(); }

    void reportsProgressAndTheOutcome()
    {
        LibraryController controller;
        QSignalSpy progress(&controller, &LibraryController::progress);
        QSignalSpy finished(&controller, &LibraryController::finished);
        QVERIFY(controller.start(jobOf("gb2312", "Unifont", 16, prefix())));
        QVERIFY(controller.isRunning());
        QVERIFY(!controller.start(jobOf("ascii", "Unifont", 16, prefix()))); // one job at a time
        QVERIFY(finished.wait(30000));
        QVERIFY(!controller.isRunning());
        const auto outcome = finished.at(0).at(0).value<LibraryOutcome>();
        QCOMPARE(outcome.status, LibraryOutcome::Status::Written);
        QCOMPARE(files(), (QStringList{"lib.bin", "lib.c", "lib.h"}));
        QVERIFY(!progress.isEmpty());
        const QList<QVariant> last = progress.last();
        QCOMPARE(last.at(0).toULongLong(), 8178ull);
        QCOMPARE(last.at(1).toULongLong(), 8178ull);
        QCOMPARE(last.at(2).value<LibraryPhase>(), LibraryPhase::Writing);
    }

    void cancelStopsTheJobWithNothingWritten()
    {
        QFile old(prefix() + QStringLiteral(".bin"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old bin");
        old.close();
        LibraryController controller;
        QSignalSpy progress(&controller, &LibraryController::progress);
        QSignalSpy finished(&controller, &LibraryController::finished);
        QVERIFY(controller.start(jobOf("gbk", "WenQuanYi Zen Hei", 256, prefix())));
        QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toULongLong() > 0, 20000);
        controller.cancel();
        QVERIFY(controller.isCancelling());
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.at(0).at(0).value<LibraryOutcome>().status, LibraryOutcome::Status::Cancelled);
        QVERIFY(!controller.isRunning());
        jobs::waitForThreads(); // told at once, the job removes its temporary files after
        QCOMPARE(files(), QStringList{"lib.bin"});
        QCOMPARE(readAll(prefix() + QStringLiteral(".bin")), QByteArray("old bin"));
    }

    void destroyedDuringAJobItsJobStopsUnheard()
    {
        auto* controller = new LibraryController;
        QSignalSpy finished(controller, &LibraryController::finished);
        QVERIFY(controller->start(jobOf("gbk", "WenQuanYi Zen Hei", 256, prefix())));
        delete controller;
        jobs::waitForThreads();
        QCoreApplication::processEvents(); // a word posted by the job finds nobody
        QCOMPARE(files(), QStringList());
    }
};

QTEST_MAIN(LibraryControllerTest)
#include "test_library_controller.moc"
