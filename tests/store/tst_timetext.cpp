/*
 * Checks parseTime() against QDateTime::fromString() with a fixed format, and readLocalZoneOnce()
 * against the offsets that held before the call. Both tests set the process's TZ themselves for
 * each row, because local times depend on it. That variable is shared by the whole process, so it
 * is kept before the first test and put back after the last. Rows with an invalid date stand for
 * texts that must be refused.
 */
#include "store/timetext.h"

#include <QTest>

#include <ctime>

using namespace store;
using namespace Qt::StringLiterals;

// QtTest runs initTestCase() first, cleanupTestCase() last, and each test once per row of the
// function with its name and _data.
class TimeTextTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void asFromString_data();
    void asFromString();
    void localZoneIsReadOnce_data();
    void localZoneIsReadOnce();

private:
    QByteArray zone_;
};

namespace {

void setZone(const QByteArray &zone)
{
    qputenv("TZ", zone);
    // Changing the environment does not by itself tell the C library: tzset() makes it take up the
    // new TZ.
    tzset();
}

} // namespace

void TimeTextTest::initTestCase()
{
    zone_ = qgetenv("TZ");
}

void TimeTextTest::cleanupTestCase()
{
    // Asks isNull() and not isEmpty(): an empty TZ means UTC and a missing one the system's zone,
    // so the two are put back differently.
    if (zone_.isNull()) {
        qunsetenv("TZ");
        tzset();
    } else {
        setZone(zone_);
    }
}

