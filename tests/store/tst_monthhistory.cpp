/*
 * Follows the total of a month from the running account into the history file and on to the chart.
 * At a month change account::closingMonth says what to close, MonthHistory::close writes it with
 * the number of calls found in the call list, and account::monthCheck then starts the new month.
 * The helpers history() and calls() build a new object at each call, so one step hands its result
 * to the next through the files in dir_. The tests named after the chart pass their lists straight
 * to account::chartMonths instead.
 */
#include "account/monthaccount.h"
#include "account/monthbar.h"
#include "store/calllist.h"
#include "store/csvfile.h"
#include "store/monthhistory.h"

#include "support/childprocess.h"
#include "support/filebytes.h"
#include "support/pythoncsv.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace store;
using account::MonthBar;
using namespace Qt::StringLiterals;

namespace store {
// Lets QCOMPARE show what differs.
char *toString(const MonthTotal &total)
{
    // QTest releases this string with delete[], so it has to come from qstrdup. Trimming takes the
    // row's line end out of the failure message.
    return qstrdup(MonthHistory::rowOf(total).trimmed().toUtf8().constData());
}
} // namespace store

namespace account {
// Has to stand in the namespace of MonthBar, where argument-dependent lookup finds it for
// QCOMPARE. A current bar of December 2026 at 0.12 prints as "2026-12 0.12 (current)".
char *toString(const MonthBar &bar)
{
    return qstrdup(QStringLiteral("%1-%2 %3%4")
                       .arg(bar.month.year)
                       .arg(bar.month.month)
                       .arg(bar.dm)
                       .arg(bar.current ? u" (current)"_s : QString())
                       .toUtf8()
                       .constData());
}
} // namespace account

namespace {

// The end is 60 seconds after the beginning, so a call begun at 23:59:00 or later ends on the next
// day, and at a month's end in the next month. The tests use this to tell counting by beginning
// from counting by end.
CallRecord callAt(const QString &beginn)
{
    CallRecord record;
    record.beginn = QDateTime::fromString(beginn, u"yyyy-MM-dd HH:mm:ss");
    record.ende = record.beginn.addSecs(60);
    record.dauerS = 60;
    record.einheiten = 1;
    record.sekundenJeEinheit = 90;
    record.kostenDm = 0.12;
    return record;
}

// Gives consecutive months with a different amount each, so a chart window that is off by one
// shows up in the amounts. Starting on the 1st keeps addMonths from having to shorten a day. With
// (2025, 10, 15), index 3 is January 2026 at 0.48 and index 14 is December 2026 at 1.80.
QList<MonthTotal> months(int fromYear, int fromMonth, int count)
{
    QList<MonthTotal> totals;
    QDate month(fromYear, fromMonth, 1);
    for (int i = 0; i < count; ++i, month = month.addMonths(1))
        totals.append({format::Month::of(month), 0.12 * (i + 1), i});
    return totals;
}

} // namespace

// Qt Test runs the private slots: init() before each test function and again before each data row,
// and a slot ending in _data as the source of rows for the test of that name.
class MonthHistoryTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void firstMonthCreatesTheFileWithItsHeader();
    void closeCountsTheCallsOfThatMonth();
    void monthChangeAcrossTheYearsEnd();
    void monthChangeAfterAPause();
    void sameMonthAYearLaterAppendsNothing();
    void readSkipsDamagedRows();
    void aTotalOfNoMonthIsKeptUnderItsText_data();
    void aTotalOfNoMonthIsKeptUnderItsText();
    void aFifoInPlaceIsLeftAlone();
    void aFileCutInsideACharacterReadsAlikeBehindAnAppend_data();
    void aFileCutInsideACharacterReadsAlikeBehindAnAppend();
    void spreadsheetParserReadsTheValues();

    void chartWithoutHistoryIsTheCurrentMonthAlone();
    void chartShowsTheLastTwelveClosedMonths();
    void chartLeavesOutTodayAndLaterMonths();
    void chartTakesTheLaterRowOfAMonth();

private:
    QString path(const QString &name) const { return dir_->filePath(name); }
    MonthHistory history() const { return MonthHistory(dir_->path()); }
    CallList calls() const { return CallList(dir_->path()); }
    QByteArray bytes() const { return dir_->bytes(MonthHistory::fileName); }
    // One clock tick's month check, with the closed month appended first.
    void tick(QString &monat, double &monatgeb, QDate today) const;

    // Replaced in init(), so no test or data row finds the files of the one before.
    std::unique_ptr<TempDataDirectory> dir_;
};

