#include "account/monthbar.h"
#include "store/archive.h"
#include "store/csvfile.h"

#include "book/notebook.h"
#include "book/notebooktext.h"

#include "support/filebytes.h"
#include "support/savefailures.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>

using namespace store;
using namespace Qt::StringLiterals;

namespace {

// Only monat differs between two samples. It is therefore the mark by which the tests and
// HeldFileSystem's log tell one snapshot from another.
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

// Every file of the directory holds what DataFiles writes for data.
void verifyHolds(const QString &directory, const StoredData &data)
{
    // A failing QCOMPARE returns from this helper only: the test is marked as failed, but its
    // caller runs on.
    const QDir dir(directory);
    QCOMPARE(fileBytes(dir.filePath(DataFiles::notizen)), DataFiles::notizenBytes(data));
    QCOMPARE(fileBytes(dir.filePath(DataFiles::teldat)), DataFiles::teldatBytes(data));
    QCOMPARE(fileBytes(dir.filePath(DataFiles::telbucha)), DataFiles::telbuchaBytes(data));
    QCOMPARE(fileBytes(dir.filePath(DataFiles::telbuchb)), DataFiles::telbuchbBytes(data));
}

// The figures fit together: 95 seconds at 12 seconds a unit are 7.9, so 8 units begun, and 8 units
// at 0.12 make 0.96. Only the beginning varies, which is what orders the rows and puts them in a
// month.
CallRecord callAt(const QDateTime &beginn)
{
    CallRecord row;
    row.beginn = beginn;
    row.ende = beginn.addSecs(95);
    row.dauerS = 95;
    row.zone = 4;
    row.einheiten = 8;
    row.sekundenJeEinheit = 12;
    row.kostenDm = 0.96;
    return row;
}

// Reasons hold system texts and paths, so the tests compare the names alone, in the order the
// archive gives them.
QStringList namesOf(const QList<SaveFailure> &failures)
{
    QStringList names;
    for (const SaveFailure &failure : failures)
        names << failure.fileName;
    return names;
}

// A file system whose writing of the state file waits at a gate the test opens, and which notes
// the month of each state file it writes.
class HeldFileSystem : public FileSystem
{
public:
    ~HeldFileSystem() override { open(); }

    // The gate stays open from here on; later state files pass it without waiting. The lock is
    // released before the notification so that a woken thread need not wait for it.
    void open()
    {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    // Returns once count state files have begun.
    void waitForWrites(int count)
    {
        // Once this returns for a count of 1, the archive's thread has taken its snapshot and
        // stands at the gate. Whatever the test hands over next has to wait behind it.
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return begun_ >= count; });
    }
    // The monat of each state file written, in order.
    QStringList log() const
    {
        std::lock_guard lock(mutex_);
        return log_;
    }
    // A value above 1 would mean that two saves had their state files open at the same time.
    int mostAtOnce() const
    {
        std::lock_guard lock(mutex_);
        return mostAtOnce_;
    }

    int open(const QString &path, int flags, mode_t mode) override
    {
        const bool state =
            QFileInfo(path).fileName().startsWith(DataFiles::temporaryPrefix(DataFiles::teldat));
        if (state) {
            std::unique_lock lock(mutex_);
            ++begun_;
            mostAtOnce_ = std::max(mostAtOnce_, ++atOnce_);
            changed_.notify_all();
            changed_.wait(lock, [&] { return open_; });
        }
        const int fd = FileSystem::open(path, flags, mode);
        if (state) {
            std::lock_guard lock(mutex_);
            stateFd_ = fd;
        }
        return fd;
    }
    ssize_t write(int fd, const char *data, size_t size) override
    {
        {
            std::lock_guard lock(mutex_);
            if (fd == stateFd_) {
                const QList<QByteArray> lines = QByteArray(data, qsizetype(size)).split('\n');
                log_ << QString::fromLatin1(lines.value(1).trimmed()).remove(u'"');
            }
        }
        return FileSystem::write(fd, data, size);
    }
    int close(int fd) override
    {
        {
            std::lock_guard lock(mutex_);
            if (fd == stateFd_) {
                stateFd_ = -1;
                --atOnce_;
            }
        }
        return FileSystem::close(fd);
    }

private:
    // Guards all the fields below, which the archive's thread changes while the test's thread
    // reads them. It is mutable because log() and mostAtOnce() are const.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int begun_ = 0;
    // The state file's descriptor between its open() and close(), otherwise -1, which no open file
    // has.
    int stateFd_ = -1;
    QStringList log_;
    int atOnce_ = 0;
    int mostAtOnce_ = 0;
};

} // namespace

