/*
 * Checks how the running monthly charge total is labelled, cleared and closed when the calendar
 * month changes. The stored month is a bare text such as "3", without a year, so the year has to
 * be worked out from today's date and months are compared as texts. Table-driven tests pair a
 * _data method, which supplies the rows, with the method of the same name, which Qt Test runs once
 * per row. closingMonth has to be asked before monthCheck, because monthCheck overwrites the month
 * text and the total that closingMonth reads.
 */
#include "account/monthaccount.h"

#include <QTest>

using namespace account;
using namespace Qt::StringLiterals;

class MonthAccountTest : public QObject
{
    Q_OBJECT

private slots:
    void sinceDateText_data();
    void sinceDateText();
    void monthText_data();
    void monthText();
    void monthCheck_data();
    void monthCheck();
    void callAcrossTheEndOfTheMonth();
    void closedMonth_data();
    void closedMonth();
    void closingMonth_data();
    void closingMonth();
    void closingMonthOnlyWhenTheCheckClears();
};

void MonthAccountTest::sinceDateText_data()
{
    // QFETCH finds a column by name and type, so both must match in sinceDateText(). The rows
    // stream their values in the order the columns are added.
    QTest::addColumn<QString>("monat");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("text");

    QTest::newRow("March 1996") << u"3"_s << QDate(1996, 3, 6) << u"1.3. 96"_s;
    // An empty month leaves nothing between the two dots: "1." + "" + ". 96".
    QTest::newRow("no month yet") << QString() << QDate(1996, 3, 6) << u"1.. 96"_s;
    QTest::newRow("October") << u"10"_s << QDate(1996, 10, 31) << u"1.10. 96"_s;
    QTest::newRow("November") << u"11"_s << QDate(1996, 11, 1) << u"1.11. 96"_s;
    QTest::newRow("December") << u"12"_s << QDate(1996, 12, 24) << u"1.12. 96"_s;
    // The year is today's, even where the month must have been last year's: a stored 12 seen on 1
    // January 1997 reads 97, not 96.
    QTest::newRow("a stored month with the current year")
        << u"12"_s << QDate(1997, 1, 1) << u"1.12. 97"_s;
    QTest::newRow("the year 2000 as two zeros") << u"1"_s << QDate(2000, 1, 1) << u"1.1. 00"_s;
    QTest::newRow("a year with a leading zero") << u"7"_s << QDate(2005, 7, 9) << u"1.7. 05"_s;
}

void MonthAccountTest::sinceDateText()
{
    QFETCH(QString, monat);
    QFETCH(QDate, today);
    QFETCH(QString, text);

    // The namespace is needed here: inside the class the bare name finds the test slot, which
    // takes no arguments.
    QCOMPARE(account::sinceDateText(monat, today), text);
}

void MonthAccountTest::monthText_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("text");

    // The exact text matters beyond display: monthCheck keeps a total only while the stored text
    // equals this one, so a padded "01" would count as a different month.
    QTest::newRow("January has one digit") << QDate(1996, 1, 31) << u"1"_s;
    QTest::newRow("September has one digit") << QDate(1996, 9, 1) << u"9"_s;
    QTest::newRow("October has two digits") << QDate(1996, 10, 1) << u"10"_s;
    QTest::newRow("December has two digits") << QDate(1996, 12, 31) << u"12"_s;
}

void MonthAccountTest::monthText()
{
    QFETCH(QDate, today);
    QFETCH(QString, text);

    QCOMPARE(account::monthText(today), text);
}

void MonthAccountTest::monthCheck_data()
{
    QTest::addColumn<QString>("monat");
    QTest::addColumn<double>("monatgeb");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<double>("expected");

    QTest::newRow("the same month keeps the total") << u"3"_s << 4.8 << QDate(1996, 3, 31) << 4.8;
    QTest::newRow("a new month clears the total") << u"3"_s << 4.8 << QDate(1996, 4, 1) << 0.0;
    QTest::newRow("an empty month clears the total")
        << QString() << 4.8 << QDate(1996, 4, 1) << 0.0;
    // With no year stored, March 1996 and March 1997 look the same, so the total is carried on.
    QTest::newRow("the same month a year later keeps the total")
        << u"3"_s << 4.8 << QDate(1997, 3, 1) << 4.8;
    // "1" is the beginning of "10", so this row and the next fail if only part of the text is
    // compared.
    QTest::newRow("October is not January") << u"1"_s << 4.8 << QDate(1996, 10, 1) << 0.0;
    QTest::newRow("January is not October") << u"10"_s << 4.8 << QDate(1997, 1, 1) << 0.0;
    QTest::newRow("December keeps its total") << u"12"_s << 4.8 << QDate(1996, 12, 9) << 4.8;
    // "03" and "3" are the same number but different texts, so the total is cleared and the month
    // rewritten as "3".
    QTest::newRow("a month with a leading zero is another text")
        << u"03"_s << 4.8 << QDate(1996, 3, 9) << 0.0;
}