void MonthHistoryTest::init()
{
    dir_ = std::make_unique<TempDataDirectory>();
    QVERIFY(dir_->isValid());
}

// Both references are changed as the running program's account would be. A QVERIFY that fails here
// returns from tick() alone: the test is marked as failed, but its remaining lines still run.
void MonthHistoryTest::tick(QString &monat, double &monatgeb, QDate today) const
{
    // Must come before monthCheck, which sets monatgeb to zero and monat to the new month;
    // afterwards the total to be closed would be gone. With no month change closingMonth returns
    // nothing and the history is not touched. close() returns a failure if there was one, hence
    // the negation.
    if (const auto closed = account::closingMonth(monat, monatgeb, today))
        QVERIFY(!history().close(*closed, calls()));
    account::monthCheck(monat, monatgeb, today);
}

void MonthHistoryTest::firstMonthCreatesTheFileWithItsHeader()
{
    // The first append has to create the file with byte order mark and header, the second may add
    // its row only.
    QVERIFY(!history().append({{2026, 11}, 12.36, 14}));
    QVERIFY(!history().append({{2026, 12}, 0.0, 0}));

    // Compared as bytes, since reading back would not show the byte order mark, the decimal comma
    // or the CRLF line ends. A month without charges still gets a full row, with 0,00 and 0.
    QCOMPARE(bytes(), QByteArray("\xEF\xBB\xBF"
                                 "Monat;Gebuehren_DM;Anrufe\r\n"
                                 "2026-11;12,36;14\r\n"
                                 "2026-12;0,00;0\r\n"));
}

void MonthHistoryTest::closeCountsTheCallsOfThatMonth()
{
    // Only the second and third call begin in December 2026. The first ends on 1 December at
    // 00:00:00 and the third ends in January, so counting by the end would pick others; the last
    // is in the right month of the wrong year.
    for (const QString &beginn :
         {u"2026-11-30 23:59:00"_s, u"2026-12-01 00:00:00"_s, u"2026-12-31 23:59:59"_s,
          u"2027-01-01 00:00:00"_s, u"2025-12-15 10:00:00"_s}) {
        QVERIFY(!calls().append(callAt(beginn)));
    }

    // The amount is the caller's, and only the count is taken from the calls: they cost 0.12 each,
    // but the 0.24 is stored as given.
    QVERIFY(!history().close({{{2026, 12}, 0.24}}, calls()));

    QCOMPARE(history().read(), (QList<MonthTotal>{{{2026, 12}, 0.24, 2}}));
}

void MonthHistoryTest::monthChangeAcrossTheYearsEnd()
{
    QVERIFY(!calls().append(callAt(u"2026-12-23 14:07:05"_s)));
    QVERIFY(!calls().append(callAt(u"2026-12-31 23:58:00"_s)));
    // The account keeps the month as a bare number without a year. The year of the closed month
    // has to be worked out from today's date: 12 seen on 1 January 2027 means December 2026.
    QString monat = u"12"_s;
    double monatgeb = 0.48;

    tick(monat, monatgeb, QDate(2026, 12, 31));
    QCOMPARE(history().read(), QList<MonthTotal>{});

    tick(monat, monatgeb, QDate(2027, 1, 1));
    QCOMPARE(monatgeb, 0.0);
    QCOMPARE(monat, u"1"_s);
    QCOMPARE(history().read(), (QList<MonthTotal>{{{2026, 12}, 0.48, 2}}));

    // Later ticks of the new month add nothing.
    monatgeb += 0.12;
    tick(monat, monatgeb, QDate(2027, 1, 1));
    tick(monat, monatgeb, QDate(2027, 1, 31));
    QCOMPARE(history().read().size(), 1);

    // January closes with 0.12 and a count of 0, because the amount was added to monatgeb directly
    // and no January call is in the list.
    tick(monat, monatgeb, QDate(2027, 2, 1));
    QCOMPARE(history().read(), (QList<MonthTotal>{{{2026, 12}, 0.48, 2}, {{2027, 1}, 0.12, 0}}));
}

