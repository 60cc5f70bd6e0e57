// One call of the file system fails, once, and nothing else does: a rename, an fsync, a write,
// the creation of a temporary or of the record, a read. The files stay whole and each set old or
// new, and the next occasion writes what failed, once. No child process, no mount.

#include "store/archive.h"
#include "store/datafiles.h"

#include "support/bookset.h"
#include "support/callrecord.h"
#include "support/failingfilesystem.h"
#include "support/filebytes.h"
#include "support/savefailures.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>

using namespace store;
using namespace Qt::StringLiterals;

using Call = FailingFileSystem::Call;

namespace {

// The minute tells the records of a test apart and has to be within 0 to 59. Adding 0.5 rounds the
// units to the nearest whole number, since the cast alone would cut a quotient just below 4 down
// to 3 for 0.48.
CallRecord callAt(int minute, double kosten)
{
    CallRecord call;
    call.beginn = QDateTime(QDate(1996, 3, 6), QTime(10, minute));
    call.ende = call.beginn.addSecs(150);
    call.dauerS = 150;
    call.zone = 4;
    call.einheiten = int(kosten / 0.12 + 0.5);
    call.sekundenJeEinheit = 30;
    call.kostenDm = kosten;
    return call;
}

} // namespace

// The failing file system is handed only to the calls under test. Setting up and checking go
// through objects without it, so the one failure cannot be used up in the wrong place.
class OneFailureTest : public QObject
{
    Q_OBJECT

private slots:
    void aSaveWithOneFailedCallIsMadeGoodByTheNext_data();
    void aSaveWithOneFailedCallIsMadeGoodByTheNext();
    void anAppendWithOneFailedCallIsTriedAgainOnce_data();
    void anAppendWithOneFailedCallIsTriedAgainOnce();
    void aFailedReadLeavesTheFileAlone();
};

void OneFailureTest::aSaveWithOneFailedCallIsMadeGoodByTheNext_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("name"); // how the failing call's file begins
    // Temporaries are matched by the beginning of their names, which picks out the one belonging
    // to a single data file. The commit record is matched by its own name.
    const QString state = DataFiles::temporaryPrefix(DataFiles::teldat);
    const QString names = DataFiles::temporaryPrefix(DataFiles::telbucha);
    const QString numbers = DataFiles::temporaryPrefix(DataFiles::telbuchb);
    const QString notebook = DataFiles::temporaryPrefix(DataFiles::notizen);
    QTest::newRow("the rename of the state file") << Call::rename << state;
    QTest::newRow("the rename of the names file, the state file renamed") << Call::rename << names;
    QTest::newRow("the rename of the numbers file, the last of the set") << Call::rename << numbers;
    QTest::newRow("the rename of the notebook") << Call::rename << notebook;
    QTest::newRow("the fsync of the names file") << Call::fsync << names;
    QTest::newRow("the fsync of the notebook") << Call::fsync << notebook;
    QTest::newRow("the write of the state file") << Call::write << state;
    QTest::newRow("the creation of the numbers file's temporary") << Call::open << numbers;
    QTest::newRow("the creation of the record") << Call::open << DataFiles::commitRecord;
    QTest::newRow("the fsync of the record") << Call::fsync << DataFiles::commitRecord;
    QTest::newRow("the write of the record") << Call::write << DataFiles::commitRecord;
    // The one row in which save() is expected to report no failure.
    QTest::newRow("the removal of the record") << Call::unlink << DataFiles::commitRecord;
}

void OneFailureTest::aSaveWithOneFailedCallIsMadeGoodByTheNext()
{
    QFETCH(Call, call);
    QFETCH(QString, name);
    TempDataDirectory dir;
    const StoredData old = phoneBook({u"Anna"_s, u"Bert"_s, u"Cora"_s}, u"3"_s, u"alt\r\n"_s);
    // Every file changes, the set's count too.
    const StoredData data = phoneBook({u"Bert"_s, u"Cora"_s}, u"4"_s, u"neu\r\n"_s);
    // Puts the old state on disk without the failing file system, so each row starts from a
    // complete set.
    QVERIFY(DataFiles(dir.path()).save(old).isEmpty());

    FailingFileSystem failing(call, name, ENOSPC);
    // The same object is used for both saves, as in a program that keeps running after a failure.
    DataFiles files(dir.path());
    files.load();
    const QList<SaveFailure> failures = files.save(data, failing);
    // Proves that the chosen call was reached. If the name matched nothing, the save would simply
    // succeed and the checks below would show nothing about failures.
    QCOMPARE(failing.failed, 1);

    // A start now finds each whole: old or new.
    const StoredData between = DataFiles(dir.path()).load();
    // State, names and numbers are compared as one set, so a mix of old and new files fails here.
    // The notebook is checked apart from them and may be old while the set is new, or the other
    // way round.
    QVERIFY2(setOf(between) == setOf(old) || setOf(between) == setOf(data),
             qPrintable(setOf(between)));
    QVERIFY(between.notiztext == old.notiztext || between.notiztext == data.notiztext);
    // A removal that failed leaves nothing undone.
    QCOMPARE(failures.isEmpty(), call == Call::unlink);

    // The next occasion writes what failed.
    QVERIFY(files.save(data, failing).isEmpty());
    QCOMPARE(DataFiles(dir.path()).load(), data);
    // Neither a temporary nor the commit record may show up beside the four data files.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System),
             (QStringList{DataFiles::notizen, DataFiles::telbucha, DataFiles::telbuchb,
                          DataFiles::teldat}));
}