void TimeTextTest::asFromString_data()
{
    // Zones with summer time, so the skipped and the doubled hour are read as well.
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid when the text is no time
    QTest::addColumn<QTime>("time");
    const QByteArray berlin("Europe/Berlin");

    QTest::newRow("a call") << berlin << u"2026-12-23 14:07:05"_s << QDate(2026, 12, 23)
                            << QTime(14, 7, 5);
    QTest::newRow("midnight") << berlin << u"2026-12-24 00:00:00"_s << QDate(2026, 12, 24)
                              << QTime(0, 0);
    QTest::newRow("last second of a year")
        << berlin << u"2026-12-31 23:59:59"_s << QDate(2026, 12, 31) << QTime(23, 59, 59);
    QTest::newRow("29 February of a leap year")
        << berlin << u"2024-02-29 12:00:00"_s << QDate(2024, 2, 29) << QTime(12, 0);
    QTest::newRow("29 February 2000")
        << berlin << u"2000-02-29 12:00:00"_s << QDate(2000, 2, 29) << QTime(12, 0);
    QTest::newRow("year 1") << berlin << u"0001-01-01 00:00:00"_s << QDate(1, 1, 1) << QTime(0, 0);
    QTest::newRow("year 9999") << berlin << u"9999-12-31 23:59:59"_s << QDate(9999, 12, 31)
                               << QTime(23, 59, 59);
    // Berlin was one hour ahead of UTC, so this is -3601 seconds from the start of 1970: a
    // negative count is no error.
    QTest::newRow("before 1970") << berlin << u"1969-12-31 23:59:59"_s << QDate(1969, 12, 31)
                                 << QTime(23, 59, 59);
    // Clocks go back from 03:00 to 02:00, so 02:30 comes twice: at 00:30 UTC with an offset of
    // 7200 seconds and at 01:30 UTC with 3600. The text does not say which; parseTime() must
    // choose as Qt does.
    QTest::newRow("the doubled hour of the change to winter time")
        << berlin << u"2026-10-25 02:30:00"_s << QDate(2026, 10, 25) << QTime(2, 30);

    // January is summer here, so the two rounds of asFromString() meet the seasons in the opposite
    // order.
    QTest::newRow("the doubled hour in Sydney")
        << QByteArray("Australia/Sydney") << u"2026-04-05 02:30:00"_s << QDate(2026, 4, 5)
        << QTime(2, 30);
    QTest::newRow("the doubled hour in New York")
        << QByteArray("America/New_York") << u"2026-11-01 01:30:00"_s << QDate(2026, 11, 1)
        << QTime(1, 30);
    QTest::newRow("a call in UTC")
        << QByteArray("UTC") << u"2026-12-23 14:07:05"_s << QDate(2026, 12, 23) << QTime(14, 7, 5);

    // Both are invalid: asFromString() expects a refusal when the date is invalid and then does
    // not look at the time.
    const QDate none;
    const QTime never;
    // Clocks jump from 02:00 to 03:00, so date and time are each valid, but together they name no
    // local time.
    QTest::newRow("the hour skipped in New York")
        << QByteArray("America/New_York") << u"2026-03-08 02:30:00"_s << none << never;
    QTest::newRow("the hour skipped by the change to summer time")
        << berlin << u"2026-03-29 02:30:00"_s << none << never;
    QTest::newRow("30 February") << berlin << u"2026-02-30 10:00:00"_s << none << never;
    QTest::newRow("29 February of no leap year")
        << berlin << u"2026-02-29 12:00:00"_s << none << never;
    // 1900 divides by 100 but not by 400, so it is no leap year, while 2000 above is one.
    QTest::newRow("29 February 1900") << berlin << u"1900-02-29 12:00:00"_s << none << never;
    QTest::newRow("31 April") << berlin << u"2026-04-31 10:00:00"_s << none << never;
    QTest::newRow("month 13") << berlin << u"2026-13-01 10:00:00"_s << none << never;
    QTest::newRow("month 0") << berlin << u"2026-00-10 10:00:00"_s << none << never;
    QTest::newRow("day 0") << berlin << u"2026-12-00 10:00:00"_s << none << never;
    QTest::newRow("year 0") << berlin << u"0000-01-01 00:00:00"_s << none << never;
    QTest::newRow("24:00:00") << berlin << u"2026-12-23 24:00:00"_s << none << never;
    QTest::newRow("minute 60") << berlin << u"2026-12-23 14:60:05"_s << none << never;
    QTest::newRow("leap second") << berlin << u"2026-12-31 23:59:60"_s << none << never;
    QTest::newRow("empty") << berlin << QString() << none << never;
    QTest::newRow("date only") << berlin << u"2026-12-23"_s << none << never;
    QTest::newRow("no seconds") << berlin << u"2026-12-23 14:07"_s << none << never;
    QTest::newRow("fractions") << berlin << u"2026-12-23 14:07:05.000"_s << none << never;
    QTest::newRow("one-digit month") << berlin << u"2026-1-01 10:00:00"_s << none << never;
    QTest::newRow("one-digit hour") << berlin << u"2026-12-23 1:00:00"_s << none << never;
    QTest::newRow("space for a digit") << berlin << u"2026- 1-23 14:07:05"_s << none << never;
    // The text keeps its 19 characters, so its length does not give it away, and a reader such as
    // QString::toInt() would take the sign.
    QTest::newRow("sign for a digit") << berlin << u"2026-12-23 +4:07:05"_s << none << never;
    QTest::newRow("minus for a digit") << berlin << u"2026-12-23 14:07:-5"_s << none << never;
    QTest::newRow("five-digit year") << berlin << u"02026-12-23 14:07:05"_s << none << never;
    QTest::newRow("negative year") << berlin << u"-001-01-01 00:00:00"_s << none << never;
    QTest::newRow("ISO T") << berlin << u"2026-12-23T14:07:05"_s << none << never;
    QTest::newRow("slashes") << berlin << u"2026/12/23 14:07:05"_s << none << never;
    QTest::newRow("points in the time") << berlin << u"2026-12-23 14.07.05"_s << none << never;
    QTest::newRow("tab") << berlin << u"2026-12-23\t14:07:05"_s << none << never;
    QTest::newRow("two spaces") << berlin << u"2026-12-23  14:07:05"_s << none << never;
    QTest::newRow("no space") << berlin << u"2026-12-2314:07:05"_s << none << never;
    QTest::newRow("leading space") << berlin << u" 2026-12-23 14:07:05"_s << none << never;
    QTest::newRow("trailing space") << berlin << u"2026-12-23 14:07:05 "_s << none << never;
    QTest::newRow("line end") << berlin << u"2026-12-23 14:07:05\n"_s << none << never;
    QTest::newRow("letter") << berlin << u"2026-12-23 14:07:0x"_s << none << never;
    // The escape takes exactly four hex digits, so this is a full-width 2 before a plain 026.
    // QChar::isDigit() is true for it and for the Arabic-Indic digits below, so only '0' to '9'
    // may count.
    QTest::newRow("full-width digit") << berlin << u"\uFF12026-12-23 14:07:05"_s << none << never;
    QTest::newRow("Arabic-Indic digits")
        << berlin << u"\u0662\u0660\u0662\u0666-12-23 14:07:05"_s << none << never;
}

