// The conversion controller, without any widget: results, progress, cancelling and
// superseding, and letting go of a running conversion without waiting for it.
#include "jobs/BackgroundThreads.h"
#include "jobs/PictureConversionJob.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestConversionJob : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_small, m_large;

    static PictureSettings tiles(unsigned side)
    {
        PictureSettings s;
        s.dotWidth = s.dotHeight = side;
        s.mode = PictureMode::Tiles;
        return s;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // 16 x 8: a black top row in the left tile, a black left column in the right one.
        QImage small(16, 8, QImage::Format_RGB32);
        small.fill(Qt::white);
        QPainter(&small).fillRect(0, 0, 8, 1, Qt::black);
        QPainter(&small).fillRect(8, 0, 1, 8, Qt::black);
        m_small = m_dir.filePath(QStringLiteral("small.png"));
        QVERIFY(small.save(m_small));
        // Large enough that a conversion is still running when the test acts on it.
        QImage large(4000, 4000, QImage::Format_RGB32);
        for (int y = 0; y < large.height(); ++y)
            for (int x = 0; x < large.width(); ++x)
                large.setPixel(x, y, qRgb((x * 7 + y) & 0xFF, (x ^ y) & 0xFF, (x * y) & 0xFF));
        m_large = m_dir.filePath(QStringLiteral("large.png"));
        QVERIFY(large.save(m_large, "PNG", 0));
    }

    void deliversTheDotsAndTheSize()
    {
        PictureConversionJob job;
        QSignalSpy done(&job, &PictureConversionJob::finished);
        job.start(m_small, tiles(8), QSize(100, 100));
        QVERIFY(job.isRunning());
        QVERIFY(done.wait(30000));
        QVERIFY(!job.isRunning());
        const auto result = done.at(0).at(0).value<PictureJobResult>();
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.pictureSize, QSize(16, 8));
        QCOMPARE(result.display.size(), QSize(16, 8));
        QCOMPARE(result.display.pixel(0, 0), qRgb(0, 0, 0));
        QCOMPARE(result.conversion.tiles.size(), std::size_t(2));
        QCOMPARE(result.conversion.tiles[0].dots.dotCount(), std::size_t(8));
        QVERIFY(result.conversion.tiles[0].dots.at(7, 0));
        QCOMPARE(result.conversion.tiles[1].dots.dotCount(), std::size_t(8));
        QVERIFY(result.conversion.tiles[1].dots.at(0, 7));
    }

    void aFileThatCannotBeReadIsAReadFailure()
    {
        PictureConversionJob job;
        QSignalSpy done(&job, &PictureConversionJob::finished);
        job.start(m_dir.filePath(QStringLiteral("gone.png")), tiles(8));
        QVERIFY(done.wait(30000));
        const auto result = done.at(0).at(0).value<PictureJobResult>();
        QVERIFY(result.readFailed);
        QVERIFY2(result.error.endsWith(QStringLiteral("文件不存在")), qPrintable(result.error));
        // Too many tiles is these settings' problem, not the file's.
        job.start(m_large, tiles(1));
        QVERIFY(done.wait(30000));
        QVERIFY(done.at(1).at(0).value<PictureJobResult>().error.contains(QStringLiteral("块")));
    }

    void reportsProgressOnTheWay()
    {
        PictureConversionJob job;
        QSignalSpy done(&job, &PictureConversionJob::finished);
        QSignalSpy progress(&job, &PictureConversionJob::progress);
        job.start(m_large, tiles(16));
        QVERIFY(done.wait(60000));
        QVERIFY(progress.size() >= 2);
        for (const QList<QVariant>& p : progress)
            QVERIFY(p.at(0).toInt() >= 0 && p.at(0).toInt() <= 100);
    }

    void aNewStartSupersedesTheRunningOne()
    {
        PictureConversionJob job;
        QSignalSpy done(&job, &PictureConversionJob::finished);
        job.start(m_large, tiles(16));
        job.start(m_small, tiles(8));
        QVERIFY(done.wait(60000));
        QTest::qWait(300);
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.at(0).at(0).value<PictureJobResult>().path, m_small);
    }

    // How quickly cancel() and closing return is measured in bench_picture_job; here, what
    // they leave behind: no result after a cancel, and no hang or crash when the controller
    // goes while its conversion runs.
    void cancellingAndClosingNeverWait()
    {
        {
            PictureConversionJob job;
            QSignalSpy done(&job, &PictureConversionJob::finished);
            job.start(m_large, tiles(16));
            job.cancel();
            QVERIFY(!job.isRunning());
            QVERIFY(!done.wait(1500));
        }
        {
            PictureConversionJob job;
            job.start(m_large, tiles(16));
        } // destroyed while converting
        jobs::waitForThreads();
    }
};

QTEST_MAIN(TestConversionJob)
#include "test_picture_conversion_job.moc"
