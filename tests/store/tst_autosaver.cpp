/*
 * Tests that store::AutoSaver writes snapshots in the background, one at a time and the newest
 * last. A test passes data to saveLater or saveNow, waits for the saved signal or for waitForIdle,
 * and compares the files with the bytes DataFiles makes. HeldSaver overrides the write step to
 * stop it at a gate, so a test can hand over further snapshots while one is surely being written.
 */
#include "store/autosaver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>
#include <thread>

using namespace store;
using namespace Qt::StringLiterals;

namespace {

// Snapshots differ in monat alone, which is what HeldSaver logs.
StoredData sample(const QString &monat)
{
    StoredData data;
    data.notiztext = u"Notizbuch\r\n\r\nStart: 06.3.96  10:00\r\n"_s;
    data.buchletzt = 1;
    data.buchnamen = QStringList{u"Anna"_s, u"Bert"_s};
    data.buchnummern = QStringList{u"0301"_s, u"0221"_s};
    data.monat = monat;
    data.monatgeb = 0.36;
    return data;
}

QByteArray bytesOf(const QString &path)
{
    // A file that cannot be opened gives a text of its own, so it is not mistaken for an empty
    // one.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// The checks return from this helper only; after a failure the calling test continues, already
// marked as failed.
void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every file of the directory holds what DataFiles writes for data.
void verifyHolds(const QString &directory, const StoredData &data)
{
    const QDir dir(directory);
    QCOMPARE(bytesOf(dir.filePath(DataFiles::notizen)), DataFiles::notizenBytes(data));
    QCOMPARE(bytesOf(dir.filePath(DataFiles::teldat)), DataFiles::teldatBytes(data));
    QCOMPARE(bytesOf(dir.filePath(DataFiles::telbucha)), DataFiles::telbuchaBytes(data));
    QCOMPARE(bytesOf(dir.filePath(DataFiles::telbuchb)), DataFiles::telbuchbBytes(data));
}

// A saver whose writing waits at a gate the test opens, and which keeps a log of its writes.
class HeldSaver : public AutoSaver
{
public:
    using AutoSaver::AutoSaver;
    // The gate must open first, or waitForIdle would never return. Waiting here, and not just in
    // the base class, keeps a running write() from using the mutex and the log after they are
    // destroyed.
    ~HeldSaver() override
    {
        open();
        waitForIdle();
    }

    void open()
    {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    // Returns once count writes have begun.
    void waitForWrites(int count)
    {
        // log_ grows before the gate, so this returns while the write is still held there.
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return int(log_.size()) >= count; });
    }
    // The monat of each write, in the order they began.
    QStringList log() const
    {
        std::lock_guard lock(mutex_);
        return log_;
    }
    int mostAtOnce() const
    {
        std::lock_guard lock(mutex_);
        return mostAtOnce_;
    }

protected:
    // Replaces the saver's write step, for saveLater and saveNow alike, and calls the real one
    // once the gate is open. The mutex is not held during the real write, so two overlapping
    // writes would both be counted and mostAtOnce() would give 2.
    QList<SaveFailure> write(DataFiles &files, const StoredData &data) override
    {
        {
            std::unique_lock lock(mutex_);
            log_.append(data.monat);
            mostAtOnce_ = std::max(mostAtOnce_, ++atOnce_);
            changed_.notify_all();
            changed_.wait(lock, [&] { return open_; });
        }
        const QList<SaveFailure> failures = AutoSaver::write(files, data);
        std::lock_guard lock(mutex_);
        --atOnce_;
        return failures;
    }

private:
    // mutable, so that the const readers can lock it against the thread that writes.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    QStringList log_;
    int atOnce_ = 0;
    int mostAtOnce_ = 0;
};

} // namespace