void MonthHistoryTest::monthChangeAfterAPause()
{
    // Last used in September 2026, started again in February 2027.
    QVERIFY(!calls().append(callAt(u"2026-09-10 10:00:00"_s)));
    QString monat = u"9"_s;
    double monatgeb = 1.2;

    // Month 9 seen in February 2027 is the latest September before that day, 2026-09. The months
    // of the pause, October to January, get no rows.
    tick(monat, monatgeb, QDate(2027, 2, 3));

    QCOMPARE(history().read(), (QList<MonthTotal>{{{2026, 9}, 1.2, 1}}));
    QCOMPARE(monatgeb, 0.0);
}

void MonthHistoryTest::sameMonthAYearLaterAppendsNothing()
{
    QString monat = u"3"_s;
    double monatgeb = 4.8;

    // The stored 3 equals the month of today, so a year's gap cannot be told from the same month:
    // the total runs on and not even an empty history file is made.
    tick(monat, monatgeb, QDate(1997, 3, 1));

    QCOMPARE(monatgeb, 4.8);
    QVERIFY(!QFile::exists(path(MonthHistory::fileName)));
}

void MonthHistoryTest::readSkipsDamagedRows()
{
    // Dropped are a month 13, a line without separators, an amount that is no number, a row with
    // four fields, a blank line and the last row, which lacks its count. A decimal point instead
    // of the comma and a bare LF are accepted, so 2026-12 counts as whole.
    QVERIFY(dir_->write(MonthHistory::fileName, "\xEF\xBB\xBFMonat;Gebuehren_DM;Anrufe\r\n"
                                                "2026-10;3,24;5\r\n"
                                                "2026-13;1,00;2\r\n"
                                                "Unsinn\r\n"
                                                "2026-11;viel;1\r\n"
                                                "2026-11;1,20;1;zu viel\r\n"
                                                "\r\n"
                                                "2026-12;0.36;3\n"
                                                "2027-01;1,2"));

    QCOMPARE(history().read(), (QList<MonthTotal>{{{2026, 10}, 3.24, 5}, {{2026, 12}, 0.36, 3}}));

    // The cut last row is closed off before the next one.
    QVERIFY(!history().append({{2027, 1}, 0.6, 2}));
    // Without a line end put in first, the two rows would run together as
    // "2027-01;1,22027-01;0,60;2". That has four fields and would be skipped, and the new total
    // lost with it.
    QCOMPARE(history().read().last(), (MonthTotal{{2027, 1}, 0.6, 2}));
}

// Each monat here is a text that names no month. The count field stays empty, which differs from a
// count of 0. A text with the separator in it is quoted, so the row still has three fields.
void MonthHistoryTest::aTotalOfNoMonthIsKeptUnderItsText_data()
{
    QTest::addColumn<QString>("monat");
    QTest::addColumn<QByteArray>("row");
    QTest::newRow("13") << u"13"_s << QByteArray("13;2,40;\r\n");
    QTest::newRow("Dez") << u"Dez"_s << QByteArray("Dez;2,40;\r\n");
    QTest::newRow("a leading zero") << u"03"_s << QByteArray("03;2,40;\r\n");
    QTest::newRow("empty") << QString() << QByteArray(";2,40;\r\n");
    QTest::newRow("a semicolon in it") << u"1;2"_s << QByteArray("\"1;2\";2,40;\r\n");
}

void MonthHistoryTest::aTotalOfNoMonthIsKeptUnderItsText()
{
    QFETCH(QString, monat);
    QFETCH(QByteArray, row);
    QVERIFY(!history().append({{2026, 11}, 1.2, 3}));
    // A call in the month of today, which must not end up as the count of the nameless total.
    QVERIFY(!calls().append(callAt(u"2026-12-01 10:00:00"_s)));
    double monatgeb = 2.4;

    tick(monat, monatgeb, QDate(2026, 12, 6));

    QCOMPARE(monatgeb, 0.0);
    QCOMPARE(monat, u"12"_s);
    // The total goes behind the existing row, and the account is reset just as for a proper month,
    // so the amount survives only in this row.
    QVERIFY(bytes().endsWith(QByteArray(QByteArray("2026-11;1,20;3\r\n") + row)));
    // Kept for the reader of the file; no month of the history or the chart takes it.
    QCOMPARE(history().read(), (QList<MonthTotal>{{{2026, 11}, 1.2, 3}}));
    QCOMPARE(account::chartMonths(history().read(), 0.12, QDate(2026, 12, 6)),
             (QList<MonthBar>{{{2026, 11}, 1.2, false}, {{2026, 12}, 0.12, true}}));
    // Only once.
    tick(monat, monatgeb, QDate(2026, 12, 6));
    // The first tick has set monat to 12, so the second finds nothing to close.
    QCOMPARE(bytes().count(row), 1);
}

