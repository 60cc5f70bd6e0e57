/*
 * Checks how separators, amounts, dates and times are turned into text. Each data slot fills a
 * table of inputs and expected strings, and the slot of the same name runs once per row. Where a
 * locale matters, it comes from the row and is passed on explicitly, so the settings of the
 * machine have no influence on the result.
 */
#include "format/regional.h"

#include <QTest>

namespace {

const QLocale german(QLocale::German, QLocale::Germany);
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale finnish(QLocale::Finnish, QLocale::Finland);

} // namespace

class RegionalTest : public QObject
{
    Q_OBJECT

private slots:
    void separators_data();
    void separators();
    void amounts_data();
    void amounts();
    void dateDisplay_data();
    void dateDisplay();
    void timeDisplay_data();
    void timeDisplay();
};

void RegionalTest::separators_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("decimal");

    QTest::newRow("German") << german << QStringLiteral(".") << QStringLiteral(":")
                            << QStringLiteral(",");
    QTest::newRow("English (US)") << english << QStringLiteral("/") << QStringLiteral(":")
                                  << QStringLiteral(".");
    // Shows that the time separator has to come from the locale, as a fixed colon would pass the
    // other rows.
    QTest::newRow("Finnish, a point between hours and minutes")
        << finnish << QStringLiteral(".") << QStringLiteral(".") << QStringLiteral(",");
    // "d MMM yyyy" has only blanks between its fields: the usual slash instead.
    QTest::newRow("C, no separator in its date")
        << QLocale::c() << QStringLiteral("/") << QStringLiteral(":") << QStringLiteral(".");
}

void RegionalTest::separators()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, decimal);

    const format::Separators sep = format::Separators::of(locale);
    QCOMPARE(sep.date, date);
    QCOMPARE(sep.time, time);
    QCOMPARE(sep.decimal, decimal);
}

void RegionalTest::amounts_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("dm");
    QTest::addColumn<QString>("text");

    QTest::newRow("German, one unit") << german << 0.12 << QStringLiteral("0,12 DM");
    // A sum of doubles need not be exactly 0.36; rounding to two decimals has to hide any
    // difference.
    QTest::newRow("German, three units added up")
        << german << 0.12 + 0.12 + 0.12 << QStringLiteral("0,36 DM");
    QTest::newRow("German, nothing") << german << 0.0 << QStringLiteral("0,00 DM");
    QTest::newRow("German, two integer digits") << german << 12.36 << QStringLiteral("12,36 DM");
    // With the locale's grouping this would read 1.234,50 DM.
    QTest::newRow("German, no digit grouping") << german << 1234.5 << QStringLiteral("1234,50 DM");
    // The rounding carries into the integer part: 0.996 becomes 1,00 and not 0,100 or 0,99.
    QTest::newRow("German, rounded up") << german << 0.996 << QStringLiteral("1,00 DM");
    QTest::newRow("German, rounded down") << german << 0.344 << QStringLiteral("0,34 DM");
    QTest::newRow("C, one unit") << QLocale::c() << 0.36 << QStringLiteral("0.36 DM");
    QTest::newRow("English, no digit grouping")
        << english << 1234.5 << QStringLiteral("1234.50 DM");
}

void RegionalTest::amounts()
{
    QFETCH(QLocale, locale);
    QFETCH(double, dm);
    QFETCH(QString, text);
    QCOMPARE(format::amountText(dm, locale), text);
    // The last three characters are the blank and DM, so "0,12 DM" leaves "0,12". amountNumber
    // takes just the decimal separator and must otherwise format as amountText does.
    QCOMPARE(format::amountNumber(dm, locale.decimalPoint()), text.chopped(3));
}

void RegionalTest::dateDisplay_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");

    // Day and month are padded to two digits, and three blanks stand before the year. No locale is
    // passed, so the points are the same everywhere.
    QTest::newRow("5 April 1996") << QDate(1996, 4, 5) << QStringLiteral("05.04.   1996");
    QTest::newRow("31 December 1999") << QDate(1999, 12, 31) << QStringLiteral("31.12.   1999");
    QTest::newRow("1 January 2000") << QDate(2000, 1, 1) << QStringLiteral("01.01.   2000");
}

void RegionalTest::dateDisplay()
{
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QCOMPARE(format::dateDisplay(date), text);
}

void RegionalTest::timeDisplay_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");

    // The 30 seconds are dropped, not rounded up to 9:06, and the minutes keep their leading zero.
    QTest::newRow("morning, no leading zero on the hour")
        << german << QTime(9, 5, 30) << QStringLiteral("9:05");
    QTest::newRow("evening") << german << QTime(21, 30) << QStringLiteral("21:30");
    QTest::newRow("midnight") << german << QTime(0, 0) << QStringLiteral("0:00");
    // The usual US form would be 9:30 PM; the locale may change the separator but not the clock.
    QTest::newRow("English keeps the 24-hour clock")
        << english << QTime(21, 30) << QStringLiteral("21:30");
    QTest::newRow("Finnish separator") << finnish << QTime(9, 5) << QStringLiteral("9.05");
}

void RegionalTest::timeDisplay()
{
    // QFETCH looks up the column by the variable's name and type, so both must match the addColumn
    // calls in timeDisplay_data.
    QFETCH(QLocale, locale);
    QFETCH(QTime, time);
    QFETCH(QString, text);
    QCOMPARE(format::timeDisplay(time, locale), text);
}

QTEST_GUILESS_MAIN(RegionalTest)
#include "tst_regional.moc"
