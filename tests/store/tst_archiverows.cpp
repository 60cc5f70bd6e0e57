// The archive's start-up count of the call list: no save waits for it, a row appended meanwhile
// is counted once, a month's row is written once, and a list larger than the memory keeps the
// save.

#include "store/archive.h"
#include "store/csvfile.h"

#include "support/childprocess.h"
#include "support/filebytes.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <optional>
#include <sys/resource.h>

using namespace store;
using namespace Qt::StringLiterals;

namespace {

const QByteArray fileStart =
    QByteArrayLiteral("\xEF\xBB\xBF") + csv::row(CallList::header()).toUtf8();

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

StoredData stateOf(const QString &monat, double monatgeb)
{
    StoredData data;
    data.notiztext = u"Notizbuch\r\n"_s;
    data.monat = monat;
    data.monatgeb = monatgeb;
    return data;
}

// A call list of at least bytes bytes whose rows all begin in November 2026; how many it holds.
qint64 writeNovemberList(const QString &path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(fileStart) < 0)
        return -1;
    QByteArray block;
    qint64 rowsPerBlock = 0;
    for (int i = 0; block.size() < 4 * 1024 * 1024; ++i, ++rowsPerBlock)
        block +=
            CallList::rowOf(callAt(QDateTime(QDate(2026, 11, 1 + i % 30), QTime(9, 0)))).toUtf8();
    qint64 rows = 0;
    while (file.size() < bytes) {
        if (file.write(block) != block.size())
            return -1;
        rows += rowsPerBlock;
    }
    return rows;
}

// Calls back when the state file is renamed into place; fails its writing while told to.
class StateFileSystem : public FileSystem
{
public:
    std::function<void()> onStateSaved;
    std::atomic<bool> failState = false;

    int open(const QString &path, int flags, mode_t mode) override
    {
        if (failState && DataFiles::isTemporaryOf(DataFiles::teldat, QFileInfo(path).fileName())) {
            errno = EACCES;
            return -1;
        }
        return FileSystem::open(path, flags, mode);
    }
    int rename(const QString &from, const QString &to) override
    {
        const int result = FileSystem::rename(from, to);
        if (result == 0 && to.endsWith(DataFiles::teldat) && onStateSaved)
            onStateSaved();
        return result;
    }
};

int rowsOfMonth(const QString &directory, int year, int month)
{
    const QList<MonthTotal> totals = MonthHistory(directory).read();
    return int(std::count_if(totals.cbegin(), totals.cend(), [&](const MonthTotal &total) {
        return total.month == format::Month{year, month};
    }));
}

rlim_t addressSpace()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return rlim_t(line.mid(7).trimmed().split(' ').first().toULongLong()) * 1024;
    }
    return 0;
}

} // namespace

class ArchiveRowsTest : public QObject
{
    Q_OBJECT

private slots:
    void aSaveDoesNotWaitForTheCount();
    void aCallLoggedDuringTheCountIsCountedOnce();
    void theCountNamesTheRowsSkipped();
    void aMonthsRowIsWrittenOnce_data();
    void aMonthsRowIsWrittenOnce();
    void monthsGiveTheCallsOfAMonthClosedInThisRun();
    void aCallRunningAtTheChangeCountsForItsMonth_data();
    void aCallRunningAtTheChangeCountsForItsMonth();
    void aListLargerThanTheMemoryKeepsTheSave();
};

void ArchiveRowsTest::aSaveDoesNotWaitForTheCount()
{
    TempDataDirectory dir;
    const qint64 rows = writeNovemberList(dir.filePath(CallList::fileName), 64LL * 1024 * 1024);
    QVERIFY(rows > 0);
    StateFileSystem fileSystem;
    std::optional<Archive> archive;
    std::atomic<int> saves = 0;
    std::atomic<bool> countedFirst = false;
    fileSystem.onStateSaved = [&] {
        ++saves;
        countedFirst = archive->callCount().has_value();
    };
    archive.emplace(dir.path(), fileSystem);
    archive->load();

    archive->keep(stateOf(u"11"_s, 0.36));
    archive->waitForIdle();

    QCOMPARE(saves.load(), 1);
    // The count of 64 parts was not finished when the save was written: it did not wait.
    QVERIFY(!countedFirst);
    QVERIFY(archive->callCount());
    QCOMPARE(qint64(archive->callCount()->callsIn({2026, 11})), rows);
    QCOMPARE(dir.bytes(DataFiles::teldat), DataFiles::teldatBytes(stateOf(u"11"_s, 0.36)));
}