void MonthAccountTest::monthCheck()
{
    QFETCH(QString, monat);
    QFETCH(double, monatgeb);
    QFETCH(QDate, today);
    QFETCH(double, expected);

    // Both monat and monatgeb are changed in place, so the comparisons below look at the results,
    // not at the fetched row.
    account::monthCheck(monat, monatgeb, today);
    QCOMPARE(monatgeb, expected);
    QCOMPARE(monat, account::monthText(today));
}

void MonthAccountTest::callAcrossTheEndOfTheMonth()
{
    constexpr double preis = 0.12;
    QString monat = u"3"_s;
    double monatgeb = 1.2;

    // Units charged before midnight belong to March and go with it.
    monatgeb += preis;
    monatgeb += preis;
    account::monthCheck(monat, monatgeb, QDate(1996, 3, 31));
    // Still March on the 31st, so nothing is cleared: 1.2 + 0.12 + 0.12 = 1.44.
    QCOMPARE(monatgeb, 1.2 + preis + preis);

    account::monthCheck(monat, monatgeb, QDate(1996, 4, 1));
    // QCOMPARE allows doubles a relative tolerance, which shrinks to nothing at zero, so only an
    // exact 0.0 passes.
    QCOMPARE(monatgeb, 0.0);
    monatgeb += preis;
    // The check before this one set monat to "4", so a second check on the same day must leave the
    // new unit alone.
    account::monthCheck(monat, monatgeb, QDate(1996, 4, 1));
    QCOMPARE(monatgeb, preis);
    QCOMPARE(account::sinceDateText(monat, QDate(1996, 4, 1)), u"1.4. 96"_s);
}

void MonthAccountTest::closedMonth_data()
{
    QTest::addColumn<QString>("monat");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("closed");

    // A stored number above today's month belongs to the year before: 12 > 1 gives 2026. A smaller
    // one stays in today's year, as 2 < 3 gives 2027-02 below.
    QTest::newRow("December, seen in January") << u"12"_s << QDate(2027, 1, 1) << u"2026-12"_s;
    QTest::newRow("November, seen in March") << u"11"_s << QDate(2027, 3, 15) << u"2026-11"_s;
    QTest::newRow("an earlier month of the same year")
        << u"2"_s << QDate(2027, 3, 31) << u"2027-02"_s;
    // Eleven months back is still the same year, because 1 < 12.
    QTest::newRow("January, seen on New Year's Eve")
        << u"1"_s << QDate(2026, 12, 31) << u"2026-01"_s;
    // With the total of 1.0 passed in closedMonth(), a month is closed here under the empty text.
    // closingMonth() checks separately whether there is a closing.
    QTest::newRow("empty is no month") << QString() << QDate(2027, 1, 1) << QString();
    // No month number: the total is closed under the text as it stood.
    QTest::newRow("a leading zero, kept as it stood") << u"03"_s << QDate(2027, 5, 1) << u"03"_s;
    QTest::newRow("13, kept as it stood") << u"13"_s << QDate(2027, 5, 1) << u"13"_s;
    QTest::newRow("0, kept as it stood") << u"0"_s << QDate(2027, 5, 1) << u"0"_s;
    QTest::newRow("blanks, kept as they stood") << u" 4"_s << QDate(2027, 5, 1) << u" 4"_s;
}

void MonthAccountTest::closedMonth()
{
    QFETCH(QString, monat);
    QFETCH(QDate, today);
    QFETCH(QString, closed);

    // Any total: the month closed is the same.
    const auto closing = account::closingMonth(monat, 1.0, today);
    QCOMPARE(closing ? closing->total.monat() : QString(), closed);
}

