/*
 * Checks the two text lines of the call log, the one for the start of a call and the one for its
 * end. startLine writes date and time, endLine the time and the cost in DM. Both take the locale
 * as an argument, and the tables run them with German, English and the C locale to show which
 * parts follow it.
 */
#include "call/calllog.h"

#include <QTest>

namespace {

// Named locales keep the expected texts independent of the settings of the machine that runs the
// tests.
const QLocale german(QLocale::German, QLocale::Germany);
const QLocale english(QLocale::English, QLocale::UnitedStates);

// Seconds may be left out because the lines do not show them.
QDateTime moment(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

} // namespace

class CallLogTest : public QObject
{
    Q_OBJECT

private slots:
    void startLines_data();
    void startLines();
    void endLines_data();
    void endLines();
};

void CallLogTest::startLines_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("line");

    QTest::newRow("German, month without leading zero")
        << german << moment(1996, 3, 5, 14, 7, 42) << QStringLiteral("Start: 05.3.96  14:07");
    QTest::newRow("German, hour and minutes below ten")
        << german << moment(1996, 11, 9, 9, 5) << QStringLiteral("Start: 09.11.96  09:05");
    QTest::newRow("German, midnight at New Year 2000")
        << german << moment(2000, 1, 1, 0, 0) << QStringLiteral("Start: 01.1.00  00:00");
    // The seconds are cut off, not rounded: 23:59:59 stays 23:59 and the date does not move on.
    QTest::newRow("German, last minute of the year")
        << german << moment(1996, 12, 31, 23, 59, 59) << QStringLiteral("Start: 31.12.96  23:59");
    // The locale changes the date separator from a dot to a slash, but day, month and year stay in
    // this order.
    QTest::newRow("English keeps the order and the 24-hour clock")
        << english << moment(1996, 3, 5, 14, 7) << QStringLiteral("Start: 05/3/96  14:07");
    QTest::newRow("C") << QLocale::c() << moment(1996, 3, 5, 9, 5)
                       << QStringLiteral("Start: 05/3/96  09:05");
}

void CallLogTest::startLines()
{
    QFETCH(QLocale, locale);
    // The fetched value hides the helper function of the same name inside this body.
    QFETCH(QDateTime, moment);
    QFETCH(QString, line);
    QCOMPARE(call::startLine(moment, locale), line);
}

void CallLogTest::endLines_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<double>("kosten");
    QTest::addColumn<QString>("line");

    // The cost is a sum of doubles, which may be off by a tiny fraction; two decimals must still
    // read 0,36.
    QTest::newRow("German, three units")
        << german << moment(1996, 3, 5, 14, 10, 12) << 0.12 + 0.12 + 0.12
        << QStringLiteral("Ende: 14:10      0,36 DM");
    QTest::newRow("German, one unit, leading zeros")
        << german << moment(1996, 3, 5, 9, 5) << 0.12 << QStringLiteral("Ende: 09:05      0,12 DM");
    QTest::newRow("German, a long call") << german << moment(1996, 3, 5, 0, 0) << 12.36
                                         << QStringLiteral("Ende: 00:00      12,36 DM");
    // The cost follows the locale too, here with a decimal point instead of the German comma.
    QTest::newRow("English") << english << moment(1996, 3, 5, 21, 3) << 0.36
                             << QStringLiteral("Ende: 21:03      0.36 DM");
    QTest::newRow("C") << QLocale::c() << moment(1996, 3, 5, 14, 10) << 0.36
                       << QStringLiteral("Ende: 14:10      0.36 DM");
}

void CallLogTest::endLines()
{
    QFETCH(QLocale, locale);
    QFETCH(QDateTime, moment);
    QFETCH(double, kosten);
    QFETCH(QString, line);
    QCOMPARE(call::endLine(moment, kosten, locale), line);
}

QTEST_GUILESS_MAIN(CallLogTest)
#include "tst_calllog.moc"