void ArchiveRowsTest::aCallLoggedDuringTheCountIsCountedOnce()
{
    TempDataDirectory dir;
    const qint64 rows = writeNovemberList(dir.filePath(CallList::fileName), 16LL * 1024 * 1024);
    QVERIFY(rows > 0);
    Archive archive(dir.path());
    archive.load();
    // Appended while the list is counted: counted as it is handed over, not again by the count.
    archive.logCall(callAt(QDateTime(QDate(2026, 11, 30), QTime(23, 50))));
    archive.closeMonth({{{2026, 11}, 7.20}});
    archive.waitForIdle();

    QCOMPARE(MonthHistory(dir.path()).read(),
             (QList<MonthTotal>{{{2026, 11}, 7.20, int(rows + 1)}}));
}

void ArchiveRowsTest::theCountNamesTheRowsSkipped()
{
    TempDataDirectory dir;
    QVERIFY(dir.write(
        CallList::fileName,
        fileStart + CallList::rowOf(callAt(QDateTime(QDate(2026, 11, 2), QTime(9, 0)))).toUtf8() +
            "2026-12-03 10:00:00;2026-12-03 10:01:35;95;Fern;;;8;12;inf;;\r\n"
            "2026-12-03 11:00:00;2026-12-03 11:01:35;95;Fern;;;8;12;0,9"));
    Archive archive(dir.path());
    archive.load();
    archive.waitForIdle();

    QVERIFY(archive.callCount());
    QCOMPARE(archive.callCount()->skippedRows, 2);
    QCOMPARE(archive.callCount()->path, CallList(dir.path()).filePath());
    QCOMPARE(archive.callCount()->perMonth, (std::map<format::Month, int>{{{2026, 11}, 1}}));
}

void ArchiveRowsTest::aMonthsRowIsWrittenOnce_data()
{
    QTest::addColumn<QList<double>>("totals"); // what each start closes November with
    QTest::addColumn<int>("failingStarts");    // the first starts cannot write the state file
    QTest::addColumn<int>("rows");

    QTest::newRow("state file unwritable at three starts")
        << QList<double>{1.20, 1.20, 1.20} << 3 << 1;
    QTest::newRow("a crash between the months row and the state file")
        << QList<double>{1.20, 1.20} << 1 << 1;
    QTest::newRow("the month closed once") << QList<double>{1.20} << 0 << 1;
    // A clock set back closes a month again with more charges: that total is kept as well.
    QTest::newRow("the month closed again with another total")
        << QList<double>{1.20, 2.40} << 1 << 2;
}

void ArchiveRowsTest::aMonthsRowIsWrittenOnce()
{
    QFETCH(QList<double>, totals);
    QFETCH(int, failingStarts);
    QFETCH(int, rows);
    TempDataDirectory dir;
    QVERIFY(dir.write(DataFiles::teldat, DataFiles::teldatBytes(stateOf(u"11"_s, totals.first()))));

    int told = 0;
    for (qsizetype start = 0; start < totals.size(); ++start) {
        StateFileSystem fileSystem;
        fileSystem.failState = start < failingStarts;
        Archive archive(dir.path(), fileSystem);
        const StoredData stored = archive.load();
        connect(&archive, &Archive::monthClosed, this, [&told] { ++told; });
        // What the session does at the first tick of a start in December.
        archive.closeMonth({{{2026, 11}, totals.at(start)}});
        archive.keep(stateOf(u"12"_s, 0.0));
        archive.waitForIdle();
        QCoreApplication::processEvents();
        // The chart has a bar for each row, none for a row found there already.
        QCOMPARE(archive.months().size(), rowsOfMonth(dir.path(), 2026, 11));
        // No start before wrote the state file of December.
        QCOMPARE(stored.monat, u"11"_s);
    }

    QCOMPARE(rowsOfMonth(dir.path(), 2026, 11), rows);
    // Told once, when its row is written: a month found there already is no news for the views.
    QCOMPARE(told, rows);
}

