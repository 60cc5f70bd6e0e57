/*
 * Checks how durations, dates, times and amounts are written as German text. Each test takes its
 * rows from the _data function of the same name and compares whole strings. Around each row the
 * default locale is US English, so a format function that leaned on the default would show a
 * decimal point or a 12-hour clock.
 */
#include "format/german.h"
#include "format/regional.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The fixed German forms of the overview and the statement, whatever the regional settings.
class GermanTest : public QObject
{
    Q_OBJECT

private slots:
    // The default locale belongs to the whole process, so cleanup() has to put the system's back
    // after each row.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    void durations_data();
    void durations();
    void datesAndTimes_data();
    void datesAndTimes();
    void amounts_data();
    void amounts();
};

void GermanTest::durations_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("no second") << qint64(0) << u"0:00"_s;
    QTest::newRow("seconds with a leading zero") << qint64(7) << u"0:07"_s;
    QTest::newRow("a minute") << qint64(60) << u"1:00"_s;
    // 3661 is 61 * 60 + 1: the minutes run on past 59 and no hour field appears.
    QTest::newRow("past an hour, still minutes") << qint64(3661) << u"61:01"_s;
    QTest::newRow("ten hours") << qint64(36'000) << u"600:00"_s;
    // A length below zero is shown as zero, without a minus sign.
    QTest::newRow("a negative length") << qint64(-5) << u"0:00"_s;
}

void GermanTest::durations()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(format::durationText(seconds), text);
}

void GermanTest::datesAndTimes_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::newRow("single digits")
        << QDateTime(QDate(2026, 3, 4), QTime(7, 5, 9)) << u"04.03.2026"_s << u"07:05"_s;
    QTest::newRow("afternoon, 24-hour clock")
        << QDateTime(QDate(2026, 12, 23), QTime(14, 7, 59)) << u"23.12.2026"_s << u"14:07"_s;
    QTest::newRow("midnight") << QDateTime(QDate(1996, 1, 1), QTime(0, 0)) << u"01.01.1996"_s
                              << u"00:00"_s;
}

void GermanTest::datesAndTimes()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QCOMPARE(format::dateText(moment), date);
    QCOMPARE(format::timeText(moment), time);
}

void GermanTest::amounts_data()
{
    QTest::addColumn<double>("dm");
    QTest::addColumn<QString>("text");
    QTest::newRow("one unit") << 0.12 << u"0,12"_s;
    QTest::newRow("no grouping of thousands") << 6269.28 << u"6269,28"_s;
    QTest::newRow("rounded to cents") << 0.999 << u"1,00"_s;
    QTest::newRow("nothing") << 0.0 << u"0,00"_s;
}

void GermanTest::amounts()
{
    QFETCH(double, dm);
    QFETCH(QString, text);
    // The decimal comma unless another separator is asked for.
    QCOMPARE(format::amountNumber(dm), text);
    // Without grouping the comma occurs once in a text, so replacing it gives the wanted form:
    // 6269,28 becomes 6269.28.
    QCOMPARE(format::amountNumber(dm, u"."_s), QString(text).replace(u',', u'.'));
    QCOMPARE(format::german().decimalPoint(), u","_s);
}

QTEST_GUILESS_MAIN(GermanTest)
#include "tst_german.moc"