void MonthHistoryTest::aFifoInPlaceIsLeftAlone()
{
    const QString file = path(MonthHistory::fileName);
    // Opening a FIFO for reading normally blocks until something opens it for writing, and here
    // nothing does.
    QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    const QString directory = dir_->path();
    QString why;
    // In a child with a deadline: a read that waits for the FIFO's other end fails, not hangs.
    const auto outcome = bytesFromChild(
        [&]() -> QByteArray {
            ::alarm(10);
            const MonthHistory months(directory);
            const qsizetype rows = months.read().size();
            const auto failure = months.close({{{2026, 11}, 1.2}}, CallList(directory));
            // Only bytes come back from the child, so the three results are joined into one text:
            // no rows read, the file named by the failure of close(), and whether the file counts
            // as unreadable.
            return QByteArray::number(rows) + '|' +
                   (failure ? failure->fileName.toUtf8() : QByteArray("no failure")) + '|' +
                   (csv::isUnreadable(file) ? "unreadable" : "readable");
        },
        why);
    QVERIFY2(outcome, qPrintable(why));
    QCOMPARE(*outcome, "0|" + MonthHistory::fileName.toUtf8() + "|unreadable");
    struct stat status = {};
    // Checks that the failed close() did not replace the FIFO with a regular file.
    QCOMPARE(::lstat(QFile::encodeName(file).constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
}

void MonthHistoryTest::aFileCutInsideACharacterReadsAlikeBehindAnAppend_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("contents");

    const QByteArray months = "\xEF\xBB\xBFMonat;Gebuehren_DM;Anrufe\r\n2026-09;1,20;4\r\n";
    // 0xC3 starts a character of two bytes. A decoder that holds back an incomplete character at
    // the end of the data could read the count as a plain 1, yet find it malformed once a line end
    // follows.
    QTest::newRow("monate.csv, a count cut after one byte of two")
        << MonthHistory::fileName << months + "2026-10;0,36;1\xC3";
    QTest::newRow("monate.csv, a count cut after two bytes of three")
        << MonthHistory::fileName << months + "2026-10;0,36;1\xE2\x82";
    CallRecord call = callAt(u"2026-10-05 10:00:00"_s);
    call.name = u"Jörg"_s;
    call.nummer = u"0221 ü"_s;
    const QByteArray calls = "\xEF\xBB\xBF" + csv::row(CallList::header()).toUtf8() +
                             CallList::rowOf(callAt(u"2026-10-04 10:00:00"_s)).toUtf8();
    const QByteArray cut = CallList::rowOf(call).toUtf8();
    // Makes sure the number is the row's last column and ends in the two bytes of "ü". Chopping
    // three bytes then removes 0xBC, CR and LF and leaves a lone 0xC3.
    QVERIFY(cut.endsWith("\xC3\xBC\r\n"));
    QTest::newRow("anrufe.csv, a number cut inside its last character")
        << CallList::fileName << calls + cut.chopped(3);
}

void MonthHistoryTest::aFileCutInsideACharacterReadsAlikeBehindAnAppend()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, contents);
    QVERIFY(dir_->write(file, contents));
    const bool months = file == MonthHistory::fileName;
    // Reads the file again at each call and turns the records back into row text, so one
    // comparison serves both kinds of file.
    const auto rows = [&] {
        QStringList rows;
        if (months) {
            for (const MonthTotal &total : history().read())
                rows << MonthHistory::rowOf(total);
        } else {
            for (const CallRecord &record : calls().records())
                rows << CallList::rowOf(record);
        }
        return rows;
    };
    // Has to be taken before the append, while the cut character is still the last thing in the
    // file.
    const QStringList before = rows();

    QString appended;
    if (months) {
        const MonthTotal total{{2026, 11}, 1.2, 3};
        QVERIFY(!history().append(total));
        appended = MonthHistory::rowOf(total);
    } else {
        const CallRecord record = callAt(u"2026-10-06 10:00:00"_s);
        QVERIFY(!calls().append(record));
        appended = CallList::rowOf(record);
    }

    // The cut row reads the same either side of the append: damaged, never first whole, then lost.
    QCOMPARE(rows(), before + QStringList{appended});
}