class ArchiveTest : public QObject
{
    Q_OBJECT

private slots:
    void backgroundSaveWritesWhatTheExitWould();
    void nothingChangedWritesNothing();
    void newerSnapshotReplacesTheWaitingOne();
    void exitSaveDropsTheWaitingSnapshotAndComesLast();
    void rowsAreWrittenOnTheArchivesThreadInOrder();
    void unreadableFileIsNeverWritten();
    void failingDirectoryIsTriedAgainAtTheNextSave();
    void everyFileThatFailedIsTriedAgainAtTheNextOccasion();
    void closedMonthCountsItsCallsFromMemory();
    void chartTakesTheClosedMonthsFromMemory();
    void callAcrossTheMonthsEndCountsWhereItBegan();
    void totalOfNoMonthHasNoBar();
    void waitingSaveFinishesBeforeTheArchiveGoes();
    void callsHoldEveryRowLoggedWrittenOrNot();
    void rowsAndMonthsAreToldOnceTakenIn_data();
    void rowsAndMonthsAreToldOnceTakenIn();
    void requestedRowsArriveInChunksInOrder();
    void theNotebookAsEditedIsStoredInItsStoredForm_data();
    void theNotebookAsEditedIsStoredInItsStoredForm();
};

void ArchiveTest::backgroundSaveWritesWhatTheExitWould()
{
    TempDataDirectory dir;
    Archive archive(dir.path());
    // An empty directory loads as default data, without an error.
    QCOMPARE(archive.load(), StoredData());
    QSignalSpy failures(&archive, &Archive::failuresChanged);

    archive.keep(sample(u"3"_s));

    QCOMPARE(nextFailures(failures), QList<SaveFailure>());
    // nextFailures has taken the save's signal out of the spy, so a count of 0 means that no
    // second one came.
    QCOMPARE(failures.count(), 0);
    verifyHolds(dir.path(), sample(u"3"_s));
}