void MonthAccountTest::closingMonth_data()
{
    QTest::addColumn<QString>("monat");
    QTest::addColumn<double>("monatgeb");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>(
        "closed"); // the Monat of the row; whether there is one, the check says

    QTest::newRow("December closes in January, in the year before")
        << u"12"_s << 4.8 << QDate(2027, 1, 1) << u"2026-12"_s;
    QTest::newRow("after a pause of several months")
        << u"9"_s << 1.2 << QDate(2027, 2, 3) << u"2026-09"_s;
    QTest::newRow("the next month of the same year")
        << u"3"_s << 0.36 << QDate(1996, 4, 1) << u"1996-03"_s;
    // A named month is closed even with a total of 0.0; only an empty month needs charges to be
    // closed.
    QTest::newRow("a month without charges closes too")
        << u"5"_s << 0.0 << QDate(1996, 6, 1) << u"1996-05"_s;
    QTest::newRow("the same month closes nothing")
        << u"3"_s << 4.8 << QDate(1996, 3, 31) << QString();
    QTest::newRow("the same month a year later closes nothing")
        << u"3"_s << 4.8 << QDate(1997, 3, 1) << QString();
    // This row and the last one both expect an empty text. They differ in has_value(): empty with
    // 0.0 closes nothing, empty with 2.4 does.
    QTest::newRow("the first start closes nothing")
        << QString() << 0.0 << QDate(1996, 3, 6) << QString();
    QTest::newRow("13 closes under its text") << u"13"_s << 4.8 << QDate(1996, 3, 6) << u"13"_s;
    QTest::newRow("a month name closes under its text")
        << u"Dez"_s << 4.8 << QDate(1996, 3, 6) << u"Dez"_s;
    QTest::newRow("a leading zero closes under its text")
        << u"03"_s << 4.8 << QDate(1996, 4, 6) << u"03"_s;
    // Today's text is "3", so "03" counts as another month although the number is the same. It is
    // closed as stored, not as 1996-03.
    QTest::newRow("a leading zero of today's month too")
        << u"03"_s << 4.8 << QDate(1996, 3, 6) << u"03"_s;
    QTest::newRow("a damaged month without charges closes too")
        << u"x"_s << 0.0 << QDate(1996, 3, 6) << u"x"_s;
    QTest::newRow("an empty month with charges closes under the empty text")
        << QString() << 2.4 << QDate(1996, 3, 6) << QString();
}

void MonthAccountTest::closingMonth()
{
    QFETCH(QString, monat);
    QFETCH(double, monatgeb);
    QFETCH(QDate, today);
    QFETCH(QString, closed);

    // The fetched values go in untouched; monthCheck then works on copies, so monat and monatgeb
    // remain for the comparisons.
    const std::optional<store::ClosedMonth> closing = account::closingMonth(monat, monatgeb, today);

    // The check clears a total exactly when a month is closed with it.
    QString checked = monat;
    double left = monatgeb;
    account::monthCheck(checked, left, today);
    // monthCheck leaves today's month text behind, so a changed text shows that the stored month
    // was not today's and the total was cleared.
    const bool cleared = monat != checked;
    QCOMPARE(closing.has_value(), cleared && (!monat.isEmpty() || monatgeb != 0.0));
    if (closing) {
        QCOMPARE(closing->total.monat(), closed);
        QCOMPARE(closing->total.dm, monatgeb);
        // A closed total takes one of two forms: a real month, written as year and month, or the
        // stored text as it stood together with a default-constructed Month.
        if (closing->total.month.isValid()) {
            QCOMPARE(closing->total.month.firstDay().toString(u"yyyy-MM"), closed);
        } else {
            QCOMPARE(closing->total.stored, monat);
            QCOMPARE(closing->total.month, format::Month{});
        }
    }
}

void MonthAccountTest::closingMonthOnlyWhenTheCheckClears()
{
    // Every stored month against every day of a year: a month is closed exactly when the check
    // clears its total, and it lies before today.
    for (QDate today(2026, 1, 1); today.year() == 2026; today = today.addDays(1)) {
        for (int stored = 1; stored <= 12; ++stored) {
            // Set afresh on each pass, since monthCheck overwrites both variables.
            QString monat = QString::number(stored);
            double monatgeb = 2.4;
            const auto closing = account::closingMonth(monat, monatgeb, today);
            account::monthCheck(monat, monatgeb, today);
            // The total started at 2.4, so zero can only mean that it was cleared.
            QCOMPARE(closing.has_value(), monatgeb == 0.0);
            if (closing) {
                QCOMPARE(closing->total.month.month, stored);
                QVERIFY(closing->total.month < format::Month::of(today));
                // Pins the year from the other side: the closed month is the latest one possible.
                // For 12 seen on 1 January 2026, December 2025 plus 12 months is after today,
                // while December 2024 plus 12 months is not.
                QVERIFY(closing->total.month.firstDay().addMonths(12) > today);
            }
        }
    }
}

// No widgets are used, so a QCoreApplication without a display is enough. The moc output is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(MonthAccountTest)
#include "tst_monthaccount.moc"