void TimeTextTest::asFromString()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    setZone(zone);

    // Read after the zone is set, since it gives a local time. The next line checks the row itself
    // against Qt before parseTime() is judged by it.
    const QDateTime general = QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss");
    QCOMPARE(general.isValid(), date.isValid());
    // The C library resolves a doubled hour by the offset it met last: read after a time in
    // winter and after one in summer.
    for (const int month : {1, 7}) {
        // Converting this local time sets the offset met last: for Berlin 3600 seconds in January
        // and 7200 in July.
        QVERIFY(QDateTime(QDate(2026, month, 1), QTime(12, 0)).isValid());
        const QDateTime read = parseTime(text);
        QCOMPARE(read.isValid(), date.isValid());
        if (!date.isValid())
            continue;
        QCOMPARE(read.date(), date);
        QCOMPARE(read.time(), time);
        // QDateTime compares the moment, not how it is told, so a UTC value could pass here; the
        // time specification is compared for that.
        QCOMPARE(read, general);
        QCOMPARE(read.timeSpec(), general.timeSpec());
        QCOMPARE(read.offsetFromUtc(), general.offsetFromUtc());
    }
}

void TimeTextTest::localZoneIsReadOnce_data()
{
    QTest::addColumn<QByteArray>("before"); // null: not set
    QTest::addColumn<QByteArray>("after");
    // A leading colon tells the C library that the rest names a zone file.
    QTest::newRow("not set: the system's zone file")
        << QByteArray() << QByteArrayLiteral(":/etc/localtime");
    QTest::newRow("a zone named stays")
        << QByteArrayLiteral("America/New_York") << QByteArrayLiteral("America/New_York");
    QTest::newRow("empty, for UTC, stays") << QByteArrayLiteral("") << QByteArrayLiteral("");
}

void TimeTextTest::localZoneIsReadOnce()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    if (before.isNull()) {
        qunsetenv("TZ");
        tzset();
    } else {
        setZone(before);
    }
    // Summer and winter, as the zone had them before.
    const QDateTime summer(QDate(2026, 7, 1), QTime(12, 0));
    const QDateTime winter(QDate(2026, 1, 1), QTime(12, 0));
    // Kept as numbers, so nothing worked out after readLocalZoneOnce() can enter the expected
    // values.
    const int summerOffset = summer.offsetFromUtc();
    const int winterOffset = winter.offsetFromUtc();

    readLocalZoneOnce();

    // Needed beside the next line: a null and an empty QByteArray compare equal, so a TZ that is
    // not set would pass in the row with the empty value.
    QCOMPARE(qEnvironmentVariableIsSet("TZ"), true);
    QCOMPARE(qgetenv("TZ"), after);
    QCOMPARE(QDateTime(QDate(2026, 7, 1), QTime(12, 0)).offsetFromUtc(), summerOffset);
    QCOMPARE(QDateTime(QDate(2026, 1, 1), QTime(12, 0)).offsetFromUtc(), winterOffset);
}

QTEST_GUILESS_MAIN(TimeTextTest)
#include "tst_timetext.moc"