void OneFailureTest::anAppendWithOneFailedCallIsTriedAgainOnce_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shortWrite");
    QTest::newRow("the fsync of a call's row") << Call::fsync << CallList::fileName << false;
    QTest::newRow("the write of a call's row") << Call::write << CallList::fileName << false;
    // Here the write reports success for the whole row although half of it arrived, so looking at
    // the returned count alone would not reveal the failure.
    QTest::newRow("a write of a call's row that says it wrote all of half")
        << Call::write << CallList::fileName << true;
    QTest::newRow("the opening of the call list") << Call::open << CallList::fileName << false;
    // An append must know whether the last row has its line end, and without this read it cannot
    // tell.
    QTest::newRow("the read of the call list's end, for what its last row needs")
        << Call::read << CallList::fileName << false;
    QTest::newRow("the fsync of a month's row") << Call::fsync << MonthHistory::fileName << false;
    QTest::newRow("the write of a month's row") << Call::write << MonthHistory::fileName << false;
    QTest::newRow("a write of a month's row that says it wrote all of half")
        << Call::write << MonthHistory::fileName << true;
}

void OneFailureTest::anAppendWithOneFailedCallIsTriedAgainOnce()
{
    QFETCH(Call, call);
    QFETCH(QString, name);
    QFETCH(bool, shortWrite);
    TempDataDirectory dir;
    // The files hold a row each already, so a cut back must keep it.
    QVERIFY(!CallList(dir.path()).append(callAt(0, 0.12)));
    QVERIFY(!MonthHistory(dir.path()).append({{1996, 2}, 3.6, 1}));
    // Taken with the first row in place; after the failure the file has to equal this byte for
    // byte.
    const QByteArray before = dir.bytes(name);

    FailingFileSystem failing(call, name, ENOSPC);
    failing.shortWrite = shortWrite;
    const bool calls = name == CallList::fileName;
    {
        // The block ends the archive's life before the files are read for the final comparison.
        Archive archive(dir.path(), failing);
        // Set up before load(), so that no signal sent from then on is missed.
        QSignalSpy written(&archive, &Archive::failuresChanged);
        archive.load();
        // One occasion each: the failing one, and the next.
        if (calls)
            archive.logCall(callAt(10, 0.48));
        else
            archive.closeMonth({{{1996, 3}, 0.60}});
        const QList<SaveFailure> first = nextFailures(written);
        QCOMPARE(failing.failed, 1);
        QCOMPARE(first.size(), 1);
        QCOMPARE(first.first().fileName, name);
        // Part of a row may have been written before the failure, so this holds only if the file
        // is cut back to its former length.
        QCOMPARE(dir.bytes(name), before);
        if (calls)
            archive.logCall(callAt(20, 0.24));
        else
            archive.closeMonth({{{1996, 4}, 0.24}});
        // An empty list shows that the earlier failure is withdrawn once the rows are written.
        QCOMPARE(nextFailures(written), QList<SaveFailure>());
    }
    if (calls) {
        // The call of minute 10 was logged once and failed, yet it stands in the list once and
        // ahead of minute 20: the archive kept it and wrote it first at the next occasion.
        QCOMPARE(CallList(dir.path()).records(),
                 (QList<CallRecord>{callAt(0, 0.12), callAt(10, 0.48), callAt(20, 0.24)}));
    } else {
        QList<int> months;
        for (const MonthTotal &total : MonthHistory(dir.path()).read())
            months << total.month.month;
        // March is the month whose append failed. It appears once, between the row from the start
        // and April.
        QCOMPARE(months, (QList<int>{2, 3, 4}));
    }
}

void OneFailureTest::aFailedReadLeavesTheFileAlone()
{
    TempDataDirectory dir;
    const StoredData old = phoneBook({u"Anna"_s}, u"3"_s, u"alt\r\n"_s);
    QVERIFY(DataFiles(dir.path()).save(old).isEmpty());
    const QByteArray teldat = dir.bytes(DataFiles::teldat);

    // The file exists but cannot be read, which must not be taken for a missing or empty one:
    // saving over it would destroy contents that were never loaded.
    FailingFileSystem failing(Call::read, DataFiles::teldat, EIO);
    DataFiles files(dir.path());
    files.load(failing);
    QCOMPARE(files.unreadable(), QStringList{DataFiles::teldat});
    // The one failure was spent in load(), so nothing stops this save from writing. The state file
    // stays as it was because files remembers it as unreadable.
    const QList<SaveFailure> failures =
        files.save(phoneBook({u"Anna"_s}, u"4"_s, u"neu\r\n"_s), failing);
    // Leaving the unreadable file out is not reported as a failure to save, even though the new
    // state differs from the stored one.
    QVERIFY(failures.isEmpty());
    QCOMPARE(dir.bytes(DataFiles::teldat), teldat);
}

QTEST_GUILESS_MAIN(OneFailureTest)
#include "tst_onefailure.moc"