void ArchiveRowsTest::monthsGiveTheCallsOfAMonthClosedInThisRun()
{
    TempDataDirectory dir;
    QByteArray list = fileStart;
    for (const QDateTime &beginn :
         {QDateTime(QDate(2026, 10, 31), QTime(23, 0)), QDateTime(QDate(2026, 11, 1), QTime(0, 5)),
          QDateTime(QDate(2026, 11, 20), QTime(12, 0))})
        list += CallList::rowOf(callAt(beginn)).toUtf8();
    QVERIFY(dir.write(CallList::fileName, list));
    Archive archive(dir.path());
    archive.load();
    archive.logCall(callAt(QDateTime(QDate(2026, 11, 30), QTime(23, 50))));

    archive.closeMonth({{{2026, 11}, 7.20}});
    archive.waitForIdle();

    QCOMPARE(archive.months(), (QList<MonthTotal>{{{2026, 11}, 7.20, 3}}));
}

void ArchiveRowsTest::aCallRunningAtTheChangeCountsForItsMonth_data()
{
    QTest::addColumn<QDateTime>("beginn");
    QTest::addColumn<int>("anrufe");
    QTest::newRow("began in the month closed")
        << QDateTime(QDate(2026, 11, 30), QTime(23, 59)) << 2;
    // The clock was set on during the call: the month closed is not the one it began in.
    QTest::newRow("began in the month before")
        << QDateTime(QDate(2026, 10, 31), QTime(23, 59)) << 1;
}

void ArchiveRowsTest::aCallRunningAtTheChangeCountsForItsMonth()
{
    QFETCH(QDateTime, beginn);
    QFETCH(int, anrufe);
    TempDataDirectory dir;
    Archive archive(dir.path());
    archive.load();
    archive.logCall(callAt(QDateTime(QDate(2026, 11, 30), QTime(12, 0))));
    ClosedMonth closed{{{2026, 11}, 0.96}};
    closed.runningCall = beginn;
    archive.closeMonth(closed);
    // Its row comes once it ends, and is not counted for the month again.
    archive.logCall(callAt(*closed.runningCall));
    archive.waitForIdle();

    QCOMPARE(MonthHistory(dir.path()).read(), (QList<MonthTotal>{{{2026, 11}, 0.96, anrufe}}));
    QCOMPARE(archive.months(), (QList<MonthTotal>{{{2026, 11}, 0.96, anrufe}}));
}

void ArchiveRowsTest::aListLargerThanTheMemoryKeepsTheSave()
{
    TempDataDirectory dir;
    const qint64 rows = writeNovemberList(dir.filePath(CallList::fileName), 1000LL * 1024 * 1024);
    QVERIFY(rows > 0);
    const rlim_t limit = addressSpace() + (rlim_t(512) << 20);
    QString failure;
    const auto answer = bytesFromChild(
        [&] {
            const rlimit bound{limit, limit};
            if (::setrlimit(RLIMIT_AS, &bound) != 0)
                return QByteArray("no limit");
            Archive archive(dir.path());
            archive.load();
            archive.keep(stateOf(u"11"_s, 0.36));
            archive.waitForIdle();
            const auto count = archive.callCount();
            return QByteArray::number(count ? count->callsIn({2026, 11}) : -1);
        },
        failure);
    QVERIFY2(answer, qPrintable(failure));
    QCOMPARE(*answer, QByteArray::number(rows));
    QCOMPARE(dir.bytes(DataFiles::teldat), DataFiles::teldatBytes(stateOf(u"11"_s, 0.36)));
}

QTEST_GUILESS_MAIN(ArchiveRowsTest)
#include "tst_archiverows.moc"