void ArchiveTest::nothingChangedWritesNothing()
{
    TempDataDirectory dir;
    // Whole seconds, so the time read back from the file system compares equal.
    const QDateTime longAgo(QDate(2000, 1, 1), QTime(12, 0));
    const StoredData old = sample(u"3"_s);
    const std::pair<QString, QByteArray> files[] = {
        {DataFiles::notizen, DataFiles::notizenBytes(old)},
        {DataFiles::teldat, DataFiles::teldatBytes(old)},
        {DataFiles::telbucha, DataFiles::telbuchaBytes(old)},
        {DataFiles::telbuchb, DataFiles::telbuchbBytes(old)},
    };
    for (const auto &[fileName, bytes] : files) {
        QVERIFY(dir.write(fileName, bytes));
        QFile file(dir.filePath(fileName));
        // ReadWrite leaves the bytes just written in place; WriteOnly would empty the file.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    Archive archive(dir.path());
    const StoredData data = archive.load();
    QSignalSpy failures(&archive, &Archive::failuresChanged);

    // Handing back exactly what was loaded must leave the files alone. A rewrite with the same
    // bytes would still show, since it would change the modification time.
    archive.keep(data);
    QCOMPARE(nextFailures(failures), QList<SaveFailure>());
    for (const QString &fileName : DataFiles::fileNames())
        QCOMPARE(QFileInfo(dir.filePath(fileName)).lastModified(), longAgo);
}

void ArchiveTest::newerSnapshotReplacesTheWaitingOne()
{
    TempDataDirectory dir;
    HeldFileSystem held;
    Archive archive(dir.path(), held);
    QSignalSpy failures(&archive, &Archive::failuresChanged);

    archive.keep(sample(u"1"_s));
    held.waitForWrites(1);
    // Snapshot 1 is held at the gate, so 2 waits and 3 takes its place. The log must read 1, 3.
    archive.keep(sample(u"2"_s));
    archive.keep(sample(u"3"_s));
    held.open();
    archive.waitForIdle();

    QCOMPARE(held.log(), (QStringList{u"1"_s, u"3"_s}));
    QCOMPARE(held.mostAtOnce(), 1);
    verifyHolds(dir.path(), sample(u"3"_s));
    // Three snapshots but two saves, hence two signals. They may arrive after waitForIdle has
    // returned, so the check keeps the event loop running until they do.
    QTRY_COMPARE(failures.count(), 2);
}

void ArchiveTest::exitSaveDropsTheWaitingSnapshotAndComesLast()
{
    TempDataDirectory dir;
    HeldFileSystem held;
    Archive archive(dir.path(), held);
    QSignalSpy failures(&archive, &Archive::failuresChanged);

    archive.keep(sample(u"1"_s));
    held.waitForWrites(1);
    // The test keeps a share of the waiting snapshot's text, to see when the archive lets go of it.
    StoredData older = sample(u"2"_s);
    // Text from a literal alone has no reference count and would never report itself as detached.
    // Appending the number makes a counted string, which isDetached() can watch.
    older.notiztext = u"Notizbuch\r\n\r\nälter "_s + QString::number(2); // on the heap

    const QString share = older.notiztext;
    archive.keep(std::move(older));
    // Still shared after the move: the archive holds the other reference, so snapshot 2 is waiting
    // and not yet dropped.
    QVERIFY(!share.isDetached());

    // The gate opens once the exit's save has dropped the waiting snapshot: only then could a
    // wrong archive still write it after the exit's data.
    std::thread gate([&] {
        // A second thread has to open the gate, as this one is blocked inside save() until then.
        // After ten seconds it opens in any case, so an archive that never drops the snapshot
        // fails the test instead of hanging it.
        const QDeadlineTimer patience(10'000);
        while (!share.isDetached() && !patience.hasExpired())
            QThread::yieldCurrentThread();
        held.open();
    });
    const QList<SaveFailure> exitFailures = archive.save(sample(u"12"_s));
    gate.join();

    QCOMPARE(exitFailures, QList<SaveFailure>());
    // Snapshot 2 is missing from the log: the exit's data replaces it and is written after the
    // save already running.
    QCOMPARE(held.log(), (QStringList{u"1"_s, u"12"_s}));
    QCOMPARE(held.mostAtOnce(), 1);
    verifyHolds(dir.path(), sample(u"12"_s));
    // Only the background save tells its outcome by the signal; the exit's save returned it.
    QTRY_COMPARE(failures.count(), 1);
    // Lets events already queued be delivered, so that a surplus signal would be counted below.
    QTest::qWait(0);
    QCOMPARE(failures.count(), 1);
}

void ArchiveTest::rowsAreWrittenOnTheArchivesThreadInOrder()
{
    TempDataDirectory dir;
    HeldFileSystem held;
    Archive archive(dir.path(), held);
    const QString anrufe = dir.filePath(CallList::fileName);

    archive.keep(sample(u"1"_s));
    held.waitForWrites(1);
    const QDateTime first(QDate(2026, 11, 3), QTime(9, 0));
    // Calls at 9:00, 9:10 and 9:20, so the order of the rows can be read from their beginnings.
    for (int i = 0; i < 3; ++i)
        archive.logCall(callAt(first.addSecs(600 * i)));
    // The caller does not write: the archive's thread is still held.
    QVERIFY(!QFileInfo::exists(anrufe));
    held.open();
    archive.waitForIdle();

    const QList<CallRecord> rows = CallList(dir.path()).records();
    QCOMPARE(rows.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(rows.at(i).beginn, first.addSecs(600 * i));
}

void ArchiveTest::unreadableFileIsNeverWritten()
{
    TempDataDirectory dir;
    const QString teldat = dir.filePath(DataFiles::teldat);
    // A named pipe stands where a regular file is expected. It exists but cannot be loaded as one,
    // and must be listed as unreadable.
    QCOMPARE(::mkfifo(QFile::encodeName(teldat).constData(), 0600), 0);
    Archive archive(dir.path());
    archive.load();
    QCOMPARE(archive.unreadable(), QStringList{DataFiles::teldat});
    QSignalSpy failures(&archive, &Archive::failuresChanged);

    archive.keep(sample(u"4"_s));
    // The file left out is not reported as a failure, neither by the background save nor by the
    // exit's.
    QCOMPARE(nextFailures(failures), QList<SaveFailure>());
    QCOMPARE(archive.save(sample(u"5"_s)), QList<SaveFailure>());

    struct stat status = {};
    QCOMPARE(::lstat(QFile::encodeName(teldat).constData(), &status), 0);
    // Still a pipe: a save that renamed its temporary file over it would have left a regular file
    // here. The other files are saved all the same.
    QVERIFY(S_ISFIFO(status.st_mode));
    QCOMPARE(dir.bytes(DataFiles::telbucha), DataFiles::telbuchaBytes(sample(u"5"_s)));
}

void ArchiveTest::failingDirectoryIsTriedAgainAtTheNextSave()
{
    TempDataDirectory dir;
    // The data directory would lie below a regular file: nothing can be made there, even by root.
    const QString blocker = dir.filePath(u"datei"_s);
    QVERIFY(writeFileBytes(blocker, "kein Ordner"));
    const QString directory = dir.filePath(u"datei/wendrak"_s);
    Archive archive(directory);
    archive.load();
    QSignalSpy failures(&archive, &Archive::failuresChanged);

    archive.keep(sample(u"6"_s));
    const QList<SaveFailure> failed = nextFailures(failures);
    for (const SaveFailure &failure : failed)
        QVERIFY2(failure.reason.contains(directory), qPrintable(failure.reason));
    QCOMPARE(namesOf(failed), DataFiles::fileNames());

    QVERIFY(QFile::remove(blocker));
    // The same snapshot as before must now be written. A failed save may not count as the state on
    // disk, or this one would find nothing changed.
    archive.keep(sample(u"6"_s));
    QCOMPARE(nextFailures(failures), QList<SaveFailure>());
    verifyHolds(directory, sample(u"6"_s));
}

void ArchiveTest::everyFileThatFailedIsTriedAgainAtTheNextOccasion()
{
    TempDataDirectory dir;
    const QDir data(dir.path());
    // Directories in the places of the state file and both spreadsheet files.
    for (const QString &name : {DataFiles::teldat, CallList::fileName, MonthHistory::fileName})
        QVERIFY(data.mkdir(name));
    Archive archive(dir.path());
    archive.load();
    QSignalSpy failures(&archive, &Archive::failuresChanged);

    archive.keep(sample(u"11"_s));
    QCOMPARE(namesOf(nextFailures(failures)),
             (QStringList{DataFiles::teldat, DataFiles::telbucha, DataFiles::telbuchb}));
    archive.logCall(callAt(QDateTime(QDate(2026, 11, 3), QTime(9, 0))));
    QCOMPARE(namesOf(nextFailures(failures)),
             (QStringList{DataFiles::teldat, DataFiles::telbucha, DataFiles::telbuchb,
                          CallList::fileName}));
    archive.closeMonth({{{2026, 11}, 0.96}});
    // One list: every file that is not saved, whichever occasion tried it.
    QCOMPARE(namesOf(nextFailures(failures)),
             (QStringList{DataFiles::teldat, DataFiles::telbucha, DataFiles::telbuchb,
                          CallList::fileName, MonthHistory::fileName}));

    for (const QString &name : {DataFiles::teldat, CallList::fileName, MonthHistory::fileName})
        QVERIFY(data.rmdir(name));
    // Any occasion tries them all again, a call's row as well as a month's.
    archive.logCall(callAt(QDateTime(QDate(2026, 12, 1), QTime(8, 0))));
    QCOMPARE(nextFailures(failures), QList<SaveFailure>());
    verifyHolds(dir.path(), sample(u"11"_s));
    QCOMPARE(CallList(dir.path()).records().size(), 2);
    QCOMPARE(MonthHistory(dir.path()).read(), (QList<MonthTotal>{{{2026, 11}, 0.96, 1}}));
}

void ArchiveTest::closedMonthCountsItsCallsFromMemory()
{
    TempDataDirectory dir;
    QByteArray rows = QByteArray("\xEF\xBB\xBF") + csv::row(CallList::header()).toUtf8();
    for (const QDateTime &beginn :
         {QDateTime(QDate(2026, 10, 31), QTime(23, 0)), QDateTime(QDate(2026, 11, 1), QTime(0, 5)),
          QDateTime(QDate(2026, 11, 20), QTime(12, 0)), QDateTime(QDate(2025, 11, 2), QTime(9, 0))})
        rows += CallList::rowOf(callAt(beginn)).toUtf8();
    QVERIFY(dir.write(CallList::fileName, rows));
    Archive archive(dir.path());
    archive.load();
    archive.logCall(callAt(QDateTime(QDate(2026, 11, 30), QTime(23, 50))));
    archive.waitForIdle();
    // What the call list holds now is not read again: its rows were counted at the start.
    QVERIFY(QFile::remove(dir.filePath(CallList::fileName)));

    archive.closeMonth({{{2026, 11}, 7.20}});
    archive.waitForIdle();
    QCOMPARE(MonthHistory(dir.path()).read(), (QList<MonthTotal>{{{2026, 11}, 7.20, 3}}));
}

void ArchiveTest::chartTakesTheClosedMonthsFromMemory()
{
    TempDataDirectory dir;
    QVERIFY(dir.write(MonthHistory::fileName,
                      QByteArray("\xEF\xBB\xBF") + csv::row(MonthHistory::header()).toUtf8() +
                          MonthHistory::rowOf({{2026, 9}, 4.80, 10}).toUtf8()));
    Archive archive(dir.path());
    archive.load();
    // Gone from the disk after the start: the chart does not read it.
    QVERIFY(QFile::remove(dir.filePath(MonthHistory::fileName)));
    archive.closeMonth({{{2026, 10}, 1.20}});
    using account::MonthBar;
    QCOMPARE(account::chartMonths(archive.months(), 0.36, QDate(2026, 11, 2)),
             (QList<MonthBar>{
                 {{2026, 9}, 4.80, false}, {{2026, 10}, 1.20, false}, {{2026, 11}, 0.36, true}}));
}

void ArchiveTest::callAcrossTheMonthsEndCountsWhereItBegan()
{
    TempDataDirectory dir;
    // Each call ends in the month after the one it began in: one in the list at the start, one
    // logged in this run.
    CallRecord before = callAt(QDateTime(QDate(2026, 10, 31), QTime(23, 58)));
    before.ende = QDateTime(QDate(2026, 11, 1), QTime(0, 2));
    CallRecord during = callAt(QDateTime(QDate(2026, 11, 30), QTime(23, 59)));
    during.ende = QDateTime(QDate(2026, 12, 1), QTime(0, 4));
    QVERIFY(dir.write(CallList::fileName, QByteArray("\xEF\xBB\xBF") +
                                              csv::row(CallList::header()).toUtf8() +
                                              CallList::rowOf(before).toUtf8()));
    Archive archive(dir.path());
    archive.load();
    archive.logCall(during);
    archive.closeMonth({{{2026, 11}, 7.20}});
    archive.waitForIdle();
    QCOMPARE(MonthHistory(dir.path()).read(), (QList<MonthTotal>{{{2026, 11}, 7.20, 1}}));
}

void ArchiveTest::totalOfNoMonthHasNoBar()
{
    TempDataDirectory dir;
    Archive archive(dir.path());
    archive.load();
    archive.closeMonth({{{2026, 10}, 1.20}});
    // The stored text named no month: its total is kept in the months file, but no bar shows it.
    archive.closeMonth({{{}, 0.48, 0, u"Weihnachten"_s}});
    const QList<MonthTotal> shown{{{2026, 10}, 1.20, 0}};
    QCOMPARE(archive.months(), shown);
    archive.waitForIdle();
    QCOMPARE(archive.months(), shown);
    QVERIFY(fileBytes(dir.filePath(MonthHistory::fileName)).contains("Weihnachten;0,48"));
}

void ArchiveTest::waitingSaveFinishesBeforeTheArchiveGoes()
{
    TempDataDirectory dir;
    {
        Archive archive(dir.path());
        // Nothing waits here on purpose. Leaving the block destroys the archive at once, and its
        // destructor has to finish both the snapshot and the row.
        archive.keep(sample(u"7"_s));
        archive.logCall(callAt(QDateTime(QDate(2026, 11, 3), QTime(9, 0))));
    }
    verifyHolds(dir.path(), sample(u"7"_s));
    QCOMPARE(CallList(dir.path()).records().size(), 1);
}

void ArchiveTest::callsHoldEveryRowLoggedWrittenOrNot()
{
    QTemporaryDir dir;
    const QDir data(dir.path());
    QVERIFY(data.mkdir(CallList::fileName));
    Archive archive(dir.path());
    archive.load();
    const CallRecord first = callAt(QDateTime(QDate(2026, 11, 3), QTime(9, 0)));
    const CallRecord second = callAt(QDateTime(QDate(2026, 11, 4), QTime(9, 0)));

    // Asked right after the call, with no wait: the row that could not be written is there.
    archive.logCall(first);
    QCOMPARE(archive.calls(), QList<CallRecord>{first});
    QVERIFY(data.rmdir(CallList::fileName));
    archive.logCall(second);
    QCOMPARE(archive.calls(), (QList<CallRecord>{first, second}));
    // The file is read with no waitForIdle, so the test relies on calls() returning only after the
    // pending rows were tried. The first row, which failed before, is written ahead of the second.
    QCOMPARE(CallList(dir.path()).records(), (QList<CallRecord>{first, second}));
}

void ArchiveTest::rowsAndMonthsAreToldOnceTakenIn_data()
{
    QTest::addColumn<bool>("writable");
    QTest::newRow("written") << true;
    QTest::newRow("kept for the next try") << false;
}

void ArchiveTest::rowsAndMonthsAreToldOnceTakenIn()
{
    QFETCH(bool, writable);
    TempDataDirectory dir;
    const QDir data(dir.path());
    // One call of November in the list at the start, so that the month's count is not just this
    // run's.
    QVERIFY(dir.write(
        CallList::fileName,
        QByteArray("\xEF\xBB\xBF") + csv::row(CallList::header()).toUtf8() +
            CallList::rowOf(callAt(QDateTime(QDate(2026, 11, 2), QTime(8, 0)))).toUtf8()));
    Archive archive(dir.path());
    archive.load();
    if (!writable) {
        // Once its rows are counted.
        archive.waitForIdle();
        QVERIFY(QFile::remove(dir.filePath(CallList::fileName)));
        QVERIFY(data.mkdir(CallList::fileName));
        QVERIFY(data.mkdir(MonthHistory::fileName));
    }
    QStringList told;
    connect(&archive, &Archive::callLogged, this, [&](const CallRecord &row) {
        told << u"call "_s + row.beginn.toString(u"yyyy-MM-dd HH:mm");
    });
    connect(&archive, &Archive::monthClosed, this, [&](const MonthTotal &month) {
        told << u"month %1 %2 %3"_s.arg(month.monat()).arg(month.dm).arg(month.anrufe);
    });
    // Each step is told once its row is written, or, where it could not be, kept for the next
    // try: the files hold then what they will hold.
    const auto rowsOnDisk = [&] {
        return QList<qsizetype>{CallList(dir.path()).records().size(),
                                MonthHistory(dir.path()).read().size()};
    };

    archive.keep(sample(u"11"_s));
    archive.logCall(callAt(QDateTime(QDate(2026, 11, 30), QTime(23, 50))));
    // On the caller's thread, once it goes back to its events.
    QVERIFY(told.isEmpty());
    QTRY_COMPARE(told.size(), 1);
    QCOMPARE(rowsOnDisk(), writable ? (QList<qsizetype>{2, 0}) : (QList<qsizetype>{0, 0}));
    archive.closeMonth({{{2026, 11}, 7.20}});
    QTRY_COMPARE(told.size(), 2);
    QCOMPARE(rowsOnDisk(), writable ? (QList<qsizetype>{2, 1}) : (QList<qsizetype>{0, 0}));
    // Handed over together, told in their order.
    archive.logCall(callAt(QDateTime(QDate(2026, 12, 1), QTime(0, 10))));
    archive.closeMonth({{{2026, 12}, 0.96}});
    QTRY_COMPARE(told.size(), 4);
    QCOMPARE(told, (QStringList{u"call 2026-11-30 23:50"_s, u"month 2026-11 7.2 2"_s,
                                u"call 2026-12-01 00:10"_s, u"month 2026-12 0.96 1"_s}));
    // A snapshot alone tells nothing.
    archive.keep(sample(u"12"_s));
    archive.waitForIdle();
    QCoreApplication::processEvents();
    QCOMPARE(told.size(), 4);
}

void ArchiveTest::requestedRowsArriveInChunksInOrder()
{
    QTemporaryDir dir;
    // 4,501 rows, a line of junk among them: three chunks, the last of 501.
    QList<CallRecord> rows;
    const QDateTime first(QDate(2026, 1, 1), QTime(8, 0));
    for (int i = 0; i < 4500; ++i)
        rows << callAt(first.addSecs(600 * i));
    {
        QFile list(QDir(dir.path()).filePath(CallList::fileName));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(csv::row(CallList::header()).toUtf8());
        for (int i = 0; i < rows.size(); ++i) {
            list.write(CallList::rowOf(rows.at(i)).toUtf8());
            if (i == 1234)
                list.write("\x01\x02 kein Anruf;;\n");
        }
    }
    Archive archive(dir.path());
    archive.load();
    QSignalSpy read(&archive, &Archive::callsRead);
    QSignalSpy logged(&archive, &Archive::callLogged);
    QSignalSpy closed(&archive, &Archive::monthClosed);
    // A call logged before the request is among its rows, and told once.
    const CallRecord last = callAt(first.addSecs(600 * 4500));
    archive.logCall(last);
    rows << last;
    const quint64 request = archive.requestCalls();
    QVERIFY(request > 0);
    archive.closeMonth({{{2026, 1}, 1.2}});
    archive.waitForIdle();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged.at(0).at(0).value<CallRecord>(), last);
    QCOMPARE(closed.size(), 1);
    const auto month = closed.at(0).at(0).value<MonthTotal>();
    QCOMPARE(month.month, (format::Month{2026, 1}));
    QVERIFY(month.anrufe > 0);
    QCOMPARE(read.size(), 3);
    QList<CallRecord> arrived;
    QList<qsizetype> counts;
    for (const QList<QVariant> &chunk : read) {
        QCOMPARE(chunk.at(0).toULongLong(), request);
        arrived << chunk.at(1).value<QList<CallRecord>>();
        counts << chunk.at(2).value<qsizetype>();
        QCOMPARE(chunk.at(3).value<qsizetype>(), rows.size());
        QCOMPARE(chunk.at(4).value<qsizetype>(), 1);
        QCOMPARE(chunk.at(5).toBool(), &chunk == &read.last());
    }
    QCOMPARE(counts, (QList<qsizetype>{2000, 4000, 4501}));
    QCOMPARE(arrived, rows);
    // A second request has a number of its own.
    QVERIFY(archive.requestCalls() != request);
    archive.waitForIdle();
}

void ArchiveTest::theNotebookAsEditedIsStoredInItsStoredForm_data()
{
    QTest::addColumn<QString>("edited");
    QTest::addColumn<bool>("atExit");
    QTest::addColumn<bool>("prepared");
    constexpr qsizetype piece = book::NotebookText::pieceSize;
    QString lines;
    while (lines.size() < 3 * piece)
        lines += u"Start: 06.3.96  10:00\nEnde: 10:02      0,24 DM\n\n"_s;
    const QString quotes = u"Notizbuch\n\nEr sagte: \"Ruf an\" \u2013 \u00D6l 5 \u20AC \u4E2D\n"_s;
    // The pieces are split where they reach their size: these fall on the first split.
    const QString pair = QString(piece - 1, u'a') + u"\U0001F600b"_s + QChar(0xD800) + u"c"_s;
    const QString crlf = QString(piece - 1, u'a') + u"\r\n\"b\""_s;
    // Prepared: made ahead, then the end of the first piece edited before the exit's save.
    for (const auto &[atExit, prepared] : {std::pair{false, false}, {true, false}, {true, true}}) {
        const QString when = prepared ? u", prepared and edited"_s
                             : atExit ? u", the exit's save"_s
                                      : u", in the background"_s;
        QTest::addRow("quotes and the code page%s", qPrintable(when))
            << quotes + lines << atExit << prepared;
        QTest::addRow("a surrogate pair across two pieces%s", qPrintable(when))
            << pair + lines << atExit << prepared;
        QTest::addRow("CR LF across two pieces%s", qPrintable(when))
            << crlf + lines << atExit << prepared;
    }
}

// The window hands the notebook over as the editor holds it; the file holds the same bytes as
// for its stored form: CR LF line ends, the code page, quotes doubled.
void ArchiveTest::theNotebookAsEditedIsStoredInItsStoredForm()
{
    QFETCH(QString, edited);
    QFETCH(bool, atExit);
    QFETCH(bool, prepared);
    StoredData handed = sample(u"3"_s);
    handed.notiztext.clear();
    handed.notebook = book::NotebookText(edited);

    TempDataDirectory dir;
    Archive archive(dir.path());
    archive.load();
    if (prepared) {
        archive.prepare(*handed.notebook);
        archive.waitForIdle();
        constexpr qsizetype end = book::NotebookText::pieceSize - 1;
        handed.notebook->replace(end, 1, u"x");
        edited.replace(end, 1, u'x');
    }
    StoredData expected = sample(u"3"_s);
    expected.notiztext = book::toStoredText(edited);
    if (atExit) {
        QCOMPARE(archive.save(handed), QList<SaveFailure>());
    } else {
        QSignalSpy failures(&archive, &Archive::failuresChanged);
        archive.keep(handed);
        QCOMPARE(nextFailures(failures), QList<SaveFailure>());
    }
    verifyHolds(dir.path(), expected);
}

// Gives a QCoreApplication without a GUI; its event loop is needed for the signals the spies wait
// for.
QTEST_GUILESS_MAIN(ArchiveTest)
#include "tst_archive.moc"