void MonthHistoryTest::spreadsheetParserReadsTheValues()
{
    QVERIFY(!history().append({{2026, 11}, 12.36, 14}));
    QVERIFY(!history().append({{2026, 12}, 0.0, 0}));
    QVERIFY(!history().append({{2027, 1}, 1234.56, 321}));

    const auto rows = pythonCsvRows(path(MonthHistory::fileName));
    // Skips only where python3 is not installed. If it is there and gives no rows, the test fails
    // at the next check.
    if (!rows && QStandardPaths::findExecutable(u"python3"_s).isEmpty())
        QSKIP("python3 is missing (scripts/setup.sh installs it)");
    QVERIFY(rows);

    // The header's first field has to come out as plain "Monat", without the byte order mark, and
    // 1234.56 without a thousands separator.
    QCOMPARE(*rows, (QList<QStringList>{{u"Monat"_s, u"Gebuehren_DM"_s, u"Anrufe"_s},
                                        {u"2026-11"_s, u"12,36"_s, u"14"_s},
                                        {u"2026-12"_s, u"0,00"_s, u"0"_s},
                                        {u"2027-01"_s, u"1234,56"_s, u"321"_s}}));
}

void MonthHistoryTest::chartWithoutHistoryIsTheCurrentMonthAlone()
{
    // The month of this bar comes from today's date and its amount from the running total.
    QCOMPARE(account::chartMonths({}, 0.36, QDate(2026, 12, 23)),
             (QList<MonthBar>{{{2026, 12}, 0.36, true}}));
}

void MonthHistoryTest::chartShowsTheLastTwelveClosedMonths()
{
    // Fifteen closed months, October 2025 to December 2026.
    const QList<MonthTotal> history = months(2025, 10, 15);

    const QList<MonthBar> bars = account::chartMonths(history, 0.6, QDate(2027, 1, 5));

    QCOMPARE(bars.size(), 13);
    // Twelve closed months and the current one make 13 bars. Of the fifteen, October to December
    // 2025 fall out, so the first bar is the entry at index 3.
    QCOMPARE(bars.first(), (MonthBar{{2026, 1}, history.at(3).dm, false}));
    QCOMPARE(bars.at(11), (MonthBar{{2026, 12}, history.at(14).dm, false}));
    QCOMPARE(bars.last(), (MonthBar{{2027, 1}, 0.6, true}));
}

void MonthHistoryTest::chartLeavesOutTodayAndLaterMonths()
{
    // Rows from a clock that was set ahead once.
    const QList<MonthTotal> history = {
        {{2026, 10}, 1.0, 1}, {{2027, 1}, 9.0, 9}, {{2026, 11}, 2.0, 2}, {{2026, 12}, 7.0, 7}};

    // The stored 7.0 for December gives way to the running total of 0.12, because today lies in
    // that month. January 2027 is still to come and gets no bar.
    const QList<MonthBar> bars = account::chartMonths(history, 0.12, QDate(2026, 12, 1));

    QCOMPARE(bars,
             (QList<MonthBar>{
                 {{2026, 10}, 1.0, false}, {{2026, 11}, 2.0, false}, {{2026, 12}, 0.12, true}}));
}

void MonthHistoryTest::chartTakesTheLaterRowOfAMonth()
{
    const QList<MonthTotal> history = {
        {{2026, 11}, 1.0, 1}, {{2026, 10}, 3.0, 3}, {{2026, 11}, 2.0, 2}};

    // The second November row wins with 2.0, and the bars are in order of month although November
    // comes first in the list. December and January have no rows and leave no empty bars.
    const QList<MonthBar> bars = account::chartMonths(history, 0.0, QDate(2027, 2, 1));

    QCOMPARE(bars,
             (QList<MonthBar>{
                 {{2026, 10}, 3.0, false}, {{2026, 11}, 2.0, false}, {{2027, 2}, 0.0, true}}));
}

QTEST_GUILESS_MAIN(MonthHistoryTest)
#include "tst_monthhistory.moc"