class AutoSaverTest : public QObject
{
    Q_OBJECT

private slots:
    void backgroundSaveWritesWhatTheExitWould();
    void nothingChangedWritesNothing();
    void newerSnapshotReplacesTheWaitingOne();
    void exitSaveWaitsForTheRunningOneAndComesLast();
    void unreadableFileIsNeverWritten();
    void failingDirectoryIsTriedAgainAtTheNextSave();
    void waitingSaveFinishesBeforeTheSaverGoes();
};

void AutoSaverTest::backgroundSaveWritesWhatTheExitWould()
{
    QTemporaryDir dir;
    AutoSaver saver{DataFiles(dir.path())};
    QCOMPARE(saver.load(), StoredData());
    QSignalSpy saved(&saver, &AutoSaver::saved);

    saver.saveLater(sample(u"3"_s));

    // wait() runs the event loop until a signal arrives, and returns false if none comes in time.
    QVERIFY(saved.wait());
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.first().first().value<QList<SaveFailure>>(), QList<SaveFailure>());
    verifyHolds(dir.path(), sample(u"3"_s));
}

void AutoSaverTest::nothingChangedWritesNothing()
{
    QTemporaryDir dir;
    const QDateTime longAgo(QDate(2000, 1, 1), QTime(12, 0));
    const StoredData old = sample(u"3"_s);
    const std::pair<QString, QByteArray> files[] = {
        {DataFiles::notizen, DataFiles::notizenBytes(old)},
        {DataFiles::teldat, DataFiles::teldatBytes(old)},
        {DataFiles::telbucha, DataFiles::telbuchaBytes(old)},
        {DataFiles::telbuchb, DataFiles::telbuchbBytes(old)},
    };
    for (const auto &[fileName, bytes] : files) {
        QFile file(dir.filePath(fileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        // Bytes still in the buffer would be written on closing and change the modification time
        // again, so they go out before it is set.
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    AutoSaver saver{DataFiles(dir.path())};
    const StoredData data = saver.load();
    QSignalSpy saved(&saver, &AutoSaver::saved);

    // The data is what was just loaded, so the save succeeds but has no file to write. The old
    // times prove it.
    saver.saveLater(data);
    QVERIFY(saved.wait());
    QCOMPARE(saved.first().first().value<QList<SaveFailure>>(), QList<SaveFailure>());
    for (const QString &fileName : DataFiles::fileNames())
        QCOMPARE(QFileInfo(dir.filePath(fileName)).lastModified(), longAgo);
}

void AutoSaverTest::newerSnapshotReplacesTheWaitingOne()
{
    QTemporaryDir dir;
    HeldSaver saver{DataFiles(dir.path())};
    QSignalSpy saved(&saver, &AutoSaver::saved);

    saver.saveLater(sample(u"1"_s));
    saver.waitForWrites(1);
    // Both are handed over while 1 is held. Only one snapshot can wait, so 3 replaces 2 and the
    // log reads 1, 3.
    saver.saveLater(sample(u"2"_s));
    saver.saveLater(sample(u"3"_s));
    saver.open();
    saver.waitForIdle();

    QCOMPARE(saver.log(), (QStringList{u"1"_s, u"3"_s}));
    QCOMPARE(saver.mostAtOnce(), 1);
    verifyHolds(dir.path(), sample(u"3"_s));
    // One signal for each write, none for the snapshot replaced.
    QTRY_COMPARE(saved.count(), 2);
}

void AutoSaverTest::exitSaveWaitsForTheRunningOneAndComesLast()
{
    QTemporaryDir dir;
    HeldSaver saver{DataFiles(dir.path())};

    saver.saveLater(sample(u"1"_s));
    saver.waitForWrites(1);
    saver.saveLater(sample(u"2"_s));
    // Starts with an entry that no save returns, so the empty list checked below can only have
    // come from saveNow.
    QList<SaveFailure> failures{{u"-"_s, u"not saved yet"_s}};
    // saveNow blocks while write 1 is held at the gate, so it runs on a thread of its own and this
    // one opens the gate. join() comes before failures is read.
    std::thread exit([&] { failures = saver.saveNow(sample(u"12"_s)); });
    saver.open();
    exit.join();
    saver.waitForIdle();

    QCOMPARE(failures, QList<SaveFailure>());
    // The snapshot waiting may have been written before the exit's save came, never after it.
    const QStringList log = saver.log();
    // Depending on which thread is quicker, the log is 1, 12 or 1, 2, 12; the test accepts both.
    QCOMPARE(log.first(), u"1"_s);
    QCOMPARE(log.last(), u"12"_s);
    QCOMPARE(saver.mostAtOnce(), 1);
    verifyHolds(dir.path(), sample(u"12"_s));
}

void AutoSaverTest::unreadableFileIsNeverWritten()
{
    QTemporaryDir dir;
    const QString teldat = dir.filePath(DataFiles::teldat);
    // A named pipe is there but is no regular file, so load() has to list it as unreadable.
    QCOMPARE(::mkfifo(QFile::encodeName(teldat).constData(), 0600), 0);
    AutoSaver saver{DataFiles(dir.path())};
    saver.load();
    QCOMPARE(saver.unreadable(), QStringList{DataFiles::teldat});
    QSignalSpy saved(&saver, &AutoSaver::saved);

    saver.saveLater(sample(u"4"_s));
    QVERIFY(saved.wait());
    QCOMPARE(saved.first().first().value<QList<SaveFailure>>(), QList<SaveFailure>());
    QCOMPARE(saver.saveNow(sample(u"5"_s)), QList<SaveFailure>());

    struct stat status = {};
    QCOMPARE(::lstat(QFile::encodeName(teldat).constData(), &status), 0);
    // Replacing the file by renaming a new one over it would have turned the pipe into a regular
    // file. The save skips it without reporting a failure and still writes the others.
    QVERIFY(S_ISFIFO(status.st_mode));
    QCOMPARE(bytesOf(dir.filePath(DataFiles::telbucha)), DataFiles::telbuchaBytes(sample(u"5"_s)));
}

void AutoSaverTest::failingDirectoryIsTriedAgainAtTheNextSave()
{
    QTemporaryDir dir;
    // The data directory would lie below a regular file: nothing can be made there, even by root.
    const QString blocker = dir.filePath(u"datei"_s);
    put(blocker, "kein Ordner");
    const QString directory = dir.filePath(u"datei/wendrak"_s);
    AutoSaver saver{DataFiles(directory)};
    saver.load();
    QSignalSpy saved(&saver, &AutoSaver::saved);

    saver.saveLater(sample(u"6"_s));
    QVERIFY(saved.wait());
    // takeFirst empties the spy, so the next result read is that of the second save.
    const auto failures = saved.takeFirst().first().value<QList<SaveFailure>>();
    QStringList failed;
    for (const SaveFailure &failure : failures) {
        failed << failure.fileName;
        QVERIFY2(failure.reason.contains(directory), qPrintable(failure.reason));
    }
    // Every data file is reported, in the order of fileNames(), not just the first that failed.
    QCOMPARE(failed, DataFiles::fileNames());

    QVERIFY(QFile::remove(blocker));
    // The snapshot is unchanged, but the failed attempt must not count as saved. Both missing
    // directory levels have to be made as well.
    saver.saveLater(sample(u"6"_s));
    QVERIFY(saved.wait());
    QCOMPARE(saved.takeFirst().first().value<QList<SaveFailure>>(), QList<SaveFailure>());
    verifyHolds(directory, sample(u"6"_s));
}

void AutoSaverTest::waitingSaveFinishesBeforeTheSaverGoes()
{
    QTemporaryDir dir;
    {
        AutoSaver saver{DataFiles(dir.path())};
        // No wait follows: the destructor at the end of the block has to finish the save.
        saver.saveLater(sample(u"7"_s));
    }
    verifyHolds(dir.path(), sample(u"7"_s));
}

// Without an application object there would be no event loop to deliver the saved signal.
QTEST_GUILESS_MAIN(AutoSaverTest)
#include "tst_autosaver.moc"
